#include "world/traffic_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <stdexcept>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "world/mini_map.h"
#include "world/spline_adapter.h"
#include "world/traffic_cross.h"

ENGINE_COMPONENT(TrafficNavigation, engine::Component)
ENGINE_RECORD(TrafficWorldNavigationItems)
ENGINE_RECORD(TrafficMapNavigationItems)
ENGINE_RECORD(TrafficCrossPath)

using engine::Spline;
using engine::Vector3;

namespace {

float GroundDistance(Vector3 a, Vector3 b) {
    a.y = 0;
    b.y = 0;
    return glm::length(a - b);
}

float LineLength(const std::vector<Vector3>& pts) {
    float l = 0;
    for (size_t i = 1; i < pts.size(); ++i) l += GroundDistance(pts[i - 1], pts[i]);
    return l;
}

}  // namespace

void TrafficWorldNavigationItems::Describe(engine::RecordBuilder<TrafficWorldNavigationItems>& r) {
    r.Field("itemUnit", &TrafficWorldNavigationItems::itemUnit);
    r.Field("itemParent", &TrafficWorldNavigationItems::itemParent);
}

void TrafficWorldNavigationItems::DestroyItems() {
    for (auto& g : straightItems)
        if (g) MorvelMethod::DestroyObject(g.Get());
    for (auto& g : dotItems)
        if (g) MorvelMethod::DestroyObject(g.Get());
    straightItems.clear();
    dotItems.clear();
}

void TrafficMapNavigationItems::Describe(engine::RecordBuilder<TrafficMapNavigationItems>& r) {
    r.Field("itemUnit", &TrafficMapNavigationItems::itemUnit);
    r.Field("map", &TrafficMapNavigationItems::map);
    r.Field("useMapScale", &TrafficMapNavigationItems::useMapScale);
}

void TrafficCrossPath::Describe(engine::RecordBuilder<TrafficCrossPath>& r) {
    r.Field("crosses", &TrafficCrossPath::crosses);
    r.Field("length", &TrafficCrossPath::length);
}

void TrafficWorldPath::ResetToPresetPath(const TrafficCrossPath& preset, const std::vector<TrafficCross*>& list) {
    crosses.clear();
    points.clear();
    for (int i : preset.crosses)
        if (i >= 0 && static_cast<size_t>(i) < list.size()) crosses.push_back(list[static_cast<size_t>(i)]);
    length = preset.length;
}

// ---- route ends ----

Vector3 TrafficNavigationPoint::PointPosition() const { return point ? point->position() : Vector3(0.0f); }

Vector3 TrafficNavigationPoint::navigationPosition() const {
    if (specialArea && specialArea->navigationPoint) return specialArea->navigationPoint->position();
    return PointPosition();
}

int TrafficNavigationPoint::pointIndexBackward() const {
    return nearstControlPoint ? nearstControlPoint->index() : -1;
}

bool TrafficNavigationPoint::CheckPositionChange() const {
    if (!point) return false;
    if (!nearstRoad || !nearstControlPoint) return true;
    return glm::length(prePosition - PointPosition()) > moveOffset;
}

void TrafficNavigationPoint::FreshInfo() {
    oldNearstCross = nearstCross;
    oldNearstRoad = nearstRoad;
    prePosition = PointPosition();
}

bool TrafficNavigationPath::CheckNavigationCrossChange() const {
    for (const TrafficNavigationPoint* p : {&sourcePoint, &targetPoint})
        if (!p->nearstCross || p->nearstCross.Get() != p->oldNearstCross.Get()) return true;
    return false;
}

bool TrafficNavigationPath::CheckNavigationRoadChange() const {
    for (const TrafficNavigationPoint* p : {&sourcePoint, &targetPoint})
        if (!p->nearstRoad || p->nearstRoad.Get() != p->oldNearstRoad.Get()) return true;
    return false;
}

void TrafficNavigationPath::DestroyItems() {
    worldNavigation.DestroyItems();
    mapNavigation.DestroyItems();
}

// ---- the component ----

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
    t.Field("autoInActiveRoads", &TrafficNavigation::autoInActiveRoads);
    t.Field("inactiveRoadDelay", &TrafficNavigation::inactiveRoadDelay);
    t.Field("roadParent", &TrafficNavigation::roadParent);
    t.Field("trafficRoads", &TrafficNavigation::trafficRoads);
    t.Field("crossParent", &TrafficNavigation::crossParent);
    t.Field("crossList", &TrafficNavigation::crossList);
    t.Field("specialAreaRoadParent", &TrafficNavigation::specialAreaRoadParent);
    t.Field("specialAreaRoadList", &TrafficNavigation::specialAreaRoadList);
    t.Field("specialNavigationAreaParent", &TrafficNavigation::specialNavigationAreaParent);
    t.Field("specialNavigationAreaList", &TrafficNavigation::specialNavigationAreaList);
    t.Field("forceAllCrossTimeInterval", &TrafficNavigation::forceAllCrossTimeInterval);
    t.Field("crossSearchType", &TrafficNavigation::crossSearchType);
    t.Field("crossPathList", &TrafficNavigation::crossPathList);
    t.Method("ClearNavigations", &TrafficNavigation::ClearNavigations);
    t.Method("ToggleNavigation", static_cast<void (TrafficNavigation::*)(bool)>(&TrafficNavigation::ToggleNavigation));
}

TrafficNavigation* TrafficNavigation::GetInstance() {
    if (!_instance) _instance = engine::FindObjectOfType<TrafficNavigation>();
    return _instance.Get();
}

void TrafficNavigation::Awake() {
    _instance = this;
    RefreshStatics();
}

void TrafficNavigation::Start() {
    if (setDontDestory) if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(gameObject());
    if (autoInActiveRoads)
        Invoke(
            [this] {
                for (auto& r : trafficRoads)
                    if (r) {
                        r->SetEnabled(false);
                        r->gameObject()->SetActive(false);
                    }
            },
            inactiveRoadDelay);
}

void TrafficNavigation::RefreshStatics() {
    staticDistanceThreshold = closeDistanceThreshold;
    staticCullInverseThreshold = cullInverseThreshold;
    staticLaneWidth = singleLaneWidth;
    staticNearCrossCount = nearCrossCount;
    staticShowBlockToRoadPath = showBlockToRoadPath;
    staticUseInveRoadPoint = useInveRoadPoint;
}

std::vector<TrafficCross*> TrafficNavigation::Crosses() const {
    std::vector<TrafficCross*> out;
    out.reserve(crossList.size());
    for (const auto& c : crossList) out.push_back(c.Get());
    return out;
}

void TrafficNavigation::Update() {
    if (trafficRoads.empty() || targetNavigationList.empty()) return;
    TrafficCrossSearchOption m = crossSearchType;
    if (m == TrafficCrossSearchOption::NearCross) {
        if (forceAllCrossTimeLeft > 0) forceAllCrossTimeLeft -= static_cast<float>(engine::Time::deltaTime);
        if (forceAllCrossTimeLeft <= 0) {
            forceAllCrossTimeLeft = forceAllCrossTimeInterval;
            m = TrafficCrossSearchOption::AllCross;
        }
    }
    if (m == TrafficCrossSearchOption::AllCross) ++fullSearchFrames;
    UpdateNavigationPath(m);
    RefreshStatics();
}

TrafficNavigationPath* TrafficNavigation::AddNavigation(engine::Transform* source, engine::Transform* target,
                                                       NavigationOption option) {
    if (!source || !target) {
        engine::LogError("Error: Empty Targets ", this);
        return nullptr;
    }
    RefreshStatics();
    TrafficNavigationPath* route = GetNavigationPath(source, target);
    if (!route) {
        auto r = std::make_unique<TrafficNavigationPath>();
        r->sourcePoint.point = source;
        r->targetPoint.point = target;
        r->sourcePoint.moveOffset = r->targetPoint.moveOffset = pointRecaculateMoveOffset;
        r->supportInverse = supportInverse;
        r->cullInversePointFlag = cullInversePointFlag;
        r->worldNavigation.itemUnit = worldNavigationPathConfigure.itemUnit;
        r->worldNavigation.itemParent = worldNavigationPathConfigure.itemParent;
        r->mapNavigation.itemUnit = mapNavigationPathConfigure.itemUnit;
        r->mapNavigation.map = mapNavigationPathConfigure.map;
        r->mapNavigation.useMapScale = mapNavigationPathConfigure.useMapScale;
        UpdateNavigationPath(r.get(), TrafficCrossSearchOption::AllCross);
        targetNavigationList.push_back(std::move(r));
        route = targetNavigationList.back().get();
    }
    route->navigationOption = option;
    Redraw(*route);
    return route;
}

void TrafficNavigation::ClearNavigations() {
    for (auto& r : targetNavigationList) r->DestroyItems();
    targetNavigationList.clear();
}

TrafficNavigationPath* TrafficNavigation::GetNavigationPath(const engine::Transform* source,
                                                           const engine::Transform* target) const {
    for (const auto& r : targetNavigationList)
        if (r->sourcePoint.point.Get() == source && r->targetPoint.point.Get() == target) return r.get();
    return nullptr;
}

void TrafficNavigation::DeleteNavigation(const engine::Transform* source, const engine::Transform* target) {
    const size_t tries = targetNavigationList.size();
    for (size_t i = 0; i < tries; ++i)
        if (TrafficNavigationPath* r = GetNavigationPath(source, target)) DeleteNavigation(r);
}

void TrafficNavigation::DeleteNavigation(TrafficNavigationPath* route) {
    if (!route) return;
    route->DestroyItems();
    auto it = std::find_if(targetNavigationList.begin(), targetNavigationList.end(),
                           [&](const auto& r) { return r.get() == route; });
    if (it != targetNavigationList.end()) targetNavigationList.erase(it);
}

TrafficNavigationPath* TrafficNavigation::ChangeNavigationPoint(TrafficNavigationPath* route,
                                                               engine::Transform* source, engine::Transform* target) {
    if (!route) return nullptr;
    if (source) route->sourcePoint.point = source;
    if (target) route->targetPoint.point = target;
    UpdateNavigationPath(route, TrafficCrossSearchOption::AllCross);
    return route;
}

TrafficNavigationPath* TrafficNavigation::ChangeNavigationMapParent(TrafficNavigationPath* route, MiniMap* map) {
    if (!route) return nullptr;
    route->mapNavigation.map = map;
    UpdateNavigationPath(route, crossSearchType);
    return route;
}

void TrafficNavigation::ToggleNavigation(bool flag) {
    SetEnabled(flag);
    if (flag) {
        UpdateNavigationPath(TrafficCrossSearchOption::AllCross);
        for (auto& r : targetNavigationList) Redraw(*r);  // a stationary car would otherwise see nothing
    } else {
        for (auto& r : targetNavigationList) r->DestroyItems();
    }
}

void TrafficNavigation::UpdateNavigationPath(TrafficCrossSearchOption option) {
    for (size_t i = 0; i < targetNavigationList.size(); ++i) UpdateNavigationPath(targetNavigationList[i].get(), option);
}

void TrafficNavigation::UpdateNavigationPath(TrafficNavigationPath* route, TrafficCrossSearchOption m) {
    if (!route) {
        engine::LogErrorLimited("TrafficNavigation.null", "Error: Null Navigation", this);
        return;
    }
    if (!route->sourcePoint.point || !route->targetPoint.point) {
        route->DestroyItems();
        engine::LogErrorLimited("TrafficNavigation.nullPoint", "Error: Null Navigation Point", this);
        return;
    }
    const auto& cp = route->crossPath.crosses;
    const bool a = !cp.empty() && (cp.front() != route->sourcePoint.nearstCross.Get() ||
                                   cp.back() != route->targetPoint.nearstCross.Get());
    const bool b = route->sourcePoint.CheckPositionChange();
    const bool c = route->targetPoint.CheckPositionChange();
    MiniMap* map = route->mapNavigation.map.Get();
    const bool d = map && map->scale != route->mapNavigation.old_mapScale;
    try {
        if (a) m = TrafficCrossSearchOption::AllCross;
        if (b) UpdateNavigationPoint(route->sourcePoint, m);
        if (c) UpdateNavigationPoint(route->targetPoint, m);
        const bool f = route->matchPaths.empty() || route->CheckNavigationCrossChange() ||
                       route->CheckNavigationRoadChange();
        if (a || f) {
            UpdateNearstPath(*route);
        } else if (b || c) {
            ComputePoints(*route, route->crossPath);
            Redraw(*route);
        } else if (d) {
            route->mapNavigation.old_mapScale = map->scale;
        }
        if (b) route->sourcePoint.FreshInfo();
        if (c) route->targetPoint.FreshInfo();
    } catch (const std::exception& e) {
        engine::LogErrorLimited("TrafficNavigation.update", std::string("TrafficNavigation: ") + e.what(), this);
    }
}

void TrafficNavigation::UpdateNavigationPoint(TrafficNavigationPoint& p, TrafficCrossSearchOption m) {
    ++locateCount;
    if (crossList.empty()) throw std::runtime_error("the scene has no crossings");
    p.specialArea = CheckSpeicalAreaRange(specialNavigationAreaList, p.PointPosition());
    const Vector3 pos = p.navigationPosition();
    p.specialRoad = CheckSpeicalAreaRange(specialAreaRoadList, pos);
    if (TrafficNavigationSpecialRoads* set = p.specialRoad.Get()) {
        p.nearRangeCrossList.clear();
        for (const auto& x : set->connectCrossList) p.nearRangeCrossList.push_back(x.Get());
        p.nearstCross = set->GetNearstCross(pos);
        p.nearstRoad = set->GetNearstRoad(pos, &p.nearstWorldPosition, &p.tf);
    } else {
        std::vector<TrafficCross*> candidates;
        if (m == TrafficCrossSearchOption::NearCross && !p.nearRangeCrossList.empty()) candidates = p.nearRangeCrossList;
        else candidates = Crosses();
        GetNearstCross(p.nearRangeCrossList, candidates, pos, staticNearCrossCount);
        p.nearstCross = p.nearRangeCrossList.empty() ? nullptr : p.nearRangeCrossList.front();
        if (!p.nearstCross) throw std::runtime_error("no crossing near the route end");
        Spline* road = GetNearstRoad(p.nearstCross.Get(), pos, &p.nearstWorldPosition, &p.tf, true);
        if (!road) throw std::runtime_error("crossing " + p.nearstCross->gameObject()->name() + " has no lanes");
        p.nearstRoad = road;
    }
    p.nearstControlPoint = p.nearstRoad ? SplineAdapter::TfToSegment(p.nearstRoad.Get(), p.tf) : nullptr;
}

const TrafficCrossPath& TrafficNavigation::GetNearstCrossPath(const TrafficCross* source,
                                                             const TrafficCross* target) const {
    static const TrafficCrossPath kEmpty;
    const size_t n = crossList.size();
    if (!source || !target || source->crossIndex < 0 || target->crossIndex < 0 ||
        static_cast<size_t>(source->crossIndex) >= n || static_cast<size_t>(target->crossIndex) >= n) {
        engine::LogErrorLimited("TrafficNavigation.index", "TrafficNavigation: crossing outside the path table", this);
        return kEmpty;
    }
    const size_t i = static_cast<size_t>(source->crossIndex) * n + static_cast<size_t>(target->crossIndex);
    if (crossPathList.size() != n * n || i >= crossPathList.size()) {
        engine::LogErrorLimited("TrafficNavigation.table",
                                "TrafficNavigation: the path table holds " + std::to_string(crossPathList.size()) +
                                    " entries, " + std::to_string(n * n) + " expected",
                                this);
        return kEmpty;
    }
    return crossPathList[i];
}

void TrafficNavigation::ComputePoints(TrafficNavigationPath& route, TrafficWorldPath& path) const {
    path.points.clear();
    if (path.crosses.empty()) return;
    path.points.push_back(route.sourcePoint.nearstWorldPosition);
    for (TrafficCross* x : path.crosses)
        if (x) path.points.push_back(x->position());
    path.points.push_back(route.targetPoint.nearstWorldPosition);
}

void TrafficNavigation::UpdateNearstPath(TrafficNavigationPath& route) {
    route.matchPaths.resize(4);
    TrafficCross* s0 = route.sourcePoint.nearstCross.Get();
    TrafficCross* t0 = route.targetPoint.nearstCross.Get();
    TrafficCross* s1 = s0 ? s0->ConnectedCross(route.sourcePoint.nearstRoad.Get()) : nullptr;
    TrafficCross* t1 = t0 ? t0->ConnectedCross(route.targetPoint.nearstRoad.Get()) : nullptr;
    if (!s1) s1 = s0;
    if (!t1) t1 = t0;
    const TrafficCross* from[4] = {s0, s1, s0, s1};
    const TrafficCross* to[4] = {t0, t0, t1, t1};
    const std::vector<TrafficCross*> all = Crosses();
    int best = -1;
    for (int k = 0; k < 4; ++k) {
        TrafficWorldPath& cand = route.matchPaths[static_cast<size_t>(k)];
        cand.ResetToPresetPath(GetNearstCrossPath(from[k], to[k]), all);
        ComputePoints(route, cand);
        if (!cand.points.empty()) cand.length = LineLength(cand.points);
        if (cand.crosses.empty()) continue;
        if (best < 0 || cand.length < route.matchPaths[static_cast<size_t>(best)].length) best = k;
    }
    if (best > 0) std::rotate(route.matchPaths.begin(), route.matchPaths.begin() + best, route.matchPaths.begin() + best + 1);
    route.chosenCandidate = best;
    route.crossPath = route.matchPaths.front();
    if (route.crossPath.crosses.empty()) {
        ++emptyPathCount;
        engine::LogWarningLimited("TrafficNavigation.empty", "Empty Cross Path", this);
        return;
    }
    Redraw(route);
}

void TrafficNavigation::Redraw(TrafficNavigationPath& route) {
    ++route.redraws;
    if (MiniMap* map = route.mapNavigation.map.Get()) route.mapNavigation.old_mapScale = map->scale;
}

// ---- static queries ----

TrafficCross* TrafficNavigation::GetNearstCross(const std::vector<TrafficCross*>& list, Vector3 position) {
    TrafficCross* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (TrafficCross* c : list) {
        if (!c) continue;
        const float d = glm::length(c->position() - position);
        if (d < bestD) bestD = d, best = c;
    }
    return best;
}

void TrafficNavigation::GetNearstCross(std::vector<TrafficCross*>& target, const std::vector<TrafficCross*>& candidates,
                                       Vector3 position, int count) {
    static thread_local std::vector<float> distances;
    target.clear();
    distances.clear();
    const size_t keep = static_cast<size_t>(std::max(count, 1));
    for (TrafficCross* c : candidates) {
        if (!c) continue;
        const float d = glm::length(c->position() - position);
        if (target.size() >= keep && d >= distances.back()) continue;
        const size_t at = static_cast<size_t>(std::upper_bound(distances.begin(), distances.end(), d) - distances.begin());
        distances.insert(distances.begin() + static_cast<long>(at), d);
        target.insert(target.begin() + static_cast<long>(at), c);
        if (target.size() > keep) {
            target.pop_back();
            distances.pop_back();
        }
    }
}

Spline* TrafficNavigation::GetNearstRoad(const TrafficCross* cross, Vector3 position, Vector3* nearstWorldPosition,
                                         float* tf, bool cullWithDirectionAngle) {
    if (!cross) return nullptr;
    Spline* bestRoad = nullptr;
    float best = std::numeric_limits<float>::max();
    Vector3 bestPos(0.0f);
    float bestTf = 0;
    for (int pass = 0; pass < 2 && !bestRoad; ++pass) {
        const bool filter = cullWithDirectionAngle && pass == 0;
        for (const RoadDirection& d : cross->directions)
            for (const auto& e : d.allPoints) {
                if (!e || !e->road()) continue;
                Spline* road = e->road();
                if (filter) {
                    Vector3 v = position - cross->position();
                    Vector3 f = e->transform()->forward();
                    if (e->IsRoadOutPoint()) f = -f;
                    v.y = 0;
                    f.y = 0;
                    const float lv = glm::length(v), lf = glm::length(f);
                    if (lv * lf >= 1e-15f && glm::dot(v, f) / (lv * lf) < 0.0f) continue;  // more than 90 degrees
                }
                Vector3 np(0.0f);
                const float t = SplineAdapter::GetNearestPointTF(road, position, &np);
                const float dist = glm::length(np - position);
                if (dist < best) best = dist, bestRoad = road, bestPos = np, bestTf = t;
            }
        if (!filter) break;
    }
    if (!bestRoad) return nullptr;
    if (nearstWorldPosition) *nearstWorldPosition = bestPos;
    if (tf) *tf = bestTf;
    if (bestTf == -1)
        engine::LogError("Error Tf" + bestRoad->gameObject()->name() + " --> Time " + std::to_string(engine::Time::time),
                         bestRoad);
    return bestRoad;
}

Spline* TrafficNavigation::GetNearstRoad(const std::vector<TrafficCross*>& list, Vector3 position,
                                         Vector3* nearstWorldPosition, float* tf) {
    Spline* bestRoad = nullptr;
    float best = std::numeric_limits<float>::max();
    for (TrafficCross* c : list) {
        Vector3 p(0.0f);
        float t = 0;
        Spline* r = GetNearstRoad(c, position, &p, &t, true);
        if (!r) continue;
        const float d = glm::length(p - position);
        if (d < best) {
            best = d;
            bestRoad = r;
            if (nearstWorldPosition) *nearstWorldPosition = p;
            if (tf) *tf = t;
        }
    }
    return bestRoad;
}

void TrafficNavigation::SetToNavigationPosition(Vector3 position, engine::Transform* t, bool setRotation) {
    if (!t) return;
    Vector3 p(0.0f);
    float tf = 0;
    Spline* road = GetNearstRoad(Crosses(), position, &p, &tf);
    if (!road) return;
    t->SetPosition(p + Vector3(0, 0.5f, 0));
    if (auto* body = t->gameObject()->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
    if (setRotation) {
        const Vector3 f = SplineAdapter::TfToForward(road, tf);
        float heading = glm::degrees(std::atan2(f.x, f.z));
        if (heading < 0) heading += 360.0f;
        t->SetEulerAngles(Vector3(0, heading, 0));
    }
}

// ---- preparation ----

namespace {
template <class T>
void FillUnder(engine::Transform* parent, std::vector<engine::Ref<T>>& list) {
    if (!parent) return;
    list.clear();
    for (T* c : parent->gameObject()->GetComponentsInChildren<T>(false)) list.emplace_back(c);
}
}  // namespace

void TrafficNavigation::FreshRoadList() { FillUnder(roadParent.Get(), trafficRoads); }
void TrafficNavigation::FreshCrossList() { FillUnder(crossParent.Get(), crossList); }
void TrafficNavigation::FreshSpecialRoadList() { FillUnder(specialAreaRoadParent.Get(), specialAreaRoadList); }
void TrafficNavigation::FreshSpecialNavigationArea() {
    FillUnder(specialNavigationAreaParent.Get(), specialNavigationAreaList);
}

void TrafficNavigation::GetRoadsAndCross() {
    FreshRoadList();
    FreshCrossList();
    FreshSpecialRoadList();
    FreshSpecialNavigationArea();
}

void TrafficNavigation::InitTraffic() {
    const bool playing = !MorvelMethod::authoringHost;
    for (size_t i = 0; i < trafficRoads.size(); ++i) {
        Spline* s = trafficRoads[i].Get();
        if (!s) continue;
        s->gameObject()->SetName("TrafficRoad_" + std::to_string(i));
        SplineAdapter::ForceRefresh(s);
        if (playing) s->SetEnabled(false);
    }
    for (size_t i = 0; i < crossList.size(); ++i) {
        TrafficCross* c = crossList[i].Get();
        if (!c) continue;
        c->gameObject()->SetName("TrafficCross_" + std::to_string(i));
        c->crossIndex = static_cast<int>(i);
        c->InitTrafficCross();
        c->CheckDirectionsError();
    }
    const auto all = Crosses();
    for (size_t i = 0; i < specialAreaRoadList.size(); ++i)
        if (auto* r = specialAreaRoadList[i].Get()) {
            r->gameObject()->SetName("SpecialRoads_" + std::to_string(i));
            r->GetCrossPointList();
            r->GetAreaRangeList();
            r->Init(all);
        }
    for (size_t i = 0; i < specialNavigationAreaList.size(); ++i)
        if (auto* a = specialNavigationAreaList[i].Get()) {
            a->gameObject()->SetName("SpecialNavigationAreas_" + std::to_string(i));
            a->GetNavigationPoint();
            a->GetAreaRangeList();
        }
}

void TrafficNavigation::RemoveStraightPoints() {
    for (auto& r : trafficRoads)
        if (r) RemoveStraightPoints(r.Get(), 1.0f);
}

void TrafficNavigation::RemoveStraightPoints(Spline* spline, float maxAngle) {
    if (!spline) return;
    int i = 1;
    while (i + 1 < spline->ControlPointCount()) {
        const Vector3 a = spline->ControlPoint(i - 1)->transform()->position();
        const Vector3 b = spline->ControlPoint(i)->transform()->position();
        const Vector3 c = spline->ControlPoint(i + 1)->transform()->position();
        const Vector3 u = b - a, v = c - b;
        const float lu = glm::length(u), lv = glm::length(v);
        float angle = 0;
        if (lu * lv >= 1e-15f) angle = glm::degrees(std::acos(std::clamp(glm::dot(u, v) / (lu * lv), -1.0f, 1.0f)));
        if (maxAngle >= angle) spline->Delete(spline->ControlPoint(i));
        else ++i;
    }
}

std::vector<TrafficCrossPath> BuildCrossPathTable(const std::vector<TrafficCross*>& crosses,
                                                  const std::vector<Spline*>& lanes) {
    const size_t n = crosses.size();
    std::vector<std::vector<std::pair<size_t, float>>> out(n);
    auto indexOf = [&](const TrafficCross* c) -> long {
        if (!c || c->crossIndex < 0 || static_cast<size_t>(c->crossIndex) >= n || crosses[static_cast<size_t>(c->crossIndex)] != c)
            return -1;
        return c->crossIndex;
    };
    for (Spline* lane : lanes) {
        const long a = indexOf(TrafficCross::GetTrafficCross(lane, true));
        const long b = indexOf(TrafficCross::GetTrafficCross(lane, false));
        if (a < 0 || b < 0 || a == b) continue;
        out[static_cast<size_t>(a)].push_back({static_cast<size_t>(b), lane->Length()});
    }
    std::vector<TrafficCrossPath> table(n * n);
    std::vector<float> dist(n);
    std::vector<long> prev(n);
    using Item = std::pair<float, size_t>;
    for (size_t s = 0; s < n; ++s) {
        std::fill(dist.begin(), dist.end(), std::numeric_limits<float>::infinity());
        std::fill(prev.begin(), prev.end(), -1);
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
        dist[s] = 0;
        q.push({0.0f, s});
        while (!q.empty()) {
            auto [d, u] = q.top();
            q.pop();
            if (d > dist[u]) continue;
            for (auto [v, w] : out[u])
                if (d + w < dist[v]) {
                    dist[v] = d + w;
                    prev[v] = static_cast<long>(u);
                    q.push({dist[v], v});
                }
        }
        for (size_t t = 0; t < n; ++t) {
            if (!std::isfinite(dist[t])) continue;
            TrafficCrossPath& e = table[s * n + t];
            e.length = dist[t];
            for (long x = static_cast<long>(t); x >= 0; x = prev[static_cast<size_t>(x)]) e.crosses.push_back(static_cast<int>(x));
            std::reverse(e.crosses.begin(), e.crosses.end());
        }
    }
    return table;
}

int MakeTurnLinks(const std::vector<TrafficCross*>& crosses) {
    int links = 0;
    for (TrafficCross* c : crosses) {
        if (!c) continue;
        for (RoadDirection& d : c->directions)
            for (const auto& e : d.allPoints)
                if (e && e->IsRoadOutPoint()) e->ClearPoints();
        if (c->directions.size() == 1) {
            c->directions.front().AddReturnConnect();
            for (auto* e : c->directions.front().ClearAndGetPointInOrOutList(false)) links += static_cast<int>(e->nextPoints.size());
            continue;
        }
        for (size_t i = 0; i < c->directions.size(); ++i)
            for (TrafficCrossPointInfo* arrive : c->directions[i].ClearAndGetPointInOrOutList(false))
                for (size_t j = 0; j < c->directions.size(); ++j) {
                    if (j == i) continue;
                    for (TrafficCrossPointInfo* leave : c->directions[j].ClearAndGetPointInOrOutList(true)) {
                        arrive->AddNextSegments(leave);
                        ++links;
                    }
                }
    }
    return links;
}

int PrepareTrafficCity(TrafficNavigation& nav) {
    nav.GetRoadsAndCross();
    nav.InitTraffic();
    const auto crosses = nav.Crosses();
    for (TrafficCross* c : crosses)
        if (c) c->SortLanesIndex();
    const int links = MakeTurnLinks(crosses);
    std::vector<Spline*> lanes;
    for (const auto& r : nav.trafficRoads) lanes.push_back(r.Get());
    nav.crossPathList = BuildCrossPathTable(crosses, lanes);
    return links;
}
