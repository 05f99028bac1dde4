#include "core/free_mode_check_point_manager.h"

ENGINE_COMPONENT(FreeModeCheckPointManager, engine::Component)
void FreeModeCheckPointManager::Describe(engine::TypeBuilder<FreeModeCheckPointManager>& t) {
    t.Field("totalReward", &FreeModeCheckPointManager::totalReward);
    t.Field("triggerInCount", &FreeModeCheckPointManager::triggerInCount);
}

void FreeModeCheckPointManager::Start() { single = this; }
