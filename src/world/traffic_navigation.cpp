#include "world/traffic_navigation.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "world/mini_map.h"

ENGINE_COMPONENT(TrafficNavigation, engine::Component)
ENGINE_RECORD(TrafficWorldNavigationItems)
ENGINE_RECORD(TrafficMapNavigationItems)

void TrafficWorldNavigationItems::Describe(engine::RecordBuilder<TrafficWorldNavigationItems>& r) {
    r.Field("itemUnit", &TrafficWorldNavigationItems::itemUnit);
    r.Field("itemParent", &TrafficWorldNavigationItems::itemParent);
}

void TrafficMapNavigationItems::Describe(engine::RecordBuilder<TrafficMapNavigationItems>& r) {
    r.Field("itemUnit", &TrafficMapNavigationItems::itemUnit);
    r.Field("map", &TrafficMapNavigationItems::map);
    r.Field("useMapScale", &TrafficMapNavigationItems::useMapScale);
}

void TrafficNavigation::Describe(engine::TypeBuilder<TrafficNavigation>& t) {
    t.Field("closeDistanceThreshold", &TrafficNavigation::closeDistanceThreshold);
    t.Field("cullInverseThreshold", &TrafficNavigation::cullInverseThreshold);
    t.Field("singleLaneWidth", &TrafficNavigation::singleLaneWidth);
    t.Field("nearCrossCount", &TrafficNavigation::nearCrossCount);
    t.Field("showBlockToRoadPath", &TrafficNavigation::showBlockToRoadPath);
    t.Field("useInveRoadPoint", &TrafficNavigation::useInveRoadPoint);
    t.Field("pointRecaculateMoveOffset", &TrafficNavigation::pointRecaculateMoveOffset);
    t.Field("supportInverse", &TrafficNavigation::supportInverse);
    t.Field("cullInversePointFlag", &TrafficNavigation::cullInversePointFlag);
    t.Field("worldNavigationPathConfigure", &TrafficNavigation::worldNavigationPathConfigure);
    t.Field("mapNavigationPathConfigure", &TrafficNavigation::mapNavigationPathConfigure);
    t.Field("setDontDestory", &TrafficNavigation::setDontDestory);
    t.Field("forceAllCrossTimeInterval", &TrafficNavigation::forceAllCrossTimeInterval);
    t.Field("crossSearchType", &TrafficNavigation::crossSearchType);
    t.Method("ClearNavigations", &TrafficNavigation::ClearNavigations);
    t.Method("ToggleNavigation", &TrafficNavigation::ToggleNavigation);
}

TrafficNavigation* TrafficNavigation::GetInstance() {
    if (!_instance) _instance = engine::FindObjectOfType<TrafficNavigation>();
    return _instance.Get();
}

void TrafficNavigation::Awake() { _instance = this; }

TrafficNavigationPath* TrafficNavigation::AddNavigation(engine::Transform* source, engine::Transform* target,
                                                       NavigationOption option) {
    if (!source || !target) {
        engine::LogError("Error: Empty Targets ", this);
        return nullptr;
    }
    for (TrafficNavigationPath& p : targetNavigationList)
        if (p.source.Get() == source && p.target.Get() == target) return &p;
    targetNavigationList.push_back({option, source, target});
    engine::Log("TrafficNavigation: route " + source->gameObject()->name() + " -> " + target->gameObject()->name() +
                    " (not drawn yet)",
                this);
    return &targetNavigationList.back();
}

void TrafficNavigation::ClearNavigations() {
    targetNavigationList.clear();
    engine::Log("TrafficNavigation: routes cleared", this);
}

void TrafficNavigation::ToggleNavigation(bool flag) {
    SetEnabled(flag);
    engine::Log(std::string("TrafficNavigation: ") + (flag ? "on" : "off"), this);
}
