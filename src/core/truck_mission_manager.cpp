#include "core/truck_mission_manager.h"

ENGINE_COMPONENT(TruckMissionManager, engine::Component)
void TruckMissionManager::Describe(engine::TypeBuilder<TruckMissionManager>& t) {
    t.Field("totalReward", &TruckMissionManager::totalReward);
    t.Field("missionHandle", &TruckMissionManager::missionHandle);
    t.Field("currentTruckMission", &TruckMissionManager::currentTruckMission);
    t.Field("totalMissionFinishCountPrefsKey", &TruckMissionManager::totalMissionFinishCountPrefsKey);
    t.Field("currentFinishCount", &TruckMissionManager::currentFinishCount);
}
