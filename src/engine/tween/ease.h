#pragma once
// Easing functions: map the linear progress t in [0, 1] of a tween to an eased progress (0 → 0, 1 → 1;
// Elastic and Back overshoot, even-count flashes end at 0).
#include <string_view>

namespace engine::tween {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
    Curve,  // a custom curve set on the tween; Evaluate() alone treats it as Linear
};

// Default overshoot of the Back eases (about 10 % past the end), also the default Elastic amplitude.
inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased progress at t (clamped to [0, 1]).
//  Back: overshootOrAmplitude = overshoot s. Elastic: amplitude a = max(1, overshootOrAmplitude), period p
//  (0 → 0.3, InOut 0.45). Flash eases: overshootOrAmplitude = number of flashes n (rounded, at least 1), the
//  progress runs a triangle wave 0 → 1 → 0 ... over n equal segments (eased In/Out/InOut quadratically per segment
//  for InFlash/OutFlash/InOutFlash), so it ends at 1 for odd n and at 0 for even n; period p in [-1, 1] shapes
//  the swing: p >= 0: v = w(1) + (w - w(1))·(1 − p·t) (the flashes shrink towards the end value, gone at p = 1);
//  p < 0: v = w·(1 + p·(1 − t)) (the flashes grow from a small swing).
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot, float period = 0);

// The ease named in data ("Linear", "OutExpo", ..., case-sensitive); unknown names log a warning and give Linear.
Ease FromName(std::string_view name);
// The name of an ease ("OutExpo").
std::string_view NameOf(Ease ease);

}  // namespace engine::tween
