/*
 * Evaluates a linear or centripetal Catmull-Rom curve through the control points found on a
 * Spline's child objects, in the spline's local space. Rebuild turns the children into per-segment
 * tables of samples and arc lengths, and queries build these on demand through EnsureBuilt. Three
 * parameters must be kept apart: u is the raw curve parameter of a segment, localF is a fraction
 * of its arc length, and tf is a fraction of the whole spline's length. A control point stands for
 * the segment that starts at it and forwards its queries to the parent spline. Moved points are
 * noticed in Update, not by the queries themselves.
 */
#include "engine/spline/spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

constexpr int kSteps = 32;  // curve-parameter steps of each segment's arc-length table

// Returns a zero vector for near-zero input instead of dividing by it; callers test the length of
// the result to choose a fallback.
Vector3 SafeNormalize(Vector3 v) {
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : Vector3(0.0f);
}

}  // namespace

// ---- SplineControlPoint ----

ENGINE_COMPONENT_NO_FIELDS(SplineControlPoint, Component)

void SplineControlPoint::Awake() {
    if (Spline* s = spline()) s->MarkChanged();
}

// Marking the spline makes the next query collect the points again, so it doesn't go on using its
// stored pointer to this one.
void SplineControlPoint::OnDestroy() {
    if (Spline* s = spline()) s->MarkChanged();
}

Spline* SplineControlPoint::spline() const {
    Transform* p = transform() ? transform()->parent() : nullptr;
    if (!p) return nullptr;
    // The owner stored by the last Rebuild saves a component search, but it counts only while the
    // point is still a direct child of that spline.
    if (Spline* o = owner_.Get(); o && o->transform() == p) return o;
    return p->gameObject()->GetComponent<Spline>();
}

int SplineControlPoint::index() const {
    const Spline* s = spline();
    return s ? s->IndexOf(this) : -1;
}

bool SplineControlPoint::isLast() const {
    const Spline* s = spline();
    return s && s->ControlPointCount() > 0 && s->IndexOf(this) == s->ControlPointCount() - 1;
}

SplineControlPoint* SplineControlPoint::next() const {
    const Spline* s = spline();
    if (!s) return nullptr;
    const int i = s->IndexOf(this), n = s->ControlPointCount();
    if (i < 0) return nullptr;
    if (i + 1 < n) return s->ControlPoint(i + 1);
    // The n > 1 test keeps a lone point on a closed spline from being its own neighbour.
    return s->closed && n > 1 ? s->ControlPoint(0) : nullptr;
}

SplineControlPoint* SplineControlPoint::previous() const {
    const Spline* s = spline();
    if (!s) return nullptr;
    const int i = s->IndexOf(this), n = s->ControlPointCount();
    if (i < 0) return nullptr;
    if (i > 0) return s->ControlPoint(i - 1);
    return s->closed && n > 1 ? s->ControlPoint(n - 1) : nullptr;
}

float SplineControlPoint::tf() const {
    const Spline* s = spline();
    if (!s) return 0;
    const int seg = s->SegmentIndex(this);
    const float len = s->Length();
    // A point that starts no segment is either the end of an open spline, at 1, or a lone or
    // foreign point, at 0. Otherwise the result is the start distance over the total: 5 of 20
    // gives 0.25.
    if (seg < 0) return s->IndexOf(this) >= 0 && s->ControlPointCount() > 1 ? 1.0f : 0.0f;
    return len > 0 ? s->Cache(seg)->distance / len : 0.0f;
}

bool SplineControlPoint::isSegment() const {
    const Spline* s = spline();
    return s && s->SegmentIndex(this) >= 0;
}

float SplineControlPoint::length() const {
    const Spline* s = spline();
    const int seg = s ? s->SegmentIndex(this) : -1;
    return seg >= 0 ? s->Cache(seg)->length : 0.0f;
}

float SplineControlPoint::distance() const {
    const Spline* s = spline();
    if (!s) return 0;
    const int seg = s->SegmentIndex(this);
    if (seg >= 0) return s->Cache(seg)->distance;
    // The last point of an open spline starts no segment but lies at the full length.
    return s->IndexOf(this) >= 0 ? s->Length() : 0.0f;
}

Vector3 SplineControlPoint::GetPosition(float localF) const {
    const Spline* s = spline();
    const int seg = s ? s->SegmentIndex(this) : -1;
    // Without a segment, as at the end of an open spline, the point's own position is the answer
    // for every localF.
    return seg >= 0 ? s->PositionAt(seg, localF) : localPosition();
}

Vector3 SplineControlPoint::GetTangent(float localF) const {
    const Spline* s = spline();
    const int seg = s ? s->SegmentIndex(this) : -1;
    return seg >= 0 ? s->TangentAt(seg, localF) : Vector3(0.0f);
}

Vector3 SplineControlPoint::GetUp(float localF) const {
    const Spline* s = spline();
    const int seg = s ? s->SegmentIndex(this) : -1;
    return seg >= 0 ? s->UpAt(seg, localF) : upAxis();
}

Quaternion SplineControlPoint::GetOrientation(float localF, bool inverse) const {
    const Vector3 t = GetTangent(localF);
    // A zero tangent gives no direction to look along, so the identity rotation is returned.
    if (glm::length(t) < 1e-6f) return Quaternion(1, 0, 0, 0);
    return LookRotation(inverse ? -t : t, GetUp(localF));
}

float SplineControlPoint::NearestFraction(Vector3 localPoint) const {
    const Spline* s = spline();
    const int seg = s ? s->SegmentIndex(this) : -1;
    return seg >= 0 ? s->NearestFractionIn(seg, localPoint) : 0.0f;
}

float SplineControlPoint::LocalFToTF(float localF) const {
    const Spline* s = spline();
    const float len = s ? s->Length() : 0.0f;
    // With distance 5, length 10 and a total of 20, localF 0.5 gives (5 + 5) / 20 = 0.5. At the
    // end of an open spline length() is 0, so localF has no effect and the result is 1.
    return len > 0 ? (distance() + length() * localF) / len : 0.0f;
}

// Uses the segment's bounding sphere, so the result can be well below the true distance. It serves
// to rule segments out cheaply, not to measure.
float SplineControlPoint::LowerBoundDistance(Vector3 localPoint) const {
    const Spline* s = spline();
    const int seg = s ? s->SegmentIndex(this) : -1;
    if (seg < 0) return 0;
    const auto* c = s->Cache(seg);
    return std::max(0.0f, glm::length(localPoint - c->centre) - c->radius);
}

Vector3 SplineControlPoint::localPosition() const { return transform()->localPosition(); }
Vector3 SplineControlPoint::upAxis() const { return transform()->localRotation() * Vector3(0, 1, 0); }
Vector3 SplineControlPoint::rightAxis() const { return transform()->localRotation() * Vector3(1, 0, 0); }

// ---- Spline ----

ENGINE_COMPONENT(Spline, Component)
void Spline::Describe(TypeBuilder<Spline>& t) {
    t.Field("closed", &Spline::closed);
    t.Field("interpolation", &Spline::interpolation);
    t.Method("ForceRefresh", &Spline::ForceRefresh);
}

void Spline::Awake() { MarkChanged(); }

void Spline::Update() {
    // The queries don't compare positions, so a point moved after this check keeps its old curve
    // until the next Update or a ForceRefresh. The comparison needs a finished build because it
    // reads the positions stored by Rebuild.
    if (built_ && !dirty_ && PointsMoved()) dirty_ = true;
    Refresh();
}

// Child order decides point order. Children without a control point are skipped, so an index in
// points_ can differ from the sibling index.
void Spline::CollectPoints() const {
    points_.clear();
    pointRefs_.clear();
    if (!transform()) return;
    for (Transform* child : transform()->children()) {
        if (auto* cp = child->gameObject()->GetComponent<SplineControlPoint>()) {
            points_.push_back(cp);
            pointRefs_.emplace_back(cp);
        }
    }
}

bool Spline::PointsMoved() const {
    if (points_.size() != pointRefs_.size()) return true;
    for (size_t i = 0; i < points_.size(); ++i) {
        // Must come before the raw pointer in points_ is followed, since the point may have been
        // destroyed since the last build.
        if (!pointRefs_[i]) return true;
        const Transform* t = points_[i]->transform();
        if (t->localPosition() != positions_[i] || t->localRotation() != rotations_[i]) return true;
    }
    if (transform()->childCount() < static_cast<int>(points_.size())) return true;
    return closed != cachedClosed_ || interpolation != cachedInterpolation_;
}

void Spline::EnsureBuilt() const {
    // Points added or destroyed mark the spline changed; a child moved in or out changes the child count.
    if (!built_ || dirty_ || closed != cachedClosed_ || interpolation != cachedInterpolation_ ||
        transform()->childCount() != cachedChildCount_) {
        Rebuild();
    }
}

void Spline::Refresh() const {
    if (dirty_ || !built_) Rebuild();
    else EnsureBuilt();
}

void Spline::ForceRefresh() {
    MarkChanged();
    Refresh();
}

void Spline::Rebuild() const {
    CollectPoints();
    const int n = static_cast<int>(points_.size());
    positions_.resize(n);
    rotations_.resize(n);
    for (int i = 0; i < n; ++i) {
        // Writing the owner and index back into the point lets IndexOf answer without a search.
        // The build is const because queries trigger it, hence the cast.
        points_[i]->owner_ = const_cast<Spline*>(this);
        points_[i]->cachedIndex_ = i;
        positions_[i] = points_[i]->transform()->localPosition();
        rotations_[i] = points_[i]->transform()->localRotation();
    }
    cachedClosed_ = closed;
    // Has to be set before the segments are sampled, because Eval reads the cached mode and not
    // the public field.
    cachedInterpolation_ = interpolation;
    cachedChildCount_ = transform() ? transform()->childCount() : 0;
    // Four points give 3 segments when open and 4 when closed. Two points on a closed spline give
    // 2, one out and one back.
    const int segCount = n < 2 ? 0 : (closed ? n : n - 1);
    segments_.assign(segCount, {});
    float dist = 0;
    for (int i = 0; i < segCount; ++i) {
        SegmentCache& s = segments_[i];
        const int i1 = i, i2 = (i + 1) % n;
        s.p1 = positions_[i1];
        s.p2 = positions_[i2];
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i + 2 < n;
        // An open end has no outer neighbour, so one is made by mirroring: p1 at 0 and p2 at 10
        // put p0 at -10. Adding n before the modulo keeps the index from going negative at i = 0.
        s.p0 = hasPrev ? positions_[(i - 1 + n) % n] : 2.0f * s.p1 - s.p2;
        s.p3 = hasNext ? positions_[(i + 2) % n] : 2.0f * s.p2 - s.p1;
        // A neighbour on top of its end point would make a zero knot interval: mirror the segment instead.
        if (glm::length(s.p0 - s.p1) < 1e-5f) s.p0 = 2.0f * s.p1 - s.p2;
        if (glm::length(s.p3 - s.p2) < 1e-5f) s.p3 = 2.0f * s.p2 - s.p1;
        s.t0 = 0;
        // Knot spacing is the square root of the chord length, so a chord of 4 takes an interval
        // of 2. This is what makes the curve centripetal, which avoids loops and cusps within a
        // segment.
        s.t1 = s.t0 + std::sqrt(glm::length(s.p1 - s.p0));
        s.t2 = s.t1 + std::sqrt(glm::length(s.p2 - s.p1));
        s.t3 = s.t2 + std::sqrt(glm::length(s.p3 - s.p2));
        s.pts.resize(kSteps + 1);
        s.arc.resize(kSteps + 1);
        s.arc[0] = 0;
        for (int k = 0; k <= kSteps; ++k) {
            // Eval works on the segment passed in. PositionAt would go through Cache, and since
            // the flags are only updated at the end, that would start another Rebuild.
            s.pts[k] = Eval(s, static_cast<float>(k) / kSteps);
            // Arc length is summed over straight chords between samples, so on a bend it comes out
            // slightly shorter than the true curve.
            if (k > 0) s.arc[k] = s.arc[k - 1] + glm::length(s.pts[k] - s.pts[k - 1]);
        }
        s.length = s.arc[kSteps];
        // The mean of the samples is not the tightest centre, but any centre will do as long as
        // the radius is measured from it.
        s.centre = Vector3(0.0f);
        for (const Vector3& q : s.pts) s.centre += q;
        s.centre /= static_cast<float>(kSteps + 1);
        float far = 0, step = 0;
        for (int k = 0; k <= kSteps; ++k) {
            far = std::max(far, glm::length(s.pts[k] - s.centre));
            if (k > 0) step = std::max(step, glm::length(s.pts[k] - s.pts[k - 1]));
        }
        s.radius = far + step;  // the curve between two samples stays within a step of them
        s.distance = dist;
        dist += s.length;
    }
    length_ = dist;
    dirty_ = false;
    built_ = true;
}

Vector3 Spline::Eval(const SegmentCache& s, float u) const {
    u = std::clamp(u, 0.0f, 1.0f);
    // Coincident end points leave no knot interval to interpolate over, so the straight line
    // between them is used, which is effectively a single point.
    if (cachedInterpolation_ == SplineInterpolation::Linear || s.t2 - s.t1 < 1e-6f) {
        return s.p1 + (s.p2 - s.p1) * u;
    }
    // Barry-Goldman pyramid of the centripetal Catmull-Rom curve between p1 and p2.
    const float t = s.t1 + (s.t2 - s.t1) * u;
    auto lerp = [](Vector3 a, Vector3 b, float ta, float tb, float tt) {
        const float d = tb - ta;
        return d < 1e-9f ? a : a * ((tb - tt) / d) + b * ((tt - ta) / d);
    };
    // The curve passes through its end points: at u = 0, t equals t1, so a1 and a2 are both p1, b1
    // is p1, and the last step gives b1 full weight. At u = 1 the same holds for p2 through a2, a3
    // and b2.
    const Vector3 a1 = lerp(s.p0, s.p1, s.t0, s.t1, t);
    const Vector3 a2 = lerp(s.p1, s.p2, s.t1, s.t2, t);
    const Vector3 a3 = lerp(s.p2, s.p3, s.t2, s.t3, t);
    const Vector3 b1 = lerp(a1, a2, s.t0, s.t2, t);
    const Vector3 b2 = lerp(a2, a3, s.t1, s.t3, t);
    return lerp(b1, b2, s.t1, s.t2, t);
}

// Converts a fraction of arc length to the curve parameter, which gives even speed along the
// curve. With arc[8] = 2, arc[9] = 4 and a target of 3, the search stops at k = 9, f is 0.5 and
// the result is 8.5 / 32. A linear segment already has even speed, so its fraction passes through
// unchanged.
float Spline::ParamOf(const SegmentCache& s, float localF) const {
    localF = std::clamp(localF, 0.0f, 1.0f);
    if (cachedInterpolation_ == SplineInterpolation::Linear || s.length <= 0) return localF;
    const float target = localF * s.length;
    const auto it = std::lower_bound(s.arc.begin(), s.arc.end(), target);
    // Also guarantees that k is at least 1 below, so arc[k - 1] exists.
    if (it == s.arc.begin()) return 0;
    if (it == s.arc.end()) return 1;
    const int k = static_cast<int>(it - s.arc.begin());
    const float a = s.arc[k - 1], b = s.arc[k];
    const float f = b - a > 0 ? (target - a) / (b - a) : 0.0f;
    return (static_cast<float>(k - 1) + f) / kSteps;
}

float Spline::FractionOf(const SegmentCache& s, float u) const {
    u = std::clamp(u, 0.0f, 1.0f);
    if (cachedInterpolation_ == SplineInterpolation::Linear || s.length <= 0) return u;
    const float x = u * kSteps;
    // At u = 1, x is 32; capping k at 31 keeps arc[k + 1] inside the table and still yields the
    // full length. The method is the inverse of ParamOf.
    const int k = std::min(kSteps - 1, static_cast<int>(x));
    const float arc = s.arc[k] + (s.arc[k + 1] - s.arc[k]) * (x - static_cast<float>(k));
    return arc / s.length;
}

// The pointer refers into segments_, so it is good only until the next rebuild.
const Spline::SegmentCache* Spline::Cache(int segment) const {
    EnsureBuilt();
    return segment >= 0 && segment < static_cast<int>(segments_.size()) ? &segments_[segment] : nullptr;
}

int Spline::SegmentIndex(const SplineControlPoint* p) const {
    const int i = IndexOf(p);
    // Segment i starts at point i, so the two indices agree; only the last point of an open
    // spline, or a lone point, has none.
    return i >= 0 && i < static_cast<int>(segments_.size()) ? i : -1;
}

Vector3 Spline::PositionAt(int segment, float localF) const {
    const SegmentCache* s = Cache(segment);
    return s ? Eval(*s, ParamOf(*s, localF)) : Vector3(0.0f);
}

Vector3 Spline::TangentAt(int segment, float localF) const {
    const SegmentCache* s = Cache(segment);
    if (!s) return Vector3(0.0f);
    const Vector3 chord = SafeNormalize(s->p2 - s->p1);
    if (cachedInterpolation_ == SplineInterpolation::Linear) return chord;
    const float u = ParamOf(*s, localF);
    constexpr float h = 1e-3f;
    // The difference is taken across u and becomes one-sided at the ends, where Eval would clamp
    // the parameter anyway. If the two positions coincide, the chord direction stands in.
    const float a = std::max(0.0f, u - h), b = std::min(1.0f, u + h);
    const Vector3 d = SafeNormalize(Eval(*s, b) - Eval(*s, a));
    return glm::length(d) > 0 ? d : chord;
}

Vector3 Spline::UpAt(int segment, float localF) const {
    const SegmentCache* s = Cache(segment);
    if (!s) return Vector3(0, 1, 0);
    const int n = static_cast<int>(rotations_.size());
    // The modulo serves the closing segment: with four points, segment 3 blends from rotation 3 to
    // rotation 0.
    const Quaternion q = glm::slerp(rotations_[segment], rotations_[(segment + 1) % n], std::clamp(localF, 0.0f, 1.0f));
    const Vector3 up = q * Vector3(0, 1, 0);
    const Vector3 t = TangentAt(segment, localF);
    // Removes the part of up that runs along the tangent, so the two are perpendicular. If they
    // are parallel nothing remains, and the blended up is returned as it is.
    const Vector3 ortho = SafeNormalize(up - t * glm::dot(up, t));
    return glm::length(ortho) > 0 ? ortho : SafeNormalize(up);
}

float Spline::NearestFractionIn(int segment, Vector3 point) const {
    const SegmentCache* s = Cache(segment);
    if (!s || s->length <= 0) return 0;
    if (cachedInterpolation_ == SplineInterpolation::Linear) {
        const Vector3 d = s->p2 - s->p1;
        // Projects the point on the line: from (0,0,0) to (10,0,0), the point (4,3,0) gives 40 /
        // 100 = 0.4. The length test above keeps the divisor from being zero.
        return std::clamp(glm::dot(point - s->p1, d) / glm::dot(d, d), 0.0f, 1.0f);
    }
    // The scan over all samples picks the region first, because a curve can have several local
    // minima and the refinement would settle in whichever one it started near.
    int best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (int k = 0; k <= kSteps; ++k) {
        const Vector3 d = s->pts[k] - point;
        const float dd = glm::dot(d, d);
        if (dd < bestD) {
            bestD = dd;
            best = k;
        }
    }
    // Golden-section refinement between the coarse sample's neighbours.
    float lo = static_cast<float>(std::max(0, best - 1)) / kSteps;
    float hi = static_cast<float>(std::min(kSteps, best + 1)) / kSteps;
    auto dist2 = [&](float u) {
        const Vector3 d = Eval(*s, u) - point;
        return glm::dot(d, d);
    };
    constexpr float g = 0.6180339887f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = dist2(x1), f2 = dist2(x2);
    for (int it = 0; it < 20; ++it) {  // the bracket shrinks to 1e-4 of a sample step
        // Each round drops the outer part next to the worse probe. Because of the golden ratio,
        // the surviving probe already sits where the next round needs one, so only one new
        // evaluation is made.
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = dist2(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = dist2(x2);
        }
    }
    float u = (lo + hi) * 0.5f;
    // The segment's ends are candidates too (the golden search never reaches them exactly).
    if (best == 0 && dist2(0) <= dist2(u)) u = 0;
    if (best == kSteps && dist2(1) < dist2(u)) u = 1;
    // The search ran on the curve parameter, while callers expect a fraction of arc length.
    return FractionOf(*s, u);
}

int Spline::ControlPointCount() const {
    EnsureBuilt();
    return static_cast<int>(points_.size());
}

SplineControlPoint* Spline::ControlPoint(int index) const {
    EnsureBuilt();
    return index >= 0 && index < static_cast<int>(points_.size()) ? points_[index] : nullptr;
}

const std::vector<SplineControlPoint*>& Spline::ControlPoints() const {
    EnsureBuilt();
    return points_;
}

SplineControlPoint* Spline::FirstVisibleControlPoint() const { return ControlPoint(0); }
// On an empty spline this asks for index -1, which ControlPoint answers with null.
SplineControlPoint* Spline::LastVisibleControlPoint() const { return ControlPoint(ControlPointCount() - 1); }

int Spline::IndexOf(const SplineControlPoint* point) const {
    EnsureBuilt();
    // The stored index counts only if this spline wrote it and the slot still holds the point;
    // otherwise a linear search decides. Null and foreign points end up at -1.
    if (point && point->owner_.Get() == this && point->cachedIndex_ >= 0 &&
        point->cachedIndex_ < static_cast<int>(points_.size()) && points_[point->cachedIndex_] == point) {
        return point->cachedIndex_;
    }
    const auto it = std::find(points_.begin(), points_.end(), point);
    return it == points_.end() ? -1 : static_cast<int>(it - points_.begin());
}

int Spline::SegmentCount() const {
    EnsureBuilt();
    return static_cast<int>(segments_.size());
}

SplineControlPoint* Spline::Segment(int index) const {
    EnsureBuilt();
    return index >= 0 && index < static_cast<int>(segments_.size()) ? points_[index] : nullptr;
}

float Spline::Length() const {
    EnsureBuilt();
    return length_;
}

float Spline::DistanceToTF(float distance, bool wrap) const {
    const float len = Length();
    if (len <= 0) return 0;
    float tf = distance / len;
    // With length 20, a distance of 25 becomes 0.25 and -5 becomes 0.75. Exactly one full length
    // wraps to 0, not 1.
    if (wrap) tf -= std::floor(tf);
    return std::clamp(tf, 0.0f, 1.0f);
}

float Spline::TFToDistance(float tf, bool wrap) const {
    if (wrap) tf -= std::floor(tf);
    return std::clamp(tf, 0.0f, 1.0f) * Length();
}

SplineControlPoint* Spline::DistanceToSegment(float distance, float* localDistance) const {
    EnsureBuilt();
    if (segments_.empty()) return nullptr;
    const float d = std::clamp(distance, 0.0f, length_);
    int found = -1, lastNonZero = -1;
    for (int i = 0; i < static_cast<int>(segments_.size()); ++i) {
        const SegmentCache& s = segments_[i];
        if (s.length <= 0) continue;
        lastNonZero = i;
        // The strict comparison gives a shared boundary to the later segment. With lengths 5, 0
        // and 10, distance 5 lands at the start of the third segment, since the empty one is
        // skipped.
        if (d < s.distance + s.length) {
            found = i;
            break;
        }
    }
    // Reached when d is the full length: the last segment that has a length is used, at its end.
    // If none has a length, the first one stands in.
    if (found < 0) found = lastNonZero >= 0 ? lastNonZero : 0;
    if (localDistance) *localDistance = std::clamp(d - segments_[found].distance, 0.0f, segments_[found].length);
    return points_[found];
}

SplineControlPoint* Spline::TFToSegment(float tf, float* localF) const {
    float local = 0;
    SplineControlPoint* seg = DistanceToSegment(std::clamp(tf, 0.0f, 1.0f) * Length(), &local);
    if (localF) {
        const float len = seg ? seg->length() : 0.0f;
        *localF = len > 0 ? local / len : 0.0f;
    }
    return seg;
}

Vector3 Spline::Interpolate(float tf) const {
    // A closed spline wraps, so 1.25 reads as 0.25; an open one is clamped to its ends in
    // TFToSegment.
    if (closed) tf -= std::floor(tf);
    float f = 0;
    SplineControlPoint* seg = TFToSegment(tf, &f);
    if (seg) return PositionAt(SegmentIndex(seg), f);
    return points_.empty() ? Vector3(0.0f) : positions_[0];
}

Vector3 Spline::GetTangent(float tf) const {
    if (closed) tf -= std::floor(tf);
    float f = 0;
    SplineControlPoint* seg = TFToSegment(tf, &f);
    return seg ? TangentAt(SegmentIndex(seg), f) : Vector3(0.0f);
}

Vector3 Spline::GetUp(float tf) const {
    if (closed) tf -= std::floor(tf);
    float f = 0;
    SplineControlPoint* seg = TFToSegment(tf, &f);
    return seg ? UpAt(SegmentIndex(seg), f) : Vector3(0, 1, 0);
}

Quaternion Spline::GetOrientation(float tf, bool inverse) const {
    if (closed) tf -= std::floor(tf);
    float f = 0;
    SplineControlPoint* seg = TFToSegment(tf, &f);
    return seg ? seg->GetOrientation(f, inverse) : Quaternion(1, 0, 0, 0);
}

float Spline::GetNearestPointTF(Vector3 localPoint, Vector3* nearest) const {
    EnsureBuilt();
    if (segments_.empty()) {
        if (nearest) *nearest = points_.empty() ? Vector3(0.0f) : positions_[0];
        return 0;
    }
    float best = std::numeric_limits<float>::max(), bestTf = 0;
    Vector3 bestP(0.0f);
    for (int i = 0; i < static_cast<int>(segments_.size()); ++i) {
        const SegmentCache& sc = segments_[i];
        const float lb = std::max(0.0f, glm::length(localPoint - sc.centre) - sc.radius);
        // best holds a squared distance, so the bound is squared too: with a best distance of 3, a
        // bound of 4 gives 16 > 9 and the segment is skipped.
        if (lb * lb > best) continue;  // cannot be nearer
        const float f = NearestFractionIn(i, localPoint);
        const Vector3 p = PositionAt(i, f);
        const Vector3 d = p - localPoint;
        const float dd = glm::dot(d, d);
        // On a tie the earlier segment is kept.
        if (dd < best) {
            best = dd;
            bestP = p;
            bestTf = length_ > 0 ? (segments_[i].distance + segments_[i].length * f) / length_ : 0.0f;
        }
    }
    if (nearest) *nearest = bestP;
    return bestTf;
}

float Spline::Move(float tf, float distance, int direction, SplineClamping clamping) const {
    const float len = Length();
    if (len <= 0) return 0;
    float d = std::clamp(tf, 0.0f, 1.0f) * len + distance * static_cast<float>(direction >= 0 ? 1 : -1);
    if (clamping == SplineClamping::Loop) {
        // fmod keeps the sign, hence the correction below. With length 20, going 5 forward from
        // 0.9 gives 23, then 3, so 0.15; going 5 back from 0.1 gives -3, then 17, so 0.85.
        d = std::fmod(d, len);
        if (d < 0) d += len;
    } else {
        d = std::clamp(d, 0.0f, len);
    }
    return d / len;
}

std::vector<Vector3> Spline::Samples(int count) const {
    std::vector<Vector3> out;
    // At least two samples are returned, which also keeps count - 1 from being zero. Samples are
    // evenly spaced by arc length and include both ends.
    count = std::max(2, count);
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        float f = 0;
        SplineControlPoint* seg = TFToSegment(static_cast<float>(i) / static_cast<float>(count - 1), &f);
        // Goes through the segment and not Interpolate(tf), which would wrap 1 to 0 on a closed
        // spline. Interpolate(0) covers a spline without segments.
        out.push_back(seg ? PositionAt(SegmentIndex(seg), f) : Interpolate(0));
    }
    return out;
}

SplineControlPoint* Spline::NewPoint(int siblingIndex, Vector3 localPosition) {
    GameObject* go = GameObject::Create("ControlPoint", transform());
    go->transform()->SetLocalPosition(localPosition);
    go->transform()->SetSiblingIndex(std::max(0, siblingIndex));
    go->SetLayer(gameObject()->layer());
    auto* cp = go->AddComponent<SplineControlPoint>();
    MarkChanged();
    return cp;
}

SplineControlPoint* Spline::AddControlPoint(Vector3 localPosition) {
    // The child count before creation is the index the new last child will have.
    return NewPoint(transform()->childCount(), localPosition);
}

std::vector<SplineControlPoint*> Spline::AddControlPoints(const std::vector<Vector3>& localPositions) {
    std::vector<SplineControlPoint*> out;
    // Adding only marks the spline changed, so a whole batch costs one rebuild at the next query.
    for (const Vector3& p : localPositions) out.push_back(AddControlPoint(p));
    return out;
}

SplineControlPoint* Spline::InsertBefore(SplineControlPoint* point) {
    const int i = IndexOf(point);
    if (i < 0) return nullptr;
    SplineControlPoint* prev = point->previous();
    // The new point goes halfway along the segment leading to this one; on a closed spline the
    // first point's predecessor is the last. At the start of an open spline there is no such
    // segment, so it is placed on the point itself.
    const Vector3 pos = prev && prev->isSegment() ? prev->GetPosition(0.5f) : point->localPosition();
    const Quaternion rot = point->transform()->localRotation();
    // The sibling index is used instead of i because children without a control point take up
    // slots too.
    SplineControlPoint* cp = NewPoint(point->transform()->GetSiblingIndex(), pos);
    cp->transform()->SetLocalRotation(rot);
    return cp;
}

SplineControlPoint* Spline::InsertAfter(SplineControlPoint* point) {
    const int i = IndexOf(point);
    if (i < 0) return nullptr;
    // At the end of an open spline no segment follows, so the new point starts on top of this one.
    const Vector3 pos = point->isSegment() ? point->GetPosition(0.5f) : point->localPosition();
    const Quaternion rot = point->transform()->localRotation();
    SplineControlPoint* cp = NewPoint(point->transform()->GetSiblingIndex() + 1, pos);
    cp->transform()->SetLocalRotation(rot);
    return cp;
}

void Spline::Delete(SplineControlPoint* point) {
    // Rejects null and points of other splines before anything is destroyed.
    if (IndexOf(point) < 0) return;
    DestroyImmediate(point->gameObject());
    MarkChanged();
}

void Spline::Reverse() {
    EnsureBuilt();
    std::vector<Transform*> ts;
    std::vector<int> slots;
    for (SplineControlPoint* p : points_) {
        ts.push_back(p->transform());
        // All slots are recorded before the first move, because each move shifts the siblings.
        slots.push_back(p->transform()->GetSiblingIndex());
    }
    const int n = static_cast<int>(ts.size());
    // Fills the slots in ascending order with the points from last to first: A, B, C becomes C, A,
    // B, then C, B, A.
    for (int i = 0; i < n; ++i) ts[n - 1 - i]->SetSiblingIndex(slots[i]);
    MarkChanged();
}

}  // namespace engine
