#pragma once
// Tools for looking at things while building and tuning scenes. RigidbodyInfos: an on-screen speed read-out of a
// vehicle (the car controller's speed and top speed, and the body's measured speed in km/h).
#include "engine/core/component.h"

namespace engine {
class CarController;
class Rigidbody;
}  // namespace engine

class RigidbodyInfos : public engine::Component {
    ENGINE_TYPE(RigidbodyInfos)
public:
    engine::Ref<engine::CarController> targetCar;
    float controlv2Speed = 0, controlv2MaxSpeed = 0;
    engine::Ref<engine::Rigidbody> targetRigidbody;
    float tempSpeed = 0;
    bool showGUIInfo = true;

    // The three lines shown ("V2 Speed:", "V2 Max Speed:", "Real Speed:" with one decimal).
    std::string SpeedLine() const;
    std::string MaxSpeedLine() const;
    std::string RealSpeedLine() const;

    void Reset();
    void Update() override;
    void OnGui() override;
};
