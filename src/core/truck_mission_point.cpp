/*
 * Scene objects serve as models here: Start hides them, and copies are made at the model's own
 * pose only when a point is switched on. A delivery target keeps its first bay copy and from then
 * on just shows or hides it, while a pickup point replaces its trailer at every switch-on. A
 * trailer consists of a step object and a separate body, so hiding, showing and destroying it all
 * go through CoupledBody to reach both halves.
 */
#include "core/truck_mission_point.h"

#include <algorithm>
#include <cmath>

#include "core/bay_mission_nodes.h"
#include "core/connect_body_to_truck.h"
#include "core/park_area.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/instantiate.h"
#include "vehicles/cargo_handling.h"

namespace {

// Null is accepted, so callers can pass lookup results directly; an object already in the wanted
// state gets no SetActive call.
void ShowObject(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

}  // namespace

// ---- TruckMissionPoint

ENGINE_COMPONENT(TruckMissionPoint, engine::Component)
void TruckMissionPoint::Describe(engine::TypeBuilder<TruckMissionPoint>& t) {
    t.Field("missionTime", &TruckMissionPoint::missionTime);
    t.Field("maxReward", &TruckMissionPoint::maxReward);
    t.Field("minReward", &TruckMissionPoint::minReward);
    t.Field("timeDecreaseRatio", &TruckMissionPoint::timeDecreaseRatio);
    t.Field("sourcePointStartPosition", &TruckMissionPoint::sourcePointStartPosition);
    t.Field("unlockAreaInstance", &TruckMissionPoint::unlockAreaInstance);
    t.Field("unlockAreaPrefabs", &TruckMissionPoint::unlockAreaPrefabs);
    t.Method("ToggleUnlockArea", &TruckMissionPoint::ToggleUnlockArea);
}

void TruckMissionPoint::Start() {
    if (engine::Transform* p = sourcePointStartPosition.Get()) ShowObject(p->gameObject(), false);
    for (auto& prefab : unlockAreaPrefabs)
        if (UnlockBodyNode* bay = prefab.Get()) ShowObject(bay->gameObject(), false);
}

// With the default fields, t = 150 gives 1000 - 10 * 30 = 700; t = 60 computes 1600 and is held at
// 1000; t = 200 computes 200 and is raised to 500.
int TruckMissionPoint::GetRewardValue(float t) const {
    const double r = static_cast<double>(maxReward) - static_cast<double>(timeDecreaseRatio) * (t - missionTime);
    // The two limits are put in order first because std::clamp is undefined when the lower bound
    // exceeds the upper, which swapped scene values would cause.
    const double lo = std::min(minReward, maxReward), hi = std::max(minReward, maxReward);
    return static_cast<int>(std::trunc(std::clamp(r, lo, hi)));
}

void TruckMissionPoint::ToggleUnlockArea(bool flag) {
    // The random draw happens only while no copy exists, so hiding and showing the area again
    // keeps the same bay.
    if (flag && !unlockAreaInstance) {
        std::vector<UnlockBodyNode*> variants;
        for (auto& prefab : unlockAreaPrefabs)
            if (UnlockBodyNode* bay = prefab.Get()) variants.push_back(bay);
        if (variants.empty()) {
            engine::LogError("TruckMissionPoint " + gameObject()->name() + ": no bay variant to deliver to", this);
            return;
        }
        // The upper bound is exclusive, so three variants give an index of 0, 1 or 2.
        UnlockBodyNode* variant = variants[engine::Random::Range(0, static_cast<int>(variants.size()))];
        engine::Transform* vt = variant->transform();
        engine::GameObject* copy = engine::Instantiate(variant->gameObject(), vt->position(), vt->rotation(),
                                                       vt->parent());
        unlockAreaInstance = copy ? copy->GetComponent<UnlockBodyNode>() : nullptr;
    }
    // Runs for new and existing copies alike; switching off before a copy was ever made does
    // nothing.
    if (UnlockBodyNode* bay = unlockAreaInstance.Get()) ShowObject(bay->gameObject(), flag);
}

// ---- TruckMissionSourcePoint

ENGINE_COMPONENT(TruckMissionSourcePoint, engine::Component)
void TruckMissionSourcePoint::Describe(engine::TypeBuilder<TruckMissionSourcePoint>& t) {
    t.Field("trailInstance", &TruckMissionSourcePoint::trailInstance);
    t.Field("trailPrefab", &TruckMissionSourcePoint::trailPrefab);
    t.Field("cargoSkin", &TruckMissionSourcePoint::cargoSkin);
    t.Field("cargoSkinInstance", &TruckMissionSourcePoint::cargoSkinInstance);
    t.Method("ToogleTrail", &TruckMissionSourcePoint::ToogleTrail);
    t.Method("ToggleCargo", &TruckMissionSourcePoint::ToggleCargo);
}

void TruckMissionSourcePoint::Start() {
    if (GetBodyNode* prefab = trailPrefab.Get(); prefab && prefab->gameObject()->activeSelf()) {
        ShowObject(prefab->gameObject(), false);
        ShowObject(CoupledBody(prefab), false);
    }
}

// The coupling on the trailer's parking bay takes precedence; the trailer's own children are
// searched only when there is no bay or the bay has no coupling.
engine::GameObject* TruckMissionSourcePoint::CoupledBody(GetBodyNode* trailer) {
    if (!trailer) return nullptr;
    ParkArea* bay = trailer->parkAre.Get();
    ConnectBodyToTruck* coupling = bay ? bay->GetComponent<ConnectBodyToTruck>() : nullptr;
    if (!coupling) coupling = trailer->GetComponentInChildren<ConnectBodyToTruck>(true);
    return coupling ? coupling->body.Get() : nullptr;
}

void TruckMissionSourcePoint::DestoryTrail(GetBodyNode* trailer) {
    if (!trailer) return;
    // The body must be looked up while the trailer still exists, and destroyed separately because
    // ToogleTrail has detached it from the step object.
    if (engine::GameObject* body = CoupledBody(trailer)) engine::Destroy(body);
    engine::Destroy(trailer->gameObject());
}

void TruckMissionSourcePoint::ToogleTrail(bool flag) {
    if (flag) {
        if (GetBodyNode* old = trailInstance.Get()) DestoryTrail(old);
        // Both references are cleared before the copy is attempted, so an early return below
        // leaves the point empty rather than pointing at a destroyed trailer.
        trailInstance = nullptr;
        cargoSkinInstance = nullptr;
        GetBodyNode* prefab = trailPrefab.Get();
        if (!prefab) {
            engine::LogError("TruckMissionSourcePoint " + gameObject()->name() + ": no trailer to copy", this);
            return;
        }
        engine::Transform* pt = prefab->transform();
        engine::GameObject* copy = engine::Instantiate(prefab->gameObject(), pt->position(), pt->rotation(), nullptr);
        GetBodyNode* trailer = copy ? copy->GetComponent<GetBodyNode>() : nullptr;
        if (!trailer) return;
        trailInstance = trailer;
        // The trailer body stands on its own: it stays in the world when the pickup step is hidden after coupling.
        if (engine::GameObject* body = CoupledBody(trailer)) {
            // The true argument keeps the world pose, so the body does not jump when it leaves its
            // parent.
            body->transform()->SetParent(nullptr, true);
            std::vector<CargoRandomSkin*> loads = body->GetComponentsInChildren<CargoRandomSkin>(true);
            // When the body carries several loads the last one found is used; with none the
            // reference stays null and ToggleCargo has no effect.
            if (!loads.empty()) cargoSkinInstance = loads.back();
        }
    }
    GetBodyNode* trailer = trailInstance.Get();
    if (!trailer) return;  // a point whose trailer has been coupled has nothing to show or hide
    ShowObject(trailer->gameObject(), flag);
    ShowObject(CoupledBody(trailer), flag);
    // The load starts hidden even on a trailer being shown; it appears only through a separate
    // ToggleCargo(true).
    ToggleCargo(false);
    trailer->isActive = flag;
}

void TruckMissionSourcePoint::ToggleCargo(bool flag) {
    if (CargoRandomSkin* load = cargoSkinInstance.Get()) ShowObject(load->gameObject(), flag);
}
