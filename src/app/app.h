#pragma once
// The game's host: settings, data folder, engine, first scene, and the frame loop (windowed or offscreen).
#include "app/app_options.h"

namespace app {

// Runs the game with these options; returns the process exit code.
int Run(const AppOptions& options);

}  // namespace app
