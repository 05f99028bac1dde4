/*
 * Supplies the fixed tables of names and values for the drop-downs; each is built on its first
 * request and then shared by reference.
 */
#include "dev/test_scene_kit.h"

namespace devkit {

const Choices& BannerSizes() {
    static const Choices c{"PromotBannerType", {{"SmartBanner", 0}, {"Banner", 1}}};
    return c;
}

const Choices& BannerPositions() {
    static const Choices c{"BannerPosition",
                           {{"TopLeft", 0}, {"TopCenter", 1}, {"TopRight", 2}, {"Centered", 3}, {"CenterLeft", 4},
                            {"CenterRight", 5}, {"BottomLeft", 6}, {"BottomCenter", 7}, {"BottomRight", 8}}};
    return c;
}

const Choices& BannerOptions() {
    static const Choices c{"PromotBannerOption", {{"None", 0}, {"ForcePromotBanner", 1}}};
    return c;
}

const Choices& AdPositions() {
    // Values start at 1 here, so an entry's position is one less than its value; convert with
    // Parse and NameOf, not by position.
    static const Choices c{"InterstitialAdPosition",
                           {{"SplashScreen", 1}, {"GamePlay", 2}, {"GamePause", 3}, {"GameComplete", 4},
                            {"GameFail", 5}, {"ExitDialog", 6}}};
    return c;
}

}  // namespace devkit
