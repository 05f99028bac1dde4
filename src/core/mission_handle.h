#pragma once
// The root of a mission: collects the MissionNode steps on its object and active descendants (hierarchy order),
// links them by kind, initialises them all and starts the first. A mission is stored either as node objects
// under the handle, or as saved records (nodesSave) rebuilt from per-kind node templates under loadPath.
#include <memory>
#include <string>
#include <vector>

#include "core/mission_node.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

// One saved step. In templates: {"name": "MClickMissionNode", "position": [x, y, z], "angle": [x, y, z],
// "scale": [x, y, z], "type": "Parallel", "ruinCarCount": 0, "cargoCount": 0} (omitted keys keep the defaults).
struct MissionNodeData {
    std::string name;                                  // the step's nodeName and its template's name under loadPath
    engine::Vector3 position{0, 0, 0};                 // world position
    engine::Vector3 angle{0, 0, 0};                    // world Euler angles, degrees
    engine::Vector3 scale{1, 1, 1};                    // local scale
    MissionNode::MissionNodeType type = MissionNode::MissionNodeType::Sequence;
    int ruinCarCount = 0;
    int cargoCount = 0;
    bool operator==(const MissionNodeData&) const = default;
    static void Describe(engine::RecordBuilder<MissionNodeData>& r);
};

class MissionHandle : public engine::Component {
    ENGINE_TYPE(MissionHandle)
    std::string loadPath;                          // resource folder prefix of the node templates ("Mission/")
    std::vector<MissionNodeData> nodesSave;        // the saved mission; may be empty
    std::vector<engine::Ref<MissionNode>> nodes;   // the steps found at the last link, load or clear
    engine::Ref<MissionNode> nowTarget;            // the step started most recently

    // Collects and links the steps, runs MissionInit on each in order and MissionStart on the first.
    void InitNodes();
    // Rebuilds the step objects from nodesSave (nothing when it is empty); a missing template is logged and skipped.
    void LoadNode();
    // Destroys every step object under the handle (at the end of the frame while the game runs).
    void ClearNode();
    // Writes nodesSave from the step objects (authoring); keeps an existing save when the handle has no children.
    void SaveNodes();
    // A plain copy of a node template (a scene-object template); null when it cannot be made.
    engine::GameObject* InstantiateNode(const std::shared_ptr<engine::Template>& nodeTemplate);

    // The MissionNode components on this object and its active descendants, depth first in child order; steps
    // whose object or component is already being destroyed are left out.
    std::vector<MissionNode*> CollectNodes() const;
};
