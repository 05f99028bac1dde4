#pragma once
// The left mouse button of the windowed test hosts: SDL mouse events pushed into the window's own event queue at a
// UI object's place on the screen, as a player's clicks arrive. Every click spans frames and is released from the
// frame hook, so a run counts frames, never the wall clock.
#include <SDL.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace parksim::testing {

// One left-button event at window pixel (x, y), y down: a move, a press or a release. `windowId` 0 leaves the
// event's window unset.
inline void PushMouse(Uint32 type, int x, int y, Uint32 windowId = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.windowID = windowId;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = windowId;
    }
    SDL_PushEvent(&e);
}

// The centre of a shown object's rectangle in window pixels (y down), or false when it is not on screen.
inline bool WindowCentre(engine::GameObject* go, int& x, int& y) {
    if (!go || !go->activeInHierarchy()) return false;
    auto* rt = dynamic_cast<engine::ui::RectTransform*>(go->transform());
    if (!rt) return false;
    const engine::Rect r = rt->ScreenRect();
    x = static_cast<int>(std::lround(r.x + r.width * 0.5f));
    y = engine::ui::Screen::height() - 1 - static_cast<int>(std::lround(r.y + r.height * 0.5f));
    return true;
}

// A click in two frames in a 1280 x 720 window: the pointer moves and presses over the object's centre, then
// `Release`, called at the top of every frame, lets go.
struct Clicker {
    int x = 0, y = 0;
    bool down = false;
    bool Press(engine::GameObject* go) {
        auto* rect = go && go->activeInHierarchy() ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
        if (!rect) return false;
        const engine::Vector2 c = rect->ScreenRect().center();
        x = static_cast<int>(c.x);
        y = 720 - 1 - static_cast<int>(c.y);
        PushMouse(SDL_MOUSEMOTION, x, y, 1);
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y, 1);
        down = true;
        return true;
    }
    void Release() {
        if (!down) return;
        PushMouse(SDL_MOUSEBUTTONUP, x, y, 1);
        down = false;
    }
};

// A left click at an object's `WindowCentre`: the pointer moves there and presses in one frame and `Frame`, called
// every frame, releases it in the next, as a player's mouse does.
struct FrameClick {
    int x = 0, y = 0;
    bool pressed = false;
    // Starts a click at the object's centre; false when one is held or the object is not on screen.
    bool Click(engine::GameObject* go) {
        if (pressed || !WindowCentre(go, x, y)) return false;
        PushMouse(SDL_MOUSEMOTION, x, y);
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        pressed = true;
        return true;
    }
    // Each frame: releases a press made in the frame before.
    void Frame() {
        if (!pressed) return;
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        pressed = false;
    }
};

}  // namespace parksim::testing
