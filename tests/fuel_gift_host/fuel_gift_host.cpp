// Fuel and the flying gift in the game's own window, played with the mouse: the garage's fuel gauge low (3 %)
// with its warning, + opens the add-fuel panel, the coin route adds 50 units and closes it; PLAY, the mode
// screen's PLAY and level 1's icon (pressed directly) lead into the level, where the gift's countdown is cut short so the gift flies;
// a click on the gift opens its dialog with the game time held at 0. The gauge, the panel and the gift are clicked with real SDL mouse presses
// and releases at the target's centre. Pictures: garage_fuel, add_fuel, garage_refuelled, gift_flying, gift_dialog.
//
//   parksim_fuel_gift_host OUT_DIR DATA_DIR     exit 0 when every step happened, 3 when it stopped on the way
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "core/level_select.h"
#include "core/main.h"
#include "core/time_manager.h"
#include "core/user_data_record.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/scenes.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "metagame/fly_reward.h"
#include "metagame/fuel.h"
#include "platform/ads/ad_sdk.h"

namespace {

constexpr int kHeight = 720;

std::string Active() { return engine::Scenes::ActiveScene() ? engine::Scenes::ActiveScene()->name() : ""; }

void Mouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<int>(x);
        e.motion.y = static_cast<int>(y);
    }
    SDL_PushEvent(&e);
}

bool Centre(engine::GameObject* go, float& x, float& y) {
    auto* rect = go && go->activeInHierarchy() ? dynamic_cast<engine::ui::RectTransform*>(go->transform()) : nullptr;
    if (!rect) return false;
    const engine::Vector2 c = rect->ScreenRect().center();
    x = c.x;
    y = static_cast<float>(kHeight) - c.y;
    return true;
}

// The way into the level is not what this host shows: those buttons are pressed directly, as the menus host does.
bool Press(engine::GameObject* go) {
    auto* b = go && go->activeInHierarchy() ? go->GetComponent<engine::ui::Button>() : nullptr;
    if (!b) return false;
    b->Press();
    return true;
}

float Oil() { return Main::Sington()->GetUserData()->gameOil.Get(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: parksim_fuel_gift_host OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::string error;
    auto options = app::ParseOptions({"--scene", "Garage", "--width", "1280", "--height", "720", "--data-dir", argv[2]},
                                     &error);
    if (!options) return 2;
    int stage = 0;
    double since = 0;
    bool shot = false, pressed = false;
    float oilBefore = 0, oilAfter = 0;
    bool oilSet = false;
    bool dialogFroze = false;
    float giftX = -1, giftY = -1;  // where the gift was on the picture (rows from the top)
    std::string stoppedAt;
    auto now = [] { return engine::Time::unscaledTime; };
    auto next = [&] {
        ++stage;
        since = now();
        shot = pressed = false;
    };
    auto shootAndClick = [&](app::FrameControl& c, const char* picture, engine::GameObject* target) {
        float x = 0, y = 0;
        if (!Centre(target, x, y)) return;
        if (picture && !shot) {
            c.savePicture = (out / picture).string();
            shot = true;
            return;
        }
        if (!pressed) {
            Mouse(SDL_MOUSEMOTION, x, y);
            Mouse(SDL_MOUSEBUTTONDOWN, x, y);
            pressed = true;
            return;
        }
        Mouse(SDL_MOUSEBUTTONUP, x, y);
        next();
    };
    auto find = [](const char* path) { return engine::GameObject::Find(path); };
    app::SetFrameHook([&](long, app::FrameControl& c) {
        const double settled = now() - since;
        if (now() > 110) {
            stoppedAt = "stage " + std::to_string(stage);
            c.quit = true;
            return;
        }
        // A full-screen ad holds the game time: close it as a player would.
        if (platform::ads::AdSdk::Instance().IsShowing()) {
            platform::ads::AdSdk::Instance().Close();
            return;
        }
        switch (stage) {
            case 0:  // the garage with the tank nearly empty: the gauge warns; +
                if (Active() != "Garage") since = now();
                else if (settled > 0.5 && !oilSet) {
                    // The tank refills by real time (a unit every 6 s), so the level before the refill is the one set.
                    Main::Sington()->GetUserData()->gameOil.Set(3);
                    oilBefore = 3;
                    oilSet = true;
                } else if (settled > 2.0 && oilSet) {
                    shootAndClick(c, "garage_fuel.png", find("Canvas/FuelGauge/AddButton"));
                }
                break;
            case 1:  // the add-fuel panel: the coin route
                if (!find("OilAddCanvas/Card/Coins")) since = now();
                else if (settled > 1.0) shootAndClick(c, "add_fuel.png", find("OilAddCanvas/Card/Coins"));
                break;
            case 2:  // the panel closed, the gauge refilled: PLAY
                if (find("OilAddCanvas")) since = now();
                else if (settled > 1.0) {
                    oilAfter = Oil();
                    if (!shot) {
                        c.savePicture = (out / "garage_refuelled.png").string();
                        shot = true;
                    } else if (Press(find("Canvas/OverviewPanel/PlayButton"))) {
                        next();
                    }
                }
                break;
            case 3:  // the mode screen: PLAY
                if (!find("Canvas/ModesSelectPanel/PlayButton")) since = now();
                else if (settled > 1.5 && Press(find("Canvas/ModesSelectPanel/PlayButton"))) next();
                break;
            case 4:  // the level list: level 1
                if (auto* list = engine::FindObjectOfType<LevelSelect>(); list && settled > 1.5 && !list->levelList.empty())
                    if (Press(list->levelList[0].Get())) next();
                break;
            case 5: {  // level 1: the gift's countdown cut short, the gift flies; click it
                auto* gift = engine::FindObjectOfType<FlyRewardControl>();
                if (Active() != "ingame" || !gift) {
                    since = now();
                    break;
                }
                if (!gift->isShowing && gift->nowTime > 1) gift->nowTime = 0.5f;
                if (gift->isShowing && settled > 3.0 && gift->flyingGift.Get()) {
                    if (!shot) Centre(gift->flyingGift.Get(), giftX, giftY);
                    shootAndClick(c, "gift_flying.png", gift->flyingGift.Get());
                }
                break;
            }
            case 6: {  // the dialog over the level, game time held
                auto* gift = engine::FindObjectOfType<FlyRewardControl>();
                auto* dialog = gift ? gift->dialogPanel_FlyReward.Get() : nullptr;
                if (!dialog || !dialog->gameObject()->activeInHierarchy()) {
                    // The click was taken by something else (an ad over the level): try again.
                    if (settled > 3.0) {
                        stage = 5;
                        since = now();
                        shot = pressed = false;
                    }
                } else if (settled > 1.0) {
                    dialogFroze = TimeManager::scale() == 0;
                    c.savePicture = (out / "gift_dialog.png").string();
                    c.quit = true;
                    next();
                }
                break;
            }
            default:
                break;
        }
    });
    const int code = app::Run(*options);
    std::fprintf(stderr, "fuel gift host: %s, fuel %g -> %g, dialog %s; gift at %d %d\n",
                 stage >= 7 ? "played" : ("stopped at " + stoppedAt).c_str(), oilBefore, oilAfter,
                 dialogFroze ? "froze the game" : "left the game running", static_cast<int>(giftX),
                 static_cast<int>(giftY));
    if (code != 0) return code;
    // The coin route adds 50 units; the refill clock adds a unit every 6 s of real time, a few on a slow machine.
    return stage >= 7 && oilAfter >= oilBefore + 50 && oilAfter <= oilBefore + 55 && dialogFroze ? 0 : 3;
}
