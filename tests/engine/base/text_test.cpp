/*
 * Checks the text helpers of engine::text against exact expected results: number formatting and
 * parsing, placeholder substitution, rounding and clamping, and UTF-8 handling. Most checks run
 * over tables of input and expected output, and a failing row prints its input. Formatting and
 * parsing are also tied together by round trips, where a formatted number must parse back to the
 * same value. The CommaLocale fixture changes the process-wide C and C++ locales before its test
 * and restores them afterwards, so other tests don't inherit them.
 */
#include "engine/base/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace engine::text {
namespace {

// One row of the format table. The value is a double even for whole-number patterns, so a row can
// show what "D2" does with a fraction.
struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

// Patterns treat fractions differently: "D" truncates (7.9 gives "07"), while a digit placeholder
// rounds (7.6 with "00" gives "08"). An exact half goes to the even neighbour, so -1234.5 with
// "N0" gives "-1,234" and -1.25 with "F1" gives "-1.2". With "#,##0," the value 1234567 is first
// scaled to 1234.567 and then rounded to "1,235".
const FormatCase kFormatCases[] = {
    {7, "D2", "07"},
    {-7, "D2", "-07"},
    {7.9, "D2", "07"},          // truncates, never rounds
    {-7.9, "D1", "-7"},
    {-0.5, "D2", "00"},         // truncates to zero, no sign
    {123, "D2", "123"},
    {2024, "D4", "2024"},
    {5, "d3", "005"},
    {5, "D", "5"},
    {62.5, "F1", "62.5"},
    {62.5, "F0", "62"},          // exact half: to even
    {63.5, "f0", "64"},
    {1.005, "F2", "1.00"},       // 1.005 is 1.00499999... in binary
    {2.0 / 3.0, "f2", "0.67"},
    {3, "F", "3.00"},
    {-0.001, "F2", "0.00"},     // no "-0.00"
    {-1.25, "F1", "-1.2"},
    {1234567.891, "N2", "1,234,567.89"},
    {-1234.5, "N0", "-1,234"},
    {999, "N0", "999"},
    {1000, "n1", "1,000.0"},
    {3.14159, "0.0#", "3.14"},
    {3.1, "0.0#", "3.1"},
    {3, "0.0#", "3.0"},
    {7, "00", "07"},
    {7.6, "00", "08"},
    {42, "0000", "0042"},
    {0, "#", ""},                // '#' shows no insignificant zero
    {0, "0", "0"},
    {0.5, "#.##", ".5"},
    {1234567, "#,##0", "1,234,567"},
    {12, "#,##0", "12"},
    {1234567, "#,##0,", "1,235"},  // a trailing comma divides by 1000
    {-5, "Lap 00", "-Lap 05"},
    {5, "00 'km'", "05 km"},
    {12345, "00", "12345"},      // surplus digits go to the first placeholder
    {5, "X2", "5"},              // unknown standard pattern
    {62.5, "G", "62.5"},
    {62.5, "abc", "62.5"},       // no placeholder: plain number
    {62.5, "", "62.5"},
    {std::nan(""), "F2", "NaN"},
    {-INFINITY, "D2", "-Infinity"},
};

// EXPECT rather than ASSERT lets the loop go on after a failing row, so one run shows each broken
// pattern.
TEST(TextFormat, PatternTable) {
    for (const auto& c : kFormatCases)
        EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value << " with \"" << c.pattern << "\"";
}

TEST(TextFormat, ShortestRoundTrip) {
    EXPECT_EQ(FormatFloat(60.0), "60");
    EXPECT_EQ(FormatFloat(62.5), "62.5");
    EXPECT_EQ(FormatFloat(-0.25), "-0.25");
    EXPECT_EQ(FormatFloat(0.1f), "0.1");       // float shortest, not the double expansion
    EXPECT_EQ(FormatFloat(0.1), "0.1");
    // Negative zero loses its sign here, just as "F2" writes "0.00" for -0.001.
    EXPECT_EQ(FormatFloat(-0.0), "0");
    EXPECT_EQ(FormatFloat(1e20), "1e+20");
    EXPECT_EQ(FormatFloat(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(FormatFloat(-std::numeric_limits<double>::infinity()), "-Infinity");
    // The comparison is exact, with no tolerance: the shortest text must still carry enough digits
    // to give back the identical double, up to the largest finite one.
    for (double v : {1.0 / 3.0, 1e-300, 123456789.125, -2.5e-7, std::numeric_limits<double>::max()})
        EXPECT_EQ(ParseDouble(FormatFloat(v)), v);
    // A float has 24 significant bits, so 16777217 (2^24 + 1) is already rounded to 16777216
    // before FormatFloat sees it.
    for (float v : {1.0f / 3.0f, 16777217.0f, -3.4e38f}) EXPECT_EQ(ParseFloat(FormatFloat(v)), v);
    // The minimum has no positive counterpart in long long, so a formatter that simply negated it
    // would overflow.
    EXPECT_EQ(FormatInt(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

TEST(TextFormat, TimeAsMinutesAndSeconds) {
    EXPECT_EQ(FormatTime(1), "00:01");
    EXPECT_EQ(FormatTime(65), "01:05");
    EXPECT_EQ(FormatTime(0), "00:00");
    // Negative time is shown as zero instead of with a minus sign.
    EXPECT_EQ(FormatTime(-5), "00:00");
    // Minutes don't roll over into hours and two digits is only a minimum width: 6007 seconds is
    // 100 minutes and 7 seconds.
    EXPECT_EQ(FormatTime(100 * 60 + 7), "100:07");
}

// Formatting and parsing stay the same while the process runs under a comma-decimal locale.
class CommaLocale : public ::testing::Test {
protected:
    // Swaps the roles of comma and point. The grouping string holds one char of value 3, which
    // means groups of three digits, repeated.
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };

    void SetUp() override {
        // A null name only queries the locale. The result is copied into a string because a later
        // setlocale call may overwrite the returned buffer.
        savedC_ = std::setlocale(LC_ALL, nullptr);
        savedCpp_ = std::locale();
        // Locale names vary between systems, so the first installed one is taken. A failed
        // setlocale returns null and leaves the current locale as it was.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name)) {
                cLocale_ = name;
                break;
            }
        }
        // The new locale takes ownership of the facet and deletes it with the last locale that
        // uses it, so no delete is needed here.
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    }
    void TearDown() override {
        // Setting a named global C++ locale also sets the C locale, so the saved C locale is
        // restored after it and has the last word.
        std::locale::global(savedCpp_);
        std::setlocale(LC_ALL, savedC_.c_str());
    }

    std::string savedC_;
    std::locale savedCpp_;
    std::string cLocale_;  // empty when no comma C locale is installed here
};

TEST_F(CommaLocale, NumberTextIgnoresLocale) {
    // A stream takes the global locale when it is constructed. If the probe doesn't print a comma,
    // the checks below would prove nothing, hence the ASSERT.
    std::ostringstream probe;
    probe << 62.5;
    ASSERT_EQ(probe.str(), "62,5") << "the comma locale is not in effect";
    // The C library half is checked only where one of the named locales could be set; the C++ half
    // is in effect either way.
    if (!cLocale_.empty()) {
        EXPECT_STREQ(std::localeconv()->decimal_point, ",") << cLocale_;
    }

    EXPECT_EQ(FormatFloat(60.0), "60");
    EXPECT_EQ(FormatFloat(62.5), "62.5");
    EXPECT_EQ(FormatFloat(62.5f), "62.5");
    // This value shows both separators at once; the comma locale would write it as "1.234,5".
    EXPECT_EQ(Format(1234.5, "N1"), "1,234.5");
    EXPECT_EQ(Format(3.25, "0.00"), "3.25");
    EXPECT_EQ(ParseDouble("62.5"), 62.5);
    EXPECT_EQ(ParseFloat("0.25"), 0.25f);
    // The comma stays invalid even while the C locale uses it as its decimal point.
    EXPECT_EQ(ParseDouble("62,5"), std::nullopt);
}

TEST(TextSubstitute, ReplacesIndicesLiterally) {
    EXPECT_EQ(Substitute("{0} of {1}", {"3", "5"}), "3 of 5");
    // Arguments may be used in any order and more than once.
    EXPECT_EQ(Substitute("{1}{0}{1}", {"a", "b"}), "bab");
    // An argument that looks like a placeholder is not scanned again.
    EXPECT_EQ(Substitute("{0}/{1}", {"{1}", "x"}), "{1}/x");
    // Anything that is not "{<index>}" stays as written.
    EXPECT_EQ(Substitute("{0:D2} {2} {x} { 0} {{0}} {", {"a", "b"}), "{0:D2} {2} {x} { 0} {a} {");
    EXPECT_EQ(Substitute("100%s %d", {"a"}), "100%s %d");
    EXPECT_EQ(Substitute("", {"a"}), "");
}

TEST(TextSubstitute, NumbersWithPatterns) {
    // The pattern after the colon follows the same rules as Format, so 7.9 with "D2" truncates to
    // "07".
    EXPECT_EQ(SubstituteNumbers("{0:D2}:{1:D2}", {3, 7.9}), "03:07");
    EXPECT_EQ(SubstituteNumbers("({0:f1})", {4.25}), "(4.2)");
    EXPECT_EQ(SubstituteNumbers("{0} {1} {2}", {60, 62.5}), "60 62.5 {2}");
    // Without a closing brace the placeholder is incomplete and is copied through unchanged.
    EXPECT_EQ(SubstituteNumbers("{0:D2", {1}), "{0:D2");
}

TEST(TextParse, Integers) {
    struct Case {
        const char* text;
        std::optional<long long> expected;
    };
    // Whitespace is accepted around the number but not inside it, and at most one sign may precede
    // the digits. Text must be used up completely, so "12abc" fails instead of giving 12. One past
    // the maximum gives no value rather than a clamped one.
    const Case cases[] = {
        {"42", 42},
        {"  -17\t", -17},
        {"+8", 8},
        {"007", 7},
        {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"- 5", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt64(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(ParseInt("2147483647"), 2147483647);
    // Written as a subtraction because the literal 2147483648 doesn't fit in an int.
    EXPECT_EQ(ParseInt("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(ParseInt("2147483648"), std::nullopt);
}

TEST(TextParse, Reals) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // Words for non-finite values are rejected, so the "NaN" and "-Infinity" that FormatFloat
    // writes don't parse back. A number too large for a double, such as 1e400, gives no value
    // rather than infinity.
    const Case cases[] = {
        {"62.5", 62.5},     {" -0.25 ", -0.25}, {"+3", 3},           {".5", 0.5},          {"-.5", -0.5},
        {"1e3", 1000},      {"2.5E-1", 0.25},   {"inf", std::nullopt}, {"-Infinity", std::nullopt},
        {"nan", std::nullopt}, {"1e400", std::nullopt}, {"1.5x", std::nullopt}, {"1,5", std::nullopt},
        {"", std::nullopt}, {"-", std::nullopt}, {"+-1", std::nullopt}, {"0x1p3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDouble(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(ParseFloat("0.1"), 0.1f);
    EXPECT_EQ(ParseFloat("1e39"), std::nullopt);  // beyond float range
    EXPECT_EQ(ParseFloat("nan"), std::nullopt);
}

TEST(TextArithmetic, RoundingAndClamping) {
    // Ties go to the even neighbour: 1.5 and 2.5 both give 2. The -0.0 entry can't check the sign
    // of zero, since -0.0 == 0.0.
    const std::pair<double, double> halves[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, -0.0}, {-1.5, -2},
                                                {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {1e300, 1e300}};
    for (auto [in, out] : halves) EXPECT_EQ(RoundHalfEven(in), out) << in;
    // NaN is unequal to itself, so it needs isnan instead of a row in the table.
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
    EXPECT_EQ(RoundToInt(254.5), 254);
    EXPECT_EQ(RoundToInt(255.5), 256);
    // Out-of-range values saturate at the int limits and NaN becomes 0; a plain cast would be
    // undefined behaviour for both.
    EXPECT_EQ(RoundToInt(1e12), 2147483647);
    EXPECT_EQ(RoundToInt(std::nan("")), 0);
    EXPECT_EQ(TruncToInt(-2.9), -2);
    EXPECT_EQ(TruncToInt(2.9), 2);
    EXPECT_EQ(TruncToInt(-1e12), -2147483647 - 1);
    EXPECT_EQ(TruncToInt(std::nan("")), 0);
    // The built-in % would give -1 here; the result is shifted into 0 to 4. A zero or negative
    // divisor gives 0.
    EXPECT_EQ(PositiveMod(-1, 5), 4);
    EXPECT_EQ(PositiveMod(-10, 5), 0);
    EXPECT_EQ(PositiveMod(7, 5), 2);
    EXPECT_EQ(PositiveMod(3, 0), 0);
    EXPECT_EQ(PositiveMod(3, -2), 0);
    EXPECT_EQ(ClampToInt32(5000000000LL), 2147483647);
    EXPECT_EQ(ClampToInt32(-5000000000LL), -2147483647 - 1);
    EXPECT_EQ(ClampToInt32(-12), -12);
    EXPECT_STREQ(BoolText(true), "True");
    EXPECT_STREQ(BoolText(false), "False");
}

TEST(TextUtf8, CountsAndCutsCodePoints) {
    // Each of these characters takes three bytes in UTF-8, so six bytes count as 2.
    EXPECT_EQ(CodePointCount("卡车"), 2u);
    EXPECT_EQ(CodePointCount("没有这个名字的摄像头."), 11u);
    EXPECT_EQ(CodePointCount("a\xF0\x9F\x9A\x97z"), 3u);  // a, car emoji, z
    EXPECT_EQ(CodePointCount("\xFF\x80"), 2u);            // invalid bytes count one each
    EXPECT_EQ(CodePointCount("\xE5\x8D"), 2u);            // cut sequence
    // Start and length are in code points, not bytes. Without a length the cut runs to the end,
    // and a start at or past the end gives an empty string.
    EXPECT_EQ(SubstrCodePoints("没有这个名字", 2, 2), "这个");
    EXPECT_EQ(SubstrCodePoints("卡车", 1), "车");
    EXPECT_EQ(SubstrCodePoints("卡车", 1, 10), "车");
    EXPECT_EQ(SubstrCodePoints("卡车", 2, 1), "");
    EXPECT_EQ(SubstrCodePoints("卡车", 5, 1), "");
    EXPECT_TRUE(Contains("没有这个名字的摄像头.", "摄像"));
    EXPECT_FALSE(Contains("Camera", "camera"));  // ordinal
    EXPECT_TRUE(Contains("abc", ""));
}

TEST(TextUtf8, InvariantCasingAndCulturalOrder) {
    // Only ASCII letters change case; é, ß and Ä pass through untouched.
    EXPECT_EQ(ToUpperInvariant("Park élan iß 1"), "PARK éLAN Iß 1");
    EXPECT_EQ(ToLowerInvariant("TITLE Ä"), "title Ä");
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Folding also covers non-ASCII letters: by raw code point 'Г' precedes 'а', but folded to 'г'
    // it follows, so "автобус" sorts first.
    const Case cases[] = {
        {"apple", "Banana", -1},  // case-folded, not ASCII order
        {"Banana", "apple", 1},
        {"bus", "Bus", 1},        // equal when folded: ordinal tie-break ('B' < 'b')
        {"Bus", "Bus", 0},
        {"Äpfel", "äpfel", -1},
        {"Ärger", "zebra", 1},    // code points, no language tables: 'ä' after 'z'
        {"Bus", "Bus 2", -1},
        {"", "a", -1},
        {"Σ", "σ", -1},
        {"автобус", "Грузовик", -1},
    };
    for (const auto& c : cases) {
        int r = CompareCulture(c.a, c.b);
        // Only the sign of the result is part of the contract, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(TextUtf8, TrimAndSplit) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Trim("   "), "");
    // Empty pieces are kept: n separators give n + 1 pieces, so empty input gives one empty
    // string.
    EXPECT_EQ(Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Split("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(Split("a,", ','), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(Split("卡,车", ','), (std::vector<std::string>{"卡", "车"}));
}

}  // namespace
}  // namespace engine::text
