#pragma once
// Base of interactive widgets (Button, Toggle, Slider, Scrollbar): the interactable flag (also off when a
// canvas group above says so) and the colour transition on its target graphic (normal, highlighted while the
// pointer is over it, pressed while held, disabled).
#include "engine/ui/event_data.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class Transition { None, ColorTint };

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

class Selectable : public Component, public IPointerEnterHandler, public IPointerExitHandler,
                   public IPointerDownHandler, public IPointerUpHandler {
    ENGINE_TYPE(Selectable)
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    // interactable, and every canvas group above allows interaction.
    bool IsInteractable() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    // Colours for templates.
    Color normalColor() const { return colors.normalColor; }
    void SetNormalColor(Color c) { colors.normalColor = c; }
    Color highlightedColor() const { return colors.highlightedColor; }
    void SetHighlightedColor(Color c) { colors.highlightedColor = c; }
    Color pressedColor() const { return colors.pressedColor; }
    void SetPressedColor(Color c) { colors.pressedColor = c; }
    Color disabledColor() const { return colors.disabledColor; }
    void SetDisabledColor(Color c) { colors.disabledColor = c; }

protected:
    // Applies the transition colour for the current state.
    void UpdateTransition();

private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::Transition, "None", "ColorTint");
