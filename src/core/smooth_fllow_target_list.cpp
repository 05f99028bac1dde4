/*
 * Registers the follow-point list's fields by name and finds a point by view name.
 */
#include "core/smooth_fllow_target_list.h"

ENGINE_RECORD(SmoothFllowTarget)
void SmoothFllowTarget::Describe(engine::RecordBuilder<SmoothFllowTarget>& r) {
    r.Field("name", &SmoothFllowTarget::name);
    r.Field("target", &SmoothFllowTarget::target);
}

ENGINE_COMPONENT(SmoothFllowTargetList, engine::Component)

void SmoothFllowTargetList::Describe(engine::TypeBuilder<SmoothFllowTargetList>& t) {
    t.Field("list", &SmoothFllowTargetList::list);
}

engine::Transform* SmoothFllowTargetList::GetTarget(std::string_view cameraName) const {
    // With duplicate names the first match decides, even if its target is gone.
    for (const SmoothFllowTarget& e : list)
        if (e.name == cameraName) return e.target.Get();
    // On null, SmoothFollow::viewTarget falls back to the target itself.
    return nullptr;
}
