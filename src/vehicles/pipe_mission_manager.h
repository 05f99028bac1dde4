#pragma once
// The water-pipe puzzle of a crane level. This version counts finished slots only: the level clock runs until
// CheckFinish holds.
#include "engine/core/component.h"

class PipeMissionManager : public engine::Component {
    ENGINE_TYPE(PipeMissionManager)
    int currentFinishMissionCount = 0;  // slots finished
    int totalMissionCount = 0;          // slots of the level

    // Whether every slot is finished.
    bool CheckFinish() const { return currentFinishMissionCount >= totalMissionCount; }
};
