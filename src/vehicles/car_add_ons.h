#pragma once
// Small add-ons of the player's vehicles: a tractor's front part that turns with the steering, and a trailer
// that restores its saved pose and leaves its carrier.
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class CarController;
class Transform;
}  // namespace engine

// Turns toward steering x 10 degrees at up to 50 degrees per second; local Euler (-90, angle, 0).
class TLJHear : public engine::Component {
    ENGINE_TYPE(TLJHear)
    float nowangel = 0;
    engine::Ref<engine::CarController> targetVehicle;  // the car controller of a parent when not set

    void Start() override;
    void Update() override;
};

// At start: the centre of mass at `center`, kinematic, its saved local pose; half a second later (Init) it is
// moved under the parent of its own root, keeping its world pose.
class Trailer : public engine::Component {
    ENGINE_TYPE(Trailer)
    engine::Ref<engine::Transform> center;
    engine::Vector3 pos{0.0f};
    engine::Vector3 angle{0.0f};

    void Init();
    void Connect() {}
    // Authoring: keeps the present local pose as the saved one.
    void SaveData();
    void Start() override;
};

namespace engine::ui {
class RectTransform;
}

// The cabin radio's level bars: playing, each bar (15 wide) swings between a random low height (0-29) and a
// random high one (50-112) in 0.3-0.5 s, eased in and out, without end; stopped, each sinks to 0 in 0.5 s.
class CarInsideRadio : public engine::Component {
    ENGINE_TYPE(CarInsideRadio)
    std::vector<engine::Ref<engine::ui::RectTransform>> bars;

    void StartPlay();
    void StopPlay();
};
