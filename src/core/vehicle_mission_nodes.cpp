/*
 * Each step does its work around MissionStart and passes the chain on in MissionComplete, which
 * runs the base completion and then starts the successors. They differ in when they complete: the
 * check point waits for a trigger, the placing step for a short timer, and the hand-over and
 * coupling steps finish inside their own MissionStart. The level object, CarParkGameRule, is the
 * shared state: it holds the player's car, the current vehicle, the chase camera and the guidance.
 * A step that cannot do its work still completes, so the mission does not stall.
 */
#include "core/vehicle_mission_nodes.h"

#include "core/smooth_follow.h"

#include <algorithm>

#include "core/bay_mission_nodes.h"
#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/connect_body_to_truck.h"
#include "core/main.h"
#include "core/park_area.h"
#include "core/smooth_follow.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/vehicle/car_controller.h"
#include "metagame/mode_info.h"
#include "ui/sound_setting.h"
#include "vehicles/vehicle_type.h"

namespace {

// The view is optional; a step with an empty reference simply shows nothing.
void SetViewActive(const engine::Ref<engine::GameObject>& view, bool on) {
    if (engine::GameObject* v = view.Get()) v->SetActive(on);
}

bool InMissionMode() { return ModeInfo::GetSington()->IsInMissionMode(); }

}  // namespace

// ---- GuidePointNode

ENGINE_COMPONENT(GuidePointNode, MissionNode)
void GuidePointNode::Describe(engine::TypeBuilder<GuidePointNode>& t) {
    t.Field("eatSound", &GuidePointNode::eatSound);
    t.Field("view", &GuidePointNode::view);
}

void GuidePointNode::MissionInit() {
    MissionNode::MissionInit();
    SetViewActive(view, false);
}

void GuidePointNode::MissionStart() {
    MissionNode::MissionStart();
    // The same mode test guards ClearNavigations in MissionComplete, so guidance is cleared only
    // in the mode that added it.
    if (InMissionMode())
        if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->AddNavigation(transform());
    SetViewActive(view, true);
}

void GuidePointNode::MissionComplete() {
    CarParkGameRule* rule = CarParkGameRule::Instance();
    // Guidance has to go before StartNextNodes: a following check point adds its own target when
    // it starts, and clearing later could wipe that one.
    if (rule && InMissionMode()) rule->ClearNavigations();
    // The integer upper bound is exclusive, so 99 is the highest reward. Without a level or its UI
    // the amount is dropped and the step still completes.
    const int reward = engine::Random::Range(50, 100);
    if (CarParkUICtrl* ui = rule ? rule->uiCtrl.Get() : nullptr) ui->ShowMoneyReward(reward);
    SetViewActive(view, false);
    if (!eatSound.empty()) SoundSetting::PlaySound(eatSound);
    MissionNode::MissionComplete();
    StartNextNodes();
}

void GuidePointNode::OnTriggerEnter(engine::Collider& other) {
    // Entries before the step starts are ignored, so driving through a later check point early
    // neither pays nor completes it.
    if (!isActive) return;
    // The name is matched by substring, so "ParkCube (1)" counts as well; other colliders of the
    // vehicle pass through without effect.
    if (other.gameObject()->name().find("ParkCube") == std::string::npos) return;
    MissionComplete();
}

// ---- SetCarPositionNode

ENGINE_COMPONENT(SetCarPositionNode, MissionNode)
void SetCarPositionNode::Describe(engine::TypeBuilder<SetCarPositionNode>& t) {
    t.Field("nowCarType", &SetCarPositionNode::nowCarType);
    t.Field("view", &SetCarPositionNode::view);
    t.Field("vehicleMinUpOffset", &SetCarPositionNode::vehicleMinUpOffset);
    t.Field("targetVehicle", &SetCarPositionNode::targetVehicle);
    t.Method("SetCarPosition", &SetCarPositionNode::SetCarPosition);
}

void SetCarPositionNode::MissionInit() {
    SetViewActive(view, false);
    MissionNode::MissionInit();
}

void SetCarPositionNode::MissionStart() {
    MissionNode::MissionStart();
    // The method is called by name, so this string must stay equal to the one registered in
    // Describe. Completion happens at the end of that call, which means successors wait for the
    // placing.
    Invoke("SetCarPosition", 0.1f);
}

void SetCarPositionNode::MissionComplete() {
    MissionNode::MissionComplete();
    StartNextNodes();
}

// Finds or creates the vehicle according to nowCarType, then moves it to the step's pose, stops
// it, records it as placed and completes the step. Reused vehicles keep their control state; only
// newly created ones go through takeControl.
void SetCarPositionNode::SetCarPosition() {
    engine::Transform* self = transform();
    CarParkGameRule* rule = CarParkGameRule::Instance();
    auto create = [&](const std::string& path) -> engine::GameObject* {
        auto tpl = engine::Resources::Load<engine::Template>(path);
        // A missing template is logged and yields null; the placing block below is then skipped,
        // but the step completes.
        if (!tpl) {
            engine::LogError("Vehicle template missing: " + path, this);
            return nullptr;
        }
        return engine::Instantiate(tpl, self->position(), self->rotation());
    };
    // Switches control off on a new vehicle, since handing it to the player is the job of
    // ChangeVehicleNode. Null and objects without a VehicleType are accepted.
    auto takeControl = [](engine::GameObject* go) {
        if (VehicleType* v = go ? go->GetComponent<VehicleType>() : nullptr) v->ToggleVehicleType(false, false);
    };
    engine::GameObject* vehicle = nullptr;
    switch (nowCarType) {
    case CarType::Crane: {
        // Lifts the step object itself, not just the vehicle, because both the creation and the
        // later SetPosition read its position: a step at height 2 with offset 1 places the crane
        // at height 3.
        self->SetPosition(self->position() + engine::Vector3(0, vehicleMinUpOffset, 0));
        vehicle = create("Bus/" + Main::Sington()->GetUserData()->nowLoader.Get());
        takeControl(vehicle);
        break;
    }
    case CarType::Car:
        // The level has one player car: an existing one is moved here, and a new one is stored in
        // the level so that later steps find it instead of creating another.
        if (rule && rule->userCar) {
            vehicle = rule->userCar->gameObject();
        } else {
            vehicle = create(ModeInfo::GetSington()->IsInTruckMode() ? "Bus/car2" : "Bus/car1");
            if (vehicle && rule) rule->userCar = vehicle->GetComponent<engine::CarController>();
            takeControl(vehicle);
        }
        break;
    case CarType::Ship:
    case CarType::TowerCrane: {
        // A vehicle of this identity already placed (a copy made before included) is the one driven.
        if (VehicleType* found = VehicleType::GetVehicle(targetVehicle.Get(), true)) {
            vehicle = found->gameObject();
        } else if (VehicleType* tv = targetVehicle.Get()) {
            // With no matching vehicle in place, targetVehicle itself serves as the template. If
            // that reference is empty too, nothing is placed.
            vehicle = engine::Instantiate(tv->gameObject(), self->position(), self->rotation());
            takeControl(vehicle);
            // Ships carry their loads in cargo slots, which this build does not have yet.
            if (vehicle && nowCarType == CarType::Ship)
                engine::LogError("CargoZoneInVehicleRandom missing on the ship " + vehicle->name(), this);
        }
        break;
    }
    }
    if (vehicle) {
        engine::Transform* t = vehicle->transform();
        // Needed even though new copies are created at this pose, because a reused vehicle may be
        // standing anywhere.
        t->SetPosition(self->position());
        t->SetEulerAngles(self->eulerAngles());
        // A reused vehicle may still be moving; without clearing both velocities it would carry
        // its old motion on from the new pose.
        if (auto* rb = vehicle->GetComponent<engine::Rigidbody>()) {
            rb->SetVelocity(engine::Vector3(0, 0, 0));
            rb->SetAngularVelocity(engine::Vector3(0, 0, 0));
        }
        // Set only when a vehicle was obtained, so after a failed attempt placed() still gives the
        // earlier result.
        placed_ = vehicle;
        // The chase camera starts behind the placed vehicle rather than swinging round from where it stood.
        if (SmoothFollow* cam = rule ? rule->followCamera.Get() : nullptr)
            if (engine::Transform* followed = cam->target.Get(); followed && (followed == t || followed->IsChildOf(t)))
                cam->Snap();
    }
    // Runs on the failure paths as well, otherwise the steps after this one would never start.
    MissionComplete();
}

// ---- ChangeVehicleNode

ENGINE_COMPONENT(ChangeVehicleNode, MissionNode)
void ChangeVehicleNode::Describe(engine::TypeBuilder<ChangeVehicleNode>& t) {
    t.Field("view", &ChangeVehicleNode::view);
    t.Field("targetVehicleType", &ChangeVehicleNode::targetVehicleType);
    t.Field("isCraneControl", &ChangeVehicleNode::isCraneControl);
    t.Field("cameraDelay", &ChangeVehicleNode::cameraDelay);
    t.Method("ChangeVehicle", &ChangeVehicleNode::ChangeVehicle);
}

void ChangeVehicleNode::MissionInit() {
    SetViewActive(view, false);
    MissionNode::MissionInit();
}

void ChangeVehicleNode::MissionStart() {
    MissionNode::MissionStart();
    // Control changes hands before the completion, so successors start with the new vehicle
    // already requested. cameraDelay is only passed to the level and does not hold this step back.
    ChangeVehicle();
    MissionComplete();
}

void ChangeVehicleNode::MissionComplete() {
    MissionNode::MissionComplete();
    StartNextNodes();
}

void ChangeVehicleNode::ChangeVehicle() {
    CarParkGameRule* rule = CarParkGameRule::Instance();
    // Without a level there is nobody to hand control over; the caller completes the step
    // regardless.
    if (!rule) return;
    VehicleType* target = targetVehicleType.Get();
    // A step naming the player's car before the level has it hands control to the level's current vehicle.
    if (!target) target = rule->currentVehicleType.Get();
    rule->ChangeVehicle(target, isCraneControl, cameraDelay);
}

// ---- ForceToConnectFouNode

ENGINE_COMPONENT(ForceToConnectFouNode, MissionNode)
void ForceToConnectFouNode::Describe(engine::TypeBuilder<ForceToConnectFouNode>& t) {
    t.Field("connectVehicleType", &ForceToConnectFouNode::connectVehicleType);
}

// Only the first successor is considered. It must carry a GetBodyNode and have a
// ConnectBodyToTruck somewhere beneath it; otherwise a message is logged and this step completes
// normally, leaving the successor list untouched.
void ForceToConnectFouNode::MissionStart() {
    MissionNode::MissionStart();
    MissionNode* next = nextNodes.empty() ? nullptr : nextNodes.front().Get();
    std::vector<ConnectBodyToTruck*> connects;
    if (next) connects = next->gameObject()->GetComponentsInChildren<ConnectBodyToTruck>(true);
    GetBodyNode* body = next ? next->gameObject()->GetComponent<GetBodyNode>() : nullptr;
    if (connects.empty() || !body) {
        engine::Log("Can not findd Next Node Connect body", this);
    } else {
        engine::Log("Find Target Next Node", this);
        VehicleType* vehicle = VehicleType::GetVehicle(connectVehicleType.Get(), true);
        // The body step is run to completion right here, so it leaves the list; otherwise
        // StartNextNodes would start it a second time. Other successors stay and start as usual.
        std::erase_if(nextNodes, [&](const engine::Ref<MissionNode>& n) { return n.Get() == body; });
        // The flag is set and the component disabled before MissionStart, so the step already
        // starts in this state instead of as a normal parking task.
        body->skipParkCar = true;
        body->SetEnabled(false);
        body->MissionStart();
        if (ParkArea* bay = body->parkAre.Get()) bay->gameObject()->SetActive(false);
        // Reports the parking as done to the first coupling found, with the vehicle as the one
        // that parked. If no vehicle matches, nothing is coupled, yet the body step is still
        // marked and completed.
        if (vehicle) connects.front()->ParkOK(vehicle->gameObject());
        // The bay is marked as succeeded before the body step completes, so code reading the flag
        // during that completion sees the parking as done.
        if (ParkArea* bay = body->parkAre.Get()) bay->succeed = true;
        body->MissionComplete();
        engine::Log(" Set Connect Target Next Node Finish", this);
    }
    // Comes last so that the body step has finished before this step's remaining successors start.
    MissionComplete();
}

void ForceToConnectFouNode::MissionComplete() {
    MissionNode::MissionComplete();
    StartNextNodes();
}
