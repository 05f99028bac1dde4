#pragma once
// Critically damped smoothing toward a target: each call moves `current` one frame of `deltaTime` toward `target`
// as a spring with the given smoothing time would, keeping its velocity in `velocity` between calls. maxSpeed
// caps the speed (infinity: no cap). The step never overshoots the target.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/math.h"

namespace engine {

inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed = std::numeric_limits<float>::infinity()) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

inline Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime) {
    return Vector3(SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
                   SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
                   SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime));
}

}  // namespace engine
