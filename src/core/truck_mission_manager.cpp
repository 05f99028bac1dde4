/*
 * Runs a repeating loop of pickups and deliveries, with currentTruckMission telling which half is
 * active. Without a mission, Update follows the nearest pickup point until its trailer step ends,
 * then ShowUnlockArea starts the loading show and picks a target. With a mission, it refreshes the
 * info panel until the bay step ends, then ShowTrail pays the reward and reopens the pickups.
 * Finished targets wait in a history list before they can be picked again. A separate group of
 * methods moves the truck straight to a destination.
 */
#include "core/truck_mission_manager.h"

#include <algorithm>
#include <cmath>

#include "core/bay_mission_nodes.h"
#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/info_windows_ctrl.h"
#include "core/staging_nodes.h"
#include "core/vehicle_mission_nodes.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/object_tweens.h"
#include "engine/vehicle/car_controller.h"
#include "services/interstitial_ad_position.h"
#include "services/sdk_manager.h"
#include "ui/items_tip_w.h"
#include "ui/widget_manager.h"
#include "vehicles/cargo_handling.h"
#include "vehicles/party_bus.h"
#include "vehicles/vehicle_type.h"

namespace {

// Accepts null, and compares the object's own flag (activeSelf), so an inactive parent does not
// count as off.
void ShowObject(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

std::string GameTimeText() { return engine::text::FormatFloat(engine::Time::time); }

}  // namespace

ENGINE_COMPONENT(TruckMissionManager, engine::Component)
void TruckMissionManager::Describe(engine::TypeBuilder<TruckMissionManager>& t) {
    t.Field("totalReward", &TruckMissionManager::totalReward);
    t.Field("missionHandle", &TruckMissionManager::missionHandle);
    t.Field("sourcePointStartPosition", &TruckMissionManager::sourcePointStartPosition);
    t.Field("carUpOffset", &TruckMissionManager::carUpOffset);
    t.Field("cargoSkinPrefab", &TruckMissionManager::cargoSkinPrefab);
    t.Field("preTrail", &TruckMissionManager::preTrail);
    t.Field("nearstTrailPoints", &TruckMissionManager::nearstTrailPoints);
    t.Field("trailPoints", &TruckMissionManager::trailPoints);
    t.Field("currentTruckMission", &TruckMissionManager::currentTruckMission);
    t.Field("preTruckMission", &TruckMissionManager::preTruckMission);
    t.Field("truckMissionPoints", &TruckMissionManager::truckMissionPoints);
    t.Field("cullHistoryMissionCount", &TruckMissionManager::cullHistoryMissionCount);
    t.Field("historyTruckMissionPoints", &TruckMissionManager::historyTruckMissionPoints);
    t.Field("totalMissionFinishCountPrefsKey", &TruckMissionManager::totalMissionFinishCountPrefsKey);
    t.Field("currentFinishCount", &TruckMissionManager::currentFinishCount);
    t.Field("viewNode", &TruckMissionManager::viewNode);
    t.Field("viewDelayTime", &TruckMissionManager::viewDelayTime);
    t.Field("craneNode", &TruckMissionManager::craneNode);
    t.Field("craneDelayTime", &TruckMissionManager::craneDelayTime);
    t.Field("changeVehicleNode", &TruckMissionManager::changeVehicleNode);
    t.Field("prenearstTrailPoints", &TruckMissionManager::prenearstTrailPoints);
    t.Field("testSourcePositionIndex", &TruckMissionManager::testSourcePositionIndex);
    t.Method("ShowTrail", &TruckMissionManager::ShowTrail);
    t.Method("ShowUnlockArea", &TruckMissionManager::ShowUnlockArea);
    t.Method("EndShowCraneAnimator", &TruckMissionManager::EndShowCraneAnimator);
    t.Method("FreshCargoInstance", &TruckMissionManager::FreshCargoInstance);
    // The cast selects the overload without parameters; two others take a target.
    t.Method("ChangeCarPosiiton", static_cast<void (TruckMissionManager::*)()>(&TruckMissionManager::ChangeCarPosiiton));
    t.Method("ChangePositionBackAction", &TruckMissionManager::ChangePositionBackAction);
    t.Method("RandomTestChangeCarPosition", &TruckMissionManager::RandomTestChangeCarPosition);
    t.Method("TestChangeCarPosition", &TruckMissionManager::TestChangeCarPosition);
    t.Method("TestNextCarPosition", &TruckMissionManager::TestNextCarPosition);
}

// Read from the preferences on each call, not cached; a missing key counts as 0.
int TruckMissionManager::totalMissionFinishCount() const {
    return engine::Prefs::GetInt(totalMissionFinishCountPrefsKey, 0);
}

void TruckMissionManager::SetTotalMissionFinishCount(int count) {
    engine::Prefs::SetInt(totalMissionFinishCountPrefsKey, count);
}

// Null when there is no rule or no user car; Update then does nothing for that frame.
engine::Transform* TruckMissionManager::PlayerCar() {
    CarParkGameRule* rule = CarParkGameRule::Instance();
    engine::CarController* car = rule ? rule->userCar.Get() : nullptr;
    return car ? car->transform() : nullptr;
}

void TruckMissionManager::Start() {
    // The object is hidden, but its transform still serves as the default destination while no
    // mission is running.
    if (engine::Transform* p = sourcePointStartPosition.Get()) ShowObject(p->gameObject(), false);
    MissionHandle* handle = missionHandle.Get();
    if (handle) {
        changeVehicleNode = handle->GetComponentInChildren<ChangeVehicleNode>(true);
        // The truck is this mode's player car: the city car is put away before the opening places the truck.
        CarParkGameRule* rule = CarParkGameRule::Instance();
        VehicleType* truck = changeVehicleNode ? changeVehicleNode->targetVehicleType.Get() : nullptr;
        engine::CarController* truckCar = truck ? truck->targetVehicle.Get() : nullptr;
        // A vehicle stands at the top of the scene (bays and couplings find it as the root of its parts).
        if (truck && truck->transform()->parent()) truck->transform()->SetParent(nullptr, true);
        if (rule && truckCar && rule->userCar.Get() != truckCar) {
            if (engine::CarController* cityCar = rule->userCar.Get()) {
                // Cleared only when it refers to the car being put away, so the rule does not keep
                // an inactive vehicle as its current one.
                if (VehicleType* v = cityCar->GetComponent<VehicleType>(); v && v == rule->currentVehicleType.Get())
                    rule->currentVehicleType = nullptr;
                cityCar->gameObject()->SetActive(false);
            }
            // Must be set before the steps are loaded and initialised below; from here on
            // PlayerCar returns the truck.
            rule->userCar = truckCar;
        }
        handle->LoadNode();
        handle->InitNodes();
    } else {
        engine::LogError("TruckMissionManager: no missionHandle with the opening steps", this);
    }
    if (AnimatorViewNode* view = viewNode.Get()) view->MissionInit();
}

// Scans the list by straight-line distance, height included. Empty references are skipped, a tie
// keeps the earlier point, and null comes back when nothing is left: distances 12, 7 and 7 give
// the second point.
TruckMissionSourcePoint* TruckMissionManager::GetNearstPoint(
    const std::vector<engine::Ref<TruckMissionSourcePoint>>& points, engine::Vector3 position) {
    TruckMissionSourcePoint* best = nullptr;
    float bestDistance = 0;
    for (const auto& ref : points) {
        TruckMissionSourcePoint* p = ref.Get();
        if (!p) continue;
        const float d = glm::distance(p->transform()->position(), position);
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

TruckMissionSourcePoint* TruckMissionManager::GetNearstPoint() {
    engine::Transform* car = PlayerCar();
    return car ? GetNearstPoint(trailPoints, car->position()) : nullptr;
}

void TruckMissionManager::Update() {
    engine::Transform* car = PlayerCar();
    if (!car) return;
    CarParkGameRule* rule = CarParkGameRule::Instance();
    MissionHandle* handle = missionHandle.Get();
    TruckMissionPoint* mission = currentTruckMission.Get();
    if (!mission) {
        if (trailPoints.empty()) {
            // seeded_ limits this error to one log line instead of one per frame.
            if (!seeded_) engine::LogError("TruckMissionManager: no pickup points", this);
            seeded_ = true;
            return;
        }
        // On the first frame no point is chosen yet. With no current mission ShowTrail skips the
        // payout and only opens the pickups.
        if (!nearstTrailPoints) ShowTrail();
        TruckMissionSourcePoint* nearest = GetNearstPoint();
        nearstTrailPoints = nearest;
        GetBodyNode* trailer = nearest ? nearest->trailInstance.Get() : nullptr;
        if (handle) handle->nowTarget = trailer;
        // The route is set again only when another point becomes the nearest, so driving between
        // pickups redirects it without adding a target every frame.
        if (nearest != prenearstTrailPoints.Get() || !prenearstTrailPoints) {
            if (rule && trailer) rule->AddNavigation(trailer->transform());
            prenearstTrailPoints = nearest;
        }
        // A step that is no longer isActive while its object is still on is taken as finished.
        // Switching the object off makes this test fail afterwards, so each trailer triggers
        // ShowUnlockArea once.
        if (trailer && !trailer->isActive && trailer->gameObject()->activeSelf()) {
            trailer->gameObject()->SetActive(false);
            ShowUnlockArea();
        }
        return;
    }
    // ShowUnlockArea resets this clock, so it measures the time since the target was chosen.
    const float t = rule ? rule->time : 0;
    if (CarParkUICtrl* ui = rule ? rule->uiCtrl.Get() : nullptr)
        ui->ChangeInfo(mission->GetRewardValue(t), mission->missionTime, t);
    UnlockBodyNode* bay = mission->unlockAreaInstance.Get();
    // The same test as for the trailer; ShowUnlockArea sets isActive on the bay, so this passes
    // only after that flag has been switched off again.
    if (bay && !bay->isActive && bay->gameObject()->activeSelf()) {
        nearstTrailPoints = nullptr;
        bay->gameObject()->SetActive(false);
        ShowTrail();
    }
}

// Serves two cases: with a current mission it first closes the delivery, without one it only opens
// the pickups. Both end with a nearest point, a handle target and, if there is a trailer, a route
// to it.
void TruckMissionManager::ShowTrail() {
    engine::Log("ShowTrail" + GameTimeText(), this);
    CarParkGameRule* rule = CarParkGameRule::Instance();
    CarParkUICtrl* ui = rule ? rule->uiCtrl.Get() : nullptr;
    if (TruckMissionPoint* done = currentTruckMission.Get()) {
        ++currentFinishCount;
        SetTotalMissionFinishCount(totalMissionFinishCount() + 1);
        // The clock is not reset until the next target is chosen, so it still holds the time of
        // this delivery.
        const int reward = done->GetRewardValue(rule ? rule->time : 0);
        totalReward += reward;
        if (ui) {
            ui->ShowMoneyReward(reward);
            ui->ToggleMissionInfo(false, 0, 0);
        }
        engine::tween::DelayedCall(1.0f, [] {
            SDKManager::ShowInterstitialAdByCheckAllAdTypes(InterstitialAdPosition::GameComplete, false);
        }, true, this);
        // The delivered bay copy is not used again.
        if (UnlockBodyNode* used = done->unlockAreaInstance.Get()) engine::Destroy(used->gameObject());
        done->unlockAreaInstance = nullptr;
        // The finished target leaves the selectable list here and joins the end of the history, so
        // ChooseTarget cannot pick it again right away unless nothing else is left.
        auto it = std::find_if(truckMissionPoints.begin(), truckMissionPoints.end(),
                               [done](const engine::Ref<TruckMissionPoint>& r) { return r.Get() == done; });
        if (it != truckMissionPoints.end()) truckMissionPoints.erase(it);
        historyTruckMissionPoints.push_back(done);
        // Returns the oldest entries above the limit to the end of the list. With a limit of 2 and
        // a history of A, B, finishing C makes A, B, C; A goes back and B, C remain. A limit of 0
        // holds nothing back.
        while (static_cast<int>(historyTruckMissionPoints.size()) > cullHistoryMissionCount) {
            truckMissionPoints.push_back(historyTruckMissionPoints.front());
            historyTruckMissionPoints.erase(historyTruckMissionPoints.begin());
        }
        preTruckMission = done;
    }
    currentTruckMission = nullptr;
    engine::Transform* car = PlayerCar();
    // The position is not used when the flag is true. This runs before the trailer is read below,
    // because it asks each point to show one.
    ToogleTrail(true, car ? car->position() : engine::Vector3(0));
    TruckMissionSourcePoint* nearest = GetNearstPoint();
    nearstTrailPoints = nearest;
    prenearstTrailPoints = nearest;
    GetBodyNode* trailer = nearest ? nearest->trailInstance.Get() : nullptr;
    if (MissionHandle* handle = missionHandle.Get()) handle->nowTarget = trailer;
    if (rule && trailer) rule->AddNavigation(trailer->transform());
}

TruckMissionPoint* TruckMissionManager::ChooseTarget() {
    // Dead references are removed first, so the counts and the index below cover only usable
    // targets.
    truckMissionPoints.erase(std::remove_if(truckMissionPoints.begin(), truckMissionPoints.end(),
                                            [](const engine::Ref<TruckMissionPoint>& r) { return !r; }),
                             truckMissionPoints.end());
    if (truckMissionPoints.empty()) {
        // Every target is held back (no more targets than the history keeps): the oldest one comes back.
        if (historyTruckMissionPoints.empty()) return nullptr;
        truckMissionPoints.push_back(historyTruckMissionPoints.front());
        historyTruckMissionPoints.erase(historyTruckMissionPoints.begin());
    }
    const int listCount = static_cast<int>(truckMissionPoints.size());
    const int historyCount = static_cast<int>(historyTruckMissionPoints.size());
    const int n = totalMissionFinishCount();
    int index;
    // While the stored finish count is below the number of targets, the choice is fixed: the count
    // minus the history size, clamped to the list. With 6 targets, an empty history and a count of
    // 3, index 3 is taken; with 2 in the history and 4 listed, a count of 3 gives index 1. From a
    // count of 6 on, the choice is random.
    if (n < historyCount + listCount) index = std::clamp(n - historyCount, 0, listCount - 1);
    else index = engine::Random::Range(0, listCount);
    return truckMissionPoints[static_cast<size_t>(index)].Get();
}

void TruckMissionManager::ShowUnlockArea() {
    engine::Log("ShowUnlockArea" + GameTimeText(), this);
    TruckMissionSourcePoint* point = nearstTrailPoints.Get();
    // Kept in a local because the point's own reference is cleared further down.
    GetBodyNode* coupled = point ? point->trailInstance.Get() : nullptr;
    // The loading is shown where the trailer stands.
    if (engine::GameObject* body = TruckMissionSourcePoint::CoupledBody(coupled)) {
        engine::Transform* bt = body->transform();
        if (CraneAnimatorNode* crane = craneNode.Get()) crane->SetInitPosition(point->transform());
        if (AnimatorViewNode* view = viewNode.Get())
            view->transform()->SetPositionAndRotation(bt->position(), bt->rotation());
    }
    ShowCraneAnimator();
    // The trailer of the previous delivery stays until the next one is taken. Comparing with
    // coupled protects the trailer that was just picked up.
    if (GetBodyNode* old = preTrail.Get(); old && old != coupled) TruckMissionSourcePoint::DestoryTrail(old);
    preTrail = coupled;
    // Once the point has given up its reference, ToogleTrail(false) passes over it, so the trailer
    // in use is not removed with the unused ones.
    if (point) point->trailInstance = nullptr;

    CarParkGameRule* rule = CarParkGameRule::Instance();
    TruckMissionPoint* target = ChooseTarget();
    // Set even when null: Update then stays in the pickup half.
    currentTruckMission = target;
    if (!target) {
        engine::LogError("TruckMissionManager: no delivery target", this);
        return;
    }
    // ShowTrail clears unlockAreaInstance after a delivery, so for a target used again the bay
    // read below has to come from this call.
    target->ToggleUnlockArea(true);
    if (UnlockBodyNode* bay = target->unlockAreaInstance.Get()) {
        // Without this, Update could take the bay as finished on its next pass and pay out at
        // once.
        bay->isActive = true;
        if (MissionHandle* handle = missionHandle.Get()) handle->nowTarget = bay;
        if (rule) rule->AddNavigation(bay->transform());
    }
    // Starts the mission clock that both the info panel and the reward are computed from.
    if (rule) rule->time = 0;
    engine::Transform* car = PlayerCar();
    ToogleTrail(false, car ? car->position() : engine::Vector3(0));
    if (CarParkUICtrl* ui = rule ? rule->uiCtrl.Get() : nullptr)
        ui->ToggleMissionInfo(true, target->missionTime, target->maxReward);
}

// The rule gets a null vehicle for the length of the show; EndShowCraneAnimator brings the truck
// back through changeVehicleNode.
void TruckMissionManager::ShowCraneAnimator() {
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->ChangeVehicle(nullptr, false, 0);
    // The callbacks hold a reference instead of a raw pointer, so one that fires after this
    // manager is gone finds null and does nothing.
    engine::Ref<TruckMissionManager> self(this);
    auto end = [self] {
        if (TruckMissionManager* m = self.Get()) m->EndShowCraneAnimator();
    };
    CraneAnimatorNode* crane = craneNode.Get();
    // The show ends in one of two ways, never both: the crane reports back, or craneDelayTime runs
    // out. The delay also covers a missing crane, which would otherwise leave the vehicle change
    // undone.
    if (crane && crane->requireFinishAction) {
        crane->StartAction(end);
    } else {
        if (crane) crane->StartAction(nullptr);
        engine::tween::DelayedCall(craneDelayTime, end, true, this);
    }
    engine::Ref<AnimatorViewNode> view(viewNode.Get());
    // The view change has its own timer and does not wait for the crane to finish.
    engine::tween::DelayedCall(viewDelayTime, [view] {
        if (AnimatorViewNode* v = view.Get()) v->ChangeView();
    }, true, this);
}

void TruckMissionManager::EndShowCraneAnimator() {
    // Comes before FreshCargoInstance, which skips points that have no cargoSkinInstance.
    if (TruckMissionSourcePoint* point = nearstTrailPoints.Get()) point->ToggleCargo(true);
    FreshCargoInstance();
    CarParkGameRule* rule = CarParkGameRule::Instance();
    // Cleared first, so the rule holds no current vehicle type when the step makes its change.
    if (rule) rule->currentVehicleType = nullptr;
    if (ChangeVehicleNode* node = changeVehicleNode.Get()) node->ChangeVehicle();
}

// The two directions differ: true covers every point and ignores the position, false spares the
// point nearest to the truck and those without a trailer.
void TruckMissionManager::ToogleTrail(bool flag, engine::Vector3 truckPosition) {
    if (flag) {
        for (auto& ref : trailPoints)
            if (TruckMissionSourcePoint* p = ref.Get()) {
                // The random look is drawn before the trailer is shown, so each reopening of the
                // pickups draws a new one.
                FreshCargo(p->cargoSkin.Get());
                p->ToogleTrail(true);
            }
        return;
    }
    TruckMissionSourcePoint* keep = GetNearstPoint(trailPoints, truckPosition);
    for (auto& ref : trailPoints)
        if (TruckMissionSourcePoint* p = ref.Get(); p && p != keep && p->trailInstance) p->ToogleTrail(false);
}

// Copies the mesh and material choice of cargoSkinPrefab to each existing load, so they all show
// the same cargo. FreshCargo comes after both indices are set.
void TruckMissionManager::FreshCargoInstance() {
    CargoRandomSkin* look = cargoSkinPrefab.Get();
    if (!look) return;
    for (auto& ref : trailPoints) {
        TruckMissionSourcePoint* p = ref.Get();
        CargoRandomSkin* load = p ? p->cargoSkinInstance.Get() : nullptr;
        if (!load) continue;
        load->meshIndex = look->meshIndex;
        load->materialIndex = look->materialIndex;
        load->FreshCargo();
    }
}

void TruckMissionManager::FreshCargo(CargoRandomSkin* look) {
    if (look) look->RandomCargoSkin();
}

// ---- moving the truck

void TruckMissionManager::ChangeCarPosiiton() {
    CarParkGameRule* rule = CarParkGameRule::Instance();
    CarParkUICtrl* ui = rule ? rule->uiCtrl.Get() : nullptr;
    // A free move skips the question. The flag is cleared before the move, so it pays for one move
    // only.
    if (ui && ui->isFree) {
        ui->isFree = false;
        ChangePositionBackAction();
        return;
    }
    SDKManager* sdk = SDKManager::UnSafeInstance();
    // A missing SDK manager counts as no video; here the result only selects the wording of the
    // question.
    const bool video = sdk && sdk->IsRewardAdReady();
    // The action is passed as a method name, so this string must stay equal to the one registered
    // in Describe.
    InfoWindowsCtrl::AddWactchInfo(gameObject(),
                                   video ? "Watch a short video to reach the destination immediately?"
                                         : "Spend cash to reach the destination immediately?",
                                   "ChangePositionBackAction");
}

void TruckMissionManager::ChangePositionBackAction() {
    engine::Ref<TruckMissionManager> self(this);
    // The destination is looked up when this runs, not when it is created, so a mission that
    // changed while the panel was open is respected.
    auto move = [self] {
        TruckMissionManager* m = self.Get();
        if (!m) return;
        TruckMissionPoint* mission = m->currentTruckMission.Get();
        // During a delivery the truck goes to the mission's own start position; with no mission,
        // or none set there, it goes to the manager's default point.
        engine::Transform* target = mission && mission->sourcePointStartPosition ? mission->sourcePointStartPosition.Get()
                                                                                  : m->sourcePointStartPosition.Get();
        m->ChangeCarPosiiton(target);
    };
    using Varnel::Widget::WidgetManager;
    using Varnel::Widget::WidgetName;
    WidgetManager* stack = WidgetManager::Instance();
    auto* tip = stack ? dynamic_cast<Varnel::Widget::ItemsTipW*>(
                            stack->Push(WidgetName::ChangePositionAnimation, true, true, false, false, true))
                      : nullptr;
    // Covers a missing widget manager, a panel that did not open and one of another type. Moving
    // at once means the player still gets the move that was asked for.
    if (!tip) {
        engine::LogError("TruckMissionManager: the move panel ChangePositionAnimation did not open; moving at once",
                         this);
        move();
        return;
    }
    tip->SetText("", move);
}

void TruckMissionManager::ChangeCarPosiiton(engine::Transform* target) { ChangeCarPosiiton(target, carUpOffset); }

// Teleports in a fixed order: stop the controller and the motion, attach the towed body, place and
// turn the truck, detach the body, then switch the controller on again after a short delay.
void TruckMissionManager::ChangeCarPosiiton(engine::Transform* target, float lift) {
    CarParkGameRule* rule = CarParkGameRule::Instance();
    engine::CarController* car = rule ? rule->userCar.Get() : nullptr;
    if (!target || !car) return;
    car->SetEnabled(false);
    engine::Transform* t = car->transform();
    // Speed left from before the move would carry the truck away from its new place.
    if (engine::Rigidbody* rb = car->rigidbody()) {
        rb->SetVelocity(engine::Vector3(0));
        rb->SetAngularVelocity(engine::Vector3(0));
    }
    engine::GameObject* body = nullptr;
    if (auto* bus = car->GetComponent<PartyBus>()) body = bus->nowConnetBody.Get();
    // A towed body is a separate root object, so it is made a child for the duration of the move
    // to travel along with the truck.
    if (body) body->transform()->SetParent(t, true);
    const engine::Vector3 goal = target->position();
    // The height is the truck's own plus the lift, but not below the target: from 0.4 with a lift
    // of 1, a goal at 0 gives 1.4 and a goal at 5 gives 5.
    t->SetPosition(engine::Vector3(goal.x, std::max(t->position().y + lift, goal.y), goal.z));
    engine::Vector3 forward = target->forward();
    forward.y = 0;
    // Only the heading is used, which keeps the truck level. A target pointing straight up or down
    // leaves almost no horizontal part to normalise, so the truck keeps its rotation.
    if (glm::length(forward) > 1e-4f) t->SetRotation(engine::LookRotation(glm::normalize(forward)));
    if (body) {
        // Set after the truck has turned, since turning the parent also turns the body; it must be
        // detached again before its own physics is reset.
        body->transform()->SetRotation(target->rotation());
        body->transform()->SetParent(nullptr, true);
        if (auto* rb = body->GetComponent<engine::Rigidbody>()) {
            rb->SetVelocity(engine::Vector3(0));
            rb->SetAngularVelocity(engine::Vector3(0));
        }
    }
    engine::Ref<engine::CarController> ref(car);
    // Real time is used, so the controller comes back even while a freeze lock holds game time at
    // 0. The reference covers a car destroyed in between.
    engine::tween::DelayedCall(0.1f, [ref] {
        if (engine::CarController* c = ref.Get()) c->SetEnabled(true);
    }, true, car);
}

// An index outside the list, or an entry that no longer exists, falls back to the default point.
void TruckMissionManager::TestChangeCarPosition(int index) {
    engine::Transform* target = sourcePointStartPosition.Get();
    const int count = static_cast<int>(truckMissionPoints.size());
    if (index >= 0 && index < count)
        if (TruckMissionPoint* p = truckMissionPoints[static_cast<size_t>(index)].Get())
            target = p->sourcePointStartPosition.Get();
    ChangeCarPosiiton(target);
}

void TruckMissionManager::RandomTestChangeCarPosition() {
    // The extra value stands for the default point: with 3 targets the result is 0 to 3, and 3 is
    // outside the list.
    TestChangeCarPosition(engine::Random::Range(0, static_cast<int>(truckMissionPoints.size()) + 1));
}

void TruckMissionManager::TestNextCarPosition() {
    // Counts the default point as one more stop, so 3 targets cycle through 0, 1, 2, 3 and back to
    // 0. It also keeps the divisor at 1 or more when the list is empty.
    const int count = static_cast<int>(truckMissionPoints.size()) + 1;
    testSourcePositionIndex = (testSourcePositionIndex + 1) % count;
    TestChangeCarPosition(testSourcePositionIndex);
}
