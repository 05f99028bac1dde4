#pragma once
// Sits on a scrollbar: hides the scrollbar's own handle and shows a free-standing copy in its place that it
// positions itself, plus an invisible, wider touch area ("ExpandScrollArea"), so a thin bar is easy to grab.
// While the pointer holds the bar the copy follows the pointer and writes the scrollbar's value; otherwise the
// copy follows the value. A bar whose handle fills it (size 1) has no travel: dragging it writes nothing.
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_data.h"

namespace engine::ui {
class RectTransform;
class Scrollbar;
}  // namespace engine::ui

class ScrollbarAdjust : public engine::Component,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IPointerUpHandler,
                        public engine::ui::IDragHandler,
                        public engine::ui::IEndDragHandler {
    ENGINE_TYPE(ScrollbarAdjust)

    engine::Ref<engine::ui::Scrollbar> scrollbar;
    engine::Ref<engine::ui::RectTransform> scrollBarRect;
    engine::Ref<engine::ui::RectTransform> handle;
    engine::Ref<engine::ui::RectTransform> targetCloneHandle;
    engine::Vector2 targetAnchorPosition{0, 0};
    engine::Ref<engine::ui::RectTransform> expandArea;
    float expandScrollBarAreaValue = 1;
    bool drag = false;

    // Template defaults left unset: the scrollbar on this object, its rectangle and its handle.
    void Reset();
    void Awake() override { Reset(); }
    void Start() override;
    void Update() override;

    void CloneHandle();
    void SetExpandArea();
    void SetAnchor();
    // The copy follows the scrollbar's value.
    void AdjustRect();
    // The scrollbar's value follows the copy.
    void AdjustScrollValue();
    void ClampHandle();
    float OffsetValue(float offset, float length) const;
    float OffsetPercent() const;
    float MaxOffsetValue() const;

    void OnPointerDown(const engine::ui::PointerEventData& e) override;
    void OnDrag(const engine::ui::PointerEventData& e) override;
    void OnEndDrag(const engine::ui::PointerEventData& e) override;
    void OnPointerUp(const engine::ui::PointerEventData& e) override;

private:
    bool Vertical() const;
    bool PartsPresent();
    void MoveCopyTo(engine::Vector2 screen);
};
