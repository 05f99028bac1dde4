#include "core/mission_arrow.h"

#include <string>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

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
    t.Field("mission", &MissionArrow::mission);
    t.Method("SetMissionHandle", &MissionArrow::SetMissionHandle);
}

void MissionArrow::SetMissionHandle(MissionHandle* handle) {
    const std::string name = handle ? handle->gameObject()->name() : std::string(" null ");
    engine::LogError("SetMissionHandle " + name + " -> " + engine::text::FormatFloat(engine::Time::realtimeSinceStartup),
                     this);
    if (handle) mission = handle;
}
