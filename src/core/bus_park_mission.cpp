/*
 * Plays the boarding at a bus stop: it thins out the waiting passengers, sends the rest along the
 * bus's path one after another and then clears the stop away. ParkOK starts the first passenger
 * and a chain in which NextPeople schedules itself again. Each passenger walks in its own Update
 * and tells of its arrival only by switching its object off. The stop watches those active flags,
 * so an object switched off for another reason counts as boarded too.
 */
#include "core/bus_park_mission.h"

#include <algorithm>
#include <cmath>

#include "core/notification_center.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "ui/ui_tween_old.h"

ENGINE_COMPONENT(BusRoadInfo, engine::Component)

void BusRoadInfo::Describe(engine::TypeBuilder<BusRoadInfo>& t) { t.Field("list", &BusRoadInfo::list); }

// ---- DancePeople ----

ENGINE_COMPONENT(DancePeople, engine::Component)

void DancePeople::Describe(engine::TypeBuilder<DancePeople>& t) {
    t.Field("walkPoints", &DancePeople::walkPoints);
    t.Field("nowPoint", &DancePeople::nowPoint);
    t.Field("walkToTarget", &DancePeople::walkToTarget);
    t.Method("PlayDance", &DancePeople::PlayDance);
    t.Method("SetSpeed", &DancePeople::SetSpeed);
}

namespace {

// Yaw in degrees of a horizontal direction (0 along +z, 90 along +x).
float YawOf(engine::Vector3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

// Shortest signed turn in degrees, between -180 and 180. From 350 to 10 the difference is -340,
// and adding 360 gives +20 instead of 340 the other way round.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace

void DancePeople::Start() { PlayDance(); }

void DancePeople::PlayDance() {
    // Different start points keep passengers with the same clip from moving in step.
    if (engine::Animator* animator = GetComponent<engine::Animator>())
        animator->Play("dance", engine::Random::Range(0.0f, 0.9f));
}

void DancePeople::SetSpeed() {
    if (engine::Animator* animator = GetComponent<engine::Animator>()) animator->speed = 1;
}

void DancePeople::WalkToTarget(const std::vector<engine::Ref<engine::Transform>>& points) {
    walkPoints = points;
    // Empty entries go first, so that the count and the tests for the last leg below refer to real
    // points.
    std::erase_if(walkPoints, [](const engine::Ref<engine::Transform>& p) { return !p; });
    walkToTarget = true;
    nowPoint = 0;
    if (engine::Animator* animator = GetComponent<engine::Animator>()) animator->CrossFade("IdleWalk", 0.1f);
    const int n = static_cast<int>(walkPoints.size());
    if (n < 2) {
        // No path to walk: it has arrived.
        walkToTarget = false;
        gameObject()->SetActive(false);
        return;
    }
    engine::Transform* self = transform();
    const engine::Transform* last = walkPoints.back().Get();
    if (last->InverseTransformPoint(self->position()).x > 0) {
        // With five points this is 3, so points 3 and 4 remain. At least two points are certain
        // here, so the index cannot become negative.
        nowPoint = n - 2;  // already beside the bus: only the last two points
        return;
    }
    const engine::Vector3 first = walkPoints.front()->position();
    // On the other side the passenger is put straight over the first point at its own height, and
    // a ray downwards then sets it on the ground. Without a hit it keeps that height.
    self->SetPosition({first.x, self->position().y, first.z});
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(self->position(), -self->up(), &hit)) self->SetPosition(hit.point);
}

// Steers instead of following the line between points: it turns towards the current point by a
// limited angle and then steps along its own facing, so it may walk an arc.
void DancePeople::Update() {
    if (!walkToTarget) return;
    const int n = static_cast<int>(walkPoints.size());
    // A point can vanish during the walk. That counts as an arrival, since BusParkMission would
    // otherwise wait for this passenger without end.
    if (nowPoint >= n || !walkPoints[static_cast<size_t>(nowPoint)]) {
        walkToTarget = false;
        gameObject()->SetActive(false);
        return;
    }
    const float dt = static_cast<float>(engine::Time::deltaTime);
    engine::Transform* self = transform();
    const engine::Vector3 target = walkPoints[static_cast<size_t>(nowPoint)]->position();
    engine::Vector3 to = target - self->position();
    to.y = 0;
    if (glm::length(to) > 1e-4f) {
        const engine::Vector3 euler = self->eulerAngles();
        // With dt 0.02 the limit is 300 * 0.02 = 6 degrees, so a turn of 90 degrees takes 15 such
        // frames.
        const float turn = std::clamp(DeltaAngle(euler.y, YawOf(to)), -kTurnSpeed * dt, kTurnSpeed * dt);
        self->SetEulerAngles({euler.x, euler.y + turn, euler.z});
    }
    engine::Vector3 forward = self->forward();
    forward.y = 0;
    // The flattened facing is brought back to length 1 so that a tilted passenger does not walk
    // slower. A facing almost straight up or down is left alone, which avoids dividing by nearly
    // zero.
    if (glm::length(forward) > 1e-4f) forward = glm::normalize(forward);
    engine::Vector3 step = forward * (kWalkSpeed * dt);
    // Heading and reach test both ignore height, so this rise on the last leg is the only climbing
    // in the walk.
    if (nowPoint == n - 1) step.y += kClimbSpeed * dt;
    self->SetPosition(self->position() + step);

    engine::Vector3 left = target - self->position();
    left.y = 0;
    if (glm::length(left) >= kReach) return;
    ++nowPoint;
    if (nowPoint == n - 1) {
        if (engine::Animator* animator = GetComponent<engine::Animator>()) animator->CrossFade("UphillWalk", 0.5f);
    } else if (nowPoint >= n) {
        walkToTarget = false;
        gameObject()->SetActive(false);
    }
}

// ---- BusParkMission ----

ENGINE_COMPONENT(BusParkMission, engine::Component)

void BusParkMission::Describe(engine::TypeBuilder<BusParkMission>& t) {
    t.Field("list", &BusParkMission::list);
    t.Field("info", &BusParkMission::info);
    t.Field("nowindex", &BusParkMission::nowindex);
    t.Field("detect", &BusParkMission::detect);
    t.Method("ParkOK", &BusParkMission::ParkOK);
    t.Method("NextPeople", &BusParkMission::NextPeople);
}

void BusParkMission::Start() {
    std::erase_if(list, [](const engine::Ref<DancePeople>& p) { return !p; });
    // 3 or 4 go away, but one always stays to board.
    const int wanted = engine::Random::Range(3, 5);
    // With three passengers this is min(3 or 4, 2) = 2, and one stays. With an empty list it is
    // -1, and the loop does not run.
    const int removed = std::min(wanted, static_cast<int>(list.size()) - 1);
    for (int i = 0; i < removed; ++i) {
        const size_t pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())));
        engine::Destroy(list[pick]->gameObject());
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

void BusParkMission::ParkOK(engine::GameObject* marker) {
    // The bay reports each park; boarding starts once.
    if (detect) return;
    detect = true;
    info = marker ? marker->GetComponent<BusRoadInfo>() : nullptr;
    if (!info) engine::LogWarning("BusParkMission: the parked vehicle has no BusRoadInfo; passengers board at once", this);
    // The first passenger leaves at once. NextPeople raises nowindex before it walks anyone, so
    // its first call, 2 s later, takes the second passenger.
    Walk(nowindex);
    UITween_old::UITween::ShowTween("OpenBusDoor");
    Invoke([this] { NextPeople(); }, kBoardInterval, "NextPeople");
    // Scaled to nothing instead of being deactivated, because this component still has to run:
    // Update waits for the end of the boarding.
    transform()->SetLocalScale({0, 0, 0});
}

void BusParkMission::Walk(int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    DancePeople* people = list[static_cast<size_t>(index)].Get();
    if (!people) return;
    const BusRoadInfo* road = info.Get();
    // Without a bus path the passenger gets an empty one, which WalkToTarget treats as having
    // arrived.
    people->WalkToTarget(road ? road->list : std::vector<engine::Ref<engine::Transform>>{});
}

void BusParkMission::NextPeople() {
    ++nowindex;
    // Past the end no further call is scheduled, so the chain stops by itself.
    if (nowindex >= static_cast<int>(list.size())) return;
    Walk(nowindex);
    Invoke([this] { NextPeople(); }, kBoardInterval, "NextPeople");
}

void BusParkMission::Update() {
    if (!detect || over_) return;
    // Passengers still dancing count as standing too, so the stop cannot finish between two
    // departures.
    const bool anyStanding = std::any_of(list.begin(), list.end(), [](const engine::Ref<DancePeople>& p) {
        return p && p->gameObject()->activeInHierarchy();
    });
    if (anyStanding) return;
    // Keeps the closing steps to a single run, even if Update comes again before the destroyed
    // object is gone.
    over_ = true;
    engine::Transform* parent = transform()->parent();
    engine::Destroy(parent ? parent->gameObject() : gameObject());
    UITween_old::UITween::HideTween("OpenBusDoor2");
    NotificationCenter::DefaultCenter()->PostNotification(this, "BusPeopleGoInOver");
}
