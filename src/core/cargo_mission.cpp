/*
 * Moves a cargo between a crane's disc and a bay, and runs the mission step around that move. The
 * step hides its bay at init; at start it places itself on a vehicle's cargo slot if asked to,
 * hands over the cargo to lift and shows the bay. Parking there calls ParkOK, which reparents the
 * cargo and leaves it in targetCargo. The step polls the bay's succeed flag, writes the slot's new
 * content from targetCargo and starts the next nodes, so ParkOK has to run before the step
 * completes.
 */
#include "core/cargo_mission.h"

#include "core/car_park_game_rule.h"
#include "core/park_area.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "metagame/mode_info.h"
#include "ui/sound_setting.h"
#include "vehicles/cargo_handling.h"
#include "vehicles/crane_control.h"
#include "vehicles/vehicle_type.h"

using engine::Vector3;

ENGINE_COMPONENT(ConnectCargoToDisc, engine::Component)
void ConnectCargoToDisc::Describe(engine::TypeBuilder<ConnectCargoToDisc>& t) {
    t.Field("targetDisc", &ConnectCargoToDisc::targetDisc);
    t.Field("targetCargo", &ConnectCargoToDisc::targetCargo);
    t.Field("cargoRoot", &ConnectCargoToDisc::cargoRoot);
    t.Field("cargoAreaMission", &ConnectCargoToDisc::cargoAreaMission);
    t.Method("ParkOK", &ConnectCargoToDisc::ParkOK);
}

void ConnectCargoToDisc::ParkOK(engine::GameObject* marker) {
    // The marker sits somewhere below the disc, so the search goes up its parents; a null marker
    // ends in the same warning as a marker without a disc.
    DiscControl* disc = marker ? marker->transform()->GetComponentInParent<DiscControl>() : nullptr;
    targetDisc = disc;
    if (!disc) {
        engine::LogWarning("ConnectCargoToDisc: the parked marker hangs on no crane disc", this);
        return;
    }
    CargoAreaMissionNode* mission = cargoAreaMission.Get();
    if (mission && mission->unloadToCargoArea) {
        // Read the load before SetDisCargo(nullptr) empties the disc; the code below needs it to
        // reparent the cargo.
        targetCargo = disc->currentCargo.Get();
        disc->SetDisCargo(nullptr);
        if (Cargocontrol* cargo = targetCargo.Get())
            if (engine::Transform* zone = disc->cargoAreaTrigger.Get())
                zone->SetPosition(zone->position() + Vector3(0, cargo->height(), 0));
    } else {
        cargoRoot = disc->cargoConnectRoot.Get();
        Cargocontrol* cargo = targetCargo.Get();
        if (cargo) {
            if (engine::Transform* adjust = disc->cargoRotationAdjustRoot.Get())
                adjust->SetEulerAngles(Vector3(0, cargo->transform()->eulerAngles().y, 0));
        }
        disc->SetDisCargo(cargo);
        if (cargo)
            if (engine::Transform* zone = disc->cargoAreaTrigger.Get())
                zone->SetPosition(zone->position() - Vector3(0, cargo->height(), 0));
    }
    if (Cargocontrol* cargo = targetCargo.Get(); cargo && cargoRoot) {
        // Keeps the world pose for the moment, but the two lines below then snap the cargo onto
        // the root. Without a cargo or a root nothing is moved.
        cargo->transform()->SetParent(cargoRoot.Get(), true);
        cargo->transform()->SetLocalPosition(Vector3(0));
        cargo->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    }
    // With a mission, MissionComplete plays this sound, so playing it here too would double it.
    if (!mission) SoundSetting::PlaySound("BodyConnect");
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(CargoAreaMissionNode, MissionNode)
void CargoAreaMissionNode::Describe(engine::TypeBuilder<CargoAreaMissionNode>& t) {
    t.Field("inVehicleArea", &CargoAreaMissionNode::inVehicleArea);
    t.Field("targetVehileType", &CargoAreaMissionNode::targetVehileType);
    t.Field("unloadToCargoArea", &CargoAreaMissionNode::unloadToCargoArea);
    t.Field("connectCargo", &CargoAreaMissionNode::connectCargo);
    t.Field("parkAre", &CargoAreaMissionNode::parkAre);
    t.Field("parkAreaCenterTrigger", &CargoAreaMissionNode::parkAreaCenterTrigger);
}

namespace {
void ShowBay(ParkArea* bay, bool on) {
    if (bay) bay->gameObject()->SetActive(on);
}
}  // namespace

void CargoAreaMissionNode::MissionInit() {
    MissionNode::MissionInit();
    // A connector assigned in the data wins; the bay's own component is just the fallback.
    if (!connectCargo && parkAre) connectCargo = parkAre->GetComponent<ConnectCargoToDisc>();
    ShowBay(parkAre.Get(), false);
}

void CargoAreaMissionNode::MissionStart() {
    MissionNode::MissionStart();
    CarParkGameRule* rule = CarParkGameRule::Instance();
    if (ModeInfo::GetSington()->IsInMissionMode() && rule) rule->ClearNavigations();
    targetVehilce = VehicleType::GetVehicle(targetVehileType.Get(), false);
    CraneControl* crane = nullptr;
    if (rule)
        if (VehicleType* current = rule->currentVehicleType.Get()) crane = current->targetCrane.Get();
    if (crane && crane->craneRootItem) {
        // The search includes inactive children. The crane's sensor is pointed at this bay's
        // centre on each start, since another step may have left it on a different bay.
        parkAreaCenterTrigger = crane->craneRootItem->GetComponentInChildren<ParkAreaCenterTrigger>(true);
        if (ParkAreaCenterTrigger* sensor = parkAreaCenterTrigger.Get(); sensor && parkAre)
            sensor->centerTrigger = parkAre->center.Get();
    }
    ConnectCargoToDisc* connect = connectCargo.Get();
    if (inVehicleArea) {
        CargoZoneInVehicle* slot = CargoZoneInVehicle::GetTargetTruckCargoZone(targetVehilce.Get(), unloadToCargoArea, false);
        targetCargoZone = slot;
        if (!slot) {
            engine::LogError("Error : can not find target vehilce cargo area zone", this);
            // Leaves before ShowBay, so the bay stays hidden as MissionInit left it.
            return;
        }
        engine::Transform* at = slot->missionPositionRoot ? slot->missionPositionRoot.Get() : slot->transform();
        transform()->SetParent(at, false);
        transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
        transform()->SetLocalPosition(Vector3(0));
        if (!unloadToCargoArea) {
            // Lifts the node by the held cargo's height, along world up. It has to follow the
            // local position reset, which would wipe the lift out.
            if (Cargocontrol* held = slot->currentCargo.Get()) transform()->SetPosition(transform()->position() + Vector3(0, held->height(), 0));
            // Has to precede the type lookup below, which reads targetCargo. An empty slot gives
            // null here, hence type 0.
            if (connect) connect->targetCargo = slot->currentCargo.Get();
        }
        if (Cargocontrol* held = slot->currentCargo.Get())
            if (CraneLimitTriggerCombos* box = held->triggerCombos.Get()) box->ClearTriggerColliderList();
    }
    // The bay's look follows the load's type (0 without a load).
    int type = 0;
    if (unloadToCargoArea) {
        if (crane && crane->disc)
            if (Cargocontrol* load = crane->disc->currentCargo.Get()) type = load->cargoType;
    } else if (connect) {
        if (Cargocontrol* load = connect->targetCargo.Get()) type = load->cargoType;
    }
    // Set while the bay is still hidden. Unloading with a cargo of type 2 on the disc gives 2; an
    // empty disc gives 0.
    if (ParkArea* bay = parkAre.Get()) bay->targetParkType = type;
    ShowBay(parkAre.Get(), true);
}

void CargoAreaMissionNode::Update() {
    if (!isActive) return;
    ParkArea* bay = parkAre.Get();
    if (bay && bay->succeed) {
        MissionComplete();
        ShowBay(bay, false);
    }
}

void CargoAreaMissionNode::MissionComplete() {
    SoundSetting::PlaySound("BodyConnect");
    MissionNode::MissionComplete();
    if (inVehicleArea)
        if (CargoZoneInVehicle* slot = targetCargoZone.Get()) {
            ConnectCargoToDisc* connect = connectCargo.Get();
            // An unloading step fills the slot and a loading step empties it. This comes before
            // StartNextNodes so that a following step finds the slot's new content.
            slot->SetCargo(unloadToCargoArea && connect ? connect->targetCargo.Get() : nullptr);
        }
    StartNextNodes();
}
