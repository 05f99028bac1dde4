#pragma once
// A value between minValue and maxValue picked by pressing or dragging along the slider: the fill rect spans
// up to the value, the handle rect sits at it. onValueChanged runs on every change (code included) except
// through SetValueWithoutNotify.
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    ENGINE_TYPE(Slider)
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnEnable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnInitializePotentialDrag(const PointerEventData&) override {}

    EventBinding onValueChangedBinding() const { return onValueChanged.binding; }
    void SetOnValueChangedBinding(EventBinding b) { onValueChanged.binding = std::move(b); }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    float value_ = 0;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
