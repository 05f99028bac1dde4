/*
 * Measures angles in degrees, builds corner vectors for a polyline and finds the nearest point on
 * a segment. The functions share no state: GetAngle puts a sign on Angle, and the corner function
 * takes its side and length from GetAngle.
 */
#include "world/line_mathf.h"

#include <algorithm>
#include <cmath>

ENGINE_COMPONENT_NO_FIELDS(LineMathf, engine::Component)

using engine::Vector3;

namespace {

Vector3 Unit(Vector3 v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : Vector3(0.0f);
}

Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

float LineMathf::Angle(Vector3 a, Vector3 b) {
    const double l = static_cast<double>(glm::length(a)) * static_cast<double>(glm::length(b));
    if (l < 1e-15) return 0;
    // Rounding can push the quotient just past 1, where acos gives NaN.
    const double c = std::clamp(static_cast<double>(glm::dot(a, b)) / l, -1.0, 1.0);
    return static_cast<float>(std::acos(c) * 57.29578);
}

// Positive when a x b points to the side of up: with up (0, 1, 0), from (0, 0, 1) to (1, 0, 0) is
// 90, and swapped -90.
float LineMathf::GetAngle(Vector3 up, Vector3 a, Vector3 b) {
    float u = Angle(a, b);
    if (u > 0 && u < 180) {
        const Vector3 c = Cross(a, b);
        if (static_cast<double>(glm::length(up)) * glm::length(c) >= 1e-15 && Angle(up, c) > 90) u = -u;
    }
    return u;
}

float LineMathf::GetVectorRightCenterVector(Vector3* corner, Vector3 up, Vector3 toPrevious, Vector3 toNext) {
    const Vector3 p = Unit(toPrevious), n = Unit(toNext);
    const Vector3 m = Unit((p + n) * 0.5f);
    const float a = GetAngle(up, p, n);
    const float s = a > 0 ? 1.0f : (a < 0 ? -1.0f : 0.0f);
    const float half = std::sin(std::abs(a) * 0.5f * 0.017453292f);
    // At a = 0 (the line doubles back) the formula is 0 / 0: no corner vector.
    const Vector3 v = std::abs(half) > 1e-6f ? m * (s / half) : Vector3(0.0f);
    if (corner) *corner = v;
    return a;
}

float LineMathf::GetVectorRightCenterVector(Vector3* corner, Vector3 up, Vector3 previous, Vector3 current,
                                            Vector3 next) {
    return GetVectorRightCenterVector(corner, up, previous - current, next - current);
}

Vector3 LineMathf::GetNearstPointInSegment(Vector3 t, Vector3 e1, Vector3 e2) {
    const float d1 = glm::length(t - e1), d2 = glm::length(t - e2);
    const Vector3 a = d1 <= d2 ? e1 : e2;
    const Vector3 b = d1 <= d2 ? e2 : e1;
    const float d = std::min(d1, d2);
    const float g = Angle(t - a, b - a);
    // At 90 degrees or more the foot lies outside the segment, so the nearer end is the answer.
    if (g >= 90) return a;
    return a + Unit(b - a) * (std::cos(g * 0.017453292f) * d);
}
