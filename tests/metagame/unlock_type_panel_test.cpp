// The unlock widget on the game's own items: which routes show for a key, the cash route (money, stock, success
// order), the video route paid only by the simulated ad SDK's reward, sold-out covers and the notices.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/main.h"
#include "core/unlock_item_record.h"
#include "core/user_data_record.h"
#include "engine/core/game_object.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "metagame/final_position.h"
#include "metagame/unlock_type_panel.h"
#include "platform/ads/ad_sdk.h"
#include "services/sdk_manager.h"
#include "support/rewarded_video_game.h"

namespace {

using engine::GameObject;
using platform::ads::AdKind;
using platform::ads::AdSdk;

// Holds one panel whose six roots are bare objects, so a test can read the routes and covers
// straight from their active flags. The callbacks append to a shared list, which lets a test check
// their order as well as their number.
class UnlockTypePanelTest : public ::testing::Test {
protected:
    UnlockTypePanelTest() {
        testsupport::StartFreshGameWithRewardedVideo();

        GameObject* canvas = GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        GameObject* layer = GameObject::CreateWithTransform<engine::ui::RectTransform>("Layer", canvas->transform());
        layer->SetActive(false);
        // The position type is set while the layer is inactive, so the component already has it
        // when the next line wakes it.
        layer->AddComponent<FinalPosition>()->positionType = FinalPosition::PositionType::FWindow;
        layer->SetActive(true);

        GameObject* go = GameObject::CreateWithTransform<engine::ui::RectTransform>("UnlockPanel", canvas->transform());
        panel = go->AddComponent<UnlockTypePanel>();
        // Each part is a child of the panel with a RectTransform, because these are UI objects
        // under a canvas.
        auto part = [go](const char* name) {
            return GameObject::CreateWithTransform<engine::ui::RectTransform>(name, go->transform());
        };
        panel->unlockTypesRoot = part("Routes");
        panel->unlockTypeMaskRoot = part("Cover");
        panel->coinUnlockRoot = part("Cash");
        panel->coinUnlockMaskRoot = part("CashCover");
        panel->watchUnlockRoot = part("Video");
        panel->watchUnlockMaskRoot = part("VideoCover");
        panel->coinPriceText = part("Price")->AddComponent<engine::ui::Text>();
    }
    // Clears the open dialog, the SDK, the caches, the tables and the prefs, which outlive a test.
    // Stock counts are written to prefs, so an item sold out in one test would otherwise stay sold
    // out in the next.
    ~UnlockTypePanelTest() override {
        InfoWindowsCtrl::ClearInfo();
        AdSdk::ResetForTests();
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Prefs::OpenInMemory();
    }

    // The key must exist in the game data. A missing one is reported by name, but EXPECT does not
    // stop the test and the null pointer is still returned.
    static std::shared_ptr<UnLockItemRecord> Item(const char* key) {
        auto item = GameDataExtensions::TryGetCustom<UnLockItemRecord>(key);
        EXPECT_TRUE(item) << key;
        return item;
    }
    static void SetMoney(int money) { Main::Sington()->GetUserData()->money = money; }
    static int Money() { return Main::Sington()->GetUserData()->money.Get(); }
    // Which of routes, cover, cash, cash cover, video, video cover are shown.
    std::vector<bool> Shown() const {
        // The order here is the order of the expected vectors in the tests, so the two must change
        // together.
        std::vector<bool> v;
        for (auto* r : {&panel->unlockTypesRoot, &panel->unlockTypeMaskRoot, &panel->coinUnlockRoot,
                        &panel->coinUnlockMaskRoot, &panel->watchUnlockRoot, &panel->watchUnlockMaskRoot})
            v.push_back(r->Get()->activeSelf());
        return v;
    }
    // Gives an empty string when no dialog is open or it has no text, so a missing notice fails a
    // comparison and does not crash.
    std::string OpenNotice() const {
        InfoWindowsCtrl* d = InfoWindowsCtrl::sington.Get();
        return d && d->info.Get() ? d->info.Get()->text() : std::string();
    }

    engine::testing::World world;
    // Not owned here: the component belongs to its game object, so the pointer is good only as
    // long as that object lives.
    UnlockTypePanel* panel = nullptr;
    std::vector<std::string> calls;
};

TEST_F(UnlockTypePanelTest, KeyDecidesWhichRoutesAndCoversShow) {
    struct Case {
        const char* key;
        bool available;
        std::vector<bool> shown;  // routes, cover, cash, cash cover, video, video cover
    };
    // An empty key opens both routes, just like CoinAndWatchAd, while Tip shows the routes root
    // with neither route in it. When unavailable, only the covers of the routes named by the key
    // appear, so WatchAd gives the main cover and the video cover but no cash cover.
    const Case cases[] = {
        {"Coin", true, {true, false, true, false, false, false}},
        {"CoinAndWatchAd", true, {true, false, true, false, true, false}},
        {"", true, {true, false, true, false, true, false}},
        {"WatchAd", false, {false, true, false, false, false, true}},
        {"Tip", true, {true, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        // The same panel goes through all the cases, so each call must also hide what the one
        // before it showed.
        panel->SetUnlockType(c.key, c.available);
        EXPECT_EQ(Shown(), c.shown) << "key \"" << c.key << "\"";
    }
    // CoinAndWatchAd includes the coin route but is not coin alone, so the plain check passes and
    // the "only" check fails. The empty key likewise allows video, but not video alone.
    EXPECT_TRUE(UnlockTypePanel::UnlockTypeAvailable("CoinAndWatchAd", UnlockTypeKeys::Coin));
    EXPECT_FALSE(UnlockTypePanel::OnlyUnlockTypeAvailable("CoinAndWatchAd", UnlockTypeKeys::Coin));
    EXPECT_TRUE(UnlockTypePanel::OnlyCoinUnlockAvailable("Coin"));
    EXPECT_FALSE(UnlockTypePanel::OnlyWatchUnlockAvailable(""));
}

TEST_F(UnlockTypePanelTest, CashRoutePaysConsumesStockThenSuccessThenAfterSuccess) {
    auto crane = Item("mode_crane");  // CoinAndWatchAd, 1500, one in stock
    // The sold-out half of the test depends on this purchase taking the last one.
    ASSERT_EQ(crane->goodCount.Get(), 1);
    panel->successAdditionAction.AddListener([this] { calls.push_back("event"); });
    // The arguments are the item, the success callback, whether it is available, and the callback
    // for after success. The event listener was added first, yet it must run between the two
    // callbacks.
    panel->SetUnlockType(crane, [this] { calls.push_back("success"); }, true, [this] { calls.push_back("after"); });
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_EQ(panel->coinPriceText.Get()->text(), "1500");

    // Tests the boundary: having exactly 1500 for a price of 1500 is enough and leaves 0.
    SetMoney(1500);  // exactly the price
    panel->UnLockByCashBuy();
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(crane->goodCount.Get(), 0);
    // The fallback of -5 cannot be mistaken for a real result, so reading 0 proves that the new
    // stock was saved.
    EXPECT_EQ(engine::Prefs::GetInt("mode_crane_goodCount", -5), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"success", "event", "after"}));
    // Selling the last one must not be logged as an attempt to buy something already sold out.
    EXPECT_FALSE(world.log().Contains("Good have been sell out"));

    // Sold out now: the owner's refresh shows the covers and neither route acts.
    calls.clear();
    // Plenty of money rules out a refusal for lack of cash, so only the empty stock can stop the
    // purchase.
    SetMoney(5000);
    // This overload keeps the item and passes only the availability. Although it is true, the
    // stock of 0 wins and the covers show.
    panel->SetUnlockType(true);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, true, false, true}));
    panel->UnLockByCashBuy();
    panel->UnLockByWatchAd();
    EXPECT_EQ(Money(), 5000);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(InfoWindowsCtrl::sington.Get(), nullptr);
}

TEST_F(UnlockTypePanelTest, UnlimitedStockNullItemAndMissingCallbacks) {
    auto skip = Item("skiplevel");  // unlimited, 300
    SetMoney(1000);
    panel->SetUnlockType(skip, [this] { calls.push_back("first"); }, true);
    // A null item leaves the earlier one in place, but the callback is still replaced, so only
    // "second" is recorded below.
    panel->SetUnlockType(nullptr, [this] { calls.push_back("second"); }, true);  // keeps the item
    EXPECT_EQ(panel->unLockItem, skip);
    // Two purchases at 300 take 1000 down to 400. The stock of -1 means unlimited and must not be
    // counted down.
    panel->UnLockByCashBuy();
    panel->UnLockByCashBuy();
    EXPECT_EQ(Money(), 400);
    EXPECT_EQ(skip->goodCount.Get(), -1);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "second"}));  // no after-success was given

    panel->SetUnlockSuccessCallback(nullptr);
    // The throwing listener is added before the recording one, so "event" can be recorded only if
    // the exception is caught for each listener separately.
    panel->successAdditionAction.AddListener([] { throw std::runtime_error("listener broke"); });
    panel->successAdditionAction.AddListener([this] { calls.push_back("event"); });
    panel->UnlockSuccess();
    EXPECT_TRUE(world.log().Contains("Success Callback is null"));
    EXPECT_EQ(calls.back(), "event");  // the sequence went on past the throwing listener

    // The constructor's empty record unlocks without touching any stock.
    UnlockTypePanel* fresh = GameObject::Create("Fresh")->AddComponent<UnlockTypePanel>();
    int n = 0;
    fresh->SetUnlockSuccessCallback([&n] { ++n; });
    fresh->UnlockSuccess();
    EXPECT_EQ(n, 1);
}

TEST_F(UnlockTypePanelTest, VideoRouteWaitsForTheSdkRewardAndNoticesOpen) {
    auto skip = Item("skiplevel");
    SetMoney(100);
    std::vector<std::string> usage;
    panel->SetUnlockType(skip, [this] { calls.push_back("success"); }, true);
    // The unused slots are null and must be skipped. The third, the video click, throws on
    // purpose: the error is logged, and the notice or the video must still follow.
    panel->SetUnlockAnalyticsAction([&] { usage.push_back("coinClick"); }, nullptr,
                                    [&] { throw std::runtime_error("click failed"); },
                                    [&] { usage.push_back("watchSuccess"); }, nullptr, nullptr);

    // The click is recorded even though the purchase is refused, which is where the single
    // "coinClick" in the final list comes from.
    panel->UnLockByCashBuy();  // 100 < 300
    EXPECT_EQ(OpenNotice(), "Not enough cash!");
    EXPECT_EQ(Money(), 100);
    // Closes this notice so that the next text read can only come from a newly opened dialog.
    InfoWindowsCtrl::ClearInfo();

    SDKManager* sdk = SDKManager::Instance();
    ASSERT_NE(sdk, nullptr);
    panel->UnLockByWatchAd();  // nothing loaded
    EXPECT_EQ(OpenNotice(), UnlockTypePanel::kNoAd);
    EXPECT_TRUE(world.log().Contains("Invoke Click Action Error:click failed"));
    InfoWindowsCtrl::ClearInfo();
    world.Step();

    // The fill is scripted only after the manager exists and has had nothing to show, so the wait
    // allows up to 70 s for a later load to succeed.
    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true});
    ASSERT_TRUE(world.RunUntil([&] { return sdk->IsRewardAdReady(); }, 70));
    panel->UnLockByWatchAd();
    ASSERT_TRUE(AdSdk::Instance().IsShowing());
    world.Steps(3);
    EXPECT_TRUE(calls.empty());  // nothing until the reward
    ASSERT_TRUE(world.RunUntil([] { return !AdSdk::Instance().IsShowing(); }, 5));
    // The video has closed by now; the extra half second lets the reward travel through the
    // manager to the panel's callbacks.
    world.RunFor(0.5);
    EXPECT_EQ(calls, std::vector<std::string>{"success"});
    // The throwing click callback leaves no entry, and the video route pays out without touching
    // the 100 in cash.
    EXPECT_EQ(usage, (std::vector<std::string>{"coinClick", "watchSuccess"}));
    EXPECT_EQ(Money(), 100);
}

// Answers the shared dialog by name.
class UnlockAnswerProbe : public engine::Component {
    ENGINE_TYPE(UnlockAnswerProbe)
    void Unlocked() { ++unlocked; }
    int unlocked = 0;
};
ENGINE_COMPONENT(UnlockAnswerProbe, engine::Component)
void UnlockAnswerProbe::Describe(engine::TypeBuilder<UnlockAnswerProbe>& t) {
    // The dialog is given its answer as a string, so the method has to be registered under exactly
    // the name passed to AddUnlockInfo below.
    t.Method("Unlocked", &UnlockAnswerProbe::Unlocked);
}

TEST_F(UnlockTypePanelTest, SharedDialogsCashButtonPaysAndAnswersItsTarget) {
    auto* probe = GameObject::Create("Garage")->AddComponent<UnlockAnswerProbe>();
    auto truck = Item("mode_truck");  // 2500, one in stock
    SetMoney(3000);
    // The probe's object is the target, and "Unlocked" is the method to be called on it once the
    // purchase succeeds.
    InfoWindowsCtrl* d =
        InfoWindowsCtrl::AddUnlockInfo(probe->gameObject(), "Unlock?", "", "", "Unlocked", truck);
    ASSERT_NE(d, nullptr);
    UnlockTypePanel* routes = d->unlockTypePanels[0].Get();
    ASSERT_TRUE(routes->coinUnlockRoot.Get()->activeSelf());
    // Pressing the real button, not calling the cash method directly, also tests the dialog's own
    // wiring. The price of 2500 leaves 500 of the 3000.
    routes->coinUnlockRoot.Get()->GetComponent<engine::ui::Button>()->Press();
    EXPECT_EQ(Money(), 500);
    EXPECT_EQ(truck->goodCount.Get(), 0);
    EXPECT_EQ(probe->unlocked, 1);
    // A successful purchase must also close the dialog, with no further press.
    EXPECT_TRUE(d->closed());
}

}  // namespace
