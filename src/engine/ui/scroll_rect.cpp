/*
 * Moves a content rect relative to a view rect and keeps scrollbars and listeners informed. Drag,
 * wheel and scrollbar input change the content's anchoredPosition right away; LateUpdate then adds
 * the spring and inertia, samples the drag velocity and reports what changed since the last
 * recorded state. Everything works on viewBounds_ and contentBounds_, both in the view's local
 * space, which UpdateBounds must refresh before CalculateOffset or a span is computed. Scrollbars
 * are updated silently, while their own changes come back through listeners into
 * SetNormalizedAxis.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/time.h"

namespace engine::ui {

ENGINE_COMPONENT(ScrollRect, engine::Component)

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("movementType", &ScrollRect::movementType);
    t.Field("elasticity", &ScrollRect::elasticity);
    t.Field("inertia", &ScrollRect::inertia);
    t.Field("decelerationRate", &ScrollRect::decelerationRate);
    t.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    t.Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
    t.Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
    t.Property("onValueChanged", &ScrollRect::onValueChangedBinding, &ScrollRect::SetOnValueChangedBinding);
    t.Property("velocity", &ScrollRect::velocity, &ScrollRect::SetVelocity);
    t.Property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::SetNormalizedPosition);
    t.Method("StopMovement", &ScrollRect::StopMovement);
}

namespace {
// Maps over-scroll to a displayed distance that grows ever more slowly and stays below viewSize,
// keeping the sign. In a view of 100, an over-scroll of 100 gives (1 - 1 / 1.55) * 100, about
// 35.5.
float RubberDelta(float overStretching, float viewSize) {
    if (!(viewSize > 0)) return 0;
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring step towards target; `velocity` carries the speed from one call to the
// next, so the caller has to store it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for a positive x, so a long frame does not
    // blow the spring up.
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // On reaching or passing the target, stop there instead of swinging back.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
}  // namespace

// Null when no viewport is set and the own transform is not a RectTransform, so callers check the
// result.
RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

// Const because it writes just the mutable bounds, which lets normalizedPosition() refresh them
// too. Without a view the previous bounds stay.
void ScrollRect::UpdateBounds() const {
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (!view) return;
    const Rect vr = view->rect();
    viewBounds_ = {{vr.x, vr.y}, {vr.xMax(), vr.yMax()}};
    if (!c) {
        contentBounds_ = {};
        return;
    }
    // Content corners in the viewport's local space.
    const Matrix4x4 toView = view->worldToLocalMatrix() * c->localToWorldMatrix();
    // Starts inverted, so the first corner replaces both ends.
    Bounds b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
             {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
    for (const Vector3& p : c->GetLocalCorners()) {
        const Vector3 q(toView * Vector4(p, 1));
        b.min = glm::min(b.min, Vector2(q));
        b.max = glm::max(b.max, Vector2(q));
    }
    // Content smaller than the view counts as view-sized around its pivot, so it cannot drift inside.
    const Vector2 size = b.size(), vsize = viewBounds_.size();
    const Vector2 pivot = c->pivot();
    for (int i = 0; i < 2; ++i) {
        const float excess = vsize[i] - size[i];
        if (excess > 0) {
            // A view 100 high, content 60 high and pivot y 1 add the missing 40 below and nothing
            // above, which pins the content to the top.
            b.min[i] -= excess * pivot[i];
            b.max[i] += excess * (1 - pivot[i]);
        }
    }
    contentBounds_ = b;
}

// Returns the correction that brings the content back over the view after a further move by
// `delta`. With view 0..100 and content 0..300, a delta of 20 leaves a gap at the low end and
// gives -20. One end per axis is enough, since UpdateBounds makes the content at least view-sized.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    for (int i = 0; i < 2; ++i) {
        if (i == 0 ? !horizontal : !vertical) continue;
        const float min = contentBounds_.min[i] + delta[i];
        const float max = contentBounds_.max[i] + delta[i];
        if (min > viewBounds_.min[i] + 0.001f) offset[i] = viewBounds_.min[i] - min;
        else if (max < viewBounds_.max[i] - 0.001f) offset[i] = viewBounds_.max[i] - max;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) {
        c->SetAnchoredPosition(p);
        // The move made contentBounds_ stale, and LateUpdate compares it with the previous bounds
        // later in the same pass.
        UpdateBounds();
    }
}

Vector2 ScrollRect::normalizedPosition() const {
    UpdateBounds();
    Vector2 n{0, 0};
    for (int i = 0; i < 2; ++i) {
        const float span = contentBounds_.size()[i] - viewBounds_.size()[i];
        // Nothing to scroll: answer 0 or 1 by side and avoid dividing by a span near zero.
        if (span <= 0.001f) n[i] = viewBounds_.min[i] > contentBounds_.min[i] ? 1.0f : 0.0f;
        else n[i] = (viewBounds_.min[i] - contentBounds_.min[i]) / span;
    }
    return n;
}

// Inverse of normalizedPosition(): with a view starting at 0 and a span of 200, v = 0.25 puts the
// content's low edge at -50. v is not clamped, and the horizontal and vertical switches are not
// consulted here.
void ScrollRect::SetNormalizedAxis(float v, int axis) {
    RectTransform* c = content.Get();
    if (!c || !std::isfinite(v)) return;
    UpdateBounds();
    const float span = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    const float wantMin = viewBounds_.min[axis] - v * span;
    const float d = wantMin - contentBounds_.min[axis];
    if (std::fabs(d) > 0.01f) {
        Vector2 p = c->anchoredPosition();
        p[axis] += d;
        c->SetAnchoredPosition(p);
        // Otherwise leftover inertia would carry the content away from the position just set.
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedAxis(p.x, 0);
    SetNormalizedAxis(p.y, 1);
}

void ScrollRect::OnEnable() {
    // Makes the next LateUpdate with content set the scrollbars without running onValueChanged.
    hasPrev_ = false;
    UpdateBounds();
    HookScrollbars();
}

void ScrollRect::HookScrollbars() {
    // Hooking again without this would leave the old listeners on the bars and apply a change
    // twice.
    UnhookScrollbars();
    Scrollbar* bars[2] = {horizontalScrollbar.Get(), verticalScrollbar.Get()};
    // The listener asks this Ref on each call instead of keeping a raw pointer to the view.
    Ref<ScrollRect> self(this);
    for (int axis = 0; axis < 2; ++axis) {
        hookedBars_[axis] = bars[axis];
        if (!bars[axis]) continue;
        // Only changes with notification arrive here: the content's own updates set the bars silently.
        barListener_[axis] = bars[axis]->onValueChanged.AddListener([self, axis](float v) {
            if (ScrollRect* r = self.Get()) r->SetNormalizedAxis(v, axis);
        });
    }
}

void ScrollRect::OnDisable() { UnhookScrollbars(); }

void ScrollRect::UnhookScrollbars() {
    for (int axis = 0; axis < 2; ++axis) {
        // Uses the remembered bar, not the public field, which may already name another one; the
        // id belongs to the bar that issued it.
        if (Scrollbar* b = hookedBars_[axis].Get()) b->onValueChanged.RemoveListener(barListener_[axis]);
        hookedBars_[axis] = nullptr;
        barListener_[axis] = 0;
    }
}

// Pressing the view stops a gliding content, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(const PointerEventData& e) {
    if (e.button == 0) velocity_ = {0, 0};
}

// Records where pointer and content started. If the point cannot be projected, dragging_ is not
// set here.
void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (e.button != 0 || !isActiveAndEnabled() || !view || !c) return;
    UpdateBounds();
    if (!view->ScreenPointToLocal(e.position, pointerStartLocal_)) return;
    contentStartPosition_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (!dragging_ || e.button != 0 || !isActiveAndEnabled() || !view || !c) return;
    Vector2 local;
    if (!view->ScreenPointToLocal(e.position, local)) return;
    UpdateBounds();
    // Measured from the drag's start, not from the last event, so rubber-banding does not build up
    // from one event to the next.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // The bounds describe the content where it is now, so the delta is taken from the current
    // position.
    const Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    // The line above pulled the content back to the edge; this gives part of it up again. Dragged
    // 100 too far in a view of 100, it shows about 35.5 past the edge.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
    if (e.button == 0) dragging_ = false;
}

void ScrollRect::OnScroll(const PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!isActiveAndEnabled() || !c) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1;  // wheel away from the user shows what is above
    // With one axis enabled, the stronger wheel component drives it: (3, 1) scrolls vertically by
    // 3.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = c->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may pass the edge here; the spring in LateUpdate brings it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    // Scrollbars set (or replaced) after this view was enabled are listened to from now on.
    if (hookedBars_[0].Get() != horizontalScrollbar.Get() || hookedBars_[1].Get() != verticalScrollbar.Get()) {
        HookScrollbars();
        hasPrev_ = false;  // the new bars take the current position below
    }
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float dt = static_cast<float>(Time::unscaledDeltaTime);
    const Vector2 offset = CalculateOffset({0, 0});
    // During a drag OnDrag owns the position, so spring and inertia wait for the release.
    if (!dragging_ && dt > 0 && (offset != Vector2(0, 0) || velocity_ != Vector2(0, 0))) {
        Vector2 position = c->anchoredPosition();
        for (int i = 0; i < 2; ++i) {
            // Over-scroll takes precedence over inertia: the spring starts from the current
            // velocity and aims at the edge.
            if (movementType == MovementType::Elastic && offset[i] != 0) {
                float speed = velocity_[i];
                float smooth = elasticity * (scrolling_ ? 3.0f : 1.0f);
                position[i] = SmoothDamp(position[i], position[i] + offset[i], speed, smooth, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[i] = speed;
            } else if (inertia) {
                // The power of dt makes the slowdown independent of the frame rate: at 0.135, a
                // speed of 1000 falls to about 367 after half a second and 135 after one.
                velocity_[i] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::fabs(velocity_[i]) < 1) velocity_[i] = 0;
                position[i] += velocity_[i] * dt;
            } else {
                velocity_[i] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        // Blends in the latest drag speed, about 16% at dt 0.016 and fully from 0.1 up. Holding
        // the pointer still therefore bleeds the velocity off before release.
        const Vector2 v = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10);
    }
    // Bounds are compared as well, so resizing the view or content updates the scrollbars without
    // any scrolling.
    if (!hasPrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
        c->anchoredPosition() != prevPosition_) {
        const bool first = !hasPrev_;
        UpdateScrollbars();
        // Stored before the event runs, so a listener that moves the content is noticed in the
        // next LateUpdate.
        UpdatePrevData();
        if (!first) onValueChanged.Invoke(this, normalizedPosition());
    }
    scrolling_ = false;
}

void ScrollRect::UpdateScrollbars() {
    // Must come first: normalizedPosition() refreshes the bounds that the sizes below are read
    // from.
    const Vector2 n = normalizedPosition();
    const Vector2 cs = contentBounds_.size(), vs = viewBounds_.size();
    if (Scrollbar* h = horizontalScrollbar.Get()) {
        // The handle shows the visible share and shrinks with over-scroll: view 100 and content
        // 400 give 0.25, or 0.2 when pulled 20 past the edge.
        h->SetSize(cs.x > 0 ? std::clamp((vs.x - std::fabs(CalculateOffset({0, 0}).x)) / cs.x, 0.0f, 1.0f) : 1.0f);
        // A notifying setter would call back into SetNormalizedAxis, which can move the content
        // and clear its velocity.
        h->SetValueWithoutNotify(n.x);
    }
    if (Scrollbar* v = verticalScrollbar.Get()) {
        v->SetSize(cs.y > 0 ? std::clamp((vs.y - std::fabs(CalculateOffset({0, 0}).y)) / cs.y, 0.0f, 1.0f) : 1.0f);
        v->SetValueWithoutNotify(n.y);
    }
}

void ScrollRect::UpdatePrevData() {
    if (RectTransform* c = content.Get()) prevPosition_ = c->anchoredPosition();
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

}  // namespace engine::ui
