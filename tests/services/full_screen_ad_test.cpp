// The game stands still behind a full-screen ad: while the simulated SDK shows one, game time, physics and
// calls waiting on game seconds hold, the time scale is left alone, and real time goes on; closing the ad lets
// the game run on from where it stood.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/world.h"
#include "platform/ads/ad_sdk.h"

namespace {

using platform::ads::AdKind;
using platform::ads::AdSdk;

TEST(FullScreenAd, TheGameStandsStillBehindIt) {
    engine::testing::World world;
    engine::Time::timeScale = 1;
    platform::ads::AdConfig config;
    config.interstitialUnitId = "inter";
    config.fillDelay = 0.1;
    AdSdk::Instance().Configure(config);
    AdSdk::Instance().SetSdkKey("key");
    AdSdk::Instance().Initialize();
    world.Step();
    AdSdk::Instance().ScriptFills(AdKind::Interstitial, {true});
    AdSdk::Instance().Load(AdKind::Interstitial, "inter");
    ASSERT_TRUE(world.RunUntil([] { return AdSdk::Instance().IsReady(AdKind::Interstitial, "inter"); }, 5));

    engine::GameObject* body = engine::GameObject::Create("Falling");
    body->AddComponent<engine::Rigidbody>();
    int calls = 0;
    world.Step();
    AdSdk::Instance().Show(AdKind::Interstitial, "inter");
    ASSERT_TRUE(AdSdk::Instance().IsShowing());
    world.Step();
    ASSERT_TRUE(world.engine().gameClockHeld());

    const double time = engine::Time::time;
    const double real = engine::Time::realtimeSinceStartup;
    const float y = body->transform()->position().y;
    body->GetComponent<engine::Rigidbody>()->Invoke([&calls] { ++calls; }, 0.5f);
    world.RunFor(3);
    EXPECT_EQ(engine::Time::time, time) << "game time holds";
    EXPECT_EQ(engine::Time::deltaTime, 0.0);
    EXPECT_EQ(engine::Time::timeScale, 1.0f) << "the time scale is not touched";
    EXPECT_GT(engine::Time::realtimeSinceStartup, real + 2.9) << "real time goes on";
    EXPECT_EQ(body->transform()->position().y, y) << "physics holds";
    EXPECT_EQ(calls, 0) << "a call waiting on game seconds waits";

    AdSdk::Instance().Close();
    world.RunFor(1);
    EXPECT_FALSE(world.engine().gameClockHeld());
    EXPECT_GT(engine::Time::time, time + 0.5);
    EXPECT_LT(body->transform()->position().y, y) << "the body falls again";
    EXPECT_EQ(calls, 1);
}

}  // namespace
