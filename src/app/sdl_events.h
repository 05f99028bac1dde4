#pragma once
// Feeds SDL2 window events to the engine: mouse (as touch 0), fingers, wheel, keys, focus, minimise/restore
// (application pause), resizes (screen size) and the quit request.
#include <functional>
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
// An overlay that sees every event first (the developer inspector); when it returns true the game does not see it.
// The argument is the SDL_Event.
void SetSdlEventFilter(std::function<bool(const void* sdlEvent)> filter);

}  // namespace app
