#pragma once
// One step of a mission: a component on a child object of a MissionHandle. The handle links the steps by their
// hierarchy order and kind; a step runs its own condition and, when it holds, completes and starts the steps
// linked after it. Idle after MissionInit (object named nodeName), running after MissionStart (isActive, name
// nodeName + "--Running...", the handle's nowTarget), finished after MissionComplete (name nodeName + "-Finish").
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

class MissionHandle;

class MissionNode : public engine::Component {
    ENGINE_TYPE(MissionNode)
    // Sequence steps fan out to the run of parallel steps after them; parallel steps start the next sequence step.
    enum class MissionNodeType { Sequence = 0, Parallel = 1 };

    std::string nodeName;
    bool isActive = false;
    MissionNodeType type = MissionNodeType::Sequence;
    std::vector<engine::Ref<MissionNode>> nextNodes;  // filled by the handle's link
    engine::Ref<MissionHandle> missionHandle;         // set by the load, or found on the parent object at start
    int ruinCarCount = 0;
    int cargoCount = 0;

    // Gives the object the name nodeName.
    virtual void MissionInit();
    // Marks the step running, renames its object, finds its handle when unset and becomes the handle's nowTarget.
    virtual void MissionStart();
    // Marks the step finished and renames its object; starts no successor (each kind does that itself).
    virtual void MissionComplete();
    // Does nothing: a mission fails through the level rules, never through a step.
    virtual void MissionFail();
    // Calls MissionStart on every step of nextNodes, in list order (destroyed ones skipped).
    void StartNextNodes();
};

ENGINE_ENUM_NAMES(MissionNode::MissionNodeType, "Sequence", "Parallel");
