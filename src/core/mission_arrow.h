#pragma once
// The arrow that rides on a transform and points at the running mission step. This version keeps the mission
// handle the level hands it.
#include "core/mission_handle.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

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
    engine::Ref<MissionHandle> mission;

    // Logs "SetMissionHandle <name or  null > -> <real time>" as an error line; keeps a handle that is not none.
    void SetMissionHandle(MissionHandle* handle);
};
