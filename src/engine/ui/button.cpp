/*
 * Sends pointer clicks and direct Press() calls through the same check before onClick runs.
 */
#include "engine/ui/button.h"

namespace engine::ui {

ENGINE_COMPONENT(Button, engine::ui::Selectable)

void Button::Describe(TypeBuilder<Button>& t) {
    t.Property("onClick", &Button::onClickBinding, &Button::SetOnClickBinding);
    t.Method("Press", &Button::Press);
}

void Button::OnPointerClick(const PointerEventData& e) {
    // Only the left mouse button or a touch counts as a click.
    if (e.button != 0) return;
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke(this);
}

}  // namespace engine::ui
