#pragma once
// The enumerations of the promotion server's wire, with their member names (used in log lines and when a
// kind arrives as a name in text).
#include <span>
#include <string>
#include <string_view>

#include "services/interstitial_ad_position.h"

namespace Quillet {

enum class PromotResourceType {
    Icon = 0,
    InterstitialHouseAd = 1,
    RectangleHouseAd = 2,
    FullScreenHouseAd = 3,
    ShortVideo = 4,
    BroadcastImage = 101,
    BroadcastVideo = 102,
};

enum class PromotPlatformType { Unknown = -1, Android = 0, IOS = 1, Android_TapTap = 2 };

enum class PromotBroadcastType { None = 0, TextOnly = 1, MediaOnly = 2, TextAndMedia = 4 };

template <class T>
struct EnumMember {
    const char* name;
    T value;
};

// Per enumeration: its full name and its members in declaration order.
template <class T>
struct EnumTraits;

template <>
struct EnumTraits<PromotResourceType> {
    static constexpr const char* kFullName = "Quillet.PromotResourceType";
    static std::span<const EnumMember<PromotResourceType>> Members();
};
template <>
struct EnumTraits<PromotPlatformType> {
    static constexpr const char* kFullName = "Quillet.PromotPlatformType";
    static std::span<const EnumMember<PromotPlatformType>> Members();
};
template <>
struct EnumTraits<PromotBroadcastType> {
    static constexpr const char* kFullName = "Quillet.PromotBroadcastType";
    static std::span<const EnumMember<PromotBroadcastType>> Members();
};
template <>
struct EnumTraits<InterstitialAdPosition> {
    static constexpr const char* kFullName = "Quillet.InterstitialAdPosition";
    static std::span<const EnumMember<InterstitialAdPosition>> Members();
};

// The member's name, or its decimal value when the value is not a member (a kind the server added later).
template <class T>
std::string EnumName(T value) {
    for (const auto& m : EnumTraits<T>::Members())
        if (m.value == value) return m.name;
    return std::to_string(static_cast<int>(value));
}

template <class T>
bool IsDefinedEnumValue(int value) {
    for (const auto& m : EnumTraits<T>::Members())
        if (static_cast<int>(m.value) == value) return true;
    return false;
}

}  // namespace Quillet
