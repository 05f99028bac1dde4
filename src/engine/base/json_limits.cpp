/*
 * Scans JSON text once, left to right, to reject excessive nesting and numbers too large for a
 * double before a parser sees it, and trims parser messages for display. The scan keeps a depth
 * counter instead of recursing, so its stack use does not grow with the input. Malformed syntax
 * mostly passes through, since judging it is the parser's job.
 */
#include "engine/base/json_limits.h"

#include <cmath>
#include <cstdlib>

namespace engine {

bool CheckJsonText(std::string_view text, std::string* error, int maxDepth) {
    int depth = 0;
    std::size_t line = 1, lineStart = 0;
    // Columns are 1-based and count bytes, not characters, from the last line start. A null error
    // pointer just drops the message.
    auto fail = [&](std::size_t at, const std::string& why) {
        if (error) {
            *error = "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) + ": " + why;
        }
        return false;
    };
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        } else if (c == '"') {
            // Skip the string; the parser judges its escapes and characters.
            for (++i; i < n && text[i] != '"'; ++i) {
                // Steps over the escaped character, so that \" does not end the string. An
                // unterminated string runs to the end of the text and is left to the parser.
                if (text[i] == '\\') ++i;
                else if (text[i] == '\n') return fail(i, "line break inside a string");
            }
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return fail(i, "nesting deeper than " + std::to_string(maxDepth) + " levels");
        } else if (c == ']' || c == '}') {
            // A surplus closing bracket is ignored, which keeps the depth from going negative and
            // allowing extra levels later.
            if (depth > 0) --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            bool exponent = false;
            while (end < n) {
                const char d = text[end];
                if (d == 'e' || d == 'E') exponent = true;
                else if (!((d >= '0' && d <= '9') || d == '.' || d == '+' || d == '-')) break;
                ++end;
            }
            // Only an exponent can take a number past a double (the parser reads long digit runs as doubles).
            if (exponent || end - i > 300) {
                // strtod needs a terminated string, hence the copy. A token such as 1e400 becomes
                // infinity and is refused, while a tiny one such as 1e-400 passes.
                const std::string token(text.substr(i, end - i));
                char* stop = nullptr;
                const double v = std::strtod(token.c_str(), &stop);
                if (stop != token.c_str() && std::isinf(v)) return fail(i, "number out of range");
            }
            // The loop's own ++i then lands on the first character after the number.
            i = end - 1;
        }
    }
    return true;
}

std::string JsonErrorText(std::string_view what) {
    std::string s(what);
    if (s.rfind("[json.exception.", 0) == 0)
        if (const std::size_t close = s.find("] "); close != std::string::npos) s.erase(0, close + 2);
    if (const std::size_t cut = s.find("; last read"); cut != std::string::npos) s.resize(cut);
    return s;
}

}  // namespace engine
