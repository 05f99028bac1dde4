/*
 * Formats, parses, rounds and compares without consulting the system locale. Format chooses
 * between the shortest number text, a one-letter pattern and a custom pattern, and
 * SubstituteNumbers uses it to fill numbered placeholders. The number parsers trim blanks and then
 * accept the whole remaining text or return nothing. Text is treated as UTF-8: Decode carries the
 * counting, slicing and case-blind comparison of characters, while the upper and lower case
 * functions change ASCII letters only.
 */
#include "engine/base/text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace engine::text {
namespace {

// Plain comparisons, because isspace depends on the C locale and is undefined for negative char
// values.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The result points into the caller's text and lives only as long as that does. Text made of
// blanks alone gives an empty view.
std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// Fixed-point digits of a non-negative finite value with the given decimals (to_chars rounds on the exact value).
std::string FixedDigits(double v, int decimals) {
    char buf[512];  // 309 integer digits + point + 99 decimals at most
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

bool HasNonZeroDigit(std::string_view s) {
    for (char c : s)
        if (c >= '1' && c <= '9') return true;
    return false;
}

// Takes bare digits, without sign or point. A comma follows a digit when the count of digits still
// to come is a multiple of three: in "1234567" that is after the 1 (six left) and the 4 (three
// left), giving "1,234,567".
std::string Group(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        out += digits[i];
        size_t left = digits.size() - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// Drops the fraction toward zero, then pads with zeros. The width counts digits and not the sign,
// so -7 at width 3 gives "-007", and -0.5 gives "0" because the truncated value is not below zero.
std::string FormatDecimalD(double v, int width) {
    double t = std::trunc(v);
    bool neg = t < 0;
    unsigned long long mag;
    double a = std::fabs(t);
    // Converting a double of 2^64 or more to unsigned long long is undefined. The literal rounds
    // to exactly 2^64 as a double, so whatever passes to the cast fits.
    if (a >= 18446744073709551615.0) mag = ULLONG_MAX;
    else mag = static_cast<unsigned long long>(a);
    std::string digits = std::to_string(mag);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return neg ? "-" + digits : digits;
}

std::string FormatFixed(double v, int decimals, bool grouping) {
    std::string s = FixedDigits(std::fabs(v), decimals);
    // The sign is decided on the rounded digits: -0.001 with two decimals gives "0.00", not
    // "-0.00".
    bool neg = std::signbit(v) && HasNonZeroDigit(s);
    if (grouping) {
        // With zero decimals there is no point; substr(0, npos) then takes all the digits.
        size_t point = s.find('.');
        std::string intPart = s.substr(0, point);
        std::string rest = point == std::string::npos ? std::string() : s.substr(point);
        s = Group(intPart) + rest;
    }
    return neg ? "-" + s : s;
}

// One element of a custom pattern.
struct Token {
    // The literal text is filled only for Literal tokens.
    enum Kind { Zero, Hash, Point, Comma, Literal } kind;
    std::string literal;
};

// Splits the pattern into placeholders and literal text. Quoted or escaped characters become
// literals, so a '0' or '#' inside them does not take a digit.
std::vector<Token> Tokenize(std::string_view pattern) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        switch (c) {
            case '0': tokens.push_back({Token::Zero, {}}); break;
            case '#': tokens.push_back({Token::Hash, {}}); break;
            case '.': tokens.push_back({Token::Point, {}}); break;
            case ',': tokens.push_back({Token::Comma, {}}); break;
            case '\\':
                // Takes the next character as it is; a backslash at the very end adds nothing.
                if (i + 1 < pattern.size()) tokens.push_back({Token::Literal, std::string(1, pattern[++i])});
                break;
            case '\'':
            case '"': {
                size_t close = pattern.find(c, i + 1);
                // An unclosed quote runs to the end of the pattern.
                if (close == std::string_view::npos) close = pattern.size();
                tokens.push_back({Token::Literal, std::string(pattern.substr(i + 1, close - i - 1))});
                i = close;
                break;
            }
            // Works byte by byte; a multi-byte character becomes several literals in a row and
            // comes out whole.
            default: tokens.push_back({Token::Literal, std::string(1, c)}); break;
        }
    }
    return tokens;
}

// Works in three stages: read the limits from the placeholders, produce rounded digits, then walk
// the tokens again to place them. For 1234.5 and "#,##0.00" the limits are at least one integer
// digit, exactly two decimals and grouping, so the digits "1234" and "50" come out as "1,234.50".
std::string FormatCustom(double v, std::string_view pattern) {
    std::vector<Token> tokens = Tokenize(pattern);
    // Stays at tokens.size() when the pattern has no point, which makes every placeholder an
    // integer one.
    size_t point = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == Token::Point) { point = i; break; }
    auto isPlaceholder = [&](size_t i) { return tokens[i].kind == Token::Zero || tokens[i].kind == Token::Hash; };

    int intPlaceholders = 0, minInt = 0, fracPlaceholders = 0, minFrac = 0, scale = 0;
    bool grouping = false, seenZero = false;
    for (size_t i = 0; i < point; ++i) {
        if (!isPlaceholder(i)) continue;
        ++intPlaceholders;
        if (tokens[i].kind == Token::Zero) seenZero = true;
        // Counts the placeholders from the first '0' up to the point, whichever kind follows:
        // "#0#" needs at least two digits.
        if (seenZero) ++minInt;
    }
    // A comma between integer placeholders turns grouping on; commas after the last one divide by 1000 each.
    for (size_t i = 0; i < point; ++i) {
        if (tokens[i].kind != Token::Comma) continue;
        bool before = false, after = false;
        for (size_t j = 0; j < i; ++j) before = before || isPlaceholder(j);
        for (size_t j = i + 1; j < point; ++j) after = after || isPlaceholder(j);
        if (before && after) grouping = true;
        else if (before) ++scale;
    }
    for (size_t i = point + 1; i < tokens.size(); ++i) {
        if (!isPlaceholder(i)) continue;
        ++fracPlaceholders;
        // Holds the position of the last '0', so "0.#0" always shows two decimals and "0.0#" at
        // least one.
        if (tokens[i].kind == Token::Zero) minFrac = fracPlaceholders;
    }

    double x = std::fabs(v);
    // Scaling comes before rounding: "#,##0," turns 1234567 into 1234.567, which prints as
    // "1,235".
    for (int i = 0; i < scale; ++i) x /= 1000.0;
    std::string fixed = FixedDigits(x, fracPlaceholders);
    size_t dot = fixed.find('.');
    std::string intDigits = fixed.substr(0, dot);
    // The digits were made at full length, so zeros past the required decimals are cut next: 2.5
    // under "0.0##" goes from "500" to "5".
    std::string fracDigits = dot == std::string::npos ? std::string() : fixed.substr(dot + 1);
    while (static_cast<int>(fracDigits.size()) > minFrac && fracDigits.back() == '0') fracDigits.pop_back();
    // A lone zero is removed and comes back only through minInt: 0.5 is ".5" under "#.0" but "0.5"
    // under "0.0".
    if (intDigits == "0") intDigits.clear();
    if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
    bool neg = std::signbit(v) && (HasNonZeroDigit(intDigits) || HasNonZeroDigit(fracDigits));

    std::string out = neg ? "-" : "";
    const int m = static_cast<int>(intDigits.size());
    // Writes the digits in [from, to). Commas depend on the place within the whole number, so
    // grouping stays right when the digits are spread over several placeholders.
    auto emitIntDigits = [&](int from, int to) {
        for (int d = from; d < to; ++d) {
            out += intDigits[d];
            int left = m - 1 - d;
            if (grouping && left > 0 && left % 3 == 0) out += ',';
        }
    };
    int intIndex = 0, fracIndex = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Literal) {
            out += t.literal;
        } else if (t.kind == Token::Point) {
            if (i != point) continue;  // only the first point counts
            // A pattern such as ".00" has no place for the integer digits, so they are written
            // just before the point: 12.5 gives "12.50".
            if (intPlaceholders == 0) emitIntDigits(0, m);
            // With no decimals left the point goes too: 3 under "0.##" is "3".
            if (!fracDigits.empty()) out += '.';
        } else if (t.kind == Token::Zero || t.kind == Token::Hash) {
            if (i < point) {
                // Integer digits align right on the placeholders; surplus digits go to the first one.
                const int k = intPlaceholders, j = intIndex++;
                // For 12345 under "00-00", m is 5 and k is 4: the first placeholder writes "12"
                // and the others one digit each, giving "123-45". When the number is shorter, the
                // leftmost k - m placeholders write nothing.
                if (m >= k) emitIntDigits(j == 0 ? 0 : m - k + j, m - k + j + 1);
                else if (j >= k - m) emitIntDigits(j - (k - m), j - (k - m) + 1);
            } else {
                if (fracIndex < static_cast<int>(fracDigits.size())) out += fracDigits[fracIndex];
                ++fracIndex;
            }
        }
    }
    return out;
}

// Decodes one UTF-8 sequence at i; an invalid byte decodes as U+FFFD of length 1.
size_t Decode(std::string_view s, size_t i, char32_t& cp) {
    // The index must be inside the text, since the first byte is read unchecked. The cont helper
    // checks the end for the later bytes, so a sequence cut short counts as invalid.
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    auto cont = [&](size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return k < s.size() && b(k) >= lo && b(k) <= hi;
    };
    if (c < 0x80) { cp = c; return 1; }
    // Lead bytes C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
        cp = (char32_t(c & 0x1F) << 6) | (b(i + 1) & 0x3F);
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        // The second byte has a narrower range after two lead bytes: E0 needs A0 or more to rule
        // out overlong forms, and ED stops at 9F to rule out the surrogates D800 to DFFF.
        unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        if (cont(i + 1, lo, hi) && cont(i + 2)) {
            cp = (char32_t(c & 0x0F) << 12) | (char32_t(b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
            return 3;
        }
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 needs 90 or more to rule out overlong forms, and F4 stops at 8F because code points
        // end at 10FFFF.
        unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        if (cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3)) {
            cp = (char32_t(c & 0x07) << 18) | (char32_t(b(i + 1) & 0x3F) << 12) | (char32_t(b(i + 2) & 0x3F) << 6) |
                 (b(i + 3) & 0x3F);
            return 4;
        }
    }
    // The length is 1 and not 0, so loops that step by the result keep moving through bad input.
    cp = 0xFFFD;
    return 1;
}

// Simple case folding for Latin, Greek and Cyrillic letters (to lower case).
char32_t Fold(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0xC0) return c;
    // D7 is the multiplication sign, which has no lower case.
    if (c <= 0xDE) return c == 0xD7 ? c : c + 32;
    // Capitals are even here with the small letter right after, so setting the low bit folds the
    // pair. The dotted capital I (130) and the dotless small i (131) are not a pair and stay as
    // they are.
    if (c >= 0x100 && c <= 0x137 && c != 0x130 && c != 0x131) return c | 1;
    // In this block the capitals are the odd values, so the step is + 1 from an odd one.
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    // The final form of small sigma folds to the ordinary one, so both compare equal.
    if (c == 0x3C2) return 0x3C3;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    return c;
}

}  // namespace

std::string FormatFloat(double v) {
    if (!std::isfinite(v)) return NonFinite(v);
    // Catches negative zero as well, which to_chars would write as "-0".
    if (v == 0) return "0";
    char buf[64];
    // Without a precision to_chars writes the shortest text that reads back as the same value.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Kept apart from the double version because the shortest text depends on the type: 0.1f gives
// "0.1" here, but widened to double it would give "0.10000000149011612".
std::string FormatFloat(float v) {
    if (!std::isfinite(v)) return NonFinite(v);
    if (v == 0) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FormatInt(long long v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Format(double v, std::string_view pattern) {
    if (!std::isfinite(v) || pattern.empty()) return FormatFloat(v);
    // Standard pattern: one letter and up to two digits.
    if (IsAsciiAlpha(pattern[0]) && pattern.size() <= 3) {
        bool digits = true;
        for (char c : pattern.substr(1)) digits = digits && IsDigit(c);
        if (digits) {
            // -1 marks a letter without digits: F and N then use two decimals and D does not pad.
            int n = -1;
            if (pattern.size() > 1) std::from_chars(pattern.data() + 1, pattern.data() + pattern.size(), n);
            switch (pattern[0]) {
                case 'D': case 'd': return FormatDecimalD(v, n < 0 ? 0 : n);
                case 'F': case 'f': return FormatFixed(v, n < 0 ? 2 : n, false);
                case 'N': case 'n': return FormatFixed(v, n < 0 ? 2 : n, true);
                default: return FormatFloat(v);
            }
        }
    }
    // A pattern without placeholders would print its literals and lose the number, so the plain
    // form is used.
    if (pattern.find_first_of("0#") == std::string_view::npos) return FormatFloat(v);
    return FormatCustom(v, pattern);
}

// Minutes are not carried into hours: 3725 gives "62:05". Negative times show as "00:00".
std::string FormatTime(int totalSeconds) {
    if (totalSeconds < 0) totalSeconds = 0;
    return FormatDecimalD(totalSeconds / 60, 2) + ":" + FormatDecimalD(totalSeconds % 60, 2);
}

namespace {

// Reads "{<digits>" at i (i at '{'); returns the index and moves j past the digits, or -1.
long long ReadIndex(std::string_view t, size_t i, size_t& j) {
    j = i + 1;
    long long index = 0;
    // Reading stops after nine digits, which keeps the index small. A longer number leaves a digit
    // where the callers expect the end of the index, so the placeholder stays as plain text.
    size_t start = j;
    while (j < t.size() && IsDigit(t[j]) && j - start < 9) index = index * 10 + (t[j++] - '0');
    if (j == start) return -1;
    return index;
}

}  // namespace

// Replaces {0}, {1} and so on; a placeholder that is malformed or has no argument is copied
// unchanged. Inserted text is not scanned again, so braces inside an argument are kept.
std::string Substitute(std::string_view tmpl, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(tmpl.size());
    for (size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] == '{') {
            size_t j;
            long long index = ReadIndex(tmpl, i, j);
            if (index >= 0 && j < tmpl.size() && tmpl[j] == '}' && static_cast<size_t>(index) < args.size()) {
                out += args.begin()[index];
                // Moves to the closing brace; the loop's own increment then steps past it.
                i = j;
                continue;
            }
        }
        out += tmpl[i];
    }
    return out;
}

std::string SubstituteNumbers(std::string_view tmpl, std::initializer_list<double> args) {
    std::string out;
    out.reserve(tmpl.size());
    for (size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] == '{') {
            size_t j;
            long long index = ReadIndex(tmpl, i, j);
            if (index >= 0 && static_cast<size_t>(index) < args.size() && j < tmpl.size()) {
                double v = args.begin()[index];
                if (tmpl[j] == '}') {
                    out += FormatFloat(v);
                    i = j;
                    continue;
                }
                if (tmpl[j] == ':') {
                    // Looks for either brace, so a '{' before the closing one makes the
                    // placeholder plain text. "{0:F2}" with 2.5 gives "2.50".
                    size_t close = tmpl.find_first_of("{}", j + 1);
                    if (close != std::string_view::npos && tmpl[close] == '}') {
                        out += Format(v, tmpl.substr(j + 1, close - j - 1));
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += tmpl[i];
    }
    return out;
}

const char* BoolText(bool v) { return v ? "True" : "False"; }

std::optional<long long> ParseInt64(std::string_view s) {
    s = TrimView(s);
    // from_chars does not accept a leading '+', so it is removed by hand; the next test then
    // refuses a second sign, as in "+-5".
    const bool plus = !s.empty() && s[0] == '+';
    if (plus) s.remove_prefix(1);
    if (s.empty() || !(IsDigit(s[0]) || (!plus && s[0] == '-' && s.size() > 1 && IsDigit(s[1])))) return std::nullopt;
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end pointer must reach the end of the text, which refuses "12abc"; a value too large for
    // a long long is reported through ec.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<int> ParseInt(std::string_view s) {
    auto v = ParseInt64(s);
    if (!v || *v < INT_MIN || *v > INT_MAX) return std::nullopt;
    return static_cast<int>(*v);
}

namespace {

template <class T>
std::optional<T> ParseReal(std::string_view s) {
    s = TrimView(s);
    const bool plus = !s.empty() && s[0] == '+';
    if (plus) s.remove_prefix(1);
    std::string_view body = !plus && !s.empty() && s[0] == '-' ? s.substr(1) : s;
    // Digits or a point must start the number: refuses "inf", "nan", a second sign and blanks after the sign.
    if (body.empty() || !(IsDigit(body[0]) || body[0] == '.')) return std::nullopt;
    T v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // Forms such as ".5" and "1e3" pass, while trailing text and values beyond the type's range,
    // such as 1e39 for float, are refused.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view s) { return ParseReal<double>(s); }
std::optional<float> ParseFloat(std::string_view s) { return ParseReal<float>(s); }

// An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has the floor -3,
// which is odd, so it gives -2.
double RoundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    double f = std::floor(v);
    double d = v - f;  // exact for doubles
    if (d < 0.5) return f;
    if (d > 0.5) return f + 1;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

namespace {

// Converting an out-of-range double or NaN to int is undefined, so those cases are settled before
// the cast.
int ClampDoubleToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

int RoundToInt(double v) { return ClampDoubleToInt(RoundHalfEven(v)); }
int TruncToInt(double v) { return ClampDoubleToInt(std::trunc(v)); }

// The C++ remainder takes the sign of a, so a negative one is shifted up by n: -1 with n = 5 gives
// 4. A result for n > 0 lies in [0, n).
int PositiveMod(int a, int n) {
    if (n <= 0) return 0;
    int r = a % n;
    return r < 0 ? r + n : r;
}

int ClampToInt32(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Each invalid byte counts as one code point, in step with Decode.
size_t CodePointCount(std::string_view s) {
    size_t n = 0;
    char32_t cp;
    for (size_t i = 0; i < s.size(); i += Decode(s, i, cp)) ++n;
    return n;
}

// start and count are in code points, so a valid character is not cut in half. A start past the
// end gives empty text, and a count that is too large takes what is left.
std::string SubstrCodePoints(std::string_view s, size_t start, size_t count) {
    char32_t cp;
    size_t i = 0;
    for (size_t k = 0; k < start && i < s.size(); ++k) i += Decode(s, i, cp);
    if (i >= s.size()) return {};
    size_t end = i;
    for (size_t k = 0; k < count && end < s.size(); ++k) end += Decode(s, end, cp);
    return std::string(s.substr(i, end - i));
}

bool Contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// Bytes of multi-byte characters lie outside 'a' to 'z' and pass through unchanged.
std::string ToUpperInvariant(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string ToLowerInvariant(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// Compares folded code points one at a time; when one text is a prefix of the other, the shorter
// sorts first.
int CompareCulture(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t ca, cb;
        i += Decode(a, i, ca);
        j += Decode(b, j, cb);
        ca = Fold(ca);
        cb = Fold(cb);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    // Texts that differ only in case are ordered by their bytes, so 0 means identical text and
    // sorting stays repeatable: "ABC" comes before "abc".
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

// Returns one part more than there are separators and keeps empty ones: "a,,b" gives "a", "" and
// "b", and empty text gives one empty part.
std::vector<std::string> Split(std::string_view s, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = s.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace engine::text
