/*
 * Keeps a target graphic tinted to match a widget's state. Pointer handlers record whether the
 * pointer is inside and held, then call UpdateTransition, which picks one colour from those flags
 * and IsInteractable. LateUpdate repeats that choice every frame, so the handlers only make the
 * response immediate.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace engine::ui {

ENGINE_COMPONENT(Selectable, engine::Component)

void Selectable::Describe(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("transition", &Selectable::transition);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Property("normalColor", &Selectable::normalColor, &Selectable::SetNormalColor);
    t.Property("highlightedColor", &Selectable::highlightedColor, &Selectable::SetHighlightedColor);
    t.Property("pressedColor", &Selectable::pressedColor, &Selectable::SetPressedColor);
    t.Property("disabledColor", &Selectable::disabledColor, &Selectable::SetDisabledColor);
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::Combined(gameObject()).interactable;
}

void Selectable::Awake() {
    // A graphic that was assigned explicitly wins over the one on the same object.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateTransition(); }

void Selectable::OnDisable() {
    // Cleared because a later enable recomputes the tint from these flags and would otherwise
    // start highlighted or pressed.
    pointerInside_ = pointerDown_ = false;
    if (transition == Transition::ColorTint)
        if (Graphic* g = targetGraphic.Get()) g->CrossFadeColor(Color::White());
}

// Catches changes to interactable, the colours or a canvas group, none of which call
// UpdateTransition themselves.
void Selectable::LateUpdate() { UpdateTransition(); }

void Selectable::UpdateTransition() {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c = colors.normalColor;
    // Order matters: disabled beats pressed, and pressed needs the pointer inside, so dragging off
    // while held shows normalColor.
    if (!IsInteractable()) c = colors.disabledColor;
    else if (pointerDown_ && pointerInside_) c = colors.pressedColor;
    else if (pointerInside_) c = colors.highlightedColor;
    const float m = colors.colorMultiplier;
    g->CrossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::OnPointerEnter(const PointerEventData&) { pointerInside_ = true; UpdateTransition(); }
void Selectable::OnPointerExit(const PointerEventData&) { pointerInside_ = false; UpdateTransition(); }
void Selectable::OnPointerDown(const PointerEventData& e) {
    if (e.button != 0) return;
    pointerDown_ = true;
    UpdateTransition();
}
void Selectable::OnPointerUp(const PointerEventData& e) {
    if (e.button != 0) return;
    pointerDown_ = false;
    UpdateTransition();
}

}  // namespace engine::ui
