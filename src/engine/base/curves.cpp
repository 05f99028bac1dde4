/*
 * Evaluates keyframed float curves and colour gradients by finding the two keys around a time with
 * a binary search and interpolating between them. The searches need keys in time order, but the
 * key lists are public, so both Evaluate methods check the order on each call and work on a sorted
 * copy when it is broken. Times outside the keys take the value of the nearest end key. The curve
 * factories build on AddKey, which keeps the order as it inserts.
 */
#include "engine/base/curves.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

float EvaluateSorted(const std::vector<Keyframe>& keys, float t) {
    if (keys.empty()) return 0;
    // The negated tests also send a NaN time to the first key.
    if (!(t > keys.front().time)) return keys.front().value;
    if (!(t < keys.back().time)) return keys.back().value;
    // Finds the first key strictly later than t. The two clamps above leave t strictly between the
    // first and last times, so hi is neither begin nor end and hi - 1 is valid. Where several keys
    // share the time t, the last of them becomes k0.
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    const float dt = k1.time - k0.time;
    if (!(dt > 0)) return k1.value;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, while s runs from 0 to 1 over the interval, hence the
    // scaling by dt. For EaseInOut(0, 0, 2, 10) at t = 0.5, s is 0.25, both tangents are 0 and the
    // weight of k1 is 0.15625, giving 1.5625.
    const float m0 = k0.outTangent * dt, m1 = k1.inTangent * dt;
    return (2 * s3 - 3 * s2 + 1) * k0.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * k1.value + (s3 - s2) * m1;
}

template <class Key>
bool KeysSorted(const std::vector<Key>& keys) {
    return std::is_sorted(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The value of a key list at t: linear in Blend, the first key at or after t in Fixed. Keys in time order.
template <class Key, class Get, class Lerp>
auto EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Lerp lerp) {
    // The list must not be empty; Gradient::Evaluate checks that before calling. As in
    // EvaluateSorted, a NaN time ends here with the first key.
    if (!(t > keys.front().time)) return get(keys.front());
    if (!(t < keys.back().time)) return get(keys.back());
    auto hi = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float x) { return k.time < x; });
    // With keys at 0, 0.5 and 1, a time of 0.3 in Fixed mode gives the key at 0.5. An exact hit in
    // Blend mode returns the key unblended.
    if (mode == GradientMode::Fixed || hi->time == t) return get(*hi);
    const Key& k0 = *(hi - 1);
    const float dt = hi->time - k0.time;
    return lerp(get(k0), get(*hi), dt > 0 ? (t - k0.time) / dt : 1.0f);
}

}  // namespace

float AnimationCurve::Evaluate(float t) const {
    if (KeysSorted(keys)) return EvaluateSorted(keys, t);
    // Sorting a copy keeps this method const, at the cost of a copy and a sort on each call;
    // SortKeys on the curve avoids that. The stable sort keeps keys of equal time in their list
    // order.
    std::vector<Keyframe> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), ByTime);
    return EvaluateSorted(sorted, t);
}

void AnimationCurve::AddKey(Keyframe key) {
    // The binary search relies on keys already being in time order, so a list filled directly
    // needs SortKeys first.
    auto at = std::lower_bound(keys.begin(), keys.end(), key, ByTime);
    if (at != keys.end() && at->time == key.time) *at = key;
    else keys.insert(at, key);
}

void AnimationCurve::SortKeys() { std::stable_sort(keys.begin(), keys.end(), ByTime); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero; the slope is then 0 and the second AddKey replaces the
    // first, leaving one key with v1. Linear(0, 1, 2, 5) has slope 2 and evaluates to 3 at t = 1.
    // The outer tangents stay 0 because evaluation clamps before reading them.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    AnimationCurve c;
    c.AddKey({t0, v0, 0, slope});
    c.AddKey({t1, v1, slope, 0});
    return c;
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    AnimationCurve c;
    c.AddKey({t0, v0, 0, 0});
    c.AddKey({t1, v1, 0, 0});
    return c;
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    AnimationCurve c;
    c.AddKey({t0, v, 0, 0});
    c.AddKey({t1, v, 0, 0});
    return c;
}

Color Gradient::Evaluate(float t) const {
    Color out = Color::White();
    if (!colorKeys.empty()) {
        std::vector<GradientColorKey> sorted;
        // Points at the member list when it is already in order, so the usual case copies nothing.
        const std::vector<GradientColorKey>* keys = &colorKeys;
        if (!KeysSorted(colorKeys)) {
            sorted = colorKeys;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const GradientColorKey& a, const GradientColorKey& b) { return a.time < b.time; });
            keys = &sorted;
        }
        Color c = EvaluateKeys(
            *keys, t, mode, [](const GradientColorKey& k) { return k.color; },
            [](const Color& a, const Color& b, float s) { return Color::Lerp(a, b, s); });
        // Only rgb is taken over, so out.a keeps the 1 from White unless alpha keys set it below.
        out.r = c.r;
        out.g = c.g;
        out.b = c.b;
    }
    if (!alphaKeys.empty()) {
        std::vector<GradientAlphaKey> sorted;
        const std::vector<GradientAlphaKey>* keys = &alphaKeys;
        if (!KeysSorted(alphaKeys)) {
            sorted = alphaKeys;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const GradientAlphaKey& a, const GradientAlphaKey& b) { return a.time < b.time; });
            keys = &sorted;
        }
        out.a = EvaluateKeys(
            *keys, t, mode, [](const GradientAlphaKey& k) { return k.alpha; },
            [](float a, float b, float s) { return a + (b - a) * s; });
    }
    return out;
}

}  // namespace engine
