#pragma once
// How the simulated ad SDK looks in the game: while an interstitial or video is shown, a full-screen overlay
// covers everything in the GUI pass and swallows pointer input (engine::Input reads no pointer), with a close
// button in the top-right corner; a video shows the seconds left until its reward. A visible banner is a
// rectangle at its screen edge. Installed into every engine.
#include "engine/base/math.h"

namespace platform::ads {

struct AdOverlayLayout {
    engine::Rect screen;       // the whole screen (origin bottom-left, pixels)
    engine::Rect closeButton;  // the close button
};

// The overlay's layout for a screen size.
AdOverlayLayout OverlayLayout(float screenWidth, float screenHeight);

}  // namespace platform::ads
