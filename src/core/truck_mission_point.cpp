#include "core/truck_mission_point.h"

ENGINE_COMPONENT(TruckMissionPoint, engine::Component)
void TruckMissionPoint::Describe(engine::TypeBuilder<TruckMissionPoint>& t) {
    t.Field("missionTime", &TruckMissionPoint::missionTime);
}
