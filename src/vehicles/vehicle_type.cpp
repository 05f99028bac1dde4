/*
 * Hands player input between the car, ship and crane that one component refers to. A hand-over
 * enters through ToggleVehicleType, which sets the map markers and then the car and ship input
 * flags, passing part of that work to the crane as a callback when there is one. Update reads the
 * same flags every frame and pins a car or ship that is not being driven. Lookup by id and the
 * closing of all vehicles share one static list.
 */
#include "vehicles/vehicle_type.h"

#include "core/morvel_method.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "vehicles/crane_control.h"
#include "vehicles/ship.h"
#include "world/mini_map.h"

ENGINE_COMPONENT(VehicleType, engine::Component)
void VehicleType::Describe(engine::TypeBuilder<VehicleType>& t) {
    t.Field("targetVehicle", &VehicleType::targetVehicle);
    t.Field("targetCrane", &VehicleType::targetCrane);
    t.Field("targetShip", &VehicleType::targetShip);
    t.Field("vehicleTypeId", &VehicleType::vehicleTypeId);
    t.Field("mapPoint", &VehicleType::mapPoint);
    t.Field("craneMapPoint", &VehicleType::craneMapPoint);
}

std::vector<engine::Ref<VehicleType>>& VehicleType::vehicleTypeList() {
    static std::vector<engine::Ref<VehicleType>> list;
    return list;
}

VehicleType* VehicleType::GetVehicle(const std::string& id, bool initList) {
    auto& list = vehicleTypeList();
    MorvelMethod::ClearNullItem(list);
    if (initList) list.clear();
    // The scene is searched only when the list is empty, so later calls reuse the earlier result;
    // pass initList to force a new search.
    if (list.empty())
        for (VehicleType* v : engine::FindObjectsOfType<VehicleType>()) list.emplace_back(v);
    // An empty id still refreshes the list above, then finds nothing.
    if (id.empty()) return nullptr;
    for (auto& r : list)
        if (VehicleType* v = r.Get(); v && v->vehicleTypeId == id) return v;
    return nullptr;
}

void VehicleType::ToggleVehicleType(bool controlFlag, bool isCraneControl) {
    // The markers follow the hand-over as asked: the driving marker while controlFlag holds, the crane marker
    // while isCraneControl does.
    if (MiniMapPoint* p = mapPoint.Get()) p->SetEnabled(controlFlag);
    if (MiniMapPoint* p = craneMapPoint.Get()) p->SetEnabled(isCraneControl);
    CraneControl* crane = targetCrane.Get();
    // With a crane, (true, false) changes nothing here: the car and ship get input only from the
    // callback below. A release, (false, false), takes effect at once.
    if (!crane || isCraneControl) ToggleVehicleControl(controlFlag);
    else if (!controlFlag) ToggleVehicleControl(false);
    if (!crane) return;
    // The callback resolves this reference when it runs, so a vehicle gone by then is skipped.
    engine::Ref<VehicleType> self(this);
    crane->ChangeControl(isCraneControl, {"ToggleVehicleControl", [self, controlFlag] {
                                              if (VehicleType* v = self.Get()) v->ToggleVehicleControl(controlFlag);
                                          }});
}

void VehicleType::ToggleVehicleControl(bool controlFlag) {
    if (engine::CarController* car = targetVehicle.Get()) car->SetPlayerInput(controlFlag);
    if (BoatController* boat = targetShip.Get()) boat->canControl = controlFlag;
}

void VehicleType::ClosedAllVehicle() {
    // Iterates over a copy, so a change to the shared list during a toggle cannot invalidate the
    // loop.
    const auto snapshot = vehicleTypeList();
    for (const auto& r : snapshot)
        if (VehicleType* v = r.Get()) v->ToggleVehicleType(false, false);
}

bool VehicleType::canControl() const {
    if (const CraneControl* crane = targetCrane.Get(); crane && crane->canControl) return true;
    if (const BoatController* boat = targetShip.Get(); boat && boat->canControl) return true;
    const engine::CarController* car = targetVehicle.Get();
    return car && car->playerInput();
}

engine::Rigidbody* VehicleType::Rigid() const {
    // The ship's body wins over the car's here, while CameraTarget prefers the car.
    if (BoatController* boat = targetShip.Get()) return boat->Rigid();
    const engine::CarController* car = targetVehicle.Get();
    return car ? car->rigidbody() : nullptr;
}

engine::Transform* VehicleType::CameraTarget(bool isCraneControl) const {
    // A crane without a camera target falls through to the car or ship.
    if (const CraneControl* crane = targetCrane.Get(); crane && isCraneControl)
        if (engine::Transform* t = crane->craneCameraTarget.Get()) return t;
    if (const engine::CarController* car = targetVehicle.Get()) return car->transform();
    if (const BoatController* boat = targetShip.Get()) return boat->transform();
    return nullptr;
}

void VehicleType::Awake() {
    if (!targetVehicle) targetVehicle = GetComponent<engine::CarController>();
    if (!targetCrane) targetCrane = GetComponent<CraneControl>();
    if (!targetShip) targetShip = GetComponent<BoatController>();
    // The object's name serves as the id, so GetVehicle can match a vehicle with none set.
    if (vehicleTypeId.empty()) vehicleTypeId = gameObject()->name();
}

void VehicleType::Update() {
    auto hold = [](engine::Rigidbody* body) {
        if (body == nullptr) return;
        // Vertical speed is kept so the body can still fall or rise: (3, -2, 5) becomes (0, -2,
        // 0).
        body->SetVelocity(engine::Vector3(0, body->velocity().y, 0));
        body->SetAngularVelocity(engine::Vector3(0, 0, 0));
    };
    if (engine::CarController* car = targetVehicle.Get(); car && !car->playerInput()) hold(car->rigidbody());
    BoatController* boat = targetShip.Get();
    if (boat == nullptr) return;
    if (!boat->canControl) {
        hold(boat->Rigid());
        return;
    }
    // A driven ship stays upright: only its yaw is kept.
    engine::Transform* t = boat->transform();
    const float yaw = t->eulerAngles().y;
    const engine::Quaternion upright = engine::EulerToQuaternion(engine::Vector3(0, yaw, 0));
    t->SetRotation(upright);
    // The body gets the same rotation as the transform, so the two agree: angles (10, 90, 5)
    // become (0, 90, 0) in both.
    if (engine::Rigidbody* body = boat->Rigid()) body->SetRotation(upright);
}
