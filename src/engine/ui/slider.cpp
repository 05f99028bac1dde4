// Slider and Scrollbar.
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/scrollbar.h"

namespace engine::ui {

ENGINE_COMPONENT(Slider, engine::ui::Selectable)
ENGINE_COMPONENT(Scrollbar, engine::ui::Selectable)

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("direction", &Slider::direction);
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    // As a property, value goes through SetValue and is clamped to the limits held at that moment.
    // minValue and maxValue are plain fields: changing them leaves value_ and the rects alone
    // until the next Set, which OnEnable also runs.
    t.Property("value", &Slider::value, &Slider::SetValue);
    t.Property("onValueChanged", &Slider::onValueChangedBinding, &Slider::SetOnValueChangedBinding);
}

void Scrollbar::Describe(TypeBuilder<Scrollbar>& t) {
    t.Field("handleRect", &Scrollbar::handleRect);
    t.Field("direction", &Scrollbar::direction);
    t.Field("numberOfSteps", &Scrollbar::numberOfSteps);
    t.Property("value", &Scrollbar::value, &Scrollbar::SetValue);
    t.Property("size", &Scrollbar::size, &Scrollbar::SetSize);
    t.Property("onValueChanged", &Scrollbar::onValueChangedBinding, &Scrollbar::SetOnValueChangedBinding);
}

namespace {
int AxisOf(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

// Places a rect along one axis of its parent by anchors (min..max normalised), keeping the other axis.
void SetAnchorsAlong(RectTransform& rt, int axis, float min, float max) {
    Vector2 a0 = rt.anchorMin(), a1 = rt.anchorMax();
    a0[axis] = min;
    a1[axis] = max;
    rt.SetAnchorMin(a0);
    rt.SetAnchorMax(a1);
}

// Normalised position of a screen point inside a rect along an axis.
bool NormalisedIn(const RectTransform& rt, Vector2 screen, int axis, float& out) {
    // The rect's own origin is subtracted because it need not be zero: with x -50 and width 200,
    // local x 0 gives 50 / 200 = 0.25. Points beyond the rect clamp to 0 or 1. out is written only
    // when the result is true.
    Vector2 l;
    if (!rt.ScreenPointToLocal(screen, l)) return false;
    const Rect r = rt.rect();
    const float size = axis == 0 ? r.width : r.height;
    // Written as a negated test so that a NaN size is rejected along with zero and negative ones
    // before the division.
    if (!(size > 0)) return false;
    out = std::clamp(((axis == 0 ? l.x - r.x : l.y - r.y)) / size, 0.0f, 1.0f);
    return true;
}
}  // namespace

// Works for reversed limits too: minValue 10, maxValue 0 and value 7.5 give -2.5 / -10 = 0.25.
// Equal limits return 0 to avoid dividing by zero.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    // std::clamp needs its lower bound first, so the limits are ordered here in case minValue is
    // above maxValue.
    float nv = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) nv = std::round(nv);
    const bool changed = nv != value_;
    value_ = nv;
    // Runs even when the value is unchanged, since the limits or direction may have moved the
    // rects. It also comes before the event, so listeners see the new value and matching visuals.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(this, value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings a value set under older limits back into range and places the rects, without raising
    // onValueChanged.
    Set(value_, false);
}

void Slider::UpdateVisuals() {
    const int axis = AxisOf(direction);
    const float n = normalizedValue();
    const bool rev = Reversed(direction);
    if (RectTransform* f = fillRect.Get()) {
        // A reversed slider fills from the far end: at 0.25 the fill spans 0.75 to 1 and the
        // handle sits at 0.75.
        if (rev) SetAnchorsAlong(*f, axis, 1 - n, 1);
        else SetAnchorsAlong(*f, axis, 0, n);
    }
    if (RectTransform* h = handleRect.Get()) {
        const float at = rev ? 1 - n : n;
        SetAnchorsAlong(*h, axis, at, at);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = nullptr;
    // Anchors are fractions of the parent, so the pointer has to be measured in the parent of the
    // fill or handle for the handle to land under it. The slider's own rect is the last resort.
    if (RectTransform* f = fillRect.Get()) area = dynamic_cast<RectTransform*>(f->parent());
    if (!area) if (RectTransform* h = handleRect.Get()) area = dynamic_cast<RectTransform*>(h->parent());
    if (!area) area = dynamic_cast<RectTransform*>(transform());
    float n;
    if (!area || !NormalisedIn(*area, e.position, AxisOf(direction), n)) return;
    SetNormalizedValue(Reversed(direction) ? 1 - n : n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == 0 && isActiveAndEnabled() && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (e.button == 0 && isActiveAndEnabled() && IsInteractable()) UpdateDrag(e);
}

void Scrollbar::SetSize(float s) {
    if (!std::isfinite(s)) return;
    size_ = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    float nv = std::clamp(v, 0.0f, 1.0f);
    // Snaps to evenly spaced stops that include both ends: with 5 steps, 0.6 becomes round(2.4) /
    // 4 = 0.5. With 1 step or fewer the value stays continuous, which also avoids dividing by
    // zero.
    if (numberOfSteps > 1) nv = std::round(nv * (numberOfSteps - 1)) / (numberOfSteps - 1);
    const bool changed = nv != value_;
    value_ = nv;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(this, value_);
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect.Get();
    if (!h) return;
    const int axis = AxisOf(direction);
    // Only the part of the track the handle leaves free is travelled, so the handle stays inside:
    // value 0.25 and size 0.2 give 0.2 to 0.4, or 0.6 to 0.8 when reversed.
    float min = value_ * (1 - size_);
    if (Reversed(direction)) min = 1 - min - size_;
    SetAnchorsAlong(*h, axis, min, min + size_);
}

void Scrollbar::OnBeginDrag(const PointerEventData& e) {
    // Reset first so that a drag whose start can't be measured is treated as holding the handle's
    // centre.
    grabOffset_ = 0;
    RectTransform* h = handleRect.Get();
    auto* track = h ? dynamic_cast<RectTransform*>(h->parent()) : nullptr;
    float n;
    if (!track || !NormalisedIn(*track, e.pressPosition, AxisOf(direction), n)) return;
    const float handleCentre = h->anchorMin()[AxisOf(direction)] + size_ * 0.5f;
    // Kept for OnDrag, so the handle doesn't jump to centre itself on the pointer.
    grabOffset_ = n - handleCentre;
}

void Scrollbar::OnDrag(const PointerEventData& e) {
    if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
    RectTransform* h = handleRect.Get();
    auto* track = h ? dynamic_cast<RectTransform*>(h->parent()) : nullptr;
    float n;
    if (!track || !NormalisedIn(*track, e.position, AxisOf(direction), n)) return;
    const float free = 1 - size_;
    if (!(free > 0)) return;
    // Inverse of UpdateVisuals. With size 0.2 and a grab 0.05 past the centre, a pointer at 0.75
    // gives (0.75 - 0.05 - 0.1) / 0.8 = 0.75. Overshoot is clamped by Set.
    float v = (n - grabOffset_ - size_ * 0.5f) / free;
    if (Reversed(direction)) v = 1 - v;
    SetValue(v);
}

}  // namespace engine::ui
