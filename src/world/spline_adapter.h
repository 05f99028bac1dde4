#pragma once
// Queries on splines that every system following a spline goes through: a place by `tf` (0..1 of the whole
// length) or by segment and segment fraction, world <-> spline space, nearest places on one spline or a list of
// splines, and direction vectors at a place, plain or averaged. Stateless; all static.
//
// Closed splines wrap `tf` (tf - floor(tf)) in the position, up, forward and orientation queries; open ones clamp
// it. Only TfToSegment reports a failure ("TfToSegment Error:" ... for a spline without segments or of no
// length); queries built on it then give neutral values: the zero vector, the identity rotation.
#include <functional>
#include <vector>

#include "engine/base/math.h"
#include "engine/spline/spline.h"

class SplineAdapter {
public:
    using Spline = engine::Spline;
    using Segment = engine::SplineControlPoint;
    using Vector3 = engine::Vector3;
    // One of the direction queries, passed to GetAverangeValue.
    using GetValue = std::function<Vector3(Spline*, float)>;

    // The segment holding `tf` (clamped to 0..1) and the fraction inside it; nullptr and -1 on failure (logged).
    static Segment* TfToSegment(Spline* road, float tf, float* localTf = nullptr);
    // The `tf` of a place given by segment and fraction (both names do the same).
    static float SegmentToTF(Segment* segment, float localF);
    static float LocalFToTF(Segment* segment, float localF) { return SegmentToTF(segment, localF); }
    // The segment at a distance from the start (clamped to the spline) and the distance inside it.
    static Segment* DistanceToSegment(Spline* road, float distance, float* localDistance);

    // A world point in spline space, and back.
    static Vector3 LocalPosition(Spline* road, Vector3 worldPosition);
    static Vector3 WorldPosition(Spline* road, Vector3 localPosition);
    // The spline-space / world position at `tf`.
    static Vector3 LocalPosition(Spline* road, float tf);
    static Vector3 WorldPosition(Spline* road, float tf);

    // The `tf` of the nearest place within segments start..stop (stop -1 = the last; at least one segment is
    // tried); ties go to the later segment; -1 for a spline without segments. *nearest in spline space.
    static float GetNearestLocalPointTF(Spline* road, Vector3 localPoint, Vector3* nearest, int startSegmentIndex,
                                        int stopSegmentIndex);
    // The `tf` of the nearest place on the whole spline and its world position.
    static float GetNearestPointTF(Spline* road, Vector3 worldPosition, Vector3* worldNearest);
    // The segment holding the nearest place; its world position and `tf`.
    static Segment* GetNearestPoint(Spline* road, Vector3 worldPosition, Vector3* worldNearest, float* tf);
    // The nearest spline of the list (ties go to the earlier one); nullptr for an empty list, which leaves the
    // out values untouched.
    static Spline* GetNearstRoad(const std::vector<Spline*>& roads, Vector3 position, Vector3* nearstWorldPosition = nullptr,
                                 float* tf = nullptr);

    // Directions at `tf`: up in spline space; up, forward (tangent) and right (up x forward, not normalised) in
    // world space.
    static Vector3 GetOrientationUpFast(Spline* road, float tf);
    static Vector3 TfToUpward(Spline* road, float tf);
    static Vector3 TfToForward(Spline* road, float tf);
    static Vector3 TfToRightward(Spline* road, float tf);
    // The spline-space orientation at `tf` (looking against the tangent when inverse).
    static engine::Quaternion GetOrientationFast(Spline* road, float tf, bool inverse = false);

    // Smoothed unit vectors: the normalised mean of the normalised samples at tf - step and tf + step (zero when
    // they cancel).
    static Vector3 TfToUpwardAverage(Spline* road, float tf, float caculateStepTf);
    static Vector3 TfToForwardAverage(Spline* road, float tf, float caculateStepTf);
    static Vector3 TfToRightwardAverage(Spline* road, float tf, float caculateStepTf);
    static Vector3 GetAverangeValue(const GetValue& getValueMethod, Spline* spline, float tf, float step);

    // Marks every segment changed and rebuilds now, so lengths and positions are valid at once.
    static void ForceRefresh(Spline* spline);

    // Unit vector, or zero when the length is 1e-5 or less.
    static Vector3 Normalized(Vector3 v);
};

// The same queries under route guidance's name.
class TrafficNavigationRoadAdapter : public SplineAdapter {};
