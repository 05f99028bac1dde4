#pragma once
// The developer inspector (developer builds started with --dev): Dear ImGui windows drawn over the frame, on the
// game's own SDL window and OpenGL context. "Scene" lists the active scene's objects as a tree; "Inspector" shows
// the selected object's components with every registered field and a button per operation of no argument (the
// tool components' operations: FreshLine, TrackInfo, SetToTargetLayer...); "Vehicle" reads the driven car's
// RigidbodyInfos ("V2 Speed:", "V2 Max Speed:", "Real Speed:"), which the inspector adds to it.
union SDL_Event;

namespace devkit {

class Inspector {
public:
    // Starts over the current window; false (logged) when there is none.
    static bool Start();
    static bool active();
    // Passes a window event to the inspector first; true when the inspector takes it (the game does not see it).
    static bool ProcessEvent(const SDL_Event& e);
    // Draws the inspector over the frame just rendered.
    static void Draw();
    static void Stop();
};

}  // namespace devkit
