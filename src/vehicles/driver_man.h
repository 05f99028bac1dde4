#pragma once
// The driver figure in a car: while the car accepts control it shows and leans with the steering the car applies
// (cross-fades of 0.1 s to "DriveTurnRight", "DriveTurnLeft" or "IdleDrive", each only when not already
// playing); while the car has no player control the figure shrinks to a hundredth of its size (hidden).
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class CarController;
}  // namespace engine

class DriverMan : public engine::Component {
    ENGINE_TYPE(DriverMan)
    engine::Ref<engine::CarController> targetVehicle;  // the car controller of a parent object
    engine::Vector3 oldScale{1.0f};                     // the figure's scale when it starts
    engine::Ref<engine::Animator> animator;
    float oldAxis = 0;                                  // the last steering value

    void Start() override;
    void Update() override;
};
