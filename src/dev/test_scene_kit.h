#pragma once
// Small pieces shared by the developer test scenes: named choices for the drop-downs over enumerations (names in
// value order, an exact, case-sensitive parse that logs what it could not read) and the real-time stamp of logs.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/text.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/base/log.h"

namespace devkit {

struct Choices {
    const char* what;  // the enumeration's name, for the parse failure line
    std::vector<std::pair<std::string, int>> items;

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& [n, v] : items) out.push_back(n);
        return out;
    }
    std::string NameOf(int value) const {
        for (const auto& [n, v] : items)
            if (v == value) return n;
        return engine::text::FormatInt(value);
    }
    std::optional<int> Parse(const std::string& text, const engine::Object* context = nullptr) const {
        for (const auto& [n, v] : items)
            if (n == text) return v;
        engine::LogWarning("DropDown: \"" + text + "\" is not a " + what + "; nothing changed", context);
        return std::nullopt;
    }
};

// The ad side's enumerations as the drop-downs show them.
const Choices& BannerSizes();      // PromotBannerType
const Choices& BannerPositions();  // the ad SDK's banner anchors 0..8
const Choices& BannerOptions();    // PromotBannerOption
const Choices& AdPositions();      // InterstitialAdPosition 1..6

inline std::string TrueFalse(bool b) { return b ? "True" : "False"; }
// Seconds of real time since start, as the logs print them.
inline std::string RealSeconds() { return engine::text::FormatFloat(static_cast<float>(engine::Time::realtimeSinceStartup)); }

}  // namespace devkit
