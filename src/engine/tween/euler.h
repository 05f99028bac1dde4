#pragma once
// Rotation maths for rotation tweens: Euler angles (degrees, rotation = Ry · Rx · Rz, as engine::EulerToQuaternion)
// and axis-add turns. The short-way angle is engine::DeltaAngle (engine/core/transform.h).
#include <functional>

#include "engine/base/math.h"
#include "engine/tween/tween.h"

namespace engine::tween {

enum class RotateMode {
    Fast,           // each angle turns the short way: signed difference in (-180, 180]
    FastBeyond360,  // full numeric angles (350 → 10 turns back by 340; 0 → 720 turns twice)
    WorldAxisAdd,   // the end value is an amount added about the world (parent) axes
    LocalAxisAdd,   // the end value is an amount added about the object's own axes
};

// Euler angles between start and end at t: Fast per axis the short way, FastBeyond360 numerically; for the
// axis-add modes `end` is the amount added (start + end · t).
Vector3 EulerLerp(const Vector3& startEuler, const Vector3& endEuler, float t, RotateMode mode);
// Axis-add turn at t: WorldAxisAdd q(add · t) · start, LocalAxisAdd start · q(add · t) (other modes as local).
Quaternion AxisAddRotation(const Quaternion& start, const Vector3& addEuler, float t, RotateMode mode);

// A tween of Euler angles through getter/setter to endEuler in `mode` (relative: end = start + value, numeric).
// The axis-add modes add endEuler to the angles numerically; use RotateAdd for true axis turns.
TweenHandle RotateEuler(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& endEuler,
                        float duration, RotateMode mode = RotateMode::Fast);
// A tween turning a rotation by addEuler about the world or local axes (Incremental loops keep turning).
TweenHandle RotateAdd(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                      const Vector3& addEuler, float duration, RotateMode mode = RotateMode::LocalAxisAdd);

}  // namespace engine::tween
