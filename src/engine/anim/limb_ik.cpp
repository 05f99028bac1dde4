#include "engine/anim/limb_ik.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/transform.h"

namespace engine {
namespace {

constexpr float kTiny = 1e-6f;

// The part of v across the unit direction d, normalised; zero when v lies (almost) along d.
Vector3 Across(Vector3 v, Vector3 d) {
    const Vector3 p = v - d * glm::dot(v, d);
    const float len = glm::length(p);
    return len > 1e-4f ? p / len : Vector3(0);
}

// Any unit direction across d, preferring the world's down-and-back so a limb with no history bends naturally.
Vector3 AnyAcross(Vector3 d) {
    for (Vector3 c : {Vector3(0, -1, -1), Vector3(0, 0, -1), Vector3(1, 0, 0)}) {
        const Vector3 a = Across(c, d);
        if (glm::length(a) > 0.5f) return a;
    }
    return Vector3(0, 1, 0);
}

}  // namespace

Quaternion FromToRotation(Vector3 from, Vector3 to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < kTiny || lt < kTiny) return Quaternion(1, 0, 0, 0);
    return glm::rotation(from / lf, to / lt);
}

TwoBoneSolution SolveTwoBone(const TwoBoneChain& chain, Vector3 goal, const Vector3* hint, float hintWeight,
                             Vector3 bendMemory) {
    TwoBoneSolution s;
    s.middle = chain.middle;
    s.end = chain.end;
    const float a = glm::length(chain.middle - chain.root);
    const float b = glm::length(chain.end - chain.middle);
    const Vector3 toGoal = goal - chain.root;
    const float dist = glm::length(toGoal);
    if (a < kTiny || b < kTiny || dist < kTiny) {
        s.bend = bendMemory;
        return s;
    }
    const Vector3 dir = toGoal / dist;

    // The pole: the current bend, drawn toward the hint by its weight; the remembered bend when both vanish.
    // A limb (nearly) straight has no bend of its own worth following: its last bend holds instead.
    const Vector3 offLine = (chain.middle - chain.root) - dir * glm::dot(chain.middle - chain.root, dir);
    Vector3 pole = Across(chain.middle - chain.root, dir);
    const Vector3 remembered = Across(bendMemory, dir);
    if (glm::length(offLine) < 0.05f * a && glm::length(remembered) > 0) pole = remembered;
    if (hint && hintWeight > 0) {
        const Vector3 h = Across(*hint - chain.root, dir);
        if (glm::length(h) > 0) {
            const Vector3 base = glm::length(pole) > 0 ? pole : remembered;
            pole = glm::length(base) > 0 ? Across(base + (h - base) * std::min(hintWeight, 1.0f), dir) : h;
            if (glm::length(pole) == 0) pole = h;
        }
    }
    if (glm::length(pole) == 0) pole = remembered;
    if (glm::length(pole) == 0) pole = AnyAcross(dir);

    const float reach = a + b;
    const float shortest = std::fabs(a - b);
    const float d = std::clamp(dist, std::max(shortest, kTiny), reach);
    float cosA = (a * a + d * d - b * b) / (2 * a * d);
    cosA = std::clamp(cosA, -1.0f, 1.0f);
    const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    s.middle = chain.root + a * (cosA * dir + sinA * pole);
    s.end = chain.root + dir * d;
    s.bend = pole;
    s.reached = dist <= reach && dist >= shortest;
    return s;
}

Vector3 ApplyTwoBoneIK(Transform& upper, Transform& middle, Transform& end, Vector3 goal, float weight,
                       const Vector3* hint, float hintWeight, Vector3 bendMemory) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0) return bendMemory;
    const TwoBoneChain chain{upper.position(), middle.position(), end.position()};
    const Vector3 blended = chain.end + (goal - chain.end) * weight;
    const TwoBoneSolution s = SolveTwoBone(chain, blended, hint, hintWeight, bendMemory);
    upper.SetRotation(FromToRotation(chain.middle - chain.root, s.middle - chain.root) * upper.rotation());
    const Vector3 midNow = middle.position();
    middle.SetRotation(FromToRotation(end.position() - midNow, s.end - midNow) * middle.rotation());
    return glm::length(s.bend) > 0 ? s.bend : bendMemory;
}

}  // namespace engine
