// The splash scene: the logos, the held load of the first game scene and how the splash ends on the first and
// on later launches.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "platform/ads/ad_sdk.h"
#include "platform/device/device.h"
#include "services/app_infos.h"
#include "services/sdk_manager.h"
#include "services/splash_screen.h"

namespace {

using platform::ads::AdKind;
using platform::ads::AdSdk;

std::string ActiveName() {
    engine::Scene* s = engine::Scenes::ActiveScene();
    return s ? s->name() : std::string();
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        platform::ads::AdConfig c;
        c.interstitialUnitId = "inter";
        c.fillDelay = 0.1;
        AdSdk::Instance().Configure(c);
    }
    void TearDown() override { engine::Prefs::OpenInMemory(); }
    // The splash scene as built, with `logos` of its logos kept; Start runs on the next frame.
    SplashScreen* Splash(int logos) {
        EXPECT_TRUE(engine::Scenes::LoadNow("Splash"));
        EXPECT_EQ(engine::Scenes::BuildIndexOf("Splash"), 0);
        auto* s = engine::FindObjectOfType<SplashScreen>();
        EXPECT_NE(s, nullptr);
        if (s) s->splashAnims.resize(static_cast<size_t>(logos));
        return s;
    }
    engine::testing::World world;
};

TEST_F(SplashTest, TitleIsReleasedOnlyAfterItsLoadAndTheLogos) {
    SplashScreen* s = Splash(2);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->splashAnims.size(), 2u);
    // Two logos: 0.5 + 0.8 + 0.4 s, then 0.5 s in and kept 0.6 s.
    world.RunFor(2.6);
    ASSERT_TRUE(s->async);
    EXPECT_EQ(s->async->sceneName, engine::Scenes::BuildList()[1]);
    EXPECT_GE(s->async->progress, 0.9f);  // loaded, but held
    EXPECT_FALSE(s->async->allowActivation);
    EXPECT_EQ(ActiveName(), "Splash");
    EXPECT_EQ(engine::Prefs::GetInt("hasStartUpBefore"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("splashscreen display times {0}"), 1);
    // The first logo has faded out, the last one is up.
    ASSERT_EQ(s->logoCopies().size(), 2u);
    EXPECT_FLOAT_EQ(s->logoCopies()[0]->color.a, 0.0f);
    EXPECT_GT(s->logoCopies()[1]->color.a, 0.9f);
    ASSERT_TRUE(world.RunUntil([] { return ActiveName() == "Cover"; }, 2));
    EXPECT_GE(engine::Time::realtimeSinceStartup, 2.8);
    // The first launch never ends with the more-games list; no splash interstitial is configured.
    EXPECT_TRUE(world.log().Contains("SplashScreen.CheckShowAd, showSplashLoadingAd:(False), ignoreMoreGameList:(False)"));
    EXPECT_NE(SDKManager::UnSafeInstance(), nullptr);  // the services outlive the splash
}

TEST_F(SplashTest, LoadStartsAfterOneSecondWithFewerThanTwoLogos) {
    struct Case {
        int logos;
        double before, after;
    };
    for (const Case c : {Case{0, 0.9, 1.1}, Case{1, 0.9, 1.1}, Case{2, 0.05, 0.2}}) {
        SCOPED_TRACE(c.logos);
        engine::testing::World run;
        engine::Prefs::OpenInMemory();
        SplashScreen* s = Splash(c.logos);
        ASSERT_NE(s, nullptr);
        run.RunFor(c.before);
        EXPECT_FALSE(s->async);
        EXPECT_EQ(s->hasFinishLogo, c.logos == 0);  // nothing to show: finished at once
        // The load counts the splash display as it starts (the splash itself may be gone by then).
        EXPECT_EQ(engine::Prefs::GetInt("splashscreen display times {0}"), 0);
        run.RunFor(c.after - c.before);
        EXPECT_EQ(engine::Prefs::GetInt("splashscreen display times {0}"), 1);
    }
}

TEST_F(SplashTest, FirstLaunchSceneIsHonouredOnce) {
    {
        SplashScreen* s = Splash(1);
        ASSERT_NE(s, nullptr);
        s->firstStartUpScene = "Help";
        s->showSplashLoadingAd = true;
        ASSERT_TRUE(world.RunUntil([] { return ActiveName() == "Help"; }, 5));
        EXPECT_TRUE(world.log().Contains("diable showSplashLoadingAd while directly enter Help"));
        EXPECT_FALSE(world.log().Contains("ShowAndCheck,"));  // no more-games list on the first launch
        EXPECT_FALSE(AdSdk::Instance().IsShowing());
    }
    // The next launch takes the normal road: the title, ended with the splash interstitial once one is ready.
    AdSdk::Instance().ScriptFills(AdKind::Interstitial, {true});
    ASSERT_TRUE(world.RunUntil([] { return SDKManager::UnSafeInstance()->IsInterstitialAdReady(); }, 5));
    world.log().Clear();
    SplashScreen* s = Splash(1);
    ASSERT_NE(s, nullptr);
    s->firstStartUpScene = "Help";
    s->showSplashLoadingAd = true;
    ASSERT_TRUE(world.RunUntil([] { return ActiveName() == "Cover"; }, 5));
    // The more-games list is asked and, with promotion off, answers "not ready" at once: the interstitial follows.
    EXPECT_TRUE(world.log().Contains("ShowAndCheck,"));
    EXPECT_TRUE(world.log().Contains("SplashScreen.CheckShowAd, showSplashLoadingAd:(True), ignoreMoreGameList:(True)"));
    EXPECT_TRUE(AdSdk::Instance().IsShowing());
    EXPECT_EQ(engine::Prefs::GetInt("SplashScreen_interstitial popup times {0}"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("splashscreen display times {0}"), 2);
    AdSdk::Instance().Close();
}

TEST_F(SplashTest, TheScreenNeverSleepsFromTheSplashOnWithOneManagerThroughTheTitle) {
    ASSERT_NE(Splash(2), nullptr);
    world.Step();
    EXPECT_TRUE(platform::device::IsScreenNeverSleep()) << "awake from the first scene on";
    engine::Ref<ScreenSleepManager> manager(engine::FindObjectOfType<ScreenSleepManager>());
    ASSERT_TRUE(manager);
    ASSERT_TRUE(world.RunUntil([] { return ActiveName() == "Cover"; }, 6));
    world.Steps(2);  // the title's own manager has started and stood aside
    const auto managers = engine::FindObjectsOfType<ScreenSleepManager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], manager.Get()) << "the splash's manager goes on";
    EXPECT_TRUE(platform::device::IsScreenNeverSleep());
    world.engine().SendApplicationFocus(false);
    EXPECT_FALSE(platform::device::IsScreenNeverSleep()) << "the system's rule without focus";
    world.engine().SendApplicationFocus(true);
    EXPECT_TRUE(platform::device::IsScreenNeverSleep());
}

}  // namespace
