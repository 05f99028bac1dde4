#pragma once
// The identity of a vehicle the player can control, and the one switch through which the level gives or takes
// player control. A static registry finds the loaded vehicles by identity: vehicleTypeId is a stable string set
// by the vehicle's template, so every copy of one template shares it and it outlives any one vehicle.
// A vehicle without player control is held in place every frame (it may fall, never roll or turn).
// The kind follows from the parts: car controller alone = road vehicle, with a crane = crane truck, a boat drive =
// ship, crane alone = stationary crane.
#include <vector>

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class CarController;
class Rigidbody;
class Transform;
}  // namespace engine

class BoatController;
class CraneControl;
class MiniMapPoint;

class VehicleType : public engine::Component {
    ENGINE_TYPE(VehicleType)

    engine::Ref<engine::CarController> targetVehicle;  // the car controller on this object, or none
    engine::Ref<CraneControl> targetCrane;              // the crane on this object, or none
    engine::Ref<BoatController> targetShip;             // the ship's drive on this object, or none
    std::string vehicleTypeId;  // the identity missions and the level name it by (the object's name when unset)
    engine::Ref<MiniMapPoint> mapPoint;       // minimap marker while driven, or none
    engine::Ref<MiniMapPoint> craneMapPoint;  // minimap marker during crane work, or none

    // The registry: filled lazily from the loaded scenes by GetVehicle.
    static std::vector<engine::Ref<VehicleType>>& vehicleTypeList();

    // The registered vehicle whose vehicleTypeId is id (dead entries dropped; initList rebuilds the registry);
    // none for an empty id.
    static VehicleType* GetVehicle(const std::string& id, bool initList);
    // The registered vehicle with the identity of `like` (which may be a copy or gone from the registry).
    static VehicleType* GetVehicle(const VehicleType* like, bool initList) {
        return GetVehicle(like ? like->vehicleTypeId : std::string(), initList);
    }
    // Gives or takes player control. A crane vehicle hands over through its crane: driving control goes off at
    // once when crane work begins and comes back only once the crane has folded. The driving marker shows exactly
    // while controlFlag holds, the crane marker exactly while isCraneControl does.
    void ToggleVehicleType(bool controlFlag, bool isCraneControl);
    // Sets the car controller's player-input switch and the ship's control, when there are ones (the crane is
    // never touched here).
    void ToggleVehicleControl(bool controlFlag);
    // Takes control from every registered vehicle still alive, without scanning the scene again.
    static void ClosedAllVehicle();
    // Whether any part (crane, car controller) accepts player control.
    bool canControl() const;
    // The body that cargo slots are matched against: the car controller's body, the ship's, or none.
    engine::Rigidbody* Rigid() const;
    // The transform the chase camera follows: the crane's camera anchor in crane work, else the car controller's.
    engine::Transform* CameraTarget(bool isCraneControl) const;

    // Fills targetVehicle and targetCrane from the own object and the identity from its name when unset.
    void Awake() override;
    // Holds a vehicle without control in place (a ship keeps only its vertical motion); keeps a driven ship
    // upright.
    void Update() override;
};
