#pragma once
// Polyline geometry: the point of a segment nearest to a point, the signed angle between two directions about an
// up axis, and the corner (mitre) vector that offsets a polyline point sideways so the offset line stays parallel
// to both neighbouring segments.
#include "engine/base/math.h"
#include "engine/core/component.h"

class LineMathf : public engine::Component {
    ENGINE_TYPE(LineMathf)
public:
    using Vector3 = engine::Vector3;

    // The point of the segment e1-e2 nearest to t: the nearer end (e1 on a tie) when the angle there is 90
    // degrees or more, else the foot of the perpendicular.
    static Vector3 GetNearstPointInSegment(Vector3 t, Vector3 e1, Vector3 e2);
    // The angle from a to b in degrees, negated when a x b points more than 90 degrees away from up; in
    // (-180, 180]: parallel 0, opposite +180.
    static float GetAngle(Vector3 up, Vector3 a, Vector3 b);
    // The corner vector m * sign(a) / sin(|a| / 2) (m the normalised mean of the two unit directions) through
    // *corner; returns the signed angle a. A straight run (180) and a doubled-back one (0) give the zero vector.
    static float GetVectorRightCenterVector(Vector3* corner, Vector3 up, Vector3 toPrevious, Vector3 toNext);
    static float GetVectorRightCenterVector(Vector3* corner, Vector3 up, Vector3 previous, Vector3 current,
                                            Vector3 next);
    // The unsigned angle between two vectors in degrees (0 when either is about zero).
    static float Angle(Vector3 a, Vector3 b);
};
