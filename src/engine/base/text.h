#pragma once
// Number text, parsing, rounding and UTF-8 helpers. Nothing here reads the process locale:
// the decimal point is always '.', grouping always ',', casing only touches ASCII letters.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// Shortest text that reads back to the same value ("60", "62.5", "-0.25", "1e+20"); NaN → "NaN",
// ±inf → "Infinity"/"-Infinity"; negative zero prints "0".
std::string FormatFloat(double v);
std::string FormatFloat(float v);
// Decimal text of an integer.
std::string FormatInt(long long v);

// Formats with a pattern: "D<n>" truncates toward zero and zero-pads to n digits; "F<n>" fixed n decimals;
// "N<n>" fixed n decimals with "," grouping (F and N default to 2 decimals); the letters may be lower case.
// Custom patterns of '0' (digit or zero), '#' (digit if significant), '.', ',' (grouping between digits,
// scaling by 1000 right before the point) and literal characters ("00", "0.0#", "#,##0", "Lap 00").
// Any other pattern gives FormatFloat. Fixed digits are rounded half to even on the exact binary value.
std::string Format(double v, std::string_view pattern);
// "MM:SS" of a duration in whole seconds (negative counts as 0; minutes may exceed 99).
std::string FormatTime(int totalSeconds);

// Replaces "{0}", "{1}", ... with the arguments, literally; everything else, stray braces and indices
// without an argument included, stays as is. Arguments are never scanned again.
std::string Substitute(std::string_view tmpl, std::initializer_list<std::string_view> args);
// Like Substitute, for numbers from code-side templates: "{0}" gives FormatFloat, "{0:D2}" gives Format(v, "D2").
// Meant for templates written in code ("{0:D2}:{1:D2}"), never for text from data.
std::string SubstituteNumbers(std::string_view tmpl, std::initializer_list<double> args);

// "True" or "False".
const char* BoolText(bool v);

// Integer parse: optional sign and digits, blanks around allowed, range-checked; anything else is absent.
std::optional<long long> ParseInt64(std::string_view s);
std::optional<int> ParseInt(std::string_view s);
// Decimal parse ('.' point, optional exponent, blanks around); "inf", "nan", out of range and trailing garbage are absent.
std::optional<double> ParseDouble(std::string_view s);
std::optional<float> ParseFloat(std::string_view s);

// Nearest integral value, halves to even (2.5 → 2, 3.5 → 4); NaN and infinities come back unchanged.
double RoundHalfEven(double v);
// RoundHalfEven as an int, clamped to the int range; NaN → 0.
int RoundToInt(double v);
// Truncation toward zero as an int, clamped to the int range; NaN → 0.
int TruncToInt(double v);
// a mod n in [0, n); n <= 0 gives 0.
int PositiveMod(int a, int n);
// Clamps a 64-bit value to the int32 range.
int ClampToInt32(long long v);

// Number of code points (an invalid byte counts as one).
size_t CodePointCount(std::string_view s);
// The code points [start, start + count) (count may run past the end); empty when start is past the end.
std::string SubstrCodePoints(std::string_view s, size_t start, size_t count = std::string_view::npos);
// Ordinal (byte-wise) substring test; an empty needle is contained.
bool Contains(std::string_view hay, std::string_view needle);
// Upper / lower case of ASCII letters; every other byte stays.
std::string ToUpperInvariant(std::string_view s);
std::string ToLowerInvariant(std::string_view s);
// Compares case-folded code points (Latin, Greek, Cyrillic letters fold), ties broken ordinally; <0, 0, >0.
// The same answer on every machine.
int CompareCulture(std::string_view a, std::string_view b);
// Removes ASCII blanks (space, tab, CR, LF, VT, FF) at both ends.
std::string Trim(std::string_view s);
// Splits at every separator, keeping empty parts ("a,,b" → "a", "", "b"; "" → one empty part).
std::vector<std::string> Split(std::string_view s, char separator);

}  // namespace engine::text
