#pragma once
// Tweens of a value read and written through a getter and a setter: float, Vector2/3/4, Color, Quaternion (slerp).
#include <concepts>
#include <functional>
#include <type_traits>

#include "engine/base/math.h"
#include "engine/tween/tween.h"

namespace engine::tween {

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vector2> || std::same_as<T, Vector3> ||
                     std::same_as<T, Vector4> || std::same_as<T, Color> || std::same_as<T, Quaternion>;

// Interpolation a → b at t (t may leave [0, 1] for overshooting eases); quaternions slerp the short way.
template <TweenValue T>
T TweenLerp(const T& a, const T& b, float t);
// The relative end: value + offset (quaternions: value · offset, the offset turning in the value's local frame).
template <TweenValue T>
T TweenAdd(const T& value, const T& offset);
// The start of loop `loop` of an incremental tween: start + (end − start) · loop (quaternions: composed turns).
template <TweenValue T>
T TweenIncrement(const T& start, const T& end, int loop);

template <TweenValue T>
class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getter, Setter setter, T endValue, float duration);
    // Starts from the given end value (relative: current + value), set at once, and goes to the current value.
    // Call SetRelative before From.
    Tween& From() override;
    const T& StartValue() const { return start_; }
    const T& EndValue() const { return end_; }

protected:
    void Startup() override;
    void ApplyAt(int loop, float local, bool seekBack, bool callbacks) override;
    // Writes through the setter; an exception is logged.
    void Set(const T& value);

    Getter getter_;
    Setter setter_;
    T start_{};
    T end_{};
    bool fromApplied_ = false;
};

extern template class ValueTween<float>;
extern template class ValueTween<Vector2>;
extern template class ValueTween<Vector3>;
extern template class ValueTween<Vector4>;
extern template class ValueTween<Color>;
extern template class ValueTween<Quaternion>;

// A tween from the current value (read when it starts, after its delay) to endValue over `duration` seconds,
// running in the TweenManager. A missing getter or setter logs an error and gives an empty handle.
template <TweenValue T>
TweenHandle To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
               const T& endValue, float duration);

}  // namespace engine::tween
