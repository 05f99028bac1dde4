#include "vehicles/vehicle_type.h"

#include "core/morvel_method.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"

ENGINE_COMPONENT(VehicleType, engine::Component)
void VehicleType::Describe(engine::TypeBuilder<VehicleType>& t) {
    t.Field("targetVehicle", &VehicleType::targetVehicle);
    t.Field("vehicleTypeId", &VehicleType::vehicleTypeId);
}

std::vector<engine::Ref<VehicleType>>& VehicleType::vehicleTypeList() {
    static std::vector<engine::Ref<VehicleType>> list;
    return list;
}

VehicleType* VehicleType::GetVehicle(const std::string& id, bool initList) {
    auto& list = vehicleTypeList();
    MorvelMethod::ClearNullItem(list);
    if (initList) list.clear();
    if (list.empty())
        for (VehicleType* v : engine::FindObjectsOfType<VehicleType>()) list.emplace_back(v);
    if (id.empty()) return nullptr;
    for (auto& r : list)
        if (VehicleType* v = r.Get(); v && v->vehicleTypeId == id) return v;
    return nullptr;
}

void VehicleType::ToggleVehicleType(bool controlFlag, bool) { ToggleVehicleControl(controlFlag); }

void VehicleType::ToggleVehicleControl(bool controlFlag) {
    if (engine::CarController* car = targetVehicle.Get()) car->SetPlayerInput(controlFlag);
}

void VehicleType::ClosedAllVehicle() {
    const auto snapshot = vehicleTypeList();
    for (const auto& r : snapshot)
        if (VehicleType* v = r.Get()) v->ToggleVehicleType(false, false);
}

bool VehicleType::canControl() const {
    const engine::CarController* car = targetVehicle.Get();
    return car && car->playerInput();
}

engine::Rigidbody* VehicleType::Rigid() const {
    const engine::CarController* car = targetVehicle.Get();
    return car ? car->rigidbody() : nullptr;
}

engine::Transform* VehicleType::CameraTarget(bool) const {
    const engine::CarController* car = targetVehicle.Get();
    return car ? car->transform() : nullptr;
}

void VehicleType::Awake() {
    if (!targetVehicle) targetVehicle = GetComponent<engine::CarController>();
    if (vehicleTypeId.empty()) vehicleTypeId = gameObject()->name();
}

void VehicleType::Update() {
    engine::CarController* car = targetVehicle.Get();
    if (!car || car->playerInput()) return;
    if (engine::Rigidbody* body = car->rigidbody()) {
        body->SetVelocity(engine::Vector3(0, body->velocity().y, 0));
        body->SetAngularVelocity(engine::Vector3(0, 0, 0));
    }
}
