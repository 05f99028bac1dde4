// The developer test scenes' components driven headless: the cache seeding tool's copies and its refusals, the
// message box scene's reports, the promotion panel against the fake promotion server, the ads panels, the SDK demo
// and the video player panel; and the text input they share.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include "dev/ads_test_scenes.h"
#include "dev/cache_seeding.h"
#include "dev/drop_down_item.h"
#include "dev/input_field.h"
#include "dev/promotion_test_scene.h"
#include "dev/scrollable_text.h"
#include "dev/video_test_scene.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/video/video_player.h"
#include "platform/device/device.h"
#include "promotion/fake_promotion_server.h"
#include "promotion/promot_fixture_games.h"
#include "promotion/promot_cache.h"
#include "promotion/promot_video_player.h"
#include "promotion/quillet_managers.h"
#include "promotion/server_connector.h"
#include "services/ad_manager.h"
#include "services/message_box.h"
#include "services/sdk_components.h"
#include "services/sdk_manager.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// Missing parent folders are made first, so a test may name a nested path straight away. The
// stream is a temporary, closed at the end of the statement, so the bytes are written out before
// the caller's next line runs.
void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A file that can't be opened gives an empty string, so comparing the result with real content
// also fails for a missing file.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Frames until pred() holds. File reads, the promotion client's requests and video decoding run on worker
// threads, so each frame also waits a little; the wall-clock limit only ends a hung test, it is no timing check.
bool StepUntil(engine::testing::World& world, const std::function<bool()>& pred, double wallSeconds = 30) {
    // The deadline uses the steady clock, so a change of the system time can neither cut a wait
    // short nor stretch it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    // The condition is tested before the first frame and before the deadline, so one that already
    // holds costs no frame and a late success still counts.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Game time moves 1/30 s per frame however long the frame really took; only the sleep
        // below gives the workers real time.
        world.Step(1.0 / 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// With no box open, or a box without its label, this gives an empty string. The banner test relies
// on that to say that no box appeared.
std::string BoxText() {
    MessageBox* box = MessageBox::_instance.Get();
    return box && box->messageText ? box->messageText->text() : std::string();
}

// The whole parent chain counts: a button that is active itself but sits under an inactive parent
// is not shown. An unset reference is not shown either, so callers need no null check of their
// own.
bool Shown(const Ref<ui::Button>& b) { return b && b->gameObject()->activeInHierarchy(); }

// ---------------------------------------------------------------- cache seeding

// A content folder and a cache folder of their own; the tool's log area is a plain label.
struct SeedFixture {
    // The world is declared first because the folders below are built from its data directory.
    engine::testing::World world;
    fs::path content, cache;
    // Member initialisers run before the constructor body, so this catches the root that was in
    // force before SetRoot replaces it. The resource root is static and would otherwise leak into
    // later tests.
    fs::path oldRoot = Resources::Root();
    devkit::LogApplicationPath* tool = nullptr;
    ui::Text* info = nullptr;

    SeedFixture() {
        content = world.dataDir() / "content";
        cache = world.dataDir() / "cache" / "cachePromot";
        // Only the cache folder is made here; the content folder comes into being with the first
        // WriteFile into it.
        fs::create_directories(cache);
        Resources::SetRoot(content);
        // The cache directory is handed over with its trailing slash, while the folder opened by
        // OpenCacheFolder is expected without one.
        Quillet::PromotCache::SetCachesDir(cache.string() + "/");
        GameObject* go = GameObject::Create("Tool");
        info = go->AddComponent<ui::Text>();
        tool = go->AddComponent<devkit::LogApplicationPath>();
        // The label is the test's only view of the tool's log: Seed returns its text and the tests
        // search that for whole phrases.
        tool->infoText = info;
    }
    // Runs while the world still exists, since members are destroyed after the destructor body.
    ~SeedFixture() { Resources::SetRoot(oldRoot); }

    // Runs the copy to its end (one step per frame; the reads finish on a worker, so frames are counted).
    std::string Seed(std::vector<std::string> names) {
        tool->ItemPaths = std::move(names);
        tool->TryToCacheItem();
        // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
        // function that returns a string. After a timeout the text so far is still returned and
        // the caller's checks show how far the copy got.
        EXPECT_TRUE(StepUntil(world, [this] { return !tool->copying(); })) << "the copy never ended";
        return info->text();
    }
};

// CheckItemName returns the reason for a refusal, or an empty string for an accepted name, so the
// test turns "not empty" into "refused". It needs no world because the check is a static function
// on the name alone.
TEST(CacheSeeding, NamesThatLeaveTheContentFolderAreRefused) {
    // Two dots count only as a whole path part: "..4_clip.mp4" is an ordinary name and passes,
    // while "a/.." is refused although it would lead back to the content folder itself.
    // Backslashes and blank names are refused too.
    struct Case {
        const char* name;
        bool refused;
    } cases[] = {
        {"CacheSeed/4_clip.mp4", false}, {"4_clip.mp4", false},       {"", true},
        {"   ", true},                   {"/etc/passwd", true},       {"../4_clip.mp4", true},
        {"CacheSeed/../../x", true},     {"a/..", true},              {"CacheSeed\\4_clip.mp4", true},
        {"..4_clip.mp4", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!devkit::LogApplicationPath::CheckItemName(c.name).empty(), c.refused) << "\"" << c.name << "\"";
}

// One run mixes good and bad items, so it also shows that a bad one does not stop the rest: the
// new clip is item 2, behind a refused name and a missing file, and must still arrive.
TEST(CacheSeeding, CopiesWithoutOverwritingAndReportsEveryBadItemByName) {
    SeedFixture f;
    WriteFile(f.content / "CacheSeed" / "4_new.mp4", "NEW CLIP");
    WriteFile(f.content / "CacheSeed" / "4_kept.mp4", "SHIPPED");
    // The cached copy differs from the shipped one, so an overwrite would show in the content and
    // not just in a date.
    WriteFile(f.cache / "4_kept.mp4", "ALREADY CACHED");
    WriteFile(f.content / "outside.txt", "x");
    const std::string log =
        f.Seed({"../outside.txt", "CacheSeed/4_missing.mp4", "CacheSeed/4_new.mp4", "/etc/hostname", "CacheSeed/4_kept.mp4"});

    // The copy lands directly in the cache under its bare file name; the "CacheSeed" folder of the
    // item path is dropped.
    EXPECT_EQ(ReadFile(f.cache / "4_new.mp4"), "NEW CLIP");
    EXPECT_EQ(ReadFile(f.cache / "4_kept.mp4"), "ALREADY CACHED") << "a cached file is never overwritten";
    EXPECT_FALSE(fs::exists(f.cache / "outside.txt"));
    EXPECT_FALSE(fs::exists(f.cache / "hostname"));
    // The count is the number of listed items, not of copies made: 5 at the start and at the end,
    // though two names are refused and one file is missing.
    EXPECT_NE(log.find("Start ToCache Item Count:5"), std::string::npos) << log;
    EXPECT_NE(log.find("End ToCache Item Count:5"), std::string::npos) << log;
    // Items are numbered by their place in ItemPaths, from 0, and refused ones keep their number:
    // "/etc/hostname" is the fourth entry and so item 3.
    EXPECT_NE(log.find("\"../outside.txt\" (item 0 of ItemPaths) is refused"), std::string::npos) << log;
    EXPECT_NE(log.find("\"/etc/hostname\" (item 3 of ItemPaths) is refused: an absolute path"), std::string::npos) << log;
    EXPECT_NE(log.find("Read Error:  no such file: " + (f.content / "CacheSeed" / "4_missing.mp4").string()),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Write ToCache File :" + (f.cache / "4_new.mp4").string()), std::string::npos) << log;
    EXPECT_NE(log.find("Write ToCache File :" + (f.cache / "4_kept.mp4").string()), std::string::npos)
        << "the existing file's path is still reported\n" << log;
}

TEST(CacheSeeding, AFailedWriteIsAnErrorNotASuccess) {
    SeedFixture f;
    WriteFile(f.content / "4_clip.mp4", "CLIP");
    WriteFile(f.content / "BadName.mp4", "CLIP");
    WriteFile(f.world.dataDir() / "plainfile", "not a folder");
    // The parent is a regular file, so no folder can be made below it. This fails whatever rights
    // the test runs with, which a read-only folder would not do for an administrator.
    const fs::path unwritable = f.world.dataDir() / "plainfile" / "cachePromot";
    // Replaces the cache directory the fixture has just set, so it must come after the fixture and
    // before Seed.
    Quillet::PromotCache::SetCachesDir(unwritable.string() + "/");
    const std::string log = f.Seed({"4_clip.mp4", "BadName.mp4"});
    EXPECT_NE(log.find("Write ToCache File Error:4_clip.mp4 could not be written into " + unwritable.string()),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Write ToCache File Error:BadName.mp4"), std::string::npos) << "not a cache file name\n" << log;
    // The success line has a colon right after "File ", the error line has "Error:" there, so this
    // search can't match the two errors expected above.
    EXPECT_EQ(log.find("Write ToCache File :"), std::string::npos) << log;
}

TEST(CacheSeeding, ACacheInsideTheContentFolderGetsNothing) {
    SeedFixture f;
    WriteFile(f.content / "4_clip.mp4", "CLIP");
    const fs::path inside = f.content / "cachePromot";
    // The folder exists beforehand, so the clip's absence at the end comes from the tool's
    // decision and not from a missing target.
    fs::create_directories(inside);
    Quillet::PromotCache::SetCachesDir(inside.string() + "/");
    const std::string log = f.Seed({"4_clip.mp4"});
    EXPECT_NE(log.find("Ignore Same streamingAssetsPath:"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(inside / "4_clip.mp4"));
}

TEST(CacheSeeding, TheFolderListNamesEveryFolder) {
    SeedFixture f;
    f.tool->LogApplicationPathInfo();
    const std::string text = f.info->text();
    for (const char* label : {"CachesDir:", "dataPath:", "temporaryCachePath:", "persistentDataPath:", "streamingAssetsPath:"})
        EXPECT_NE(text.find(label), std::string::npos) << label;
    EXPECT_NE(text.find(f.cache.string()), std::string::npos) << text;
    f.tool->OpenCacheFolder();
    // ASSERT, because back() on an empty vector is undefined behaviour; the test has to stop here
    // if nothing was opened.
    ASSERT_FALSE(platform::device::OpenedLinks().empty());
    EXPECT_EQ(platform::device::OpenedLinks().back(), f.cache.string());
}

// ---------------------------------------------------------------- message box scene

TEST(MessageBoxScene, EveryAnswerIsReportedAndTheReportCloses) {
    // The rows hold member pointers: which demo method opens the question, and which button field
    // of the box gives the answer. One loop can so play the six answers, and a new answer needs
    // only a new row.
    struct Case {
        void (devkit::MessageBoxDemo::*open)();
        const char* question;
        Ref<ui::Button> MessageBox::*answer;
        const char* report;
    } cases[] = {
        {&devkit::MessageBoxDemo::ShowOkTip, "this is a tip!", &MessageBox::okButton, "You click Ok"},
        {&devkit::MessageBoxDemo::ShowYesNo, "Do you want to have a test!", &MessageBox::yesButton, "You click Yes"},
        {&devkit::MessageBoxDemo::ShowYesNo, "Do you want to have a test!", &MessageBox::noButton, "You click No"},
        {&devkit::MessageBoxDemo::ShowOption, "Which one would you choose?", &MessageBox::yesButton, "You choose Die"},
        {&devkit::MessageBoxDemo::ShowOption, "Which one would you choose?", &MessageBox::noButton, "You choose Live"},
        {&devkit::MessageBoxDemo::ShowOption, "Which one would you choose?", &MessageBox::cancelButton, "You just give up!"},
    };
    for (const Case& c : cases) {
        // A fresh world per row, so a box left open by a failing row can't be taken for the next
        // row's question.
        engine::testing::World world;
        auto* demo = GameObject::Create("Demo")->AddComponent<devkit::MessageBoxDemo>();
        (demo->*c.open)();
        world.Step();
        MessageBox* box = MessageBox::_instance.Get();
        ASSERT_NE(box, nullptr) << c.report;
        EXPECT_EQ(BoxText(), c.question);
        // The click handler is called directly with the chosen button, so the test covers the
        // box's choice of answer and not the pointer handling.
        box->OnButtonClick((box->*c.answer).Get());
        world.Step();
        EXPECT_EQ(BoxText(), c.report);
        // The instance is read again because the report need not be the same object as the
        // question; the earlier pointer may no longer be valid after the answer and the frame.
        box = MessageBox::_instance.Get();
        ASSERT_TRUE(box && Shown(box->okButton)) << c.report;
        EXPECT_EQ(box->okButtonText->text(), "Get it");
        box->OnButtonClick(box->okButton.Get());
        world.Step();
        EXPECT_EQ(MessageBox::_instance.Get(), nullptr) << c.report << ": the report box closes";
    }
}

// ---------------------------------------------------------------- promotion panel

struct PromotionFixture {
    // Declared before the world and therefore destroyed after it: the server is still there while
    // the world and its objects are torn down.
    promotion_test::FakePromotionServer server;
    engine::testing::World world;
    Quillet::QuilletDemo* demo = nullptr;
    Quillet::QuilletManagers* manager = nullptr;

    PromotionFixture() {
        promotion_test::ServeFixtureCatalogue(server, {6, 10, 6, true});
        // The address and keys are static settings and have to be in place before Init, so that
        // the client's first requests already go to the fake server.
        Quillet::ServerConnector::Configure(server.Origin(), promotion_test::FakePromotionServer::kKey,
                                            promotion_test::FakePromotionServer::kSecret);
        manager = Quillet::QuilletManagers::Instance();
        manager->Init("US", "English");
        demo = GameObject::Create("Demo")->AddComponent<Quillet::QuilletDemo>();
        // This frame runs the demo with its panel fields still unset. Tests that assign drop-downs
        // or toggles later therefore call InitItems themselves.
        world.Step();
    }
    // Takes the server's address out of the static settings before the server itself goes, so the
    // next test does not inherit it.
    ~PromotionFixture() { Quillet::ServerConnector::Configure("", "", ""); }

    // Frames until the server saw `count` answers to `path` (the client sends from a worker thread).
    bool WaitFor(const std::string& path, int count) {
        // The count only grows and several requests may arrive between two frames, so the test is
        // "at least" and not "exactly".
        return StepUntil(world, [&] { return server.Count(path) >= count; });
    }
    // Goes through the requests in order and keeps the last one that matches, so the newest body
    // wins. A path that was not requested gives an empty string.
    std::string LastBody(const std::string& path) {
        std::string body;
        for (const auto& r : server.Requests())
            if (r.path == path) body = r.body;
        return body;
    }
};

devkit::DropDownItem* DropDown(const char* name) {
    return GameObject::Create(name)->AddComponent<devkit::DropDownItem>();
}

TEST(PromotionScene, APlatformOrBundleChangeRestartsTheClientAndTheServerSeesIt) {
    PromotionFixture f;
    const std::string active = Quillet::ServerConnector::getPromotGameListAPI;
    ASSERT_TRUE(f.WaitFor(active, 1));
    // Taken after the first answer, so each later wait needs a new request. If it is 1, the
    // platform change must bring it to 2 and the bundle change to 3.
    const int before = f.server.Count(active);

    auto* platform = DropDown("Platform");
    f.demo->platform = platform;
    auto* bundle = DropDown("Bundle");
    f.demo->bundleDrowDown = bundle;
    f.demo->bundles = {"com.example.a", "com.example.b"};
    // Called after the fields are assigned; the events raised below reach the demo only once the
    // drop-downs are wired.
    f.demo->InitItems();
    platform->SetValue("IOS");
    // The change event is raised by hand, standing in for a pick from the open list.
    platform->ValueChangeEvent.Invoke(platform, platform);
    ASSERT_TRUE(f.WaitFor(active, before + 1));
    EXPECT_EQ(f.manager->platform(), Quillet::PromotPlatformType::IOS);
    // The platform travels as a quoted number in the request body, "1" for IOS, not as the
    // option's name.
    EXPECT_NE(f.LastBody(active).find("\"platform\":\"1\""), std::string::npos) << f.LastBody(active);

    bundle->SetValue("com.example.b");
    bundle->ValueChangeEvent.Invoke(bundle, bundle);
    ASSERT_TRUE(f.WaitFor(active, before + 2));
    EXPECT_NE(f.LastBody(active).find("\"bundle\":\"com.example.b\""), std::string::npos) << f.LastBody(active);
}

TEST(PromotionScene, AddingABundleKeepsTheValueAndNeverDoublesAnEntry) {
    PromotionFixture f;
    auto* bundle = DropDown("Bundle");
    auto* input = GameObject::Create("Input")->AddComponent<devkit::InputField>();
    f.demo->bundleDrowDown = bundle;
    f.demo->bundleInput = input;
    f.demo->bundles = {"com.example.a"};
    f.demo->InitItems();
    // A copy, not a reference: AddBundle changes the list in place, and the steps compare its size
    // with the one before the first of them.
    const std::vector<std::string> start = *bundle->itemList;
    const std::string value = bundle->Value();
    // The steps share one list, so their order matters. With N entries at the start the sizes are
    // N for a known bundle, N for empty input, N+1 for the new name with spaces around it, and
    // still N+1 when the same name comes without them.
    struct Step {
        const char* typed;
        size_t size;
    } steps[] = {{"com.example.a", start.size()}, {"", start.size()}, {" com.example.new ", start.size() + 1},
                 {"com.example.new", start.size() + 1}};
    for (const Step& s : steps) {
        input->SetText(s.typed);
        f.demo->AddBundle();
        EXPECT_EQ(bundle->itemList->size(), s.size) << "\"" << s.typed << "\"";
        EXPECT_EQ(bundle->Value(), value);
    }
    // The new entry goes to the end and is stored trimmed, which is what lets the last step
    // recognise it.
    EXPECT_EQ(bundle->itemList->back(), "com.example.new");
}

TEST(PromotionScene, BannerOptionsCullToggleTipsAndMailLink) {
    PromotionFixture f;
    auto* banner = GameObject::Create("Banner")->AddComponent<SDKBannerAdComponent>();
    auto* position = DropDown("Position");
    auto* toggle = GameObject::Create("Cull")->AddComponent<ui::Toggle>();
    f.demo->bannerAdItem = banner;
    f.demo->bannerPosition = position;
    f.demo->CullInstallFlagToggle = toggle;
    f.demo->InitItems();
    f.world.Step();

    position->SetStoredValue("NoSuchAnchor");
    f.demo->ChangeBannerPosition(position);
    EXPECT_EQ(banner->ShowOption.Position, 1) << "an option that does not parse leaves the banner as it was";
    EXPECT_TRUE(f.world.log().Contains("\"NoSuchAnchor\" is not a BannerPosition"));
    // The same call with a valid name does move the banner, from 1 to 6, so the unchanged value
    // above is a real refusal and not a handler that does nothing.
    position->SetStoredValue("BottomLeft");
    f.demo->ChangeBannerPosition(position);
    EXPECT_EQ(banner->ShowOption.Position, 6);

    // The flag is read first and expected to flip, so the test does not depend on its default.
    const bool cull = f.manager->cullInstalledGames();
    toggle->SetIsOn(!toggle->isOn());
    EXPECT_EQ(f.manager->cullInstalledGames(), !cull);

    f.demo->MoreGameList_ShowAndCheck(true);  // nothing is ready yet: the fail tip
    for (int i = 0; i < 5; ++i) f.world.Step();
    EXPECT_EQ(BoxText(), "Show MoreGameList With forceTimeOut:True Fail");

    // A link opens only for the "mailto:" head with a plain address. Another head, an empty head,
    // or a line break inside the address must open nothing.
    struct Mail {
        const char* head;
        const char* address;
        bool opened;
    } mails[] = {{"mailto:", "tester@example.com", true}, {"https://", "example.com", false},
                 {"", "tester@example.com", false}, {"mailto:", "a@b.c\n--x", false}};
    for (const Mail& m : mails) {
        auto* head = GameObject::Create("Head")->AddComponent<devkit::InputField>();
        auto* address = GameObject::Create("Address")->AddComponent<devkit::InputField>();
        head->SetText(m.head);
        address->SetText(m.address);
        f.demo->startHead = head;
        f.demo->targetEmail = address;
        // The list of opened links keeps growing, from row to row as well, so only its growth
        // during this one call is compared.
        const size_t before = platform::device::OpenedLinks().size();
        f.demo->SendEmail();
        EXPECT_EQ(platform::device::OpenedLinks().size(), before + (m.opened ? 1 : 0)) << m.head << m.address;
        if (m.opened) {
            EXPECT_EQ(platform::device::OpenedLinks().back(), std::string(m.head) + m.address);
        }
    }
}

// ---------------------------------------------------------------- ads panels

TEST(AdsScene, TheMirrorNumbersLinesAndSurvivesADisableAndEnable) {
    engine::testing::World world;
    auto* manager = GameObject::Create("Ads")->AddComponent<AdManager>();
    GameObject* go = GameObject::Create("Demo");
    auto* console = go->AddComponent<devkit::ScrollableText>();
    // The object is switched off before the panel is added, so the panel is first enabled with its
    // console and manager already assigned.
    go->SetActive(false);
    auto* demo = go->AddComponent<devkit::AdsTestDemo>();
    demo->console = console;
    demo->manager = manager;
    go->SetActive(true);
    world.Step();
    // Taken as a baseline with the panel enabled. One fewer while disabled and the same number
    // afterwards shows that enabling again does not subscribe the panel twice.
    const int receivers = manager->additionLogInfo.size();
    go->SetActive(false);
    EXPECT_EQ(manager->additionLogInfo.size(), receivers - 1) << "a disabled panel leaves the log alone";
    go->SetActive(true);
    EXPECT_EQ(manager->additionLogInfo.size(), receivers);
    // Drops the lines written while the scene started, so the two below are messages 0 and 1. One
    // comes through the manager's log and the other from the panel's own callback, yet they share
    // one numbering.
    console->ClearMessage();
    manager->AppendLog("first");
    demo->OnRewardAdCompleted();
    ASSERT_EQ(console->messages.size(), 2u);
    EXPECT_NE(console->messages[0].find("0--> AdManager.first"), std::string::npos) << console->messages[0];
    EXPECT_NE(console->messages[1].find("1--> OnRewardAdCompleted"), std::string::npos) << console->messages[1];
    manager->autoRefetchWhileFetchFail = true;
    demo->ToggleAutoFetch(false);
    EXPECT_FALSE(manager->autoRefetchWhileFetchFail);
}

TEST(BannerScene, TheHouseBannerOptionWithThePaidBannerOffShowsTheTip) {
    for (const bool paidBannerOn : {true, false}) {
        engine::testing::World world;
        Quillet::QuilletManagers* q = Quillet::QuilletManagers::Instance();
        ASSERT_NE(q, nullptr);
        // The flag is text, "on" or "off", and is set before the first frame so the components
        // start with it.
        q->promotFlag.enable_cash_ad_banner = paidBannerOn ? "on" : "off";
        auto* banner = GameObject::Create("Banner")->AddComponent<SDKBannerAdComponent>();
        auto* option = DropDown("Option");
        auto* test = GameObject::Create("Test")->AddComponent<devkit::SDKBannarTest>();
        test->bannerLoader = banner;
        test->bannerPromotOptionTypeItemList = {option};
        world.Step();
        EXPECT_EQ(option->Value(), "None");
        option->SetValue("ForcePromotBanner");
        test->ChangeBannerPromotOptionType(option);
        world.Step();
        EXPECT_EQ(banner->promotBannerOption, PromotBannerOption::ForcePromotBanner);
        // The option is applied in both runs; only the tip depends on the flag. An empty text
        // means that no box opened.
        EXPECT_EQ(BoxText(), paidBannerOn ? "" : devkit::SDKBannarTest::paidBannerOffTip) << paidBannerOn;
    }
}

// ---------------------------------------------------------------- SDK demo

TEST(SdkDemoScene, WipingTheStoreOffersOnlyToQuit) {
    engine::testing::World world;
    // Keys of three different kinds, so a wipe that clears only one group of settings fails.
    Prefs::SetInt("UserData_money", 500);
    Prefs::SetInt(SDKManager::kBannerOpenKey, 0);
    Prefs::SetInt("Rateme_nowShowRateme", 1);
    auto* demo = GameObject::Create("Demo")->AddComponent<devkit::SDKDemoScene>();
    world.Step();
    demo->DeleteAllPlayerPrefs();
    // The keys are checked a frame after the wipe, so a component that writes its value back
    // during that frame is caught as well.
    world.Step();
    for (const char* key : {"UserData_money", SDKManager::kBannerOpenKey, "Rateme_nowShowRateme"})
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
    EXPECT_EQ(BoxText(), devkit::SDKDemoScene::deletedAllTip);
    MessageBox* box = MessageBox::_instance.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Shown(box->okButton));
    EXPECT_EQ(box->okButtonText->text(), "Yes");
    EXPECT_FALSE(Shown(box->noButton)) << "no answer keeps playing over the emptied store";
    EXPECT_FALSE(Shown(box->cancelButton));
}

TEST(SdkDemoScene, CountsPositionsAndTheMarker) {
    engine::testing::World world;
    auto* demo = GameObject::Create("Demo")->AddComponent<devkit::SDKDemoScene>();
    auto* field = GameObject::Create("Count")->AddComponent<devkit::InputField>();
    auto* position = DropDown("Position");
    demo->levelIndexInputField = field;
    demo->adPositionDownItem = position;
    world.Step();
    // The count carries over from row to row: "7" sets 7, "x" is no number and leaves 7, "-2" sets
    // -2, and empty input leaves -2. Reordering the rows changes the expected values.
    for (const auto& [typed, expected] : std::vector<std::pair<std::string, int>>{{"7", 7}, {"x", 7}, {"-2", -2}, {"", -2}}) {
        field->SetText(typed);
        demo->LevelIndexChange();
        EXPECT_EQ(devkit::SDKDemoScene::count, expected) << "\"" << typed << "\"";
    }
    // Each of the two calls below adds one to the count, so 3 becomes 5, even though the event
    // name is the same.
    devkit::SDKDemoScene::count = 3;
    demo->TestAnalytics("Level_Done");
    demo->TestAnalytics("Level_Done");
    EXPECT_EQ(devkit::SDKDemoScene::count, 5);
    EXPECT_EQ(position->Value(), "SplashScreen");
    position->SetValue("GamePause");
    position->ValueChangeEvent.Invoke(position, position);
    EXPECT_EQ(demo->adPosition, InterstitialAdPosition::GamePause);
    // A name that is no position is handed straight to the handler; the demo has to keep the last
    // valid choice.
    position->SetStoredValue("Nowhere");
    demo->OnAdPositionChange(position);
    EXPECT_EQ(demo->adPosition, InterstitialAdPosition::GamePause);
    demo->SetTimeScaleFreeze();
    world.Step();
    EXPECT_EQ(Time::timeScale, 0);
    // The time scale is static, so the order freeze then normal also leaves it at 1 when the test
    // ends.
    demo->SetTimeScaleNormal();
    world.Step();
    EXPECT_EQ(Time::timeScale, 1);
    // The count is static and outlives the world; it is put back so later tests start from 0.
    devkit::SDKDemoScene::count = 0;
}

// ---------------------------------------------------------------- video panel

TEST(VideoScene, ScanningAFolder) {
    engine::testing::World world;
    const fs::path dir = world.dataDir() / "videos";
    // The names probe the extension match: "A.MP4" must be found whatever its case, and a file
    // called just "mp4" has no extension and must not. "sub/c.mp4" shows that subfolders are
    // searched and that results are relative to the scanned folder.
    for (const char* name : {"b.mp4", "A.MP4", "clip.webm", "notes.txt", "sub/c.mp4", "mp4"}) WriteFile(dir / name, "x");
    struct Case {
        std::string folder;
        std::vector<std::string> formats;
        std::vector<std::string> files;
    } cases[] = {
        {dir.string(), {"mp4"}, {"A.MP4", "b.mp4", "sub/c.mp4"}},
        {dir.string() + "/", {"mp4"}, {"A.MP4", "b.mp4", "sub/c.mp4"}},
        {dir.string(), {"mp4", "webm"}, {"A.MP4", "b.mp4", "clip.webm", "sub/c.mp4"}},
        {(dir / "missing").string(), {"mp4"}, {}},
        {"", {"mp4"}, {}},
    };
    for (const Case& c : cases) {
        // The old entry shows that the list is replaced and not extended, and that it is emptied
        // even when the folder is missing or no folder is given.
        std::vector<std::string> list{"stale"};
        devkit::MedaiPlayerTestDemo::ScanVideoFiles(list, c.folder, c.formats);
        EXPECT_EQ(list, c.files) << c.folder;
    }
}

TEST(VideoScene, NextSpeedCycles) {
    using D = devkit::MedaiPlayerTestDemo;
    // The values are exactly representable as floats, so comparing with EXPECT_EQ is sound. From 1
    // at index 1 the next is 2; an empty list returns the current speed, here 3, unchanged.
    const std::vector<float> speeds{0.5f, 1, 2, 4};
    EXPECT_EQ(D::NextSpeedOf(speeds, 1), 2);
    EXPECT_EQ(D::NextSpeedOf(speeds, 4), 0.5f) << "after the last, the first";
    EXPECT_EQ(D::NextSpeedOf(speeds, 3), 0.5f) << "a speed not in the list: the first";
    EXPECT_EQ(D::NextSpeedOf({}, 3), 3);
}

TEST(VideoScene, ButtonsShowTheFilesAndAClickPlaysOne) {
    engine::testing::World world;
    const fs::path dir = world.dataDir() / "videos";
    fs::create_directories(dir);
    // A real clip is needed because the test decodes and plays it; the folder scan alone would
    // accept a file with any content.
    fs::copy_file(fs::path(PARKSIM_SOURCE_DIR) / "tests/fixtures/video/quad_h264.mp4", dir / "4_quad.mp4");
    GameObject* screen = GameObject::Create("Screen");
    auto* player = screen->AddComponent<Quillet::PromotVideoPlayer>();
    auto* demo = GameObject::Create("Demo")->AddComponent<devkit::MedaiPlayerTestDemo>();
    std::vector<ui::Button*> buttons;
    // Three buttons for one file leave two spare, which must show "Null" and do nothing when
    // pressed.
    for (int i = 0; i < 3; ++i) {
        GameObject* b = GameObject::Create("File" + std::to_string(i));
        buttons.push_back(b->AddComponent<ui::Button>());
        GameObject* label = GameObject::Create("Label");
        label->transform()->SetParent(b->transform());
        label->AddComponent<ui::Text>();
        demo->buttons.push_back(buttons.back());
    }
    // Folder and player are set before the first frame, in which the demo scans the folder and
    // labels its buttons.
    demo->videoFolder = dir.string();
    demo->videoPlayer = player;
    world.Step();
    const char* labels[] = {"4_quad.mp4", "Null", "Null"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[i]->GetComponentInChildren<ui::Text>()->text(), labels[i]);

    buttons[1]->Press();  // beyond the list: nothing plays
    buttons[0]->Press();
    VideoPlayer* media = demo->media();
    ASSERT_NE(media, nullptr);
    // The result is not checked here, so that the ASSERT after it can print the player's own error
    // if playback did not start.
    StepUntil(world, [&] { return media->isPlaying(); });
    ASSERT_TRUE(media->isPlaying()) << media->lastError();
    // One step from speed 1 gives the "Speed :2" in the line below, and the toggle turns looping
    // off, hence "loop False".
    demo->NextSpeed();
    demo->ToggleInverseLoop();
    const std::string line = devkit::MedaiPlayerTestDemo::StateLine(media);
    // rfind with position 0 is a prefix test. It stops at the opening bracket of the duration, so
    // the exact times of the clip are left open.
    EXPECT_EQ(line.rfind(" ->loop False ->Szie :(160 , 90) -> texture size 160.90 ->Speed :2 ->Duration :(", 0), 0u) << line;
    EXPECT_NE(line.find(" \n->State :-> isPlaying True-> isPaused False-> isPrepared True"), std::string::npos) << line;
    demo->ChangeMuteState(true);
    EXPECT_EQ(devkit::MedaiPlayerTestDemo::MuteLine(media), " -> mute :True");
    demo->Pause();
    demo->Play();
    // Starting again may take several frames, so this waits instead of looking once.
    StepUntil(world, [&] { return media->isPlaying(); });
    EXPECT_TRUE(media->isPlaying()) << "PLAY after PAUSE plays again: " << devkit::MedaiPlayerTestDemo::StateLine(media) << media->lastError();
}

// ---------------------------------------------------------------- text input

TEST(InputField, TypingEditingAndEndingTheEdit) {
    engine::testing::World world;
    auto* field = GameObject::Create("Field")->AddComponent<devkit::InputField>();
    std::vector<std::string> ended;
    // Collects the text of each finished edit, so the end of the test can check both what was
    // reported and how often.
    field->onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });
    field->characterLimit = 6;
    field->SetText("ab");
    Input::InjectText("cd");
    world.Step();
    EXPECT_EQ(field->text(), "ab") << "typing reaches only a focused field";
    field->ActivateInputField();
    // The input holds "c", the control character 0x01 and the two UTF-8 bytes of one accented
    // letter. The control character must go, and the two bytes must stay together.
    Input::InjectText("c\x01\xC3\xA9");
    world.Step();
    EXPECT_EQ(field->text(), "abc\xC3\xA9") << "control characters dropped, code points kept";
    // One press removes the whole accented letter, both bytes of it; dropping a single byte would
    // leave broken UTF-8. The release is sent too, so the key does not stay held.
    Input::InjectKey(KeyCode::Backspace, true);
    Input::InjectKey(KeyCode::Backspace, false);
    world.Step();
    EXPECT_EQ(field->text(), "abc");
    // Three characters are in the field and the limit is 6, so "def" fits and "gh" is cut off; the
    // input is shortened, not refused as a whole.
    Input::InjectText("defgh");
    world.Step();
    EXPECT_EQ(field->text(), "abcdef") << "the limit counts code points";
    Input::InjectKey(KeyCode::Return, true);
    Input::InjectKey(KeyCode::Return, false);
    world.Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"abcdef"});
    // The Return key has already ended the edit, so closing a field without focus must not report
    // a second time.
    field->DeactivateInputField();
    EXPECT_EQ(ended.size(), 1u) << "an edit ends once";
}

}  // namespace
