/*
 * Feeds DataTables::Init two hostile texts, a number too large for a double and a very deep
 * nesting, and expects a refusal that names source and place and leaves no tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/data/data_tables.h"
#include "engine/data/temp_dir.h"

namespace engine {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests/fixtures/bad_input";

TEST(DataTablesBadInput, OverflowAndDeepNestingAreRefusedWithTheSourceAndPlace) {
    struct Case {
        std::string text;
        // Column 144 holds the 129th open brace: 17 columns with two braces come first, then the
        // 127th appended one.
        const char* error;
    } cases[] = {
        {testing::ReadFile(kFixtures / "gde_data_1e999.json"), "gde_data: not valid JSON: line 1, column 72: number out of range"},
        {"{\"tables\": {\"T\": " + std::string(80000, '{'), "gde_data: not valid JSON: line 1, column 144: nesting deeper"},
    };
    for (const Case& c : cases) {
        // Init keeps its first outcome, so each case needs a reset.
        DataTables::ResetForTests();
        LogCapture log;
        EXPECT_FALSE(DataTables::Init(c.text, "gde_data"));
        EXPECT_TRUE(log.ContainsAt(LogLevel::Error, c.error)) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_TRUE(DataTables::GetTableNames().empty());
    }
    DataTables::ResetForTests();
}

}  // namespace
}  // namespace engine
