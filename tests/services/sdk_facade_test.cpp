// The services facade as the whole start-up sees it: the chain of services in order, the server's switches and
// position list over the interstitial choice, the remove-ads switches across restarts, and the components that
// put banners and more-games buttons on screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "platform/ads/ad_sdk.h"
#include "platform/device/device.h"
#include "promotion/promot_more_games_list.h"
#include "promotion/quillet_managers.h"
#include "services/ad_manager.h"
#include "services/app_infos.h"
#include "services/permission_manager.h"
#include "services/sdk_components.h"
#include "services/sdk_manager.h"
#include "engine/data/temp_dir.h"

namespace {

using engine::GameObject;
using platform::ads::AdKind;
using platform::ads::AdSdk;
using Quillet::QuilletManagers;

// Gives the index of the first log line containing the fragment, or -1. Indexes stand for order in
// time, but -1 is smaller than any real index, so a caller must rule out a missing line before
// comparing.
int LineOf(const engine::LogCapture& log, const std::string& fragment) {
    const auto& lines = log.lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text.find(fragment) != std::string::npos) return static_cast<int>(i);
    return -1;
}

// Runs the facade with all three ad kinds configured. Tests that need two launches build their own
// worlds and call Configure() again, which is why it is static.
class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        Configure();
    }
    void TearDown() override { engine::Prefs::OpenInMemory(); }
    static void Configure() {
        platform::ads::AdConfig c;
        c.interstitialUnitId = "inter";
        c.rewardedUnitId = "video";
        c.bannerUnitId = "banner";
        // A short delay above zero, so that an ad does not count as loaded the moment it is
        // requested.
        c.fillDelay = 0.1;
        c.videoSeconds = 1.0;
        AdSdk::Instance().Configure(c);
    }
    // The facade started through the chain up to the promotion start.
    SDKManager* Started() {
        SDKManager* m = SDKManager::Instance();
        EXPECT_NE(m, nullptr);
        // Country and language are set at the end of the chain, so this flag shows that the links
        // before it are done. EXPECT is used because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(world.RunUntil([] { return QuilletManagers::instance && QuilletManagers::instance->hasSetCountryAndLang; }, 5));
        return m;
    }
    engine::testing::World world;
};

TEST_F(FacadeTest, ColdLaunchRunsTheChainInOrderAcrossFrames) {
    // The language reported by the promotion start is compared as text below, so the locale is
    // fixed before the facade is created.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    // The frame in which the facade is asked for. The ad SDK's answer must carry a greater number,
    // which proves that it came through a later frame and not inside Instance().
    long askedFrame = engine::Time::frameCount;
    long initFrame = -1, permissionFrame = -1;
    SDKManager* m = SDKManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(QuilletManagers::instance.Get(), nullptr);  // made with the facade, started only at the end
    EXPECT_EQ(LineOf(world.log(), "SDKManager.InitAdFinish"), -1);   // the SDK answers in a later frame
    // Steps until the promotion start is logged, with 300 frames as the upper limit so that a
    // broken chain fails the checks below and does not hang.
    for (int i = 0; i < 300 && permissionFrame < 0; ++i) {
        world.Step();
        if (initFrame < 0 && LineOf(world.log(), "SDKManager.InitAdFinish, time:(") >= 0) initFrame = engine::Time::frameCount;
        // Despite its name, permissionFrame is taken from the promotion's Init line, which is the
        // link after the permission check.
        if (LineOf(world.log(), "QuilletManagers.Init. locationZone:(") >= 0) permissionFrame = engine::Time::frameCount;
    }
    // Removed before the first ASSERT, since a failed one would leave the function with the
    // variable still set.
    unsetenv("LC_ALL");
    ASSERT_GT(initFrame, askedFrame);
    // Equality is allowed: the links after the ad SDK's answer may all finish within one frame.
    ASSERT_GE(permissionFrame, initFrame);
    const int ad = LineOf(world.log(), "SDKManager.InitAdFinish");
    const int analytics = LineOf(world.log(), "AnalyticsBackend");
    const int permissions = LineOf(world.log(), "SDKManager.CheckPermissionFinish");
    // The whole line is compared. An empty zone and "False" show that it is written before country
    // and language are settled; the checks below see them afterwards.
    const int promotion = LineOf(world.log(),
                                 "Quillet:\tQuilletManagers.Init. locationZone:(), deviceLanguage:(English), "
                                 "hasSetCountryAndLang:(False)");
    ASSERT_GE(ad, 0);
    ASSERT_GE(promotion, 0);
    // Since ad is at least 0, this also fails when the permission line is missing and its index is
    // -1.
    EXPECT_LT(ad, permissions);
    // The analytics order is compared only when such a line was logged.
    if (analytics >= 0) {
        EXPECT_LT(ad, analytics);
    }
    EXPECT_LT(permissions, promotion);
    // The zone was empty in the log line, and the country falls back to "Unknown".
    EXPECT_EQ(QuilletManagers::instance->country(), "Unknown");
    EXPECT_EQ(QuilletManagers::instance->lang(), "English");
    // Promotion off: the flag never arrives; paid ads stay on, nothing of the house is ready.
    EXPECT_FALSE(QuilletManagers::instance->enablePromot());
    EXPECT_TRUE(m->CheckIfEnableCashAd_Interstitial());
    EXPECT_FALSE(m->CheckIfEnableMoregameInterstitial());
    EXPECT_FALSE(SDKManager::CheckMoreGameHadLoadPromot(MoreGameDialogType::SplashMoreGameList));
    EXPECT_FALSE(m->IsInterstitialHouseAdReady());
}

TEST(FacadeChain, NoAdConfigurationNoRestOfTheChain) {
    engine::testing::TempDir empty;  // no ad configuration template, no ad settings
    engine::testing::World world;
    const std::filesystem::path previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(empty.path());
    // Puts the root back on every way out, including a failed ASSERT. It is declared after the
    // temporary directory and so is destroyed first: the root no longer points there when the
    // directory goes.
    struct RestoreRoot {
        std::filesystem::path root;
        ~RestoreRoot() { engine::Resources::SetRoot(root); }
    } restore{previousRoot};
    engine::Prefs::OpenInMemory();
    // The ad SDK is a single shared object, so the unit ids of earlier tests have to be replaced
    // by an empty configuration.
    AdSdk::Instance().Configure({});
    ASSERT_NE(SDKManager::Instance(), nullptr);
    world.RunFor(3);
    EXPECT_FALSE(world.log().Contains("SDKManager.InitAdFinish"));
    EXPECT_FALSE(world.log().Contains("QuilletManagers.Init."));
    // Searches for the component anywhere, as the permission link must not have been reached at
    // all.
    EXPECT_EQ(engine::FindObjectOfType<PermissionManager>(), nullptr);
}

// One request at a position, over the server's switches: what is shown and which counter counts.
TEST_F(FacadeTest, InterstitialChoiceFollowsTheServerSwitchesAndPositions) {
    // videoShown and counted never hold together: a rewarded video shown in place of the
    // interstitial does not raise the interstitial's counter.
    struct Case {
        const char* name;
        std::string rewardAsInterstitial;
        std::vector<int> positions;
        InterstitialAdPosition at;
        bool videoShown, counted;
    };
    // An empty position list means no restriction. The list 2, 4 lets GameComplete through and
    // stops GameFail, so the two rows differ only in the position asked for.
    const Case cases[] = {
        {"paid interstitial", "", {}, InterstitialAdPosition::GamePlay, false, true},
        {"position allowed", "", {2, 4}, InterstitialAdPosition::GameComplete, false, true},
        {"position not allowed", "", {2, 4}, InterstitialAdPosition::GameFail, false, false},
        {"video in its place", "true", {}, InterstitialAdPosition::GamePause, true, false},
    };
    // Four fills of each kind cover the four cases, so an ad that was shown and closed can be
    // followed by another.
    AdSdk::Instance().ScriptFills(AdKind::Interstitial, {true, true, true, true});
    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true, true, true, true});
    SDKManager* m = Started();
    QuilletManagers* q = QuilletManagers::instance.Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both kinds must be loaded before each request. Otherwise a case could pass because an ad
        // was missing and not because of the switches.
        ASSERT_TRUE(world.RunUntil([&] { return m->IsInterstitialAdReady() && m->IsRewardAdReady(); }, 10));
        // As a server answer reads: the position text and the list explained from it.
        q->promotFlag.ExplainedValueFlag = true;
        // Built like the server's text: positions 2 and 4 become "2,4", and no positions leave it
        // empty.
        q->promotFlag.enable_interstitial_pos.clear();
        for (size_t i = 0; i < c.positions.size(); ++i)
            q->promotFlag.enable_interstitial_pos += (i ? "," : "") + std::to_string(c.positions[i]);
        // Called only once the text is complete, because the list is worked out from it.
        q->promotFlag.CheckAndFixNullError();
        q->promotFlag.enable_rewardad_interstitial = c.rewardAsInterstitial;
        const std::string name = Quillet::InterstitialAdPositionName(c.at);
        SDKManager::ShowInterstitialAdByCheckAllAdTypes(c.at, false);
        const bool shown = AdSdk::Instance().IsShowing();
        // Something is on screen if either kind was chosen; the counter check below then tells the
        // two apart.
        EXPECT_EQ(shown, c.videoShown || c.counted);
        // The key begins with the position's name. The cases use four different positions, so each
        // counter starts from nothing.
        EXPECT_EQ(engine::Prefs::GetInt(name + "_interstitial popup times {0}"), c.counted ? 1 : 0);
        if (shown) {
            // An ad left open would still be showing in the next case and spoil its result. The
            // steps let the close be handled before the next wait.
            AdSdk::Instance().Close();
            world.Steps(3);
        }
    }
}

TEST_F(FacadeTest, RemoveAdsHidesTheBannerAndBlocksInterstitialsAcrossRestarts) {
    // Both launches use the same prefs file, so the only thing carried from the first world to the
    // second is what was stored there.
    engine::testing::TempDir dir;
    {
        engine::testing::World run;
        engine::Prefs::Open(dir.path() / "prefs.sqlite3");
        Configure();
        AdSdk::Instance().ScriptFills(AdKind::Banner, {true});
        SDKManager* m = SDKManager::Instance();
        ASSERT_TRUE(run.RunUntil([] { return AdManager::instance && AdManager::instance->inited_AdSDK; }, 5));
        GameObject::Create("Screen")->AddComponent<SDKBannerAdComponent>();
        // The banner must really be showing first; otherwise its absence after the switch would
        // prove nothing.
        ASSERT_TRUE(run.RunUntil([] { return AdManager::IsInShowingBanner(); }, 5));
        m->CloseBannerAllTheTime();
        m->CloseInterstitialAllTheTime();
        run.Step();
        EXPECT_FALSE(AdManager::IsInShowingBanner());
        // Closed before the second launch opens the same file.
        engine::Prefs::Close();
    }
    engine::testing::World run;
    engine::Prefs::Open(dir.path() / "prefs.sqlite3");
    Configure();
    // Ads are filled again in the second launch, so their absence from the screen can only come
    // from the stored switches.
    AdSdk::Instance().ScriptFills(AdKind::Interstitial, {true});
    AdSdk::Instance().ScriptFills(AdKind::Banner, {true});
    SDKManager* m = SDKManager::Instance();
    EXPECT_FALSE(m->isBannerOpen);
    EXPECT_FALSE(m->isInterstitialOpen);
    // Being ready and being allowed are separate: an interstitial loads and reports ready although
    // the switch is off, and the block takes effect when it is to be shown.
    ASSERT_TRUE(run.RunUntil([&] { return m->IsInterstitialAdReady(); }, 5));
    GameObject::Create("Screen")->AddComponent<SDKBannerAdComponent>();
    run.RunFor(2);
    EXPECT_FALSE(AdManager::IsInShowingBanner());
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(InterstitialAdPosition::GameComplete, false);
    EXPECT_FALSE(AdSdk::Instance().IsShowing());
    // Looks for the key itself and not for a value of 0, so a refused request must not touch the
    // counter at all.
    EXPECT_FALSE(engine::Prefs::HasKey("GameComplete_interstitial popup times {0}"));
    engine::Prefs::Close();
}

TEST_F(FacadeTest, BannerScreenBecomesHouseBannerHolderWhenThePaidBannerIsSwitchedOff) {
    SDKManager* m = Started();
    auto* screen = GameObject::Create("Screen")->AddComponent<SDKBannerAdComponent>();
    world.Step();
    EXPECT_EQ(screen->promotBannerOption, PromotBannerOption::None);
    EXPECT_EQ(m->specialPromotBannerOptionBanenr.Get(), nullptr);
    // The server's switches are texts, so this is the word and not a bool. The component picks the
    // change up in the next frame without being told.
    QuilletManagers::instance->promotFlag.enable_cash_ad_banner = "false";
    world.Step();
    EXPECT_EQ(screen->promotBannerOption, PromotBannerOption::ForcePromotBanner);
    EXPECT_EQ(m->specialPromotBannerOptionBanenr.Get(), screen->gameObject());
    EXPECT_TRUE(AdManager::HasLockByItems());  // the paid banner stays off while the holder lasts
    // No step follows: deactivating the screen must give up the holder place and the lock at once,
    // or the paid banner would stay blocked by a screen that is gone.
    screen->gameObject()->SetActive(false);
    EXPECT_EQ(m->specialPromotBannerOptionBanenr.Get(), nullptr);
    EXPECT_FALSE(AdManager::HasLockByItems());
}

TEST_F(FacadeTest, InterstitialStateButtonFollowsTheKindItShows) {
    AdSdk::Instance().ScriptFills(AdKind::Interstitial, {true});
    SDKManager* m = Started();
    ASSERT_TRUE(world.RunUntil([&] { return m->IsInterstitialAdReady(); }, 5));
    struct Case {
        bool autoDetect;
        SDKManager::InterstitialAdsType type;
        bool available;
    };
    // Only a paid interstitial is loaded. The first row asks for the house ad but may change its
    // type, so it ends up available; the last row has the same type without that freedom and stays
    // unavailable.
    for (const Case c : {Case{true, SDKManager::InterstitialAdsType::InterstitialHouseAd, true},
                         Case{false, SDKManager::InterstitialAdsType::InterstitialAd, true},
                         Case{false, SDKManager::InterstitialAdsType::InterstitialHouseAd, false}}) {
        GameObject* ready = GameObject::Create("Ready");
        GameObject* none = GameObject::Create("None");
        auto* button = GameObject::Create("Button")->AddComponent<InterstitialAdStateButton>();
        button->autoDetectAdStateAndChangeType = c.autoDetect;
        button->adType = c.type;
        button->availableStateItems = {engine::Ref<GameObject>(ready)};
        // The empty reference stands for a list slot left unfilled; the button has to pass over
        // it.
        button->noAvailableStateItems = {engine::Ref<GameObject>(none), engine::Ref<GameObject>()};
        world.Step();
        EXPECT_EQ(ready->activeSelf(), c.available);
        EXPECT_EQ(none->activeSelf(), !c.available);
    }
}

TEST_F(FacadeTest, MoreGamesWithPromotionOffGoToThePublisherPage) {
    SDKManager* m = Started();
    auto* pub = m->gameObject()->GetComponent<PublisherInfos>();
    ASSERT_NE(pub, nullptr);
    // A full address on the publisher component, so the link does not depend on the store
    // settings.
    pub->publisherMarkDetailUrl = "https://store.example/dev?id=parksim";
    GameObject* on = GameObject::Create("Promot");
    GameObject* off = GameObject::Create("UnPromot");
    auto* button = GameObject::Create("MoreGames")->AddComponent<MoreGameButton>();
    button->promotStateObject = on;
    button->unPromotStateObject = off;
    button->analyticsKeyWord = "cover moregames";
    world.Step();
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    const size_t before = platform::device::OpenedLinks().size();
    // The tap is delivered by a direct call, and with promotion off it must open exactly one link.
    // The counter's key is the button's key word followed by " tap times {0}".
    button->OnPointerUp({});
    ASSERT_EQ(platform::device::OpenedLinks().size(), before + 1);
    EXPECT_EQ(engine::Prefs::GetInt("cover moregames tap times {0}"), 1);
    // The splash's list request is answered at once: not ready, the fail callback runs.
    int failed = 0;
    // No frame is stepped between the call and the check, so the fail callback has to run inside
    // the call and not after a timeout.
    Quillet::PromotMoreGamesList::Instance()->ShowAndCheckAfterTimeout({}, {[&] { ++failed; }, "Fail"}, true, true);
    EXPECT_EQ(failed, 1);
}

TEST_F(FacadeTest, HouseNewGamesPanelIsNeverReady) {
    Started();
    GameObject* root = GameObject::Create("Panel");
    GameObject* readyItem = GameObject::Create("Ready");
    GameObject* notReady = GameObject::Create("NotReady");
    // The two items start in the opposite of the expected state, so Show() has to change both for
    // the checks to pass.
    notReady->SetActive(false);
    auto* panel = GameObject::Create("HousePanel")->AddComponent<InterstitalHouseAdPanel>();
    panel->itemRoot = root;
    panel->newGameReadyItems = {engine::Ref<GameObject>(readyItem)};
    panel->newGameNoReadyItems = {engine::Ref<GameObject>(notReady)};
    panel->newGamePanelGameLink = "https://store.example/game";
    world.Step();
    EXPECT_FALSE(root->activeSelf());  // hidden at start
    int closed = 0;
    InterstitalHouseAdPanel::Show("cover", [&] { ++closed; }, false, false);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_FALSE(readyItem->activeSelf());
    EXPECT_TRUE(notReady->activeSelf());
    // Closing hides the root and runs the callback that was given to Show(), once.
    panel->CloseNewGamesPanel();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(closed, 1);
}

TEST(FacadeTime, FullStringAndSeconds) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so these fields mean January 2026. The expected
    // text shows month 01, and 42 milliseconds padded to "042".
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 3;
    t.tm_sec = 9;
    EXPECT_EQ(SDKManager::DateTimeToFullString(t, 42), "2026/01/05 07:03:09.042");
    // With two arguments the result is their difference, 1000 - 400 = 600. Without arguments it is
    // measured on the running clock, so only a lower bound can be checked.
    EXPECT_EQ(SDKManager::TotalSecondFormTimeStart(1000, 400), 600);
    EXPECT_GT(SDKManager::TotalSecondFormTimeStart(), 1700000000);
}

}  // namespace
