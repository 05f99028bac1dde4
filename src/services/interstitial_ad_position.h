#pragma once
// Where in the game flow an interstitial is asked for. The names are used as text (analytics counters).
namespace Quillet {

enum class InterstitialAdPosition { SplashScreen = 1, GamePlay = 2, GamePause = 3, GameComplete = 4, GameFail = 5,
                                    ExitDialog = 6 };

// The position's name ("GamePlay"); "" for a number outside 1..6.
const char* InterstitialAdPositionName(InterstitialAdPosition position);

}  // namespace Quillet

// Callers outside the cross-promotion code name the positions without the namespace.
using InterstitialAdPosition = Quillet::InterstitialAdPosition;
