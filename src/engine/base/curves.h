#pragma once
// Keyframed animation curves and colour gradients (eases, tween curves, colour animations).
#include <vector>

#include "engine/base/math.h"

namespace engine {

// One key of a curve: value at a time, with the slopes arriving at and leaving it.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A float curve through keys in time order.
class AnimationCurve {
public:
    std::vector<Keyframe> keys;

    // Cubic Hermite between neighbouring keys (tangents scaled by the key interval); clamped to the first and
    // last key outside them; an infinite tangent holds the left key's value (a step); no keys → 0.
    float Evaluate(float t) const;
    // Adds a key in time order; a key at the same time as an existing one replaces it.
    void AddKey(Keyframe key);
    // Sorts keys by time (for keys written directly into `keys`).
    void SortKeys();

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) with flat ends (smooth start and stop).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The value v from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);
};

struct GradientColorKey {
    Color color;  // the alpha channel is ignored: alpha comes from the alpha keys
    float time = 0;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

enum class GradientMode { Blend, Fixed };

// A colour ramp over [0, 1]: rgb from the colour keys, alpha from the alpha keys.
class Gradient {
public:
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;

    // Blend: linear between keys; Fixed: the first key at or after t (each key colours the span up to it).
    // Clamped outside the keys; no colour keys → white rgb, no alpha keys → alpha 1.
    Color Evaluate(float t) const;
};

}  // namespace engine
