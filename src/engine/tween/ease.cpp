/*
 * Turns linear progress into eased progress with one closed formula per ease, and translates eases
 * to and from their names. Evaluate clamps t and switches on the ease; bounce, elastic and flash
 * eases lean on the helpers above it, while the rest are computed in place. Nothing is stored
 * between calls, so the same arguments give the same result. The name lookups both scan one table,
 * which has to be kept in step with the enum.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/base/log.h"

namespace engine::tween {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

struct EaseName {
    Ease ease;
    std::string_view name;
};

// An ease left out of this table is unknown to FromName, and NameOf reports it as "Linear".
constexpr std::array<EaseName, 36> kNames{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"}, {Ease::OutSine, "OutSine"}, {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"}, {Ease::OutQuad, "OutQuad"}, {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"}, {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"}, {Ease::OutQuart, "OutQuart"}, {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"}, {Ease::OutQuint, "OutQuint"}, {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"}, {Ease::OutExpo, "OutExpo"}, {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"}, {Ease::OutCirc, "OutCirc"}, {Ease::InOutCirc, "InOutCirc"},
    {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"}, {Ease::OutBack, "OutBack"}, {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"}, {Ease::InOutBounce, "InOutBounce"},
    {Ease::Flash, "Flash"}, {Ease::InFlash, "InFlash"}, {Ease::OutFlash, "OutFlash"},
    {Ease::InOutFlash, "InOutFlash"}, {Ease::Curve, "Curve"},
}};

// Four parabolas of the same steepness, the later ones shifted to their own lowest point. Because
// n equals d squared, neighbouring pieces meet at 1: at t = 2/2.75 the third gives 7.5625 ·
// (0.25/2.75)² + 0.9375 = 0.0625 + 0.9375. Changing one constant alone breaks these joins.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic phase shift for amplitude a and period p (a below 1 is raised to 1).
void ElasticParams(float& a, float p, float& s) {
    // An amplitude below 1 could not reach the start or end value, and asin would get an argument
    // above 1. At a = 1 both branches agree, as asin(1) is a quarter turn. The shift makes a ·
    // sin(s · 2π / p) equal 1, which is what lets the elastic curves start at 0 or end at 1.
    if (a < 1.0f) {
        a = 1.0f;
        s = p / 4.0f;
    } else {
        s = p / kTwoPi * std::asin(1.0f / a);
    }
}

// Quadratic shaping of one flash segment.
float FlashSegment(Ease ease, float s) {
    switch (ease) {
        case Ease::InFlash: return s * s;
        case Ease::OutFlash: return 1.0f - (1.0f - s) * (1.0f - s);
        case Ease::InOutFlash: return s < 0.5f ? 2.0f * s * s : 1.0f - 2.0f * (1.0f - s) * (1.0f - s);
        default: return s;
    }
}

float FlashEase(Ease ease, float t, float flashes, float period) {
    const int n = std::max(1, static_cast<int>(std::lround(flashes)));
    // Triangle wave over n segments: odd segments rise 0 → 1, even ones fall 1 → 0.
    auto wave = [&](float x) {
        float u = x * static_cast<float>(n);
        // At x = 1 the floor gives n, one past the last segment; the minimum keeps it in segment n
        // - 1 with s = 1, so the wave finishes its last swing.
        int seg = std::min(n - 1, static_cast<int>(std::floor(u)));
        float s = FlashSegment(ease, u - static_cast<float>(seg));
        // seg counts from 0, so the rising segments are 0, 2, 4. With n = 4 and x = 0.3, u is 1.2,
        // seg is 1 and s is 0.2, giving 0.8 for a plain Flash.
        return seg % 2 == 0 ? s : 1.0f - s;
    };
    const float w = wave(t);
    const float p = std::clamp(period, -1.0f, 1.0f);
    if (p >= 0.0f) {
        // The wave's own value at t = 1, so the damping pulls towards the point where the flashes
        // end. For w = 0.8 at t = 0.3 with n = 4 and p = 0.5 the result is 0 + 0.8 · 0.85 = 0.68.
        const float end = (n % 2 == 1) ? 1.0f : 0.0f;
        return end + (w - end) * (1.0f - p * t);
    }
    // p is negative here, so the factor grows from 1 + p to 1 and leaves the end value as it is;
    // with p = -1 it is simply w · t.
    return w * (1.0f + p * (1.0f - t));
}

}  // namespace

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    // The formulas below count on this range: the circular eases would otherwise take the root of
    // a negative number.
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = overshootOrAmplitude;
    switch (ease) {
        case Ease::Linear:
        case Ease::Curve: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        // The InOut power eases run the In curve at double speed and half height, then its mirror
        // image; both halves meet at 0.5. Here t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1.0f - std::pow(1.0f - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8.0f * std::pow(t, 4.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
        case Ease::InQuint: return std::pow(t, 5.0f);
        case Ease::OutQuint: return 1.0f - std::pow(1.0f - t, 5.0f);
        case Ease::InOutQuint: return t < 0.5f ? 16.0f * std::pow(t, 5.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
        // The power alone would start at 2^-10, about 0.001, instead of 0, hence the separate
        // case; OutExpo needs the same at its end.
        case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic: {
            // The decaying sine leaves a small remainder at its far end, so both ends are returned
            // exactly.
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            float a = overshootOrAmplitude;
            float p = period;
            if (p == 0.0f) p = ease == Ease::InOutElastic ? 0.45f : 0.3f;
            float shift = 0;
            ElasticParams(a, p, shift);
            if (ease == Ease::InElastic) {
                const float u = t - 1.0f;
                return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - shift) * kTwoPi / p));
            }
            if (ease == Ease::OutElastic) {
                return a * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / p) + 1.0f;
            }
            // u runs from -1 to 1. At u = 0 the phase shift makes both halves give 0.5, so there
            // is no jump between them.
            const float u = 2.0f * t - 1.0f;
            if (u < 0.0f) return -0.5f * a * std::pow(2.0f, 10.0f * u) * std::sin((u - shift) * kTwoPi / p);
            return 0.5f * a * std::pow(2.0f, -10.0f * u) * std::sin((u - shift) * kTwoPi / p) + 1.0f;
        }
        // The squared term wins at first and pulls the curve below 0: with s = 1.70158, t = 0.5
        // gives about -0.088. OutBack is the same curve turned round, about 1.088 there.
        case Ease::InBack: return (s + 1.0f) * t * t * t - s * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so s is enlarged to keep the swing visible: with
            // the default s, t = 0.25 gives about -0.100 rather than -0.044.
            const float s2 = s * 1.525f;
            const float u = 2.0f * t;
            if (u < 1.0f) return u * u * ((s2 + 1.0f) * u - s2) / 2.0f;
            const float v = u - 2.0f;
            return (v * v * ((s2 + 1.0f) * v + s2) + 2.0f) / 2.0f;
        }
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return FlashEase(ease, t, overshootOrAmplitude, period);
    }
    // Reached only by a value that is none of the enumerators; it is treated as linear.
    return t;
}

Ease FromName(std::string_view name) {
    for (const auto& entry : kNames) {
        if (entry.name == name) return entry.ease;
    }
    LogWarning("Unknown ease \"" + std::string(name) + "\", using Linear");
    return Ease::Linear;
}

std::string_view NameOf(Ease ease) {
    for (const auto& entry : kNames) {
        if (entry.ease == ease) return entry.name;
    }
    return "Linear";
}

}  // namespace engine::tween
