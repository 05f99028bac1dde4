#pragma once
// Splines of control points that are scene objects.
//
// A `Spline` component's control points are the direct children of its object that carry a `SplineControlPoint`,
// in sibling order. Positions, tangents and up vectors are in the spline's own space (the spline object's local
// space); a control point's place there is its local position, its up and right axes those of its local rotation.
// Each control point but the last of an open spline starts one segment that ends at the next point; a closed
// spline's last segment runs back to the first point. A segment is named by its starting control point.
//
// Interpolation is linear or centripetal Catmull-Rom. The open ends of a Catmull-Rom spline take their tangents
// from the end segments (a mirrored neighbour), so there are no hidden handle points: the first and last visible
// control points are the first and last ones.
//
// Places: `tf` is a fraction 0..1 of the whole length from the first point; a segment fraction (`localF`) is a
// fraction 0..1 of that segment's length. Each segment caches a table of arc lengths (32 steps of the curve
// parameter) that converts between the two; lengths are consistent (a segment's distance plus its length is the
// next one's distance).
//
// Caches are rebuilt when the spline is marked changed (structure edits through this API, points added or
// destroyed) on the next query, by `Refresh()`, and each frame by an enabled spline that finds a control point
// moved. A disabled spline still answers every query and `ForceRefresh()`; it only stops watching its points.
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Spline;

enum class SplineInterpolation { Linear, CatmullRom };

// How a travel query treats the ends of an open spline.
enum class SplineClamping { Clamp, Loop };

class SplineControlPoint : public Component {
    ENGINE_TYPE(SplineControlPoint)
    void Awake() override;
    void OnDestroy() override;

    // The spline this point belongs to (the spline on the parent object), or nullptr.
    Spline* spline() const;
    // Index among the spline's control points, -1 when not part of one.
    int index() const;
    bool isFirst() const { return index() == 0; }
    bool isLast() const;
    // The next control point (the first after the last on a closed spline), or nullptr.
    SplineControlPoint* next() const;
    SplineControlPoint* previous() const;
    // The `tf` where this point lies on its spline.
    float tf() const;

    // The segment this point starts: valid while it is not the last point of an open spline.
    bool isSegment() const;
    float length() const;    // segment length in spline-space units
    float distance() const;  // distance of the segment's start from the spline's start
    // Spline-space position, unit tangent, up vector (the blend of the two end points' up axes, made
    // orthogonal to the tangent) and orientation (look along the tangent, or against it when inverse) at a
    // segment fraction (0..1 of its length, clamped).
    Vector3 GetPosition(float localF) const;
    Vector3 GetTangent(float localF) const;
    Vector3 GetUp(float localF) const;
    Quaternion GetOrientation(float localF, bool inverse = false) const;
    // The segment fraction of the place nearest to a spline-space point (coarse samples, then refinement).
    float NearestFraction(Vector3 localPoint) const;
    // The `tf` of a place in this segment.
    float LocalFToTF(float localF) const;
    // A distance no place of the segment is nearer than (from a bounding sphere), for skipping far segments.
    float LowerBoundDistance(Vector3 localPoint) const;

    // The point's place and axes in the spline's space.
    Vector3 localPosition() const;
    Vector3 upAxis() const;
    Vector3 rightAxis() const;

private:
    friend class Spline;
    // Set by the spline's rebuild: where this point stood (checked before use).
    mutable Ref<Spline> owner_;
    mutable int cachedIndex_ = -1;
};

class Spline : public Component {
    ENGINE_TYPE(Spline)
    bool closed = false;
    SplineInterpolation interpolation = SplineInterpolation::CatmullRom;

    void Awake() override;
    // An enabled spline rebuilds its caches when a control point moved.
    void Update() override;

    // Control points in order.
    int ControlPointCount() const;
    SplineControlPoint* ControlPoint(int index) const;
    const std::vector<SplineControlPoint*>& ControlPoints() const;
    SplineControlPoint* FirstVisibleControlPoint() const;
    SplineControlPoint* LastVisibleControlPoint() const;
    int IndexOf(const SplineControlPoint* point) const;

    // Segments: count = points - 1 (open, at least 0) or points (closed, with at least 2 points).
    int SegmentCount() const;
    SplineControlPoint* Segment(int index) const;
    bool IsLinear() const { return interpolation == SplineInterpolation::Linear; }
    bool IsInitialized() const { return built_; }

    // Total length in spline-space units.
    float Length() const;
    // Distance <-> tf, clamped to the spline (closed splines wrap when `wrap`).
    float DistanceToTF(float distance, bool wrap = false) const;
    float TFToDistance(float tf, bool wrap = false) const;
    // The segment at a distance from the start (clamped to 0..length) and the distance left inside it; the end
    // gives the last segment with its full length. Zero-length segments are passed over. nullptr without segments.
    SplineControlPoint* DistanceToSegment(float distance, float* localDistance = nullptr) const;
    // The segment holding `tf` (clamped) and the segment fraction there; nullptr without segments.
    SplineControlPoint* TFToSegment(float tf, float* localF = nullptr) const;

    // Spline-space position, unit tangent, up and orientation at `tf` (clamped; closed splines wrap).
    Vector3 Interpolate(float tf) const;
    Vector3 GetTangent(float tf) const;
    Vector3 GetUp(float tf) const;
    Quaternion GetOrientation(float tf, bool inverse = false) const;
    // The `tf` of the place nearest to a spline-space point over the whole spline; its position in *nearest.
    float GetNearestPointTF(Vector3 localPoint, Vector3* nearest = nullptr) const;
    // `tf` moved by `distance` along the spline in `direction` (+1 or -1). At an end a clamped travel stops there
    // (and *direction is kept), a looping one continues from the other end.
    float Move(float tf, float distance, int direction = 1, SplineClamping clamping = SplineClamping::Clamp) const;
    // `count` evenly spaced spline-space positions from start to end (count >= 2).
    std::vector<Vector3> Samples(int count) const;

    // Editing. New points are child objects named "ControlPoint"; positions are in spline space.
    SplineControlPoint* AddControlPoint(Vector3 localPosition);
    std::vector<SplineControlPoint*> AddControlPoints(const std::vector<Vector3>& localPositions);
    // A new point before `point` (at its place, or half-way back to the previous point's place on the curve).
    SplineControlPoint* InsertBefore(SplineControlPoint* point);
    // A new point after `point`, at the middle of the following segment on the curve (at `point` when it is last
    // of an open spline).
    SplineControlPoint* InsertAfter(SplineControlPoint* point);
    // Destroys the point's object at once (authoring) and marks the spline changed.
    void Delete(SplineControlPoint* point);
    // Reverses the order of the control points.
    void Reverse();

    // Marks every segment changed: caches are rebuilt on the next query or Refresh.
    void MarkChanged() { dirty_ = true; }
    // Rebuilds the caches now when marked changed.
    void Refresh() const;
    // Marks changed and rebuilds now.
    void ForceRefresh();

private:
    friend class SplineControlPoint;
    struct SegmentCache {
        Vector3 p0, p1, p2, p3;    // neighbour, start, end, neighbour (spline space)
        float t0 = 0, t1 = 0, t2 = 0, t3 = 0;  // centripetal knots
        float length = 0, distance = 0;
        std::vector<float> arc;    // arc length at each parameter step
        std::vector<Vector3> pts;  // position at each parameter step
        Vector3 centre{0.0f};      // bounding sphere of the segment
        float radius = 0;
    };
    void EnsureBuilt() const;
    void Rebuild() const;
    void CollectPoints() const;
    bool PointsMoved() const;
    int SegmentIndex(const SplineControlPoint* p) const;
    const SegmentCache* Cache(int segment) const;
    Vector3 Eval(const SegmentCache& s, float t) const;
    float ParamOf(const SegmentCache& s, float localF) const;   // length fraction -> curve parameter
    float FractionOf(const SegmentCache& s, float t) const;     // curve parameter -> length fraction
    Vector3 PositionAt(int segment, float localF) const;
    Vector3 TangentAt(int segment, float localF) const;
    Vector3 UpAt(int segment, float localF) const;
    float NearestFractionIn(int segment, Vector3 point) const;
    SplineControlPoint* NewPoint(int siblingIndex, Vector3 localPosition);

    mutable bool dirty_ = true;
    mutable bool built_ = false;
    mutable std::vector<SplineControlPoint*> points_;
    mutable std::vector<Ref<SplineControlPoint>> pointRefs_;
    mutable std::vector<Vector3> positions_;
    mutable std::vector<Quaternion> rotations_;
    mutable std::vector<SegmentCache> segments_;
    mutable float length_ = 0;
    mutable bool cachedClosed_ = false;
    mutable int cachedChildCount_ = 0;
    mutable SplineInterpolation cachedInterpolation_ = SplineInterpolation::CatmullRom;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::SplineInterpolation, "Linear", "CatmullRom");
