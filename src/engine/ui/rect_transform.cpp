/*
 * Converts anchor, pivot, size and offset settings into a local position, and back. Setters store
 * their values and call Resync, which places this transform and then walks down its rect transform
 * children, whose reference points depend on this rect. When the local position is changed
 * directly, OnPoseChanged goes the other way and recomputes anchoredPosition_; syncing_ and
 * syncedLocal_ keep the two directions from feeding each other. The size is not cached: rect()
 * climbs the parent chain, and the corner and screen point queries build on it.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::ui {

ENGINE_COMPONENT(RectTransform, engine::Transform)

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin);
    t.Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax);
    t.Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot);
    t.Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
    t.Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
    t.Property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::SetAnchoredPosition3D);
    // The offsets have no storage: setting one rewrites sizeDelta and anchoredPosition with the
    // pivot of that moment, so a later pivot change moves them.
    t.Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin);
    t.Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax);
}

namespace {
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// Non-finite input is dropped and the old value stays; once stored, a NaN would spread through
// Resync to the children.
void RectTransform::SetAnchorMin(Vector2 v) { if (Finite(v)) { anchorMin_ = v; Resync(); } }
void RectTransform::SetAnchorMax(Vector2 v) { if (Finite(v)) { anchorMax_ = v; Resync(); } }
void RectTransform::SetPivot(Vector2 v) { if (Finite(v)) { pivot_ = v; Resync(); } }
void RectTransform::SetAnchoredPosition(Vector2 v) { if (Finite(v)) { anchoredPosition_ = v; Resync(); } }
void RectTransform::SetSizeDelta(Vector2 v) { if (Finite(v)) { sizeDelta_ = v; Resync(); } }

Vector3 RectTransform::anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    if (!std::isfinite(v.z)) return;
    anchoredPosition_ = {v.x, v.y};
    Vector3 lp = localPosition();
    lp.z = v.z;
    // Without the flag, OnPoseChanged would see the new z and recompute anchoredPosition_ from the
    // old x and y.
    syncing_ = true;
    SetLocalPosition(lp);
    syncing_ = false;
    Resync();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vector2(1, 1) - pivot_); }

// Moves the lower-left corner and leaves offsetMax as it was. With pivot 0.5, size 100 and
// position 0, going from -50 to -30 gives d = 20, size 80 and position 10, so the upper edge stays
// at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    if (!Finite(v)) return;
    const Vector2 d = v - offsetMin();
    sizeDelta_ -= d;
    anchoredPosition_ += d * (Vector2(1, 1) - pivot_);
    Resync();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    if (!Finite(v)) return;
    const Vector2 d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += d * pivot_;
    Resync();
}

Vector2 RectTransform::ParentSize() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) {
        Rect r = p->rect();
        return {r.width, r.height};
    }
    return {0, 0};
}

Rect RectTransform::rect() const {
    // A parent 200 wide, anchors 0..1 and sizeDelta -20 give 180; with pivot 0.5, x is -90.
    const Vector2 size = ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (!std::isfinite(size)) return;
    const int i = axis == Axis::Horizontal ? 0 : 1;
    // Inverts rect(): parent 200, anchors 0.25..0.75 and a wanted size of 150 store 50.
    sizeDelta_[i] = size - ParentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
    Resync();
}

Vector2 RectTransform::AnchorReference() const {
    auto* p = dynamic_cast<const RectTransform*>(parent());
    if (!p) return {0, 0};
    const Rect pr = p->rect();
    const Vector2 pmin{pr.x, pr.y};
    const Vector2 psize{pr.width, pr.height};
    const Vector2 refMin = pmin + anchorMin_ * psize;
    const Vector2 refMax = pmin + anchorMax_ * psize;
    // The pivot picks the point between the anchors: with them at -50 and 50, pivot 0 gives -50
    // and pivot 0.5 gives 0.
    return refMin + (refMax - refMin) * pivot_;
}

void RectTransform::Resync() {
    const Vector2 ref = AnchorReference();
    Vector3 lp = localPosition();
    const Vector3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
    syncing_ = true;
    if (want != lp) SetLocalPosition(want);
    syncedLocal_ = want;
    syncing_ = false;
    // Runs even when this position did not change, since a new size or pivot alone shifts the
    // children's reference points.
    for (Transform* c : children())
        if (auto* rc = dynamic_cast<RectTransform*>(c)) rc->Resync();
}

void RectTransform::OnParentChanged() { Resync(); }

void RectTransform::OnPoseChanged() {
    // Someone moved the local position directly (a tween, Transform::SetLocalPosition): the anchored position
    // follows. Pose changes that leave the local position alone (ancestors moving) change nothing here.
    if (syncing_) return;
    const Vector3 lp = localPosition();
    if (lp == syncedLocal_) return;
    const Vector2 ref = AnchorReference();
    // The inverse of Resync. Children need no update, because rect() does not depend on
    // anchoredPosition_.
    anchoredPosition_ = Vector2(lp.x, lp.y) - ref;
    syncedLocal_ = lp;
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.x, r.y, 0), Vector3(r.x, r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0), Vector3(r.xMax(), r.y, 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    const Matrix4x4& m = localToWorldMatrix();
    for (auto& p : c) p = Vector3(m * Vector4(p, 1));
    return c;
}

Rect RectTransform::ScreenRect() const {
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    // Intersect the view ray (along z) with the rect's plane, then go to local space.
    const Matrix4x4& m = localToWorldMatrix();
    const Vector3 o(m[3]);
    const Vector3 ax(m[0]), ay(m[1]);
    const Vector3 n = glm::cross(ax, ay);
    // The plane is seen edge-on, so the division by n.z below has no usable result.
    if (std::fabs(n.z) < 1e-12f) return false;
    const float z = o.z - (n.x * (screen.x - o.x) + n.y * (screen.y - o.y)) / n.z;
    const Vector4 l = glm::inverse(m) * Vector4(screen.x, screen.y, z, 1);
    // A zero z scale passes the test above but leaves the matrix without an inverse; `local` is
    // untouched on failure.
    if (!std::isfinite(l.x) || !std::isfinite(l.y)) return false;
    local = {l.x, l.y};
    return true;
}

// Tests in local space, so a rotated rect is matched exactly, not by its ScreenRect bounds; the
// edges count as inside.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 l;
    if (!ScreenPointToLocal(screen, l)) return false;
    const Rect r = rect();
    return l.x >= r.x && l.x <= r.xMax() && l.y >= r.y && l.y <= r.yMax();
}

}  // namespace engine::ui
