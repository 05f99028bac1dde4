#pragma once
// Game settings: one store of string values under dotted keys ("ads.fillRate", "product.name").
// Loaded from the defaults file, then the user's file, then "--set key=value" overrides; nested JSON
// objects flatten to dotted keys. Values of keys that look secret are never logged.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
public:
    // Replaces the store with the defaults file, then the user file (when it exists; an empty path means none),
    // then the "key=value" overrides. A missing defaults file, a malformed file or a bad override is logged
    // (naming the file and line) and skipped; the rest still loads. Returns false when anything was skipped.
    static bool Load(const std::filesystem::path& defaultsJson, const std::filesystem::path& userJson,
                     const std::vector<std::string>& overrides);
    // Merges one JSON document's values into the store (later values win); false and a log line when malformed.
    // `source` names the text in error lines.
    static bool MergeJson(std::string_view json, std::string_view source);

    // The value as text, or def when the key is absent.
    static std::string GetString(std::string_view key, std::string_view def = {});
    // The value as a number; def when absent or not a number (a wrong value is logged once a second per key).
    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0);
    static double GetDouble(std::string_view key, double def = 0);
    // "true"/"false" (any case) or "1"/"0"; def otherwise.
    static bool GetBool(std::string_view key, bool def = false);
    static bool Has(std::string_view key);
    // Sets one value (not saved anywhere).
    static void Set(std::string_view key, std::string_view value);
    // Empties the store.
    static void Clear();
    // Every key, sorted.
    static std::vector<std::string> Keys();

    // $XDG_CONFIG_HOME/parksim/settings.json, else ~/.config/parksim/settings.json (empty when neither is known).
    static std::filesystem::path UserConfigPath();
    // True when a key's value must stay out of logs: its name holds "secret", "key" or "password" (any case).
    static bool IsSensitiveKey(std::string_view key);
};

}  // namespace engine
