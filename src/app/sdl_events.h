#pragma once
// Feeds SDL2 window events to the engine: mouse (as touch 0), fingers, wheel, keys, focus, minimise/restore
// (application pause), resizes (screen size) and the quit request.
#include <optional>

#include "engine/input/key_code.h"

namespace engine {
class Engine;
}

namespace app {

// The engine key for an SDL key code, if the engine knows the key.
std::optional<engine::KeyCode> KeyFromSdl(int sdlKey);
// Handles every pending SDL event; returns false when the user asked to quit.
bool PumpSdlEvents(engine::Engine& engine);

}  // namespace app
