/*
 * Carries a step through idle, running and finished by flipping isActive and renaming its object,
 * and reports the step to its handle when it starts. Completing does not chain anything here: a
 * derived kind calls StartNextNodes when its successors should run.
 */
#include "core/mission_node.h"

#include "core/mission_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

ENGINE_COMPONENT(MissionNode, engine::Component)
void MissionNode::Describe(engine::TypeBuilder<MissionNode>& t) {
    t.Field("nodeName", &MissionNode::nodeName);
    t.Field("isActive", &MissionNode::isActive);
    t.Field("type", &MissionNode::type);
    t.Field("nextNodes", &MissionNode::nextNodes);
    t.Field("missionHandle", &MissionNode::missionHandle);
    t.Field("ruinCarCount", &MissionNode::ruinCarCount);
    t.Field("cargoCount", &MissionNode::cargoCount);
    t.Method("MissionInit", &MissionNode::MissionInit);
    t.Method("MissionStart", &MissionNode::MissionStart);
    t.Method("MissionComplete", &MissionNode::MissionComplete);
    t.Method("MissionFail", &MissionNode::MissionFail);
    t.Method("StartNextNodes", &MissionNode::StartNextNodes);
}

void MissionNode::MissionInit() { gameObject()->SetName(nodeName); }

void MissionNode::MissionStart() {
    isActive = true;
    gameObject()->SetName(nodeName + "--Running...");
    // Only the direct parent is searched. A step nested deeper, with no handle set beforehand,
    // still runs but leaves nowTarget untouched.
    if (!missionHandle) {
        if (engine::Transform* parent = transform()->parent())
            missionHandle = parent->gameObject()->GetComponent<MissionHandle>();
    }
    // Steps started one after another overwrite each other here, so the handle keeps only the
    // latest.
    if (MissionHandle* handle = missionHandle.Get()) handle->nowTarget = this;
}

void MissionNode::MissionComplete() {
    gameObject()->SetName(nodeName + "-Finish");
    isActive = false;
}

void MissionNode::MissionFail() {}

void MissionNode::StartNextNodes() {
    // A snapshot: a successor that relinks or destroys steps while it starts does not disturb this loop.
    const std::vector<engine::Ref<MissionNode>> next = nextNodes;
    for (const auto& n : next)
        if (MissionNode* node = n.Get()) node->MissionStart();
}
