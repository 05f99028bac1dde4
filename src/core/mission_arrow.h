#pragma once
// The arrow that rides on a transform (the player's car) and points at the running mission step: every frame,
// after all movement, it stands at the target's position, looks at the step (yaw only) turned by angleOffset,
// hides near the step (minDistance), far from it (maxDistance, unless alwayShowInFarState) and while the step's
// object is inactive, and tilts by how far the rider's heading is from the arrow's: pitch value1 when they agree,
// roll value2 at right angles.
#include "core/mission_handle.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
namespace ui {
class Button;
}
}  // namespace engine

class MissionArrow : public engine::Component {
    ENGINE_TYPE(MissionArrow)
    engine::Ref<engine::Transform> target;  // the transform the arrow rides on
    engine::Vector3 angleOffset{0, 0, 0};
    float value1 = 15;
    float value2 = 20;
    float minDistance = 10;
    float maxDistance = 130;
    bool show = true;
    bool alwayShowInFarState = true;
    engine::Vector3 point{0, 0, 0};
    engine::Vector3 point2{0, 0, 0};
    engine::Ref<MissionHandle> mission;
    engine::Ref<engine::ui::Button> userCarQuickMoveButton;

    // Logs "SetMissionHandle <name or  null > -> <real time>" as an error line; keeps a handle that is not none.
    void SetMissionHandle(MissionHandle* handle);
    // Outside the authoring host an active quick-move button is hidden; otherwise its click moves the car.
    void CheckAndInitUserCarQuitMove();
    // Moves the player's car to the running step, lifted 2 m (while the game runs with a level and a car).
    void SetUserCarToTargetPosition();

    void Start() override;
    void LateUpdate() override;

    // The tilt for a rider heading and an arrow heading: x = value1 * g, z = (1 - g) * value2 with
    // g = |a - 90| / 90, a the angle between the two flattened headings (0 when either is near zero).
    static engine::Vector2 Tilt(engine::Vector3 riderForward, engine::Vector3 arrowForward, float value1,
                                float value2);
};

// A trigger volume of the arrow's content; a collider entering it changes nothing.
class MissionArrowTrigger : public engine::Component {
    ENGINE_TYPE(MissionArrowTrigger)
    bool show = false;
};
