// The rules of a running level on a small "ingame" fixture: content loading, the clock, stars and their payout,
// unlocking, the fail flows, the one-outcome rule, pause, and every way out through the loading screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/game_data_extensions.h"
#include "core/loading.h"
#include "core/main.h"
#include "core/mission_arrow.h"
#include "core/mission_handle.h"
#include "core/notification_center.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/temp_dir.h"
#include "engine/data/prefs.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_controller.h"
#include "metagame/mode_info.h"
#include "platform/ads/ad_sdk.h"
#include "services/sdk_manager.h"
#include "vehicles/good_triger.h"
#include "vehicles/vehicle_type.h"

namespace {

using engine::GameObject;
using engine::Prefs;
using engine::Time;
using platform::ads::AdKind;
using platform::ads::AdSdk;

// Runs the rules of a level against a hand-built screen instead of the shipped one. SetUp points
// resources and scenes at the fixture folder, sets up the simulated ads and loads "ingame";
// MakeLevel then builds the screen, the arrow and the rules. Tests wait for the content with
// Loaded, post notifications or call the rules directly, and move time with a World. Results are
// read from Prefs, the time scale, the screen's texts and panels, and the log. Much of this state
// is static (Main, Prefs, Loading::loadName, the ad SDK), so the order reset, configure, load,
// build matters.
const std::filesystem::path kFixture = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "rules";

engine::ui::Text* NewText(const std::string& name) {
    return GameObject::Create(name)->AddComponent<engine::ui::Text>();
}

class CarParkGameRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Game data comes from the current resource root, so tables kept from an earlier test are
        // dropped before the root is set.
        GameDataExtensions::ResetForTests();
        engine::Resources::SetRoot(kFixture / "resources");
        engine::Scenes::SetBuildListPath(kFixture / "scenes" / "build.json");
        // The flag is static and outlives a test, so it is set again before each scene load. The
        // ad tests count on SDKManager::Instance() being there once SetUp has run.
        SDKManager::firstInit = true;
        platform::ads::AdConfig c;
        c.interstitialUnitId = "inter";
        c.rewardedUnitId = "video";
        // Keeps the fill delay short, so a scripted ad is ready well within the 5 s the ad tests
        // wait.
        c.fillDelay = 0.1;
        AdSdk::Instance().Configure(c);
        ASSERT_TRUE(engine::Scenes::LoadNow("ingame"));
    }
    void TearDown() override { GameDataExtensions::ResetForTests(); }

    // The level screen with the texts and panels the rules drive, and the rules (started next frame).
    CarParkGameRule* MakeLevel(ModeTypes mode, int level) {
        // Mode and level are set before the rules become active, because the content they load
        // depends on both: level 1 brings "Level1", level 2 asks for "Level/Level2".
        ModeInfo::GetSington()->SetNowModeType(mode);
        Main::Sington()->SetNowlevel(level);
        GameObject* screen = GameObject::Create("Screen");
        ui = screen->AddComponent<CarParkUICtrl>();
        ui->gameTimeText = NewText("Clock");
        ui->infoText = NewText("Info");
        ui->infoText2 = NewText("Info2");
        ui->goodText = NewText("Goods");
        ui->bestTime = NewText("BestTime");
        ui->rewardGet.rewardTotal = NewText("TakenTotal");
        ui->rewardBase.rewardTotal = NewText("BaseTotal");
        // The panels start hidden, so a later activeSelf() check proves that the rules opened the
        // panel.
        for (auto* panel : {&ui->win, &ui->fail, &ui->pause, &ui->result}) {
            GameObject* p = GameObject::Create("Panel");
            p->SetActive(false);
            *panel = p;
        }
        GameObject* arrow = GameObject::Create("Arrow");
        arrow->AddComponent<MissionArrow>();
        GameObject* holder = GameObject::Create("Rules");
        holder->SetActive(false);  // fields first, creation hook when activated
        CarParkGameRule* rules = holder->AddComponent<CarParkGameRule>();
        rules->uiCtrl = ui;
        rules->missionArrow = arrow;
        // Screen and rules point at each other; both links are in place before the activation
        // below runs the rules' hook.
        ui->gameRule = rules;
        holder->SetActive(true);
        return rules;
    }

    // A player car under control, registered as the rules' current vehicle.
    VehicleType* AddControlledCar(CarParkGameRule* rules) {
        engine::CarController* car = engine::CreateCarRig("PlayerCar", engine::Vector3(0, 1, 0));
        VehicleType* v = car->gameObject()->AddComponent<VehicleType>();
        v->vehicleTypeId = "PlayerCar";
        // A second call replaces both the current vehicle and the user car with the newer one. A
        // test that adds two cars has to put back the one it wants as current.
        rules->currentVehicleType = v;
        rules->userCar = car;
        car->SetPlayerInput(true);
        return v;
    }

    // Tests read the outcome straight after this call without a step, so handlers must run before
    // PostNotification returns. The sender matters for "GoodChange", where the bed is passed along
    // with its goods.
    void Post(const char* name, engine::Component* sender = nullptr) {
        NotificationCenter::DefaultCenter()->PostNotification(sender, name);
    }

    // Relies on the rules' time standing at 50 or more until the content is in and then starting
    // again near 1, so a value under 50 means loaded. Call it before writing rules->time, or the
    // start of the clock may overwrite the value.
    void Loaded(CarParkGameRule* rules) {
        ASSERT_TRUE(world.RunUntil([&] { return rules->time < 50; }, 2)) << "the level content never loaded";
    }

    // As a fixture member it exists before SetUp runs and is destroyed after TearDown, so both
    // work inside a live engine.
    engine::testing::World world;
    // Filled by MakeLevel. In a test that builds several levels it points at the newest screen.
    CarParkUICtrl* ui = nullptr;
};

TEST_F(CarParkGameRuleTest, MissionLevelLoadsTheCityAndItsTemplateAndHandsTheMissionToTheArrow) {
    CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, 1);
    EXPECT_EQ(CarParkGameRule::Instance(), rules);
    Loaded(rules);
    // The city is loaded beside the level: it can be found by name while "ingame" stays the active
    // scene.
    EXPECT_NE(engine::Scenes::GetSceneByName("scene1"), nullptr);
    EXPECT_EQ(engine::Scenes::ActiveScene()->name(), "ingame");
    MissionHandle* handle = engine::FindObjectOfType<MissionHandle>();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->gameObject()->name(), "Level1");
    EXPECT_EQ(engine::FindObjectOfType<MissionArrow>()->mission.Get(), handle);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Prefs::GetInt("IsOpenMenue", -1), 0);
    EXPECT_EQ(ui->bestTime->text(), "00:20");  // the three-star limit shows first
}

TEST_F(CarParkGameRuleTest, AMissingLevelTemplateIsLoggedAndTheLevelStillRuns) {
    CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, 2);  // the fixture has no "Level/Level2"
    Loaded(rules);
    EXPECT_TRUE(world.log().Contains("Level/Level2"));
    EXPECT_EQ(engine::FindObjectOfType<MissionHandle>(), nullptr);
    // Half a second past the start value of 1 shows that the clock runs even though no mission was
    // found.
    world.RunFor(0.5);
    EXPECT_GT(rules->time, 1.0f);
}

TEST_F(CarParkGameRuleTest, TheClockCountsFromOneOnGameTimeAndStandsWhilePaused) {
    CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, 1);
    // Pause is refused unless the vehicle can be controlled, so ShowPause below needs this car.
    AddControlledCar(rules);
    Loaded(rules);
    EXPECT_NEAR(rules->time, 1.0f, 0.05f);
    world.RunFor(2.0);
    EXPECT_NEAR(rules->time, 3.0f, 0.1f);
    EXPECT_EQ(ui->gameTimeText->text(), "00:02");  // shown one frame behind, truncated

    rules->ShowPause();
    EXPECT_TRUE(rules->isPause);
    EXPECT_EQ(Time::timeScale, 0.0);
    EXPECT_TRUE(ui->pause->activeSelf());
    const float paused = rules->time;
    // RunFor goes on in real time. At time scale 0 these 2 s add nothing to the game clock, which
    // is why the next check can ask for exact equality.
    world.RunFor(2.0);
    EXPECT_EQ(rules->time, paused);

    rules->HidePause();
    EXPECT_FALSE(rules->isPause);
    EXPECT_EQ(Time::timeScale, 1.0);
    world.RunFor(1.0);
    EXPECT_GT(rules->time, paused + 0.9f);
    world.RunFor(0.6);
    EXPECT_FALSE(ui->pause->activeSelf());  // hidden 0.5 s after the close
}

TEST_F(CarParkGameRuleTest, PauseIsIgnoredWhileTheVehicleHasNoControl) {
    CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, 1);
    VehicleType* car = AddControlledCar(rules);
    Loaded(rules);
    // Completing the parking takes control from the car, which is the state in which ShowPause
    // must leave the time scale alone.
    Post("ParkComplete");
    EXPECT_FALSE(car->canControl());
    rules->ShowPause();
    EXPECT_FALSE(rules->isPause);
    EXPECT_EQ(Time::timeScale, 1.0);
}

// Stars, new stars and their payout at the level's money (100 per star; limits 60/40/20), saved at once.
struct StarCase {
    // Clock value in seconds at the moment of the win.
    float time;
    // Best result already stored for level 1 before this win.
    int savedStars;
    // Best result stored afterwards: the larger of the saved and the newly earned stars.
    int expectedBest;
    // Money added by the win, 100 for each star above the saved best: 25 s with one star saved
    // earns two, so (2 - 1) * 100 = 100.
    int paid;
};
class WinTableTest : public CarParkGameRuleTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(WinTableTest, StarsAreCountedStrictlyBelowEachLimitAndOnlyNewOnesArePaid) {
    const StarCase c = GetParam();
    // Stored before the level is built, as if left by an earlier run.
    Prefs::SetInt("level1_nowStars", c.savedStars);
    CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, 1);
    Loaded(rules);
    // The starting money is not fixed here, so the payout is checked as a difference from this
    // value.
    const int money = Main::Sington()->GetUserData()->money.Get();
    // No frame runs between this line and the win, so the score uses exactly this time. That
    // matters for the 60 s row, which sits right on a limit.
    rules->time = c.time;
    rules->ShowWinUI();
    EXPECT_TRUE(rules->iswin);
    EXPECT_EQ(Time::timeScale, 0.0);
    EXPECT_TRUE(ui->win->activeSelf());
    EXPECT_EQ(Prefs::GetInt("level1_nowStars", -1), c.expectedBest);
    // Falling back to the starting money keeps the check valid for rows that pay 0, where the key
    // may not have been written.
    EXPECT_EQ(Prefs::GetInt("UserData_money", money), money + c.paid);
    world.RunFor(2.2);  // the taken total counts up from 0 after 1 s, over 1 s (real time)
    EXPECT_EQ(ui->rewardGet.rewardTotal->text(), std::to_string(c.paid));
    // This holds for the 60 s row too: finishing without a star still completes the level and
    // unlocks the next one.
    EXPECT_EQ(Prefs::GetInt("level2_isunlock", 0), 1);
    EXPECT_EQ(Prefs::GetInt("level1_isCompleted", 0), 1);
}

// The last row earns all three stars, as 19.5 is below 60, 40 and 20. Two were saved, so one is
// paid: 100.
INSTANTIATE_TEST_SUITE_P(Stars, WinTableTest,
                         ::testing::Values(StarCase{25, 0, 2, 200},   // two stars, both new
                                           StarCase{25, 1, 2, 100},   // one new star
                                           StarCase{25, 3, 3, 0},     // the best is never lowered
                                           StarCase{60, 0, 0, 0},     // equal to the one-star limit: none
                                           StarCase{19.5f, 2, 3, 100}));

TEST_F(CarParkGameRuleTest, InterstitialsAreAskedAtPlayThenAtCompletion) {
    // One fill for the ad at play and one for the ad at completion.
    AdSdk::Instance().ScriptFills(AdKind::Interstitial, {true, true});
    SDKManager* sdk = SDKManager::Instance();
    ASSERT_NE(sdk, nullptr);
    // The first ad must be ready before MakeLevel, because the rules ask for it while they are
    // being built; the count below is already 1 without a step.
    ASSERT_TRUE(world.RunUntil([&] { return sdk->IsInterstitialAdReady(); }, 5));
    CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, 1);
    // The "{0}" is a literal part of the stored key, so the tests must spell it the same way.
    EXPECT_EQ(Prefs::GetInt("GamePlay_interstitial popup times {0}"), 1);
    // Closes the ad shown at play; the second one is then awaited before the mission completes.
    AdSdk::Instance().Close();
    Loaded(rules);
    ASSERT_TRUE(world.RunUntil([&] { return sdk->IsInterstitialAdReady(); }, 5));
    Post("MissionComplete");
    EXPECT_EQ(Time::timeScale, 0.5);
    ASSERT_TRUE(world.RunUntil([&] { return rules->iswin; }, 3));
    EXPECT_EQ(Prefs::GetInt("GameComplete_interstitial popup times {0}"), 1);
    EXPECT_EQ(Prefs::GetInt("GameFail_interstitial popup times {0}"), 0);
}

TEST_F(CarParkGameRuleTest, ACrashFailsOnceAndBlocksALaterWin) {
    CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, 1);
    VehicleType* car = AddControlledCar(rules);
    Loaded(rules);
    Post("OutSide");
    // The second crash in the same frame must be swallowed; the log count further down shows that
    // the fail ran once.
    Post("OutSide");
    EXPECT_TRUE(rules->isFail);
    EXPECT_FALSE(car->canControl());
    EXPECT_EQ(Time::timeScale, 0.5);
    // The centre of mass is lifted 5 units above the car's origin, which makes it top-heavy so
    // that it rolls over.
    EXPECT_EQ(car->Rigid()->centerOfMass(), engine::Vector3(0, 5, 0));
    Post("MissionComplete");  // the tumbling car reaches the goal: no win
    // 1.5 s of game time at half speed, then 2 s of real time.
    ASSERT_TRUE(world.RunUntil([&] { return ui->infoText->text() == "Your vehicle crashed!"; }, 3.5));
    EXPECT_EQ(ui->infoText2->text(), "Your vehicle crashed!");
    // The message comes first and the panel follows 2 s later, so the panel must still be hidden
    // here.
    EXPECT_FALSE(ui->fail->activeSelf());
    ASSERT_TRUE(world.RunUntil([&] { return ui->fail->activeSelf(); }, 2.5));
    EXPECT_EQ(Time::timeScale, 0.0);
    // Leaves time for a second fail or a late win to show up before the counts are read.
    world.RunFor(3.0);
    EXPECT_EQ(world.log().Count("ShowFail :"), 1);
    EXPECT_FALSE(rules->iswin);
    EXPECT_EQ(Prefs::GetInt("level1_nowStars", 0), 0);
    EXPECT_EQ(Prefs::GetInt("level2_isunlock", 0), 0);
}

TEST_F(CarParkGameRuleTest, LosingEveryLoadFailsUnlessOneComesBackWithinASecond) {
    for (bool comesBack : {false, true}) {
        SCOPED_TRACE(comesBack ? "regained" : "lost");
        // Each pass gets its own world and a new SetUp, so the failed level of the first pass
        // cannot colour the second. Time has to be moved with inner here, not with the fixture's
        // world.
        engine::testing::World inner;
        SetUp();
        CarParkGameRule* rules = MakeLevel(ModeTypes::Truck, 1);
        GoodTriger* bed = GameObject::Create("Bed")->AddComponent<GoodTriger>();
        for (int i = 0; i < 3; ++i) bed->goods.emplace_back(GameObject::Create("good")->transform());
        // Lets the rules start and take in the three goods before the load changes.
        inner.RunFor(0.2);
        bed->totleGoods = 0;
        Post("GoodChange", bed);
        EXPECT_EQ(ui->goodText->text(), "0/3");
        if (comesBack) {
            // Half a second after the loss is still inside the second of grace, so the load that
            // returns must call off the pending fail.
            inner.RunFor(0.5);
            bed->totleGoods = 1;
            Post("GoodChange", bed);
        }
        // Without a return this is 1.2 s after the loss, past the grace. With one it is 1.7 s
        // after it, so a fail that had not been called off would show by now.
        inner.RunFor(1.2);
        EXPECT_EQ(rules->isFail, !comesBack);
        EXPECT_EQ(ui->infoText->text() == "All the goods lost!", !comesBack);
        // Covers the 2 s between the message and the fail panel.
        inner.RunFor(2.2);
        EXPECT_EQ(ui->fail->activeSelf(), !comesBack);
    }
}

TEST_F(CarParkGameRuleTest, OnlyTheFirstMissionCompleteCounts) {
    CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, 1);
    Loaded(rules);
    const int money = Main::Sington()->GetUserData()->money.Get();
    Post("MissionComplete");
    // Arrives before the win screen is up, while the one further down comes after it; neither may
    // pay again.
    Post("MissionComplete");
    ASSERT_TRUE(world.RunUntil([&] { return rules->iswin; }, 3));
    Post("MissionComplete");
    Post("OutSide");  // a crash after the win moves the camera only
    world.RunFor(5.0);
    EXPECT_EQ(world.log().Count("ShowWinUI :"), 1);
    EXPECT_EQ(world.log().Count("ShowFail :"), 0);
    EXPECT_FALSE(rules->isFail);
    EXPECT_EQ(Time::timeScale, 0.0);
    // The win falls a few seconds into the level, under the 20 s limit, so it earns 3 * 100.
    EXPECT_EQ(Prefs::GetInt("UserData_money", money), money + 300);  // three stars, paid once
}

// A win with new stars while a rewarded video is ready: the choice is offered only where the screen has its view,
// each win pays exactly once, and leaving before choosing pays the base (200 for two new stars at 25 s).
TEST_F(CarParkGameRuleTest, AWinNeverLosesItsPayoutWhateverHappensToTheVideoChoice) {
    // NoView has no screen for the choice and pays at once, TakeTwice accepts the video, Leave
    // goes to the garage before choosing, and ScreenGone destroys the screen while the choice is
    // open.
    enum class Then { NoView, TakeTwice, Leave, ScreenGone };
    for (Then then : {Then::NoView, Then::TakeTwice, Then::Leave, Then::ScreenGone}) {
        SCOPED_TRACE(static_cast<int>(then));
        engine::testing::World inner;
        SetUp();
        CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, 1);
        ui->multipleNum = 2;
        // The compare panel and the extra total make up the view for the choice. Without them the
        // win pays the base even though a video is ready.
        if (then != Then::NoView) {
            ui->compareRootLevel = GameObject::Create("Compare");
            ui->rewardAdd.rewardTotal = NewText("AddTotal");
        }
        AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true});
        SDKManager* sdk = SDKManager::Instance();
        ASSERT_NE(sdk, nullptr);
        ASSERT_TRUE(inner.RunUntil([&] { return rules->time < 50 && sdk->IsRewardAdReady(); }, 5));
        inner.RunFor(1.1);  // past the click guard's first second
        const int money = Main::Sington()->GetUserData()->money.Get();
        // Reads the saved money rather than the value in memory, and gives 0 while nothing has
        // been stored.
        auto paid = [&] { return Prefs::GetInt("UserData_money", money) - money; };
        rules->time = 25;
        rules->ShowWinUI();
        switch (then) {
            case Then::NoView:
                EXPECT_EQ(paid(), 200);
                EXPECT_FALSE(ui->rewardPending());
                break;
            case Then::TakeTwice:
                EXPECT_EQ(paid(), 0);  // waiting for the choice
                // Only the first answer counts: it pays 2 * 200 = 400, and the two calls after it
                // add nothing.
                ui->GetReward(true);
                ui->GetReward(true);
                ui->GetReward(false);
                EXPECT_EQ(paid(), 400);
                break;
            case Then::Leave:
                // Leaving settles the open choice with the base payout, and does so before the
                // scene changes.
                rules->OnGarage();
                EXPECT_EQ(paid(), 200);
                ui->GetReward(true);  // a late choice pays nothing more
                EXPECT_EQ(paid(), 200);
                break;
            case Then::ScreenGone:
                engine::Destroy(ui->gameObject());
                // The step lets the destruction go through; the screen pays the base on its way
                // out.
                inner.Step();
                EXPECT_EQ(paid(), 200);
                break;
        }
    }
}

// The win takes control from every vehicle of the level at once, and pause is refused from then on.
TEST_F(CarParkGameRuleTest, AWinStopsTheCarAndRefusesPause) {
    CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, 1);
    VehicleType* car = AddControlledCar(rules);
    VehicleType* other = AddControlledCar(rules);  // a second vehicle of the level, not the current one
    // AddControlledCar made the second car current, so the first is put back. The other car then
    // shows that the win reaches more than the current vehicle.
    rules->currentVehicleType = car;
    Loaded(rules);
    // Without this check, a car that never had control would pass the tests below.
    ASSERT_TRUE(car->canControl());
    Post("MissionComplete");
    EXPECT_FALSE(car->canControl());
    EXPECT_FALSE(other->canControl());
    rules->ShowPause();  // during the 2 s before the win panel
    EXPECT_FALSE(rules->isPause);
    EXPECT_FALSE(ui->pause->activeSelf());
    ASSERT_TRUE(world.RunUntil([&] { return rules->iswin; }, 3));
    // Closing a pause that was never opened must not set the time scale back to 1 behind the win
    // panel.
    rules->HidePause();
    EXPECT_EQ(Time::timeScale, 0.0);
}

TEST_F(CarParkGameRuleTest, ALevelWhoseDataTablesFailedLeavesToTheTitleScreen) {
    engine::testing::TempDir empty;  // no data file: the tables do not load
    GameDataExtensions::ResetForTests();
    // "ingame" was already loaded from the fixture in SetUp; only what is read from here on meets
    // the empty folder. The tables were reset first so that they have to be read again.
    engine::Resources::SetRoot(empty.path());
    // The name is static; clearing it proves that "Cover" was set by this level.
    Loading::loadName.clear();
    CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, 1);
    Loaded(rules);
    world.Step();
    EXPECT_TRUE(world.log().Contains("No level data for"));
    EXPECT_EQ(Loading::loadName, "Cover");
    rules->ShowWinUI();  // nothing to score: no win, no crash
    EXPECT_FALSE(rules->iswin);
}

TEST_F(CarParkGameRuleTest, ExitMissionCountsAnAbsentManagerAsZero) {
    CarParkGameRule* rules = MakeLevel(ModeTypes::Free, 1);
    // MakeLevel does not create this text, so the test adds it before the exit writes to it.
    ui->rewardBaseCareer.rewardTotal = NewText("CareerTotal");
    Loaded(rules);
    rules->ExitMission();
    EXPECT_TRUE(ui->result->activeSelf());
    EXPECT_EQ(ui->rewardBaseCareer.rewardTotal->text(), "0");
}

// Every way out: the target reached through the loading screen, with the time scale back at 1.
struct LeaveCase {
    // Also becomes the test's name suffix through the lambda below, so it must be unique and made
    // of letters, digits or underscores.
    const char* name;
    void (CarParkGameRule::*leave)();
    // Level being played when the button is pressed.
    int level;
    // Scene name expected in Loading::loadName, which is where the loading screen goes next.
    const char* target;
    // Current level expected right after the press, before any step.
    int levelAfter;
};
class LeaveTableTest : public CarParkGameRuleTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTableTest, ReachesItsSceneThroughTheLoadingScreen) {
    const LeaveCase c = GetParam();
    CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, c.level);
    Loaded(rules);
    world.RunFor(1.1);  // past the click guard's first second
    // The win stops time, so each way out has a time scale to bring back.
    rules->ShowWinUI();
    ASSERT_EQ(Time::timeScale, 0.0);
    Loading::loadName.clear();
    (rules->*c.leave)();
    EXPECT_EQ(Loading::loadName, c.target);
    EXPECT_NE(GameObject::Find("changer"), nullptr);
    EXPECT_EQ(Main::Sington()->nowlevel(), c.levelAfter);
    world.Step();
    EXPECT_EQ(Time::timeScale, 1.0);
    // The run ends at the loading scene; the final target is checked through loadName and is not
    // loaded here.
    ASSERT_TRUE(world.RunUntil([] { return engine::Scenes::ActiveScene()->name() == "Loading"; }, 3));
}

// The level number rises only in the rows that start at 1 and ask for the next level, where it
// becomes 2. From 2, OnNextLevel leads to SceneSelect and keeps 2. From 3, OnNextLevelPlay goes to
// the Garage and OnNextLevel to Cover, both keeping 3.
INSTANTIATE_TEST_SUITE_P(
    Leaving, LeaveTableTest,
    ::testing::Values(LeaveCase{"Garage", &CarParkGameRule::OnGarage, 1, "Garage", 1},
                      LeaveCase{"LevelSelect", &CarParkGameRule::OnLevelSelect, 1, "Garage", 1},
                      LeaveCase{"Menu", &CarParkGameRule::OnMenu, 1, "Garage", 1},
                      LeaveCase{"OpenMenue", &CarParkGameRule::OpenMenue, 1, "Garage", 1},
                      LeaveCase{"Reset", &CarParkGameRule::OnReset, 1, "ingame", 1},
                      LeaveCase{"BackGarage", &CarParkGameRule::OnBackGarage, 1, "Garage", 1},
                      LeaveCase{"NextLevelPlay", &CarParkGameRule::OnNextLevelPlay, 1, "ingame", 2},
                      LeaveCase{"NextLevelPlayLast", &CarParkGameRule::OnNextLevelPlay, 3, "Garage", 3},
                      LeaveCase{"NextLevel", &CarParkGameRule::OnNextLevel, 1, "Garage", 2},
                      LeaveCase{"NextLevelOtherCity", &CarParkGameRule::OnNextLevel, 2, "SceneSelect", 2},
                      LeaveCase{"NextLevelNoRow", &CarParkGameRule::OnNextLevel, 3, "Cover", 3}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(CarParkGameRuleTest, AQuickSecondClickOnNextLevelIsIgnored) {
    CarParkGameRule* rules = MakeLevel(ModeTypes::Mission, 1);
    Loaded(rules);
    // Gets past the guard's first second, so the first click below is accepted.
    world.RunFor(1.1);
    // A Ref turns false once its object is destroyed, so the check after the wait proves the
    // second click still reaches living rules.
    engine::Ref<CarParkGameRule> alive(rules);
    rules->OnNextLevelPlay();
    world.RunFor(0.2);  // the loading screen is not there yet
    ASSERT_TRUE(alive);
    rules->OnNextLevelPlay();
    // An accepted second click would have moved the level on again from 2.
    EXPECT_EQ(Main::Sington()->nowlevel(), 2);
    EXPECT_TRUE(world.log().Contains("Ignore Quick Double Click"));
    EXPECT_EQ(Prefs::GetInt("IsOpenMenue", -1), 0);
}

}  // namespace
