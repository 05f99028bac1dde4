// The fail panel's level skip by video: never on the last level or when the next is unlocked; a watched video
// moves on to the next level, unlocked, and the panel's buttons do nothing after that.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/level_data_record.h"
#include "core/loading.h"
#include "core/main.h"
#include "core/watch_ad_to_skip_level_control.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "metagame/rewarded_ad_buttons.h"
#include "platform/ads/ad_sdk.h"
#include "services/sdk_manager.h"

namespace {

using engine::GameObject;

// The last level of the first city in the shipped data.
int LastLevel() {
    // Looks one level ahead: n grows while level n + 1 has a key, so the result is the last level
    // before the first gap. Level 1 is taken as given, and 1 comes back when level 2 has no key.
    int n = 1;
    while (GameDataExtensions::ExistKey(Main::Sington()->GetLevelKey(n + 1))) ++n;
    return n;
}

// The singletons and tables used here are static and outlive a test, so state is reset both before
// and after each one. The world is a member, so it already exists when the constructor body runs
// and is still alive during the destructor body's clean-up.
class SkipLevelTest : public ::testing::Test {
protected:
    SkipLevelTest() {
        engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Prefs::OpenInMemory();
        SDKManager::firstInit = true;
        platform::ads::AdConfig c;
        c.rewardedUnitId = "video";
        platform::ads::AdSdk::Instance().Configure(c);
    }
    ~SkipLevelTest() override {
        InfoWindowsCtrl::ClearInfo();
        platform::ads::AdSdk::ResetForTests();
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Prefs::OpenInMemory();
        engine::Time::timeScale = 1;
    }
    // A panel with two video buttons, one of them hidden.
    WatchAdToSkipLevelControl* MakePanel() {
        GameObject* panel = GameObject::Create("FailPanel");
        // The panel stays off until both buttons are its children, so the control can find them
        // when it is switched on.
        panel->SetActive(false);
        auto* control = panel->AddComponent<WatchAdToSkipLevelControl>();
        for (const char* name : {"Skip", "SkipHidden"}) {
            GameObject* b = GameObject::Create(name, panel->transform());
            b->AddComponent<WatchAdButtonWithTwoStates>();
            if (std::string(name) == "SkipHidden") b->SetActive(false);
        }
        panel->SetActive(true);
        return control;
    }
    engine::testing::World world;
};

TEST_F(SkipLevelTest, NoSkipOnTheLastLevelOrWhenTheNextIsUnlocked) {
    Main* main = Main::Sington();
    struct Case {
        int level;
        bool nextUnlocked;
        const char* reason;
    };
    for (const Case c : {Case{LastLevel(), false, " Last Level"}, Case{1, true, "Next Level unlocked"}}) {
        SCOPED_TRACE(c.reason);
        main->SetNowlevel(c.level);
        // The last level has no next level to unlock, so only the level 1 case writes the flag.
        if (c.level < LastLevel()) main->GetNowLevelData(c.level + 1)->isunlock = c.nextUnlocked;
        WatchAdToSkipLevelControl* control = MakePanel();
        world.Steps(2);
        ASSERT_EQ(control->skipButtons.size(), 2u) << "inactive buttons are collected too";
        EXPECT_FALSE(control->skipButtons[0]->gameObject()->activeSelf());
        EXPECT_TRUE(world.log().Contains(c.reason));
        // Both cases write to the same world's log; the differing reason and level number tell
        // their lines apart.
        EXPECT_TRUE(world.log().Contains("Can Show Skip Button : " + std::to_string(c.level) + " --> False"));
    }
}

TEST_F(SkipLevelTest, AWatchedVideoSkipsOnceAndUnlocksTheNextLevel) {
    Main* main = Main::Sington();
    main->SetNowlevel(1);
    main->GetNowLevelData(2)->isunlock = false;
    // Level 3 is locked as well, so that a second skip would show up as an unlocked level 3 at the
    // end.
    main->GetNowLevelData(3)->isunlock = false;
    WatchAdToSkipLevelControl* control = MakePanel();
    world.Steps(2);
    WatchAdButtonWithTwoStates* button = control->skipButtons[0].Get();
    ASSERT_TRUE(button->gameObject()->activeSelf());
    EXPECT_TRUE(world.log().Contains("Can Show Skip Button : 1 --> True"));

    // Time stands still as in a paused game; the reward has to bring the scale back to 1 for the
    // level it loads.
    engine::Time::timeScale = 0;
    // Emptied first, so a name found afterwards was set by this reward.
    Loading::loadName.clear();
    // Raising the event directly takes the place of a finished video, so the test needs no ad to
    // play.
    button->OnReward.Invoke(button);
    EXPECT_EQ(main->nowlevel(), 2);
    EXPECT_TRUE(main->GetNowLevelData(2)->isunlock.Get());
    EXPECT_EQ(engine::Time::timeScale, 1.0);
    EXPECT_FALSE(Loading::loadName.empty()) << "the level scene is loaded again";
    EXPECT_FALSE(control->enabled());

    button->OnReward.Invoke(button);  // the same panel does not skip twice
    EXPECT_EQ(main->nowlevel(), 2);
    EXPECT_FALSE(main->GetNowLevelData(3)->isunlock.Get());
    EXPECT_TRUE(world.log().Contains("Has Skip Level"));

    // The no-video event is still answered after the skip, although the control is disabled.
    button->onNoAvailable.Invoke(button);
    EXPECT_NE(InfoWindowsCtrl::sington, nullptr) << "the no-video tip";
}

}  // namespace
