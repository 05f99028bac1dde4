#include "core/smooth_fllow_target_list.h"

ENGINE_COMPONENT(SmoothFllowTargetList, engine::Component)

void SmoothFllowTargetList::Describe(engine::TypeBuilder<SmoothFllowTargetList>& t) {
    t.Field("list", &SmoothFllowTargetList::list);
}

engine::Transform* SmoothFllowTargetList::GetTarget(std::string_view cameraName) const {
    for (const SmoothFllowTarget& e : list)
        if (e.name == cameraName) return e.target.Get();
    return nullptr;
}
