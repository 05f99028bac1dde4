#pragma once
// The free ride's check points. This version holds what the level reads for the result screen: the points
// collected and the money they paid since the ride started.
#include "engine/core/component.h"
#include "engine/core/object.h"

class FreeModeCheckPointManager : public engine::Component {
    ENGINE_TYPE(FreeModeCheckPointManager)
    int totalReward = 0;     // money paid by check points since the ride started
    int triggerInCount = 0;  // check points collected since the ride started

    // The manager of the running scene, set when it starts.
    static inline engine::Ref<FreeModeCheckPointManager> single;

    void Start() override;
};
