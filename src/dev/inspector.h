#pragma once
// The developer inspector (developer builds started with --dev): Dear ImGui windows drawn over the frame, on the
// game's own SDL window and OpenGL context. "Scene" lists the active scene's objects as a tree; "Inspector" shows
// the selected object's components with their registered fields (editable: bools, numbers, vectors, text, enums)
// and a button per operation (one taking an argument has a text box beside it), then "Add tool" (the authoring
// tools, or any component by a filter, added with their Reset run as the authoring host adds them) and "Ray cast"
// (a ray from the object along its forward that sees only triggers or only solid colliders); "Vehicle" reads the
// driven car's RigidbodyInfos ("V2 Speed:", "V2 Max Speed:", "Real Speed:"), which the inspector adds to it.
#include <string>

union SDL_Event;
namespace engine {
class GameObject;
}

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

    // For hosts that play the inspector with the mouse: the window-pixel centre of an item drawn in the last frame
    // ("tree:Canvas/Title", "button:TransformAdjust.Adjust", "arg:PivotBottomOffset.MoveTargetOffset",
    // "add:GridSetPosition", "header:Add tool", "button:Cast forward", "collapse:Scene" for a window's collapse arrow);
    // false when it was not drawn.
    static bool ItemCentre(const std::string& id, int* x, int* y);
    // The item's rectangle; "window:Scene" / "window:Inspector" give a window's area below its title bar.
    static bool ItemRect(const std::string& id, int* left, int* top, int* right, int* bottom);
    static engine::GameObject* selected();
    // The last operation's report, as shown under the inspector.
    static const std::string& lastResult();
};

}  // namespace devkit
