// The rewarded-video buttons over the simulated ad SDK: every kind follows readiness, a reward arrives only
// when the video pays, the 0.5 s duplicate guard, the press effect, and skipping a level by video.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/level_data_record.h"
#include "core/loading.h"
#include "core/main.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "metagame/rewarded_ad_buttons.h"
#include "platform/ads/ad_sdk.h"
#include "services/sdk_manager.h"
#include "support/rewarded_video_game.h"

namespace {

// The last parking level of the first city in the shipped data (nothing to skip to from there).
int LastLevel() {
    // Counts up from 1 and stops at the first missing key, so the keys must run without a gap:
    // with level1 to level3 present and level4 absent it returns 3. Level 1 itself is taken for
    // granted and not looked up.
    int n = 1;
    while (GameDataExtensions::ExistKey("level" + std::to_string(n + 1))) ++n;
    return n;
}

using engine::GameObject;
using platform::ads::AdKind;
using platform::ads::AdSdk;

// The world member is built before the constructor body and destroyed after the destructor body,
// so both the game start and the clean-up below run while a world exists.
class RewardedAdButtonsTest : public ::testing::Test {
protected:
    RewardedAdButtonsTest() {
        testsupport::StartFreshGameWithRewardedVideo();
    }
    // The SDK, resource cache, tables, prefs and time scale are shared by the whole process, so
    // each is put back here. Otherwise a used-up video or a stopped clock would leak into the next
    // test.
    ~RewardedAdButtonsTest() override {
        InfoWindowsCtrl::ClearInfo();
        AdSdk::ResetForTests();
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Prefs::OpenInMemory();
        engine::Time::timeScale = 1;
    }

    static engine::ui::Button* NewButton(const char* name) {
        return GameObject::Create(name)->AddComponent<engine::ui::Button>();
    }
    static engine::ui::Button* NewButton(GameObject* parent, const char* name) {
        return GameObject::Create(name, parent->transform())->AddComponent<engine::ui::Button>();
    }
    // Reads the object's own flag and not that of its parents, so the answer does not depend on
    // whether the panel above it is active.
    static bool Shown(engine::Component* c) { return c->gameObject()->activeSelf(); }
    static bool Shown(GameObject* go) { return go->activeSelf(); }
    bool Ready() { return SDKManager::Instance()->IsRewardAdReady(); }
    // Plays the ready video to its reward.
    void WatchToTheEnd() {
        // A failed ASSERT here leaves only this helper and not the calling test, so callers still
        // check the reward count themselves. The extra 0.2 s after the video closes gives the
        // reward time to reach its listeners.
        ASSERT_TRUE(AdSdk::Instance().IsShowing());
        ASSERT_TRUE(world.RunUntil([] { return !AdSdk::Instance().IsShowing(); }, 5));
        world.RunFor(0.2);
    }

    engine::testing::World world;
};

TEST_F(RewardedAdButtonsTest, EveryKindFollowsReadinessAndTheRewardPaysOnlyWhenWatched) {
    // One fill is scripted, before the manager is first asked for, so the test can pass through
    // all three stages: nothing loaded yet, one video ready, and none left once it is shown.
    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true});
    SDKManager::Instance();

    // Built like a template: the fields are set before the components wake up.
    GameObject* panel = GameObject::Create("Panel");
    panel->SetActive(false);
    auto under = [panel](const char* name) { return GameObject::Create(name, panel->transform()); };
    auto* full = under("Full")->AddComponent<WatchAdGetReward>();
    full->watchAdButton = NewButton(panel, "FullWatch");
    full->noAdButton = NewButton(panel, "FullNoAd");
    full->waitAdButton = NewButton(panel, "FullWait");
    auto* noWait = under("NoWait")->AddComponent<WatchADsGetRewardNoWait>();
    noWait->watchAdButton = NewButton(panel, "NoWaitWatch");
    noWait->noAdButton = NewButton(panel, "NoWaitNoAd");
    auto* two = under("Two")->AddComponent<WatchAdButtonWithTwoStates>();
    two->availableObject = under("TwoOn");
    two->noAvailableObject = under("TwoOff");
    auto* fly = under("Fly")->AddComponent<WatchAdWitchTwoStates_FlyReward>();
    fly->availableObject = under("FlyOn");
    fly->noAvailableObject = under("FlyOff");
    // The two sprites can stay blank because the checks below compare pointers, not contents; they
    // only have to be different objects.
    auto on = std::make_shared<engine::ui::Sprite>(), off = std::make_shared<engine::ui::Sprite>();
    auto* reward = under("Reward")->AddComponent<RewardWatchAdButton>();
    reward->adStateAvailableText = under("RewardOn")->AddComponent<engine::ui::Text>();
    reward->adStateNoAvailableText = under("RewardOff")->AddComponent<engine::ui::Text>();
    reward->adStateImage = under("RewardImage")->AddComponent<engine::ui::Image>();
    reward->availableSprite = on;
    reward->noAvailableSprite = off;
    auto* item = under("Item")->AddComponent<RewardWatchAdButtonItem>();
    item->adStateImage = under("ItemImage")->AddComponent<engine::ui::Image>();
    item->availableSprite = on;
    item->noAvailableSprite = off;
    item->isSetNative = false;
    item->imageAnimation = under("ItemAnim")->AddComponent<engine::ui::Image>();

    // Wakes all the components at once with their fields in place. The watch button needs this, as
    // its click listener is added at start and is what the later Press relies on.
    panel->SetActive(true);

    // Each kind's ready look and no-video look.
    auto looks = [&](bool ready) {
        // Every entry is true when that part matches the expected state, so one all-true vector
        // serves both looks. With ready false, for example, a hidden watch button gives false ==
        // false, which is true. The wait button must be hidden in both.
        return std::vector<bool>{
            Shown(full->watchAdButton.Get()) == ready,   Shown(full->noAdButton.Get()) == !ready,
            !Shown(full->waitAdButton.Get()),            Shown(noWait->watchAdButton.Get()) == ready,
            Shown(noWait->noAdButton.Get()) == !ready,   Shown(two->availableObject.Get()) == ready,
            Shown(two->noAvailableObject.Get()) == !ready, Shown(fly->availableObject.Get()) == ready,
            Shown(fly->noAvailableObject.Get()) == !ready, Shown(reward->adStateAvailableText.Get()) == ready,
            Shown(reward->adStateNoAvailableText.Get()) == !ready,
            reward->adStateImage.Get()->sprite == (ready ? on : off),
            item->adStateImage.Get()->sprite == (ready ? on : off), Shown(item->imageAnimation.Get()) == ready};
    };
    // The length must equal the number of checks in looks; adding a check there without raising 14
    // makes each comparison fail on size alone.
    const std::vector<bool> all(14, true);
    world.Step();
    ASSERT_FALSE(Ready());
    EXPECT_EQ(looks(false), all);
    // Readiness can change after the buttons have polled in the same frame, so one more step
    // follows before the looks are compared.
    ASSERT_TRUE(world.RunUntil([&] { return Ready(); }, 5));
    world.Step();
    EXPECT_EQ(looks(true), all);

    // The wait look wins over readiness.
    full->wait = true;
    // The wait flag is a plain field that the component polls, so the change shows only after a
    // frame.
    world.Step();
    EXPECT_TRUE(Shown(full->waitAdButton.Get()));
    EXPECT_FALSE(Shown(full->watchAdButton.Get()));
    EXPECT_FALSE(Shown(full->noAdButton.Get()));
    full->wait = false;
    // Brings the watch button back before it is pressed below.
    world.Step();

    int rewards = 0;
    full->OnReward.AddListener([&] { ++rewards; });
    full->watchAdButton.Get()->Press();  // the listener added at start
    world.Steps(2);
    EXPECT_EQ(rewards, 0);  // not before the video pays
    EXPECT_EQ(looks(false), all);  // the shown video is no longer ready
    WatchToTheEnd();
    EXPECT_EQ(rewards, 1);

    // Without a video: the no-ad buttons open the tip; the two-state kinds say so through their events.
    int noAvailable = 0;
    two->onNoAvailable.AddListener([&] { ++noAvailable; });
    fly->onNoAvailable.AddListener([&] { ++noAvailable; });
    // The order matters: the flying-reward kind goes first, while no dialog exists, because the
    // two-state kind opens the shared one and a null check after that would prove nothing.
    fly->OnClickWatchVideo();
    EXPECT_EQ(InfoWindowsCtrl::sington.Get(), nullptr);  // no dialog for the flying-reward kind
    two->OnClickWatchVideo();
    EXPECT_EQ(noAvailable, 2);
    ASSERT_NE(InfoWindowsCtrl::sington.Get(), nullptr);
    EXPECT_EQ(InfoWindowsCtrl::sington.Get()->info.Get()->text(), InfoWindowsCtrl::notAdCheckinternet);
}

TEST_F(RewardedAdButtonsTest, DuplicateRewardWithinHalfASecondIsDropped) {
    // The gaps lie on both sides of the 0.5 s limit: after 0.3 s the second completion is dropped
    // and the count stays 1, after 0.6 s it counts and gives 2.
    for (double gap : {0.3, 0.6}) {
        auto* full = GameObject::Create("Full")->AddComponent<WatchAdGetReward>();
        full->watchAdButton = NewButton("W");
        full->noAdButton = NewButton("N");
        auto* noWait = GameObject::Create("NoWait")->AddComponent<WatchADsGetRewardNoWait>();
        int a = 0, b = 0;
        full->OnReward.AddListener([&] { ++a; });
        noWait->OnReward.AddListener([&] { ++b; });
        // With scaled time stopped, a guard on the scaled clock would see no time pass and drop
        // the second reward even at 0.6 s. The value stays 0 through both rounds and the
        // destructor restores it.
        engine::Time::timeScale = 0;  // the guard counts real time
        full->OnRewardAdCompleted();
        noWait->OnRewardAdCompleted();
        world.RunFor(gap);
        full->OnRewardAdCompleted();
        noWait->OnRewardAdCompleted();
        const int expected = gap < 0.5 ? 1 : 2;
        EXPECT_EQ(a, expected) << gap;
        EXPECT_EQ(b, expected) << gap;
        // The listeners hold references to this round's counters, so the objects are destroyed and
        // a frame is stepped before those go out of scope.
        engine::Destroy(full->gameObject());
        engine::Destroy(noWait->gameObject());
        world.Step();
    }
}

TEST_F(RewardedAdButtonsTest, TwoStatesDisabledAtCreationKeepsItsTemplateLookUntilAChange) {
    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true});
    SDKManager::Instance();
    // The ready round has to come first: it uses the only scripted video, which leaves the second
    // round without one.
    for (bool readyWhenEnabled : {true, false}) {
        GameObject* go = GameObject::Create("Two");
        go->SetActive(false);
        auto* two = go->AddComponent<WatchAdButtonWithTwoStates>();
        // Disabled before the object is activated, so no poll can touch the two looks before the
        // test enables it.
        two->SetEnabled(false);
        two->availableObject = GameObject::Create("On");
        two->noAvailableObject = GameObject::Create("Off");  // the template shows both
        go->SetActive(true);
        world.Step();
        EXPECT_TRUE(Shown(two->availableObject.Get()));
        EXPECT_TRUE(Shown(two->noAvailableObject.Get()));
        if (readyWhenEnabled) {
            ASSERT_TRUE(world.RunUntil([&] { return Ready(); }, 5));
        }
        two->SetEnabled(true);
        world.Step();
        // The first poll applies the looks only when no video is ready (the remembered state starts "ready").
        EXPECT_EQ(Shown(two->availableObject.Get()), readyWhenEnabled);
        // In the ready round nothing changed from the remembered state, so both objects keep
        // showing. In the other round the poll hides the available object and leaves this one on.
        EXPECT_TRUE(Shown(two->noAvailableObject.Get()));
        if (readyWhenEnabled) {  // use the video up, so the second round starts without one
            two->OnClickWatchVideo();
            WatchToTheEnd();
        }
    }
}

TEST_F(RewardedAdButtonsTest, RewardButtonLeavesTheVideoToItsOwnerAndPressEffectGrows) {
    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true});
    SDKManager::Instance();
    ASSERT_TRUE(world.RunUntil([&] { return Ready(); }, 5));
    auto* reward = GameObject::Create("Reward")->AddComponent<RewardWatchAdButton>();
    int owner = 0;
    // With a video ready, the click calls this action and starts nothing itself; showing the video
    // is left to whoever set the action.
    reward->availableAction = [&] { ++owner; };
    reward->OnClickWatchVideo();
    EXPECT_EQ(owner, 1);
    EXPECT_FALSE(AdSdk::Instance().IsShowing());

    auto* effect = GameObject::Create("Effect")->AddComponent<WatchAdGetRewardButtonEffect>();
    effect->IsAnimate = false;
    effect->OnPointerDown({});
    // After 0.05 s the expected scale is 1 + 0.05 / 1.732, about 1.029. The tolerance leaves room
    // for whole frames not adding up to exactly 0.05 s.
    world.RunFor(0.05);
    // One unit of scale per second along the straight line, so each of the three axes grows by t / sqrt(3).
    EXPECT_NEAR(effect->transform()->localScale().x, 1 + 0.05 / std::sqrt(3.0), 0.006);
    // From (1,1,1) to (1.1,1.1,1.1) is about 0.173 units, so 0.25 s in total is enough to arrive.
    // The exact comparison also shows that the scale stops at its target. The way back fits into
    // 0.2 s for the same reason.
    world.RunFor(0.2);
    EXPECT_FLOAT_EQ(effect->transform()->localScale().x, 1.1f);
    effect->OnPointerUp({});
    world.RunFor(0.2);
    EXPECT_FLOAT_EQ(effect->transform()->localScale().x, 1.0f);
}

TEST_F(RewardedAdButtonsTest, SkipByVideoUnlocksTheNextLevelOrGoesToCoverOnTheLast) {
    Main* main = Main::Sington();
    const int last = LastLevel();
    for (int level : {1, last}) {
        main->SetNowlevel(level);
        // The name is static and survives a round, so it is cleared to make sure the value checked
        // below was set by this call.
        Loading::loadName.clear();
        // Starts as if paused, so that finding 1.0 afterwards proves the skip itself set time
        // running again.
        engine::Time::timeScale = 0;
        WatchADsToSkipLevel::SuccessSkipLevel();
        if (level == 1) {
            EXPECT_TRUE(main->GetNowLevelData(2)->isunlock.Get());
            EXPECT_EQ(main->nowlevel(), 2);
            EXPECT_EQ(engine::Time::timeScale, 1.0);
            EXPECT_NE(Loading::loadName, "Cover");
        } else {
            // There is no level after the last, so the current level stays put and the cover scene
            // is requested instead.
            EXPECT_EQ(main->nowlevel(), last);
            EXPECT_EQ(Loading::loadName, "Cover");
        }
        world.RunFor(0.1);
    }
}

}  // namespace
