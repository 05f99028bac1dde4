/*
 * Checks the settings store: how Load layers a defaults file, a user file and key=value overrides,
 * how typed reads fall back, and what reaches the log. Nested objects become dotted keys such as
 * b.c, and a later layer replaces single keys, not whole objects. Load returns false when a layer
 * has a problem but still applies the good ones. The store is static, so the fixture empties it
 * before and after each test.
 */
#include "engine/base/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random part keeps the directories of test processes running side by side apart.
        dir_ = fs::temp_directory_path() /
               ("parksim_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        Settings::Clear();
    }
    void TearDown() override {
        Settings::Clear();
        std::error_code ec;
        // With an error code this overload reports failure without throwing, so a cleanup problem
        // does not fail the test.
        fs::remove_all(dir_, ec);
    }
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        // Binary mode writes the text byte for byte, and the temporary stream is closed before the
        // path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Searches the context as well as the text, so a value that slipped into either is found.
    bool AnyLineContains(const LogCapture& log, const std::string& fragment) {
        for (const LogLine& l : log.lines())
            if (l.text.find(fragment) != std::string::npos || l.context.find(fragment) != std::string::npos) return true;
        return false;
    }

    fs::path dir_;
};

TEST_F(SettingsTest, UserFileThenOverridesWinOverDefaults) {
    fs::path defaults = Write("defaults.json", R"({"a": 1, "b": {"c": "x", "d": 2.5}, "flag": true, "n": null})");
    fs::path user = Write("user.json", R"({"a": 2, "b": {"c": "y"}})");
    LogCapture log;
    // Here b.c goes from x to y to z, while b.d keeps 2.5 because the user file does not mention
    // it. Spaces around an override's key are dropped, and "empty=" sets a value that is present
    // but empty.
    EXPECT_TRUE(Settings::Load(defaults, user, {"b.c=z", "new = 1", "empty="}));
    EXPECT_EQ(Settings::GetInt("a"), 2);
    EXPECT_EQ(Settings::GetString("b.c"), "z");
    EXPECT_EQ(Settings::GetDouble("b.d"), 2.5);
    EXPECT_TRUE(Settings::GetBool("flag"));
    EXPECT_EQ(Settings::GetInt("new"), 1);
    EXPECT_TRUE(Settings::Has("empty"));
    EXPECT_EQ(Settings::GetString("empty", "def"), "");
    // A JSON null is stored as an empty value, so the key exists and the fallback is not used.
    EXPECT_EQ(Settings::GetString("n", "def"), "");
    EXPECT_FALSE(Settings::Has("b"));  // objects flatten; only leaves are values
    EXPECT_EQ(Settings::GetString("missing", "def"), "def");
    EXPECT_FALSE(log.ContainsAt(LogLevel::Error, "Settings"));

    // Loading again starts from a clean store.
    EXPECT_TRUE(Settings::Load(defaults, dir_ / "absent.json", {}));
    EXPECT_EQ(Settings::GetInt("a"), 1);
    EXPECT_EQ(Settings::GetString("b.c"), "x");
    EXPECT_FALSE(Settings::Has("new"));
}

TEST_F(SettingsTest, MalformedFileIsReportedWithLineAndSkipped) {
    fs::path defaults = Write("defaults.json", R"({"a": 1, "b": "keep"})");
    fs::path user = Write("user.json", "{\n  \"a\": 5,\n  \"b\": oops\n}\n");
    LogCapture log;
    EXPECT_FALSE(Settings::Load(defaults, user, {}));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, user.string()));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "line 3"));
    EXPECT_EQ(Settings::GetInt("a"), 1);  // nothing of the broken file is taken
    EXPECT_EQ(Settings::GetString("b"), "keep");

    // Valid JSON, but the top level has to be an object.
    fs::path notObject = Write("array.json", "[1, 2]");
    log.Clear();
    EXPECT_FALSE(Settings::Load(notObject, {}, {}));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, notObject.string()));

    log.Clear();
    // Unlike an absent user file, an absent defaults file makes Load fail.
    EXPECT_FALSE(Settings::Load(dir_ / "nothing.json", {}, {"a=3"}));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "nothing.json"));
    EXPECT_EQ(Settings::GetInt("a"), 3);  // overrides still apply
}

TEST_F(SettingsTest, BadOverridesAreLoggedAndSkipped) {
    fs::path defaults = Write("defaults.json", R"({"a": 1})");
    LogCapture log;
    // One override has no equals sign and one has no key. Both are skipped, and the good one after
    // them still applies.
    EXPECT_FALSE(Settings::Load(defaults, {}, {"novalue", "=5", "a=2"}));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "novalue"));
    EXPECT_FALSE(Settings::Has("novalue"));
    EXPECT_FALSE(Settings::Has(""));
    EXPECT_EQ(Settings::GetInt("a"), 2);
}

TEST_F(SettingsTest, SecretValuesNeverReachTheLog) {
    fs::path defaults = Write("defaults.json", R"({"promotion": {"appSecret": "", "appKey": ""}})");
    // The value has no quotes, so the parse error falls right on it. The message must give the
    // place without quoting the text there.
    fs::path user = Write("user.json", "{\"promotion\": {\"appSecret\": s3cr3tvalue}}");
    LogCapture log;
    // The last override uses a colon and is rejected, which tests that the report about a bad
    // override leaves its value out too. The result is not checked because this load is meant to
    // hit errors.
    Settings::Load(defaults, user,
                   {"promotion.appSecret=hunter2", "ads.sdkKey=abcdef", "db.Password=pw123", "promotion.appSecret:typo9"});
    // Reading this as a number fails and returns the fallback 4; the log must not show the bad
    // value.
    Settings::Set("api.KEY", "notanumber");
    EXPECT_EQ(Settings::GetInt("api.KEY", 4), 4);
    EXPECT_EQ(Settings::GetString("promotion.appSecret"), "hunter2");
    for (const char* secret : {"hunter2", "abcdef", "pw123", "typo9", "s3cr", "notanumber"})
        EXPECT_FALSE(AnyLineContains(log, secret)) << secret;
    EXPECT_TRUE(log.Contains("promotion.appSecret"));  // the key name is shown
    // Matching ignores case, as the PASSWORD key below shows.
    EXPECT_TRUE(Settings::IsSensitiveKey("promotion.appKey"));
    EXPECT_TRUE(Settings::IsSensitiveKey("x.PASSWORD"));
    EXPECT_FALSE(Settings::IsSensitiveKey("ads.fillRate"));
}

TEST_F(SettingsTest, TypedReadsFallBackOnBadValues) {
    struct Case {
        const char* value;
        int asInt;
        float asFloat;
        int asBool;  // -1: default
    };
    // "1.5" is no integer, so GetInt falls back rather than truncating. 99999999999 does not fit
    // an int and falls back too, without clamping, while the float read gives 1e11.
    const Case cases[] = {
        {"12", 12, 12.0f, -1},   {" 7 ", 7, 7.0f, -1},      {"1.5", -9, 1.5f, -1}, {"abc", -9, -9.0f, -1},
        {"true", -9, -9.0f, 1}, {"FALSE", -9, -9.0f, 0},   {"1", 1, 1.0f, 1},     {"0", 0, 0.0f, 0},
        {"", -9, -9.0f, -1},    {"99999999999", -9, 1e11f, -1},
    };
    // A fresh key per run: bad values warn at most once a second per key.
    static int run = 0;
    // The counter lasts as long as the process, so repeating the test within one run still gives a
    // new key.
    const std::string key = "typed" + std::to_string(++run);
    LogCapture log;
    for (const auto& c : cases) {
        Settings::Set(key, c.value);
        EXPECT_EQ(Settings::GetInt(key, -9), c.asInt) << c.value;
        EXPECT_EQ(Settings::GetFloat(key, -9.0f), c.asFloat) << c.value;
        // The read below passes true as its default, so -1 in the table expects true.
        bool expected = c.asBool < 0 ? true : c.asBool == 1;
        EXPECT_EQ(Settings::GetBool(key, true), expected) << c.value;
    }
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "\"" + key + "\" is not a"));
}

TEST_F(SettingsTest, UserConfigPathFollowsXdg) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned. After that, oldXdg
    // serves only to tell whether the variable was set.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    EXPECT_EQ(Settings::UserConfigPath(), dir_ / "parksim" / "settings.json");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: ignored
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(Settings::UserConfigPath(), fs::path(home) / ".config" / "parksim" / "settings.json");
    }
    // Puts the environment back for later tests. A variable that was unset is removed again rather
    // than left empty.
    if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsTest, ShippedDefaultsLoad) {
    LogCapture log;
    ASSERT_TRUE(Settings::Load(fs::path(PARKSIM_SOURCE_DIR) / "assets" / "settings.json", {}, {}));
    EXPECT_EQ(Settings::GetString("product.name"), "ParkSim");
    EXPECT_EQ(Settings::GetInt("screen.width"), 1280);
    EXPECT_EQ(Settings::GetInt("screen.height"), 720);
    EXPECT_EQ(Settings::GetFloat("ads.fillRate"), 1.0f);
    // The fallback of -1 differs from the expected 0, so this passes only if the file really holds
    // the value.
    EXPECT_EQ(Settings::GetFloat("ads.failRate", -1), 0.0f);
    EXPECT_EQ(Settings::GetFloat("ads.videoSeconds"), 5.0f);
    EXPECT_TRUE(Settings::Has("ads.sdkKey"));
    EXPECT_EQ(Settings::GetString("promotion.host", "x"), "");
    EXPECT_EQ(Settings::GetString("permissions.default"), "granted");
    EXPECT_TRUE(Settings::GetBool("analytics.enabled"));
    EXPECT_TRUE(Settings::GetBool("input.snap"));
    EXPECT_EQ(Settings::GetFloat("input.sensitivity"), 3.0f);
}

}  // namespace
}  // namespace engine
