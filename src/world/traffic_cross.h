#pragma once
// The city's road graph: crossings (`TrafficCross`) joined by one-way lanes (splines driven from their first
// control point to their last). Both end control points of a lane carry a `TrafficCrossPointInfo` naming the
// crossing the end belongs to; a crossing groups its lane ends by approach (`RoadDirection`). Special areas replace
// the nearest-crossing rule where a route end stands inside them. Every list is prepared while the city is authored
// (`parksim-author ... traffic.prepare`) and saved with the scene; at run time the queries read the saved lists.
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/spline/spline.h"

namespace engine {
class BoxCollider;
class Renderer;
}  // namespace engine
class TrafficCross;

// One lane end: the first or last control point of a lane.
class TrafficCrossPointInfo : public engine::Component {
    ENGINE_TYPE(TrafficCrossPointInfo)
    engine::Ref<engine::SplineControlPoint> _controlPoint;
    engine::Ref<TrafficCrossPointInfo> _inversePoint;  // the info at the other end of the same lane
    engine::Ref<TrafficCross> targetTrafficCross;
    std::vector<engine::Ref<engine::SplineControlPoint>> nextPoints;  // where traffic may continue

    engine::SplineControlPoint* controlPoint() const { return _controlPoint.Get(); }
    TrafficCrossPointInfo* inversePoint() const { return _inversePoint.Get(); }
    engine::Spline* road() const { return _controlPoint ? _controlPoint->spline() : nullptr; }
    bool IsRoadInPoint() const;   // the lane's first control point (traffic enters the lane here)
    bool IsRoadOutPoint() const;  // the lane's last control point
    // Repairs the link to the other end of the same lane.
    void GetPointInfos();
    // One of `nextPoints`, uniformly at random; nullptr when there is none.
    engine::SplineControlPoint* GetNextTarget() const;
    void AddNextSegments(TrafficCrossPointInfo* next);
    void ClearPoints() { nextPoints.clear(); }
    void Reset() { GetPointInfos(); }
    // The info of a lane end (added when missing, `nextPoints` emptied when clearflag); an info on an inner control
    // point is destroyed and nothing is returned.
    static TrafficCrossPointInfo* GetTrafficCrossPointInfo(engine::SplineControlPoint* segment, bool clearflag);
};

// One approach of a crossing.
struct RoadDirection {
    std::vector<engine::Ref<TrafficCrossPointInfo>> allPoints;
    std::vector<engine::Ref<TrafficCross>> nextCrossList;
    std::vector<engine::Ref<TrafficCross>> crossList;
    static void Describe(engine::RecordBuilder<RoadDirection>& r);

    RoadDirection() = default;
    // Takes the lane ends and links, sorts and connects them at once.
    explicit RoadDirection(std::vector<TrafficCrossPointInfo*> points);

    std::vector<TrafficCrossPointInfo*> ClearAndGetPointInOrOutList(bool pointInFlag) const;
    void ClearAndGetPointInOrOutList(bool pointInFlag, std::vector<TrafficCrossPointInfo*>& list) const;
    engine::Vector3 RoadCenterPosition() const;
    const std::vector<engine::Ref<TrafficCross>>& ConnectedCross(bool forceFresh);
    bool ConnectedCross(const TrafficCross* nextCross) const;
    bool IsNextCross(const TrafficCross* nextCross) const;
    bool IsPreCross(const TrafficCross* nextCross) const;
    std::vector<engine::Spline*> GetRoads() const;
    // Appends the lanes whose end here is a first (forwardFlag) or last control point and whose other end belongs to
    // nextCross.
    void ConnectedRoads(const TrafficCross* nextCross, std::vector<engine::Spline*>& roadList, bool forwardFlag) const;
    bool IsPointInConnect(const engine::Spline* road) const;
    bool IsPointOutConnect(const engine::Spline* road) const;
    bool ContainsRoad(const engine::Spline* road) const;
    bool HasNullPoint() const;
    // True when a lane end is missing, or (requieInAndOut) the in and out counts differ.
    bool CheckDirectionErrors(bool requieInAndOut) const;
    void GetInversePoint();
    // Lanes' first control points first, then by the approach centre's x in each end's own frame, descending.
    // Stable, so the saved order is the same on every run.
    void SortLanesIndex();
    // Dead ends: the k-th arriving lane end continues into the k-th departing lane.
    void AddReturnConnect();
};

class TrafficCross : public engine::Component {
    ENGINE_TYPE(TrafficCross)
    int crossIndex = -1;
    std::vector<RoadDirection> directions;
    std::vector<engine::Ref<TrafficCross>> nextCrossList;
    std::vector<engine::Ref<TrafficCross>> connectCrossList;
    std::vector<engine::Ref<engine::Spline>> roads;
    float maxPointDistance = 40;
    bool inited = false;

    engine::Vector3 position() const;
    bool IsPointInConnect(const engine::Spline* road) const;
    bool IsPointOutConnect(const engine::Spline* road) const;
    bool ConnectedRoads(const engine::Spline* targetRoad) const;
    std::vector<engine::Spline*> ConnectedRoads() const;
    bool ConnectedCross(const TrafficCross* nextCross) const;
    bool ConnectedCross(const TrafficCross* nextCross, const engine::Spline* road) const;
    bool ConnectedCross(const engine::Spline* road1, const engine::Spline* road2) const;
    TrafficCross* ConnectedCross(const engine::Spline* road) const;
    TrafficCross* ConnectedCross(const engine::Spline* road, bool isCurrentPointIn) const;
    std::vector<TrafficCross*> ConnectedCross() const;
    bool AmbiguousConnectedCross(const TrafficCross* nextCross) const;
    // Lanes from here to nextCross (forward) or from there to here, shortest first.
    std::vector<engine::Spline*> ConnectedRoads(const TrafficCross* nextCross, bool forward,
                                                bool* ambiguousFlag = nullptr) const;
    bool ConnectedRoads(const TrafficCross* nextCross, std::vector<engine::Spline*>& connectRoads, bool forward) const;
    // The shortest lane joining the same two crossings the other way; nullptr when there is none (a one-way street).
    engine::Spline* GetInverseConnectedRoad(const engine::Spline* road, bool* ambiguousFlag = nullptr) const;
    engine::Spline* GetInverseConnectedRoad(const engine::Spline* road, bool isCurrentPointIn,
                                            bool* ambiguousFlag) const;
    static TrafficCross* GetTrafficCross(const engine::Spline* road, bool pointInFlag);
    void InitTrafficCross();
    void SortLanesIndex();
    // Logs "<name> --> Error At diretion <i>" for each faulty approach; true when one was found.
    bool CheckDirectionsError() const;
    void AddConnectedCross(std::vector<TrafficCross*>& list) const;
    bool IsInRangePoint(const engine::Transform* point) const;
    static bool ErrorRoad(const std::vector<TrafficCross*>& path, bool reverse);
    template <class C>
    static engine::Vector3 GetCenterPosition(const std::vector<C*>& items);
    static void CheckMinValue(engine::Vector3& v, engine::Vector3 p);
    static void CheckMaxValue(engine::Vector3& v, engine::Vector3 p);
};

template <class C>
engine::Vector3 TrafficCross::GetCenterPosition(const std::vector<C*>& items) {
    bool any = false;
    engine::Vector3 lo(0.0f), hi(0.0f);
    for (C* c : items) {
        if (!c) continue;
        const engine::Vector3 p = c->transform()->position();
        if (!any) lo = hi = p;
        CheckMinValue(lo, p);
        CheckMaxValue(hi, p);
        any = true;
    }
    return any ? (lo + hi) * 0.5f : engine::Vector3(0.0f);
}

// Base of the special areas: boxes that together form the area (used only as shapes) and the renderers that show
// it while authoring.
class TrafficNavigationSpecialAreaRange : public engine::Component {
    ENGINE_TYPE(TrafficNavigationSpecialAreaRange)
    std::vector<engine::Ref<engine::BoxCollider>> areaRangeList;
    std::vector<engine::Ref<engine::Renderer>> renderList;

    void Start() override { OnAreaStart(); }
    virtual void OnAreaStart() { ToggleGizmoItems(false); }
    bool CheckInArea(engine::Vector3 position, bool ignoreUp) const;
    void ToggleGizmoItems(bool flag);
    void ToggleGizmoItems();
    void GetAreaRangeList();
};

class TrafficCrossGroup : public TrafficNavigationSpecialAreaRange {
    ENGINE_TYPE(TrafficCrossGroup)
};

// A route end inside the area is located as if it stood at `navigationPoint`.
class TrafficNavigationSpecialArea : public TrafficNavigationSpecialAreaRange {
    ENGINE_TYPE(TrafficNavigationSpecialArea)
    engine::Ref<engine::Transform> navigationPoint;
    void GetNavigationPoint();
};

// A set of roads that belong together: an end inside it takes its crossing and lane from these lists only.
class TrafficNavigationSpecialRoads : public TrafficNavigationSpecialAreaRange {
    ENGINE_TYPE(TrafficNavigationSpecialRoads)
    bool inited = false;
    std::vector<engine::Ref<TrafficCross>> connectCrossList;
    std::vector<engine::Ref<engine::Spline>> connectRoads;
    std::vector<engine::Ref<engine::Transform>> crossPointList;

    void Init(const std::vector<TrafficCross*>& allCross);
    void GetCrossPointList();
    TrafficCross* GetNearstCross(engine::Vector3 position) const;
    engine::Spline* GetNearstRoad(engine::Vector3 position, engine::Vector3* nearstWorldPosition, float* tf) const;
};

// Drives its object along the lanes and their turn links (a demonstration of the links).
class SimpleMoveDemo : public engine::Component {
    ENGINE_TYPE(SimpleMoveDemo)
    engine::Ref<engine::SplineControlPoint> targetPoint;
    float speed = 3;
    float thresholdDistance = 0.5f;

    void Update() override;
    void MoveStep(float step);
    void SetNextPoint();
    void FixPosition() { MoveStep(1000000.0f); }
    void SetTargetPoint(engine::SplineControlPoint* p) { targetPoint = p; }
    void SetNearstPointToTarget();
    static engine::SplineControlPoint* FindNearstPoint(engine::Vector3 position);
};

// The box test of the special areas: inside when every axis of the box-local point lies within centre +- |size|/2
// (faces count); ignoreUp drops the upper limit of the local y axis. A missing box is never entered.
bool TrafficCheckInRange(const engine::BoxCollider* box, engine::Vector3 position, bool ignoreUp);
bool TrafficCheckInRange(engine::Vector3 localPoint, engine::Vector3 center, engine::Vector3 size, bool ignoreUp);
bool TrafficCheckInRange(float v, float center, float size, bool ignoreUpper, bool ignoreLower);

// Lengths of lanes for sorting, refreshed first.
float TrafficRoadLength(const engine::Spline* road);
