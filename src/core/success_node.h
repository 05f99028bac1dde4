#pragma once
// The step that ends a level: posts "MissionComplete" on the default bus (the level rules make it the win),
// completes, starts its successors and deactivates its object.
#include "core/mission_node.h"

class SuccessNode : public MissionNode {
    ENGINE_TYPE(SuccessNode)
    // The base start, one "MissionComplete" post with this step as sender, then completes.
    void MissionStart() override;
    // The base completion, the successors, then the step's object is deactivated.
    void MissionComplete() override;
};
