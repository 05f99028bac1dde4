/*
 * Keeps guidance lines from a source to a target up to date over the road graph, and draws them in
 * the world and on the mini map. An update locates each moved end on a crossing and lane, looks up
 * crossing paths in a table of n by n entries, turns up to four candidates into point lines and
 * keeps the shortest. Pooled scene objects are then laid along that line. The location must come
 * before the path, and the path before the drawing. The last part prepares the saved data: names,
 * indices, turn links and the path table.
 */
#include "world/traffic_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"
#include "engine/ui/rect_transform.h"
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

// Height is dropped from both points, so ramps and bridges add no length: (0,0,0) to (3,10,4)
// counts as 5.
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

// Only the settings of the drawing are registered here; the pools of made items are left out, as
// they are rebuilt by drawing.
void TrafficWorldNavigationItems::Describe(engine::RecordBuilder<TrafficWorldNavigationItems>& r) {
    r.Field("itemUnit", &TrafficWorldNavigationItems::itemUnit);
    r.Field("itemParent", &TrafficWorldNavigationItems::itemParent);
    r.Field("straightItemPrefab", &TrafficWorldNavigationItems::straightItemPrefab);
    r.Field("dotItemPrefab", &TrafficWorldNavigationItems::dotItemPrefab);
}

// A count of 0 together with the destroy flag empties both pools. The straight flag is passed as
// false because there is no segment count to correct when nothing is kept.
void TrafficWorldNavigationItems::DestroyItems() {
    TrafficNavigation::ClampNavigationPathWorldItems(0, straightItems, false, true);
    TrafficNavigation::ClampNavigationPathWorldItems(0, dotItems, false, true);
}

void TrafficMapNavigationItems::Describe(engine::RecordBuilder<TrafficMapNavigationItems>& r) {
    r.Field("itemUnit", &TrafficMapNavigationItems::itemUnit);
    r.Field("map", &TrafficMapNavigationItems::map);
    r.Field("useMapScale", &TrafficMapNavigationItems::useMapScale);
    r.Field("straightItemPrefab", &TrafficMapNavigationItems::straightItemPrefab);
    r.Field("dotItemPrefab", &TrafficMapNavigationItems::dotItemPrefab);
}

// An exact comparison is enough, because old_mapScale is a plain copy of the same value taken by
// FreshMapScale. Without a map there is never a change to report.
bool TrafficMapNavigationItems::MapScaleChange() const { return map && map->scale != old_mapScale; }

void TrafficMapNavigationItems::FreshMapScale() {
    if (map) old_mapScale = map->scale;
}

void TrafficMapNavigationItems::DestroyItems() {
    TrafficNavigation::ClampNavigationPathItems(0, straightItems, false, true);
    TrafficNavigation::ClampNavigationPathItems(0, dotItems, false, true);
}

void TrafficCrossPath::Describe(engine::RecordBuilder<TrafficCrossPath>& r) {
    r.Field("crosses", &TrafficCrossPath::crosses);
    r.Field("length", &TrafficCrossPath::length);
}

// ---- paths ----

TrafficWorldPath::TrafficWorldPath(std::vector<TrafficCross*> crosses) : path(std::move(crosses)) {
    GetCrossPathLength(true);
}

// The lengths go to -1 rather than 0, and the two length getters treat anything up to 0 as not yet
// computed.
void TrafficWorldPath::Clear() {
    path.clear();
    crossPathLength = -1;
    pathLength = -1;
    availableCrossList.clear();
    startSegmentPath.clear();
    middleSegmentPath.clear();
    endSegmentPath.clear();
    worldPathPoints.clear();
}

// The preset holds positions in the crossing list, not pointers, so `list` must be in crossIndex
// order. Indices outside the list are skipped, while the length is taken from the preset as it
// stands.
void TrafficWorldPath::ResetToPresetPath(const TrafficCrossPath& preset, const std::vector<TrafficCross*>& list) {
    Clear();
    for (int i : preset.crosses)
        if (i >= 0 && static_cast<size_t>(i) < list.size()) path.push_back(list[static_cast<size_t>(i)]);
    crossPathLength = preset.length;
}

// Copies only the crossings and their length. The trimmed list, the segments and the points stay
// empty until CaculatePath runs on this object.
void TrafficWorldPath::ResetToPresetPath(const TrafficWorldPath& preset) {
    Clear();
    path = preset.path;
    crossPathLength = preset.crossPathLength;
}

// A path of a single crossing has length 0 and is therefore computed again on each call; the loop
// has no pair to visit, so this costs next to nothing.
float TrafficWorldPath::GetCrossPathLength(bool forceCaculate) {
    if (forceCaculate || crossPathLength <= 0) crossPathLength = TrafficNavigation::GetPathLenght(path);
    return crossPathLength;
}

bool TrafficWorldPath::CheckTrafficPath(const TrafficCross* source, const TrafficCross* target) const {
    return !path.empty() && path.front() == source && path.back() == target;
}

// Each crossing is followed by the arrow, the last one too, so crossings 3 and 7 give "3 -->7
// -->". A null entry prints as -1.
std::string TrafficWorldPath::GetCrossPathString() const {
    std::string out;
    for (const TrafficCross* c : path) out += std::to_string(c ? c->crossIndex : -1) + " -->";
    return out;
}

// The drawn line is measured when it exists, otherwise the crossing path stands in for it. That
// includes ends so close together that CaculatePath left the line empty. Pass true after the
// points change, because a positive length is kept.
float TrafficWorldPath::GetWorldPathLength(bool forceCaculate) {
    if (forceCaculate || pathLength <= 0)
        pathLength = worldPathPoints.empty() ? GetCrossPathLength(false) : TrafficNavigation::GetPathLenght(worldPathPoints);
    return pathLength;
}

namespace {

using CpList = std::vector<engine::Ref<engine::SplineControlPoint>>;

float RoadLength(const Spline* road) { return road ? TrafficRoadLength(road) : 0.0f; }

int IndexOf(const engine::SplineControlPoint* p) { return p ? p->index() : -1; }

void RemoveFirst(std::vector<TrafficCross*>& list, const TrafficCross* c) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) list.erase(it);
}

// ConnectedRoads hands the lanes back shortest first, so the front one is the answer. Null means a
// missing crossing or no lane in the direction from -> to.
Spline* ShortestLane(const TrafficCross* from, const TrafficCross* to) {
    if (!from || !to) return nullptr;
    const auto lanes = from->ConnectedRoads(to, true);
    return lanes.empty() ? nullptr : lanes.front();
}

// The opposite lane of an end's lane, taken at crossing c; a missing one makes the computation fail.
Spline* OppositeLane(const TrafficCross* c, const Spline* road, const char* which) {
    // The exception leaves CaculatePath half done and is caught in
    // TrafficNavigation::UpdateNavigationPath, which logs it and goes on with the next route.
    Spline* inv = c ? c->GetInverseConnectedRoad(road) : nullptr;
    if (!inv)
        throw std::runtime_error(std::string("the ") + which + " lane " + (road ? road->gameObject()->name() : "?") +
                                 " has no opposite lane");
    return inv;
}

}  // namespace

// Starts from the full crossing path and drops end crossings the line need not visit, typically
// because the end already stands on the lane between the first two or last two. The result goes to
// availableCrossList, and `path` itself stays whole for later comparisons. The order of the
// branches matters: the case of two crossings joined by several streets must be settled before the
// general one.
void TrafficWorldPath::Trim(const TrafficNavigationPath& route) {
    const TrafficNavigationPoint& S = route.sourcePoint;
    const TrafficNavigationPoint& T = route.targetPoint;
    const Spline* sRoad = S.nearstRoad.Get();
    const Spline* tRoad = T.nearstRoad.Get();
    std::vector<TrafficCross*>& A = availableCrossList;
    A = path;
    // 1: the first crossing reaches the last and one of its approaches holds both ends' lanes
    if (A.size() > 2 && A.front()->ConnectedCross(A.back()) && A.front()->ConnectedCross(sRoad, tRoad))
        A = {A.front(), A.back()};
    if (A.size() == 2 && A[0]->AmbiguousConnectedCross(A[1])) {
        const Spline* l0 = ShortestLane(A[0], A[1]);
        const float sLen = RoadLength(sRoad), tLen = RoadLength(tRoad);
        if (A[0]->ConnectedCross(sRoad, tRoad)) {
            // Both ends are on one street and d is the share of the lane between them. Going
            // direct costs d * sLen, going round by the other street (1 - d) * sLen plus that
            // street. With a lane of 100 and another of 30, tf 0.05 and 0.95 give 90 against 40,
            // so both crossings stay; tf 0.2 and 0.7 give 50 against 80, and the list is emptied.
            const float d = std::fabs(S.tf - T.tf);
            if (A[0]->ConnectedCross(sRoad, l0) || d * sLen <= (1 - d) * sLen + RoadLength(l0)) A.clear();
        } else {
            // The distance from the source along its lane to crossing k, plus the distance from k
            // to the target along the target's lane. If a lane of 200 ends at k and the source has
            // tf 0.25, the first part is 0.75 * 200 = 150; if the lane starts at k it is 50.
            auto via = [&](const TrafficCross* k) {
                return (k->IsPointOutConnect(sRoad) ? 1 - S.tf : S.tf) * sLen +
                       (k->IsPointInConnect(tRoad) ? T.tf : 1 - T.tf) * tLen;
            };
            // The crossing with the shorter total is kept. The other is dropped only when the lane
            // of the end on its side shares an approach with the shortest lane; otherwise that
            // crossing is still on the way.
            if (via(A[0]) < via(A[1])) {
                if (A[0]->ConnectedCross(tRoad, l0)) A.erase(A.begin() + 1);
            } else if (A[0]->ConnectedCross(sRoad, l0)) {
                A.erase(A.begin());
            }
        }
    } else if (A.size() == 1 && A[0]->ConnectedCross(sRoad, tRoad)) {
        // Both lanes belong to one approach of the only crossing, so the line can run between the
        // ends without touching it. CaculatePath handles the empty list as a case of its own.
        A.clear();
    } else if (A.size() == 2 && A[0]->directions.size() == 1) {
        // A first crossing with a single approach is a dead end, and with one street between the
        // two crossings nothing is gained by starting there.
        A.erase(A.begin());
    } else if (A.size() >= 2) {
        TrafficCross* first = A.front();
        TrafficCross* last = A.back();
        // The inner neighbours of the two outer crossings. In a list of two they are the outer
        // crossings themselves: nT is the first and nS the last.
        TrafficCross* nT = A[A.size() - 2];
        TrafficCross* nS = A[1];
        TrafficCross* tCross = T.nearstCross.Get();
        TrafficCross* sCross = S.nearstCross.Get();
        bool removeLast = false, removeFirst = false;
        // The target's lane also touches nT, so the target lies between nT and the last crossing,
        // and passing the last one would mean coming back.
        if (tCross && tCross->ConnectedCross(nT) && nT->ConnectedRoads(tRoad)) {
            const Spline* shortest = ShortestLane(nT, tCross);
            const float tLen = RoadLength(tRoad);
            // t is the way from the last crossing to the target, so tLen - t is the way from nT.
            // With tLen 100 and a shortest lane of 60, t = 30 gives 70 < 90 and the last crossing
            // goes; t = 10 gives 90 against 70 and it stays.
            const float t = (last->IsPointInConnect(tRoad) ? T.tf : 1 - T.tf) * tLen;
            removeLast = !nT->AmbiguousConnectedCross(tCross) || tRoad == shortest ||
                         tLen - t < t + RoadLength(shortest);
        }
        if (sCross && sCross->ConnectedCross(nS) && nS->ConnectedRoads(sRoad)) {
            const float sLen = RoadLength(sRoad);
            // The mirror of the target side: s is the way from the source back to the first
            // crossing and sLen - s the way straight on to nS.
            const float s = (first->IsPointOutConnect(sRoad) ? 1 - S.tf : S.tf) * sLen;
            removeFirst = !sCross->AmbiguousConnectedCross(nS) || sRoad == ShortestLane(sCross, nS) ||
                          sLen - s < s + RoadLength(ShortestLane(nS, sCross));
        }
        // Both decisions are made before either erase, since each test reads the untouched list.
        // In a list of two both crossings can go, which leaves the empty case.
        if (removeLast) RemoveFirst(A, last);
        if (removeFirst) RemoveFirst(A, first);
    }
}

// Turns the crossings in `path` into worldPathPoints. With roadPathChanged false the trimmed list
// and the middle lanes of the previous call are reused, and only the parts next to the moved ends
// are built again. Throws when an end has no lane or a needed opposite lane is missing, so callers
// must expect a half-built object.
void TrafficWorldPath::CaculatePath(TrafficNavigationPath& route, bool roadPathChanged) {
    TrafficNavigationPoint& S = route.sourcePoint;
    TrafficNavigationPoint& T = route.targetPoint;
    // 1. ends this close need no line
    if (glm::length(S.navigationPosition() - T.navigationPosition()) < TrafficNavigation::staticDistanceThreshold) {
        startSegmentPath.clear();
        middleSegmentPath.clear();
        endSegmentPath.clear();
        availableCrossList.clear();
        worldPathPoints.clear();
        return;
    }
    // 2. two streets between the first or last pair of crossings: which one to take depends on the ends
    bool rebuild = roadPathChanged;
    // With several streets to choose from, the trimming depends on where on its lane each end
    // stands, so even an unchanged crossing path has to be trimmed again after a move.
    if (path.size() >= 2 &&
        (path[0]->AmbiguousConnectedCross(path[1]) || path.back()->AmbiguousConnectedCross(path[path.size() - 2])))
        rebuild = true;
    if (!S.nearstRoad || !T.nearstRoad || !S.nearstControlPoint || !T.nearstControlPoint)
        throw std::runtime_error("a route end is not on a lane");
    // 3. trimming
    if (rebuild) Trim(route);
    // A reference, not a copy: it shows the list as Trim left it, or the one kept from an earlier
    // call.
    const std::vector<TrafficCross*>& A = availableCrossList;
    const bool inverse = route.supportInverse;

    // 4. the two end parts
    startSegmentPath.clear();
    endSegmentPath.clear();
    // With fewer than two crossings there is no lane between crossings, and the old middle part
    // would otherwise still be joined into the line.
    if (A.size() <= 1) middleSegmentPath.clear();
    auto fwd = [](const TrafficNavigationPoint& X) { return X.pointIndexForward(); };
    auto idx = [](const TrafficNavigationPoint& X) { return IndexOf(X.nearstControlPoint.Get()); };
    // From the source to crossing c. A lane that ends at c is followed forward. Otherwise the line
    // runs backwards to the lane's first point when driving against the lane is allowed, or else
    // on to the lane's end and back to c along the opposite lane.
    auto sourcePart = [&](const TrafficCross* c, CpList& out) {
        Spline* sRoad = S.nearstRoad.Get();
        if (c->IsPointOutConnect(sRoad)) {
            TrafficNavigation::AddPointToList(out, sRoad, fwd(S), -1);
        } else if (inverse) {
            TrafficNavigation::AddPointToList(out, sRoad, idx(S), 0);
        } else {
            Spline* opposite = OppositeLane(c, sRoad, "source");
            TrafficNavigation::AddPointToList(out, sRoad, fwd(S), -1);
            TrafficNavigation::AddPointToList(out, opposite, 0, -1);
        }
    };
    // From crossing c to the target, the counterpart of sourcePart. When the target's lane does
    // not start at c and reverse travel is off, the line first takes the opposite lane to its far
    // end, so that it can enter the target's lane at point 0.
    auto targetPart = [&](const TrafficCross* c, CpList& out) {
        Spline* tRoad = T.nearstRoad.Get();
        if (c->IsPointInConnect(tRoad)) {
            TrafficNavigation::AddPointToList(out, tRoad, 0, idx(T));
        } else if (inverse) {
            TrafficNavigation::AddPointToList(out, tRoad, -1, fwd(T));
        } else {
            Spline* opposite = OppositeLane(c, tRoad, "target");
            TrafficNavigation::AddPointToList(out, opposite, 0, -1);
            TrafficNavigation::AddPointToList(out, tRoad, 0, idx(T));
        }
    };
    // the place on T's lane nearest to S's navigation position; S moves onto it when so configured
    auto onTargetLane = [&](engine::SplineControlPoint*& m, float& u) {
        Vector3 at(0.0f);
        u = SplineAdapter::GetNearestPointTF(T.nearstRoad.Get(), S.navigationPosition(), &at);
        m = SplineAdapter::TfToSegment(T.nearstRoad.Get(), u);
        if (!m) throw std::runtime_error("no place on the target lane");
        if (TrafficNavigation::staticUseInveRoadPoint) S.FreshInverRoadInfo(m, at, u);
    };
    if (A.size() == 1) {
        // With one crossing both halves go into the start list and the end list stays empty; the
        // halves must be added in this order, as the line is joined front to back.
        sourcePart(A[0], startSegmentPath);
        targetPart(A[0], startSegmentPath);
    } else if (A.size() >= 2) {
        sourcePart(A.front(), startSegmentPath);
        targetPart(A.back(), endSegmentPath);
    } else {
        TrafficCross* sCross = S.nearstCross.Get();
        if (!sCross) throw std::runtime_error("the source has no crossing");
        Spline* tRoad = T.nearstRoad.Get();
        const bool sIn = sCross->IsPointInConnect(S.nearstRoad.Get());
        const bool tIn = sCross->IsPointInConnect(tRoad);
        // No crossing is left, so the two lanes meet the source's crossing directly. One starting
        // and the other ending there means that they run in opposite directions.
        if (sIn != tIn) {
            if (!inverse) {
                // Without reverse travel the source drives its lane to the end and enters the
                // target's lane from its start.
                TrafficNavigation::AddPointToList(startSegmentPath, S.nearstRoad.Get(), fwd(S), -1);
                TrafficNavigation::AddPointToList(startSegmentPath, tRoad, 0, idx(T));
            } else {
                engine::SplineControlPoint* m = nullptr;
                float u = 0;
                onTargetLane(m, u);
                if (u <= T.tf) {
                    // With both places between the same two control points nothing may be added.
                    // AddPointToList chooses its direction by comparing the indices, so a start of
                    // 5 and an end of 4 would add points 5 and 4 and make the line double back.
                    if (m->index() + 1 <= idx(T))
                        TrafficNavigation::AddPointToList(startSegmentPath, tRoad, m->index() + 1, idx(T));
                } else if (m->index() >= fwd(T)) {
                    TrafficNavigation::AddPointToList(startSegmentPath, tRoad, m->index(), fwd(T));
                }
            }
        } else {
            // Both lanes run the same way. On one and the same lane the source's own place serves;
            // on parallel lanes its projection onto the target's lane is used, so that the two tf
            // values can be compared.
            engine::SplineControlPoint* m = S.nearstControlPoint.Get();
            float u = S.tf;
            if (S.nearstRoad.Get() != tRoad) onTargetLane(m, u);
            if (u <= T.tf) {
                if (m->index() + 1 <= idx(T))
                    TrafficNavigation::AddPointToList(startSegmentPath, tRoad, m->index() + 1, idx(T));
            } else if (inverse) {
                if (m->index() >= fwd(T)) TrafficNavigation::AddPointToList(startSegmentPath, tRoad, m->index(), fwd(T));
            } else {
                // The target lies behind and reverse travel is off, so the line goes round: to the
                // end of the source's lane, back along the opposite lane, then down the target's
                // lane from its start.
                Spline* sRoad = S.nearstRoad.Get();
                Spline* opposite = OppositeLane(sCross, sRoad, "source");
                TrafficNavigation::AddPointToList(startSegmentPath, sRoad, fwd(S), -1);
                TrafficNavigation::AddPointToList(startSegmentPath, opposite, 0, -1);
                TrafficNavigation::AddPointToList(startSegmentPath, tRoad, 0, idx(T));
            }
        }
    }

    // 5. the lanes between the passed crossings
    if (rebuild && A.size() >= 2) {
        // Rebuilt only after trimming. When the crossings and lanes are unchanged the middle part
        // of the last call still fits, which keeps updates of a moving car cheap.
        middleSegmentPath.clear();
        for (size_t i = 0; i + 1 < A.size(); ++i) {
            bool reversed = false;
            auto lanes = A[i]->ConnectedRoads(A[i + 1], true);
            // No lane leads this way, but one may lead the other way. It is then walked from its
            // last point to its first, hence -1, 0 instead of 0, -1.
            if (lanes.empty() && inverse) {
                lanes = A[i]->ConnectedRoads(A[i + 1], false);
                reversed = true;
            }
            // A pair without a usable lane is logged and left out. The rest of the route is still
            // drawn, with a straight piece across the gap.
            if (lanes.empty()) {
                engine::LogError(A[i]->gameObject()->name() + " --> " + A[i + 1]->gameObject()->name() +
                                     " --> Error Cross Direction",
                                 A[i]);
                continue;
            }
            if (reversed) TrafficNavigation::AddPointToList(middleSegmentPath, lanes.front(), -1, 0);
            else TrafficNavigation::AddPointToList(middleSegmentPath, lanes.front(), 0, -1);
        }
    }

    // 6. the line
    worldPathPoints.clear();
    // Nothing lies between the ends and their places on the road nearly coincide, so the line is
    // simply the two navigation positions without a detour over the lane.
    const bool near = startSegmentPath.empty() && middleSegmentPath.empty() && endSegmentPath.empty() &&
                      glm::length(S.nearstWorldPosition - T.nearstWorldPosition) <=
                          TrafficNavigation::staticDistanceThreshold;
    const bool ends = near || TrafficNavigation::staticShowBlockToRoadPath;
    if (ends) worldPathPoints.push_back(S.navigationPosition());
    // The offset of 1 drops a point that lies less than one unit from the previous one, which
    // happens where the parts meet. Such tiny pieces would upset the angle tests in
    // CullInversePoint and leave stub items in the drawing.
    if (!near) TrafficNavigation::AddPointToList(worldPathPoints, S.nearstWorldPosition, 1);
    for (const CpList* l : {&startSegmentPath, &middleSegmentPath, &endSegmentPath})
        if (!l->empty()) TrafficNavigation::AddPointToList(worldPathPoints, *l);
    if (!near) TrafficNavigation::AddPointToList(worldPathPoints, T.nearstWorldPosition, 1);
    if (ends) TrafficNavigation::AddPointToList(worldPathPoints, T.navigationPosition(), 1);
    // Runs last, because it looks at the finished line and changes only points near its two ends.
    if (route.cullInversePointFlag)
        TrafficNavigation::CullInversePoint(worldPathPoints, TrafficNavigation::staticLaneWidth,
                                            TrafficNavigation::staticCullInverseThreshold, S.navigationPosition(),
                                            T.navigationPosition());
}

// ---- route ends ----

Vector3 TrafficNavigationPoint::PointPosition() const { return point ? point->position() : Vector3(0.0f); }

// Inside a special area with a navigation point the end is treated as standing at that point.
// Paths use this position, whereas PointPosition is the real one and is used to detect movement.
Vector3 TrafficNavigationPoint::navigationPosition() const {
    if (specialArea && specialArea->navigationPoint) return specialArea->navigationPoint->position();
    return PointPosition();
}

int TrafficNavigationPoint::pointIndexBackward() const {
    return nearstControlPoint ? nearstControlPoint->index() : -1;
}

// An end that has not been placed on a lane always counts as moved, so it is looked up again on
// the next update. Otherwise the distance is taken from the last accepted position, so slow
// movement adds up: with an offset of 2 and steps of 0.5, the fifth step reports a change.
bool TrafficNavigationPoint::CheckPositionChange() const {
    if (!point) return false;
    if (!nearstRoad || !nearstControlPoint) return true;
    return glm::length(prePosition - PointPosition()) > moveOffset;
}

// Must run after the route has been recomputed. The old crossing and lane are what
// CheckNavigationCrossChange and CheckNavigationRoadChange compare with, and copying them earlier
// would hide the change.
void TrafficNavigationPoint::FreshInfo() {
    oldNearstCross = nearstCross;
    oldNearstRoad = nearstRoad;
    prePosition = PointPosition();
}

Spline* TrafficNavigationPoint::GetInverseConnectedRoad() const {
    return nearstCross ? nearstCross->GetInverseConnectedRoad(nearstRoad.Get()) : nullptr;
}

void TrafficNavigationPoint::FreshInverRoadInfo(engine::SplineControlPoint* p, Vector3 worldPosition, float newTf) {
    if (!p) return;
    nearstControlPoint = p;
    // Checked before nearstRoad is replaced. When the lane was already settled, the old value
    // follows the shift, so the move onto the target's lane is not taken for a change of road on
    // the next update. A change still pending is left visible.
    if (oldNearstRoad.Get() == nearstRoad.Get()) oldNearstRoad = p->spline();
    nearstRoad = p->spline();
    nearstWorldPosition = worldPosition;
    tf = newTf;
}

// An end without a crossing also counts as changed, so a route that could not be located is
// searched in full again.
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

void TrafficNavigationPath::CaculatePath(bool roadPathChanged) {
    crossPath.CaculatePath(*this, roadPathChanged);
    FreshPathNavigation();
}

void TrafficNavigationPath::FreshPathNavigation() {
    FreshPathNavigation_World();
    FreshPathNavigation_Map();
}

// The option is a set of bits, so world and map can be on together. When the world line is off or
// lacks a parent or prefab, its items are hidden, not destroyed, and can be reused when it is
// switched on again. Dots are drawn only along with the straight pieces.
void TrafficNavigationPath::FreshPathNavigation_World() {
    TrafficWorldNavigationItems& w = worldNavigation;
    const bool on = (static_cast<int>(navigationOption) & static_cast<int>(NavigationOption::World)) != 0;
    bool dots = false;
    if (on && w.itemParent && w.straightItemPrefab) {
        TrafficNavigation::DrawNavigationPathItems(crossPath.worldPathPoints, w.itemParent.Get(), w.straightItems,
                                                   w.straightItemPrefab, w.itemUnit, true);
        if (w.dotItemPrefab) {
            TrafficNavigation::DrawNavigationPathItems(crossPath.worldPathPoints, w.itemParent.Get(), w.dotItems,
                                                       w.dotItemPrefab, w.itemUnit, false);
            dots = true;
        }
    } else {
        TrafficNavigation::ClampNavigationPathWorldItems(0, w.straightItems, false, false);
    }
    if (!dots) TrafficNavigation::ClampNavigationPathWorldItems(0, w.dotItems, false, false);
}

void TrafficNavigationPath::FreshPathNavigation_Map() {
    TrafficMapNavigationItems& m = mapNavigation;
    const bool on = (static_cast<int>(navigationOption) & static_cast<int>(NavigationOption::Map)) != 0;
    bool dots = false;
    if (on && m.map && m.straightItemPrefab) {
        TrafficNavigation::DrawNavigationPathItems(crossPath.worldPathPoints, m.map.Get(), m.straightItems,
                                                   m.straightItemPrefab, m.itemUnit, true, m.useMapScale);
        if (m.dotItemPrefab) {
            TrafficNavigation::DrawNavigationPathItems(crossPath.worldPathPoints, m.map.Get(), m.dotItems,
                                                       m.dotItemPrefab, m.itemUnit, false, m.useMapScale);
            dots = true;
        }
        // Notes the zoom this drawing was made for. Until the zoom changes again, MapScaleChange
        // stays false and the map is not redrawn for that reason.
        m.FreshMapScale();
    } else {
        TrafficNavigation::ClampNavigationPathItems(0, m.straightItems, false, false);
    }
    if (!dots) TrafficNavigation::ClampNavigationPathItems(0, m.dotItems, false, false);
}

void TrafficNavigationPath::ClearNavigationPath() {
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

// The search covers callers that ask before Awake has registered the component, and the case where
// the registered one is gone.
TrafficNavigation* TrafficNavigation::GetInstance() {
    if (!_instance) _instance = engine::FindObjectOfType<TrafficNavigation>();
    return _instance.Get();
}

void TrafficNavigation::Awake() {
    _instance = this;
    RefreshStatics();
}

// Lanes are switched off after a delay and not destroyed, since the crossings and routes keep
// references to them. The null check is needed because a lane may disappear before the delayed
// call runs.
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

// The path code works without a pointer to the component, so the settings it needs are mirrored in
// statics. Update copies them after its route pass, so a value edited at run time takes effect
// from the next frame.
void TrafficNavigation::RefreshStatics() {
    staticDistanceThreshold = closeDistanceThreshold;
    staticCullInverseThreshold = cullInverseThreshold;
    staticLaneWidth = singleLaneWidth;
    staticNearCrossCount = nearCrossCount;
    staticShowBlockToRoadPath = showBlockToRoadPath;
    staticUseInveRoadPoint = useInveRoadPoint;
}

// Null entries are kept on purpose: position i in the result must match crossIndex i, because the
// path table stores those positions.
std::vector<TrafficCross*> TrafficNavigation::Crosses() const {
    std::vector<TrafficCross*> out;
    out.reserve(crossList.size());
    for (const auto& c : crossList) out.push_back(c.Get());
    return out;
}

void TrafficNavigation::Update() {
    if (trafficRoads.empty() || targetNavigationList.empty()) return;
    TrafficCrossSearchOption m = crossSearchType;
    // The near search looks only at the few crossings remembered for an end, so it can lose the
    // truly nearest one after a jump. Each time the countdown runs out, one frame searches all
    // crossings instead. With an interval of 1 s at 50 frames a second that is about one frame in
    // fifty.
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

// Returns the route for this pair, making it if needed. The list owns the route, and the returned
// pointer stays valid while the list grows because each route has its own allocation; it ends with
// DeleteNavigation or ClearNavigations. For a pair already present only the option changes and the
// line is drawn again. Null ends give an error and nullptr.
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
        r->worldNavigation.straightItemPrefab = worldNavigationPathConfigure.straightItemPrefab;
        r->worldNavigation.dotItemPrefab = worldNavigationPathConfigure.dotItemPrefab;
        r->mapNavigation.straightItemPrefab = mapNavigationPathConfigure.straightItemPrefab;
        r->mapNavigation.dotItemPrefab = mapNavigationPathConfigure.dotItemPrefab;
        // The first location searches all crossings, as the new route has no remembered ones yet.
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

// Several routes can share a pair, for instance after ChangeNavigationPoint, and all of them are
// removed. The number of tries is fixed beforehand because the list shrinks during the loop.
void TrafficNavigation::DeleteNavigation(const engine::Transform* source, const engine::Transform* target) {
    const size_t tries = targetNavigationList.size();
    for (size_t i = 0; i < tries; ++i)
        if (TrafficNavigationPath* r = GetNavigationPath(source, target)) DeleteNavigation(r);
}

void TrafficNavigation::DeleteNavigation(TrafficNavigationPath* route) {
    if (!route) return;
    // The scene objects are destroyed while the route still exists, since erasing it from the list
    // frees the route. The caller's pointer is dead afterwards.
    route->DestroyItems();
    auto it = std::find_if(targetNavigationList.begin(), targetNavigationList.end(),
                           [&](const auto& r) { return r.get() == route; });
    if (it != targetNavigationList.end()) targetNavigationList.erase(it);
}

// A null source or target leaves that end as it is. All crossings are searched, because the
// remembered ones belong to the place of the previous object.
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

// Decides how much work a route needs: choosing among the candidates again, recomputing the line
// on the same crossings, redrawing the map alone, or nothing. Errors are caught per route, so one
// bad route does not stop the others.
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
    const auto& cp = route->crossPath.path;
    // Tested before the ends are located again, so it compares the path with the crossings of the
    // previous update. It is also true when the chosen candidate starts or ends at the other
    // crossing of an end's lane.
    const bool a = !cp.empty() && (cp.front() != route->sourcePoint.nearstCross.Get() ||
                                   cp.back() != route->targetPoint.nearstCross.Get());
    const bool b = route->sourcePoint.CheckPositionChange();
    const bool c = route->targetPoint.CheckPositionChange();
    const bool d = route->mapNavigation.MapScaleChange();
    try {
        if (a) m = TrafficCrossSearchOption::AllCross;
        if (b) UpdateNavigationPoint(route->sourcePoint, m);
        if (c) UpdateNavigationPoint(route->targetPoint, m);
        // The first run has no candidates yet. Afterwards a new crossing or lane at either end
        // makes the old choice doubtful, so all candidates are compared again.
        const bool f = route->matchPaths.empty() || route->CheckNavigationCrossChange() ||
                       route->CheckNavigationRoadChange();
        if (a || f) {
            UpdateNearstPath(*route);
        } else if (b || c) {
            // Same crossings and lanes, so only the line is renewed. CaculatePath draws by itself,
            // which is why the counter is raised here and not through Redraw.
            route->CaculatePath(false);
            ++route->redraws;
        } else if (d) {
            route->FreshPathNavigation_Map();
        }
        // Reached only when nothing was thrown. After a failure a moved end keeps its old
        // reference position and is therefore tried again on the next update.
        if (b) route->sourcePoint.FreshInfo();
        if (c) route->targetPoint.FreshInfo();
    } catch (const std::exception& e) {
        engine::LogErrorLimited("TrafficNavigation.update", std::string("TrafficNavigation: ") + e.what(), this);
    }
}

// Fills in crossing, lane, place on the lane and control point for one end. The special area is
// looked up first with the real position, because it may move the position with which everything
// after it works.
void TrafficNavigation::UpdateNavigationPoint(TrafficNavigationPoint& p, TrafficCrossSearchOption m) {
    ++locateCount;
    if (crossList.empty()) throw std::runtime_error("the scene has no crossings");
    p.specialArea = CheckSpeicalAreaRange(specialNavigationAreaList, p.PointPosition());
    const Vector3 pos = p.navigationPosition();
    p.specialRoad = CheckSpeicalAreaRange(specialAreaRoadList, pos);
    // Inside a special road set the crossing and the lane come from the set alone, even when
    // another road outside it is closer.
    if (TrafficNavigationSpecialRoads* set = p.specialRoad.Get()) {
        p.nearRangeCrossList.clear();
        for (const auto& x : set->connectCrossList) p.nearRangeCrossList.push_back(x.Get());
        p.nearstCross = set->GetNearstCross(pos);
        p.nearstRoad = set->GetNearstRoad(pos, &p.nearstWorldPosition, &p.tf);
    } else {
        // A separate copy is needed: GetNearstCross empties its target list before it reads the
        // candidates, and here the target is the same remembered list.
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
    // Without a lane the control point is cleared too, and CaculatePath then refuses the route.
    p.nearstControlPoint = p.nearstRoad ? SplineAdapter::TfToSegment(p.nearstRoad.Get(), p.tf) : nullptr;
}

// The table is laid out in rows by source, so with 50 crossings the path from 3 to 7 is entry 3 *
// 50 + 7 = 157. A table of another size was prepared for another crossing list and its indices
// would be meaningless, so it is refused. Failures return a static empty path, which keeps the
// reference valid.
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

// Each end stands on a lane between two crossings, and the nearer one is not always the better
// way. The four combinations of both crossings at both ends are therefore worked out as full lines
// and the shortest wins. Must run after both ends have been located.
void TrafficNavigation::UpdateNearstPath(TrafficNavigationPath& route) {
    route.matchPaths.resize(4);
    TrafficCross* s0 = route.sourcePoint.nearstCross.Get();
    TrafficCross* t0 = route.targetPoint.nearstCross.Get();
    TrafficCross* s1 = s0 ? s0->ConnectedCross(route.sourcePoint.nearstRoad.Get()) : nullptr;
    TrafficCross* t1 = t0 ? t0->ConnectedCross(route.targetPoint.nearstRoad.Get()) : nullptr;
    // Without a crossing at the far end of the lane the nearest one is used twice. Some candidates
    // are then equal, and the strict comparison below keeps the earliest.
    if (!s1) s1 = s0;
    if (!t1) t1 = t0;
    const TrafficCross* from[4] = {s0, s1, s0, s1};
    const TrafficCross* to[4] = {t0, t0, t1, t1};
    const std::vector<TrafficCross*> all = Crosses();
    int best = -1;
    for (int k = 0; k < 4; ++k) {
        TrafficWorldPath& cand = route.matchPaths[static_cast<size_t>(k)];
        cand.ResetToPresetPath(GetNearstCrossPath(from[k], to[k]), all);
        // An empty path means that the table knows no way. It must be skipped, since its length is
        // still -1 and would beat every real one.
        if (cand.path.empty()) continue;
        cand.CaculatePath(route, true);
        cand.GetWorldPathLength(true);
        if (best < 0 || cand.pathLength < route.matchPaths[static_cast<size_t>(best)].pathLength) best = k;
    }
    // Moves the winner to the front and keeps the order of the others: with best = 2, candidates 0
    // 1 2 3 become 2 0 1 3. chosenCandidate still holds the number from before the move.
    if (best > 0)
        std::rotate(route.matchPaths.begin(), route.matchPaths.begin() + best, route.matchPaths.begin() + best + 1);
    route.chosenCandidate = best;
    route.crossPath = route.matchPaths.front();
    if (route.crossPath.path.empty()) {
        ++emptyPathCount;
        engine::LogWarningLimited("TrafficNavigation.empty", "Empty Cross Path", this);
        return;
    }
    // Working out the other candidates may have moved the source end onto the target's lane
    // through FreshInverRoadInfo, so the winner's line is computed once more from the end as it
    // now stands.
    if (route.supportInverse) route.crossPath.CaculatePath(route, true);
    Redraw(route);
}

void TrafficNavigation::Redraw(TrafficNavigationPath& route) {
    ++route.redraws;
    route.FreshPathNavigation();
}

// ---- lines ----

float TrafficNavigation::GetPathLenght(const std::vector<TrafficCross*>& crosses) {
    float l = 0;
    for (size_t i = 1; i < crosses.size(); ++i) {
        const TrafficCross* prev = crosses[i - 1];
        const TrafficCross* cur = crosses[i];
        if (!prev || !cur) continue;
        auto lanes = prev->ConnectedRoads(cur, true);
        if (lanes.empty()) lanes = cur->ConnectedRoads(prev, true);
        if (!lanes.empty()) {
            l += TrafficRoadLength(lanes.front());  // refreshed first
        } else {
            l += GroundDistance(prev->position(), cur->position());
        }
    }
    return l;
}

float TrafficNavigation::GetPathLenght(const std::vector<Vector3>& points) { return LineLength(points); }

void TrafficNavigation::AddPointToList(std::vector<Vector3>& list, Vector3 position, float minOffset) {
    if (!list.empty() && glm::length(list.back() - position) < minOffset) return;
    list.push_back(position);
}

void TrafficNavigation::AddPointToList(std::vector<Vector3>& list,
                                       const std::vector<engine::Ref<engine::SplineControlPoint>>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
        engine::SplineControlPoint* p = points[i].Get();
        if (!p) continue;
        // Only the first point is checked against the end of the list, because that is where two
        // parts may meet in the same place. The points inside a part are kept as they are.
        if (i == 0) AddPointToList(list, p->transform()->position(), 1);
        else list.push_back(p->transform()->position());
    }
}

// Both indices are included and -1 means the last point. For a lane of five points, 3, -1 adds 3
// and 4, while -1, 0 adds the whole lane backwards. An index that leaves the lane ends the loop
// without an error. Other failures are logged and not passed on, so the list may be left with only
// part of the lane.
void TrafficNavigation::AddPointToList(std::vector<engine::Ref<engine::SplineControlPoint>>& list, Spline* road,
                                       int startIndex, int endIndex) {
    try {
        if (!road) throw std::runtime_error("no lane");
        const int n = road->ControlPointCount();
        if (startIndex == -1) startIndex = n - 1;
        if (endIndex == -1) endIndex = n - 1;
        const int step = endIndex >= startIndex ? 1 : -1;
        for (int i = startIndex;; i += step) {
            if (i < 0 || i >= n) break;
            list.emplace_back(road->ControlPoint(i));
            if (i == endIndex) break;
        }
    } catch (const std::exception& e) {
        engine::LogError(std::string("Add Point List Error: ") + e.what());
    }
}

namespace {
// The angle at `at` between the directions to a and b in degrees; degenerate when either is (nearly) zero.
float AngleAt(Vector3 a, Vector3 b, bool* degenerate) {
    const float la = glm::length(a), lb = glm::length(b);
    *degenerate = la * lb < 1e-15f;
    if (*degenerate) return 0;
    // Rounding can push the quotient slightly beyond 1, for which acos has no result, so it is
    // clamped first.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}
}  // namespace

// Tells whether `second` makes the line turn back. The angle there is 180 on a straight line and
// small at a reversal. Below 80 degrees the answer is yes. From 80 up it is no, unless the
// distance check is on and both neighbours are closer than the threshold; then a first leg under
// the lane width or an angle below 135 is enough. Close points with an angle of 100 are thus
// culled, and distant ones are kept.
bool TrafficNavigation::IsInversePoint(bool detectCullDistance, Vector3 first, Vector3 second, Vector3 third,
                                       float laneWidth, float cullDistanceThreshold) {
    const Vector3 a = first - second, b = third - second;
    bool degenerate = false;
    const float theta = AngleAt(a, b, &degenerate);
    if (!degenerate && theta >= 80) {
        if (!(detectCullDistance && glm::length(a) < cullDistanceThreshold &&
              glm::length(second - third) < cullDistanceThreshold))
            return false;
    }
    if (glm::length(a) < laneWidth) return true;
    // The third point is nearer to the first than to the second, so the line overshoots at the
    // second and returns. Coinciding points have no angle and are treated as culled.
    if (glm::length(b) > glm::length(third - first) || degenerate) return true;
    return theta < 135;
}

// Projects the target onto the segment, starting from the nearer end n. For p1 (0,0,0), p2
// (10,0,0) and target (3,0,4), n is p1, the distance is 5 and the cosine 0.6, giving (3,0,0). At
// 90 degrees or more the foot lies outside and n is returned. No upper limit is needed, because
// from the nearer end the foot is at most halfway along.
Vector3 TrafficNavigation::GetNearstSegmentPoint(Vector3 target, Vector3 p1, Vector3 p2) {
    const float d1 = glm::length(target - p1), d2 = glm::length(target - p2);
    const Vector3 n = d1 <= d2 ? p1 : p2;
    const Vector3 f = d1 <= d2 ? p2 : p1;
    bool degenerate = false;
    const float theta = AngleAt(target - n, f - n, &degenerate);
    if (theta >= 90) return n;
    const float len = glm::length(f - n);
    if (len <= 0) return n;
    return n + (f - n) / len * glm::length(target - n) * std::cos(glm::radians(theta));
}

// Removes the little hooks where the line joins its lane. At most one point is erased near each
// end; after that the end points themselves may slide along their first or last piece to the place
// closest to the real position. The size is tested again before each step, since a line of three
// points may already have been cut to two.
void TrafficNavigation::CullInversePoint(std::vector<Vector3>& P, float laneWidth, float cullDistanceThreshold,
                                         Vector3 source, Vector3 target) {
    if (P.size() > 2 && IsInversePoint(true, P[0], P[1], P[2], laneWidth, cullDistanceThreshold))
        P.erase(P.begin() + 1);
    if (P.size() > 2) {
        const size_t n = P.size();
        if (IsInversePoint(true, P[n - 1], P[n - 2], P[n - 3], laneWidth, cullDistanceThreshold))
            P.erase(P.begin() + static_cast<long>(n - 2));
    }
    if (P.size() > 1 && IsInversePoint(false, source, P[0], P[1], laneWidth, cullDistanceThreshold))
        P[0] = GetNearstSegmentPoint(source, P[0], P[1]);
    if (P.size() >= 2) {
        const size_t n = P.size();
        if (IsInversePoint(false, target, P[n - 1], P[n - 2], laneWidth, cullDistanceThreshold))
            P[n - 1] = GetNearstSegmentPoint(target, P[n - 1], P[n - 2]);
    }
}

// ---- drawing ----

namespace {

// The scale is read from the prefab's data and not from an item, because drawing overwrites the
// scale of the items. A missing or malformed scale counts as 1 on each axis.
Vector3 TemplateScale(const engine::Template& t) {
    const nlohmann::json& root = t.root();
    auto tr = root.find("transform");
    if (tr == root.end() || !tr->is_object()) return Vector3(1.0f);
    auto sc = tr->find("scale");
    if (sc == tr->end() || !sc->is_array() || sc->size() != 3) return Vector3(1.0f);
    Vector3 v(1.0f);
    for (int i = 0; i < 3; ++i)
        if ((*sc)[static_cast<size_t>(i)].is_number()) v[i] = (*sc)[static_cast<size_t>(i)].get<float>();
    return v;
}

// Item i of a pool: reused, made when missing, remade in its place when destroyed from outside.
engine::GameObject* PoolItem(std::vector<engine::Ref<engine::GameObject>>& items, size_t i,
                             const std::shared_ptr<engine::Template>& prefab, engine::Transform* parent) {
    if (i < items.size() && items[i]) return items[i].Get();
    engine::GameObject* go = engine::Instantiate(prefab, parent);
    if (!go) return nullptr;
    // Appending puts the item at position i only because both drawing loops ask for the items in
    // rising order from 0.
    if (i < items.size()) items[i] = go;
    else items.emplace_back(go);
    return go;
}

}  // namespace

void TrafficNavigation::DrawNavigationPathItems(const std::vector<Vector3>& points, engine::Transform* parent,
                                                std::vector<engine::Ref<engine::GameObject>>& items,
                                                const std::shared_ptr<engine::Template>& prefab, float lengthUnit,
                                                bool straightItemFlag) {
    // entries destroyed from outside are dropped
    items.erase(std::remove_if(items.begin(), items.end(), [](const auto& r) { return !r; }), items.end());
    if (!prefab) return;
    const Vector3 ts = TemplateScale(*prefab);
    // Straight pieces span two points, so five points need four pieces, while dots need one per
    // point. The test for an empty list keeps the unsigned subtraction from wrapping round.
    const size_t count = straightItemFlag ? (points.size() > 0 ? points.size() - 1 : 0) : points.size();
    for (size_t i = 0; i < count; ++i) {
        engine::GameObject* go = PoolItem(items, i, prefab, parent);
        if (!go) return;
        if (!go->activeSelf()) go->SetActive(true);
        engine::Transform* t = go->transform();
        if (t->parent() != parent) t->SetParent(parent, true);
        t->SetPosition(points[i]);
        if (straightItemFlag) {
            const Vector3 dir = points[i + 1] - points[i];
            const float d = glm::length(dir);
            // Two points in the same place give no direction, so the piece keeps its rotation and
            // only gets a length of practically zero.
            if (d > 1e-5f) t->SetForward(dir / d);
            // The prefab is lengthUnit long and is stretched along z: a distance of 12 with a unit
            // of 4 and a prefab scale of 1 gives 3. The unit must therefore not be 0.
            t->SetLocalScale(Vector3(ts.x, ts.y, d / lengthUnit * ts.z));
        } else {
            t->SetLocalScale(ts);
        }
    }
    // The number of points is passed, not the number of items, because the clamp subtracts one for
    // straight pieces itself.
    ClampNavigationPathWorldItems(static_cast<int>(points.size()), items, straightItemFlag, false);
}

// The counterpart of the world drawing for the mini map: items are placed in map coordinates and
// straight pieces are stretched along y instead of z. The prefab has to be a user interface
// object; without a RectTransform the drawing stops at that item.
void TrafficNavigation::DrawNavigationPathItems(const std::vector<Vector3>& points, MiniMap* map,
                                                std::vector<engine::Ref<engine::GameObject>>& items,
                                                const std::shared_ptr<engine::Template>& prefab, float lengthUnit,
                                                bool straightItemFlag, bool useMapScale) {
    if (!map || !prefab) return;
    engine::ui::RectTransform* parent = map->NavigationItemParent();
    if (!parent) return;
    // the route lies on the city picture, under the markers
    if (map->mapImageRoot && parent->parent() == map->mapImageRoot->parent()) {
        const int above = map->mapImageRoot->GetSiblingIndex() + 1;
        if (parent->GetSiblingIndex() != above) parent->SetSiblingIndex(above);
    }
    const Vector3 ts = TemplateScale(*prefab);
    const float z = useMapScale ? map->scale : 1.0f;
    const size_t count = straightItemFlag ? (points.size() > 0 ? points.size() - 1 : 0) : points.size();
    for (size_t i = 0; i < count; ++i) {
        engine::GameObject* go = PoolItem(items, i, prefab, parent);
        if (!go) return;
        if (!go->activeSelf()) go->SetActive(true);
        auto* r = dynamic_cast<engine::ui::RectTransform*>(go->transform());
        if (!r) return;
        if (r->parent() != parent) r->SetParent(parent, false);
        engine::Vector2 at;
        map->WorldToMapPosition(points[i], at);
        r->SetAnchoredPosition(at);
        // Keeps the item flat in the plane of the map, whatever depth it had in its prefab.
        r->SetLocalPosition(Vector3(r->localPosition().x, r->localPosition().y, 0));
        if (straightItemFlag) {
            const Vector3 dir = points[i + 1] - points[i];
            MiniMap::WorldForwardToMapUp(r, dir);
            // The length follows the zoom in any case, as the distance between two points on the
            // map grows with it; the width follows only with useMapScale. A piece of 30 with a
            // unit of 10 at zoom 2 gets the y scale 6 for a prefab scale of 1.
            r->SetLocalScale(Vector3(ts.x * z, glm::length(dir) / lengthUnit * ts.y * map->scale, ts.z * z));
        } else {
            r->SetLocalScale(ts * z);
        }
    }
    ClampNavigationPathItems(static_cast<int>(points.size()), items, straightItemFlag, false);
}

void TrafficNavigation::ClampNavigationPathWorldItems(int count, std::vector<engine::Ref<engine::GameObject>>& items,
                                                      bool straightItemFlag, bool destroyFlag) {
    items.erase(std::remove_if(items.begin(), items.end(), [](const auto& r) { return !r; }), items.end());
    ClampNavigationPathItems(count, items, straightItemFlag, destroyFlag);
}

void TrafficNavigation::ClampNavigationPathItems(int count, std::vector<engine::Ref<engine::GameObject>>& items,
                                                 bool straightItemFlag, bool destroyFlag) {
    // The first item that is no longer needed. Five points with straight pieces keep items 0 to 3
    // and start at 4; a count of 0 would give -1, which the maximum turns into 0.
    const size_t from = static_cast<size_t>(std::max(count - (straightItemFlag ? 1 : 0), 0));
    if (destroyFlag) {
        for (size_t i = from; i < items.size(); ++i)
            if (items[i]) MorvelMethod::DestroyObject(items[i].Get());
        if (from < items.size()) items.erase(items.begin() + static_cast<long>(from), items.end());
        return;
    }
    // Surplus items are hidden and stay in the pool, so a line that grows and shrinks while
    // driving does not keep creating objects.
    for (size_t i = from; i < items.size(); ++i)
        if (items[i] && items[i]->activeSelf()) items[i]->SetActive(false);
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

// Fills `target` with the `count` nearest crossings, nearest first, and keeps the distances in a
// parallel list so that the positions match. With count 2 and distances 5, 3, 9, 4 the list goes
// 5, then 3 5, skips 9 and ends as 3 4. At least one is kept even for a count of 0. `target` must
// not be the candidate list, as it is emptied first.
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

// Finds the lane at this crossing that passes closest to the position. With the angle filter on,
// the first pass takes only lanes leading off towards the side where the position lies; if that
// leaves none, a second pass looks at all of them. The output values are written only when a lane
// is found.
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
                    // At a lane's last point forward leads into the crossing, so it is turned
                    // round. In both cases f then points away from the crossing along the lane.
                    if (e->IsRoadOutPoint()) f = -f;
                    v.y = 0;
                    f.y = 0;
                    const float lv = glm::length(v), lf = glm::length(f);
                    // A negative cosine means that the lane leads away from the position. When
                    // either vector is nearly zero, for example at the centre of the crossing,
                    // there is no direction to judge and the lane is kept.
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

// Puts an object on the nearest lane, half a unit above it so that it does not start inside the
// road surface. Its velocities are cleared, otherwise it would carry its old motion on from the
// new place.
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
        // The heading is measured from the z axis towards x: a lane running along +x gives 90, and
        // one along -x gives -90, which becomes 270.
        float heading = glm::degrees(std::atan2(f.x, f.z));
        if (heading < 0) heading += 360.0f;
        t->SetEulerAngles(Vector3(0, heading, 0));
    }
}

// ---- preparation ----

namespace {
// Without a parent the list is left alone, so one filled by hand survives the preparation. With a
// parent it is replaced, in the order in which the children are found.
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

// Gives each crossing its place in the list as crossIndex, the key of the path table, so the list
// must not be reordered afterwards without a new preparation. Lanes are refreshed first so that
// their lengths are current, then the crossings are set up, and the special road sets come after
// them because they receive the finished crossings.
void TrafficNavigation::InitTraffic() {
    const bool playing = !MorvelMethod::authoringHost;
    for (size_t i = 0; i < trafficRoads.size(); ++i) {
        Spline* s = trafficRoads[i].Get();
        if (!s) continue;
        s->gameObject()->SetName("TrafficRoad_" + std::to_string(i));
        SplineAdapter::ForceRefresh(s);
        // At run time the lane components are switched off once they are refreshed; while
        // authoring they stay on.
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

// Deletes inner control points where the direction changes by no more than maxAngle degrees. The
// first and last points are never touched, as they carry the link to the crossings. After a
// deletion i stays, because the next point has moved into its place and is measured against the
// same kept predecessor. Coinciding points count as an angle of 0 and go as well.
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

// Computes the shortest path between each pair of crossings with Dijkstra's algorithm, run once
// per source over the one-way lanes. With lanes A to B of 100, B to C of 50 and A to C of 200, the
// entry for A to C holds A, B, C and 150. The result has n * n entries in the order that
// GetNearstCrossPath expects, and lane lengths must be current.
std::vector<TrafficCrossPath> BuildCrossPathTable(const std::vector<TrafficCross*>& crosses,
                                                  const std::vector<Spline*>& lanes) {
    const size_t n = crosses.size();
    std::vector<std::vector<std::pair<size_t, float>>> out(n);
    auto indexOf = [&](const TrafficCross* c) -> long {
        // A crossing is accepted only when it stands in the list at its own index. A stale or
        // foreign index would otherwise credit the lane to another crossing.
        if (!c || c->crossIndex < 0 || static_cast<size_t>(c->crossIndex) >= n || crosses[static_cast<size_t>(c->crossIndex)] != c)
            return -1;
        return c->crossIndex;
    };
    for (Spline* lane : lanes) {
        const long a = indexOf(TrafficCross::GetTrafficCross(lane, true));
        const long b = indexOf(TrafficCross::GetTrafficCross(lane, false));
        // Lanes with a loose end and lanes returning to the same crossing cannot shorten any path.
        // Parallel lanes are all kept, and the search takes the shortest by itself.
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
            // A crossing is pushed again whenever a shorter way to it is found, so older and
            // longer entries remain in the queue and are skipped here.
            if (d > dist[u]) continue;
            for (auto [v, w] : out[u])
                if (d + w < dist[v]) {
                    dist[v] = d + w;
                    prev[v] = static_cast<long>(u);
                    q.push({dist[v], v});
                }
        }
        for (size_t t = 0; t < n; ++t) {
            // An unreachable target keeps its empty entry, which UpdateNearstPath reads as no way.
            // The entry from a crossing to itself holds that one crossing and length 0.
            if (!std::isfinite(dist[t])) continue;
            TrafficCrossPath& e = table[s * n + t];
            e.length = dist[t];
            // The predecessors lead from the target back to the source, whose own predecessor is
            // -1, so the list is built backwards and then turned round.
            for (long x = static_cast<long>(t); x >= 0; x = prev[static_cast<size_t>(x)]) e.crosses.push_back(static_cast<int>(x));
            std::reverse(e.crosses.begin(), e.crosses.end());
        }
    }
    return table;
}

// Connects arriving lane ends to departing ones and returns the number of links. Old links are
// cleared first, so running the preparation again does not pile them up. At a dead end the lanes
// are paired for turning round; elsewhere each arriving lane leads to every departing lane of the
// other approaches, never back into its own. Four approaches with one lane each way give 4 * 3 =
// 12 links.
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

// The whole preparation in its required order: the lists, then indices and approaches, then
// sorting, since the pairing at dead ends goes by the sorted order, then the turn links and
// finally the path table, which needs the indices and refreshed lanes. Returns the number of turn
// links.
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
