// The small unlock window (unlock and message forms, opened and closed by its tween), the skip-level button and
// the next-level marker, over the game's own data and the simulated ad SDK.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/level_data_record.h"
#include "core/loading.h"
#include "core/main.h"
#include "core/unlock_item_record.h"
#include "core/user_data_record.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "metagame/final_position.h"
#include "metagame/unlock_type_panel.h"
#include "metagame/watch_ad_unlock.h"
#include "platform/ads/ad_sdk.h"
#include "services/sdk_manager.h"
#include "support/rewarded_video_game.h"
#include "ui/ui_tween.h"

namespace {

// The last parking level of the first city in the shipped data (nothing to skip to from there).
int LastLevel() {
    // Counts up from 1 and stops at the first missing key, so a gap in the numbering ends the
    // count: with level1 to level3 present it returns 3. level1 itself is taken for granted, and 1
    // is the smallest answer.
    int n = 1;
    while (GameDataExtensions::ExistKey("level" + std::to_string(n + 1))) ++n;
    return n;
}

using engine::GameObject;
using platform::ads::AdKind;
using platform::ads::AdSdk;
using Varnel::Widget::UITween;
using Varnel::Widget::UITweenType;

// Records the messages the window sends back by name.
class WindowAnswerProbe : public engine::Component {
    ENGINE_TYPE(WindowAnswerProbe)
    void Buy() { calls.push_back("Buy"); }
    void Watch() { calls.push_back("Watch"); }
    std::vector<std::string> calls;
};
// The message form is given method names as strings, so Buy and Watch have to be registered below
// under exactly the strings that the test passes to AddInfo.
ENGINE_COMPONENT(WindowAnswerProbe, engine::Component)
void WindowAnswerProbe::Describe(engine::TypeBuilder<WindowAnswerProbe>& t) {
    t.Method("Buy", &WindowAnswerProbe::Buy);
    t.Method("Watch", &WindowAnswerProbe::Watch);
}

class WatchAdUnlockTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the world already exists when the game is
    // started and the first objects are created.
    WatchAdUnlockTest() {
        testsupport::StartFreshGameWithRewardedVideo();
        canvas = GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        GameObject* layer = GameObject::CreateWithTransform<engine::ui::RectTransform>("Layer", canvas->transform());
        // The layer stays inactive until its FinalPosition has its type, so the component is first
        // activated with FWindow already set.
        layer->SetActive(false);
        layer->AddComponent<FinalPosition>()->positionType = FinalPosition::PositionType::FWindow;
        layer->SetActive(true);
        target = GameObject::Create("Garage");
        probe = target->AddComponent<WindowAnswerProbe>();
    }
    // The state cleared here is static and would leak into the next test. This body runs before
    // the members are destroyed, so the world is still there during the cleanup. The time scale is
    // put back because the skip test sets it to 0.
    ~WatchAdUnlockTest() override {
        InfoWindowsCtrl::ClearInfo();
        WatchAdToUnlockItem::sington = nullptr;
        AdSdk::ResetForTests();
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Prefs::OpenInMemory();
        engine::Time::timeScale = 1;
    }

    // The garage's window: a scale tween named like the window, an info text and an unlock panel.
    WatchAdToUnlockItem* MakeWindow() {
        GameObject* go = GameObject::CreateWithTransform<engine::ui::RectTransform>("UnlockWindow", canvas->transform());
        // Inactive while it is wired: the tween, text and panel references are all in place before
        // the window is activated at the end.
        go->SetActive(false);
        auto* tween = go->AddComponent<UITween>();
        // The tween is looked up by this name, as the GetIsTweening check does, so it must be the
        // window's own constant.
        tween->tweenName = WatchAdToUnlockItem::kTweenName;
        tween->tweenType = UITweenType::uiScale;
        tween->showStartScale = {0, 0, 0};
        tween->showTargetScale = {1, 1, 1};
        tween->hideScale = {0, 0, 0};
        tween->showTime = tween->hideTime = 0.2f;
        auto* window = go->AddComponent<WatchAdToUnlockItem>();
        window->info = GameObject::Create("Info", go->transform())->AddComponent<engine::ui::Text>();
        GameObject* panelGo = GameObject::CreateWithTransform<engine::ui::RectTransform>("Panel", go->transform());
        auto* panel = panelGo->AddComponent<UnlockTypePanel>();
        panel->unlockTypesRoot = GameObject::Create("Routes", panelGo->transform());
        panel->coinUnlockRoot = GameObject::Create("Cash", panelGo->transform());
        window->unlockTypePanel = panel;
        go->SetActive(true);
        return window;
    }
    bool Ready() { return SDKManager::Instance()->IsRewardAdReady(); }

    // Declared first, so it is built first and destroyed last. The pointers below do not own their
    // objects.
    engine::testing::World world;
    GameObject* canvas = nullptr;
    GameObject* target = nullptr;
    WindowAnswerProbe* probe = nullptr;
};

TEST_F(WatchAdUnlockTest, UnlockFormReplacesItsItemAndClosesAfterTheUnlock) {
    WatchAdToUnlockItem* window = MakeWindow();
    auto* tween = window->GetComponent<UITween>();
    Main::Sington()->GetUserData()->money = 1000;
    // The callbacks hold this vector by reference, so it has to outlive their use by the window.
    std::vector<std::string> unlocked;
    auto blue = GameDataExtensions::TryGetCustom<UnLockItemRecord>("unlock_car1_paint_blue");
    auto yellow = GameDataExtensions::TryGetCustom<UnLockItemRecord>("unlock_car1_paint_yellow");
    ASSERT_TRUE(blue && yellow);

    EXPECT_EQ(WatchAdToUnlockItem::AddInfo(target, "Unlock blue?", blue, [&] { unlocked.push_back("blue"); }), window);
    EXPECT_TRUE(tween->isShow);
    // No frame has run since AddInfo, so the window must be at full size at once; only the hiding
    // below is given time.
    EXPECT_EQ(window->transform()->localScale().x, 1.0f);
    // Asked while the blue offer is still open: text, item and callback must all be replaced, so
    // the purchase below may report yellow only.
    WatchAdToUnlockItem::AddInfo(target, "Unlock yellow?", yellow, [&] { unlocked.push_back("yellow"); });
    EXPECT_EQ(window->info.Get()->text(), "Unlock yellow?");

    window->unlockTypePanel.Get()->UnLockByCashBuy();
    EXPECT_EQ(unlocked, std::vector<std::string>{"yellow"});
    // 1000 - 400 = 600: the yellow paint is paid for once and the replaced blue offer costs
    // nothing.
    EXPECT_EQ(Main::Sington()->GetUserData()->money.Get(), 600);
    EXPECT_TRUE(tween->isHide);
    // The hide flag is set at once, but the scale needs the 0.2 hide time to reach 0; 0.3 leaves a
    // margin.
    world.RunFor(0.3);
    EXPECT_EQ(window->transform()->localScale().x, 0.0f);

    // Closing an already hidden window plays nothing.
    WatchAdToUnlockItem::CloseInfo();
    // Checked with no frame in between, because a hide tween started by mistake would still be
    // running now.
    EXPECT_FALSE(UITween::GetIsTweening(WatchAdToUnlockItem::kTweenName));
}

TEST_F(WatchAdUnlockTest, MessageFormSendsBuyAndWatchBackToItsTarget) {
    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true});
    WatchAdToUnlockItem* window = MakeWindow();
    WatchAdToUnlockItem::AddInfo(target, "Buy it?", "300", "Buy", "Watch");
    window->OnBuy();
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Buy"});

    WatchAdToUnlockItem::AddInfo(target, "Buy it?", "300", "Buy", "Watch");
    window->OnWatchAd();  // the facade is still starting: no video
    // Stops the test here if no message was opened, since the next line reads through this
    // pointer.
    ASSERT_NE(InfoWindowsCtrl::sington.Get(), nullptr);
    EXPECT_EQ(InfoWindowsCtrl::sington.Get()->info.Get()->text(), InfoWindowsCtrl::notAdCheckinternet);
    ASSERT_TRUE(world.RunUntil([&] { return Ready(); }, 5));
    // No new AddInfo is needed: the attempt without a video leaves the window's target and method
    // names in place.
    window->OnWatchAd();
    EXPECT_EQ(probe->calls.size(), 1u);  // nothing before the reward
    ASSERT_TRUE(world.RunUntil([] { return !AdSdk::Instance().IsShowing(); }, 5));
    // The answer is looked for shortly after the ad has closed, not in the very frame in which it
    // closes.
    world.RunFor(0.2);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Buy", "Watch"}));
}

TEST_F(WatchAdUnlockTest, SkipButtonUnlocksTheNextLevelAndReloadsOrGoesToCoverOnTheLast) {
    Main* main = Main::Sington();
    main->SetNowlevel(1);
    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true});
    GameObject* go = GameObject::Create("Skip");
    auto* skip = go->AddComponent<SkipLevelButton>();
    world.Step();
    // Visibility is read from the scale, not from the active flag; the same object has to show
    // itself again once a video is ready.
    EXPECT_EQ(go->transform()->localScale().x, 0.0f);  // no video yet
    ASSERT_TRUE(world.RunUntil([&] { return Ready(); }, 5));
    world.Step();
    EXPECT_EQ(go->transform()->localScale().x, 1.0f);

    // Stands for a paused game. The ad must still run to its end at time scale 0, and the skip
    // must set the scale back to 1.
    engine::Time::timeScale = 0;
    // Emptied so that a name left by an earlier load cannot satisfy the check below.
    Loading::loadName.clear();
    skip->OnClick();
    ASSERT_TRUE(world.RunUntil([] { return !AdSdk::Instance().IsShowing(); }, 5));
    world.Step();
    EXPECT_TRUE(main->GetNowLevelData(2)->isunlock.Get());
    EXPECT_EQ(main->nowlevel(), 2);
    EXPECT_EQ(engine::Time::timeScale, 1.0);
    engine::Scene* active = engine::Scenes::ActiveScene();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(Loading::loadName, active->name());

    // On the last level there is nothing to skip to: hidden, and a late reward goes to the cover.
    const int last = LastLevel();
    main->SetNowlevel(last);
    world.Step();
    EXPECT_EQ(go->transform()->localScale().x, 0.0f);
    Loading::loadName.clear();
    // Called directly because the button is hidden here; this is the reward arriving after the
    // level has changed.
    skip->OnRewardAdCompleted();
    EXPECT_EQ(Loading::loadName, "Cover");
    // The level number must not move past the last one that has data.
    EXPECT_EQ(main->nowlevel(), last);
}

TEST_F(WatchAdUnlockTest, NextLevelMarkerHidesWhenTheNextLevelIsUnlocked) {
    Main* main = Main::Sington();
    struct Case {
        int level;
        bool unlockNext;
        bool staysShown;
    };
    const int last = LastLevel();
    // With level 3 unlocked the marker hides, with level 3 locked it stays, and on the last level
    // it hides because no level follows.
    for (const Case c : {Case{2, true, false}, Case{2, false, true}, Case{last, false, false}}) {
        main->SetNowlevel(c.level);
        // The last level has no next record to write to, so its unlockNext is ignored. The second
        // case must write false, as the first has left level 3 unlocked.
        if (c.level < last) main->GetNowLevelData(c.level + 1)->isunlock = c.unlockNext;
        // A new marker for each case, so one hidden by an earlier case cannot affect the result.
        GameObject* go = GameObject::Create("NextLocked");
        go->AddComponent<NextLevelIsUnlock>();
        world.Step();
        EXPECT_EQ(go->activeSelf(), c.staysShown) << c.level << " " << c.unlockNext;
        engine::Destroy(go);
    }
    // The click alone must open the same no-ad message as a failed watch, with no ad requested by
    // the test.
    GameObject::Create("NoAd")->AddComponent<NoADAvailable>()->OnClick();
    ASSERT_NE(InfoWindowsCtrl::sington.Get(), nullptr);
    EXPECT_EQ(InfoWindowsCtrl::sington.Get()->info.Get()->text(), InfoWindowsCtrl::notAdCheckinternet);
}

}  // namespace
