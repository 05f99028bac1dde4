#pragma once
// Limits every reader of JSON content applies before it builds a tree: nesting at most kMaxJsonDepth levels of
// objects and arrays (our readers walk trees recursively; the deepest shipped file nests 17), and numbers that
// fit a double. CheckJsonText scans the text without recursing, so a hostile file cannot exhaust the stack.
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxJsonDepth = 128;

// True when the text nests at most maxDepth deep and holds no number beyond a double's range; otherwise false
// with the place and reason in *error ("line 3, column 7: nesting deeper than 128 levels"). Syntax is left to
// the parser; the scan only reads strings, brackets and numbers. Never prints the text itself (it may hold a
// secret).
bool CheckJsonText(std::string_view text, std::string* error, int maxDepth = kMaxJsonDepth);

// The parser's exception text without its "[json.exception.parse_error.101] " prefix and without the
// "; last read: ..." tail (the tail repeats file content, which may be a secret).
std::string JsonErrorText(std::string_view what);

}  // namespace engine
