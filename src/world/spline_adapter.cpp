/*
 * Converts between a fraction tf of a road's whole length, a segment with a fraction inside it,
 * and points or directions in local or world space. Most sampling calls wrap tf on closed splines,
 * let TfToSegment pick the segment, ask that segment for its value, and then apply the road's
 * transform if a world result is wanted. Nearest-point searches run the other way: a world point
 * goes into local space, the segments are scanned, and the winner becomes a tf again through
 * SegmentToTF. Nothing is cached between calls, and a null road yields a neutral result instead of
 * a crash.
 */
#include "world/spline_adapter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

using engine::Vector3;

namespace {

// On a closed spline 1.25 becomes 0.25, -0.1 becomes 0.9 and exactly 1 becomes 0. Open splines
// pass through unchanged, and TfToSegment clamps them later.
float WrapIfClosed(const engine::Spline* road, float tf) {
    if (road && road->closed) {
        tf -= std::floor(tf);
        if (tf < 0) tf = 0;
        // A tiny negative tf can round to 1 or so after the subtraction, so the range is enforced
        // again.
        if (tf > 1) tf = 1;
    }
    return tf;
}

}  // namespace

Vector3 SplineAdapter::Normalized(Vector3 v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : Vector3(0.0f);
}

// The fraction is by length, not by segment count: on a road of length 100, tf 0.25 means distance
// 25, and a segment starting at 20 with length 10 gives localTf 0.5. On failure the result is null
// and localTf stays -1.
SplineAdapter::Segment* SplineAdapter::TfToSegment(Spline* road, float tf, float* localTf) {
    if (localTf) *localTf = -1;
    if (!road) return nullptr;
    tf = std::clamp(tf, 0.0f, 1.0f);
    const float length = road->Length();
    float local = 0;
    Segment* seg = length > 0 ? road->DistanceToSegment(tf * length, &local) : nullptr;
    const float segLength = seg ? seg->length() : 0.0f;
    if (!seg || segLength <= 0) {
        const char* why = road->SegmentCount() == 0 ? "the spline has no segment" : "the spline has no length";
        engine::LogError(std::string("TfToSegment Error:") + why + " --> " + road->gameObject()->name() +
                             " -> tf:" + engine::text::FormatFloat(tf) + " --> road Length " +
                             engine::text::FormatFloat(length),
                         road);
        return nullptr;
    }
    if (localTf) *localTf = local / segLength;
    return seg;
}

// Inverse of TfToSegment: a segment at distance 20 with length 10 and localF 0.5, on a road of
// length 100, gives 0.25.
float SplineAdapter::SegmentToTF(Segment* segment, float localF) {
    if (!segment || !segment->spline()) return 0;
    const float length = segment->spline()->Length();
    if (length <= 0) return 0;
    return (segment->distance() + segment->length() * localF) / length;
}

SplineAdapter::Segment* SplineAdapter::DistanceToSegment(Spline* road, float distance, float* localDistance) {
    return road ? road->DistanceToSegment(distance, localDistance) : nullptr;
}

Vector3 SplineAdapter::LocalPosition(Spline* road, Vector3 worldPosition) {
    return road ? road->transform()->InverseTransformPoint(worldPosition) : worldPosition;
}

Vector3 SplineAdapter::WorldPosition(Spline* road, Vector3 localPosition) {
    return road ? road->transform()->TransformPoint(localPosition) : localPosition;
}

Vector3 SplineAdapter::LocalPosition(Spline* road, float tf) {
    float f = 0;
    Segment* seg = TfToSegment(road, WrapIfClosed(road, tf), &f);
    return seg ? seg->GetPosition(f) : Vector3(0.0f);
}

// If no segment can be found, the zero vector still goes through the transform, so the result is
// the road's origin; only a null road gives world zero.
Vector3 SplineAdapter::WorldPosition(Spline* road, float tf) {
    if (!road) return Vector3(0.0f);
    return road->transform()->TransformPoint(LocalPosition(road, tf));
}

// Returns -1, with nearest at zero, when there is no segment or no distance compares as valid. A
// stop index of -1 means the last segment.
float SplineAdapter::GetNearestLocalPointTF(Spline* road, Vector3 localPoint, Vector3* nearest, int startSegmentIndex,
                                            int stopSegmentIndex) {
    if (nearest) *nearest = Vector3(0.0f);
    const int count = road ? road->SegmentCount() : 0;
    if (count == 0) return -1;
    if (stopSegmentIndex == -1) stopSegmentIndex = count - 1;
    const int first = std::clamp(startSegmentIndex, 0, count - 1);
    // At least one segment is searched even if stop lies before start: with 5 segments, start 3
    // and stop 1, only segment 3 is examined.
    const int end = std::max(std::min(stopSegmentIndex + 1, count), first + 1);
    float best = std::numeric_limits<float>::max();
    Segment* bestSeg = nullptr;
    float bestF = 0;
    Vector3 bestP(0.0f);
    for (int i = first; i < end; ++i) {
        Segment* seg = road->Segment(i);
        const float lb = seg->LowerBoundDistance(localPoint);
        // best holds a squared distance, hence the squared bound. The skip relies on
        // LowerBoundDistance never exceeding the real distance, and it spares the costlier
        // NearestFraction call.
        if (lb * lb > best) continue;  // cannot be nearer (nor tie)
        const float f = seg->NearestFraction(localPoint);
        const Vector3 p = seg->GetPosition(f);
        const Vector3 d = p - localPoint;
        const float dd = glm::dot(d, d);
        if (dd <= best) {  // a tie goes to the later segment; NaN never compares true
            best = dd;
            bestSeg = seg;
            bestF = f;
            bestP = p;
        }
    }
    if (!bestSeg) return -1;
    if (nearest) *nearest = bestP;
    return SegmentToTF(bestSeg, bestF);
}

float SplineAdapter::GetNearestPointTF(Spline* road, Vector3 worldPosition, Vector3* worldNearest) {
    Vector3 local(0.0f);
    const float tf = GetNearestLocalPointTF(road, LocalPosition(road, worldPosition), &local, 0, -1);
    if (worldNearest) *worldNearest = WorldPosition(road, local);
    return tf;
}

// The segment is looked up again from the resulting fraction, not carried over from the search.
SplineAdapter::Segment* SplineAdapter::GetNearestPoint(Spline* road, Vector3 worldPosition, Vector3* worldNearest,
                                                       float* tf) {
    const float t = GetNearestPointTF(road, worldPosition, worldNearest);
    if (tf) *tf = t;
    return TfToSegment(road, t);
}

// Roads compete by world distance, and null entries are skipped. The outputs are written only when
// a road takes the lead, so they keep the caller's values if null is returned.
engine::Spline* SplineAdapter::GetNearstRoad(const std::vector<Spline*>& roads, Vector3 position,
                                             Vector3* nearstWorldPosition, float* tf) {
    float best = std::numeric_limits<float>::max();
    Spline* found = nullptr;
    for (Spline* road : roads) {
        if (!road) continue;
        Vector3 p(0.0f);
        const float t = GetNearestPointTF(road, position, &p);
        const float d = glm::length(p - position);
        if (d < best) {  // a tie keeps the earlier spline
            best = d;
            found = road;
            if (nearstWorldPosition) *nearstWorldPosition = p;
            if (tf) *tf = t;
        }
    }
    return found;
}

// The result is in the spline's local space; TfToUpward turns it into a world direction.
Vector3 SplineAdapter::GetOrientationUpFast(Spline* road, float tf) {
    float f = 0;
    Segment* seg = TfToSegment(road, WrapIfClosed(road, tf), &f);
    return seg ? seg->GetUp(f) : Vector3(0.0f);
}

Vector3 SplineAdapter::TfToUpward(Spline* road, float tf) {
    const Vector3 up = GetOrientationUpFast(road, tf);
    return road ? road->transform()->TransformDirection(up) : up;
}

Vector3 SplineAdapter::TfToForward(Spline* road, float tf) {
    float f = 0;
    Segment* seg = TfToSegment(road, WrapIfClosed(road, tf), &f);
    return seg ? road->transform()->TransformDirection(seg->GetTangent(f)) : Vector3(0.0f);
}

// Cross product of up and forward: up (0,1,0) with forward (0,0,1) gives (1,0,0). The length is
// not normalised here.
Vector3 SplineAdapter::TfToRightward(Spline* road, float tf) {
    const Vector3 up = TfToUpward(road, tf), fwd = TfToForward(road, tf);
    return {up.y * fwd.z - up.z * fwd.y, up.z * fwd.x - up.x * fwd.z, up.x * fwd.y - up.y * fwd.x};
}

// Unlike the direction getters, this does not apply the road's transform to the result.
engine::Quaternion SplineAdapter::GetOrientationFast(Spline* road, float tf, bool inverse) {
    float f = 0;
    Segment* seg = TfToSegment(road, WrapIfClosed(road, tf), &f);
    return seg ? seg->GetOrientation(f, inverse) : engine::Quaternion(1, 0, 0, 0);
}

// Both samples are normalised first so that they weigh equally: (1,0,0) and (0,0,1) give about
// (0.71,0,0.71), while opposite directions cancel to zero. Near the ends, the Tf getters wrap a
// closed road, so tf 0 with step 0.01 samples 0.99 and 0.01, but an open road repeats its end
// value.
Vector3 SplineAdapter::GetAverangeValue(const GetValue& getValueMethod, Spline* spline, float tf, float step) {
    const Vector3 a = Normalized(getValueMethod(spline, tf - step));
    const Vector3 b = Normalized(getValueMethod(spline, tf + step));
    return Normalized((a + b) * 0.5f);
}

Vector3 SplineAdapter::TfToUpwardAverage(Spline* road, float tf, float step) {
    return Normalized(GetAverangeValue(&SplineAdapter::TfToUpward, road, tf, step));
}

Vector3 SplineAdapter::TfToForwardAverage(Spline* road, float tf, float step) {
    return Normalized(GetAverangeValue(&SplineAdapter::TfToForward, road, tf, step));
}

// Averages the right vectors of the two sample points, rather than crossing an averaged up with an
// averaged forward.
Vector3 SplineAdapter::TfToRightwardAverage(Spline* road, float tf, float step) {
    return Normalized(GetAverangeValue(&SplineAdapter::TfToRightward, road, tf, step));
}

void SplineAdapter::ForceRefresh(Spline* spline) {
    if (spline) spline->ForceRefresh();
}
