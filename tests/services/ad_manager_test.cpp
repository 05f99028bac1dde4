// Paid ads: the once-only start, reloads with their back-off, rewards only on the reward event, and the one
// banner with its remembered anchor and its locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/data/temp_dir.h"
#include "engine/render/camera.h"
#include "engine/scene/resources.h"
#include "engine/render/render_host.h"
#include "engine/testing/world.h"
#include "engine/ui/screen.h"
#include "platform/ads/ad_sdk.h"
#include "services/ad_manager.h"

namespace {

using engine::GameObject;
using platform::ads::AdKind;
using platform::ads::AdSdk;
using platform::ads::BannerPosition;

// Exercises the ad manager against the simulated SDK, in an engine world that the tests step by
// hand. SetUp opens an in-memory preference store and configures the SDK before a manager exists;
// Started() then makes the manager, gives it a counting callback and steps until that has run.
// From there a test scripts which loads fill, shows and closes ads through the manager or the SDK
// itself, and reads the outcome from SDK state, the manager's queries and the log. Answers meant
// for the first loads have to be scripted before Started(), because starting asks for those loads.
class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        platform::ads::AdConfig c;
        c.sdkKey = "key";
        c.interstitialUnitId = "inter";
        c.rewardedUnitId = "video";
        c.rewardedInterstitialUnitId = "rewinter";
        c.bannerUnitId = "banner";
        // With no fill delay a load reports within a few steps, which the short Steps(3) waits in
        // the tests count on.
        c.fillDelay = 0;
        // One second leaves room to look at half time, before the reward, and then to let the ad
        // run to its end.
        c.videoSeconds = 1.0;
        // Longer than the longest run here, some 257 s of game time, so no refresh falls inside a
        // test.
        c.bannerRefreshSeconds = 1000;
        // Called from SetUp and not from a constructor, so an override in a derived fixture is
        // reached.
        configure(c);
    }
    // Takes the configuration by mutable reference, so an override can change one field before
    // passing it to the SDK.
    virtual void configure(platform::ads::AdConfig& c) { AdSdk::Instance().Configure(c); }

    // The manager, started, with its first loads asked.
    AdManager* Started() {
        AdManager* m = AdManager::Instance();
        EXPECT_NE(m, nullptr);
        // ASSERT_NE needs a function returning void, so a null manager is reported by the EXPECT
        // above and left by hand here.
        if (!m) return nullptr;
        m->InitAdSDK({[this] { ++finished; }, "Finished"});
        world.RunUntil([&] { return finished > 0; }, 2);
        // Exactly one: 0 would mean the wait timed out, 2 that the callback ran twice.
        EXPECT_EQ(finished, 1);
        return m;
    }
    // Reads the waits back from the log, in order: "retry LoadInterstitial after 2s" gives "2",
    // the text between the marker and the next 's'. Because the marker includes " after ", an
    // operation whose name merely begins with `op` does not match.
    std::vector<std::string> RetryDelays(const std::string& op) {
        std::vector<std::string> out;
        const std::string marker = "retry " + op + " after ";
        for (const auto& l : world.log().lines()) {
            const auto at = l.text.find(marker);
            if (at == std::string::npos) continue;
            const auto from = at + marker.size();
            out.push_back(l.text.substr(from, l.text.find('s', from) - from));
        }
        return out;
    }

    // As a member it is built before SetUp runs and outlives the test body.
    engine::testing::World world;
    int finished = 0;
};

// Calls InitAdSDK itself instead of Started(), to look at the state between the call and the
// initialised event.
TEST_F(AdManagerTest, StartsOnceAndRunsOnlyTheFirstCallback) {
    AdManager* m = AdManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "AdManager");
    EXPECT_TRUE(m->inited_AdInstance);
    int second = 0;
    m->InitAdSDK({[this] { ++finished; }, "Finished"});
    EXPECT_EQ(finished, 0) << "the callback waits for the SDK's initialised event";
    // Made before any step, so the first start is still pending; this callback neither replaces
    // nor joins the first one.
    m->InitAdSDK({[&] { ++second; }, "Second"});
    world.Steps(5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(world.log().Contains("AdManager.InitAdSDK. finishCallback:(Finished)"));
    EXPECT_TRUE(world.log().Contains("AdManager.InitAdSDK. finishCallback:(Second)"));
    EXPECT_FALSE(world.log().Contains("key")) << "the SDK key is never logged";

    // A second manager removes itself; the instance is never made twice.
    GameObject* extra = GameObject::Create("Extra");
    // The duplicate takes its whole object with it, so the object is watched through a Ref, which
    // tests false once it is gone; the raw pointer must not be used after the step.
    engine::Ref<GameObject> extraRef(extra);
    extra->AddComponent<AdManager>();
    world.Step();
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(AdManager::Instance(), m);
}

TEST_F(AdManagerTest, FailedLoadsRetryWithDoublingWaitsUpTo64sAndASuccessResetsIt) {
    // Nine answers for nine loads: the one asked at the start and eight retries, each false
    // costing one wait.
    AdSdk::Instance().ScriptFills(AdKind::Interstitial, {false, false, false, false, false, false, false, false, true});
    AdManager* m = Started();
    // 2 + 4 + 8 + 16 + 32 + 64 + 64 + 64 = 254 s of game time until the ninth load, which fills.
    const double start = engine::Time::time;
    ASSERT_TRUE(world.RunUntil([] { return AdManager::IsInterstitialAdReady(); }, 300, 0.1));
    // The waits are sampled in steps of 0.1 s, so each of the eight may overrun by about a step,
    // 0.8 s in all; the tolerance covers that.
    EXPECT_NEAR(engine::Time::time - start, 254, 1.5);
    EXPECT_EQ(RetryDelays("LoadInterstitial"),
              (std::vector<std::string>{"2", "4", "8", "16", "32", "64", "64", "64"}));
    EXPECT_EQ(m->interstitialRetryAttempt, 0);
    // Shown and closed: loaded again at once; its failure waits 2 s again.
    AdSdk::Instance().ScriptFills(AdKind::Interstitial, {false, true});
    m->ShowInterstitialAds();
    ASSERT_TRUE(AdSdk::Instance().IsShowing());
    AdSdk::Instance().Close();
    // Gives the close time to be reported, the reload to be asked and its scripted failure to be
    // logged.
    world.Steps(3);
    // Without the reset at the fill this ninth entry would be another "64".
    EXPECT_EQ(RetryDelays("LoadInterstitial").back(), "2");
    // Covers the 2 s wait, after which the retry takes the second scripted answer and fills.
    world.RunFor(2.5, 0.1);
    EXPECT_TRUE(AdManager::IsInterstitialAdReady());
    // The wait is 1 s at attempt 0, 64 s at attempt 6, and stays there: at 40 an uncapped doubling
    // would no longer fit a 32-bit integer.
    EXPECT_EQ(AdManager::GetRetryDelay(0), 1);
    EXPECT_EQ(AdManager::GetRetryDelay(6), 64);
    EXPECT_EQ(AdManager::GetRetryDelay(40), 64);
}

TEST_F(AdManagerTest, TheRewardCallbackRunsOnlyOnTheRewardEventAndOncePerShow) {
    // One fill for each time the test waits for a video: at the start, after the paid show and
    // after the early close.
    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true, true, true});
    // The rewarded interstitial fails its first load, which leaves the video as the ad to show.
    AdSdk::Instance().ScriptFills(AdKind::RewardedInterstitial, {false});
    AdManager* m = Started();
    ASSERT_TRUE(world.RunUntil([] { return AdManager::IsRewardAdReady(1); }, 2));
    int paid = 0;
    m->ShowRewardAd({[&] { ++paid; }, "Pay"});
    ASSERT_TRUE(AdSdk::Instance().IsShowing());
    world.RunFor(0.5);
    EXPECT_EQ(paid, 0) << "not before the reward";
    // Nobody closes this ad; it ends by itself after its second, so the reward comes before the
    // close.
    ASSERT_TRUE(world.RunUntil([] { return !AdSdk::Instance().IsShowing(); }, 3));
    world.Steps(3);
    EXPECT_EQ(paid, 1);
    m->CompleteRewardVideo();  // a second reward report finds no callback
    EXPECT_EQ(paid, 1);

    // Closed early: nothing; the callback stays and the next show replaces it.
    ASSERT_TRUE(world.RunUntil([] { return AdManager::IsRewardAdReady(1); }, 2));
    // Two counters, so a reward paid to the wrong callback shows up.
    int early = 0, later = 0;
    m->ShowRewardAd({[&] { ++early; }, "Early"});
    // Closed straight after the show, well short of the full second, so no reward event is sent.
    AdSdk::Instance().Close();
    world.Steps(3);
    EXPECT_EQ(early, 0);
    ASSERT_TRUE(world.RunUntil([] { return AdManager::IsRewardAdReady(1); }, 2));
    m->ShowRewardAd({[&] { ++later; }, "Later"});
    ASSERT_TRUE(world.RunUntil([] { return !AdSdk::Instance().IsShowing(); }, 3));
    world.Steps(3);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(later, 1);
}

// A show that finds no ad still keeps its callback, and the next reward event pays it whoever
// started that ad.
TEST_F(AdManagerTest, AShowWithNothingReadyStoresTheCallbackForALaterReward) {
    AdManager* m = Started();
    world.Steps(3);  // the first loads fail (nothing fills unless scripted)
    int paid = 0;
    m->ShowRewardAd({[&] { ++paid; }, "Pay"});
    EXPECT_FALSE(AdSdk::Instance().IsShowing());
    EXPECT_TRUE(world.log().Contains("ShowRewardVideo. rewardAd:(False), readyFlag_rewardInterstitialAd:(False)"));
    // A rewarded interstitial shown later by another path pays the stored callback.
    AdSdk::Instance().ScriptFills(AdKind::RewardedInterstitial, {true});
    // Asked directly, without waiting for the back-off of the failed first load.
    m->LoadRewardedInterstitialAd();
    ASSERT_TRUE(world.RunUntil([] { return AdManager::IsRewardAdReady(2); }, 2));
    // With only the rewarded interstitial loaded, the argument's meaning can be read off: 1 asks
    // for the video, 2 for the rewarded interstitial, 0 for either, and an unknown 3 is never
    // ready.
    EXPECT_TRUE(AdManager::IsRewardAdReady(0));
    EXPECT_FALSE(AdManager::IsRewardAdReady(1));
    EXPECT_FALSE(AdManager::IsRewardAdReady(3));
    // Goes past ShowRewardAd, so no new callback is stored and the payment can only come from the
    // earlier one.
    AdSdk::Instance().Show(AdKind::RewardedInterstitial, "rewinter");
    ASSERT_TRUE(world.RunUntil([] { return !AdSdk::Instance().IsShowing(); }, 3));
    world.Steps(3);
    EXPECT_EQ(paid, 1);
}

class NoRewardedInterstitialTest : public AdManagerTest {
protected:
    // Runs inside the base SetUp, so the unit is already empty when the SDK and later the manager
    // read it.
    void configure(platform::ads::AdConfig& c) override {
        c.rewardedInterstitialUnitId.clear();
        AdSdk::Instance().Configure(c);
    }
};

TEST_F(NoRewardedInterstitialTest, AnEmptyUnitIsNeverLoadedAndRewardsUseTheVideoAlone) {
    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true});
    AdManager* m = Started();
    EXPECT_FALSE(m->allowRewardInterstitialAd());
    // The load is still called and logged with its empty id; it stops there and asks the SDK for
    // nothing.
    EXPECT_TRUE(world.log().Contains("LoadRewardedInterstitialAd  allowRewardInterstitialAd:(False). adUnitId:()"));
    // Long enough to tell: a unit that kept failing would have logged retries at about 0, 2, 6,
    // 14, 30 and 62 s.
    world.RunFor(100, 0.5);
    EXPECT_TRUE(RetryDelays("LoadRewardedInterstitialAd").empty());
    EXPECT_FALSE(AdManager::IsRewardAdReady(2));
    EXPECT_TRUE(AdManager::IsRewardAdReady(0));
}

// Uses no fixture, since its SetUp would configure the SDK. The resource root is swapped before
// the manager is first asked for, so the manager finds no template when it is made.
TEST(AdManagerWithoutConfiguration, StaysInertAndNeverRunsItsCallback) {
    engine::testing::TempDir empty;  // a resource root without the configuration template
    engine::testing::World world;
    const std::filesystem::path previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(empty.path());
    struct RestoreRoot {
        std::filesystem::path root;
        // A destructor puts the root back even when an ASSERT leaves the test early.
        ~RestoreRoot() { engine::Resources::SetRoot(root); }
    } restore{previousRoot};
    AdManager* m = AdManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->adConfig);
    int finished = 0;
    m->InitAdSDK({[&] { ++finished; }, "Finished"});
    world.Steps(10);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(m->inited_AdSDK);
    EXPECT_FALSE(AdSdk::Instance().IsInitialized());
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "no ad configuration"));
    EXPECT_FALSE(AdManager::IsInterstitialAdReady());
    EXPECT_FALSE(AdManager::IsRewardAdReady());
    // Without a configuration not even the wish for a banner is recorded.
    m->ShowBannerAd();
    EXPECT_FALSE(AdManager::IsWantShowShowBanner());
}

// ---- banner ----

TEST_F(AdManagerTest, BannerLocksHideItAndTheLastUnlockBringsItBack) {
    // One fill is enough: locking only hides the banner, and unlocking shows the same loaded one.
    AdSdk::Instance().ScriptFills(AdKind::Banner, {true});
    AdManager* m = Started();
    GameObject* a = GameObject::Create("LockA");
    GameObject* b = GameObject::Create("LockB");
    AdManager::LockBanner(a);
    AdManager::LockBanner(a);
    EXPECT_EQ(m->lockBannerItems.size(), 1u) << "one object locks once";
    m->ShowBannerAd(BannerShowOptions{7, PromotBannerType::SmartBanner});
    world.Steps(3);
    EXPECT_TRUE(AdManager::IsBannerAdReady());
    EXPECT_FALSE(AdSdk::Instance().IsBannerVisible("banner")) << "a banner loaded under a lock stays hidden";
    // Ready means loaded, showing means visible; under a lock the first holds without the second.
    EXPECT_FALSE(AdManager::IsInShowingBanner());
    EXPECT_TRUE(AdManager::IsWaitingBySpecialItem(a));

    // The second lock is taken before the first is released, so the banner is never without a lock
    // and has to stay hidden.
    AdManager::LockBanner(b);
    AdManager::UnLockBanner(a);
    world.Step();
    EXPECT_FALSE(AdSdk::Instance().IsBannerVisible("banner"));
    // The earlier show request still stands, so the last unlock alone brings the banner back.
    AdManager::UnLockBanner(b);
    world.Step();
    EXPECT_TRUE(AdSdk::Instance().IsBannerVisible("banner"));
    EXPECT_TRUE(AdManager::IsInShowingBanner());

    // A destroyed lock counts for nothing.
    GameObject* gone = GameObject::Create("Gone");
    AdManager::LockBanner(gone);
    EXPECT_FALSE(AdSdk::Instance().IsBannerVisible("banner"));
    engine::Destroy(gone);
    world.Step();
    EXPECT_FALSE(AdManager::HasLockByItems());

    // The player's banner switch off: an unlock does not bring it back.
    GameObject* c = GameObject::Create("LockC");
    AdManager::LockBanner(c);
    // Switched off while the lock is held, so that the unlock has to read the preference.
    engine::Prefs::SetInt("IsBannerOpen", 0);
    AdManager::UnLockBanner(c);
    world.Step();
    EXPECT_FALSE(AdSdk::Instance().IsBannerVisible("banner"));
    // The lock is gone, so only the switch keeps the banner hidden.
    EXPECT_FALSE(m->CheckIsLockBanner());
}

// A banner is kept only when it has loaded and both anchor and type are unchanged; otherwise a
// show destroys it and makes a new one.
TEST_F(AdManagerTest, ANewAnchorRecreatesTheBannerAndHideKeepsItLoaded) {
    AdSdk::Instance().ScriptFills(AdKind::Banner, {true, true, true, true});
    AdManager* m = Started();
    m->ShowBannerAd(BannerShowOptions{0, PromotBannerType::SmartBanner});
    // No step lies between the two shows, so the first load cannot have reported yet.
    m->ShowBannerAd(BannerShowOptions{0, PromotBannerType::SmartBanner});
    EXPECT_EQ(world.log().Count("DestroyBannerAd To Reload:Banner Loaded False"), 2)
        << "re-created on every show before the first load report";
    world.Steps(3);
    ASSERT_TRUE(AdManager::IsBannerAdReady());
    EXPECT_TRUE(AdManager::IsBannerAdReady(BannerShowOptions{0, PromotBannerType::SmartBanner}));
    EXPECT_FALSE(AdManager::IsBannerAdReady(BannerShowOptions{0, PromotBannerType::Banner}));
    m->ShowBannerAd(BannerShowOptions{0, PromotBannerType::SmartBanner});
    // Counts the message without its reason, so a reload for any cause would raise it.
    EXPECT_EQ(world.log().Count("DestroyBannerAd To Reload"), 2) << "same options, loaded: kept";
    EXPECT_TRUE(world.log().Contains("AdManager.Show Banner Ad:TopLeft,SmartBanner"));

    m->ShowBannerAd(BannerShowOptions{8, PromotBannerType::SmartBanner});
    EXPECT_EQ(AdManager::preBannerPosition(), 8);
    world.Steps(3);
    const auto rect = AdSdk::Instance().BannerRect(1280, 720);
    ASSERT_TRUE(rect.has_value());
    // The right and bottom edges meet those of the 1280 by 720 screen, so anchor 8 is the bottom
    // right corner.
    EXPECT_EQ(rect->x + rect->width, 1280.0f);
    EXPECT_EQ(rect->y + rect->height, 720.0f);

    m->HideBannerAd();
    EXPECT_FALSE(AdManager::IsWantShowShowBanner());
    EXPECT_FALSE(AdSdk::Instance().IsBannerVisible("banner"));
    EXPECT_TRUE(AdManager::IsBannerAdReady());
    // Without options the show reuses the remembered ones, and the banner, still loaded, is
    // visible without a step.
    m->ShowBannerAd();
    EXPECT_TRUE(AdSdk::Instance().IsBannerVisible("banner"));
    m->DestroyBannerAd();
    EXPECT_FALSE(AdManager::IsBannerAdReady());
    EXPECT_FALSE(AdManager::IsWantShowShowBanner());
}

// The banner drawn at each of the nine anchors, read back from an offscreen frame.
TEST_F(AdManagerTest, ABannerLandsWhereItsAnchorSaysOnScreen) {
    constexpr int kW = 320, kH = 180;
    ASSERT_TRUE(engine::RenderHost::EnableHeadless(kW, kH)) << "no EGL offscreen context on this machine";
    engine::ui::Screen::SetSize(kW, kH);
    auto* cam = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color(1, 1, 1, 1);
    // One fill for each anchor, since each change of anchor makes a new banner.
    AdSdk::Instance().ScriptFills(AdKind::Banner, {true, true, true, true, true, true, true, true, true});
    AdManager* m = Started();
    for (int p = 0; p <= 8; ++p) {
        SCOPED_TRACE(p);
        m->ShowBannerAd(BannerShowOptions{p, PromotBannerType::SmartBanner});
        world.Steps(3);
        // The cast holds only while the manager's anchor numbers and the SDK's enum keep the same
        // order; a mismatch would put the banner outside the expected rectangle.
        const auto want = AdSdk::BannerRectAt(static_cast<BannerPosition>(p), kW, kH);
        const std::vector<std::uint8_t> px = engine::RenderHost::ReadScreenPixels();
        ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));
        auto at = [&](float x, float y) {
            // Clamping keeps a sample near the edge from reading outside the buffer.
            const int xi = std::clamp(static_cast<int>(x), 0, kW - 1), yi = std::clamp(static_cast<int>(y), 0, kH - 1);
            return px[(static_cast<size_t>(yi) * kW + xi) * 4];  // red channel; rows top-down like the SDK's rect
        };
        // Inside the rectangle (away from its label) the banner's dark colour, outside the white background.
        EXPECT_LT(at(want.x + 2, want.y + 2), 100);
        EXPECT_LT(at(want.x + want.width - 3, want.y + want.height - 3), 100);
        // A side is sampled only where there is room beyond it. For a banner at y 0 the sample at
        // -3 would be clamped to row 0, inside the banner, and fail.
        if (want.y > 4) {
            EXPECT_GT(at(want.x + want.width / 2, want.y - 3), 200);
        }
        if (want.y + want.height < kH - 4) {
            EXPECT_GT(at(want.x + want.width / 2, want.y + want.height + 3), 200);
        }
        if (want.x > 4) {
            EXPECT_GT(at(want.x - 3, want.y + want.height / 2), 200);
        }
    }
}

}  // namespace
