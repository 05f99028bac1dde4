#pragma once
// The keyboard of the windowed test hosts: SDL key events pushed into the window's own event queue, as a player's
// keys arrive, so the scripted drivers reach the game through its real input path.
#include <SDL.h>

#include <cmath>

#include "engine/input/input.h"

namespace parksim::testing {

// One key, pressed or released only when its state changes.
struct Key {
    SDL_Keycode code;
    bool down = false;
    void Set(bool on) {
        if (on == down) return;
        SDL_Event e{};
        e.type = on ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = on ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        SDL_PushEvent(&e);
        down = on;
    }
};

// Holds the key toward the wanted axis value and lets go once the axis has reached it.
inline void Track(const char* axis, float want, Key& negative, Key& positive) {
    const float now = engine::Input::GetAxis(axis);
    bool pos = false, neg = false;
    if (want > now + 0.08f) pos = true;
    else if (want < now - 0.08f) neg = true;
    else if (std::fabs(want) > 0.08f && std::fabs(now) < std::fabs(want)) (want > 0 ? pos : neg) = true;
    negative.Set(neg);
    positive.Set(pos);
}

}  // namespace parksim::testing
