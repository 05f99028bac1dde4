/*
 * Models a road network as crosses joined by one-way spline lanes, and answers which lanes and
 * neighbouring crosses are reachable from where. An info component on each lane end holds its
 * cross and links to the info at the far end; a direction groups such ends, and a cross merges its
 * directions' results into its own lists. The far-end links must be resolved before connection
 * queries, so initialisation does that first and then fills the lists the lookups read. Area
 * components add box containment tests and a lane set between chosen crosses, and a small mover
 * follows control points, hopping between lanes through the end points' links.
 */
#include "world/traffic_cross.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "world/spline_adapter.h"

ENGINE_COMPONENT(TrafficCrossPointInfo, engine::Component)
ENGINE_COMPONENT(TrafficCross, engine::Component)
ENGINE_COMPONENT(TrafficNavigationSpecialAreaRange, engine::Component)
ENGINE_COMPONENT(TrafficCrossGroup, TrafficNavigationSpecialAreaRange)
ENGINE_COMPONENT(TrafficNavigationSpecialArea, TrafficNavigationSpecialAreaRange)
ENGINE_COMPONENT(TrafficNavigationSpecialRoads, TrafficNavigationSpecialAreaRange)
ENGINE_COMPONENT(SimpleMoveDemo, engine::Component)
ENGINE_RECORD(RoadDirection)

using engine::Spline;
using engine::SplineControlPoint;
using engine::Vector3;

namespace {

// Decides whether cached connection lists may be reused: while authoring they are rebuilt on each
// request, so edits to the points show up at once.
bool Playing() { return !MorvelMethod::authoringHost; }

template <class T>
void AddDistinct(std::vector<engine::Ref<T>>& list, T* item) {
    // Null is dropped and an item already present is skipped, so lists filled through here hold no
    // nulls or duplicates when built and keep first-seen order.
    if (!item) return;
    for (const auto& r : list)
        if (r.Get() == item) return;
    list.emplace_back(item);
}

template <class T>
bool Holds(const std::vector<engine::Ref<T>>& list, const T* item) {
    for (const auto& r : list)
        if (r.Get() == item) return true;
    return false;
}

// Shortest first; the stable sort leaves equally long roads in the order they were collected, so
// the front element is predictable.
void SortByLength(std::vector<Spline*>& roads) {
    std::stable_sort(roads.begin(), roads.end(),
                     [](const Spline* a, const Spline* b) { return TrafficRoadLength(a) < TrafficRoadLength(b); });
}

}  // namespace

// A null road counts as length 0, which lets the length sort accept null entries and puts them at
// the front.
float TrafficRoadLength(const Spline* road) { return road ? road->Length() : 0.0f; }

// ---- TrafficCrossPointInfo ----

void TrafficCrossPointInfo::Describe(engine::TypeBuilder<TrafficCrossPointInfo>& t) {
    t.Field("_controlPoint", &TrafficCrossPointInfo::_controlPoint);
    t.Field("_inversePoint", &TrafficCrossPointInfo::_inversePoint);
    t.Field("targetTrafficCross", &TrafficCrossPointInfo::targetTrafficCross);
    t.Field("nextPoints", &TrafficCrossPointInfo::nextPoints);
}

// The lane starts at this point, so traffic leaves the cross along it. "In" and "out" refer to
// entering and leaving the lane, not the cross.
bool TrafficCrossPointInfo::IsRoadInPoint() const {
    Spline* s = road();
    return s && s->FirstVisibleControlPoint() == controlPoint();
}

// The lane ends at this point, so traffic arrives at the cross here.
bool TrafficCrossPointInfo::IsRoadOutPoint() const {
    Spline* s = road();
    return s && s->LastVisibleControlPoint() == controlPoint();
}

// Fills in the control point if it is missing, then finds the info at the other end of the same
// lane. Only this side's link is set; the far info gets its own link when this method runs on it.
void TrafficCrossPointInfo::GetPointInfos() {
    if (!_controlPoint) _controlPoint = gameObject()->GetComponent<SplineControlPoint>();
    SplineControlPoint* cp = controlPoint();
    if (!cp || !cp->spline()) return;
    TrafficCrossPointInfo* inv = inversePoint();
    // The stored link is kept only while the far info still belongs to the same spline; after a
    // point moves to another spline the link is looked up again.
    if (inv && inv->controlPoint() && inv->road() == cp->spline()) return;
    Spline* s = cp->spline();
    SplineControlPoint* other = cp == s->FirstVisibleControlPoint() ? s->LastVisibleControlPoint()
                                                                    : s->FirstVisibleControlPoint();
    if (!other) return;
    inv = other->gameObject()->GetComponent<TrafficCrossPointInfo>();
    if (!inv) return;  // the other end carries no info: it cannot be linked
    // The far info may not have resolved its control point yet, and without it its road() and
    // in/out tests could not be relied on by callers that follow the link.
    inv->_controlPoint = other;
    _inversePoint = inv;
}

// Picks one linked lane start at random, each entry having its own slot, so a start linked twice
// is drawn twice as often. Null when nothing is linked. The index relies on Range excluding its
// upper bound.
SplineControlPoint* TrafficCrossPointInfo::GetNextTarget() const {
    if (nextPoints.empty()) return nullptr;
    return nextPoints[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(nextPoints.size())))].Get();
}

// Appends without checking for duplicates, so linking the same pair again adds a second entry.
void TrafficCrossPointInfo::AddNextSegments(TrafficCrossPointInfo* next) {
    if (next && next->controlPoint()) nextPoints.emplace_back(next->controlPoint());
}

// Makes sure that only the visible ends of a spline carry an info. An end gets one if it has none,
// while an interior point loses any it has and yields null, so pointers to that removed info must
// not be used afterwards.
TrafficCrossPointInfo* TrafficCrossPointInfo::GetTrafficCrossPointInfo(SplineControlPoint* segment, bool clearflag) {
    if (!segment || !segment->spline()) return nullptr;
    Spline* s = segment->spline();
    auto* info = segment->gameObject()->GetComponent<TrafficCrossPointInfo>();
    if (segment == s->FirstVisibleControlPoint() || segment == s->LastVisibleControlPoint()) {
        if (!info) {
            info = segment->gameObject()->AddComponent<TrafficCrossPointInfo>();
            info->_controlPoint = segment;
        }
        // An existing info keeps its collected data unless the caller asks for a clean start, as
        // when links are about to be rebuilt.
        if (clearflag) info->ClearPoints();
        return info;
    }
    if (info) engine::DestroyImmediate(info);
    return nullptr;
}

// ---- RoadDirection ----

void RoadDirection::Describe(engine::RecordBuilder<RoadDirection>& r) {
    r.Field("allPoints", &RoadDirection::allPoints);
    r.Field("nextCrossList", &RoadDirection::nextCrossList);
    r.Field("crossList", &RoadDirection::crossList);
}

// The order matters: resolving the points sets the control points that the lane sort needs for its
// in/out test, and the far-end links that the cross lookup follows.
RoadDirection::RoadDirection(std::vector<TrafficCrossPointInfo*> points) {
    for (auto* p : points) allPoints.emplace_back(p);
    GetInversePoint();
    SortLanesIndex();
    ConnectedCross(false);
}

// Results follow the order of allPoints, so after SortLanesIndex the lanes come out in sorted
// order. Null points are skipped.
void RoadDirection::ClearAndGetPointInOrOutList(bool pointInFlag, std::vector<TrafficCrossPointInfo*>& list) const {
    list.clear();
    for (const auto& r : allPoints) {
        TrafficCrossPointInfo* p = r.Get();
        if (p && (pointInFlag ? p->IsRoadInPoint() : p->IsRoadOutPoint())) list.push_back(p);
    }
}

std::vector<TrafficCrossPointInfo*> RoadDirection::ClearAndGetPointInOrOutList(bool pointInFlag) const {
    std::vector<TrafficCrossPointInfo*> list;
    ClearAndGetPointInOrOutList(pointInFlag, list);
    return list;
}

Vector3 RoadDirection::RoadCenterPosition() const {
    std::vector<TrafficCrossPointInfo*> items;
    for (const auto& r : allPoints) items.push_back(r.Get());
    return TrafficCross::GetCenterPosition(items);
}

// Rebuilds both crossList and nextCrossList from the far ends of the lanes. Read nextCrossList
// only after this has run.
const std::vector<engine::Ref<TrafficCross>>& RoadDirection::ConnectedCross(bool forceFresh) {
    // An empty list is never treated as a cached result, so a direction without neighbours is
    // searched again on each call, even in play.
    if (!crossList.empty() && Playing() && !forceFresh) return crossList;
    crossList.clear();
    nextCrossList.clear();
    for (const auto& r : allPoints) {
        TrafficCrossPointInfo* p = r.Get();
        TrafficCrossPointInfo* inv = p ? p->inversePoint() : nullptr;
        if (!inv) continue;
        AddDistinct(crossList, inv->targetTrafficCross.Get());
        // If the far end is the lane's last point, the lane runs from here to there, so that cross
        // can be driven to. Lanes coming the other way add their cross to crossList only.
        if (inv->IsRoadOutPoint()) AddDistinct(nextCrossList, inv->targetTrafficCross.Get());
    }
    return crossList;
}

bool RoadDirection::ConnectedCross(const TrafficCross* nextCross) const { return Holds(crossList, nextCross); }
bool RoadDirection::IsNextCross(const TrafficCross* nextCross) const { return Holds(nextCrossList, nextCross); }
bool RoadDirection::IsPreCross(const TrafficCross* nextCross) const { return Holds(nextCrossList, nextCross); }

std::vector<Spline*> RoadDirection::GetRoads() const {
    std::vector<Spline*> out;
    for (const auto& r : allPoints) {
        Spline* s = r ? r->road() : nullptr;
        if (s && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
    return out;
}

// Appends to roadList without clearing it, so one list can gather several directions. Forward
// selects lanes that start here, otherwise lanes that end here. It needs the far-end links already
// resolved, since points without one are skipped.
void RoadDirection::ConnectedRoads(const TrafficCross* nextCross, std::vector<Spline*>& roadList,
                                   bool forwardFlag) const {
    for (const auto& r : allPoints) {
        TrafficCrossPointInfo* p = r.Get();
        if (!p) continue;
        if (forwardFlag ? !p->IsRoadInPoint() : !p->IsRoadOutPoint()) continue;
        TrafficCrossPointInfo* inv = p->inversePoint();
        if (inv && inv->targetTrafficCross.Get() == nextCross) roadList.push_back(p->road());
    }
}

bool RoadDirection::IsPointInConnect(const Spline* road) const {
    for (const auto& r : allPoints)
        if (r && r->road() == road && r->IsRoadInPoint()) return true;
    return false;
}

bool RoadDirection::IsPointOutConnect(const Spline* road) const {
    for (const auto& r : allPoints)
        if (r && r->road() == road && !r->IsRoadInPoint()) return true;
    return false;
}

bool RoadDirection::ContainsRoad(const Spline* road) const {
    for (const auto& r : allPoints)
        if (r && r->road() == road) return true;
    return false;
}

bool RoadDirection::HasNullPoint() const {
    for (const auto& r : allPoints)
        if (!r) return true;
    return false;
}

// A null point is an error in any case. With requieInAndOut the counts of starting and ending
// lanes must also match: 2 starting and 2 ending pass, 3 and 2 fail.
bool RoadDirection::CheckDirectionErrors(bool requieInAndOut) const {
    if (HasNullPoint()) return true;
    if (!requieInAndOut) return false;
    return ClearAndGetPointInOrOutList(true).size() != ClearAndGetPointInOrOutList(false).size();
}

// Reports a null point with its index and carries on, so one broken entry does not stop the others
// from being resolved.
void RoadDirection::GetInversePoint() {
    for (size_t i = 0; i < allPoints.size(); ++i) {
        if (!allPoints[i]) {
            engine::LogError("has Null Point At " + std::to_string(i));
            continue;
        }
        allPoints[i]->GetPointInfos();
    }
}

// Orders lanes as starting ones first, then ending ones, then nulls, and across the road within
// each group. AddReturnConnect depends on this order to pair lanes by index.
void RoadDirection::SortLanesIndex() {
    if (allPoints.size() <= 1) return;
    const Vector3 c = RoadCenterPosition();
    // Measures the road centre in each point's own frame, so the order follows the lane's
    // orientation and not world axes. With unrotated, unscaled points at x = 0, 4 and 8 and the
    // centre at 4, the values are 4, 0 and -4, and the descending sort gives 0, 4, 8.
    auto localX = [&](const TrafficCrossPointInfo* p) { return p->transform()->InverseTransformPoint(c).x; };
    std::stable_sort(allPoints.begin(), allPoints.end(),
                     [&](const engine::Ref<TrafficCrossPointInfo>& ra, const engine::Ref<TrafficCrossPointInfo>& rb) {
                         const TrafficCrossPointInfo* a = ra.Get();
                         const TrafficCrossPointInfo* b = rb.Get();
                         // Nulls go last, and two nulls compare as equal; this keeps the ordering
                         // strict, which std::stable_sort requires.
                         if (!a || !b) return a != nullptr && b == nullptr;
                         const bool ia = a->IsRoadInPoint(), ib = b->IsRoadInPoint();
                         if (ia != ib) return ia;
                         return localX(a) > localX(b);
                     });
}

// Links the k-th arriving lane to the k-th departing lane of the same direction, letting traffic
// turn back. With 3 arriving and 2 departing, the third stays unlinked. Links are appended, so a
// second call doubles them.
void RoadDirection::AddReturnConnect() {
    const auto in = ClearAndGetPointInOrOutList(true);
    const auto out = ClearAndGetPointInOrOutList(false);
    if (in.size() < out.size())
        engine::LogWarning("AddReturnConnect: " + std::to_string(out.size()) + " arriving lanes but only " +
                           std::to_string(in.size()) + " departing ones; the rest stay unlinked");
    for (size_t k = 0; k < out.size() && k < in.size(); ++k) out[k]->AddNextSegments(in[k]);
}

// ---- TrafficCross ----

void TrafficCross::Describe(engine::TypeBuilder<TrafficCross>& t) {
    t.Field("crossIndex", &TrafficCross::crossIndex);
    t.Field("directions", &TrafficCross::directions);
    t.Field("nextCrossList", &TrafficCross::nextCrossList);
    t.Field("connectCrossList", &TrafficCross::connectCrossList);
    t.Field("roads", &TrafficCross::roads);
    t.Field("maxPointDistance", &TrafficCross::maxPointDistance);
    t.Field("inited", &TrafficCross::inited);
}

Vector3 TrafficCross::position() const { return transform()->position(); }

bool TrafficCross::IsPointInConnect(const Spline* road) const {
    for (const auto& d : directions)
        if (d.IsPointInConnect(road)) return true;
    return false;
}

bool TrafficCross::IsPointOutConnect(const Spline* road) const {
    for (const auto& d : directions)
        if (d.IsPointOutConnect(road)) return true;
    return false;
}

bool TrafficCross::ConnectedRoads(const Spline* targetRoad) const { return Holds(roads, targetRoad); }

std::vector<Spline*> TrafficCross::ConnectedRoads() const {
    std::vector<Spline*> out;
    for (const auto& r : roads) out.push_back(r.Get());
    return out;
}

bool TrafficCross::ConnectedCross(const TrafficCross* nextCross) const { return Holds(connectCrossList, nextCross); }

bool TrafficCross::ConnectedCross(const TrafficCross* nextCross, const Spline* road) const {
    return nextCross && ConnectedCross(nextCross) && nextCross->ConnectedRoads(road);
}

bool TrafficCross::ConnectedCross(const Spline* road1, const Spline* road2) const {
    for (const auto& d : directions)
        if (d.ContainsRoad(road1) && d.ContainsRoad(road2)) return true;
    return false;
}

// A road that does not start at this cross is treated as ending here, so for an unrelated road the
// result is the cross at that road's start.
TrafficCross* TrafficCross::ConnectedCross(const Spline* road) const {
    return ConnectedCross(road, IsPointInConnect(road));
}

TrafficCross* TrafficCross::ConnectedCross(const Spline* road, bool isCurrentPointIn) const {
    // The flag is inverted to look at the opposite end: a lane that starts here is looked up at
    // its last point, one that ends here at its first.
    return GetTrafficCross(road, !isCurrentPointIn);
}

std::vector<TrafficCross*> TrafficCross::ConnectedCross() const {
    std::vector<TrafficCross*> out;
    for (const auto& c : connectCrossList) out.push_back(c.Get());
    return out;
}

// Counts directions, not lanes: several lanes to nextCross within one direction are not ambiguous,
// but two directions leading there are.
bool TrafficCross::AmbiguousConnectedCross(const TrafficCross* nextCross) const {
    int n = 0;
    for (const auto& d : directions)
        if (d.ConnectedCross(nextCross)) ++n;
    return n > 1;
}

// Lanes from this cross to nextCross when forward, otherwise lanes from nextCross to this one,
// found by asking nextCross's directions. Sorted shortest first, and flagged as ambiguous when
// there is more than one.
std::vector<Spline*> TrafficCross::ConnectedRoads(const TrafficCross* nextCross, bool forward,
                                                  bool* ambiguousFlag) const {
    std::vector<Spline*> out;
    if (forward) {
        for (const auto& d : directions) d.ConnectedRoads(nextCross, out, true);
    } else if (nextCross) {
        for (const auto& d : nextCross->directions) d.ConnectedRoads(this, out, true);
    }
    SortByLength(out);
    if (ambiguousFlag) *ambiguousFlag = out.size() > 1;
    return out;
}

// Adds to the caller's list and then re-sorts the whole list, so earlier entries may move. The
// return value counts only the lanes found by this call, not what the list already held.
bool TrafficCross::ConnectedRoads(const TrafficCross* nextCross, std::vector<Spline*>& connectRoads,
                                  bool forward) const {
    const auto found = ConnectedRoads(nextCross, forward);
    connectRoads.insert(connectRoads.end(), found.begin(), found.end());
    if (!connectRoads.empty()) SortByLength(connectRoads);
    return found.size() > 1;
}

Spline* TrafficCross::GetInverseConnectedRoad(const Spline* road, bool* ambiguousFlag) const {
    return GetInverseConnectedRoad(road, IsPointInConnect(road), ambiguousFlag);
}

// Finds the opposite lane between the same two crosses. For a lane that starts here, it goes to
// the cross at the far end and takes the shortest lane coming back from it; null if there is no
// such cross or lane.
Spline* TrafficCross::GetInverseConnectedRoad(const Spline* road, bool isCurrentPointIn, bool* ambiguousFlag) const {
    TrafficCross* other = ConnectedCross(road, isCurrentPointIn);
    if (!other) return nullptr;
    const auto lanes = ConnectedRoads(other, !isCurrentPointIn, ambiguousFlag);
    return lanes.empty() ? nullptr : lanes.front();
}

// Reads the cross stored on the lane's first point when pointInFlag is set, else on its last. Null
// means a missing road, end point, info or cross.
TrafficCross* TrafficCross::GetTrafficCross(const Spline* road, bool pointInFlag) {
    if (!road) return nullptr;
    SplineControlPoint* cp = pointInFlag ? road->FirstVisibleControlPoint() : road->LastVisibleControlPoint();
    auto* info = cp ? cp->gameObject()->GetComponent<TrafficCrossPointInfo>() : nullptr;
    return info ? info->targetTrafficCross.Get() : nullptr;
}

void TrafficCross::InitTrafficCross() {
    // In play the work is done once, but a cross that found no roads or no neighbours runs it
    // again on each call.
    if (Playing() && !roads.empty() && !connectCrossList.empty() && inited) return;
    nextCrossList.clear();
    connectCrossList.clear();
    roads.clear();
    for (RoadDirection& d : directions) {
        d.GetInversePoint();
        // This call must come before nextCrossList is read below, because it is what refills that
        // list.
        for (const auto& c : d.ConnectedCross(!Playing())) AddDistinct(connectCrossList, c.Get());
        for (const auto& c : d.nextCrossList) AddDistinct(nextCrossList, c.Get());
        for (Spline* s : d.GetRoads()) AddDistinct(roads, s);
    }
    inited = true;
}

void TrafficCross::SortLanesIndex() {
    for (RoadDirection& d : directions) d.SortLanesIndex();
}

bool TrafficCross::CheckDirectionsError() const {
    bool any = false;
    for (size_t i = 0; i < directions.size(); ++i) {
        // Only a cross with a single direction must have matching lane counts, as arriving traffic
        // has no other direction to leave by. All directions are checked, so each faulty one is
        // logged.
        if (directions[i].CheckDirectionErrors(directions.size() == 1)) {
            engine::LogError(gameObject()->name() + " --> Error At diretion " + std::to_string(i), this);
            any = true;
        }
    }
    return any;
}

void TrafficCross::AddConnectedCross(std::vector<TrafficCross*>& list) const {
    for (const auto& c : connectCrossList)
        if (c && std::find(list.begin(), list.end(), c.Get()) == list.end()) list.push_back(c.Get());
}

bool TrafficCross::IsInRangePoint(const engine::Transform* point) const {
    // maxPointDistance acts as a diameter: a value of 30 accepts points up to 15 away, with height
    // included in the distance.
    return point && glm::length(point->position() - position()) <= maxPointDistance * 0.5f;
}

// Checks that neighbouring entries are joined in the driving direction. With reverse set, each
// cross must lead to the entry after it; without it, to the entry before it, so the drive runs
// from the back of the list to the front. Null entries are not tested themselves.
bool TrafficCross::ErrorRoad(const std::vector<TrafficCross*>& path, bool reverse) {
    for (size_t i = 0; i < path.size(); ++i) {
        const bool tested = reverse ? i + 1 < path.size() : i > 0;
        if (!tested || !path[i]) continue;
        const TrafficCross* neighbour = reverse ? path[i + 1] : path[i - 1];
        if (!Holds(path[i]->nextCrossList, neighbour)) return true;
    }
    return false;
}

// Works per component, so the result may be a corner that matches neither input: (1, 5, 2) with
// (3, 4, 0) gives (1, 4, 0).
void TrafficCross::CheckMinValue(Vector3& v, Vector3 p) {
    v = Vector3(std::min(v.x, p.x), std::min(v.y, p.y), std::min(v.z, p.z));
}

void TrafficCross::CheckMaxValue(Vector3& v, Vector3 p) {
    v = Vector3(std::max(v.x, p.x), std::max(v.y, p.y), std::max(v.z, p.z));
}

// ---- box tests and areas ----

bool TrafficCheckInRange(float v, float center, float size, bool ignoreUpper, bool ignoreLower) {
    // The absolute value lets a negative size describe the same span. Bounds are inclusive: centre
    // 2 and size 4 accept 0 to 4, both ends included.
    const float half = std::fabs(size * 0.5f);
    if (!ignoreLower && v < center - half) return false;
    if (!ignoreUpper && v > center + half) return false;
    return true;
}

bool TrafficCheckInRange(Vector3 localPoint, Vector3 center, Vector3 size, bool ignoreUp) {
    // ignoreUp lifts only the upper height limit; a point below the box is still rejected.
    return TrafficCheckInRange(localPoint.x, center.x, size.x, false, false) &&
           TrafficCheckInRange(localPoint.y, center.y, size.y, ignoreUp, false) &&
           TrafficCheckInRange(localPoint.z, center.z, size.z, false, false);
}

bool TrafficCheckInRange(const engine::BoxCollider* box, Vector3 position, bool ignoreUp) {
    if (!box) return false;
    // The test runs in the box's local space, where center and size are given, so a rotated or
    // scaled box needs no extra handling.
    return TrafficCheckInRange(box->transform()->InverseTransformPoint(position), box->center(), box->size(), ignoreUp);
}

void TrafficNavigationSpecialAreaRange::Describe(engine::TypeBuilder<TrafficNavigationSpecialAreaRange>& t) {
    t.Field("areaRangeList", &TrafficNavigationSpecialAreaRange::areaRangeList);
    t.Field("renderList", &TrafficNavigationSpecialAreaRange::renderList);
}

bool TrafficNavigationSpecialAreaRange::CheckInArea(Vector3 position, bool ignoreUp) const {
    for (const auto& b : areaRangeList)
        if (TrafficCheckInRange(b.Get(), position, ignoreUp)) return true;
    return false;
}

// In play, switching on shows the renderers but leaves the colliders as they are, while switching
// off disables both.
void TrafficNavigationSpecialAreaRange::ToggleGizmoItems(bool flag) {
    for (const auto& r : renderList)
        if (r) r->SetEnabled(flag);
    for (const auto& b : areaRangeList)
        if (b && !(flag && Playing())) b->SetEnabled(flag);
}

// The first renderer decides the new state for the whole set, or the first collider if there is no
// renderer, so mixed states become uniform. With neither to go by, everything is switched on.
void TrafficNavigationSpecialAreaRange::ToggleGizmoItems() {
    if (!renderList.empty() && renderList.front()) ToggleGizmoItems(!renderList.front()->enabled());
    else if (!areaRangeList.empty() && areaRangeList.front()) ToggleGizmoItems(!areaRangeList.front()->enabled());
    else ToggleGizmoItems(true);
}

void TrafficNavigationSpecialAreaRange::GetAreaRangeList() {
    areaRangeList.clear();
    renderList.clear();
    for (auto* b : GetComponentsInChildren<engine::BoxCollider>(true)) areaRangeList.emplace_back(b);
    for (auto* r : GetComponentsInChildren<engine::Renderer>(true)) renderList.emplace_back(r);
}

void TrafficCrossGroup::Describe(engine::TypeBuilder<TrafficCrossGroup>&) {}

void TrafficNavigationSpecialArea::Describe(engine::TypeBuilder<TrafficNavigationSpecialArea>& t) {
    t.Field("navigationPoint", &TrafficNavigationSpecialArea::navigationPoint);
}

namespace {
std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// Takes the first direct child whose name starts with the key in any letter case, such as
// "NavigationPoint_2". If none matches, the previous point is kept.
void TrafficNavigationSpecialArea::GetNavigationPoint() {
    const std::string key = Upper("navigationPoint");
    for (engine::Transform* c : transform()->children())
        if (Upper(c->gameObject()->name()).rfind(key, 0) == 0) {
            navigationPoint = c;
            return;
        }
}

void TrafficNavigationSpecialRoads::Describe(engine::TypeBuilder<TrafficNavigationSpecialRoads>& t) {
    t.Field("inited", &TrafficNavigationSpecialRoads::inited);
    t.Field("connectCrossList", &TrafficNavigationSpecialRoads::connectCrossList);
    t.Field("connectRoads", &TrafficNavigationSpecialRoads::connectRoads);
    t.Field("crossPointList", &TrafficNavigationSpecialRoads::crossPointList);
}

void TrafficNavigationSpecialRoads::GetCrossPointList() {
    crossPointList.clear();
    const std::string key = Upper("crossPoint");
    for (engine::Transform* c : transform()->children())
        if (Upper(c->gameObject()->name()).rfind(key, 0) == 0) crossPointList.emplace_back(c);
}

// Ties each cross point to its nearest cross, then collects the lanes running directly between
// those crosses. The crosses need their far-end links resolved beforehand, or no lanes are found.
void TrafficNavigationSpecialRoads::Init(const std::vector<TrafficCross*>& allCross) {
    // A skipped null point leaves the two lists with different sizes, so the setup is repeated on
    // the next call.
    if (crossPointList.size() == connectCrossList.size() && !connectRoads.empty() && inited && Playing()) return;
    connectCrossList.clear();
    for (size_t i = 0; i < crossPointList.size(); ++i) {
        engine::Transform* p = crossPointList[i].Get();
        if (!p) {
            engine::LogError(gameObject()->name() + " --> Have Null Traffic Point At :" + std::to_string(i), this);
            continue;
        }
        TrafficCross* best = nullptr;
        float bestD = std::numeric_limits<float>::max();
        for (TrafficCross* c : allCross) {
            if (!c) continue;
            const float d = glm::length(c->position() - p->position());
            if (d < bestD) bestD = d, best = c;
        }
        if (!best) continue;
        connectCrossList.emplace_back(best);
        // Snapping the point onto its cross gives a distance of zero, so a later run finds the
        // same cross again unless something has moved.
        p->SetPosition(best->position());
    }
    // Visits each pair once and asks for both driving directions: 3 crosses make 3 pairs and 6
    // queries. The queries append to the same list and keep it sorted by length.
    std::vector<Spline*> lanes;
    for (size_t i = 0; i < connectCrossList.size(); ++i)
        for (size_t j = i + 1; j < connectCrossList.size(); ++j) {
            connectCrossList[i]->ConnectedRoads(connectCrossList[j].Get(), lanes, true);
            connectCrossList[i]->ConnectedRoads(connectCrossList[j].Get(), lanes, false);
        }
    connectRoads.clear();
    for (Spline* s : lanes) connectRoads.emplace_back(s);
    inited = true;
}

// Compares straight-line distances; on a tie the earlier cross wins, and an empty list gives null.
TrafficCross* TrafficNavigationSpecialRoads::GetNearstCross(Vector3 position) const {
    TrafficCross* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (const auto& c : connectCrossList) {
        if (!c) continue;
        const float d = glm::length(c->position() - position);
        if (d < bestD) bestD = d, best = c.Get();
    }
    return best;
}

Spline* TrafficNavigationSpecialRoads::GetNearstRoad(Vector3 position, Vector3* nearstWorldPosition, float* tf) const {
    std::vector<Spline*> lanes;
    for (const auto& r : connectRoads) lanes.push_back(r.Get());
    return SplineAdapter::GetNearstRoad(lanes, position, nearstWorldPosition, tf);
}

// ---- SimpleMoveDemo ----

void SimpleMoveDemo::Describe(engine::TypeBuilder<SimpleMoveDemo>& t) {
    t.Field("targetPoint", &SimpleMoveDemo::targetPoint);
    t.Field("speed", &SimpleMoveDemo::speed);
    t.Field("thresholdDistance", &SimpleMoveDemo::thresholdDistance);
    t.Method("FixPosition", &SimpleMoveDemo::FixPosition);
    t.Method("SetNearstPointToTarget", &SimpleMoveDemo::SetNearstPointToTarget);
}

void SimpleMoveDemo::Update() {
    if (targetPoint) MoveStep(speed * static_cast<float>(engine::Time::deltaTime));
}

// Moves at most step towards the target: 10 away with a step of 3 covers 0.3 of the gap. Landing
// exactly on the target when it is within reach prevents overshoot, and also avoids dividing by a
// zero length for non-negative steps.
void SimpleMoveDemo::MoveStep(float step) {
    SplineControlPoint* t = targetPoint.Get();
    if (!t) return;
    const Vector3 to = t->transform()->position();
    const Vector3 from = transform()->position();
    const Vector3 d = to - from;
    const float len = glm::length(d);
    transform()->SetPosition(len <= step ? to : from + d * (step / len));
    // The comparison is strict, so thresholdDistance must be above zero; at zero even an exact
    // arrival would not advance the target.
    if (glm::length(transform()->position() - to) < thresholdDistance) SetNextPoint();
}

// Follows the spline point by point, and at its last point jumps to a randomly chosen linked lane.
// Without an info or a link the target becomes null and the movement stops.
void SimpleMoveDemo::SetNextPoint() {
    SplineControlPoint* t = targetPoint.Get();
    if (!t) return;
    if (t->isLast()) {
        auto* info = t->gameObject()->GetComponent<TrafficCrossPointInfo>();
        targetPoint = info ? info->GetNextTarget() : nullptr;
    } else {
        targetPoint = t->next();
    }
}

SplineControlPoint* SimpleMoveDemo::FindNearstPoint(Vector3 position) {
    SplineControlPoint* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (SplineControlPoint* p : engine::FindObjectsOfType<SplineControlPoint>()) {
        Vector3 d = p->transform()->position() - position;
        // Height is ignored, so the nearest point is judged on the ground plane and one on a
        // bridge overhead can win.
        d.y = 0;
        if (glm::length(d) < bestD) bestD = glm::length(d), best = p;
    }
    return best;
}

// Places the object on the chosen point, height included, so movement starts from the lane itself.
void SimpleMoveDemo::SetNearstPointToTarget() {
    targetPoint = FindNearstPoint(transform()->position());
    if (targetPoint) transform()->SetPosition(targetPoint->transform()->position());
}
