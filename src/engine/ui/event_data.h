#pragma once
// Pointer event data and the handler interfaces a component implements to receive pointer events.
// The event system delivers each event to the first object up the hierarchy (from the raycast hit) that has an
// enabled component implementing the interface, and calls every such component on that object.
#include "engine/base/math.h"
#include "engine/core/game_object.h"

namespace engine::ui {

struct PointerEventData {
    int pointerId = 0;                 // touch finger id; the mouse is pointer 0
    Vector2 position{0, 0};            // screen pixels, origin bottom-left
    Vector2 delta{0, 0};               // movement since the previous frame
    Vector2 pressPosition{0, 0};       // where the current press began
    Vector2 scrollDelta{0, 0};         // wheel movement (scroll events)
    int button = 0;                    // 0 left / touch
    int clickCount = 0;                // presses in quick succession on the same object
    double clickTime = 0;              // unscaled time of the last press
    Ref<GameObject> pointerEnter;      // the object the pointer is over (deepest hovered)
    Ref<GameObject> pointerPress;      // the object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;   // the object hit at press time
    Ref<GameObject> pointerDrag;       // the object receiving drag events
    Ref<GameObject> pointerCurrentRaycast;  // the object hit this frame
    bool dragging = false;
    bool eligibleForClick = false;
    mutable bool used = false;         // a handler may mark the event used
    void Use() const { used = true; }
};

class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// Called at press time on the object that would receive drags (before any drag starts).
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(const PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(const PointerEventData& e) = 0;
};

}  // namespace engine::ui
