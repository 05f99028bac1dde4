/*
 * Drives a car along its spline by moving its transform: Start puts it on the path, AICtrl steers
 * it toward targetPosition each frame, and GetNextTarget carries that target, nowDistance and
 * nowTF on together, handing over to GetNextPath at the end. Blockers and vehicle hits clear isRun
 * and make the body non-kinematic, so physics moves the car until ReBack, on a timer, returns it
 * to transform driving. A ghost skips both routes: GhostMove advances nowDistance, and
 * SetGhost(false) rebuilds position and target from it.
 */
#include "world/ai_car.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "world/easy_traffic.h"
#include "world/spline_adapter.h"

ENGINE_COMPONENT(AICar, engine::Component)

using engine::Vector3;

void AICar::Describe(engine::TypeBuilder<AICar>& t) {
    t.Field("path", &AICar::path);
    t.Field("nowTF", &AICar::nowTF);
    t.Field("speed", &AICar::speed);
    t.Field("steerSpeed", &AICar::steerSpeed);
    t.Field("dir", &AICar::dir);
    t.Field("isRun", &AICar::isRun);
    t.Field("stepDistance", &AICar::stepDistance);
    t.Field("isGhost", &AICar::isGhost);
    t.Field("carModel", &AICar::carModel);
    t.Field("debug", &AICar::debug);
    t.Field("groundLayer", &AICar::groundLayer);
    t.Field("wheels", &AICar::wheels);
    t.Field("aiRigidbody", &AICar::aiRigidbody);
    t.Field("aiCollider", &AICar::aiCollider);
    t.Method("ReBack", &AICar::ReBack);
    t.Method("SetGhost", &AICar::SetGhost);
}

void AICar::CheckComponent() {
    if (!aiRigidbody) aiRigidbody = gameObject()->GetComponent<engine::Rigidbody>();
    // Takes the first solid collider: this is the one SetGhost switches off, so the car's trigger
    // must not be picked.
    if (!aiCollider)
        for (engine::Collider* c : gameObject()->GetComponents<engine::Collider>())
            if (!c->isTrigger()) {
                aiCollider = c;
                break;
            }
}

Vector3 AICar::PathPosition(float tf) const { return SplineAdapter::WorldPosition(path.Get(), tf); }

// Callers check path first. nowTF is advanced before it is read, so position and rotation come
// from the same point.
void AICar::PlaceOnPath() {
    engine::Spline* p = path.Get();
    nowTF = p->Move(nowTF, 0.01f, dir, engine::SplineClamping::Loop);
    transform()->SetPosition(PathPosition(nowTF));
    transform()->SetRotation(p->transform()->rotation() * p->GetOrientation(nowTF));
}

void AICar::Start() {
    CheckComponent();
    if (!path) {
        isRun = false;
        engine::LogWarning("AICar " + gameObject()->name() + " has no path", this);
        return;
    }
    // The refresh comes before length and distance are read from the spline.
    SplineAdapter::ForceRefresh(path.Get());
    totleDistance = path->Length();
    nowDistance = path->TFToDistance(nowTF);
    PlaceOnPath();
    targetPosition = transform()->position();
    GetNextTarget();
}

void AICar::GetNextTarget() {
    if (!path) return;
    if (nowTF >= 1) {
        GetNextPath();
        return;
    }
    // On a 10 m path with steps of 3 m the targets lie at 3, 6 and 9 m; the step to 12 m runs past
    // the end, so the target becomes 0.99 of the path and nowTF 1, and the next call changes path.
    nowDistance += stepDistance;
    nowTF = path->DistanceToTF(nowDistance);
    if (nowTF >= 1) {
        targetPosition = PathPosition(0.99f);
        nowTF = 1;
    } else {
        targetPosition = PathPosition(nowTF);
    }
}

void AICar::GetNextPath() {
    engine::SplineControlPoint* last = path ? path->LastVisibleControlPoint() : nullptr;
    auto* info = last ? last->gameObject()->GetComponent<TrafficPointInfo>() : nullptr;
    engine::Spline* next = info ? info->GetNextPath() : nullptr;
    if (!next) {
        isRun = false;  // nowhere to go on: the car stands
        engine::LogWarningLimited("AICar.nextPath", "AICar " + gameObject()->name() + ": the path " +
                                                        (path ? path->gameObject()->name() : std::string("?")) +
                                                        " leads nowhere",
                                  this);
        return;
    }
    path = next;
    SplineAdapter::ForceRefresh(next);
    nowTF = 0;
    totleDistance = next->Length();
    nowDistance = 0;
    // 0.01 m on from the start, in steps of at most 0.002 of the path
    float tf = 0;
    float left = 0.01f;
    // A 2 m path gives steps of 0.004 m, so the 0.01 m takes about three; the lower bound keeps
    // the loop finishing on a path of no length.
    const float stepLen = std::max(1e-4f, 0.002f * totleDistance);
    while (left > 0) {
        const float s = std::min(left, stepLen);
        tf = next->Move(tf, s, dir, engine::SplineClamping::Loop);
        left -= s;
    }
    targetPosition = PathPosition(tf);
}

// The angle to the target, in radians, scales the turn rate: a target at x 1, z 1 with steer 100
// and dt 0.02 gives 100 * 0.785 * 0.02, about 1.6 degrees. The floor on z avoids dividing by zero
// for a target exactly abeam.
float AICar::SteerDegrees(Vector3 local, float steer, float dt) {
    if (local.z >= 0) {
        if (local.z == 0 && local.x == 0) return 0;
        return steer * std::atan(local.x / std::max(local.z, 1e-6f)) * dt;
    }
    return steer * dt;  // behind: a right turn
}

void AICar::AICtrl() {
    if (isGhost || !isRun || !path || !path->IsInitialized()) return;
    const float dt = static_cast<float>(engine::Time::deltaTime);
    engine::Transform* t = transform();
    // Measured before the car moves, so this frame's turn answers the pose the frame began with.
    vec3 = t->InverseTransformPoint(targetPosition);
    t->SetPosition(t->position() + t->forward() * (speed * dt));
    t->Rotate(Vector3(0, 1, 0), SteerDegrees(vec3, steerSpeed, dt), engine::Space::Self);
    for (auto& w : wheels)
        if (w) w->Rotate(Vector3(speed * 100.0f * dt, 0, 0), engine::Space::Self);
    Vector3 d = targetPosition - t->position();
    // Height is left out, so a target above or below the car's pivot still counts as reached.
    d.y = 0;
    if (glm::length(d) <= 3.0f) GetNextTarget();
}

// Recomputes nowTF from nowDistance, so it also holds for a ghost, whose transform stands still.
Vector3 AICar::NowPosition() {
    if (!path) return Vector3(0.0f);
    nowTF = path->DistanceToTF(nowDistance);
    return PathPosition(nowTF);
}

bool AICar::TriggerCondition(const engine::Collider& other) {
    if (!other.isTrigger()) return true;
    const engine::GameObject* go = other.gameObject();
    if (!go) return false;
    static const int vehicle = engine::Layers::NameToLayer("Vehicle");
    static const int human = engine::Layers::NameToLayer("Human");
    static const int animals = engine::Layers::NameToLayer("Animals");
    // The name test is case-sensitive: on the Vehicle layer a trigger called "police_car" blocks,
    // one called "Car1" does not.
    if (go->name().find("car") != std::string::npos && go->layer() == vehicle) return true;
    return go->layer() == human || go->layer() == animals;
}

void AICar::OnTriggerEnter(engine::Collider& other) {
    if (isGhost || !TriggerCondition(other)) return;
    if (engine::Rigidbody* b = aiRigidbody.Get()) {
        // The body must leave kinematic mode before the velocity can carry it.
        b->SetIsKinematic(false);
        b->SetVelocity(transform()->forward() * 2.0f);
    }
    isRun = false;
    ++triggerNumber;
}

void AICar::OnTriggerExit(engine::Collider& other) {
    if (isGhost || !TriggerCondition(other)) return;
    --triggerNumber;
    // The count can fall below zero, since SetGhost resets it and ghosts ignore these events; it
    // is brought back to 0 here.
    if (triggerNumber <= 0) {
        triggerNumber = 0;
        Invoke([this] { ReBack(); }, 4.0f, "ReBack");
    }
}

void AICar::OnCollisionEnter(const engine::Collision& c) {
    if (isGhost || !c.transform) return;
    static const int vehicle = engine::Layers::NameToLayer("Vehicle");
    if (c.transform->root()->gameObject()->layer() != vehicle) return;
    if (engine::Rigidbody* b = aiRigidbody.Get()) {
        b->SetIsKinematic(false);
        b->SetVelocity(transform()->forward() * speed);
    }
    isRun = false;
    Invoke([this] { ReBack(); }, 4.0f, "ReBack");
}

void AICar::ReBack() {
    // Something may have entered during the 4 s wait, or a collision may have set the timer with
    // the trigger still occupied; then it waits another round.
    if (triggerNumber > 0) {
        Invoke([this] { ReBack(); }, 4.0f, "ReBack");
        return;
    }
    engine::Transform* t = transform();
    // The ray follows the car's own down axis, so a car lying on its roof casts upward and does
    // not resume.
    if (!engine::Physics::Raycast(t->position() + t->up() * 0.1f, -t->up(), nullptr, 1.0f, groundLayer,
                                  engine::QueryTriggerInteraction::Ignore))
        return;  // off the ground: stays stopped
    // driving is by the transform again
    if (engine::Rigidbody* b = aiRigidbody.Get()) {
        b->SetVelocity(Vector3(0.0f));
        b->SetIsKinematic(true);
    }
    isRun = true;
}

void AICar::SetGhost(bool isOpen) {
    if (isOpen) {
        CheckComponent();
        if (engine::Rigidbody* b = aiRigidbody.Get()) b->SetIsKinematic(true);
        if (carModel) carModel->SetActive(false);
        if (aiCollider) aiCollider->SetEnabled(false);
        // GhostMove measures from here, so time before ghosting adds no distance.
        lastTime = engine::Time::realtimeSinceStartup;
    } else {
        if (carModel) carModel->SetActive(true);
        if (aiCollider) aiCollider->SetEnabled(true);
        if (path) {
            nowTF = path->DistanceToTF(nowDistance);
            PlaceOnPath();
            targetPosition = transform()->position();
            // Keeps just the heading, so the car comes back level even on a sloping piece of path.
            const float heading = transform()->eulerAngles().y;
            transform()->SetEulerAngles(Vector3(0, heading, 0));
        }
        if (engine::Rigidbody* b = aiRigidbody.Get()) {
            b->SetIsKinematic(false);
            b->SetVelocity(Vector3(0.0f));
        }
        GetNextTarget();
        isRun = true;
        triggerNumber = 0;
    }
    isGhost = isOpen;
}

void AICar::GhostMove() {
    if (!path) return;
    const double now = engine::Time::realtimeSinceStartup;
    // Uses real time between calls, so it may be called at any rate: at 3 m/s, a call after 0.5 s
    // adds 1.5 m.
    nowDistance += speed * static_cast<float>(now - lastTime);
    if (nowDistance > totleDistance) GetNextPath();
    lastTime = now;
}
