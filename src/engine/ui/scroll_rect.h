#pragma once
// Scrolls a content rect inside a viewport (its own rect when none is set) by dragging or the wheel:
// Unrestricted, Elastic (pulls back after over-scroll, rubber-banding while dragged) or Clamped; with inertia
// the content keeps moving after release, slowing by decelerationRate per second. normalizedPosition is 0..1 per
// axis (0 = left / bottom). onValueChanged runs with normalizedPosition whenever the content or bounds moved.
// Movement is processed in LateUpdate on the unscaled clock.
#include "engine/ui/event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler, public IScrollHandler {
    ENGINE_TYPE(ScrollRect)
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    UiEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }
    void StopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;

    EventBinding onValueChangedBinding() const { return onValueChanged.binding; }
    void SetOnValueChangedBinding(EventBinding b) { onValueChanged.binding = std::move(b); }

private:
    struct Bounds {
        Vector2 min{0, 0}, max{0, 0};
        Vector2 size() const { return max - min; }
        bool operator==(const Bounds&) const = default;
    };
    RectTransform* ViewRect() const;
    void UpdateBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    void SetNormalizedAxis(float v, int axis);
    void UpdateScrollbars();
    void UpdatePrevData();
    void HookScrollbars();
    void UnhookScrollbars();

    mutable Bounds viewBounds_, contentBounds_;
    Bounds prevViewBounds_, prevContentBounds_;
    Vector2 velocity_{0, 0};
    Vector2 prevPosition_{0, 0};
    Vector2 pointerStartLocal_{0, 0};
    Vector2 contentStartPosition_{0, 0};
    bool dragging_ = false;
    bool scrolling_ = false;
    bool hasPrev_ = false;
    // Listeners on the scrollbars (a scrollbar moved by the player scrolls the content).
    Ref<Scrollbar> hookedBars_[2];
    int barListener_[2] = {0, 0};
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::MovementType, "Unrestricted", "Elastic", "Clamped");
