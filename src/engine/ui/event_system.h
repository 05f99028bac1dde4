#pragma once
// The pointer event system, one per engine. Each frame (Input phase, after the input frame began) it reads the
// touches of engine::Input (the mouse is touch 0 while its left button is held, and hovers as pointer 0
// otherwise), raycasts the overlay canvases and delivers enter, exit, down, up, click, begin drag, drag, end drag
// and scroll to the topmost raycast target: canvases by sorting order, then hierarchy (later siblings on top).
// Each event goes to the first object up the hierarchy with an enabled handler for it. A drag starts once the
// pointer moved dragThreshold pixels from the press; when a drag starts on another object than the press (a
// scroll view under a button), the press is released without a click. Canvas groups with blocksRaycasts off
// let pointers through, and so does a subtree its canvas groups fade to alpha 0 (a hidden panel draws nothing and
// takes no hit); an inactive object takes none either. While Input's blocked hook is on (an ad overlay) pointers are released without clicks
// and nothing is delivered.
#include <map>
#include <vector>

#include "engine/ui/event_data.h"

namespace engine::ui {

struct RaycastResult {
    Ref<GameObject> gameObject;
    int sortingOrder = 0;
    int depth = 0;  // position in draw order (higher = on top)
};

class EventSystem {
public:
    // The event system of the current engine (null without one).
    static EventSystem* current();

    bool enabled = true;
    float dragThreshold = 10;      // pixels
    double doubleClickTime = 0.3;  // seconds between presses that count as one click series

    // Every raycast target under the screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screen, bool updateCanvases = true);
    // The topmost target under the point, or null.
    GameObject* RaycastTop(Vector2 screen, bool updateCanvases = true);
    // True when pointer `pointerId` (0: the mouse) is over a UI target.
    bool IsPointerOverGameObject(int pointerId = 0) const;
    // The state of a pointer, or null when it is not known.
    const PointerEventData* pointer(int pointerId) const;

    // Processes one frame of pointer input (the engine calls it; tests need not).
    void Process();
    // Releases every press and hover without clicks (pointer blocked, engine shutdown).
    void CancelAll();

private:
    void ProcessTouch(int id, Vector2 position, int phase);
    void HandleEnterExit(PointerEventData& p, GameObject* hit);
    void Press(PointerEventData& p, GameObject* hit);
    void Release(PointerEventData& p, GameObject* hit, bool canceled);
    void Drag(PointerEventData& p);

    std::map<int, PointerEventData> pointers_;
    std::map<int, Ref<GameObject>> lastPress_;
};

}  // namespace engine::ui
