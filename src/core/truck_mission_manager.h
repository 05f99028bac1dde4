#pragma once
// The truck mode's endless loop of deliveries. This version holds what the level reads: the delivery in
// progress, the deliveries and the money paid since the mode started.
#include <string>

#include "core/mission_handle.h"
#include "core/truck_mission_point.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class TruckMissionManager : public engine::Component {
    ENGINE_TYPE(TruckMissionManager)
    int totalReward = 0;                                 // money paid for deliveries since the mode started
    engine::Ref<MissionHandle> missionHandle;            // the opening steps
    engine::Ref<TruckMissionPoint> currentTruckMission;  // the delivery in progress, or none
    std::string totalMissionFinishCountPrefsKey = "MissionFinishCount";
    int currentFinishCount = 0;                          // deliveries since the mode started
};
