#pragma once
// Per-view follow points of one vehicle: the chase camera follows the point named after its current view
// (the driver's seat for the cabin view, the hook for a crane view) instead of the vehicle itself.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/record_registry.h"
#include "engine/core/transform.h"

struct SmoothFllowTarget {
    std::string name;                   // a view name
    engine::Ref<engine::Transform> target;

    static void Describe(engine::RecordBuilder<SmoothFllowTarget>& r);
};

class SmoothFllowTargetList : public engine::Component {
    ENGINE_TYPE(SmoothFllowTargetList)

    std::vector<SmoothFllowTarget> list;

    // The point of the first entry named cameraName, or null when there is none (or it is gone).
    engine::Transform* GetTarget(std::string_view cameraName) const;
};
