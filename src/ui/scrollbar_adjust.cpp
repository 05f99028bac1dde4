/*
 * Keeps a copied handle and its scrollbar in step, in one direction at a time. Start hides the
 * real handle and builds the touch area and the copy; after that the pointer events just move the
 * copy and set the drag flag, and Update does the rest, writing the value from the copy during a
 * drag and placing the copy from the value otherwise. Positions are offsets from the bar's centre,
 * and OffsetPercent and OffsetValue are inverse conversions between them and the value.
 */
#include "ui/scrollbar_adjust.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"

ENGINE_COMPONENT(ScrollbarAdjust, engine::Component)
void ScrollbarAdjust::Describe(engine::TypeBuilder<ScrollbarAdjust>& t) {
    t.Field("scrollbar", &ScrollbarAdjust::scrollbar);
    t.Field("scrollBarRect", &ScrollbarAdjust::scrollBarRect);
    t.Field("handle", &ScrollbarAdjust::handle);
    t.Field("targetCloneHandle", &ScrollbarAdjust::targetCloneHandle);
    t.Field("expandArea", &ScrollbarAdjust::expandArea);
    t.Field("expandScrollBarAreaValue", &ScrollbarAdjust::expandScrollBarAreaValue);
    t.Method("Reset", &ScrollbarAdjust::Reset);
}

namespace {

using engine::ui::RectTransform;
using engine::ui::SliderDirection;

engine::Vector2 SizeOf(const RectTransform* rt) {
    if (!rt) return {0, 0};
    const engine::Rect r = rt->rect();
    return {r.width, r.height};
}

// Gives a copy a fixed frame whatever layout it took over from the handle: with both anchors at
// the centre, the size delta is the full size and the anchored position is the offset from the
// centre, which the code below relies on.
void Centre(RectTransform& rt) {
    rt.SetAnchorMin({0.5f, 0.5f});
    rt.SetAnchorMax({0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    rt.SetLocalScale({1, 1, 1});
}

// A copy of the handle object under the handle's parent, its image on.
RectTransform* CopyOf(RectTransform& handle, const char* name) {
    engine::GameObject* copy = engine::Instantiate(handle.gameObject(), handle.parent());
    if (!copy) return nullptr;
    if (name) copy->SetName(name);
    // Start turns the handle's image off before the copies are made, so the copy's image has to be
    // turned on again.
    if (auto* image = copy->GetComponent<engine::ui::Image>()) image->SetEnabled(true);
    return dynamic_cast<RectTransform*>(copy->transform());
}

}  // namespace

void ScrollbarAdjust::Reset() {
    if (!scrollbar) scrollbar = GetComponent<engine::ui::Scrollbar>();
    engine::ui::Scrollbar* bar = scrollbar.Get();
    // Without a scrollbar the other references can't be filled in, and PartsPresent later turns
    // the component off.
    if (!bar) return;
    if (!scrollBarRect) scrollBarRect = dynamic_cast<RectTransform*>(bar->transform());
    if (!handle) handle = bar->handleRect;
}

bool ScrollbarAdjust::Vertical() const {
    const engine::ui::Scrollbar* bar = scrollbar.Get();
    return bar && (bar->direction == SliderDirection::BottomToTop || bar->direction == SliderDirection::TopToBottom);
}

void ScrollbarAdjust::Start() {
    if (RectTransform* h = handle.Get())
        if (auto* image = h->GetComponent<engine::ui::Image>()) image->SetEnabled(false);
    SetExpandArea();
    SetAnchor();
}

void ScrollbarAdjust::CloneHandle() {
    RectTransform* h = handle.Get();
    // SetAnchor comes through here every frame, so an existing copy must end the call.
    if (!h || targetCloneHandle) return;
    targetCloneHandle = CopyOf(*h, nullptr);
    if (RectTransform* copy = targetCloneHandle.Get())
        if (engine::ui::Scrollbar* bar = scrollbar.Get())
            bar->targetGraphic = copy->GetComponent<engine::ui::Graphic>();
}

void ScrollbarAdjust::SetExpandArea() {
    RectTransform* h = handle.Get();
    // An area that was assigned beforehand is kept as it looks, and is just centred and resized
    // below.
    if (!expandArea && h) {
        expandArea = CopyOf(*h, "ExpandScrollArea");
        if (RectTransform* area = expandArea.Get())
            if (auto* image = area->GetComponent<engine::ui::Image>()) image->color = engine::Color(1, 1, 1, 0);
    }
    RectTransform* area = expandArea.Get();
    if (!area) return;
    Centre(*area);
    area->SetAnchoredPosition({0, 0});
    const engine::Vector2 bar = SizeOf(scrollBarRect.Get());
    // Widens the bar across its thickness and keeps its length: a vertical bar of 20 × 400 with a
    // value of 3 gets an area of 60 × 400.
    area->SetSizeDelta(Vertical() ? engine::Vector2(bar.x * expandScrollBarAreaValue, bar.y)
                                  : engine::Vector2(bar.x, bar.y * expandScrollBarAreaValue));
}

void ScrollbarAdjust::SetAnchor() {
    CloneHandle();
    RectTransform* copy = targetCloneHandle.Get();
    engine::ui::Scrollbar* bar = scrollbar.Get();
    if (!copy || !bar) return;
    Centre(*copy);
    const engine::Vector2 size = SizeOf(scrollBarRect.Get());
    // The copy's length is the scrollbar's size as a share of the bar: 0.25 of a bar 400 long
    // gives 100. PartsPresent repeats this each frame, so the copy follows a size that changes as
    // content grows.
    copy->SetSizeDelta(Vertical() ? engine::Vector2(size.x, size.y * bar->size())
                                  : engine::Vector2(size.x * bar->size(), size.y));
}

bool ScrollbarAdjust::PartsPresent() {
    // Tested before SetAnchor, so a copy that has gone isn't made anew here; the component stops
    // instead. Callers use the parts without further checks after a true result.
    if (!targetCloneHandle || !scrollbar || !scrollBarRect) {
        SetEnabled(false);
        return false;
    }
    SetAnchor();
    return true;
}

void ScrollbarAdjust::Update() {
    // One direction per frame, so that the copy and the value don't overwrite each other.
    if (drag) AdjustScrollValue();
    else AdjustRect();
}

void ScrollbarAdjust::AdjustRect() {
    if (!PartsPresent()) return;
    RectTransform* copy = targetCloneHandle.Get();
    const engine::Vector2 bar = SizeOf(scrollBarRect.Get());
    const float percent = OffsetPercent();
    engine::Vector2 p = copy->anchoredPosition();
    // The reversed directions mirror the offset. For a bar 400 long with size 0.25, value 1 gives
    // 0.5 × 0.75 × 400 = 150, which puts the end of the 100 long copy at 200, exactly the end of
    // the bar.
    switch (scrollbar->direction) {
        case SliderDirection::LeftToRight: p.x = percent * bar.x; break;
        case SliderDirection::RightToLeft: p.x = -percent * bar.x; break;
        case SliderDirection::BottomToTop: p.y = percent * bar.y; break;
        case SliderDirection::TopToBottom: p.y = -percent * bar.y; break;
    }
    copy->SetAnchoredPosition(p);
    targetAnchorPosition = p;
}

void ScrollbarAdjust::AdjustScrollValue() {
    if (!PartsPresent()) return;
    engine::ui::Scrollbar* bar = scrollbar.Get();
    // A handle as long as the bar has no travel: there is no value to write.
    if (!(std::fabs(1 - bar->size()) > 1e-6f)) return;
    const engine::Vector2 p = targetCloneHandle->anchoredPosition();
    const engine::Vector2 size = SizeOf(scrollBarRect.Get());
    float value = bar->value();
    switch (bar->direction) {
        case SliderDirection::LeftToRight: value = OffsetValue(p.x, size.x); break;
        case SliderDirection::RightToLeft: value = 1 - OffsetValue(p.x, size.x); break;
        case SliderDirection::BottomToTop: value = OffsetValue(p.y, size.y); break;
        case SliderDirection::TopToBottom: value = 1 - OffsetValue(p.y, size.y); break;
    }
    // A bar of zero length makes the division in OffsetValue infinite or NaN, and such a value
    // must not reach the scrollbar.
    if (std::isfinite(value)) bar->SetValue(value);
}

void ScrollbarAdjust::ClampHandle() {
    RectTransform* copy = targetCloneHandle.Get();
    engine::ui::Scrollbar* bar = scrollbar.Get();
    if (!copy || !bar) return;
    const engine::Vector2 size = SizeOf(scrollBarRect.Get());
    engine::Vector2 p = copy->anchoredPosition();
    if (Vertical()) {
        // Half the free travel on each side of the centre: 400 × 0.75 / 2 = 150. The size must not
        // exceed 1, because std::clamp needs its lower bound at or below the upper one. The other
        // coordinate is set to 0, which holds the copy on the bar's centre line.
        const float m = size.y * (1 - bar->size()) / 2;
        p = {0, std::clamp(p.y, -m, m)};
    } else {
        const float m = size.x * (1 - bar->size()) / 2;
        p = {std::clamp(p.x, -m, m), 0};
    }
    copy->SetAnchoredPosition(p);
}

float ScrollbarAdjust::OffsetValue(float offset, float length) const {
    const float size = scrollbar ? scrollbar->size() : 0;
    // Undoes OffsetPercent: an offset of 150 on a bar of 400 with size 0.25 gives 0.375 / 0.75 +
    // 0.5 = 1. A size of 1 would divide by zero, so AdjustScrollValue returns before calling this.
    return offset / length / (1 - size) + 0.5f;
}

float ScrollbarAdjust::OffsetPercent() const {
    const engine::ui::Scrollbar* bar = scrollbar.Get();
    return bar ? (bar->value() - 0.5f) * (1 - bar->size()) : 0;
}

float ScrollbarAdjust::MaxOffsetValue() const {
    const engine::ui::Scrollbar* bar = scrollbar.Get();
    // The largest offset OffsetPercent gives for values from 0 to 1, as a share of the bar's
    // length.
    return bar ? (1 - bar->size()) * 0.5f : 0;
}

void ScrollbarAdjust::MoveCopyTo(engine::Vector2 screen) {
    // Puts the copy's pivot, its centre, at the pointer, so a press makes it jump there. The clamp
    // has to follow, to take back movement across the bar or beyond its ends.
    if (RectTransform* copy = targetCloneHandle.Get()) copy->SetPosition({screen.x, screen.y, 0});
    ClampHandle();
}

void ScrollbarAdjust::OnPointerDown(const engine::ui::PointerEventData& e) {
    // The scrollbar isn't written here; the next Update reads the copy's position and does that.
    drag = true;
    MoveCopyTo(e.position);
}

void ScrollbarAdjust::OnDrag(const engine::ui::PointerEventData& e) { MoveCopyTo(e.position); }

// The drag flag stays set here and is cleared in OnPointerUp, which also covers a press without a
// drag.
void ScrollbarAdjust::OnEndDrag(const engine::ui::PointerEventData& e) { MoveCopyTo(e.position); }

void ScrollbarAdjust::OnPointerUp(const engine::ui::PointerEventData& e) {
    if (RectTransform* copy = targetCloneHandle.Get()) copy->SetPosition({e.position.x, e.position.y, 0});
    // From the next Update on the value places the copy again, so it settles where the last
    // written value puts it.
    drag = false;
    ClampHandle();
}
