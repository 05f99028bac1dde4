/*
 * Checks that JSON text is refused, with line and column, when it nests too deep or holds a number
 * too large for a double. The first test calls the checker directly; the second goes through
 * Settings, which must report the same place and carry on with the defaults.
 */
#include "engine/base/json_limits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/base/settings.h"

namespace engine {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests/fixtures/bad_input";

// Nested(3) gives [[[]]].
std::string Nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

// The reported column is that of the first bracket past the limit, or of the number's first
// character, sign included. Only overflow is refused: a value that underflows, the largest double
// and a 30-digit integer all pass.
TEST(JsonLimits, RefusesDeepNestingAndHugeNumbersWithThePlace) {
    struct Case {
        std::string text;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {Nested(kMaxJsonDepth), nullptr},
        {Nested(kMaxJsonDepth + 1), "line 1, column 129: nesting deeper than 128 levels"},
        {Nested(100000), "nesting deeper than 128 levels"},
        {"{\"a\": \"[[[[\\\"{{{{\"}", nullptr},  // brackets inside strings do not count
        {"{\n  \"volume\": 1e999\n}", "line 2, column 13: number out of range"},
        {"[-1E+400]", "line 1, column 2: number out of range"},
        {"[1e-999, 1.7976931348623157e308, 123456789012345678901234567890]", nullptr},
    };
    for (const Case& c : cases) {
        std::string error;
        const bool ok = CheckJsonText(c.text, &error);
        EXPECT_EQ(ok, c.error == nullptr) << c.text.substr(0, 40);
        if (c.error) {
            // A substring search, because the row with 100000 levels gives only part of the
            // message.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(JsonLimits, SettingsFileWithAnOverflowingNumberStartsWithTheDefaults) {
    const auto dir = std::filesystem::temp_directory_path() / ("parksim-json-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto defaults = dir / "defaults.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(defaults) << R"({"volume": 0.5, "product": {"name": "ParkSim"}})";
    const auto user = kFixtures / "settings_1e999.json";
    LogCapture log;
    EXPECT_FALSE(Settings::Load(defaults, user, {}));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, user.string() + ": line 2, column 13: number out of range"));
    EXPECT_FLOAT_EQ(Settings::GetFloat("volume"), 0.5f);
    EXPECT_EQ(Settings::GetString("product.name"), "ParkSim");

    // The prefix takes 6 columns and the outer object counts as one level, so the 128th bracket is
    // level 129, at column 6 + 128 = 134.
    EXPECT_FALSE(Settings::MergeJson("{\"a\": " + Nested(60000) + "}", "deep.json"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "deep.json: line 1, column 134: nesting deeper than 128 levels"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
