#pragma once
// A pass-through step: completes as soon as it starts (between a run of parallel steps and the next sequence step).
#include "core/mission_node.h"

class NoUseNode : public MissionNode {
    ENGINE_TYPE(NoUseNode)
    // The base start, then completes at once.
    void MissionStart() override;
    // The base completion, then starts the successors.
    void MissionComplete() override;
};
