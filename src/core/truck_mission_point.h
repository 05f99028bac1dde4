#pragma once
// A delivery target of the truck mode. This version carries the delivery time only.
#include "engine/core/component.h"

class TruckMissionPoint : public engine::Component {
    ENGINE_TYPE(TruckMissionPoint)
    float missionTime = 0;  // seconds the delivery is planned to take
};
