// Fuel: the refill clock over real time (a unit every oilAddTime / MaxOil seconds, kept across restarts, the
// turn of the year, clocks set back or forward), nothing added inside a level, the clock frozen in the free mode,
// the gauge's percent, countdown and low-fuel warning, the add-fuel panel's video and coin routes, and the
// throttle check that switches itself off so driving uses no fuel.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/main.h"
#include "core/user_data_record.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "metagame/fuel.h"
#include "metagame/mode_info.h"
#include "metagame/rewarded_ad_buttons.h"
#include "platform/ads/ad_sdk.h"
#include "support/rewarded_video_game.h"

namespace {

using engine::GameObject;
using engine::WallTime;
using platform::ads::AdKind;
using platform::ads::AdSdk;

WallTime At(int year, int month, int day, int h, int m, int s) { return engine::Clock::Make(year, month, day, h, m, s); }

// The same wall time with seconds added to the time of day only (what a clock change does to the reading).
WallTime Shifted(WallTime t, double seconds) {
    t.secondsSinceMidnight += seconds;
    return t;
}

TEST(FuelClock, StepsOfTheRefillClock) {
    const WallTime noon = At(2026, 6, 1, 12, 0, 0);
    const double now = fuel::SecondsOfYear(noon);
    const WallTime newYear = At(2027, 1, 1, 0, 1, 0);
    const double lastMinuteOf2026 = 365 * 86400.0 + 23 * 3600 + 59 * 60;
    struct Case {
        const char* what;
        double stamp;
        int stampYear;
        WallTime now;
        float missing;
        bool canUpdate;
        int units;
        bool restamp;
    } cases[] = {
        {"600 s closed right after a unit: c = -564 gives 15", now + 36 - 600, 2026, noon, 50, true, 15, true},
        {"a unit not yet due", now + 20, 2026, noon, 50, true, 0, false},
        {"a unit just due", now - 1, 2026, noon, 50, true, 1, true},
        {"across the turn of the year, 120 s overdue", lastMinuteOf2026, 2026, newYear, 50, true, 3, true},
        {"the same stamp without its year", lastMinuteOf2026, 0, newYear, 50, true, 3, true},
        {"a daylight-saving fall-back adds nothing", now + 30, 2026, Shifted(noon, -3600), 50, true, 0, true},
        {"the clock set back by days adds nothing", now + 30, 2026, At(2026, 5, 20, 12, 0, 0), 50, true, 0, true},
        {"the clock set back by a year adds nothing", now + 30, 2027, noon, 50, true, 0, true},
        {"a week away fills at most the tank", now, 2026, At(2026, 6, 8, 12, 0, 0), 50, true, 50, true},
        {"a frozen clock adds nothing, restamps when due", now - 500, 2026, noon, 50, false, 0, true},
        {"a frozen clock before the unit is due", now + 20, 2026, noon, 50, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fuel::ClockStep s = fuel::Step(c.stamp, c.stampYear, c.now, 36, c.missing, c.canUpdate);
        EXPECT_EQ(s.units, c.units);
        EXPECT_EQ(s.restamp, c.restamp);
        EXPECT_GE(s.remain, 0);
    }
    // Without a positive interval nothing ever happens.
    EXPECT_EQ(fuel::Step(now - 1000, 2026, noon, 0, 50, true).units, 0);
}

TEST(FuelClock, TimeTexts) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{59.9f, "00:59"}, {3599, "59:59"}, {3600, "01:00:00"}, {90000, "01:00:00"}, {-4, "00:00"}, {125, "02:05"}};
    for (const Case& c : cases) EXPECT_EQ(fuel::FormatTime(c.seconds), c.text) << c.seconds;
}

class FuelTest : public ::testing::Test {
protected:
    FuelTest() {
        testsupport::StartFreshGameWithRewardedVideo();
        engine::Scenes::SetBuildListPath(std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "rules" /
                                         "scenes" / "build.json");
        SetClock(At(2026, 6, 1, 12, 0, 0));
        auto user = Main::Sington()->GetUserData();
        user->MaxOil.Set(100);
        user->oilAddTime.Set(3600);
        user->gameOil.Set(50);
    }
    ~FuelTest() override {
        engine::Clock::Set(nullptr);
        AdSdk::ResetForTests();
        engine::Prefs::OpenInMemory();
    }
    void SetClock(WallTime t) {
        now = t;
        engine::Clock::Set([this] { return now; });
    }
    // A new game process: the singleton made afresh reads the stamp back.
    OilAdder* Restart() {
        if (OilAdder* a = OilAdder::UnSafeSington()) engine::DestroyImmediate(a->gameObject());
        OilAdder* a = OilAdder::GetSington();
        world.Steps(2);
        return a;
    }
    static float Oil() { return Main::Sington()->GetUserData()->gameOil.Get(); }

    WallTime now;
    engine::testing::World world;
};

TEST_F(FuelTest, RefillsByRealTimeAcrossRestartsAndNotInsideALevel) {
    Restart();
    EXPECT_FLOAT_EQ(Oil(), 50);
    // The game is closed for 600 s right after the stamp: 15 units at the next start.
    now = Shifted(now, 600);
    Restart();
    EXPECT_FLOAT_EQ(Oil(), 65);
    // The clock set back: nothing added, never below what there was.
    now = Shifted(now, -7200);
    Restart();
    EXPECT_FLOAT_EQ(Oil(), 65);
    now = Shifted(now, 37);
    world.Step();
    EXPECT_FLOAT_EQ(Oil(), 66);

    // Inside a level nothing is added, and the units that fell due there are lost.
    ASSERT_TRUE(engine::Scenes::LoadNow("ingame"));
    world.Step();
    now = Shifted(now, 360);
    world.Step();
    EXPECT_FLOAT_EQ(Oil(), 66);
    ASSERT_TRUE(engine::Scenes::LoadNow("Garage"));
    world.Step();
    EXPECT_FLOAT_EQ(Oil(), 66);
    // A day away fills the tank and no more.
    now = At(2026, 6, 2, 12, 0, 0);
    world.Step();
    EXPECT_FLOAT_EQ(Oil(), 100);
}

TEST_F(FuelTest, TheFreeModeFreezesTheClockInsideALevel) {
    OilAdder* adder = Restart();
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Free);
    ASSERT_TRUE(engine::Scenes::LoadNow("ingame"));
    world.Step();
    const float remain = adder->remainAddoilTime;
    EXPECT_FLOAT_EQ(remain, 50 * 36);  // the countdown shows the whole refill and stands
    now = Shifted(now, 30);
    world.Step();
    EXPECT_FLOAT_EQ(adder->remainAddoilTime, remain);
    // Back in the garage the clock runs from a fresh stamp: no units for the time spent in the level.
    now = Shifted(now, 600);
    world.Step();
    ASSERT_TRUE(engine::Scenes::LoadNow("Garage"));
    world.Step();
    EXPECT_FLOAT_EQ(Oil(), 50);
    EXPECT_NEAR(adder->remainAddoilTime, 36 + remain, 1);
}

TEST_F(FuelTest, TheGaugeShowsPercentCountdownAndTheWarningBelowFivePercent) {
    OilAdder* adder = Restart();
    GameObject* go = GameObject::Create("Gauge");
    go->SetActive(false);
    auto* gauge = go->AddComponent<OiShowlPanel>();
    gauge->pesentText = GameObject::Create("Percent", go->transform())->AddComponent<engine::ui::Text>();
    gauge->remainText = GameObject::Create("Remain", go->transform())->AddComponent<engine::ui::Text>();
    gauge->pesentImage = GameObject::Create("Fill", go->transform())->AddComponent<engine::ui::Image>();
    gauge->warmingTip = GameObject::Create("Tip", go->transform());
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    gauge->warmingAudioSource = source;
    go->SetActive(true);
    struct Case {
        float oil;
        const char* percent;
        bool warning;
    } cases[] = {{4.9f, "4%", true}, {5, "5%", false}, {100, "100%", false}, {0, "0%", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        Main::Sington()->GetUserData()->gameOil.Set(c.oil);
        world.Steps(2);
        EXPECT_EQ(gauge->pesentText->text(), c.percent);
        EXPECT_NEAR(gauge->pesentImage->fillAmount, c.oil / 100, 1e-6);
        EXPECT_EQ(gauge->warmingTip->activeSelf(), c.warning);
        EXPECT_EQ(gauge->warningOn(), c.warning);
    }
    EXPECT_EQ(gauge->remainText->text(), fuel::FormatTime(adder->remainAddoilTime));
}

TEST_F(FuelTest, TheAddFuelPanelsRoutesAddUnitsAndClose) {
    Restart();
    Main::Sington()->GetUserData()->gameOil.Set(20);
    Main::Sington()->GetUserData()->money.Set(500);
    // Coins: not enough money does nothing; exactly the price succeeds and leaves 0.
    GameObject* panel = OilAddCanvas::Create();
    ASSERT_NE(panel, nullptr);
    world.Steps(2);
    auto* canvas = panel->GetComponent<OilAddCanvas>();
    canvas->OnCashBuy(501);
    world.Step();
    EXPECT_FLOAT_EQ(Oil(), 20);
    canvas->OnCashBuy(500);
    world.Steps(2);
    EXPECT_FLOAT_EQ(Oil(), 70);
    EXPECT_EQ(Main::Sington()->GetUserData()->money.Get(), 0);
    EXPECT_FALSE(engine::GameObject::Find("OilAddCanvas"));

    // The video: nothing until it was watched to the end, then 50 units and the panel closes.
    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true});
    SDKManager::Instance();
    panel = OilAddCanvas::Create();
    world.Steps(2);
    canvas = panel->GetComponent<OilAddCanvas>();
    ASSERT_TRUE(world.RunUntil([] { return rewarded_ads::IsRewardAdReady(); }, 5));
    EXPECT_FALSE(canvas->watchADsMask->activeSelf());
    canvas->WatchReward->OnClickWatchVideo();
    ASSERT_TRUE(AdSdk::Instance().IsShowing());
    EXPECT_FLOAT_EQ(Oil(), 70);
    ASSERT_TRUE(world.RunUntil([] { return !AdSdk::Instance().IsShowing(); }, 5));
    world.Steps(3);
    EXPECT_FLOAT_EQ(Oil(), 100);
    EXPECT_FALSE(engine::GameObject::Find("OilAddCanvas"));

    // A full tank masks both routes.
    panel = OilAddCanvas::Create();
    world.Steps(2);
    canvas = panel->GetComponent<OilAddCanvas>();
    EXPECT_TRUE(canvas->watchADsMask->activeSelf());
    EXPECT_TRUE(canvas->cashButtonMask->activeSelf());
    EXPECT_FALSE(canvas->garageButton->activeSelf());  // the garage button only inside a level
}

TEST_F(FuelTest, DrivingUsesNoFuelButTheDrainIsBuilt) {
    OilAdder* adder = Restart();
    GameObject* pedal = GameObject::Create("Pedal");
    auto* check = pedal->AddComponent<OilUseCheck>();
    world.Step();
    EXPECT_FALSE(check->useOil);
    engine::Input::SetAxis("Vertical", 1);
    world.RunFor(2);
    EXPECT_FALSE(adder->decreaseOil);
    EXPECT_FLOAT_EQ(Oil(), 50);
    engine::Input::ClearAxis("Vertical");

    // Switched on, the drain empties a full tank in emptyTime seconds of throttle.
    Main::Sington()->GetUserData()->emptyTime.Set(10);
    adder = Restart();
    adder->decreaseOil = true;
    world.RunFor(2.05);
    EXPECT_NEAR(Oil(), 30, 1.01);
}

}  // namespace
