#pragma once
// The identity of a vehicle the player can control, and the one switch through which the level gives or takes
// player control. A static registry finds the loaded vehicles by identity: vehicleTypeId is a stable string set
// by the vehicle's template, so every copy of one template shares it and it outlives any one vehicle.
// A vehicle without player control is held in place every frame (it may fall, never roll or turn).
#include <vector>

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class CarController;
class Rigidbody;
class Transform;
}  // namespace engine

class VehicleType : public engine::Component {
    ENGINE_TYPE(VehicleType)

    engine::Ref<engine::CarController> targetVehicle;  // the car controller on this object, or none
    std::string vehicleTypeId;  // the identity missions and the level name it by (the object's name when unset)

    // The registry: filled lazily from the loaded scenes by GetVehicle.
    static std::vector<engine::Ref<VehicleType>>& vehicleTypeList();

    // The registered vehicle whose vehicleTypeId is id (dead entries dropped; initList rebuilds the registry);
    // none for an empty id.
    static VehicleType* GetVehicle(const std::string& id, bool initList);
    // The registered vehicle with the identity of `like` (which may be a copy or gone from the registry).
    static VehicleType* GetVehicle(const VehicleType* like, bool initList) {
        return GetVehicle(like ? like->vehicleTypeId : std::string(), initList);
    }
    // Gives or takes player control (no crane yet: the car part only).
    void ToggleVehicleType(bool controlFlag, bool isCraneControl);
    // Sets the car controller's player-input switch, when there is one.
    void ToggleVehicleControl(bool controlFlag);
    // Takes control from every registered vehicle still alive, without scanning the scene again.
    static void ClosedAllVehicle();
    // Whether any part accepts player control.
    bool canControl() const;
    // The body that cargo slots are matched against: the car controller's body, or none.
    engine::Rigidbody* Rigid() const;
    // The transform the chase camera follows: the car controller's, or none.
    engine::Transform* CameraTarget(bool isCraneControl) const;

    // Fills targetVehicle from the own object and the identity from its name when unset.
    void Awake() override;
    // Holds a vehicle without control in place.
    void Update() override;
};
