#pragma once
// Cargo on vehicles: slots (CargoZoneInVehicle) with twist locks (ContainLock) that stand open while the slot is
// empty and closed while it holds a cargo, the random filling of a vehicle's slots when a mission sets it up
// (CargoZoneInVehicleRandom) and the random look of a cargo body (CargoRandomSkin).
//
// Enabled slots register in one list for the process. A slot is chosen for a vehicle among the slots of the right
// emptiness whose vehicle body is the vehicle's (or whose trailer hitch is connected to it); with two or more the
// last one is left out, and the chosen slot moves to the end of the list, so the slot used last is not chosen again
// while another fits.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Joint;
class MeshFilter;
class MeshRenderer;
class Rigidbody;
class Template;
class Transform;
namespace gfx {
class Material;
}
}  // namespace engine
class Cargocontrol;
class VehicleType;

class ContainLock : public engine::Component {
    ENGINE_TYPE(ContainLock)
    engine::Vector3 lockRotation{0};
    engine::Vector3 unlockRotation{0};
    bool isEmpty = true;
    bool pre_State = false;

    bool IsEmpty() const { return isEmpty; }
    void SetIsEmpty(bool empty) { ToggleLockState(empty); }
    void ToggleLockState(bool empty);
    // Applies the rotation of the current state.
    void FreshZoneState();
    void Start() override { FreshZoneState(); }
    void Update() override;
};

class CargoZoneInVehicle : public engine::Component {
    ENGINE_TYPE(CargoZoneInVehicle)
    engine::Ref<engine::Rigidbody> parentRigid;
    engine::Ref<engine::Joint> fouJoint;
    engine::Ref<Cargocontrol> currentCargo;
    std::vector<engine::Ref<ContainLock>> containLocks;
    bool isEmpty = true;
    bool pre_State = false;
    engine::Ref<engine::Transform> missionPositionRoot;

    // Every enabled slot, for the process.
    static std::vector<engine::Ref<CargoZoneInVehicle>>& truckCargoZoneList();
    // The slot for a mission on the vehicle: an empty one to put a load into (unload) or a full one to lift from.
    static CargoZoneInVehicle* GetTargetTruckCargoZone(VehicleType* vehicle, bool unloadToCargoArea, bool initList);
    // Whether the slot has that emptiness and belongs to the vehicle (directly or through a trailer's hitch).
    bool IsTargetZone(VehicleType* vehicle, bool emptyFlag) const;
    // Puts the cargo (or none) into the slot: the cargo is placed at missionPositionRoot.
    void SetCargo(Cargocontrol* cargo);
    bool IsEmpty() const { return isEmpty; }
    void SetIsEmpty(bool empty) { ToggleZoneState(empty); }
    void ToggleZoneState(bool empty);
    void FreshZoneState();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

class CargoZoneInVehicleRandom : public engine::Component {
    ENGINE_TYPE(CargoZoneInVehicleRandom)
    std::shared_ptr<engine::Template> ruinCarTemplate;
    std::vector<engine::Ref<CargoZoneInVehicle>> ruinCarZoneArray;
    std::vector<engine::Ref<CargoZoneInVehicle>> ruinCarzoneTargetList;
    std::shared_ptr<engine::Template> normalCargoTemplate;
    std::vector<engine::Ref<CargoZoneInVehicle>> normalCargoZoneArray;
    std::vector<engine::Ref<CargoZoneInVehicle>> normalCargoZoneTargetList;
    engine::Ref<engine::GameObject> BreakLight;

    // Fills ruinCarCount wrecked-car slots and cargoCount ordinary slots, chosen at random, with new cargo.
    void CreateRandomCargo(int ruinCarCount, int cargoCount);
    // Fills cargoCount ordinary slots and no wrecked-car slot: what a scripted crane calls once its hook has put
    // the load down (a level's content names it in an animation's event).
    void LoadCargo(int cargoCount) { CreateRandomCargo(0, cargoCount); }
    void ToggleBreakLight(bool on);
    void Start() override { ToggleBreakLight(false); }
};

class CargoRandomSkin : public engine::Component {
    ENGINE_TYPE(CargoRandomSkin)
    engine::Ref<engine::MeshFilter> targetCargoMeshFilter;
    engine::Ref<engine::MeshRenderer> targetCargoRenderer;
    std::vector<std::string> cargoMeshes;  // mesh names of the holder's model
    std::vector<engine::Ref<engine::MeshFilter>> cargoMeshFilters;
    std::vector<std::shared_ptr<engine::gfx::Material>> cargoMaterials;
    int meshIndex = 0;
    int materialIndex = 0;

    void Start() override { RandomCargoSkin(); }
    void RandomCargoSkin();
    void FreshCargo();
    // Authoring: cargoMeshes from the holders.
    void GetCargoMesh();
    // Authoring reset: the holder and renderer of the own object.
    void Reset();
};

// A uniform pick below count (a random integer below 100 x count, modulo count).
int CargoPick(int count);
