/*
 * Runs the mission steps that end in a parking bay. While a step is active, its Update first
 * offers the bay to BaySnap and then completes the step once the bay reports success. The three
 * steps share that line-up code, and each keeps the latch for it in its own isStoping. Vehicle,
 * cameras and lights are reached through the CarParkGameRule instance, and those parts are skipped
 * when there is none.
 */
#include "core/bay_mission_nodes.h"

#include "core/car_park_game_rule.h"
#include "core/park_area.h"
#include "core/smooth_follow.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/object_tweens.h"
#include "engine/vehicle/car_controller.h"
#include "metagame/mode_info.h"
#include "ui/sound_setting.h"
#include "vehicles/car_lights_ctrl.h"
#include "vehicles/cargo_handling.h"
#include "vehicles/party_bus.h"
#include "vehicles/vehicle_type.h"
#include "vehicles/vehicle_type_camera_list.h"

namespace {

void SetBayActive(ParkArea* bay, bool on) {
    if (bay) bay->gameObject()->SetActive(on);
}

// Replaces the name in the first slot of the first camera set, or creates that slot when the set
// has no names. The other names stay, and without a rule, a list or a set nothing changes.
void FirstViewName(const char* name) {
    CarParkGameRule* rule = CarParkGameRule::Instance();
    VehicleTypeCameraList* list = rule ? rule->cameraList.Get() : nullptr;
    if (!list || list->dataList.empty()) return;
    auto& names = list->dataList.front().cameraName;
    if (names.empty())
        names.emplace_back(name);
    else
        names.front() = name;
}

void LightsFollowView() {
    CarParkGameRule* rule = CarParkGameRule::Instance();
    if (CarLightsCtrl* lights = rule ? rule->userCarLightsCtrl() : nullptr) lights->ChangeOtherView();
}

}  // namespace

void BaySnap::Run(ParkArea* bay, bool& latch) {
    if (latch || !bay) return;
    ParkTriger* center = bay->center.Get();
    // Until something is in the centre the latch stays open, so the next Update tries again.
    if (!center || center->hitCount <= 0) return;
    latch = true;
    CarParkGameRule* rule = CarParkGameRule::Instance();
    VehicleType* vehicle = rule ? rule->currentVehicleType.Get() : nullptr;
    engine::CarController* car = vehicle ? vehicle->targetVehicle.Get() : nullptr;
    if (!car) return;  // a vehicle without a car controller (a ship) is not lined up
    engine::GameObject* go = vehicle->gameObject();
    engine::Transform* root = go->transform();
    // Remembered because the callback writes this value back: control that was already off before
    // the snap stays off after it.
    const bool control = car->playerInput();
    car->SetPlayerInput(false);
    // Stays empty without a PartyBus or a coupled body; the callback then has nothing to hand
    // back.
    engine::Ref<engine::GameObject> body;
    if (auto* bus = go->GetComponent<PartyBus>())
        if (engine::GameObject* b = bus->nowConnetBody.Get()) {
            body = b;
            b->transform()->SetParent(root, true);
        }
    const engine::Vector3 c = center->transform()->position();
    // Only x and z come from the bay. A vehicle at (10, 0.5, 4) and a centre at (12, 0, 7) give
    // the target (12, 0.5, 7), so a marker at another height neither lifts nor sinks the vehicle.
    engine::tween::Move(root, engine::Vector3(c.x, root->position().y, c.z), 1.0f);
    engine::Ref<engine::CarController> carRef(car);
    // After the move the body goes under the vehicle's own parent, so a vehicle carried by a level
    // template keeps its body within that template.
    engine::Ref<engine::Transform> parentRef(root->parent());
    // Move and turn both last 1 s, so the end of the turn stands for the end of both and one
    // callback is enough.
    engine::tween::RotateQuaternion(root, center->transform()->rotation(), 1.0f)
        .OnComplete([carRef, body, parentRef, control] {
            engine::CarController* car = carRef.Get();
            if (!car) return;
            if (engine::Rigidbody* rb = car->rigidbody()) {
                // Speed kept through the move could carry the vehicle out of the bay as soon as
                // control returns.
                rb->SetVelocity(engine::Vector3(0, 0, 0));
                rb->SetAngularVelocity(engine::Vector3(0, 0, 0));
            }
            car->SetPlayerInput(control);
            if (engine::GameObject* b = body.Get()) b->transform()->SetParent(parentRef.Get(), true);
        });
}

// ---- ParkCarNode

ENGINE_COMPONENT(ParkCarNode, MissionNode)
void ParkCarNode::Describe(engine::TypeBuilder<ParkCarNode>& t) {
    t.Field("parckAre", &ParkCarNode::parckAre);
    t.Field("isStoping", &ParkCarNode::isStoping);
    t.Method("Auto", &ParkCarNode::Auto);
}

void ParkCarNode::MissionInit() {
    MissionNode::MissionInit();
    SetBayActive(parckAre.Get(), false);
}

void ParkCarNode::MissionStart() {
    MissionNode::MissionStart();
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->AddNavigation(transform());
    SetBayActive(parckAre.Get(), true);
}

// The bay is hidden before the successors start. A next step that shares the bay and shows it on
// its start is therefore not hidden again by this one.
void ParkCarNode::MissionComplete() {
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->ClearNavigations();
    SetBayActive(parckAre.Get(), false);
    MissionNode::MissionComplete();
    StartNextNodes();
}

void ParkCarNode::Auto() { BaySnap::Run(parckAre.Get(), isStoping); }

void ParkCarNode::Update() {
    if (!isActive) return;
    Auto();
    // Completion depends on succeed alone, not on the snap, so a vehicle that BaySnap does not
    // line up can still finish the step.
    if (ParkArea* bay = parckAre.Get(); bay && bay->succeed) MissionComplete();
}

// ---- GetBodyNode

ENGINE_COMPONENT(GetBodyNode, MissionNode)
void GetBodyNode::Describe(engine::TypeBuilder<GetBodyNode>& t) {
    t.Field("parkAre", &GetBodyNode::parkAre);
    t.Field("skipParkCar", &GetBodyNode::skipParkCar);
    t.Field("isStoping", &GetBodyNode::isStoping);
    t.Method("Auto", &GetBodyNode::Auto);
}

void GetBodyNode::MissionInit() {
    MissionNode::MissionInit();
    SetBayActive(parkAre.Get(), false);
    // The body waiting in the bay gets its loads.
    if (CargoZoneInVehicleRandom* slots = GetComponentInChildren<CargoZoneInVehicleRandom>(true))
        slots->CreateRandomCargo(ruinCarCount, cargoCount);
}

void GetBodyNode::MissionStart() {
    MissionNode::MissionStart();
    if (ModeInfo::GetSington()->IsInMissionMode())
        if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->AddNavigation(transform());
    SetBayActive(parkAre.Get(), true);
}

void GetBodyNode::MissionComplete() {
    CarParkGameRule* rule = CarParkGameRule::Instance();
    if (rule && ModeInfo::GetSington()->IsInMissionMode()) rule->ClearNavigations();
    // Done even with skipParkCar: the flag leaves out the immediate camera change, the lights and
    // the sound, while the first view name still becomes "Camera3" for later lookups.
    FirstViewName("Camera3");
    if (!skipParkCar) {
        VehicleTypeCameraList* list = rule ? rule->cameraList.Get() : nullptr;
        SmoothFollow* cam = rule ? rule->followCamera.Get() : nullptr;
        if (list && cam) cam->ChangeCameraByName(list->GetCameraNameWithIndex(0), true);
        LightsFollowView();
        SoundSetting::PlaySound("BodyConnect");
    }
    SetBayActive(parkAre.Get(), false);
    MissionNode::MissionComplete();
    StartNextNodes();
}

void GetBodyNode::Auto() { BaySnap::Run(parkAre.Get(), isStoping); }

void GetBodyNode::Update() {
    if (!isActive) return;
    Auto();
    if (ParkArea* bay = parkAre.Get(); bay && bay->succeed) MissionComplete();
}

// ---- UnlockBodyNode

ENGINE_COMPONENT(UnlockBodyNode, MissionNode)
void UnlockBodyNode::Describe(engine::TypeBuilder<UnlockBodyNode>& t) {
    t.Field("parckAre", &UnlockBodyNode::parckAre);
    t.Field("isStoping", &UnlockBodyNode::isStoping);
    t.Method("Auto", &UnlockBodyNode::Auto);
    t.Method("UnlockBody", &UnlockBodyNode::UnlockBody);
}

void UnlockBodyNode::MissionInit() {
    MissionNode::MissionInit();
    SetBayActive(parckAre.Get(), false);
}

void UnlockBodyNode::MissionStart() {
    MissionNode::MissionStart();
    SetBayActive(parckAre.Get(), true);
}

void UnlockBodyNode::MissionComplete() {
    // Must come before the bay is hidden below. UnlockBody runs at the very end, when the centre
    // may have no target left, and then parkedMarker_ is its way to the vehicle.
    if (ParkArea* bay = parckAre.Get())
        if (ParkTriger* center = bay->center.Get()) parkedMarker_ = center->target;
    SoundSetting::PlaySound("BodyConnect");
    FirstViewName("Camera1");
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) {
        // Index 0 is the slot that FirstViewName has just set to "Camera1", so the stored index
        // and the list agree.
        rule->nowCameraIndex = 0;
        if (SmoothFollow* cam = rule->followCamera.Get()) {
            cam->ChangeCameraByName("Camera1", true);
            cam->ChangeCameraByName("CarBack", true);
        }
    }
    LightsFollowView();
    SetBayActive(parckAre.Get(), false);
    MissionNode::MissionComplete();
    StartNextNodes();
    // Comes after the call that starts the successors and after the marker was stored, both of
    // which happen while the body is still coupled.
    UnlockBody();
}

void UnlockBodyNode::Auto() { BaySnap::Run(parckAre.Get(), isStoping); }

void UnlockBodyNode::Update() {
    if (!isActive) return;
    Auto();
    if (ParkArea* bay = parckAre.Get(); bay && bay->succeed) MissionComplete();
}

void UnlockBodyNode::UnlockBody() {
    ParkArea* bay = parckAre.Get();
    ParkTriger* center = bay ? bay->center.Get() : nullptr;
    engine::Transform* marker = center ? center->target.Get() : nullptr;
    if (!marker) marker = parkedMarker_.Get();
    if (!marker) {
        engine::LogError("UnlockBody: no vehicle in the bay", this);
        return;
    }
    auto* bus = marker->root()->gameObject()->GetComponent<PartyBus>();
    engine::GameObject* body = bus ? bus->nowConnetBody.Get() : nullptr;
    if (!body) return;
    // The released body's brake light goes out.
    if (auto* trailer = body->GetComponent<CargoZoneInVehicleRandom>()) trailer->ToggleBreakLight(false);
    if (auto* joint = body->GetComponent<engine::CharacterJoint>()) joint->SetConnectedBody(nullptr);
    // A kinematic body is not moved by forces or collisions, so the trailer stays where it was
    // left once nothing holds it.
    if (auto* rb = body->GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(true);
    // From here on the vehicle counts as uncoupled: BaySnap and AutomaticStop read this field to
    // decide whether a body rides along.
    bus->nowConnetBody = nullptr;
}
