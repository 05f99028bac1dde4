/*
 * Steers an arrow towards the running mission step. LateUpdate takes the step from the handle's
 * nowTarget, places and turns the arrow, then stores a tilt in angleOffset that the next frame's
 * Rotate applies. A handle comes from SetMissionHandle or, failing that, from a search. The
 * quick-move button goes its own way: it asks CarParkGameRule for the car and moves it to the same
 * step.
 */
#include "core/mission_arrow.h"

#include <cmath>
#include <string>

#include "core/car_park_game_rule.h"
#include "core/morvel_method.h"
#include "core/truck_mission_manager.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/vehicle/car_controller.h"

ENGINE_COMPONENT(MissionArrow, engine::Component)
void MissionArrow::Describe(engine::TypeBuilder<MissionArrow>& t) {
    t.Field("target", &MissionArrow::target);
    t.Field("angleOffset", &MissionArrow::angleOffset);
    t.Field("value1", &MissionArrow::value1);
    t.Field("value2", &MissionArrow::value2);
    t.Field("minDistance", &MissionArrow::minDistance);
    t.Field("maxDistance", &MissionArrow::maxDistance);
    t.Field("show", &MissionArrow::show);
    t.Field("alwayShowInFarState", &MissionArrow::alwayShowInFarState);
    t.Field("point", &MissionArrow::point);
    t.Field("point2", &MissionArrow::point2);
    t.Field("mission", &MissionArrow::mission);
    t.Field("userCarQuickMoveButton", &MissionArrow::userCarQuickMoveButton);
    t.Method("SetMissionHandle", &MissionArrow::SetMissionHandle);
    t.Method("CheckAndInitUserCarQuitMove", &MissionArrow::CheckAndInitUserCarQuitMove);
    t.Method("SetUserCarToTargetPosition", &MissionArrow::SetUserCarToTargetPosition);
}

ENGINE_COMPONENT(MissionArrowTrigger, engine::Component)
void MissionArrowTrigger::Describe(engine::TypeBuilder<MissionArrowTrigger>& t) {
    t.Field("show", &MissionArrowTrigger::show);
}

void MissionArrow::SetMissionHandle(MissionHandle* handle) {
    const std::string name = handle ? handle->gameObject()->name() : std::string(" null ");
    // An ordinary step of every level start: an info line, so normal play logs no error.
    engine::Log("SetMissionHandle " + name + " -> " + engine::text::FormatFloat(engine::Time::realtimeSinceStartup),
                this);
    // A null handle leaves the earlier one in place.
    if (handle) mission = handle;
}

void MissionArrow::Start() { CheckAndInitUserCarQuitMove(); }

void MissionArrow::CheckAndInitUserCarQuitMove() {
    engine::ui::Button* button = userCarQuickMoveButton.Get();
    if (!button) return;
    if (!MorvelMethod::authoringHost && button->gameObject()->activeSelf()) {
        button->gameObject()->SetActive(false);
        return;
    }
    button->onClick.AddListener([this] { SetUserCarToTargetPosition(); });
}

void MissionArrow::SetUserCarToTargetPosition() {
    MissionHandle* handle = mission.Get();
    MissionNode* step = handle ? handle->nowTarget.Get() : nullptr;
    CarParkGameRule* rule = CarParkGameRule::Instance();
    engine::CarController* car = rule ? rule->userCar.Get() : nullptr;
    if (!step || !car) return;
    TruckMissionManager::ChangeCarPosiiton(step->transform(), 2);
}

namespace {
engine::Vector3 Flat(engine::Vector3 v) {
    v.y = 0;
    const float len = glm::length(v);
    // A vector with almost no horizontal part becomes zero, since dividing by a near-zero length
    // gives no usable direction; Tilt reads that as no heading.
    return len < 0.00001f ? engine::Vector3(0, 0, 0) : v / len;
}
}  // namespace

engine::Vector2 MissionArrow::Tilt(engine::Vector3 riderForward, engine::Vector3 arrowForward, float v1, float v2) {
    const engine::Vector3 a = Flat(riderForward), b = Flat(arrowForward);
    float angle = 0;
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN, hence
    // the clamp.
    if (glm::length(a) > 0 && glm::length(b) > 0)
        angle = glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
    // With v1 = 15 and v2 = 20, an angle of 0 or 180 gives g = 1 and (15, 0), 90 gives g = 0 and
    // (0, 20), and 45 gives g = 0.5 and (7.5, 10).
    const float g = std::fabs(angle - 90.0f) / 90.0f;
    return engine::Vector2(v1 * g, (1.0f - g) * v2);
}

void MissionArrow::LateUpdate() {
    if (!mission) {
        engine::Log("Null MissionHandle , Find of type " + engine::text::FormatFloat(engine::Time::realtimeSinceStartup),
                    this);
        mission = engine::FindObjectOfType<MissionHandle>();
    }
    MissionHandle* handle = mission.Get();
    if (!handle || !handle->nowTarget) return;
    engine::Transform* rider = target.Get();
    if (!rider) {
        engine::Log("notargetorlevelsingle", this);
        engine::Destroy(gameObject());
        return;
    }
    MissionNode* step = handle->nowTarget.Get();
    engine::Transform* self = transform();
    const engine::Vector3 goal = step->transform()->position();
    self->SetPosition(rider->position());
    point = goal;
    // Levelled to the arrow's new height, so the position must be set first; the distance and yaw
    // below are then purely horizontal.
    point2 = engine::Vector3(goal.x, self->position().y, goal.z);
    const engine::Vector3 to = point2 - self->position();
    float yaw = self->eulerAngles().y;
    // Yaw 0 looks along +z: a step straight along +x gives atan2(1, 0) = 90 degrees. Right above
    // or below the step the old yaw stays.
    if (glm::length(to) > 0.00001f) yaw = glm::degrees(std::atan2(to.x, to.z));
    self->SetEulerAngles(engine::Vector3(0, yaw, 0));
    self->Rotate(angleOffset, engine::Space::Self);

    const float d = glm::length(to);
    // With the default limits, a distance of 5 hides the arrow and 200 does not, because
    // alwayShowInFarState cancels the far limit.
    const bool hidden = !show || d < minDistance || (d > maxDistance && !alwayShowInFarState) ||
                        !step->gameObject()->activeInHierarchy();
    // Scaled to zero instead of deactivated, so the object stays active and this method can bring
    // it back.
    self->SetLocalScale(hidden ? engine::Vector3(0, 0, 0) : engine::Vector3(1, 1, 1));

    const engine::Vector2 tilt = Tilt(rider->forward(), self->forward(), value1, value2);
    angleOffset.x = tilt.x;
    angleOffset.z = tilt.y;
}
