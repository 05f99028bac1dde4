/*
 * These tests cover the static DataTables store, which loads JSON tables of typed rows once and
 * then answers look-ups by row key and field name. Small documents go in through Init, and the
 * tests compare the typed reads, the key lists and the captured log lines with the text. Faults
 * inside a row or schema cost just that part and one error, while a broken document makes the
 * whole load fail. Because the store is shared by the process and keeps its first load, the
 * fixtures reset it around each test.
 */
#include "engine/data/data_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

using Strings = std::vector<std::string>;

// Resets on both sides: before, so that Init really loads, and after, so that no rows reach a
// later test in the same process.
class DataTablesTest : public ::testing::Test {
protected:
    void SetUp() override { DataTables::ResetForTests(); }
    void TearDown() override { DataTables::ResetForTests(); }
};

// Two small tables with every field type; rows deliberately not in alphabetical order.
constexpr const char* kSample = R"({"tables": {
  "Thing": {
    "schema": {"on": "bool", "n": "int", "x": "float", "name": "string", "tint": "color", "tint2": "color",
               "other": "ref:Part", "anyRef": "ref", "parts": "list<ref:Part>", "tags": "list<string>",
               "counts": "list<int>"},
    "rows": [
      {"key": "zeta", "on": true, "n": -7, "x": 2.5, "name": "卡车 {0}", "tint": "#FF800040",
       "tint2": [0.25, 0.5, 1], "other": "p2", "anyRef": "alpha", "parts": ["p2", "p1", "p2"],
       "tags": ["a", ""], "counts": [3, -1]},
      {"key": "alpha", "n": 60, "name": null},
      {"key": "mid", "parts": [], "x": 4}
    ]
  },
  "Part": {"schema": {"w": "int"}, "rows": [{"key": "p1", "w": 1}, {"key": "p2", "w": 2}]},
  "Empty": {"schema": {}, "rows": []}
}})";

TEST_F(DataTablesTest, KeysComeInFileOrderWithTheirTables) {
    // Captures from before Init, so the empty log proves that the sample loads without a
    // complaint.
    LogCapture log;
    ASSERT_TRUE(DataTables::Init(kSample, "sample"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(DataTables::IsInitialised());
    EXPECT_EQ(DataTables::GetRowKeys("Thing"), (Strings{"zeta", "alpha", "mid"}));
    EXPECT_EQ(DataTables::GetRowKeys("Part"), (Strings{"p1", "p2"}));
    EXPECT_TRUE(DataTables::GetRowKeys("Empty").empty());
    EXPECT_TRUE(DataTables::GetRowKeys("Nope").empty());
    // Table names come back sorted, though the file lists Thing, Part, Empty. Row keys keep the
    // file's order instead.
    EXPECT_EQ(DataTables::GetTableNames(), (Strings{"Empty", "Part", "Thing"}));
    EXPECT_TRUE(DataTables::ExistKey("p1"));
    EXPECT_FALSE(DataTables::ExistKey("Thing"));  // table names are not rows
    EXPECT_FALSE(DataTables::ExistKey(""));
    EXPECT_EQ(DataTables::TableOf("alpha"), "Thing");
    // An unknown row gives an empty table name and not an error.
    EXPECT_EQ(DataTables::TableOf("missing"), "");
}

TEST_F(DataTablesTest, TypedReadsGiveTheFileValues) {
    ASSERT_TRUE(DataTables::Init(kSample));
    bool on = false;
    int n = 0;
    float x = 0;
    std::string s;
    Color c;
    Strings list;
    std::vector<int> ints;
    ASSERT_TRUE(DataTables::TryGetBool("zeta", "on", on));
    EXPECT_TRUE(on);
    ASSERT_TRUE(DataTables::TryGetInt("zeta", "n", n));
    EXPECT_EQ(n, -7);
    ASSERT_TRUE(DataTables::TryGetFloat("zeta", "x", x));
    EXPECT_EQ(x, 2.5f);
    ASSERT_TRUE(DataTables::TryGetFloat("mid", "x", x));
    EXPECT_EQ(x, 4.f);  // an integral number in a float field
    ASSERT_TRUE(DataTables::TryGetFloat("alpha", "n", x));
    EXPECT_EQ(x, 60.f);  // an int field read as float
    ASSERT_TRUE(DataTables::TryGetString("zeta", "name", s));
    EXPECT_EQ(s, "卡车 {0}");
    ASSERT_TRUE(DataTables::TryGetColor("zeta", "tint", c));
    // The digits are read in pairs as red, green, blue, alpha: FF is 255, 80 is 128, 00 is 0 and
    // 40 is 64, each divided by 255.
    EXPECT_EQ(c, Color(1.f, 128.f / 255.f, 0.f, 64.f / 255.f));
    ASSERT_TRUE(DataTables::TryGetColor("zeta", "tint2", c));
    EXPECT_EQ(c, Color(0.25f, 0.5f, 1.f, 1.f));  // three channels: opaque
    ASSERT_TRUE(DataTables::TryGetReference("zeta", "other", s));
    EXPECT_EQ(s, "p2");
    // A plain "ref" may name a row of any table. Here it names alpha, which stands after zeta in
    // the file, so references are resolved without regard to row order.
    ASSERT_TRUE(DataTables::TryGetReference("zeta", "anyRef", s));
    EXPECT_EQ(s, "alpha");
    ASSERT_TRUE(DataTables::TryGetReferenceList("zeta", "parts", list));
    EXPECT_EQ(list, (Strings{"p2", "p1", "p2"}));
    // The list still holds three keys from the read above, so finding it empty shows that a
    // successful read replaces the old content.
    ASSERT_TRUE(DataTables::TryGetReferenceList("mid", "parts", list));
    EXPECT_TRUE(list.empty());
    ASSERT_TRUE(DataTables::TryGetStringList("zeta", "tags", list));
    EXPECT_EQ(list, (Strings{"a", ""}));
    ASSERT_TRUE(DataTables::TryGetIntList("zeta", "counts", ints));
    EXPECT_EQ(ints, (std::vector<int>{3, -1}));
}

// Absent rows, absent or null fields and reads of another type all fail and leave the output alone.
TEST_F(DataTablesTest, AbsentFieldsAndOtherTypesReadAsAbsent) {
    ASSERT_TRUE(DataTables::Init(kSample));
    // These starting values differ from what a failed read might write by default, such as 0, an
    // empty string or false, so the checks at the end notice a write.
    int n = 99;
    std::string s = "untouched";
    Strings list{"untouched"};
    bool b = true;
    EXPECT_FALSE(DataTables::TryGetInt("alpha", "counts", n));     // field absent in this row
    EXPECT_FALSE(DataTables::TryGetInt("nobody", "n", n));         // row absent
    EXPECT_FALSE(DataTables::TryGetInt("zeta", "nonsense", n));    // not a field of the table
    // Reading converts one way: an int field can be read as float, but a float field cannot be
    // read as int, even if its value were whole.
    EXPECT_FALSE(DataTables::TryGetInt("zeta", "x", n));           // float is not int
    EXPECT_FALSE(DataTables::TryGetString("alpha", "name", s));    // null
    EXPECT_FALSE(DataTables::TryGetString("zeta", "other", s));    // a reference is not a string
    EXPECT_FALSE(DataTables::TryGetReference("zeta", "name", s));  // nor a string a reference
    EXPECT_FALSE(DataTables::TryGetStringList("zeta", "parts", list));
    EXPECT_FALSE(DataTables::TryGetBool("zeta", "n", b));
    EXPECT_EQ(n, 99);
    EXPECT_EQ(s, "untouched");
    EXPECT_EQ(list, Strings{"untouched"});
    EXPECT_TRUE(b);
}

// Each bad row or field gives exactly one error naming table, row and field, is left out, and the rest loads.
struct BadRowCase {
    // Also becomes part of the generated test's name, so it must be unique and fit for an
    // identifier.
    const char* name;
    const char* rows;        // the rows of table "T" (schema below); a good row "ok" always follows
    const char* fragment;    // expected in the one error line
    const char* keptRow;     // a row that must still exist ("" for none)
    const char* droppedRow;  // a row that must not exist ("" for none)
};

// GoogleTest finds this overload by argument-dependent look-up and uses it to print the parameter,
// so a failure shows the case name instead of raw bytes.
void PrintTo(const BadRowCase& c, std::ostream* os) { *os << c.name; }

class DataTablesBadRowTest : public ::testing::TestWithParam<BadRowCase> {
protected:
    void SetUp() override { DataTables::ResetForTests(); }
    void TearDown() override { DataTables::ResetForTests(); }
};

TEST_P(DataTablesBadRowTest, IsReportedOnceAndSkipped) {
    const BadRowCase& c = GetParam();
    // The order matters. U loads first and owns "dup", so a row of T with that key is the
    // duplicate. The case's rows go in front of the good row and are followed by a comma, so they
    // must not end with one themselves.
    const std::string json = std::string(R"({"tables": {
      "U": {"schema": {"v": "int"}, "rows": [{"key": "dup", "v": 1}, {"key": "u1", "v": 2}]},
      "T": {"schema": {"n": "int", "f": "float", "c": "color", "r": "ref:U", "l": "list<int>", "s": "string"},
            "rows": [)") + c.rows + R"(, {"key": "ok", "n": 5}]}}})";
    LogCapture log;
    ASSERT_TRUE(DataTables::Init(json, "gde_data"));
    // Must be an ASSERT, because the next line reads the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains(c.fragment)) << log.lines()[0].text;
    EXPECT_TRUE(log.Contains("gde_data: table 'T'")) << log.lines()[0].text;
    int n = 0;
    EXPECT_TRUE(DataTables::TryGetInt("ok", "n", n));
    EXPECT_EQ(n, 5);
    // Tests the first character, so an empty string skips the check. A kept row has to carry "s":
    // "good", or the read below fails.
    if (*c.keptRow) {
        EXPECT_TRUE(DataTables::ExistKey(c.keptRow));
        std::string s;
        EXPECT_TRUE(DataTables::TryGetString(c.keptRow, "s", s));  // the row's good field survives
        EXPECT_EQ(s, "good");
    }
    if (*c.droppedRow) {
        EXPECT_FALSE(DataTables::ExistKey(c.droppedRow));
    }
    // The first owner keeps a key: in the duplicate case the later row of T is dropped and "dup"
    // still belongs to U.
    EXPECT_EQ(DataTables::TableOf("dup"), "U");
}

// Several values are chosen to pass the JSON parser and fail at the field: 3000000000 is above the
// int limit of 2147483647, and 1e300 fits a double but not a float. The colour "#12345" has five
// digits. A row without a usable key is named by its position, so the first one is "row #0". The
// reference to "ok" names a row that does exist, but in T, while the field declares U.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DataTablesBadRowTest,
    ::testing::Values(
        BadRowCase{"WrongType", R"({"key": "r1", "n": "12", "s": "good"})", "row 'r1', field 'n': expected int",
                   "r1", ""},
        BadRowCase{"FloatInIntField", R"({"key": "r1", "n": 1.5, "s": "good"})", "row 'r1', field 'n'", "r1", ""},
        BadRowCase{"IntOutOfRange", R"({"key": "r1", "n": 3000000000, "s": "good"})", "row 'r1', field 'n'", "r1",
                   ""},
        BadRowCase{"FloatOutOfRange", R"({"key": "r1", "f": 1e300, "s": "good"})", "row 'r1', field 'f'", "r1", ""},
        BadRowCase{"BadColour", R"({"key": "r1", "c": "#12345", "s": "good"})", "row 'r1', field 'c'", "r1", ""},
        BadRowCase{"BadListElement", R"({"key": "r1", "l": [1, "2"], "s": "good"})", "row 'r1', field 'l'", "r1",
                   ""},
        BadRowCase{"UnknownField", R"({"key": "r1", "typo": 1, "s": "good"})",
                   "row 'r1', field 'typo': not in the table's schema", "r1", ""},
        BadRowCase{"DanglingReference", R"({"key": "r1", "r": "nothing", "s": "good"})",
                   "row 'r1', field 'r': reference 'nothing' names no row", "r1", ""},
        BadRowCase{"ReferenceToAnotherTable", R"({"key": "r1", "r": "ok", "s": "good"})",
                   "row 'r1', field 'r': reference 'ok' is a row of table 'T'", "r1", ""},
        BadRowCase{"MissingKey", R"({"n": 1})", "row #0, field 'key'", "", ""},
        BadRowCase{"EmptyKey", R"({"key": "", "n": 1})", "row #0, field 'key'", "", ""},
        BadRowCase{"RowNotAnObject", R"([1, 2])", "row #0: not an object", "", ""},
        BadRowCase{"DuplicateKeyAcrossTables", R"({"key": "dup", "n": 1})",
                   "row 'dup', field 'key': duplicate row key (already in table 'U')", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTablesTest, BadSchemaTypeIsReportedOnceForTheWholeTable) {
    LogCapture log;
    // "integer" is not a known type name. Both rows carry n, yet the single log line shows that
    // the fault is reported for the schema and not once per row. Field m stays readable, and reads
    // of n fail.
    ASSERT_TRUE(DataTables::Init(R"({"tables": {"T": {"schema": {"n": "integer", "m": "int"},
        "rows": [{"key": "a", "n": 1, "m": 1}, {"key": "b", "n": 2, "m": 2}]}}})"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "table 'T', field 'n': bad field type \"integer\""));
    int m = 0;
    EXPECT_TRUE(DataTables::TryGetInt("b", "m", m));
    EXPECT_EQ(m, 2);
    EXPECT_FALSE(DataTables::TryGetInt("b", "n", m));
}

// A broken file fails Init with its name and position, and every look-up then fails.
TEST_F(DataTablesTest, InvalidDocumentFailsInitAndEveryLookUp) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // The first text lacks its last two closing braces and the second is empty, so neither parses.
    // The others are valid JSON, but "tables" is missing or is not an object.
    const Case cases[] = {
        {R"({"tables": {"T": {"schema": {}, "rows": [{"key": "a"}]})", "gde_data: not valid JSON (byte"},
        {"", "gde_data: not valid JSON"},
        {R"({"T": {"schema": {}, "rows": [{"key": "a"}]}})", "gde_data: no \"tables\" object"},
        {R"([1, 2])", "gde_data: no \"tables\" object"},
        {R"({"tables": []})", "gde_data: no \"tables\" object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DataTables::ResetForTests();
        LogCapture log;
        EXPECT_FALSE(DataTables::Init(c.text, "gde_data"));
        EXPECT_TRUE(log.ContainsAt(LogLevel::Error, c.fragment)) << (log.lines().empty() ? "" : log.lines()[0].text);
        // Initialised means that a load was attempted, not that it succeeded.
        EXPECT_TRUE(DataTables::IsInitialised());
        EXPECT_FALSE(DataTables::ExistKey("a"));
        EXPECT_TRUE(DataTables::GetRowKeys("T").empty());
        // A later Init does not retry.
        EXPECT_FALSE(DataTables::Init(kSample));
        EXPECT_FALSE(DataTables::ExistKey("zeta"));
    }
}

TEST_F(DataTablesTest, SecondInitIsANoOp) {
    ASSERT_TRUE(DataTables::Init(kSample));
    // Starts after the first load, so it sees just what the repeated calls log.
    LogCapture log;
    EXPECT_TRUE(DataTables::Init(R"({"tables": {"Other": {"schema": {}, "rows": [{"key": "o"}]}}})"));
    // Returns true, the result of the first load, and logs nothing, so the text is not even
    // parsed.
    EXPECT_TRUE(DataTables::Init("not json"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(DataTables::ExistKey("o"));
    EXPECT_TRUE(DataTables::ExistKey("zeta"));
}

TEST_F(DataTablesTest, NothingIsLoadedBeforeInit) {
    // Relies on the reset in SetUp. Look-ups before Init simply fail and need no guard in the
    // caller.
    EXPECT_FALSE(DataTables::IsInitialised());
    EXPECT_FALSE(DataTables::ExistKey("zeta"));
    int n = 0;
    EXPECT_FALSE(DataTables::TryGetInt("zeta", "n", n));
}

}  // namespace
}  // namespace engine
