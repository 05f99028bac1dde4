#pragma once
// The mission steps that place and hand over vehicles: a check point to drive through (GuidePointNode), the
// placing of a vehicle at the step's pose (SetCarPositionNode), the hand-over of player control
// (ChangeVehicleNode) and the coupling of the next step's trailer without driving (ForceToConnectFouNode).
#include <string>

#include "core/mission_node.h"
#include "engine/core/object.h"

class VehicleType;
namespace engine {
class Collider;
class GameObject;
}  // namespace engine

enum class CarType { Car = 0, Crane = 1, Ship = 2, TowerCrane = 3 };
ENGINE_ENUM_NAMES(CarType, "Car", "Crane", "Ship", "TowerCrane");

// A check point: completes when a vehicle's parking marker enters its trigger while it runs and pays a money
// reward of 50 to 99.
class GuidePointNode : public MissionNode {
    ENGINE_TYPE(GuidePointNode)
    std::string eatSound = "CheckPoint";
    engine::Ref<engine::GameObject> view;  // the check point's look, shown while it runs

    void MissionInit() override;
    // Guidance (numbered-level mode only), view shown.
    void MissionStart() override;
    // Guidance cleared (numbered-level mode), reward, view hidden, sound, base completion, successors.
    void MissionComplete() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// Places a vehicle at the step's pose 0.1 s (game time) after it starts, then completes; gives no control.
class SetCarPositionNode : public MissionNode {
    ENGINE_TYPE(SetCarPositionNode)
    CarType nowCarType = CarType::Car;
    engine::Ref<engine::GameObject> view;
    float vehicleMinUpOffset = 1;
    engine::Ref<VehicleType> targetVehicle;  // Ship and TowerCrane: the vehicle (or the template copied)

    void MissionInit() override;
    void MissionStart() override;
    void MissionComplete() override;
    void SetCarPosition();

    // The vehicle placed by the last SetCarPosition (none before).
    engine::GameObject* placed() const { return placed_.Get(); }

private:
    engine::Ref<engine::GameObject> placed_;
};

// Hands player control to targetVehicleType through the level and completes at once.
class ChangeVehicleNode : public MissionNode {
    ENGINE_TYPE(ChangeVehicleNode)
    engine::Ref<engine::GameObject> view;
    engine::Ref<VehicleType> targetVehicleType;
    bool isCraneControl = false;
    float cameraDelay = 0;

    void MissionInit() override;
    void MissionStart() override;
    void MissionComplete() override;
    void ChangeVehicle();
};

// Couples the trailer body of the next step (a GetBodyNode with a ConnectBodyToTruck on its bay) to
// connectVehicleType without driving, completes that step and then itself.
class ForceToConnectFouNode : public MissionNode {
    ENGINE_TYPE(ForceToConnectFouNode)
    engine::Ref<VehicleType> connectVehicleType;

    void MissionStart() override;
    void MissionComplete() override;
};
