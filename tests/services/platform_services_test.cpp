// The start-up chain of the facade, the analytics wrapper's queue, runtime permissions, version actions, store
// and publisher links and the screen-sleep rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/settings.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/data/temp_dir.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "platform/ads/ad_sdk.h"
#include "platform/analytics/analytics.h"
#include "platform/device/device.h"
#include "services/ad_manager.h"
#include "services/analytics_backend.h"
#include "services/analytics_event.h"
#include "services/app_infos.h"
#include "services/message_box.h"
#include "services/permission_manager.h"
#include "services/sdk_manager.h"

namespace {

using engine::GameObject;
using platform::analytics::Analytics;

// Restores the settings a test changes.
class SettingsGuard {
public:
    // Copies each key present at construction, so the destructor can put that exact set back.
    // Values are read and kept as strings, whatever a setting stands for.
    SettingsGuard() {
        for (const std::string& k : engine::Settings::Keys()) saved_[k] = engine::Settings::GetString(k);
    }
    ~SettingsGuard() {
        // Clearing comes first so that keys a test added disappear too. Writing the saved pairs
        // back alone would restore changed values but leave added keys for later tests.
        engine::Settings::Clear();
        for (const auto& [k, v] : saved_) engine::Settings::Set(k, v);
    }

private:
    std::map<std::string, std::string> saved_;
};

// Shared ground for the service tests: in-memory prefs before and after each one, a world to step
// frames in, and a settings guard. Members are destroyed in reverse order, so the world goes first
// and the settings are restored after it.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        // The flag is static and outlives a test. Setting it here makes each test begin like a
        // first launch, whatever the test before it left behind.
        SDKManager::firstInit = true;
    }
    void TearDown() override { engine::Prefs::OpenInMemory(); }
    SettingsGuard settings;
    engine::testing::World world;
};

// ---- start-up chain ----

TEST_F(ServicesTest, TheChainRunsAdsThenAnalyticsAndPermissionsThenPromotion) {
    // The configuration is in place before Instance() creates the facade. A single interstitial
    // unit id is enough for the chain to run; the test without any configuration shows it stopping
    // at this link.
    platform::ads::AdConfig c;
    c.interstitialUnitId = "inter";
    platform::ads::AdSdk::Instance().Configure(c);
    SDKManager* m = SDKManager::Instance();
    ASSERT_NE(m, nullptr);
    // No frame has run yet, so these checks prove that the info components, the version action
    // object and the ad manager are made inside Instance() itself and not by a later step.
    EXPECT_NE(m->gameObject()->GetComponent<AppInfos>(), nullptr);
    EXPECT_NE(m->gameObject()->GetComponent<PublisherInfos>(), nullptr);
    EXPECT_NE(GameObject::Find("AppVersionAction"), nullptr);
    EXPECT_NE(AdManager::instance.Get(), nullptr);
    EXPECT_EQ(AnalyticsBackend::_sington.Get(), nullptr) << "nothing before the ad SDK reports itself started";
    // The permission line comes after the ad and analytics links, so once it is logged the checks
    // below can look at both. ASSERT ends the test if the line does not come within the limit.
    ASSERT_TRUE(world.RunUntil([&] { return world.log().Contains("SDKManager.CheckPermissionFinish"); }, 3));
    EXPECT_NE(AnalyticsBackend::_sington.Get(), nullptr);
    EXPECT_NE(m->gameObject()->GetComponent<PermissionManager>(), nullptr);
    EXPECT_TRUE(world.log().Contains("language:("));
    EXPECT_TRUE(world.log().Contains("End VersionAction Checker"));
}

TEST_F(ServicesTest, RemoveAdsTakesTheBannerOffTheScreenAtOnceAndForGood) {
    platform::ads::AdConfig c;
    c.bannerUnitId = "banner";
    // With no fill delay and one scripted fill, the banner can be on screen within the three steps
    // below.
    c.fillDelay = 0;
    platform::ads::AdSdk::Instance().Configure(c);
    platform::ads::AdSdk::Instance().ScriptFills(platform::ads::AdKind::Banner, {true});
    SDKManager* m = SDKManager::Instance();
    ASSERT_TRUE(world.RunUntil([&] { return world.log().Contains("SDKManager.InitAdFinish"); }, 3));
    // The banner is requested only after InitAdFinish was logged, since the ad SDK has to report
    // itself started first.
    AdManager::instance->ShowBannerAd(BannerShowOptions{7, PromotBannerType::SmartBanner});
    world.Steps(3);
    ASSERT_TRUE(platform::ads::AdSdk::Instance().IsBannerVisible("banner"));
    // The lock is taken before the banner is closed for good and released afterwards. Releasing it
    // must not bring the banner back, so the permanent switch has to win over the lock count.
    GameObject* lock = GameObject::Create("Lock");
    AdManager::LockBanner(lock);
    m->CloseBannerAllTheTime();
    AdManager::UnLockBanner(lock);
    world.Step();
    EXPECT_FALSE(platform::ads::AdSdk::Instance().IsBannerVisible("banner"));
    // The default passed here is 1, so a key that was never written would read as 1 and fail.
    // Reading 0 proves that the choice was stored and can hold for later launches.
    EXPECT_EQ(engine::Prefs::GetInt(SDKManager::kBannerOpenKey, 1), 0);
}

TEST_F(ServicesTest, WithoutAdConfigurationNothingElseStarts) {
    // An empty directory as resource root means that no ad configuration can be loaded from there.
    engine::testing::TempDir empty;
    const std::filesystem::path previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(empty.path());
    SDKManager* m = SDKManager::Instance();
    world.RunFor(3);
    // Put back before the ASSERT below, which leaves the function on failure and would otherwise
    // keep the empty root in place for later tests.
    engine::Resources::SetRoot(previousRoot);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(world.log().Contains("SDKManager.InitAdFinish"));
    EXPECT_EQ(AnalyticsBackend::_sington.Get(), nullptr);
    EXPECT_EQ(m->gameObject()->GetComponent<PermissionManager>(), nullptr);
    EXPECT_FALSE(world.log().Contains("CheckPermissionFinish"));
    // The facade must still answer when the ad SDK never started; the answer is simply false.
    EXPECT_FALSE(m->IsInterstitialAdReady());
}

// ---- analytics wrapper ----

TEST_F(ServicesTest, EventsWaitForTheWrapperAndItsDependenciesThenGoInOrder) {
    Analytics::Instance().Initialize(world.dataDir(), true);
    // Eleven seconds get past the start delay during which events are held back. Without this run
    // the events could be waiting for that reason instead of for the wrapper.
    world.RunFor(11);
    AnalyticsEvent::LogEventName({"First"});
    AnalyticsEvent::LogEventHit("Second", "level", 7);
    // The queue is static, so it takes events although no AnalyticsBackend object exists yet.
    EXPECT_EQ(AnalyticsBackend::m_waitLogActionList.size(), 2u);
    EXPECT_TRUE(world.log().Contains("AnalyticsBackend.CheckLogEventAction: add waitAction. nowCount:(2)"));
    // The answer is scripted before Sington() creates the wrapper, so that its dependency check
    // finds this one.
    Analytics::Instance().SetDependencyAnswer(platform::analytics::DependencyStatus::UnavailableMissing);
    AnalyticsBackend::Sington();
    world.Steps(3);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "UnavailableMissing"));
    EXPECT_EQ(AnalyticsBackend::m_waitLogActionList.size(), 2u) << "unavailable: they stay queued";

    // A new run whose dependencies answer.
    AnalyticsBackend::ResetStatics();
    // The reset empties the queue, so both events are logged again. If the earlier pair survived,
    // the final list would hold five names instead of three.
    AnalyticsEvent::LogEventName({"First"});
    AnalyticsEvent::LogEventHit("Second", "level", 7);
    Analytics::Instance().SetDependencyAnswer(platform::analytics::DependencyStatus::Available);
    AnalyticsBackend::Sington();
    world.Steps(3);
    EXPECT_TRUE(AnalyticsBackend::_sington->backendInitialized);
    EXPECT_TRUE(AnalyticsBackend::m_waitLogActionList.empty());
    AnalyticsEvent::LogEventName({"Third"});  // sent at once now

    // The file holds one JSON object per line, so it is parsed line by line. It is read after
    // "Third" was logged, which also proves that this event did not wait for another frame.
    std::ifstream in(Analytics::Instance().FilePath());
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    std::vector<std::string> events;
    for (const auto& j : lines) {
        ASSERT_TRUE(j.contains("time")) << j.dump();
        // Event lines and settings lines share the file. Only those with an "event" key belong in
        // the list; its order is compared at the end.
        if (j.contains("event")) events.push_back(j["event"]);
        // value() with a default gives an empty text for lines without the key, where reading the
        // key directly would not be valid.
        if (j.value("event", "") == "Second") {
            EXPECT_EQ(j["params"]["level"], 7);
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"First", "Second", "Third"}));
    // The user id, session timeout and user property may stand on different lines, so each flag is
    // gathered over the whole file and the three are tested together afterwards.
    bool userId = false, timeout = false, property = false;
    for (const auto& j : lines) {
        userId |= j.value("userId", "") == AnalyticsBackend::kUserId;
        timeout |= j.contains("sessionTimeout") && j["sessionTimeout"] == 1800;
        property |= j.value("userProperty", "") == "sign_up_method";
    }
    EXPECT_TRUE(userId && timeout && property);
}

TEST_F(ServicesTest, AFailingEventDoesNotStopTheNextOnes) {
    // Both actions are handed over before the wrapper exists, so they wait in the queue and are
    // run by the same pass. The first one throws; if the exception left that pass, the second
    // would not run and "ran" would stay 0.
    AnalyticsBackend::CheckLogEventAction([] { throw std::runtime_error("sink down"); });
    int ran = 0;
    AnalyticsBackend::CheckLogEventAction([&] { ++ran; });
    AnalyticsBackend::Sington();
    world.Steps(3);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "sink down"));
}

// Uses its own worlds and a prefs file on disk, because in-memory prefs could not show that a
// count is kept from one run to the next.
TEST(AnalyticsCounters, SurviveARestart) {
    engine::testing::TempDir dir;
    {
        engine::testing::World world;
        engine::Prefs::Open(dir.path() / "prefs.sqlite3");
        AnalyticsEvent::LogEventCount("exit page display times {0}");
        AnalyticsEvent::LogEventCount("exit page display times {0}");
        // Closing ends the first run's use of the file before the second run opens the same path.
        engine::Prefs::Close();
    }
    engine::testing::World world;
    engine::Prefs::Open(dir.path() / "prefs.sqlite3");
    // The key is the event text as written, with "{0}" left in it; the placeholder is replaced
    // only in the name that is sent.
    EXPECT_EQ(engine::Prefs::GetInt("exit page display times {0}"), 2);
    // The count is raised first and then returned: two logged events left 2, so this call gives 3.
    // Asking for the value therefore changes it.
    EXPECT_EQ(AnalyticsEvent::AddAndGetCountValue("exit page display times {0}"), 3);
    engine::Prefs::Close();
}

// ---- permissions ----

class PermissionTest : public ServicesTest {
protected:
    // Each call makes a new manager, and the check inside holds for the second call in a test as
    // well: the newest manager is the one Get() returns.
    PermissionManager* Manager() {
        auto* pm = GameObject::Create("Permissions")->AddComponent<PermissionManager>();
        EXPECT_EQ(PermissionManager::Get(), pm);
        return pm;
    }
    // Counts completions over all managers of one test, so a second launch goes on from the number
    // the first one reached.
    int done = 0;
    // The label is what the manager writes to the log as its finishCallback. The action captures
    // the fixture, which lives longer than the world's objects need it.
    LabelledAction Done() { return {[this] { ++done; }, "Done"}; }
    const std::vector<std::string> kList = {"android.permission.INTERNET", "android.permission.WRITE_EXTERNAL_STORAGE",
                                            "android.permission.READ_EXTERNAL_STORAGE"};
};

TEST_F(PermissionTest, FirstLaunchAtLevel33AsksOnlyWhatIsMissingAndCompletesAfterTheLastAnswer) {
    engine::Settings::Set("device.sdkVersion", "33");
    // Only the write permission gets a scripted refusal. INTERNET has no setting here and counts
    // as granted.
    engine::Settings::Set("permissions.android.permission.WRITE_EXTERNAL_STORAGE", "denied");
    PermissionManager* pm = Manager();
    pm->CheckPermission(kList, Done());
    world.Step();  // end of the first frame: the check runs
    // Of the three requested permissions one is left: INTERNET is already granted, and the read
    // permission was taken out before anything was asked.
    EXPECT_EQ(pm->m_waitCheckPermissions, std::vector<std::string>{"android.permission.WRITE_EXTERNAL_STORAGE"});
    EXPECT_EQ(done, 0) << "waits for the answer";
    EXPECT_EQ(engine::Prefs::GetInt("HasRequestPermission_(android.permission.INTERNET)"), 1)
        << "granted without a question, still marked asked";
    EXPECT_EQ(engine::Prefs::GetInt("HasRequestPermission_(android.permission.WRITE_EXTERNAL_STORAGE)"), 1);
    EXPECT_FALSE(engine::Prefs::HasKey("HasRequestPermission_(android.permission.READ_EXTERNAL_STORAGE)"))
        << "the legacy read permission is left out from level 33";
    // The scripted answer arrives in a later frame. It is a refusal, and the check still
    // completes: the completion means that each question was answered, not that each permission
    // was given.
    world.Steps(2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(world.log().Contains("PermissionManager.OnPermissionDenied. permission:(android.permission.WRITE_EXTERNAL_STORAGE)"));
    // An answer for a permission that is no longer on the waiting list must be ignored, or the
    // caller's next start-up step would run again.
    pm->OnPermissionGranted("android.permission.WRITE_EXTERNAL_STORAGE");  // not waiting any more
    EXPECT_EQ(done, 1) << "the completion never runs twice";

    // The next launch asks nothing and completes at the end of its first frame.
    PermissionManager* again = Manager();
    // The prefs are the same as in the first launch, so the "HasRequestPermission_" marks are
    // still there. Even the refused permission is not asked a second time.
    again->CheckPermission(kList, Done());
    // Still 1 right after the call: the check never completes inside CheckPermission itself, even
    // with nothing to ask. Callers can rely on returning first.
    EXPECT_EQ(done, 1);
    world.Step();
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(again->m_waitCheckPermissions.empty());
}

TEST_F(PermissionTest, OnTheDesktopEverythingIsGrantedAndTheCheckCompletesInTheFirstFrame) {
    PermissionManager* pm = Manager();
    pm->CheckPermission(kList, Done());
    world.Step();
    EXPECT_EQ(done, 1);
    // The level reads -1 when there is no Android version to report.
    EXPECT_EQ(pm->m_curAndroidSDKVersion, -1);
    // All three permissions are marked, the read permission included, unlike in the level 33 test
    // where it is left out and has no mark.
    for (const std::string& p : kList) EXPECT_TRUE(PermissionManager::CheckHasRequestPermission(p)) << p;
    EXPECT_TRUE(world.log().Contains("PermissionManager.FinishCheckPermission. finishCallback:(Done)"));
}

TEST_F(PermissionTest, ARefusedAllFilesAccessPointsToItsSettingsPage) {
    engine::Settings::Set("device.sdkVersion", "30");
    engine::Settings::Set(std::string("permissions.") + PermissionManager::ManageExternalStoragePermission, "never");
    PermissionManager* pm = Manager();
    pm->CheckPermission({PermissionManager::ManageExternalStoragePermission}, Done());
    world.Steps(3);
    // A refusal completes the check exactly once here too; the dialog and the settings page come
    // in addition to it and do not hold it up.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(world.log().Contains("PermissionManager.ShowManagerFileSettingsDialog."));
    EXPECT_TRUE(world.log().Contains("MANAGE_APP_ALL_FILES_ACCESS_PERMISSION"));
}

TEST(PermissionLists, VersionSwap) {
    using V = std::vector<std::string>;
    // "all" is the list edited in place. With oldFlag false, names from oldPers are taken out and
    // newPers is appended; with true it goes the other way round. If no name of the outgoing side
    // is found, the list stays as it was.
    struct Case {
        V all, oldPers, newPers;
        bool oldFlag;
        V expected;
    } cases[] = {
        {{"A", "R"}, {"R"}, {}, false, {"A"}},            // level 33 on, no replacement
        {{"A", "R"}, {"R"}, {}, true, {"A", "R"}},        // below 33: unchanged
        {{"A", "R"}, {"R"}, {"M1", "M2"}, false, {"A", "M1", "M2"}},
        {{"A", "M1"}, {"R"}, {"M1", "M2"}, true, {"A", "R"}},
        {{"A"}, {"R"}, {"M1"}, false, {"A"}},             // nothing to swap
        {{"R", "R", "A"}, {"R"}, {"M"}, false, {"A", "M"}},
    };
    // The less obvious rows: {"A", "M1"} with oldFlag true loses M1 and gains R, so one of the two
    // new names is enough to trigger the swap. {"R", "R", "A"} loses both copies of R and gains M
    // once, at the end. The comparison includes the order.
    for (const Case& c : cases) {
        // The case is const and the function changes its argument, so it works on a copy.
        V all = c.all;
        PermissionManager::CheckPermissionVerions(all, c.oldPers, c.newPers, c.oldFlag);
        EXPECT_EQ(all, c.expected);
    }
}

// ---- version actions ----

TEST_F(ServicesTest, VersionActionsRunOncePerVersionEvenWhenTheyFail) {
    int runs = 0;
    // Each entry is a version name, a version code and an action. The second action counts itself
    // before it throws, so a failed run is still visible in "runs".
    const std::vector<AppVersionAction::VersionAction> actions = {
        {"1.0", "1", [&] { ++runs; }},
        {"1.1", "2", [&] {
             ++runs;
             throw std::runtime_error("broken");
         }},
    };
    // The first pass gives 2: the exception of the second action is caught and logged, not passed
    // on to the caller.
    AppVersionAction::CheckAndInvoke(actions);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error,
                                       "VersionAction (1.1:2) exception Invoke Addition Action : broken"));
    // The second pass adds nothing. If a version were marked only after success, the throwing
    // action would run again and the count would be 3.
    AppVersionAction::CheckAndInvoke(actions);
    EXPECT_EQ(runs, 2);
    // The mark is stored under the name and code of the entry, here 1.1 and 2, so a change in
    // either text makes a key that has not been used yet.
    EXPECT_EQ(engine::Prefs::GetInt("VersionAction (1.1:2)"), 1);
    EXPECT_TRUE(world.log().Contains("VersionAction (1.0:1) Has Been Invoke Addition Action"));
}

// ---- links ----

TEST_F(ServicesTest, StoreAndPublisherLinks) {
    engine::Settings::Set("product.bundleId", "com.example.game");
    engine::Settings::Set("device.storeWebAddress", "https://store.example/store/apps/");
    auto* app = GameObject::Create("Infos")->AddComponent<AppInfos>();
    // With no address of its own the component builds one from the bundle id of the settings.
    EXPECT_EQ(app->GetGameMarketUrl(), "market://details?id=com.example.game");
    EXPECT_EQ(app->AndroidBundleID, "com.example.game");
    // An address set on the component wins over the built one. It is cleared again below so that
    // the rate page has to build its link.
    app->appMarkDetailUrl = "https://example.com/game";
    EXPECT_EQ(app->GetGameMarketUrl(), "https://example.com/game");
    app->appMarkDetailUrl.clear();

    EXPECT_FALSE(app->IsRatemeDisabled());
    app->ShowGameRatePage();
    // Opening the rate page also switches the question off. The flag is stored under
    // "ratemeDisabled", the same key that RatemeLevelHandler's rule obeys in its own test.
    EXPECT_TRUE(app->IsRatemeDisabled());
    EXPECT_EQ(engine::Prefs::GetInt("ratemeDisabled"), 1);
    // Calling back() on an empty list is undefined, so the test must stop here if nothing was
    // opened.
    ASSERT_FALSE(platform::device::OpenedLinks().empty());
    EXPECT_EQ(platform::device::OpenedLinks().back(), "https://store.example/store/apps/details?id=com.example.game");
    app->ResetRateme();
    EXPECT_FALSE(app->IsRatemeDisabled());

    auto* pub = app->gameObject()->AddComponent<PublisherInfos>();
    // Three sources are tried in rising order of priority: the publisher name gives
    // "developer?id=", a publisher id replaces that with "dev?id=", and a full address beats both.
    // The space in the name is passed on unchanged.
    pub->AndroidPublisherName = "Some Studio";
    EXPECT_EQ(pub->GetPublisherPageUrl(), "https://store.example/store/apps/developer?id=Some Studio");
    pub->GoToPublisherPage();
    EXPECT_EQ(platform::device::OpenedLinks().back(), "https://store.example/store/apps/developer?id=Some Studio");
    pub->AndroidPublisherID = "123";
    EXPECT_EQ(pub->GetPublisherPageUrl(), "https://store.example/store/apps/dev?id=123");
    pub->publisherMarkDetailUrl = "https://example.com/studio";
    pub->GoToPublisherPage();
    EXPECT_TRUE(world.log().Contains("Publisher Page:https://example.com/studio"));
    EXPECT_EQ(platform::device::OpenedLinks().back(), "https://example.com/studio");

    // A javascript: address is not opened. The number of opened links is compared, because the
    // last entry would look the same whether or not the attempt was made.
    pub->facebookWebsiteLink = "javascript:alert(1)";
    const size_t before = platform::device::OpenedLinks().size();
    pub->OpenFacebookWebsite();
    EXPECT_EQ(platform::device::OpenedLinks().size(), before) << "refused";
}

TEST_F(ServicesTest, TheFacadesLinksAndTheContactAddressComeFromTheSettingsAndNoneIsBuiltIn) {
    // Pairs a setting with the facade method that must open its address, so both rounds below can
    // run through one table.
    struct Link {
        const char* setting;
        const char* address;
        void (SDKManager::*open)();
    };
    const Link links[] = {
        {"product.storePage", "https://store.example/parksim", &SDKManager::ShowGameRatePage},
        {"publisher.storePage", "https://store.example/studio", &SDKManager::GoToPublisherPage},
        {"publisher.facebookPage", "https://social.example/studio", &SDKManager::OpenFacebook},
        {"publisher.twitterPage", "https://short.example/studio", &SDKManager::OpenTwitter},
    };
    for (const bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "configured" : "nothing configured");
        // Each round gets a world of its own, so the second one does not meet the facade built in
        // the first.
        engine::testing::World run;
        engine::Prefs::OpenInMemory();
        // Also drops the settings that were there before the test, so the first round really has
        // no address. The fixture's guard puts them back at the end.
        engine::Settings::Clear();
        if (configured) {
            for (const Link& l : links) engine::Settings::Set(l.setting, l.address);
            engine::Settings::Set("publisher.supportEmail", "help@studio.example");
        }
        // Makes sure the facade's template can be found, so that an address stored in it would
        // show up as an opened link in the round without settings.
        ASSERT_TRUE(engine::Resources::Exists<engine::Template>("SDKManager"));
        // SetUp runs once for both rounds, so the flag has to be set again for each.
        SDKManager::firstInit = true;
        SDKManager* m = SDKManager::Instance();
        ASSERT_NE(m, nullptr);
        for (const Link& l : links) {
            SCOPED_TRACE(l.setting);
            // Links opened earlier stay in the list, so each check is made against the length just
            // before the call: unchanged when refused, exactly one more when opened.
            const size_t before = platform::device::OpenedLinks().size();
            (m->*l.open)();
            if (!configured) {
                EXPECT_EQ(platform::device::OpenedLinks().size(), before) << "no address: the link is refused";
                continue;
            }
            ASSERT_EQ(platform::device::OpenedLinks().size(), before + 1);
            EXPECT_EQ(platform::device::OpenedLinks().back(), l.address);
        }
        // The contact panel shows the support address and copies it.
        engine::GameObject* panel = engine::Instantiate(engine::Resources::Load<engine::Template>("InfoContact"));
        ASSERT_NE(panel, nullptr);
        FillInfo* info = panel->GetComponent<FillInfo>();
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(info->contactText);
        // Without a setting the panel may show some other text, but no "@", which would mean that
        // a mail address is built in.
        if (configured) EXPECT_EQ(info->contactText->text(), "help@studio.example");
        else EXPECT_EQ(info->contactText->text().find('@'), std::string::npos) << info->contactText->text();
        info->CopyToBoard();
        // The copy takes whatever the panel shows, so this holds in both rounds.
        EXPECT_EQ(platform::device::GetClipboardText(), info->contactText->text());
        EXPECT_FALSE(run.log().ContainsAt(engine::LogLevel::Error, ""));
    }
}

// ---- screen sleep ----

struct RecordingSwitch : platform::device::ScreenSleepSwitch {
    // Keeps the whole history of calls; the test reads the last entry, which is the state the
    // system was left in.
    std::vector<bool> calls;
    // The sense is the opposite of "never sleep": true gives the screensaver back to the system.
    void SetScreenSaverEnabled(bool enabled) override { calls.push_back(enabled); }
};

TEST_F(ServicesTest, TheScreenNeverSleepsInTheForegroundAndFollowsTheSystemOtherwise) {
    // The test keeps its own share of the switch, so it can still read the calls after handing it
    // to the device layer.
    auto sw = std::make_shared<RecordingSwitch>();
    platform::device::SetScreenSleepSwitch(sw);
    auto* first = GameObject::Create("Sleep")->AddComponent<ScreenSleepManager>();
    GameObject* second = GameObject::Create("Sleep2");
    // A Ref can tell that its object is gone, while the raw pointer would dangle once the second
    // manager has removed itself.
    engine::Ref<GameObject> secondRef(second);
    second->AddComponent<ScreenSleepManager>();
    world.Steps(2);
    EXPECT_FALSE(secondRef) << "a second manager removes itself";
    EXPECT_TRUE(platform::device::IsScreenNeverSleep());
    // Pause and focus have opposite senses: pause true and focus false both mean leaving the
    // foreground, and either one alone ends the never-sleep state.
    first->OnApplicationPause(true);
    EXPECT_FALSE(platform::device::IsScreenNeverSleep());
    first->OnApplicationPause(false);
    EXPECT_TRUE(platform::device::IsScreenNeverSleep());
    first->OnApplicationFocus(false);
    EXPECT_FALSE(platform::device::IsScreenNeverSleep());
    first->OnApplicationFocus(true);
    EXPECT_TRUE(platform::device::IsScreenNeverSleep());
    first->OnApplicationQuit();
    EXPECT_FALSE(platform::device::IsScreenNeverSleep());
    EXPECT_EQ(sw->calls.back(), true) << "the system's screensaver rule is back";

    // Gaining focus kept the screen awake a few lines above; with the flag off the same call must
    // leave the state as quitting left it.
    first->disableScreenSleepWhenFocuson = false;
    first->OnApplicationFocus(true);
    EXPECT_FALSE(platform::device::IsScreenNeverSleep()) << "switched off by its flag";
}

// The device id is the game's own random id kept under "Quillet.DeviceId": made once, then the same on every
// call and after a restart; a damaged stored value is replaced.
TEST_F(ServicesTest, TheDeviceIdIsTheStoredRandomId) {
    const std::string id = DeviceInfo::GetUniqueIdentifier();
    // 32 characters, all of them lower-case hexadecimal digits.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(engine::Prefs::GetString("Quillet.DeviceId"), id);
    EXPECT_EQ(DeviceInfo::GetUniqueIdentifier(), id);
    // This text breaks both rules at once: it has 9 characters instead of 32, and it contains
    // spaces and letters beyond f.
    engine::Prefs::SetString("Quillet.DeviceId", "not an id");
    const std::string fresh = DeviceInfo::GetUniqueIdentifier();
    EXPECT_NE(fresh, "not an id");
    EXPECT_EQ(fresh.size(), 32u);
}

}  // namespace
