#pragma once
// A scripted test driver for parking levels. Each frame it reads the running mission step (the mission arrow's
// step, else the level's first mission), looks at the car under control, and writes only the virtual axes
// "Vertical" and "Horizontal" that the player's keys write: it steers by pure pursuit toward a check point or the
// bay's centre, holds a speed that falls with the steering and near the bay, reverses toward a target close
// behind it, waits behind NPC traffic moving in its way, backs off when it is stuck against something (a car
// standing in its way included), and lets go of the controls while the bay lines the car up and while it waits in
// the bay. A pickup bay with a trailer waiting behind it is backed onto: the driver comes alongside, pulls ahead of
// the bay and reverses in. Far from its goal it follows the route guidance's path along the roads when asked to
// (directRange). A ship under control is sailed the same way through the ship's own axes: toward its buoy gates,
// then along the berth's axis into the berth, its drive held to a speed that falls near the berth. It never moves
// the car or the ship itself.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "core/bay_mission_nodes.h"
#include "core/truck_mission_point.h"
#include "core/car_park_game_rule.h"
#include "core/mission_arrow.h"
#include "core/mission_handle.h"
#include "core/park_area.h"
#include "core/vehicle_mission_nodes.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "vehicles/ship.h"
#include "vehicles/vehicle_type.h"
#include "world/easy_traffic.h"
#include "world/traffic_navigation.h"

namespace parksim::testing {

class ScriptedDriver {
public:
    float cruiseSpeed = 11.0f;   // m/s on open road
    float reverseSpeed = 3.0f;   // m/s backwards
    float approachSpeed = 2.5f;  // m/s when the bay's centre is reached
    int escapes = 0;             // times it backed off being stuck
    int waits = 0;               // frames it waited for traffic
    float routeLookahead = 12.0f;  // m ahead along the route guidance's path
    // Beyond this distance from its goal the driver follows the route guidance's path (off by default: the
    // parking levels lay their check points along the way themselves).
    float directRange = 1e9f;
    // Where the controls go: by default straight onto the virtual axes; a windowed host presses keys instead.
    std::function<void(float throttle, float steer)> output;
    // A goal of the caller's instead of the mission step's (a free ride's check point); false: none now.
    std::function<bool(engine::Vector3& goal)> goalOverride;

    float sailSpeed = 5.0f;  // m/s for a ship between its gates

    // One frame of driving: call before each engine step.
    void Tick() {
        if (BoatController* boat = Ship(); boat && boat->canControl) return Sail(*boat);
        engine::CarController* car = Car();
        MissionNode* step = Step();
        const float dt = std::max(1e-3f, static_cast<float>(engine::Time::deltaTime));
        engine::Vector3 goal;
        bool bay = false;
        if (goalOverride && car && car->playerInput() && goalOverride(goal)) {
            step = nullptr;
        } else if (!car || !step || !car->playerInput()) {
            return Release();
        } else if (auto* g = dynamic_cast<GetBodyNode*>(step); g && !g->isStoping && TrailerBehind(g)) {
            if (step != lastStep_) {
                lastStep_ = step;
                reversing_ = false;
                stuckTime_ = 0;
                pickupPhase_ = 0;
                pickupSide_ = 0;
            }
            goal = PickupGoal(g, car);
            bay = pickupPhase_ == 2;
            if (bay) reversing_ = true;
        } else if (auto* p = dynamic_cast<ParkCarNode*>(step)) {
            if (p->isStoping) return Release();  // lined up: wait in the bay
            goal = BayCentre(p->parckAre.Get(), step);
            bay = true;
        } else if (auto* g = dynamic_cast<GetBodyNode*>(step)) {
            if (g->isStoping) return Release();
            goal = BayCentre(g->parkAre.Get(), step);
            bay = true;
        } else if (auto* u = dynamic_cast<UnlockBodyNode*>(step)) {
            if (u->isStoping) return Release();
            goal = BayCentre(u->parckAre.Get(), step);
            bay = true;
        } else if (dynamic_cast<GuidePointNode*>(step)) {
            goal = step->transform()->position();
        } else {
            return Release();  // placing, hand-over, success: nothing to drive
        }
        if (step != lastStep_) {
            lastStep_ = step;
            reversing_ = false;
            stuckTime_ = 0;
        }
        const bool pickupReverse = pickupPhase_ == 2 && dynamic_cast<GetBodyNode*>(step) != nullptr;
        if (!pickupReverse) goal = AlongRoute(car->transform()->position(), goal);

        engine::Transform* t = car->transform();
        const engine::Vector3 d = goal - t->position();
        const engine::Vector3 fwd = Flat(t->forward());
        const engine::Vector3 right(fwd.z, 0, -fwd.x);
        const float x = d.x * right.x + d.z * right.z;  // to the right of the car
        const float z = d.x * fwd.x + d.z * fwd.z;      // ahead of the car
        const float dist = std::sqrt(x * x + z * z);
        // Reverse toward a target close behind, forward (turning round if need be) otherwise.
        if (!reversing_ && z < 0 && dist < 16 && std::fabs(x) < 0.5f * std::fabs(z)) reversing_ = true;
        if (reversing_ && !pickupReverse && (z > 2 || dist > 24)) reversing_ = false;

        const float v = car->forwardSpeed();
        const float wheelbase = std::max(1.0f, car->wheelbase());
        // Pure pursuit: the arc through the goal; reversing, the same steering sign swings the rear the same way.
        float steerDeg = std::atan(2.0f * x * wheelbase / std::max(1.0f, dist * dist)) * 57.2958f;
        if (!reversing_ && z < 0) steerDeg = x >= 0 ? 90.0f : -90.0f;  // goal behind: full lock round
        float steer = std::clamp(steerDeg / std::max(1.0f, car->maxSteerAngle()), -1.0f, 1.0f);

        float wanted;
        if (reversing_) {
            wanted = -std::min(reverseSpeed, 0.6f + 0.8f * dist);
        } else {
            wanted = cruiseSpeed * (1.0f - 0.65f * std::fabs(steer));
            if (bay) wanted = std::min(wanted, approachSpeed + 0.55f * dist);
            wanted = std::max(wanted, 2.0f);
        }
        // NPC traffic moving across or along the way just ahead: wait for it to pass.
        // (Not for ever: after 4 s of waiting it drives on for 3 s, round the car if need be.)
        if (ignoreTraffic_ > 0) ignoreTraffic_ -= dt;
        const bool traffic = !reversing_ && escapeTime_ <= 0 && ignoreTraffic_ <= 0 && TrafficAhead(t->position(), fwd);
        waitTime_ = traffic ? waitTime_ + dt : 0;
        if (waitTime_ > 4) {
            waitTime_ = 0;
            ignoreTraffic_ = 3;
        }
        if (traffic && ignoreTraffic_ <= 0) wanted = 0.0f;
        // Stuck against something: back off (or pull forward) for a moment with the wheel the other way.
        if (std::fabs(v) < 0.3f && std::fabs(wanted) > 1.0f) stuckTime_ += dt; else stuckTime_ = 0;
        if (wanted == 0.0f) {
            ++waits;
            Write(std::clamp(-v * 0.6f, -1.0f, 0.0f), steer);
            return;
        }
        if (stuckTime_ > 1.5f) {
            escapeTime_ = 1.2f;
            ++escapes;
            if (std::getenv("PARKSIM_DRIVER_TRACE"))
                std::printf("stuck at %.1f, %.1f\n", t->position().x, t->position().z);
            escapeDir_ = wanted > 0 ? -1.0f : 1.0f;
            stuckTime_ = 0;
        }
        if (escapeTime_ > 0) {
            escapeTime_ -= dt;
            wanted = escapeDir_ * 3.0f;
            steer = -steer;
        }
        float throttle = std::clamp((wanted - v) * 0.6f, -1.0f, 1.0f);
        // Never let a brake at a standstill turn into reversing (and the other way round).
        if (wanted > 0 && v < 0.5f) throttle = std::max(throttle, 0.0f);
        if (wanted < 0 && v > -0.5f) throttle = std::min(throttle, 0.0f);
        Write(throttle, steer);
    }

    void Release() { Write(0, 0); }

    void Write(float throttle, float steer) {
        if (output) return output(throttle, steer);
        engine::Input::SetAxis("Vertical", throttle);
        engine::Input::SetAxis("Horizontal", steer);
    }

    static engine::CarController* Car() {
        CarParkGameRule* rule = CarParkGameRule::Instance();
        VehicleType* v = rule ? rule->currentVehicleType.Get() : nullptr;
        return v ? v->targetVehicle.Get() : nullptr;
    }
    // The ship under control, or none.
    static BoatController* Ship() {
        CarParkGameRule* rule = CarParkGameRule::Instance();
        VehicleType* v = rule ? rule->currentVehicleType.Get() : nullptr;
        return v ? v->targetShip.Get() : nullptr;
    }
    // The vehicle under control (car or ship), or none.
    static engine::GameObject* Driven() {
        CarParkGameRule* rule = CarParkGameRule::Instance();
        VehicleType* v = rule ? rule->currentVehicleType.Get() : nullptr;
        return v ? v->gameObject() : nullptr;
    }
    static MissionNode* Step() {
        MissionHandle* handle = nullptr;
        if (auto* arrow = engine::FindObjectOfType<MissionArrow>()) handle = arrow->mission.Get();
        if (!handle) handle = engine::FindObjectOfType<MissionHandle>();
        return handle ? handle->nowTarget.Get() : nullptr;
    }

    // The route guidance's path point routeLookahead ahead of the car, while the goal is beyond directRange.
    engine::Vector3 AlongRoute(engine::Vector3 from, engine::Vector3 goal) const {
        if (Distance(from, goal) < directRange) return goal;
        TrafficNavigation* nav = TrafficNavigation::GetInstance();
        if (!nav || nav->targetNavigationList.empty() || !nav->targetNavigationList.front()) return goal;
        const std::vector<engine::Vector3>& pts = nav->targetNavigationList.front()->crossPath.worldPathPoints;
        if (pts.size() < 2 || Distance(pts.back(), goal) > directRange + 20) return goal;
        size_t nearest = 0;
        for (size_t i = 1; i < pts.size(); ++i)
            if (Distance(pts[i], from) < Distance(pts[nearest], from)) nearest = i;
        for (size_t i = nearest; i < pts.size(); ++i)
            if (Distance(pts[i], from) >= routeLookahead) return pts[i];
        return goal;
    }

private:
    // One frame of sailing: heading for a gate, or along the berth's axis into it.
    void Sail(BoatController& boat) {
        MissionNode* step = Step();
        engine::Rigidbody* rb = boat.Rigid();
        if (!step || !rb) return Release();
        const float dt = std::max(1e-3f, static_cast<float>(engine::Time::deltaTime));
        engine::Transform* t = boat.transform();
        const engine::Vector3 p = t->position();
        const engine::Vector3 fwd = Flat(t->forward());
        const engine::Vector3 right(fwd.z, 0, -fwd.x);
        engine::Vector3 aim;  // the direction to head for, from the ship
        float wanted = sailSpeed;
        if (auto* park = dynamic_cast<ParkCarNode*>(step)) {
            ParkArea* bay = park->parckAre.Get();
            const engine::Vector3 c = BayCentre(bay, step);
            const engine::Vector3 f = Flat((bay ? bay->transform() : step->transform())->forward());
            const engine::Vector3 r(f.z, 0, -f.x);
            const float along = (p.x - c.x) * f.x + (p.z - c.z) * f.z;  // negative short of the centre
            const float off = (p.x - c.x) * r.x + (p.z - c.z) * r.z;    // right of the berth's axis
            // Along the berth's axis, turned toward a point on the axis ahead (at most 35 degrees): the ship
            // closes onto the axis and comes in lined up with it (it cannot turn once it stands).
            const float turn = std::clamp(std::atan2(off, std::max(6.0f, 0.5f * std::fabs(along))), -0.6f, 0.6f);
            aim = p + f * std::cos(turn) - r * std::sin(turn);
            wanted = along > -1.0f ? 0.0f : std::clamp(0.2f * -along, 1.0f, sailSpeed);
        } else if (dynamic_cast<GuidePointNode*>(step)) {
            aim = step->transform()->position();
        } else {
            return Release();
        }
        const engine::Vector3 d = aim - p;
        const float heading = std::atan2(d.x * right.x + d.z * right.z, d.x * fwd.x + d.z * fwd.z);
        const float yawRate = rb->angularVelocity().y;  // rad/s, positive turning right
        float steer = std::clamp(3.0f * heading - 1.2f * yawRate, -1.0f, 1.0f);
        const engine::Vector3 vel = rb->velocity();
        const float v = vel.x * fwd.x + vel.z * fwd.z;
        if (wanted > 0) wanted = std::max(std::min(wanted, 1.2f), wanted * (1.0f - 0.6f * std::min(1.0f, std::fabs(heading))));
        // Stuck against the quay or the pier: astern for a moment, the wheel the other way.
        if (std::fabs(v) < 0.2f && wanted > 0.5f) stuckTime_ += dt; else stuckTime_ = 0;
        if (stuckTime_ > 3.0f) {
            escapeTime_ = 3.0f;
            ++escapes;
            stuckTime_ = 0;
        }
        if (escapeTime_ > 0) {
            escapeTime_ -= dt;
            wanted = -2.0f;
            steer = -steer;
        }
        // The drive is an acceleration against the hull's drag: hold the one that keeps the wanted speed, plus a
        // correction, and move the drive toward it with the throttle (it ramps at moveAddSpeed per second).
        const float drive = std::clamp(wanted * std::max(0.1f, rb->drag()) + 1.5f * (wanted - v),
                                       -boat.movementSpeedMax * boat.backwardSpeedMaxScale, boat.movementSpeedMax);
        float throttle = std::clamp((drive - boat.MovementSpeed) / std::max(0.1f, 0.3f * boat.moveAddSpeed), -1.0f, 1.0f);
        if (wanted == 0.0f && std::fabs(boat.MovementSpeed) < 0.5f) throttle = 0;
        if (std::getenv("PARKSIM_DRIVER_TRACE") && (traceTime_ += dt) > 1.0f) {
            traceTime_ = 0;
            std::printf("ship %.1f %.1f yaw %.1f v %.2f drive %.2f wanted %.2f steer %.2f aim %.1f %.1f\n", p.x, p.z,
                        std::atan2(fwd.x, fwd.z) * 57.3f, v, boat.MovementSpeed, wanted, steer, aim.x, aim.z);
        }
        Write(throttle, steer);
    }

    // A moving NPC car within 12 m ahead, less than 3 m to either side of the car's line, not coming head-on
    // (an oncoming car stops for this one by itself).
    static bool TrafficAhead(engine::Vector3 at, engine::Vector3 fwd) {
        for (NpcCar* n : engine::FindObjectsOfType<NpcCar>()) {
            if (n->nowSpeed < 0.5f || n->state != NpcCarState::run) continue;
            const engine::Vector3 nf = n->transform()->forward();
            if (nf.x * fwd.x + nf.z * fwd.z < -0.5f) continue;
            const engine::Vector3 d = n->transform()->position() - at;
            const float ahead = d.x * fwd.x + d.z * fwd.z;
            const float side = d.x * fwd.z - d.z * fwd.x;
            if (ahead > 0 && ahead < 12 && std::fabs(side) < 3) return true;
        }
        return false;
    }
    static float Distance(engine::Vector3 a, engine::Vector3 b) {
        const float dx = a.x - b.x, dz = a.z - b.z;
        return std::sqrt(dx * dx + dz * dz);
    }
    // A pickup step whose bay couples a trailer standing behind the bay.
    static bool TrailerBehind(GetBodyNode* g) {
        engine::GameObject* body = TruckMissionSourcePoint::CoupledBody(g);
        ParkArea* bay = g->parkAre.Get();
        if (!body || !bay || !bay->center) return false;
        const engine::Vector3 c = bay->center->transform()->position();
        const engine::Vector3 f = Flat(bay->transform()->forward());
        const engine::Vector3 d = body->transform()->position() - c;
        return d.x * f.x + d.z * f.z < -2.0f;
    }
    // Alongside the bay, then ahead of it, then back into it.
    engine::Vector3 PickupGoal(GetBodyNode* g, engine::CarController* car) {
        ParkArea* bay = g->parkAre.Get();
        const engine::Vector3 c = bay->center->transform()->position();
        const engine::Vector3 f = Flat(bay->transform()->forward());
        const engine::Vector3 r(f.z, 0, -f.x);
        const engine::Vector3 p = car->transform()->position();
        // Pickup bays stand in a right-hand lane: the other lane, on their left, is the way past the trailer.
        if (pickupSide_ == 0) pickupSide_ = -1.0f;
        const engine::Vector3 beside = c - f * 2.0f + r * (6.0f * pickupSide_);
        const engine::Vector3 ahead = c + f * 15.0f + r * (1.0f * pickupSide_);
        if (pickupPhase_ == 0 && Distance(p, beside) < 5.0f) pickupPhase_ = 1;
        if (pickupPhase_ == 1 && Distance(p, ahead) < 3.5f) pickupPhase_ = 2;
        return pickupPhase_ == 0 ? beside : pickupPhase_ == 1 ? ahead : c;
    }
    static engine::Vector3 Flat(engine::Vector3 v) {

        v.y = 0;
        const float len = std::sqrt(v.x * v.x + v.z * v.z);
        return len > 1e-5f ? v / len : engine::Vector3(0, 0, 1);
    }
    static engine::Vector3 BayCentre(ParkArea* bay, MissionNode* step) {
        if (bay && bay->center) return bay->center->transform()->position();
        return step->transform()->position();
    }

    MissionNode* lastStep_ = nullptr;
    int pickupPhase_ = 0;
    float pickupSide_ = 0;
    bool reversing_ = false;
    float stuckTime_ = 0, escapeTime_ = 0, escapeDir_ = 0;
    float waitTime_ = 0, ignoreTraffic_ = 0;
    float traceTime_ = 0;
};

}  // namespace parksim::testing
