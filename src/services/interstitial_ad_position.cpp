/*
 * Maps an interstitial position to its fixed text; a number that matches no case drops out of the
 * switch and yields "", so callers always get a valid string.
 */
#include "services/interstitial_ad_position.h"

namespace Quillet {

const char* InterstitialAdPositionName(InterstitialAdPosition position) {
    switch (position) {
        case InterstitialAdPosition::SplashScreen: return "SplashScreen";
        case InterstitialAdPosition::GamePlay: return "GamePlay";
        case InterstitialAdPosition::GamePause: return "GamePause";
        case InterstitialAdPosition::GameComplete: return "GameComplete";
        case InterstitialAdPosition::GameFail: return "GameFail";
        case InterstitialAdPosition::ExitDialog: return "ExitDialog";
    }
    return "";
}

}  // namespace Quillet
