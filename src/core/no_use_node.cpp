/*
 * Start, finish and the start of the successors all happen inside one MissionStart call.
 */
#include "core/no_use_node.h"

ENGINE_COMPONENT_NO_FIELDS(NoUseNode, MissionNode)

void NoUseNode::MissionStart() {
    MissionNode::MissionStart();
    MissionComplete();
}

void NoUseNode::MissionComplete() {
    MissionNode::MissionComplete();
    StartNextNodes();
}
