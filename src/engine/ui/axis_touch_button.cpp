/*
 * Turns the pressed state of a Selectable into a virtual axis, writing the value on each update
 * while held and a single zero when the hold ends.
 */
#include "engine/ui/axis_touch_button.h"

#include "engine/input/input.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

ENGINE_COMPONENT(AxisTouchButton, Component)
void AxisTouchButton::Describe(TypeBuilder<AxisTouchButton>& t) {
    t.Field("axisName", &AxisTouchButton::axisName);
    t.Field("axisValue", &AxisTouchButton::axisValue);
}

void AxisTouchButton::Update() {
    const Selectable* s = GetComponent<Selectable>();
    const bool down = s != nullptr && s->isPointerDown() && s->IsInteractable();
    if (down) Input::SetAxis(axisName, axisValue);
    else if (held_) Input::SetAxis(axisName, 0);
    held_ = down;
}

// Without this, a button disabled in mid-press would leave the axis at axisValue.
void AxisTouchButton::OnDisable() {
    if (held_) Input::SetAxis(axisName, 0);
    held_ = false;
}

}  // namespace engine::ui
