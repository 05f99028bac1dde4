#include "vehicles/pipe_mission_manager.h"

ENGINE_COMPONENT(PipeMissionManager, engine::Component)
void PipeMissionManager::Describe(engine::TypeBuilder<PipeMissionManager>& t) {
    t.Field("currentFinishMissionCount", &PipeMissionManager::currentFinishMissionCount);
    t.Field("totalMissionCount", &PipeMissionManager::totalMissionCount);
}
