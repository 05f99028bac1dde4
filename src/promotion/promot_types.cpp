/*
 * Holds the name and value tables that EnumName and IsDefinedEnumValue scan from front to back. A
 * value with no entry is printed as its number and counts as undefined, so a new enumerator needs
 * a line here too. The tables are static, so the returned spans stay valid for the whole run.
 */
#include "promotion/promot_types.h"

namespace Quillet {

std::span<const EnumMember<PromotResourceType>> EnumTraits<PromotResourceType>::Members() {
    using T = PromotResourceType;
    // The values jump from 4 to 101, so a table position is not a value: 101 gives
    // "BroadcastImage", 5 gives "5".
    static const EnumMember<T> m[] = {{"Icon", T::Icon},
                                      {"InterstitialHouseAd", T::InterstitialHouseAd},
                                      {"RectangleHouseAd", T::RectangleHouseAd},
                                      {"FullScreenHouseAd", T::FullScreenHouseAd},
                                      {"ShortVideo", T::ShortVideo},
                                      {"BroadcastImage", T::BroadcastImage},
                                      {"BroadcastVideo", T::BroadcastVideo}};
    return m;
}

std::span<const EnumMember<PromotPlatformType>> EnumTraits<PromotPlatformType>::Members() {
    using T = PromotPlatformType;
    // Unknown is an entry, so IsDefinedEnumValue accepts -1.
    static const EnumMember<T> m[] = {
        {"Unknown", T::Unknown}, {"Android", T::Android}, {"IOS", T::IOS}, {"Android_TapTap", T::Android_TapTap}};
    return m;
}

std::span<const EnumMember<PromotBroadcastType>> EnumTraits<PromotBroadcastType>::Members() {
    using T = PromotBroadcastType;
    // TextAndMedia is 4, not 1 + 2, so 3 is undefined.
    static const EnumMember<T> m[] = {
        {"None", T::None}, {"TextOnly", T::TextOnly}, {"MediaOnly", T::MediaOnly}, {"TextAndMedia", T::TextAndMedia}};
    return m;
}

std::span<const EnumMember<InterstitialAdPosition>> EnumTraits<InterstitialAdPosition>::Members() {
    using T = InterstitialAdPosition;
    static const EnumMember<T> m[] = {{"SplashScreen", T::SplashScreen}, {"GamePlay", T::GamePlay},
                                      {"GamePause", T::GamePause},       {"GameComplete", T::GameComplete},
                                      {"GameFail", T::GameFail},         {"ExitDialog", T::ExitDialog}};
    return m;
}

}  // namespace Quillet
