/*
 * Drives the platform::device functions through the settings and environment variables they read,
 * and checks what they return, record or log. Each test gets a fresh fixture holding its own test
 * world, whose log the tests search and whose frame steps deliver permission answers. The fixture
 * copies the settings before the test body runs and remembers an environment variable when a test
 * first changes it through SetEnv, then puts both back afterwards. Tests of links, folders and the
 * screen switch change their inputs in sequence, so later checks in a body depend on the earlier
 * lines.
 */
#include "platform/device/device.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/settings.h"
#include "engine/testing/world.h"

namespace {

namespace device = platform::device;
using device::PermissionAnswer;

// Restores the settings and the environment variables a test changes.
class DeviceTest : public ::testing::Test {
protected:
    // Runs after the world member is built, so the copy holds the settings as they stand once a
    // world exists.
    void SetUp() override {
        for (const std::string& k : engine::Settings::Keys()) savedSettings_[k] = engine::Settings::GetString(k);
    }
    void TearDown() override {
        // Clearing has to come first: setting the saved values again would repair changed keys but
        // leave behind keys a test added, such as device.sdkVersion.
        engine::Settings::Clear();
        for (const auto& [k, v] : savedSettings_) engine::Settings::Set(k, v);
        for (const auto& [name, value] : savedEnv_) {
            // An empty optional means the variable did not exist before the test, so it is removed
            // again rather than set to an empty text.
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    // A null value removes the variable, while "" sets it to an empty text; the language test
    // needs both forms.
    void SetEnv(const std::string& name, const char* value) {
        // Only the first change of a name is saved. LC_ALL is changed three times in one test, and
        // saving again would replace the original value with one of the test's own.
        if (!savedEnv_.count(name)) {
            const char* old = std::getenv(name.c_str());
            // The old value is copied into a string because a later setenv may invalidate the
            // pointer getenv returned.
            savedEnv_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
    }

    engine::testing::World world;

private:
    std::map<std::string, std::string> savedSettings_;
    std::map<std::string, std::optional<std::string>> savedEnv_;
};

TEST_F(DeviceTest, LinksPassOnlyWebAndMarketSchemesWithoutControlCharacters) {
    engine::Settings::Set("device.storeWebAddress", "https://store.example/store/apps");
    struct Case {
        const char* url;
        const char* resolved;  // "" = refused
    } cases[] = {
        {"https://example.com/a?b=c", "https://example.com/a?b=c"},
        {"HTTP://example.com/", "HTTP://example.com/"},
        {"market://details?id=com.a.b", "https://store.example/store/apps/details?id=com.a.b"},
        {"market://search?q=pub:Some Name", "https://store.example/store/apps/search?q=pub:Some Name"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"itms-apps://x", ""},
        {"-https://example.com", ""},
        {"https://example.com/\nrm", ""},
        {"https://example.com/\x7f", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(device::ResolveLink(c.url), c.resolved) << c.url;

    // Without a store address a market link has nothing to map to, so it is refused like a bad
    // scheme.
    engine::Settings::Set("device.storeWebAddress", "");
    EXPECT_EQ(device::ResolveLink("market://details?id=x"), "");
    engine::Settings::Set("device.storeWebAddress", "http://store.example/");
    EXPECT_EQ(device::ResolveLink("market://details?id=x"), "") << "the store page must be https";
}

TEST_F(DeviceTest, OpenLinkRecordsAndLogsWithoutRunningAnythingInATestWorld) {
    EXPECT_TRUE(device::OpenLink("https://example.com/page"));
    EXPECT_FALSE(device::OpenLink("ftp://example.com/page"));
    // Two links were asked for and one was refused, so one entry shows that refused links are not
    // recorded. ASSERT stops the test here because the next line would read past the end of an
    // empty list.
    ASSERT_EQ(device::OpenedLinks().size(), 1u);
    EXPECT_EQ(device::OpenedLinks()[0], "https://example.com/page");
    EXPECT_TRUE(world.log().Contains("device: open link https://example.com/page"));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Warning, "device: link refused"));
}

TEST_F(DeviceTest, InstalledPackagesAreASetLookUp) {
    engine::Settings::Set("device.installedPackages", "com.a.one, com.b.two\tcom.c.three");
    EXPECT_TRUE(device::IsPackageInstalled("com.a.one"));
    EXPECT_TRUE(device::IsPackageInstalled("com.b.two"));
    EXPECT_TRUE(device::IsPackageInstalled("com.c.three"));
    // "com.a" is a prefix of an installed name, and the last check passes a piece of the setting's
    // own text. A substring search would accept both; matching whole names does not.
    EXPECT_FALSE(device::IsPackageInstalled("com.a"));
    EXPECT_FALSE(device::IsPackageInstalled(""));
    EXPECT_FALSE(device::IsPackageInstalled("com.a.one, com.b.two"));
}

// p.internet has no entry of its own and falls back to permissions.default, while the other two
// entries override that default. "denied" and "never" both read as not granted and differ only in
// the answer a request delivers.
TEST_F(DeviceTest, PermissionsAreAnsweredFromSettingsInALaterFrame) {
    engine::Settings::Set("permissions.default", "granted");
    engine::Settings::Set("permissions.p.write", "denied");
    engine::Settings::Set("permissions.p.files", "never");
    EXPECT_TRUE(device::IsPermissionGranted("p.internet"));
    EXPECT_FALSE(device::IsPermissionGranted("p.write"));
    EXPECT_FALSE(device::IsPermissionGranted("p.files"));

    std::vector<std::pair<std::string, PermissionAnswer>> answers;
    world.Step();
    device::RequestPermissions({"p.internet", "p.write", "p.files"},
                               [&](const std::string& p, PermissionAnswer a) { answers.emplace_back(p, a); });
    EXPECT_TRUE(answers.empty()) << "never inside the request";
    // One step delivers the three answers, one callback call per permission and in the order they
    // were asked for.
    world.Step();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], std::make_pair(std::string("p.internet"), PermissionAnswer::Granted));
    EXPECT_EQ(answers[1], std::make_pair(std::string("p.write"), PermissionAnswer::Denied));
    EXPECT_EQ(answers[2], std::make_pair(std::string("p.files"), PermissionAnswer::DeniedAndDontAskAgain));
    // Further frames would expose a request that stays queued after it was answered.
    world.Steps(3);
    EXPECT_EQ(answers.size(), 3u) << "each request is answered once";
}

TEST_F(DeviceTest, SdkVersionIsMinusOneUnlessSet) {
    EXPECT_EQ(device::SdkVersion(), -1);
    engine::Settings::Set("device.sdkVersion", "33");
    EXPECT_EQ(device::SdkVersion(), 33);
}

// The encoding after the dot and the letter case do not matter, but Chinese needs its region:
// zh_CN and zh_TW have names, while zh alone and zh_HK are Unknown.
TEST_F(DeviceTest, LanguageComesFromTheLocaleByTheFixedTable) {
    const std::pair<const char*, const char*> table[] = {
        {"en_US.UTF-8", "English"}, {"en", "English"},      {"EN_gb", "English"},
        {"zh_CN.UTF-8", "ChineseSimplified"},               {"zh_TW.Big5", "ChineseTraditional"},
        {"zh_HK.UTF-8", "Unknown"}, {"zh", "Unknown"},      {"de_DE.UTF-8", "Unknown"},
        {"C", "Unknown"},           {"POSIX", "Unknown"},   {"", "Unknown"},
    };
    for (const auto& [locale, name] : table) EXPECT_EQ(device::LanguageNameForLocale(locale), name) << locale;

    // An empty LC_ALL counts as not set, so the choice passes on to LC_MESSAGES.
    SetEnv("LC_ALL", "");
    SetEnv("LC_MESSAGES", "zh_TW.UTF-8");
    SetEnv("LANG", "en_US.UTF-8");
    EXPECT_EQ(device::LanguageName(), "ChineseTraditional") << "LC_MESSAGES before LANG";
    SetEnv("LC_ALL", "zh_CN.UTF-8");
    EXPECT_EQ(device::LanguageName(), "ChineseSimplified") << "LC_ALL first";
    // With both removed, LANG decides; it still holds en_US.UTF-8 from above.
    SetEnv("LC_ALL", nullptr);
    SetEnv("LC_MESSAGES", nullptr);
    EXPECT_EQ(device::LanguageName(), "English");
}

TEST_F(DeviceTest, LocationZoneIsEmptyAndLoggedOnce) {
    EXPECT_EQ(device::LocationZoneName(), "");
    // The repeated call is what gives the log count below its meaning: two calls, one line.
    EXPECT_EQ(device::LocationZoneName(), "");
    EXPECT_EQ(world.log().Count("GetCountryZone. UnSupport platform:(Linux), return empty"), 1);
}

// Keeps every value in order, so a test sees repeated or missing calls and not just the last
// state.
struct RecordingSwitch : device::ScreenSleepSwitch {
    std::vector<bool> calls;
    void SetScreenSaverEnabled(bool enabled) override { calls.push_back(enabled); }
};

TEST_F(DeviceTest, ScreenSleepGoesThroughTheSwitch) {
    auto sw = std::make_shared<RecordingSwitch>();
    device::SetScreenSleepSwitch(sw);
    ASSERT_EQ(sw->calls, std::vector<bool>{true}) << "a new switch learns the current choice";
    // The switch takes the opposite sense: never sleeping means the screen saver is disabled. The
    // recorded calls are therefore true on installation, false here, and true again once the
    // choice is undone.
    device::SetScreenNeverSleep(true);
    EXPECT_TRUE(device::IsScreenNeverSleep());
    EXPECT_STREQ(device::ScreenSleepText(), "NeverSleep");
    device::SetScreenNeverSleep(false);
    EXPECT_STREQ(device::ScreenSleepText(), "SystemSetting");
    EXPECT_EQ(sw->calls, (std::vector<bool>{true, false, true}));
    // SDL's switch does nothing without SDL video (and must not crash).
    device::SetScreenSleepSwitch(device::SdlScreenSleepSwitch());
    device::SetScreenNeverSleep(true);
    device::SetScreenSleepSwitch(nullptr);
}

TEST_F(DeviceTest, ClipboardKeepsTheLastTextWithoutAWindow) {
    EXPECT_EQ(device::GetClipboardText(), "");
    device::SetClipboardText("support@example.com");
    EXPECT_EQ(device::GetClipboardText(), "support@example.com");
}

TEST_F(DeviceTest, FoldersFollowTheRootElseTheXdgDirectories) {
    // A test world's device lives in a temporary folder of its own.
    EXPECT_NE(device::DataDir().string().find("parksim-device-"), std::string::npos);
    // A set root wins over the environment: it is the data folder itself, and the cache and
    // pictures folders lie under it.
    device::SetFolderRoot("/tmp/some-root");
    EXPECT_EQ(device::DataDir(), "/tmp/some-root");
    EXPECT_EQ(device::CacheDir(), "/tmp/some-root/cache");
    EXPECT_EQ(device::PicturesDir(), "/tmp/some-root/Pictures");

    // An empty root hands the choice back to the environment, which the rest of the test varies.
    device::SetFolderRoot({});
    SetEnv("HOME", "/home/someone");
    SetEnv("XDG_DATA_HOME", "/x/data");
    SetEnv("XDG_CACHE_HOME", "relative/cache");  // relative: invalid, ignored
    SetEnv("XDG_PICTURES_DIR", "/x/pics");
    EXPECT_EQ(device::DataDir(), "/x/data/parksim");
    // The ignored relative value leaves the default under HOME. Data and cache folders get a
    // parksim subfolder; the pictures folder is used as it is.
    EXPECT_EQ(device::CacheDir(), "/home/someone/.cache/parksim");
    EXPECT_EQ(device::PicturesDir(), "/x/pics");
    SetEnv("XDG_DATA_HOME", nullptr);
    SetEnv("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(device::DataDir(), "/home/someone/.local/share/parksim");
    EXPECT_EQ(device::PicturesDir(), "/home/someone/Pictures");
}

}  // namespace
