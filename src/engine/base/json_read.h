#pragma once
// Bounded JSON parsing for the readers of content and user files: CheckJsonText first, then the parser; every
// failure (syntax, depth, number range) comes back as text naming the place. Include only in .cpp files that
// already use nlohmann/json (it includes the whole parser).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/base/json_limits.h"

namespace engine {

// Parses `text` into `out` (nlohmann::json or ordered_json); false with the reason in *error.
template <class Json>
bool ParseJsonBounded(std::string_view text, Json& out, std::string* error) {
    std::string why;
    if (!CheckJsonText(text, &why)) {
        if (error) *error = std::move(why);
        return false;
    }
    try {
        out = Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = JsonErrorText(e.what());
        return false;
    }
    return true;
}

}  // namespace engine
