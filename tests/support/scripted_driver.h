#pragma once
// A scripted test driver for parking levels. Each frame it reads the running mission step (the mission arrow's
// step, else the level's first mission), looks at the car under control, and writes only the virtual axes
// "Vertical" and "Horizontal" that the player's keys write: it steers by pure pursuit toward a check point or the
// bay's centre, holds a speed that falls with the steering and near the bay, reverses toward a target close
// behind it, waits behind NPC traffic moving in its way, backs off when it is stuck against something (a car
// standing in its way included), and lets go of the controls while the bay lines the car up and while it waits in
// the bay. It never moves the car itself.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "core/bay_mission_nodes.h"
#include "core/car_park_game_rule.h"
#include "core/mission_arrow.h"
#include "core/mission_handle.h"
#include "core/park_area.h"
#include "core/vehicle_mission_nodes.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/vehicle/car_controller.h"
#include "vehicles/vehicle_type.h"
#include "world/easy_traffic.h"

namespace parksim::testing {

class ScriptedDriver {
public:
    float cruiseSpeed = 11.0f;   // m/s on open road
    float reverseSpeed = 3.0f;   // m/s backwards
    float approachSpeed = 2.5f;  // m/s when the bay's centre is reached
    int escapes = 0;             // times it backed off being stuck
    int waits = 0;               // frames it waited for traffic
    // Where the controls go: by default straight onto the virtual axes; a windowed host presses keys instead.
    std::function<void(float throttle, float steer)> output;

    // One frame of driving: call before each engine step.
    void Tick() {
        engine::CarController* car = Car();
        MissionNode* step = Step();
        const float dt = std::max(1e-3f, static_cast<float>(engine::Time::deltaTime));
        if (!car || !step || !car->playerInput()) return Release();
        engine::Vector3 goal;
        bool bay = false;
        if (auto* p = dynamic_cast<ParkCarNode*>(step)) {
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

        engine::Transform* t = car->transform();
        const engine::Vector3 d = goal - t->position();
        const engine::Vector3 fwd = Flat(t->forward());
        const engine::Vector3 right(fwd.z, 0, -fwd.x);
        const float x = d.x * right.x + d.z * right.z;  // to the right of the car
        const float z = d.x * fwd.x + d.z * fwd.z;      // ahead of the car
        const float dist = std::sqrt(x * x + z * z);
        // Reverse toward a target close behind, forward (turning round if need be) otherwise.
        if (!reversing_ && z < 0 && dist < 16 && std::fabs(x) < 0.5f * std::fabs(z)) reversing_ = true;
        if (reversing_ && (z > 2 || dist > 24)) reversing_ = false;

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
    static MissionNode* Step() {
        MissionHandle* handle = nullptr;
        if (auto* arrow = engine::FindObjectOfType<MissionArrow>()) handle = arrow->mission.Get();
        if (!handle) handle = engine::FindObjectOfType<MissionHandle>();
        return handle ? handle->nowTarget.Get() : nullptr;
    }

private:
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
    bool reversing_ = false;
    float stuckTime_ = 0, escapeTime_ = 0, escapeDir_ = 0;
    float waitTime_ = 0, ignoreTraffic_ = 0;
};

}  // namespace parksim::testing
