/*
 * Interpolates rotations either as Euler angles or as a growing turn about fixed axes, and wraps
 * both ways in tweens. RotateEuler makes a tween that works on plain angle numbers and adjusts its
 * end once the start is known; RotateAdd makes one that keeps the start rotation and multiplies a
 * partial turn onto it at every step. Both factories apply the manager's default ease and then
 * hand the tween over to the manager.
 */
#include "engine/tween/euler.h"

#include <algorithm>
#include <memory>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/value_tween.h"

namespace engine::tween {

Vector3 EulerLerp(const Vector3& startEuler, const Vector3& endEuler, float t, RotateMode mode) {
    switch (mode) {
        case RotateMode::Fast: {
            // The result is not wrapped back into one turn: from 10 to 350 the difference is -20,
            // so t = 0.5 gives 0 and t = 1 gives -10.
            const Vector3 d(DeltaAngle(startEuler.x, endEuler.x), DeltaAngle(startEuler.y, endEuler.y),
                            DeltaAngle(startEuler.z, endEuler.z));
            return startEuler + d * t;
        }
        case RotateMode::FastBeyond360: return startEuler + (endEuler - startEuler) * t;
        case RotateMode::WorldAxisAdd:
        case RotateMode::LocalAxisAdd: return startEuler + endEuler * t;
    }
    return startEuler;
}

Quaternion AxisAddRotation(const Quaternion& start, const Vector3& addEuler, float t, RotateMode mode) {
    // The angles are scaled before the conversion, so turns beyond 360 degrees survive: 720 about
    // y at t = 0.25 is a half turn.
    const Quaternion delta = EulerToQuaternion(addEuler * t);
    return glm::normalize(mode == RotateMode::WorldAxisAdd ? delta * start : start * delta);
}

namespace {

// Euler tween: the Fast mode turns the ends into the short way once the start is known.
class EulerTween final : public ValueTween<Vector3> {
public:
    EulerTween(Getter getter, Setter setter, Vector3 end, float duration, RotateMode mode)
        : ValueTween<Vector3>(std::move(getter), std::move(setter), end, duration), mode_(mode) {}

    Tween& From() override {
        ValueTween<Vector3>::From();
        // The end is shortened here already, so Startup must not do it again; it checks
        // fromApplied_ for that.
        Shorten();
        return *this;
    }

protected:
    void Startup() override {
        const bool wasFrom = fromApplied_;
        // Has to be set before the base startup, so that endEuler counts as an amount to add to
        // the start.
        if (!wasFrom && (mode_ == RotateMode::WorldAxisAdd || mode_ == RotateMode::LocalAxisAdd)) relative_ = true;
        ValueTween<Vector3>::Startup();
        if (!wasFrom) Shorten();
    }

private:
    void Shorten() {
        // A relative value is a numeric amount, so 270 must stay 270 and not become -90.
        if (mode_ != RotateMode::Fast || relative_) return;
        // Stores the end as a number on the short side of the start, 370 for a turn from 350 to
        // 10; plain interpolation then goes the short way.
        end_ = EulerLerp(start_, end_, 1.0f, RotateMode::Fast);
    }
    RotateMode mode_;
};

class AxisAddTween final : public Tween {
public:
    AxisAddTween(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Vector3 add,
                 float duration, RotateMode mode)
        : getter_(std::move(getter)), setter_(std::move(setter)), add_(add), mode_(mode) {
        duration_ = std::max(0.0f, duration);
    }

protected:
    void Startup() override {
        try {
            start_ = getter_();
        } catch (...) {
            LogError("Rotation tween getter threw at start; the tween is dropped");
            DieSilently();
        }
    }
    void ApplyAt(int loop, float local, bool, bool) override {
        // A tween without duration goes straight to its end, which also avoids dividing by zero.
        float t = duration_ > 0 ? local / duration_ : 1.0f;
        // Loops count from 0, so the odd ones run backwards.
        if (loopType_ == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
        float amount = EaseAt(t);
        // Each finished loop adds one full turn amount: halfway through loop 2 a linear ease gives
        // 2.5, which is 225 degrees for an add of 90.
        if (loopType_ == LoopType::Incremental) amount += static_cast<float>(loop);
        try {
            // Computed from the stored start each time, so rounding errors do not add up, and
            // other changes to the rotation are overwritten.
            setter_(AxisAddRotation(start_, add_, amount, mode_));
        } catch (...) {
            LogErrorLimited("tween.rotate.setter", "Rotation tween setter threw");
        }
    }

private:
    std::function<Quaternion()> getter_;
    std::function<void(Quaternion)> setter_;
    Vector3 add_;
    RotateMode mode_;
    Quaternion start_{1, 0, 0, 0};
};

}  // namespace

TweenHandle RotateEuler(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& endEuler,
                        float duration, RotateMode mode) {
    if (!getter || !setter) {
        LogError("RotateEuler needs both a getter and a setter; no tween made");
        return {};
    }
    auto tween = std::make_shared<EulerTween>(std::move(getter), std::move(setter), endEuler, duration, mode);
    tween->SetEase(TweenManager::Instance().DefaultEase());
    return TweenManager::Instance().Add(std::move(tween));
}

TweenHandle RotateAdd(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                      const Vector3& addEuler, float duration, RotateMode mode) {
    if (!getter || !setter) {
        LogError("RotateAdd needs both a getter and a setter; no tween made");
        return {};
    }
    auto tween = std::make_shared<AxisAddTween>(std::move(getter), std::move(setter), addEuler, duration, mode);
    tween->SetEase(TweenManager::Instance().DefaultEase());
    return TweenManager::Instance().Add(std::move(tween));
}

}  // namespace engine::tween
