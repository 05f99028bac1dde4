#pragma once
// The game's host: settings, data folder, engine, first scene, and the frame loop (windowed or offscreen).
#include <functional>
#include <string>

#include "app/app_options.h"

namespace app {

// Runs the game with these options; returns the process exit code.
int Run(const AppOptions& options);

// What a frame hook asks of the frame it runs before.
struct FrameControl {
    std::string savePicture;  // a PNG of this frame goes there ("" for none)
    bool quit = false;        // end the run after this frame
    // A windowed frame advances the game by the real time since the last one (at most 0.1 s); with fixedStep it
    // advances by the offscreen step (1/60 s), so a host steering by keys plays the same on a loaded machine.
    bool fixedStep = false;
};
// A test host's hook (the game sets none): runs before each frame reads its window events, so input events it
// pushes into the window's queue arrive in that frame as the player's would.
void SetFrameHook(std::function<void(long frame, FrameControl& control)> hook);

}  // namespace app
