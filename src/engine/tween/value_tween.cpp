/*
 * Moves a value from one end to another over time and writes every step through the caller's
 * setter. To() wraps getter and setter in a shared tween and hands it to the TweenManager. The
 * ends are fixed once, in Startup() or earlier in From(), where a relative offset becomes an
 * absolute value; ApplyAt() then works from start_ and end_ alone. The templates are defined here
 * and not in the header, so the macro at the end must instantiate them for each type that
 * TweenValue admits.
 */
#include "engine/tween/value_tween.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/tween/tween_manager.h"

namespace engine::tween {

template <TweenValue T>
T TweenLerp(const T& a, const T& b, float t) {
    if constexpr (std::same_as<T, Color>) {
        return Color::Lerp(a, b, t);
    } else if constexpr (std::same_as<T, Quaternion>) {
        return glm::slerp(a, b, t);
    } else {
        return a + (b - a) * t;
    }
}

template <TweenValue T>
T TweenAdd(const T& value, const T& offset) {
    if constexpr (std::same_as<T, Color>) {
        return {value.r + offset.r, value.g + offset.g, value.b + offset.b, value.a + offset.a};
    } else if constexpr (std::same_as<T, Quaternion>) {
        // Normalized because rounding in the product would otherwise let the result drift away
        // from unit length.
        return glm::normalize(value * offset);
    } else {
        return value + offset;
    }
}

template <TweenValue T>
T TweenIncrement(const T& start, const T& end, int loop) {
    if (loop <= 0) return start;
    if constexpr (std::same_as<T, Color>) {
        const float k = static_cast<float>(loop);
        return {start.r + (end.r - start.r) * k, start.g + (end.g - start.g) * k, start.b + (end.b - start.b) * k,
                start.a + (end.a - start.a) * k};
    } else if constexpr (std::same_as<T, Quaternion>) {
        // This is the turn for which step * start gives end, so loop 1 lands on end and each
        // further loop adds the same turn.
        const Quaternion step = end * glm::inverse(start);
        Quaternion q = start;
        for (int i = 0; i < loop; ++i) q = glm::normalize(step * q);
        return q;
    } else {
        // With start 2 and end 5, loop 2 begins at 2 + 3 * 2 = 8.
        return start + (end - start) * static_cast<float>(loop);
    }
}

template <TweenValue T>
ValueTween<T>::ValueTween(Getter getter, Setter setter, T endValue, float duration)
    : getter_(std::move(getter)), setter_(std::move(setter)), end_(endValue) {
    // A negative duration becomes 0, and so does NaN, since max keeps its first argument when the
    // comparison is false.
    duration_ = std::max(0.0f, duration);
}

template <TweenValue T>
void ValueTween<T>::Set(const T& value) {
    try {
        setter_(value);
    } catch (const std::exception& e) {
        LogError(std::string("Tween setter threw: ") + e.what());
    } catch (...) {
        LogError("Tween setter threw a non-standard exception");
    }
}

template <TweenValue T>
Tween& ValueTween<T>::From() {
    // A second call would swap the ends back, so it is ignored.
    if (LockedAfterStart("From") || fromApplied_) return *this;
    if (!TargetAlive()) return *this;
    try {
        const T current = getter_();
        // start_ must be computed before end_ is overwritten. With a current value of 10 and end_
        // 3, a relative tween runs from 13 to 10, an absolute one from 3 to 10.
        start_ = relative_ ? TweenAdd(current, end_) : end_;
        end_ = current;
    } catch (...) {
        LogError("Tween getter threw in From(); the tween is dropped");
        DieSilently();
        return *this;
    }
    fromApplied_ = true;
    Set(start_);
    return *this;
}

template <TweenValue T>
void ValueTween<T>::Startup() {
    // From() has already settled both ends; going on would add a relative offset to an end that is
    // now absolute.
    if (fromApplied_) return;
    try {
        start_ = getter_();
    } catch (...) {
        LogError("Tween getter threw at start; the tween is dropped");
        DieSilently();
        return;
    }
    if (relative_) end_ = TweenAdd(start_, end_);
}

template <TweenValue T>
void ValueTween<T>::ApplyAt(int loop, float local, bool, bool) {
    float t = duration_ > 0 ? local / duration_ : 1.0f;
    // Time is mirrored before easing, so odd loops retrace the same curve backwards: a quarter
    // into loop 1, t is 0.75.
    if (loopType_ == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
    const float e = EaseAt(t);
    if (loopType_ == LoopType::Incremental && loop > 0) {
        // Each loop starts where the last one ended: from 0 to 10, loop 2 runs from 20 to 30.
        Set(TweenLerp(TweenIncrement(start_, end_, loop), TweenIncrement(start_, end_, loop + 1), e));
    } else {
        Set(TweenLerp(start_, end_, e));
    }
}

template <TweenValue T>
TweenHandle To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
               const T& endValue, float duration) {
    if (!getter || !setter) {
        LogError("Tween To() needs both a getter and a setter; no tween made");
        return {};
    }
    auto tween = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), endValue, duration);
    tween->SetEase(TweenManager::Instance().DefaultEase());
    return TweenManager::Instance().Add(std::move(tween));
}

#define PARKSIM_TWEEN_VALUE(T)                                                                                    \
    template T TweenLerp<T>(const T&, const T&, float);                                                           \
    template T TweenAdd<T>(const T&, const T&);                                                                   \
    template T TweenIncrement<T>(const T&, const T&, int);                                                        \
    template class ValueTween<T>;                                                                                 \
    template TweenHandle To<T>(std::type_identity_t<std::function<T()>>, std::type_identity_t<std::function<void(T)>>, \
                               const T&, float);

PARKSIM_TWEEN_VALUE(float)
PARKSIM_TWEEN_VALUE(Vector2)
PARKSIM_TWEEN_VALUE(Vector3)
PARKSIM_TWEEN_VALUE(Vector4)
PARKSIM_TWEEN_VALUE(Color)
PARKSIM_TWEEN_VALUE(Quaternion)

#undef PARKSIM_TWEEN_VALUE

}  // namespace engine::tween
