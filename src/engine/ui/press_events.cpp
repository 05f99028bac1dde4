/*
 * Turns button 0 pointer messages into paired onPress and onRelease events; held_ marks an open
 * press, so a second press before the release is ignored.
 */
#include "engine/ui/press_events.h"

namespace engine::ui {

ENGINE_COMPONENT(PressEvents, Component)

void PressEvents::Describe(TypeBuilder<PressEvents>& t) {
    t.Property("onPress", &PressEvents::onPressBinding, &PressEvents::SetOnPressBinding);
    t.Property("onRelease", &PressEvents::onReleaseBinding, &PressEvents::SetOnReleaseBinding);
}

void PressEvents::OnPointerDown(const PointerEventData& e) {
    if (e.button != 0 || held_ || !isActiveAndEnabled()) return;
    held_ = true;
    onPress.Invoke(this);
}

void PressEvents::OnPointerUp(const PointerEventData& e) {
    if (e.button != 0 || !held_) return;
    // Cleared before the event, so a listener that disables the object cannot cause a second
    // release.
    held_ = false;
    onRelease.Invoke(this);
}

void PressEvents::OnDisable() {
    if (!held_) return;
    held_ = false;
    onRelease.Invoke(this);
}

}  // namespace engine::ui
