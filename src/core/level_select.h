#pragma once
// The level list of the garage. This version gives the level count of the current mode only.
#include "engine/core/component.h"

class LevelSelect : public engine::Component {
    ENGINE_TYPE(LevelSelect)
    // Rows of "LevelData" whose key has the current mode's and city's form (GetLevelKey's prefix followed by
    // digits only); other keys are skipped with a log line.
    static int GetNowModeLevelCount();
};
