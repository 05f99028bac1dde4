#pragma once
// A scroll position in 0..1 with a handle whose length is `size` of the track; dragging the handle or pressing
// the track changes the value. onValueChanged runs on every change except through SetValueWithoutNotify.
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler,
                  public IInitializePotentialDragHandler {
    ENGINE_TYPE(Scrollbar)
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    int numberOfSteps = 0;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void SetSize(float s);

    void OnEnable() override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnInitializePotentialDrag(const PointerEventData&) override {}

    EventBinding onValueChangedBinding() const { return onValueChanged.binding; }
    void SetOnValueChangedBinding(EventBinding b) { onValueChanged.binding = std::move(b); }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    float value_ = 0;
    float size_ = 0.2f;
    float grabOffset_ = 0;
};

}  // namespace engine::ui
