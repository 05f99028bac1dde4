/*
 * Keeps settings as text in one process-wide map and converts them only when they are read. Load
 * clears the map and then writes the defaults file, the user file and the overrides in that order,
 * so a later source replaces an earlier value under the same key. File text passes through
 * MergeJson, which accepts or refuses a whole document before Flatten stores its first value. The
 * typed getters look up a key, parse its text and fall back to the caller's default. The map has
 * no lock, so calls must not overlap across threads.
 */
#include "engine/base/settings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/json_read.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace engine {
namespace {

// Built on first use, so it is ready even for code that runs during static initialization.
// std::less<> lets find take a string_view without making a string.
std::map<std::string, std::string, std::less<>>& Store() {
    static std::map<std::string, std::string, std::less<>> store;
    return store;
}

// The value as it may appear in a log line.
std::string Shown(std::string_view key, std::string_view value) {
    if (Settings::IsSensitiveKey(key)) return "(hidden)";
    return "\"" + std::string(value) + "\"";
}

// Recurses through objects and stores only the leaves: {"ads":{"fillRate":0.5}} becomes
// "ads.fillRate" = "0.5". Keys the document does not name keep their earlier values, and an empty
// object stores nothing. A null is stored as empty text, so Has reports the key as present.
void Flatten(const nlohmann::json& j, const std::string& prefix) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) Flatten(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key());
        return;
    }
    std::string value;
    // The unsigned test comes before the integer test because is_number_integer is also true for
    // unsigned values, and those may exceed a long long.
    if (j.is_string()) value = j.get<std::string>();
    else if (j.is_boolean()) value = j.get<bool>() ? "true" : "false";
    else if (j.is_number_unsigned()) value = std::to_string(j.get<unsigned long long>());
    else if (j.is_number_integer()) value = text::FormatInt(j.get<long long>());
    else if (j.is_number_float()) value = text::FormatFloat(j.get<double>());
    else if (j.is_null()) value = "";
    else value = j.dump();  // arrays stay as compact JSON text
    Store()[prefix] = value;
}

bool LoadFile(const std::filesystem::path& path, bool required) {
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be checked is treated as absent.
    if (!std::filesystem::exists(path, ec)) {
        if (required) LogError("Settings: file not found: " + path.string());
        return !required;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("Settings: cannot open " + path.string());
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return Settings::MergeJson(buffer.str(), path.string());
}

// Shared by the numeric getters; parse returns an empty optional for bad text. The warning is
// limited under a name that holds the key, so one bad setting does not silence another.
template <class T, class Parse>
T GetNumber(std::string_view key, T def, Parse parse) {
    auto it = Store().find(key);
    if (it == Store().end()) return def;
    if (auto v = parse(it->second)) return *v;
    LogWarningLimited("Settings." + std::string(key), "Settings: \"" + std::string(key) + "\" is not a number: " +
                                                           Shown(key, it->second) + "; using the default");
    return def;
}

}  // namespace

bool Settings::MergeJson(std::string_view json, std::string_view source) {
    nlohmann::json doc;
    std::string why;
    // The reason names the line and column; the text last read is left out, as it may be part of a secret.
    if (!ParseJsonBounded(json, doc, &why)) {
        LogError("Settings: malformed file " + std::string(source) + ": " + why);
        return false;
    }
    // Without this test a bare number or array would be stored under the empty key.
    if (!doc.is_object()) {
        LogError("Settings: malformed file " + std::string(source) + ": the top level is not an object");
        return false;
    }
    Flatten(doc, "");
    return true;
}

bool Settings::Load(const std::filesystem::path& defaultsJson, const std::filesystem::path& userJson,
                    const std::vector<std::string>& overrides) {
    Clear();
    bool ok = LoadFile(defaultsJson, true);
    // LoadFile stands left of && so that the user file is still read after the defaults failed.
    if (!userJson.empty()) ok = LoadFile(userJson, false) && ok;
    for (const std::string& entry : overrides) {
        size_t eq = entry.find('=');
        // Splits at the first '=', so "a=b=c" sets a to "b=c". Only the key is trimmed here; the
        // value keeps its blanks, which the number and bool getters trim later.
        std::string key = eq == std::string::npos ? std::string() : text::Trim(std::string_view(entry).substr(0, eq));
        if (key.empty()) {
            // The whole text may hold a mistyped secret; show it only when it cannot.
            LogError("Settings: ignoring override " + Shown(entry, entry) + " (expected key=value)");
            ok = false;
            continue;
        }
        std::string value = entry.substr(eq + 1);
        Log("Settings: " + key + " = " + Shown(key, value) + " (override)");
        Store()[key] = value;
    }
    return ok;
}

std::string Settings::GetString(std::string_view key, std::string_view def) {
    auto it = Store().find(key);
    return it == Store().end() ? std::string(def) : it->second;
}

int Settings::GetInt(std::string_view key, int def) {
    return GetNumber(key, def, [](std::string_view s) { return text::ParseInt(s); });
}

float Settings::GetFloat(std::string_view key, float def) {
    return GetNumber(key, def, [](std::string_view s) { return text::ParseFloat(s); });
}

double Settings::GetDouble(std::string_view key, double def) {
    return GetNumber(key, def, [](std::string_view s) { return text::ParseDouble(s); });
}

bool Settings::GetBool(std::string_view key, bool def) {
    auto it = Store().find(key);
    if (it == Store().end()) return def;
    std::string v = text::ToLowerInvariant(text::Trim(it->second));
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    LogWarningLimited("Settings." + std::string(key), "Settings: \"" + std::string(key) + "\" is not a bool: " +
                                                           Shown(key, it->second) + "; using the default");
    return def;
}

bool Settings::Has(std::string_view key) { return Store().find(key) != Store().end(); }

void Settings::Set(std::string_view key, std::string_view value) { Store()[std::string(key)] = std::string(value); }

void Settings::Clear() { Store().clear(); }

// The order comes from the map, which sorts its keys by byte value.
std::vector<std::string> Settings::Keys() {
    std::vector<std::string> keys;
    keys.reserve(Store().size());
    for (const auto& [k, v] : Store()) keys.push_back(k);
    return keys;
}

std::filesystem::path Settings::UserConfigPath() {
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules ask.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty variable counts as unset and falls through to HOME.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "parksim" / "settings.json";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".config" / "parksim" / "settings.json";
    return {};
}

bool Settings::IsSensitiveKey(std::string_view key) {
    // Matches anywhere in the name, so a harmless "monkeyCount" is hidden too.
    std::string lower = text::ToLowerInvariant(key);
    return text::Contains(lower, "secret") || text::Contains(lower, "key") || text::Contains(lower, "password");
}

}  // namespace engine
