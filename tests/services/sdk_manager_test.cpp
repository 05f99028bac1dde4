// The services facade over the simulated ad SDK: interstitials at a position, rewarded videos paid to their
// target once, the local interstitial switch, and the one facade per run.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/testing/world.h"
#include "platform/ads/ad_sdk.h"
#include "services/sdk_component.h"
#include "services/sdk_manager.h"

namespace {

using engine::GameObject;
using platform::ads::AdKind;
using platform::ads::AdSdk;

// The fixture tests drive the facade against one shared simulated ad SDK and an in-memory store,
// both set up again before each test. A test usually scripts which loads will fill, gets the
// facade through StartedFacade, and runs the world until an ad is ready. It then checks what is
// showing, what the store counted and what the log says. RewardTarget counts its reward calls, so
// a missing payment and a double one both show up.
class RewardTarget : public SDKComponent {
public:
    void OnRewardAdCompleted() override { ++rewards; }
    int rewards = 0;
};

class SDKManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        // This flag is static and outlasts a test, so it is set again before the first Instance()
        // call; the last fixture test leaves the facade destroyed.
        SDKManager::firstInit = true;
        platform::ads::AdConfig c;
        c.interstitialUnitId = "inter";
        c.rewardedUnitId = "video";
        c.fillDelay = 0.1;
        c.videoSeconds = 1.0;
        AdSdk::Instance().Configure(c);
    }
    void TearDown() override { engine::Prefs::OpenInMemory(); }

    // Uses EXPECT because googletest's ASSERT macros only work in functions that return void.
    SDKManager* StartedFacade() {
        SDKManager* m = SDKManager::Instance();
        EXPECT_NE(m, nullptr);
        return m;
    }
    // Built before SetUp and destroyed after TearDown, a new one for each test.
    engine::testing::World world;
};

TEST_F(SDKManagerTest, InterstitialAtAPositionShowsWhenFilledAndIsCounted) {
    // One scripted fill covers the first load only.
    AdSdk::Instance().ScriptFills(AdKind::Interstitial, {true});
    SDKManager* m = StartedFacade();
    ASSERT_TRUE(world.RunUntil([&] { return m->IsInterstitialAdReady(); }, 5));
    EXPECT_TRUE(world.log().Contains("SDKManager.InitAdFinish, time:("));

    SDKManager::ShowInterstitialAdByCheckAllAdTypes(InterstitialAdPosition::GamePlay, false);
    EXPECT_TRUE(AdSdk::Instance().IsShowing());
    // The braces are literally part of the stored key, not a placeholder to fill in.
    EXPECT_EQ(engine::Prefs::GetInt("GamePlay_interstitial popup times {0}"), 1);
    AdSdk::Instance().Close();
    world.Steps(2);
    EXPECT_FALSE(m->IsInterstitialAdReady());  // the next one is loading (and, unscripted, will not fill)
}

TEST_F(SDKManagerTest, LocalInterstitialSwitchGatesShowsAndPersists) {
    AdSdk::Instance().ScriptFills(AdKind::Interstitial, {true});
    // Must come before StartedFacade: the switch is read when the facade is created.
    engine::Prefs::SetInt(SDKManager::kInterstitialOpenKey, 0);
    SDKManager* m = StartedFacade();
    EXPECT_FALSE(m->isInterstitialOpen);  // loaded from the store at creation
    // With an ad ready, the show that fails below can only be blamed on the switch.
    ASSERT_TRUE(world.RunUntil([&] { return m->IsInterstitialAdReady(); }, 5));
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(InterstitialAdPosition::GameComplete, false);
    EXPECT_FALSE(AdSdk::Instance().IsShowing());
    EXPECT_FALSE(engine::Prefs::HasKey("GameComplete_interstitial popup times {0}"));  // nothing shown, nothing counted

    m->OpenInterstitialAllTheTime();
    EXPECT_EQ(engine::Prefs::GetInt(SDKManager::kInterstitialOpenKey), 1);
    // Only one fill was scripted, so this shows the same ad the blocked call left unused.
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(InterstitialAdPosition::GameComplete, false);
    EXPECT_TRUE(AdSdk::Instance().IsShowing());
    AdSdk::Instance().Close();
    m->CloseInterstitialAllTheTime();
    EXPECT_FALSE(m->isInterstitialOpen);
    // The default of 1 makes a missing key fail, so the 0 must really have been stored.
    EXPECT_EQ(engine::Prefs::GetInt(SDKManager::kInterstitialOpenKey, 1), 0);
}

TEST_F(SDKManagerTest, WatchedVideoPaysItsTargetOnce) {
    // One fill for the video watched to its end, one for the reload after it.
    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true, true});
    SDKManager* m = StartedFacade();
    ASSERT_TRUE(world.RunUntil([&] { return m->IsRewardAdReady(); }, 5));
    auto* target = GameObject::Create("Button")->AddComponent<RewardTarget>();
    m->WatchRewardAd(target);
    ASSERT_TRUE(AdSdk::Instance().IsShowing());
    ASSERT_TRUE(world.RunUntil([] { return !AdSdk::Instance().IsShowing(); }, 5));
    // Extra time in which a second payment would show.
    world.RunFor(2);
    EXPECT_EQ(target->rewards, 1);
    // The reloaded video is ready again; closing it early pays nothing.
    ASSERT_TRUE(world.RunUntil([&] { return m->IsRewardAdReady(); }, 5));
    m->WatchRewardAd(target);
    // No time has run since the video opened, so its 1 s cannot have passed.
    AdSdk::Instance().Close();
    world.RunFor(2);
    EXPECT_EQ(target->rewards, 1);
}

TEST_F(SDKManagerTest, VideoNotReadyOrTargetGone) {
    SDKManager* m = StartedFacade();
    auto* target = GameObject::Create("Button")->AddComponent<RewardTarget>();
    m->WatchRewardAd(target);
    EXPECT_TRUE(world.log().Contains("ignore WatchRewardAd action while reward ad didn't ready yet."));
    EXPECT_FALSE(AdSdk::Instance().IsShowing());

    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true});
    world.RunFor(70);  // the failed first load is retried after its back-off
    ASSERT_TRUE(m->IsRewardAdReady());
    m->WatchRewardAd(target);
    // The target goes while its 1 s video is still playing; the raw pointer must not be used after
    // this.
    engine::Destroy(target->gameObject());
    world.RunFor(2);
    EXPECT_TRUE(world.log().Contains("Ignore Null rewardResultMessTarget"));
}

TEST_F(SDKManagerTest, OneFacadePerRunNeverRecreated) {
    SDKManager* m = StartedFacade();
    EXPECT_EQ(m->gameObject()->name(), "SDKManager");
    GameObject* extra = GameObject::Create("Extra");
    // The Ref turns false once the object is destroyed, which a raw pointer could not tell.
    engine::Ref<GameObject> extraRef(extra);
    extra->AddComponent<SDKManager>();
    world.Step();
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(SDKManager::Instance(), m);

    engine::Destroy(m->gameObject());
    world.Step();
    EXPECT_EQ(SDKManager::Instance(), nullptr);
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(InterstitialAdPosition::GamePause, true);  // does nothing
}

TEST(InterstitialAdPositionTest, NamesAndNumbers) {
    EXPECT_EQ(static_cast<int>(InterstitialAdPosition::SplashScreen), 1);
    EXPECT_EQ(static_cast<int>(InterstitialAdPosition::ExitDialog), 6);
    EXPECT_STREQ(Quillet::InterstitialAdPositionName(InterstitialAdPosition::GameFail), "GameFail");
}

}  // namespace
