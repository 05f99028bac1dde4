// The house-ad views and the game detail view, made from their templates against the fake promotion server:
// filling a ready game, the 20 s refresh and the 30-frame poll, download buttons, platform marks, resource ids,
// impressions after 2 s on screen, clicks opening the store, the banner layout and the canvas orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/settings.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "fake_promotion_server.h"
#include "platform/device/device.h"
#include "promotion/promot_canvas_orientation.h"
#include "promotion/promot_detail_fill_item.h"
#include "promotion/promot_item.h"
#include "promotion/promot_orientation_manager.h"
#include "promotion/promot_platform.h"
#include "promotion/quillet_managers.h"
#include "promotion/server_connector.h"
#include "promotion_test_support.h"

using namespace Quillet;
using promotion_test::FakePromotionServer;
using promotion_test::StepUntil;

namespace {

// Builds the JSON of one game by joining strings, without escaping, so ids and prices must not
// contain quotes. Resource ids and file names both start with the game id, and StartWith serves
// files under the same names. An empty price makes the game free.
std::string Game(const FakePromotionServer& s, const std::string& id, const std::string& price, bool video) {
    std::string res = R"({"resource_id":")" + id + R"(_icon","resource_type":0,"name":"i.png","md5":"","url":")" +
                      s.FileUrl(id + "_icon.png") + R"("},{"resource_id":")" + id +
                      R"(_pic","resource_type":1,"name":"p.png","md5":"","url":")" + s.FileUrl(id + "_pic.png") + R"("})";
    // The video is optional because it changes which resource ids an impression reports: video and
    // icon with it, the pictures without it.
    if (video)
        res += R"(,{"resource_id":")" + id + R"(_vid","resource_type":4,"name":"v.mp4","md5":"","url":")" +
               s.FileUrl(id + "_vid.mp4") + R"("})";
    // The store link ends in com.example. plus the id, which lets a test recognise the opened game
    // by its link.
    return R"({"name":"Game )" + id + R"(","game_id":")" + id + R"(","price":")" + price +
           R"(","rating_value":4.5,"rating_count":"1200","install":"10000-50000","interstitial":true,)" +
           R"("url":"https://store.example.test/store/apps/details?id=com.example.)" + id + R"(","resources":[)" + res +
           "]}";
}

class PromotViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<FakePromotionServer>();
        ASSERT_TRUE(server_->running());
        // Needs the running server's origin, so the server is created first. The scope restores
        // the connector's earlier values when it is released.
        scope_ = std::make_unique<promotion_test::ConnectorScope>(server_->Origin(), FakePromotionServer::kKey,
                                                                  FakePromotionServer::kSecret);
        oldWeb_ = engine::Settings::GetString("device.storeWebAddress");
        engine::Settings::Set("device.storeWebAddress", "https://store.example.test/store/apps/");
        PromotPlatform::ResetForTests();
        PromotPlatform::packageQuery = [](std::string_view) { return false; };
    }
    // Undoes SetUp's class-wide changes, since settings and platform hooks outlive the fixture.
    // The scope goes before the server, so the connector stops pointing at the address before the
    // server behind it is gone.
    void TearDown() override {
        engine::Settings::Set("device.storeWebAddress", oldWeb_);
        PromotPlatform::ResetForTests();
        scope_.reset();
        server_.reset();
    }
    // Files and answer are registered before Init, so they are in place when the manager asks for
    // them. On return the game list has arrived, but its resources may still be loading; tests
    // that need a ready game wait for that separately.
    void StartWith(const std::vector<std::string>& games) {
        std::string list;
        for (const auto& g : games) list += (list.empty() ? "" : ",") + g;
        // Serves files for three fixed ids, whichever games are listed. A game with another id
        // would need its own files added here.
        for (const char* id : {"a", "b", "c"})
            for (const char* kind : {"_icon.png", "_pic.png", "_vid.mp4"})
                server_->AddFile(std::string(id) + kind, std::string("bytes ") + id + kind);
        server_->SetAnswer(ServerConnector::getPromotGameListAPI,
                           R"({"code":"0000","msg":"ok","special_games":[],"inner_games":[)" + list +
                               R"(],"ext_games":[]})");
        manager_ = QuilletManagers::Instance();
        ASSERT_NE(manager_, nullptr);
        manager_->Init("US", "English");
        ASSERT_TRUE(StepUntil(world_, [&] { return manager_->promotGamesCount() > 0; }));
    }
    // The condition is never true, so each round runs frames until its 5 ms are over. The default
    // of 40 rounds is about 0.2 s of real time; the number of frames stepped is not exact.
    void Settle(int frames = 40) {
        for (int i = 0; i < frames; ++i) StepUntil(world_, [] { return false; }, 0.005);
    }
    engine::testing::World world_;
    std::unique_ptr<FakePromotionServer> server_;
    std::unique_ptr<promotion_test::ConnectorScope> scope_;
    QuilletManagers* manager_ = nullptr;
    std::string oldWeb_;
};

// Counts by the object's own flag, not its parents' state, and skips references whose object is
// gone or unset.
int ActiveCount(const std::vector<engine::Ref<engine::GameObject>>& list) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& r) {
        return r.Get() && r.Get()->activeSelf();
    }));
}

TEST_F(PromotViewsTest, AnInterstitialFillsAReadyGameAndRefreshesEvery20Seconds) {
    StartWith({Game(*server_, "a", "", true), Game(*server_, "b", "", true)});
    // Waiting for a ready game first means the interstitial can fill at once instead of starting
    // in its waiting state.
    ASSERT_TRUE(StepUntil(world_, [&] { return manager_->IsPromotInterstitialReady(); }));
    manager_->ShowInterstitialAds();
    ASSERT_TRUE(manager_->InShowingInterstitalTypePromotItem());
    auto* view = manager_->currentPromotInterstital.Get()->GetComponent<PromotInterstital>();
    ASSERT_NE(view, nullptr);
    PromotDetailFillItem* d = view->detailItem.Get();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->gameInfo);
    // Copied as text, because gameInfo points to another game after the refresh.
    const std::string first = d->gameInfo->game_id;
    EXPECT_EQ(d->gameName.Get()->text(), "Game " + first);
    EXPECT_TRUE(view->itemRoot.Get()->activeSelf());
    // The portrait card shows the same game.
    ASSERT_EQ(view->additionDetailItems.size(), 1u);
    EXPECT_EQ(view->additionDetailItems[0].Get()->gameInfo->game_id, first);
    // A video and an icon: the impression reports those two ids only.
    EXPECT_EQ(d->resource_ids, (std::vector<std::string>{first + "_vid", first + "_icon"}));
    // 19 s stays short of the 20 s refresh, and the 1.5 s below bring the total to 20.5 s, just
    // past it. Two ready games are needed, or there would be no other one to change to.
    world_.RunFor(19);
    EXPECT_EQ(d->gameInfo->game_id, first);
    world_.RunFor(1.5);
    EXPECT_NE(d->gameInfo->game_id, first);  // another ready game is preferred over the shown one
    view->Close();
    EXPECT_FALSE(manager_->InShowingInterstitalTypePromotItem());
}

TEST_F(PromotViewsTest, ABannerWaitsPollingEvery30FramesThenFills) {
    StartWith({Game(*server_, "a", "", false)});
    engine::Ref<engine::GameObject> ref;
    PromotBanner* b = PromotItem::Display<PromotBanner>(ref);
    ASSERT_NE(b, nullptr);
    // Resources arrive in real time, so the game may be ready before the banner is made. The
    // waiting path then cannot be observed and the test is skipped.
    if (!b->waitToShow) GTEST_SKIP() << "ready at once";
    EXPECT_FALSE(b->itemRoot.Get()->activeSelf());
    ASSERT_TRUE(StepUntil(world_, [&] { return !b->waitToShow; }));
    // StepUntil checks after each frame, so the count is still that of the frame in which the
    // banner filled, for example 60 or 90.
    EXPECT_EQ(engine::Time::frameCount % 30, 0);
    EXPECT_TRUE(b->itemRoot.Get()->activeSelf());
    EXPECT_EQ(b->detailItem.Get()->gameInfo->game_id, "a");
    PromotItem::Destroy(ref);
}

TEST_F(PromotViewsTest, DownloadButtonsPlatformMarksAndTheStoreLink) {
    StartWith({Game(*server_, "a", "", false), Game(*server_, "b", "$1.99", false)});
    engine::Ref<engine::GameObject> ref;
    PromotInterstital* view = PromotItem::CheckAndCreate<PromotInterstital>(ref, true);
    ASSERT_NE(view, nullptr);
    PromotDetailFillItem* d = view->detailItem.Get();
    // Three free buttons: exactly one shows after every fill.
    engine::GameObject* extra1 = engine::GameObject::Create("Get2");
    engine::GameObject* extra2 = engine::GameObject::Create("Get3");
    d->freeDownLoadButtons.push_back(extra1);
    d->freeDownLoadButtons.push_back(extra2);
    // The numbers are how many objects in each list must be active after a fill.
    struct Case { const char* id; int free, paid, freeMarks; const char* priceText; };
    // Goes from free to paid and back, so a button, mark or price text left over from the previous
    // game would show up as a wrong count or text.
    for (const Case& c : {Case{"a", 1, 0, 1, ""}, Case{"b", 0, 1, 0, "$1.99"}, Case{"a", 1, 0, 1, ""}}) {
        // Repeats the same fill, since a second button switched on without the first being
        // switched off would only be seen from the second round.
        for (int i = 0; i < 5; ++i) {
            const PromotGame* g = manager_->GetGameInfoFromAllGameList(c.id);
            ASSERT_NE(g, nullptr);
            d->FillInfo(g);
            EXPECT_EQ(ActiveCount(d->freeDownLoadButtons), c.free) << c.id;
            EXPECT_EQ(ActiveCount(d->payforDownLoadButtons), c.paid) << c.id;
            EXPECT_EQ(ActiveCount(d->freeFlags), c.freeMarks) << c.id;
            EXPECT_EQ(d->price.Get()->text(), c.priceText);
        }
    }
    // The Android store mark only (the desktop resolves to the Android row).
    ASSERT_EQ(d->platformFlags.size(), 2u);
    EXPECT_EQ(ActiveCount(d->platformFlags[0].platformFlags), 1);
    EXPECT_EQ(ActiveCount(d->platformFlags[1].platformFlags), 0);
    // Without a video all picture ids are reported.
    EXPECT_EQ(d->resource_ids, (std::vector<std::string>{"a_icon", "a_pic"}));
    // The download button reports the click and opens the store through the device layer.
    const size_t before = platform::device::OpenedLinks().size();
    // Reporting and opening are separate calls: the first records a click id, the second opens the
    // link.
    d->SendClickPromotEvent();
    d->OpenPromotItem();
    const auto& opened = platform::device::OpenedLinks();
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_NE(opened.back().find("com.example.a"), std::string::npos);
    // The click id may still be queued or already be on its way, depending on timing. Adding both
    // lists gives 1 in either case.
    EXPECT_EQ(manager_->inSendingClickEventIds.size() + manager_->currentClickEventIds.size(), 1u);
    PromotItem::Destroy(ref);
}

TEST_F(PromotViewsTest, AnImpressionIsReportedOnlyAfterTwoSecondsOnScreen) {
    StartWith({Game(*server_, "a", "", false)});
    ASSERT_TRUE(StepUntil(world_, [&] { return manager_->IsPromotInterstitialReady(); }));
    world_.RunFor(61);  // out of the first minute: a show goes out as soon as it is queued
    engine::Ref<engine::GameObject> ref;
    PromotInterstital* view = PromotItem::Display<PromotInterstital>(ref);
    ASSERT_NE(view, nullptr);
    const std::string show = ServerConnector::sendResourceDisplayedEventApi;
    world_.RunFor(1.5);
    // Gives a wrongly sent request real time to reach the server, so a count of 0 is not just
    // lateness. It steps simulated frames too, so it is kept short to stay under the 2 s limit.
    Settle(5);
    EXPECT_EQ(server_->Count(show), 0);
    EXPECT_TRUE(manager_->currentDisplayedEventIds.empty());
    // Brings the time on screen to at least 2.5 s, past the limit. The answer travels in real
    // time, hence the wait below.
    world_.RunFor(1);
    ASSERT_TRUE(StepUntil(world_, [&] { return server_->Count(show) == 1; }));
    std::string body;
    for (const auto& r : server_->Requests())
        if (r.path == show) body = r.body;
    // The quotes are part of the search, so the id has to appear as a whole JSON string and not as
    // part of a longer one.
    EXPECT_NE(body.find("\"a_icon\""), std::string::npos);
    PromotItem::Destroy(ref);
}

TEST_F(PromotViewsTest, BannerLayoutFollowsItsPresets) {
    StartWith({Game(*server_, "a", "", false)});
    engine::Ref<engine::GameObject> ref;
    PromotBanner* b = PromotBanner::Load(ref, ::PromotBannerType::Banner, PromotBannerPosition::Botton);
    ASSERT_NE(b, nullptr);
    auto* rect = b->detailItem.Get()->gameObject()->GetComponent<engine::ui::RectTransform>();
    const float refWidth = b->GetComponentInParent<engine::ui::CanvasScaler>()->referenceResolution.x;
    // The width is 0.6 of the reference width cut to a whole number: 1280 would give 768.
    EXPECT_FLOAT_EQ(rect->rect().width, static_cast<float>(static_cast<int>(refWidth)) * 0.6f);
    EXPECT_FLOAT_EQ(rect->rect().height, 100);
    // Half the height of 100, measured from the anchored edge: +50 upwards from the bottom, and
    // -50 downwards once the banner moves to the top.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 50);
    EXPECT_FLOAT_EQ(rect->anchorMin().y, 0);
    b->SetToTargetLayout(::PromotBannerType::Banner, PromotBannerPosition::Top);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -50);
    EXPECT_FLOAT_EQ(rect->anchorMax().y, 1);
    // A type without a preset leaves the rectangle as it was.
    b->bannerSizeLandscapePreset.erase(b->bannerSizeLandscapePreset.begin() + 1);
    b->SetToTargetLayout(::PromotBannerType::SmartBanner, PromotBannerPosition::Botton);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -50);
    PromotItem::Destroy(ref);
}

TEST_F(PromotViewsTest, WindowsSwapTheirLayoutWithTheScreenDirection) {
    engine::Ref<engine::GameObject> ref;
    // No games are loaded: the layout depends on the screen direction alone, so the window can be
    // created empty.
    PromotInterstital* view = PromotItem::CheckAndCreate<PromotInterstital>(ref, true);
    ASSERT_NE(view, nullptr);
    auto* orient = view->GetComponent<PromotCanvasOrientation>();
    auto* scaler = view->GetComponent<engine::ui::CanvasScaler>();
    ASSERT_TRUE(orient && scaler);
    int changes = 0;
    // The listener holds a reference to a local counter, so the window is destroyed before this
    // test returns.
    orient->canvasOrientationChangeEvent().AddListener([&] { ++changes; });
    world_.RunFor(1.2);
    EXPECT_EQ(changes, 0);  // the landscape screen already matches
    engine::GameObject* portraitCard = orient->portraitStateItems[0].Get();
    engine::GameObject* landscapeCard = orient->landscapeStateItems[0].Get();
    EXPECT_TRUE(landscapeCard->activeSelf());
    EXPECT_FALSE(portraitCard->activeSelf());
    ScreenOrientationService::SetOrientation(ScreenOrientation::Portrait);
    world_.Step();
    // One frame is enough for the resolution and the cards to swap. The change event is counted
    // after two more frames, so it need not fire in the same one.
    EXPECT_EQ(scaler->referenceResolution.x, 720);
    EXPECT_EQ(scaler->referenceResolution.y, 1280);
    EXPECT_TRUE(portraitCard->activeSelf());
    EXPECT_FALSE(landscapeCard->activeSelf());
    world_.Steps(2);
    EXPECT_EQ(changes, 1);
    ScreenOrientationService::SetOrientation(ScreenOrientation::LandscapeLeft);
    world_.Steps(3);
    EXPECT_EQ(scaler->referenceResolution.x, 1280);
    EXPECT_TRUE(landscapeCard->activeSelf());
    // Two turns give two events, one per change of direction, although several frames passed in
    // between.
    EXPECT_EQ(changes, 2);
    PromotItem::Destroy(ref);
}

TEST(PromotViewsOffline, NothingShowsWithoutAServer) {
    engine::testing::World world;
    // An empty origin leaves the connector without a server, and the earlier values return when
    // the test ends.
    promotion_test::ConnectorScope scope("", "", "");
    QuilletManagers* m = QuilletManagers::Instance();
    ASSERT_NE(m, nullptr);
    m->Init("US", "English");
    world.RunFor(3);
    // The show calls must do nothing when no game list ever came, rather than fail or open an
    // empty window.
    m->ShowInterstitialAds();
    m->ShowFullScreenInterstitialAds();
    m->ShowBannerAd({});
    world.RunFor(1);
    EXPECT_FALSE(m->InShowingInterstitalTypePromotItem());
    EXPECT_FALSE(m->IsInShowingBanner());
    // Stronger than not showing: no interstitial object is left behind at all.
    EXPECT_EQ(m->currentPromotInterstital.Get(), nullptr);
}

}  // namespace
