/*
 * Runs NPC cars from spawn request to removal and switches decorative groups by camera distance. A
 * CreatCarTrigger entered by the zone asks its rootSystem for a car; CreatCar hands the point's
 * target to the new NpcCar, which from then on drives and destroys itself. The system therefore
 * holds only references and prunes them before counting. SetCanUse opens spawning one second after
 * Start and after a scene load. When authoring, the roads list must be filled by CreatPoints or
 * GetRoads before the links are culled, because the cull walks that list.
 */
#include "world/easy_traffic.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "world/spline_adapter.h"
#include "world/traffic_cross.h"

ENGINE_COMPONENT(TrafficPointInfo, engine::Component)
ENGINE_COMPONENT(EasyTrafficSystem, engine::Component)
ENGINE_COMPONENT(CreatCarTrigger, engine::Component)
ENGINE_COMPONENT(NpcCar, engine::Component)
ENGINE_COMPONENT(EnvirenmentNpcItems, engine::Component)
ENGINE_COMPONENT(EnvirenmentNpcManager, engine::Component)

using engine::Spline;
using engine::SplineControlPoint;
using engine::Vector3;

namespace {
// Matched both when a spawn point is entered and when a car leaves, so one object's name governs
// spawning and removal alike.
constexpr const char* kZone = "CarMainTrigger";

// Height is dropped before measuring: (0, 5, 0) and (3, 0, 4) are 5 apart.
float GroundDistance(Vector3 a, Vector3 b) {
    a.y = 0;
    b.y = 0;
    return glm::length(a - b);
}

// Drops references that no longer resolve and keeps the order of the rest. CheckItems dereferences
// the entries without a test because it calls this first.
template <class T>
void DropMissing(std::vector<engine::Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const engine::Ref<T>& r) { return !r; }), list.end());
}
}  // namespace

// ---- TrafficPointInfo ----

void TrafficPointInfo::Describe(engine::TypeBuilder<TrafficPointInfo>& t) {
    t.Field("nextSegments", &TrafficPointInfo::nextSegments);
}

// An empty list gives no index, and a picked entry whose control point is gone also ends as
// nullptr, so callers must test the result.
SplineControlPoint* TrafficPointInfo::GetNextTarget() const {
    auto i = engine::Random::PickIndex(nextSegments.size());
    return i ? nextSegments[*i].Get() : nullptr;
}

// Makes its own random draw, so the lane returned need not belong to the point an earlier
// GetNextTarget call gave.
Spline* TrafficPointInfo::GetNextPath() const {
    SplineControlPoint* p = GetNextTarget();
    return p ? p->spline() : nullptr;
}

// ---- EasyTrafficSystem ----

void EasyTrafficSystem::Describe(engine::TypeBuilder<EasyTrafficSystem>& t) {
    t.Field("inActiveRoadAfterInit", &EasyTrafficSystem::inActiveRoadAfterInit);
    t.Field("roadsParent", &EasyTrafficSystem::roadsParent);
    t.Field("roads", &EasyTrafficSystem::roads);
    t.Field("forbiddenNpcRoads", &EasyTrafficSystem::forbiddenNpcRoads);
    t.Field("npcPrefabLists", &EasyTrafficSystem::npcPrefabLists);
    t.Field("maxNpc", &EasyTrafficSystem::maxNpc);
    t.Field("canUse", &EasyTrafficSystem::canUse);
    t.Field("creatPointDistance", &EasyTrafficSystem::creatPointDistance);
    t.Field("carTriggerPointParent", &EasyTrafficSystem::carTriggerPointParent);
    t.Field("createProbality", &EasyTrafficSystem::createProbality);
    t.Field("createCarIntervalLimit", &EasyTrafficSystem::createCarIntervalLimit);
    t.Field("createCarLimitLeft", &EasyTrafficSystem::createCarLimitLeft);
    t.Method("SetCanUse", &EasyTrafficSystem::SetCanUse);
    t.Method("SetAllRoadNoActive", &EasyTrafficSystem::SetAllRoadNoActive);
}

void EasyTrafficSystem::Start() {
    if (inActiveRoadAfterInit) Invoke([this] { SetAllRoadNoActive(); }, 0.1f);
    Invoke([this] { SetCanUse(); }, 1.0f, "SetCanUse");
    // every scene load closes spawning for a second
    loadedListener_ = engine::Scenes::AddLoadedListener([this](engine::Scene&, engine::LoadSceneMode) {
        canUse = false;
        Invoke([this] { SetCanUse(); }, 1.0f, "SetCanUse");
    });
}

// The listener captures this, so it must be unregistered before the system goes away. -1 stands
// for not registered and makes a repeated call do nothing.
void EasyTrafficSystem::OnDestroy() {
    if (loadedListener_ >= 0) engine::Scenes::RemoveLoadedListener(loadedListener_);
    loadedListener_ = -1;
}

void EasyTrafficSystem::Update() {
    // -1 marks an elapsed interval. With a limit of 1 and frames of 0.02 s, requests are refused
    // for about 50 frames.
    if (createCarLimitLeft > 0) {
        createCarLimitLeft -= static_cast<float>(engine::Time::deltaTime);
        if (createCarLimitLeft <= 0) createCarLimitLeft = -1;
    }
}

int EasyTrafficSystem::LiveCount() {
    DropMissing(npcInstanceList);
    return static_cast<int>(npcInstanceList.size());
}

NpcCar* EasyTrafficSystem::CreatCar(CreatCarTrigger* point) {
    ++requests;
    if (!point || !canUse || createCarLimitLeft > 0) return nullptr;
    // The roll comes before the interval is started, so a lost roll leaves the next request free
    // to try at once.
    if (!(engine::Random::Value() < createProbality)) return nullptr;
    // Set before the remaining checks, so a request that then fails on the car limit or on an
    // empty template slot also holds back the following ones for this time.
    createCarLimitLeft = createCarIntervalLimit;
    if (LiveCount() >= maxNpc) return nullptr;
    auto pick = engine::Random::PickIndex(npcPrefabLists.size());
    if (!pick || !npcPrefabLists[*pick]) return nullptr;
    engine::Transform* at = point->transform();
    engine::GameObject* go =
        engine::Instantiate(npcPrefabLists[*pick], at->position(), engine::LookRotation(at->forward()));
    NpcCar* car = go ? go->GetComponent<NpcCar>() : nullptr;
    if (!car) {
        // The instance already stands in the scene, so it is removed again; otherwise it would
        // stay there outside the count.
        if (go) MorvelMethod::DestroyObject(go);
        engine::LogErrorLimited("EasyTrafficSystem.template", "EasyTrafficSystem: an NPC car template has no NpcCar",
                                this);
        return nullptr;
    }
    // Run destroys a car that has no target, so this has to be set before the car's first frame of
    // driving.
    car->target = point->target;
    npcInstanceList.emplace_back(car);
    return car;
}

void EasyTrafficSystem::SetAllRoadNoActive() {
    for (auto& r : roads)
        if (r) r->gameObject()->SetActive(false);
}

// Searches below roadsParent, while CreatPoints searches below its own object; the two can leave
// different lanes in roads.
void EasyTrafficSystem::GetRoads() {
    if (!roadsParent) roadsParent = transform();
    roads.clear();
    for (Spline* s : roadsParent->gameObject()->GetComponentsInChildren<Spline>(true)) roads.emplace_back(s);
}

void EasyTrafficSystem::ClearPoints() {
    if (!carTriggerPointParent) carTriggerPointParent = transform();
    for (CreatCarTrigger* p : carTriggerPointParent->gameObject()->GetComponentsInChildren<CreatCarTrigger>(true))
        engine::DestroyImmediate(p->gameObject());
}

bool EasyTrafficSystem::IsForbidden(const Spline* road) const {
    for (const auto& f : forbiddenNpcRoads)
        if (f.Get() == road) return true;
    return false;
}

void EasyTrafficSystem::CreatPoints() {
    // Besides removing the old points, this call fills in carTriggerPointParent, which the new
    // points are attached to below.
    ClearPoints();
    roads.clear();
    for (Spline* s : gameObject()->GetComponentsInChildren<Spline>(true)) roads.emplace_back(s);
    auto tpl = engine::Resources::Load<engine::Template>("CarTriggerPoint");
    if (!tpl) {
        engine::LogError("EasyTrafficSystem: the template CarTriggerPoint is missing", this);
        return;
    }
    for (auto& r : roads) {
        Spline* road = r.Get();
        if (!road || IsForbidden(road)) continue;
        SplineAdapter::ForceRefresh(road);
        // A step of zero or less would never reach the lane's end. The step is the same for all
        // lanes, so the whole loop stops.
        if (creatPointDistance <= 0) break;
        // One point per step until the lane's end, which itself gets none: with a step of 10, a
        // lane of length 25 gets points at 0, 10 and 20.
        for (float d = 0;; d += creatPointDistance) {
            const float tf = road->DistanceToTF(d);
            if (tf >= 1) break;
            engine::GameObject* go = engine::Instantiate(tpl, carTriggerPointParent.Get());
            if (!go) return;
            go->SetName("CarTriggerPoint");
            auto* p = go->GetComponent<CreatCarTrigger>();
            if (p) {
                p->rootSystem = this;
                p->GetTarget(road, tf);
            }
            go->transform()->SetPosition(SplineAdapter::WorldPosition(road, tf));
            const Vector3 f = SplineAdapter::TfToForward(road, tf);
            // A direction of almost no length cannot be turned into a heading, so the template's
            // own is kept. CreatCar later uses the point's forward as the car's starting
            // direction.
            if (glm::length(f) > 1e-5f) go->transform()->SetForward(f);
        }
    }
}

// Only links that resolve to a forbidden lane go; entries that are already missing stay in the
// list.
void EasyTrafficSystem::CullForbiddenNpcRoads(std::vector<engine::Ref<SplineControlPoint>>& nextPoints) const {
    nextPoints.erase(std::remove_if(nextPoints.begin(), nextPoints.end(),
                                    [&](const engine::Ref<SplineControlPoint>& p) {
                                        return p && IsForbidden(p->spline());
                                    }),
                     nextPoints.end());
}

void EasyTrafficSystem::CullForbiddenNpcRoads() {
    if (!carTriggerPointParent) carTriggerPointParent = transform();
    for (CreatCarTrigger* p : carTriggerPointParent->gameObject()->GetComponentsInChildren<CreatCarTrigger>(true))
        if (p->target && IsForbidden(p->target->spline())) engine::DestroyImmediate(p->gameObject());
    for (auto& r : roads) {
        Spline* road = r.Get();
        // Forbidden lanes keep their outgoing links; it is enough to cut the ways in from the
        // allowed ones.
        if (!road || IsForbidden(road)) continue;
        for (SplineControlPoint* end : {road->FirstVisibleControlPoint(), road->LastVisibleControlPoint()}) {
            if (!end) continue;
            if (auto* info = end->gameObject()->GetComponent<TrafficCrossPointInfo>())
                CullForbiddenNpcRoads(info->nextPoints);
        }
    }
}

// ---- CreatCarTrigger ----

void CreatCarTrigger::Describe(engine::TypeBuilder<CreatCarTrigger>& t) {
    t.Field("rootSystem", &CreatCarTrigger::rootSystem);
    t.Field("target", &CreatCarTrigger::target);
}

void CreatCarTrigger::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (!go) return;
    // Looked up once and shared by all spawn points, as the layer number is needed on each entry.
    static const int npcLayer = engine::Layers::NameToLayer("NpcCar");
    // Trigger colliders do not count as occupying the point, and a car that enters with several
    // colliders is listed once.
    if (!other.isTrigger() && go->layer() == npcLayer) {
        if (std::find_if(occupyCars.begin(), occupyCars.end(), [&](const auto& r) { return r.Get() == go; }) ==
            occupyCars.end())
            occupyCars.emplace_back(go);
    }
    if (go->name() == kZone) {
        // A car destroyed while inside may have left its entry behind, so dead references go
        // before the point is judged free.
        ClearEmpty();
        if (occupyCars.empty() && rootSystem) rootSystem->CreatCar(this);
    }
}

void CreatCarTrigger::OnTriggerExit(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    occupyCars.erase(std::remove_if(occupyCars.begin(), occupyCars.end(),
                                    [&](const auto& r) { return r.Get() == go; }),
                     occupyCars.end());
}

// With control points at tf 0, 0.5 and 1, a tf of 0.2 selects the one at 0.5, and so does a tf of
// exactly 0.5. A car spawned here thus heads forward along the lane.
void CreatCarTrigger::GetTarget(Spline* road, float tf) {
    if (!road) return;
    for (SplineControlPoint* p : road->ControlPoints())
        if (p && p->tf() >= tf) {
            target = p;
            return;
        }
}

void CreatCarTrigger::ClearEmpty() { DropMissing(occupyCars); }

// ---- NpcCar ----

void NpcCar::Describe(engine::TypeBuilder<NpcCar>& t) {
    t.Field("target", &NpcCar::target);
    t.Field("ray", &NpcCar::ray);
    t.Field("rayDistance", &NpcCar::rayDistance);
    t.Field("speed", &NpcCar::speed);
    t.Field("hitSleepTime", &NpcCar::hitSleepTime);
    t.Field("groundLayer", &NpcCar::groundLayer);
    t.Field("barrierLayer", &NpcCar::barrierLayer);
    t.Field("state", &NpcCar::state);
    t.Field("wheels", &NpcCar::wheels);
    t.Field("wheelDirection", &NpcCar::wheelDirection);
    t.Field("wheelRadiu", &NpcCar::wheelRadiu);
    t.Field("thresholdDistance", &NpcCar::thresholdDistance);
    t.Field("rotationLerpSpeed", &NpcCar::rotationLerpSpeed);
    t.Method("ChangeToRun", &NpcCar::ChangeToRun);
}

void NpcCar::Start() {
    // A new car starts at cruising speed instead of accelerating from rest.
    nowSpeed = speed;
    body_ = gameObject()->GetComponent<engine::Rigidbody>();
}

void NpcCar::Update() {
    if (state == NpcCarState::run) Run();
}

// Lands exactly on the goal once it is within one step, so the speed does not swing around it.
// From 5 with dt 0.02, braking takes 0.6 per frame and stops the car in the 9th frame; regaining 5
// at 0.06 per frame takes 84 frames.
float NpcCar::NextSpeed(float now, float cruise, bool barrier, float dt) {
    const float goal = barrier ? 0.0f : cruise;
    const float step = (barrier ? 30.0f : 3.0f) * dt;
    if (std::fabs(goal - now) <= step) return goal;
    return now + (goal > now ? step : -step);
}

// Compares ground distance only, so a control point above or below the road can still be reached.
bool NpcCar::DetectReachTarget() {
    if (!target) return false;
    point1 = transform()->position();
    point2 = target->transform()->position();
    return GroundDistance(point1, point2) < thresholdDistance;
}

bool NpcCar::DetectBarrier() {
    engine::Transform* r = ray ? ray.Get() : transform();
    // Ignoring triggers keeps spawn points and other trigger volumes from braking the car.
    const bool found = engine::Physics::Raycast(r->position(), r->forward(), &hit, rayDistance, barrierLayer,
                                                engine::QueryTriggerInteraction::Ignore);
    detectedBarrier = found ? hit.collider : nullptr;
    return found;
}

// One frame runs in a fixed order: steer, fit to the ground, move, choose the next target, then
// look for obstacles and set the speed for the following frame. Both exits that destroy the car
// return at once, since the code after them needs a target.
void NpcCar::Run() {
    const float dt = static_cast<float>(engine::Time::deltaTime);
    engine::Transform* t = transform();
    // moved by the transform only (a kinematic body has no motion of its own to stop)
    if (engine::Rigidbody* body = body_.Get(); body && !body->isKinematic()) body->Sleep();
    if (!target) {
        MorvelMethod::DestroyObject(gameObject());  // nowhere to go
        return;
    }
    // steer towards the target (the pose is worked out here and set once: every set moves the whole car)
    Vector3 pos = t->position();
    engine::Quaternion rot = t->rotation();
    Vector3 d = target->transform()->position() - pos;
    const float len = glm::length(d);
    // A car exactly on its target would divide by zero; the zero direction leaves its heading as
    // it is.
    d = len <= 1e-5f ? Vector3(0.0f) : d / len;
    // The share of the turn made this frame: 0.04 at dt 0.02. The clamp keeps a frame longer than
    // half a second from overshooting the target direction.
    const float a = std::clamp(2.0f * dt, 0.0f, 1.0f);
    const Vector3 fwd = rot * Vector3(0, 0, 1);
    const Vector3 f = fwd + (d - fwd) * a;
    // The blend can cancel out: with the target straight behind and a at 0.5, f is zero and the
    // old rotation stays.
    if (glm::length(f) > 1e-5f) rot = engine::LookRotation(glm::normalize(f));
    // keep to the ground, leaning onto its slope: up along the ground's normal, the heading kept, blended in
    engine::RaycastHit g;
    const Vector3 up = rot * Vector3(0, 1, 0);
    // Starts 10 above the car along its own up axis and reaches 10 below it, so ground is also
    // found when the car has sunk in. Without a hit, height and lean are left to the steering
    // alone.
    if (engine::Physics::Raycast(pos + up * 10.0f, -up, &g, 20.0f, groundLayer, engine::QueryTriggerInteraction::Ignore)) {
        // Only the yaw is carried over; pitch and roll are rebuilt from the ground's normal, so
        // old lean does not add up.
        const float heading = engine::QuaternionToEuler(rot).y;
        const Vector3 n = glm::length(g.normal) > 1e-5f ? glm::normalize(g.normal) : Vector3(0, 1, 0);
        const engine::Quaternion goal =
            glm::rotation(Vector3(0, 1, 0), n) * engine::EulerToQuaternion(Vector3(0, heading, 0));
        const float k = std::clamp(rotationLerpSpeed * dt, 0.0f, 1.0f);
        // A quaternion and its negative are the same rotation, so the sign is flipped where needed
        // to blend the short way round. The linear blend does not keep unit length, hence the
        // normalize.
        rot = glm::normalize(glm::lerp(rot, glm::dot(rot, goal) < 0 ? -goal : goal, k));
        // The height snaps to the ground at once, while the lean is blended over several frames.
        pos = g.point;
    }
    pos += (rot * Vector3(0, 0, 1)) * (nowSpeed * dt);
    t->SetPositionAndRotation(pos, rot);
    // Reads the transform, so it must come after the new pose is set.
    if (DetectReachTarget()) {
        SplineControlPoint* next = nullptr;
        // Within a lane the spline gives the next point; at its last point only a
        // TrafficCrossPointInfo can lead on.
        if (target->isLast()) {
            if (auto* info = target->gameObject()->GetComponent<TrafficCrossPointInfo>()) next = info->GetNextTarget();
        } else {
            next = target->next();
        }
        if (!next) {
            MorvelMethod::DestroyObject(gameObject());  // a dead end without a way on
            return;
        }
        target = next;
    }
    // Cast from the pose just set; the resulting speed first moves the car in the next frame.
    const bool barrier = DetectBarrier();
    nowSpeed = NextSpeed(nowSpeed, speed, barrier, dt);
    // A radius of zero or less, such as the default -1, switches the wheel rotation off and avoids
    // the division.
    if (wheelRadiu > 0) {
        wheelRotationSpeed = nowSpeed / wheelRadiu;
        for (auto& w : wheels)
            if (w) w->Rotate(wheelDirection * (dt * wheelRotationSpeed), engine::Space::Self);
    }
}

void NpcCar::OnCollisionEnter(const engine::Collision& c) {
    // Collisions without a rigidbody are ignored, and further hits during the wait neither restart
    // nor lengthen it.
    if (state != NpcCarState::run || !c.rigidbody) return;
    state = NpcCarState::hit;
    // After the wait the car accelerates from 0 through NextSpeed.
    nowSpeed = 0;
    Invoke([this] { ChangeToRun(); }, hitSleepTime, "ChangeToRun");
}

void NpcCar::OnTriggerExit(engine::Collider& other) {
    // The pending check avoids a second destroy when several colliders leave together or Run has
    // already removed the car.
    if (other.gameObject() && other.gameObject()->name() == kZone && !gameObject()->IsDestroyPending())
        MorvelMethod::DestroyObject(gameObject());
}

// ---- decorative groups ----

void EnvirenmentNpcItems::Describe(engine::TypeBuilder<EnvirenmentNpcItems>& t) {
    t.Field("pivot", &EnvirenmentNpcItems::pivot);
    t.Field("items", &EnvirenmentNpcItems::items);
    t.Method("Reset", &EnvirenmentNpcItems::Reset);
}

void EnvirenmentNpcItems::AddToItemsManager() {
    // Registers only with a manager that exists at this moment; otherwise the group's objects keep
    // their current state.
    if (EnvirenmentNpcManager* m = EnvirenmentNpcManager::GetInstance()) m->AddItem(this);
}

void EnvirenmentNpcItems::Reset() {
    pivot = transform();
    // Appends to the list, so existing entries stay. The group may hide its own object, because
    // the manager keeps the reference and can show it again.
    items.emplace_back(gameObject());
}

void EnvirenmentNpcManager::Describe(engine::TypeBuilder<EnvirenmentNpcManager>& t) {
    t.Field("targetCamera", &EnvirenmentNpcManager::targetCamera);
    t.Field("targetPivot", &EnvirenmentNpcManager::targetPivot);
    t.Field("maxShowDistance", &EnvirenmentNpcManager::maxShowDistance);
    t.Field("npcItemsList", &EnvirenmentNpcManager::npcItemsList);
}

void EnvirenmentNpcManager::Update() {
    // Takes over the role of instance when the previous manager is gone.
    if (!_instance) _instance = this;
    CheckItems();
}

void EnvirenmentNpcManager::AddItem(EnvirenmentNpcItems* items) {
    if (!items) return;
    // Defaults the pivot even for a group that is already listed; the duplicate test after it
    // keeps each group in the list once.
    if (!items->pivot) items->pivot = items->transform();
    for (const auto& r : npcItemsList)
        if (r.Get() == items) return;
    npcItemsList.emplace_back(items);
}

void EnvirenmentNpcManager::CheckItems() {
    if (!targetCamera) targetCamera = engine::Camera::main();
    // Looked up only while empty or gone, so an assigned pivot takes precedence over the camera.
    if (!targetPivot && targetCamera) targetPivot = targetCamera->transform();
    if (!targetPivot) return;
    DropMissing(npcItemsList);
    for (const auto& r : npcItemsList) {
        EnvirenmentNpcItems* g = r.Get();
        const Vector3 p = g->pivot ? g->pivot->position() : g->transform()->position();
        offset = targetPivot->position() - p;
        // Distance is measured on the ground plane, and a group at exactly maxShowDistance is
        // hidden.
        offset.y = 0;
        ToggleItems(g, glm::length(offset) < maxShowDistance);
    }
}

void EnvirenmentNpcManager::ToggleItems(EnvirenmentNpcItems* items, bool flag) {
    if (!items) return;
    for (const auto& o : items->items) ToggleItems(o.Get(), flag);
}

void EnvirenmentNpcManager::ToggleItems(engine::GameObject* item, bool flag) {
    // The check runs each frame for the listed items, so SetActive is called only on a real
    // change.
    if (item && item->activeSelf() != flag) item->SetActive(flag);
}
