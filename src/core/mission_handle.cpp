/*
 * Keeps the steps of a mission as child objects and as plain records. LoadNode replaces the steps
 * with copies built from nodesSave, and SaveNodes writes the steps back into it. Loading does not
 * link or start anything: InitNodes has to follow, which fills each step's nextNodes from the
 * order CollectNodes returns and starts the first one.
 */
#include "core/mission_handle.h"

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"

namespace {

using Kind = MissionNode::MissionNodeType;

bool Gone(const MissionNode* n) {
    // Both are tested because ClearNode destroys either the component or its whole object.
    return !n || n->IsDestroyPending() || n->gameObject()->IsDestroyPending();
}

}  // namespace

ENGINE_RECORD(MissionNodeData)
void MissionNodeData::Describe(engine::RecordBuilder<MissionNodeData>& r) {
    r.Field("name", &MissionNodeData::name);
    r.Field("position", &MissionNodeData::position);
    r.Field("angle", &MissionNodeData::angle);
    r.Field("scale", &MissionNodeData::scale);
    r.Field("type", &MissionNodeData::type);
    r.Field("ruinCarCount", &MissionNodeData::ruinCarCount);
    r.Field("cargoCount", &MissionNodeData::cargoCount);
}

ENGINE_COMPONENT(MissionHandle, engine::Component)
void MissionHandle::Describe(engine::TypeBuilder<MissionHandle>& t) {
    t.Field("loadPath", &MissionHandle::loadPath);
    t.Field("nodesSave", &MissionHandle::nodesSave);
    t.Field("nodes", &MissionHandle::nodes);
    t.Field("nowTarget", &MissionHandle::nowTarget);
    t.Method("InitNodes", &MissionHandle::InitNodes);
    t.Method("LoadNode", &MissionHandle::LoadNode);
    t.Method("ClearNode", &MissionHandle::ClearNode);
    t.Method("SaveNodes", &MissionHandle::SaveNodes);
}

std::vector<MissionNode*> MissionHandle::CollectNodes() const {
    std::vector<MissionNode*> out;
    // Objects destroyed at the end of this frame (a ClearNode just before a load) are no longer steps.
    for (MissionNode* n : gameObject()->GetComponentsInChildren<MissionNode>(false))
        if (!Gone(n)) out.push_back(n);
    return out;
}

void MissionHandle::InitNodes() {
    const std::vector<MissionNode*> found = CollectNodes();
    nodes.assign(found.begin(), found.end());
    const size_t count = found.size();
    // Sequence steps S and Parallel steps P in the order S1, P1, P2, S2 give S1 the successors P1
    // and P2, and P1 and P2 each the successor S2; S2 gets none.
    for (size_t i = 0; i < count; ++i) {
        MissionNode* node = found[i];
        // Emptied first, so a second InitNodes does not list successors twice.
        node->nextNodes.clear();
        if (node->type == Kind::Sequence) {
            if (i + 1 >= count) continue;
            if (found[i + 1]->type == Kind::Sequence) {
                node->nextNodes.push_back(found[i + 1]);
            } else {
                for (size_t j = i + 1; j < count && found[j]->type == Kind::Parallel; ++j)
                    node->nextNodes.push_back(found[j]);
            }
        } else {
            // Skips the other steps of the same parallel group; a group at the end finds no
            // successor.
            for (size_t j = i + 1; j < count; ++j)
                if (found[j]->type == Kind::Sequence) {
                    node->nextNodes.push_back(found[j]);
                    break;
                }
        }
    }
    // Handles, not pointers: a step's MissionInit may destroy another step.
    const std::vector<engine::Ref<MissionNode>> snapshot = nodes;
    // All steps are initialised before the first starts. Otherwise a later MissionInit, such as
    // the one of MClickMissionNode that hides its object, could hide what the first step had just
    // shown.
    for (const auto& n : snapshot)
        if (MissionNode* node = n.Get()) node->MissionInit();
    if (!snapshot.empty())
        if (MissionNode* first = snapshot.front().Get()) first->MissionStart();
}

engine::GameObject* MissionHandle::InstantiateNode(const std::shared_ptr<engine::Template>& nodeTemplate) {
    return engine::Instantiate(nodeTemplate);
}

void MissionHandle::LoadNode() {
    // With no records the present steps stay, because ClearNode is not reached.
    if (nodesSave.empty()) return;
    ClearNode();
    // A copy: a node's creation hooks could touch the handle's records.
    const std::vector<MissionNodeData> records = nodesSave;
    for (const MissionNodeData& record : records) {
        const std::string path = loadPath + record.name;
        std::shared_ptr<engine::Template> nodeTemplate;
        if (engine::Resources::IsValidPath(path) && engine::Resources::Exists<engine::Template>(path))
            nodeTemplate = engine::Resources::Load<engine::Template>(path);
        if (!nodeTemplate) {
            engine::LogError("Can not find Node Prefab:" + loadPath + record.name, this);
            continue;
        }
        engine::GameObject* copy = InstantiateNode(nodeTemplate);
        if (!copy) continue;
        MissionNode* node = copy->GetComponent<MissionNode>();
        if (!node) {
            engine::LogError("Node Prefab " + path + " has no MissionNode; skipped", this);
            // The copy has already been created at this point, so skipping the record also means
            // removing it again.
            engine::Destroy(copy);
            continue;
        }
        engine::Transform* t = copy->transform();
        // World position and angles, as SaveNodes stored them, so they are set before SetParent,
        // whose true argument keeps the world pose.
        t->SetPosition(record.position);
        t->SetEulerAngles(record.angle);
        t->SetLocalScale(record.scale);
        node->type = record.type;
        t->SetParent(transform(), true);
        node->missionHandle = this;
        copy->SetName(record.name);
        node->ruinCarCount = record.ruinCarCount;
        node->cargoCount = record.cargoCount;
    }
    const std::vector<MissionNode*> found = CollectNodes();
    nodes.assign(found.begin(), found.end());
}

void MissionHandle::ClearNode() {
    // CollectNodes returns its own list, so destroying steps does not disturb the loop.
    for (MissionNode* node : CollectNodes()) {
        // A step on the handle's own object goes alone; the handle stays.
        if (node->gameObject() == gameObject()) MorvelMethod::DestroyObject(node);
        else MorvelMethod::DestroyObject(node->gameObject());
    }
    nodes.clear();
}

void MissionHandle::SaveNodes() {
    // A handle with no children keeps its records, so saving before a load does not erase the
    // mission.
    if (transform()->childCount() == 0 && !nodesSave.empty()) return;
    const std::vector<MissionNode*> found = CollectNodes();
    nodesSave.clear();
    for (MissionNode* node : found) {
        const engine::Transform* t = node->transform();
        MissionNodeData record;
        // LoadNode appends this to loadPath, so nodeName has to match a template there; the
        // object's own name is not used.
        record.name = node->nodeName;
        record.position = t->position();
        record.angle = t->eulerAngles();
        record.scale = t->localScale();
        record.type = node->type;
        record.ruinCarCount = node->ruinCarCount;
        record.cargoCount = node->cargoCount;
        nodesSave.push_back(std::move(record));
    }
}
