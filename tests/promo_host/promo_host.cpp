// The game's own window and frame loop against the fake promotion server on loopback (its fixture catalogue of
// a publisher's games), played with the mouse from the start: the more-games list the splash shows in place of an
// interstitial, closed with its X; on the title the special offer's banner opens its items (closed with its X) and
// MORE GAMES opens the tabbed window; TOP PICKS, then ALL GAMES
// (with a second page through MORE GAMES); EARN COINS opens the offer wall, closed with its X; the window closed
// with its X. Then the house interstitial, the house banner and the video card and tile are asked for as the
// game's ad code asks for them. Waits count frames, never the wall clock. One picture per step.
//
//   parksim_promo_host OUT_DIR DATA_DIR     exit 0 when the whole path was played, 3 when it stopped on the way
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "app/app.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/scene/scenes.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "promotion/promot_fixture_games.h"
#include "promotion/promot_item.h"
#include "promotion/promot_more_games_list.h"
#include "promotion/promot_moregames.h"
#include "promotion/promot_offer_wall.h"
#include "promotion/promot_platform.h"
#include "promotion/quillet_managers.h"
#include "promotion/server_connector.h"
#include "services/sdk_components.h"
#include "support/window_mouse.h"

namespace {

using promotion_test::FakePromotionServer;

std::string Active() { return engine::Scenes::ActiveScene() ? engine::Scenes::ActiveScene()->name() : ""; }

using parksim::testing::Clicker;

engine::GameObject* Find(const std::string& path) { return engine::GameObject::Find(path); }
bool Shown(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go && go->activeInHierarchy();
}

// Every shown item of the list has its icon on screen.
bool Pictured(Quillet::PromotScrollList* list, size_t atLeast) {
    if (!list || list->infos.size() < atLeast) return false;
    size_t n = 0;
    for (const auto& item : list->items) {
        if (!item || !item->gameObject()->activeSelf()) continue;
        for (const auto& info : item->imageInfos)
            if (info.resourceType == Quillet::PromotResourceType::Icon && (!info.image || !info.image->sprite))
                return false;
        ++n;
    }
    return n >= atLeast;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: parksim_promo_host OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    FakePromotionServer server;
    if (!server.running()) {
        std::fprintf(stderr, "promo host: the fake promotion server did not start\n");
        return 2;
    }
    promotion_test::ServeFixtureCatalogue(server, {6, 10, 6, true});
    // The splash screen's position is allowed: the list may stand in for its interstitial.
    std::string flag = promotion_test::ReadFixtureFile("flag.json");
    flag = std::regex_replace(flag, std::regex(R"("enable_offerwall":"off")"), R"("enable_offerwall":"on")");
    flag = std::regex_replace(flag, std::regex(R"("enable_interstitial_pos":"2,4")"), R"("enable_interstitial_pos":"1,2,4")");
    server.SetAnswer(Quillet::ServerConnector::getGamePromotFlagAPI, flag);
    Quillet::ServerConnector::Configure(server.Origin(), FakePromotionServer::kKey, FakePromotionServer::kSecret);
    Quillet::PromotPlatform::packageQuery = [](std::string_view) { return false; };
    server.SetAnswer(Quillet::ServerConnector::getGameBroadcastListApi, R"({"code":"0000","msg":"ok"})");
    // A player who started the game before: the splash may show the more-games list.
    engine::Prefs::Open(engine::Prefs::DefaultPath(argv[2]));
    engine::Prefs::SetInt("hasStartUpBefore", 1);  // the splash screen's key
    engine::Prefs::Close();

    std::string error;
    auto options = app::ParseOptions({"--width", "1280", "--height", "720", "--data-dir", argv[2]}, &error);
    if (!options) return 2;
    int stage = 0;
    long since = 0, seenAt = -1;
    bool shot = false;
    bool startListShown = false;
    size_t allFirst = 0, allSecond = 0, offers = 0;
    Clicker mouse;
    auto next = [&](long frame) {
        std::fprintf(stderr, "promo host: step %d done at frame %ld\n", stage, frame);
        ++stage;
        seenAt = -1;
        since = frame;
        shot = false;
    };
    auto shoot = [&](app::FrameControl& c, const char* name) {
        if (shot) return true;
        c.savePicture = (out / name).string();
        shot = true;
        return false;
    };
    // Waits `frames` after `ready` first holds, takes the picture, then returns true (the next frame).
    auto settleAndShoot = [&](long frame, bool ready, int frames, app::FrameControl& c, const char* name) {
        if (!ready) {
            seenAt = -1;
            return false;
        }
        if (seenAt < 0) seenAt = frame;
        return frame - seenAt >= frames && shoot(c, name);
    };
    const std::string win = "PromotMoregames/Root/Card";
    app::SetFrameHook([&](long frame, app::FrameControl& c) {
        mouse.Release();
        if (frame % 300 == 0) std::fprintf(stderr, "promo host: frame %ld, step %d\n", frame, stage);
        if (frame > 60 * 150) {
            c.quit = true;
            return;
        }
        Quillet::QuilletManagers* q = Quillet::QuilletManagers::instance.Get();
        auto* moregames = q && q->currentPromotMoregames ? q->currentPromotMoregames->GetComponent<Quillet::PromotMoregames>()
                                                         : nullptr;
        switch (stage) {
            case 0: {  // the splash: the more-games list in place of its interstitial
                Quillet::PromotMoreGamesList* list = Quillet::PromotMoreGamesList::instance.Get();
                const bool shown = list && list->InShowingPromotMoregameList();
                auto* tiles = shown ? list->GetComponentInChildren<Quillet::PromotScrollList>() : nullptr;
                if (Active() == "Cover" && !shown && frame - since > 600) {
                    next(frame);  // the list never came: go on, reported below
                    break;
                }
                if (settleAndShoot(frame, shown && Pictured(tiles, 6), 30, c, "start_list.png") &&
                    mouse.Press(Find("PromotMoreGamesList/Root/Card/Close"))) {
                    startListShown = true;
                    next(frame);
                }
                break;
            }
            case 1: {  // the title, MORE GAMES marked NEW
                const bool ready = Active() == "Cover" && Shown("Canvas/Menu/MoreGamesButton/New");
                if (settleAndShoot(frame, ready && Shown("Canvas/Menu/OfferBanner"), 45, c, "title.png") &&
                    mouse.Press(Find("Canvas/Menu/OfferBanner")))
                    next(frame);
                break;
            }
            case 2: {  // the special offer's items and its unlock buttons, closed with its X
                engine::GameObject* panel = Find("Canvas/OfferPanel");
                const bool open = panel && panel->transform()->localScale().x > 0.99f;
                if (settleAndShoot(frame, open, 20, c, "offer.png") && mouse.Press(Find("Canvas/OfferPanel/Close")))
                    next(frame);
                break;
            }
            case 3: {  // closed: MORE GAMES
                engine::GameObject* panel = Find("Canvas/OfferPanel");
                if (panel && panel->transform()->localScale().x < 0.01f && frame - since > 20 &&
                    mouse.Press(Find("Canvas/Menu/MoreGamesButton")))
                    next(frame);
                break;
            }
            case 4: {  // TOP PICKS
                if (!moregames) {
                    if (frame - since > 120) {  // a click the loaded machine lost
                        mouse.Press(Find("Canvas/Menu/MoreGamesButton"));
                        since = frame;
                    }
                    break;
                }
                auto* top = moregames->taps[0].scrollList.Get();
                if (settleAndShoot(frame, Pictured(top, 3), 40, c, "moregames_top.png") &&
                    mouse.Press(Find(win + "/Tabs/TabAll")))
                    next(frame);
                break;
            }
            case 5: {  // ALL GAMES, its first page
                auto* all = moregames ? moregames->taps[1].scrollList.Get() : nullptr;
                const bool ready = all && moregames->inTweeningTweens.empty() && Shown(win + "/Windows/AllWindow") &&
                                   Pictured(all, 6);
                if (settleAndShoot(frame, ready, 30, c, "moregames_all.png")) {
                    allFirst = all->infos.size();
                    if (mouse.Press(Find(win + "/Windows/AllWindow/List/Viewport/Content/Footer/More"))) next(frame);
                }
                break;
            }
            case 6: {  // the second page arrived; the list scrolled to its end
                auto* all = moregames ? moregames->taps[1].scrollList.Get() : nullptr;
                const bool ready = all && all->infos.size() > allFirst && Pictured(all, all->infos.size());
                if (ready && seenAt < 0) all->ScrollToEnd();
                if (settleAndShoot(frame, ready, 50, c, "moregames_all_more.png")) {
                    allSecond = all->infos.size();
                    if (mouse.Press(Find(win + "/OfferWall/Button"))) next(frame);
                }
                break;
            }
            case 7: {  // the offer wall
                Quillet::PromotOfferWallList* wall = Quillet::PromotOfferWallList::_instance.Get();
                auto* list = wall ? wall->GetComponentInChildren<Quillet::PromotScrollList>() : nullptr;
                if (settleAndShoot(frame, wall && wall->IsInShowing() && Pictured(list, 2), 30, c, "offerwall.png")) {
                    offers = list->infos.size();
                    if (mouse.Press(Find("PromotOfferWallList/Root/Card/Close"))) next(frame);
                }
                break;
            }
            case 8:  // back in the window: closed with its X
                if (Quillet::PromotOfferWallList::_instance.Get()) break;
                if (frame - since > 10 && mouse.Press(Find(win + "/Close"))) next(frame);
                break;
            case 9:  // the house interstitial, as the ad code asks for it
                if (moregames) break;
                if (q && q->IsPromotInterstitialReady()) {
                    q->ShowInterstitialAds();
                    next(frame);
                }
                break;
            case 10: {
                const bool ready = q && q->InShowingInterstitalTypePromotItem();
                if (settleAndShoot(frame, ready, 40, c, "interstitial.png") &&
                    mouse.Press(Find("PromotInterstital/Root/Card/Close")))
                    next(frame);
                break;
            }
            case 11:  // the house banner at the bottom: a screen that asks for the house banner, as the game's do
                if (q && q->InShowingInterstitalTypePromotItem()) break;
                if (q && q->IsPromotBannerReady()) {
                    auto* holder = engine::GameObject::Create("BannerScreen")->AddComponent<SDKBannerAdComponent>();
                    holder->promotBannerOption = PromotBannerOption::ForcePromotBanner;
                    holder->ShowOption = BannerShowOptions{7, PromotBannerType::Banner};
                    next(frame);
                }
                break;
            case 12:
                if (settleAndShoot(frame, Quillet::QuilletManagers::IsInShowingBanner(), 40, c, "banner.png")) {
                    engine::Destroy(engine::GameObject::Find("BannerScreen"));
                    next(frame);
                }
                break;
            case 13: {  // the video card and the tile
                static engine::Ref<engine::GameObject> video, tile;
                if (frame - since == 2) {
                    Quillet::PromotItem::Display<Quillet::PromotVideo>(video);
                    Quillet::PromotItem::Display<Quillet::PromotItem_UnSpecialItem>(tile);
                }
                const bool ready = video && tile && Shown("PromotVideo/Card") && Shown("PromotItem_UnSpecialItem/Tile");
                if (settleAndShoot(frame, ready, 40, c, "house_items.png")) {
                    c.quit = true;
                    next(frame);
                }
                break;
            }
            default:
                break;
        }
    });
    const int code = app::Run(*options);
    const bool done = stage >= 14;
    std::fprintf(stderr,
                 "promo host: %s, start list %d, all games %zu then %zu, offers %zu\n",
                 done ? "played" : ("stopped at step " + std::to_string(stage)).c_str(), startListShown ? 1 : 0,
                 allFirst, allSecond, offers);
    if (code != 0) return code;
    return done ? 0 : 3;
}
