#pragma once
// Puts a wheel model on its wheel collider every frame: the model takes the collider's world pose (suspension
// travel, steering and spin included).
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class WheelCollider;
}

class WheelFollow : public engine::Component {
    ENGINE_TYPE(WheelFollow)
    engine::Ref<engine::WheelCollider> wheel;
    engine::Vector3 pos{0.0f};                  // the last world position given to the model
    engine::Quaternion rot{1, 0, 0, 0};         // the last world rotation

    void LateUpdate() override;
};
