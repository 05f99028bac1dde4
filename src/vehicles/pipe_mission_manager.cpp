#include "vehicles/pipe_mission_manager.h"

#include "core/notification_center.h"
#include "core/staging_nodes.h"
#include "engine/tween/object_tweens.h"

ENGINE_COMPONENT(PipeMissionManager, engine::Component)
void PipeMissionManager::Describe(engine::TypeBuilder<PipeMissionManager>& t) {
    t.Field("currentFinishMissionCount", &PipeMissionManager::currentFinishMissionCount);
    t.Field("totalMissionCount", &PipeMissionManager::totalMissionCount);
    t.Field("fluidDuration", &PipeMissionManager::fluidDuration);
    t.Field("fluidViewTargetPath", &PipeMissionManager::fluidViewTargetPath);
    t.Method("StartFluid", &PipeMissionManager::StartFluid);
}

void PipeMissionManager::Load() {}

void PipeMissionManager::SetViewPathPosition() {}

void PipeMissionManager::StartFluid() {
    if (engine::tween::Tween* t = run_.Get()) t->Kill();
    if (AnimatorViewTargetPath* path = fluidViewTargetPath.Get()) path->StartMove();
    engine::Ref<PipeMissionManager> self(this);
    run_ = engine::tween::DelayedCall(fluidDuration, [self] {
        PipeMissionManager* m = self.Get();
        if (!m) return;
        m->run_ = {};
        if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->PostNotification(m, "EndSimulateFluid");
    }, true, this);
}
