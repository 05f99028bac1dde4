#pragma once
// Crane work at a bay: ConnectCargoToDisc hangs the bay's cargo on the crane's disc or takes the disc's cargo
// off when a vehicle parks on the bay ("ParkOK"); CargoAreaMissionNode is the mission step that puts the drop
// zone (a bay) on a cargo slot of a target vehicle and completes when the load is parked there.
#include "core/mission_node.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CargoAreaMissionNode;
class CargoZoneInVehicle;
class Cargocontrol;
class DiscControl;
class ParkArea;
class ParkAreaCenterTrigger;
class VehicleType;

class ConnectCargoToDisc : public engine::Component {
    ENGINE_TYPE(ConnectCargoToDisc)
    engine::Ref<DiscControl> targetDisc;
    engine::Ref<Cargocontrol> targetCargo;   // the cargo to hang on the disc
    engine::Ref<engine::Transform> cargoRoot;  // where an unloaded cargo goes
    engine::Ref<CargoAreaMissionNode> cargoAreaMission;

    // The bay's "ParkOK" with the parked marker: unloads the disc's cargo for an unloading mission, else loads
    // targetCargo onto the disc.
    void ParkOK(engine::GameObject* marker);
};

class CargoAreaMissionNode : public MissionNode {
    ENGINE_TYPE(CargoAreaMissionNode)
    bool inVehicleArea = false;
    engine::Ref<VehicleType> targetVehileType;
    engine::Ref<VehicleType> targetVehilce;
    bool unloadToCargoArea = true;
    engine::Ref<ConnectCargoToDisc> connectCargo;
    engine::Ref<CargoZoneInVehicle> targetCargoZone;
    engine::Ref<ParkArea> parkAre;
    engine::Ref<ParkAreaCenterTrigger> parkAreaCenterTrigger;

    void MissionInit() override;
    void MissionStart() override;
    void MissionComplete() override;
    void Update() override;
};
