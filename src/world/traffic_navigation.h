#pragma once
// Route guidance through the city's road network (see traffic_cross.h for the graph): routes from a moving source
// (the player's car) to a target. Each frame both ends of every route are re-located on the graph when they moved
// more than `pointRecaculateMoveOffset`; when an end's crossing or lane changed, four crossing-to-crossing candidates
// are read from the path table prepared with the scene (`crossPathList`, N x N, index from x N + to) and the shortest
// is kept. The route's point line runs from the source's place on its lane through the crossings to the target's.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/spline/spline.h"

class MiniMap;
class TrafficCross;
class TrafficNavigationSpecialArea;
class TrafficNavigationSpecialRoads;
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Where a route is drawn (flags).
enum class NavigationOption : std::int32_t { None = 0, Map = 1, World = 2, Both = 3 };
enum class TrafficCrossSearchOption : std::int32_t { AllCross = 0, NearCross = 1 };

// The world arrows of a route; the level switches `itemParent`'s object on and off.
struct TrafficWorldNavigationItems {
    float itemUnit = 10;
    engine::Ref<engine::Transform> itemParent;
    std::vector<engine::Ref<engine::GameObject>> straightItems;
    std::vector<engine::Ref<engine::GameObject>> dotItems;
    static void Describe(engine::RecordBuilder<TrafficWorldNavigationItems>& r);
    void DestroyItems();
};

// The minimap line of a route.
struct TrafficMapNavigationItems {
    float itemUnit = 10;
    float old_mapScale = 0;
    engine::Ref<MiniMap> map;
    bool useMapScale = true;
    static void Describe(engine::RecordBuilder<TrafficMapNavigationItems>& r);
    void DestroyItems() {}
};

// One entry of the path table: the crossings to pass (by `crossIndex`), from the first to the last, and the length
// over the lanes. An empty list: no connection.
struct TrafficCrossPath {
    std::vector<int> crosses;
    float length = 0;
    static void Describe(engine::RecordBuilder<TrafficCrossPath>& r);
};

// A candidate or chosen route: its crossings, its point line and its length in the ground plane.
struct TrafficWorldPath {
    std::vector<TrafficCross*> crosses;
    std::vector<engine::Vector3> points;
    float length = 0;
    void ResetToPresetPath(const TrafficCrossPath& preset, const std::vector<TrafficCross*>& crossList);
};

// One end of a route.
struct TrafficNavigationPoint {
    float moveOffset = 1;
    engine::Ref<engine::Transform> point;
    engine::Vector3 prePosition{0.0f};
    engine::Ref<TrafficNavigationSpecialArea> specialArea;
    engine::Ref<TrafficNavigationSpecialRoads> specialRoad;
    engine::Ref<TrafficCross> nearstCross, oldNearstCross;
    std::vector<TrafficCross*> nearRangeCrossList;
    engine::Ref<engine::Spline> nearstRoad, oldNearstRoad;
    engine::Ref<engine::SplineControlPoint> nearstControlPoint;
    engine::Vector3 nearstWorldPosition{0.0f};
    float tf = 0;

    engine::Vector3 PointPosition() const;
    engine::Vector3 navigationPosition() const;
    int pointIndexBackward() const;
    int pointIndexForward() const { return pointIndexBackward() + 1; }
    bool CheckPositionChange() const;
    void FreshInfo();
};

// One route.
struct TrafficNavigationPath {
    NavigationOption navigationOption = NavigationOption::None;
    TrafficWorldNavigationItems worldNavigation;
    TrafficMapNavigationItems mapNavigation;
    TrafficNavigationPoint sourcePoint, targetPoint;
    bool cullInversePointFlag = true;
    bool supportInverse = true;
    TrafficWorldPath crossPath;
    std::vector<TrafficWorldPath> matchPaths;
    int chosenCandidate = -1;  // which of the four candidates won last
    int redraws = 0;           // how often the route was (re)drawn

    bool CheckNavigationCrossChange() const;
    bool CheckNavigationRoadChange() const;
    void DestroyItems();
};

class TrafficNavigation : public engine::Component {
    ENGINE_TYPE(TrafficNavigation)

    float closeDistanceThreshold = 10;
    float cullInverseThreshold = 30;
    float singleLaneWidth = 3.5f;
    int nearCrossCount = 10;
    bool showBlockToRoadPath = false;
    bool useInveRoadPoint = true;
    float pointRecaculateMoveOffset = 1;
    bool supportInverse = true;
    bool cullInversePointFlag = true;
    TrafficWorldNavigationItems worldNavigationPathConfigure;
    TrafficMapNavigationItems mapNavigationPathConfigure;
    bool setDontDestory = false;
    bool autoInActiveRoads = false;
    float inactiveRoadDelay = 5;
    engine::Ref<engine::Transform> roadParent;
    std::vector<engine::Ref<engine::Spline>> trafficRoads;
    engine::Ref<engine::Transform> crossParent;
    std::vector<engine::Ref<TrafficCross>> crossList;
    engine::Ref<engine::Transform> specialAreaRoadParent;
    std::vector<engine::Ref<TrafficNavigationSpecialRoads>> specialAreaRoadList;
    engine::Ref<engine::Transform> specialNavigationAreaParent;
    std::vector<engine::Ref<TrafficNavigationSpecialArea>> specialNavigationAreaList;
    float forceAllCrossTimeInterval = 1;
    float forceAllCrossTimeLeft = -1;
    TrafficCrossSearchOption crossSearchType = TrafficCrossSearchOption::NearCross;
    std::vector<std::unique_ptr<TrafficNavigationPath>> targetNavigationList;
    std::vector<TrafficCrossPath> crossPathList;

    static inline engine::Ref<TrafficNavigation> _instance;
    static inline float staticDistanceThreshold = 10, staticCullInverseThreshold = 30, staticLaneWidth = 3.5f;
    static inline int staticNearCrossCount = 10;
    static inline bool staticShowBlockToRoadPath = false, staticUseInveRoadPoint = true;
    // The component of the current scene (the kept one, else the first found), or none.
    static TrafficNavigation* GetInstance();

    void Awake() override;
    void Start() override;
    void Update() override;

    // The route of that pair, made if new; "Error: Empty Targets " and none when either end is missing.
    TrafficNavigationPath* AddNavigation(engine::Transform* source, engine::Transform* target, NavigationOption option);
    // Every route's drawn items are destroyed, then the list is emptied.
    void ClearNavigations();
    TrafficNavigationPath* GetNavigationPath(const engine::Transform* source, const engine::Transform* target) const;
    void DeleteNavigation(const engine::Transform* source, const engine::Transform* target);
    void DeleteNavigation(TrafficNavigationPath* route);
    TrafficNavigationPath* ChangeNavigationPoint(TrafficNavigationPath* route, engine::Transform* source,
                                                 engine::Transform* target);
    TrafficNavigationPath* ChangeNavigationMapParent(TrafficNavigationPath* route, MiniMap* map);
    // Enabling updates every route with a full search and redraws it at once; disabling destroys the drawn items.
    void ToggleNavigation(bool flag);
    void ToggleNavigation() { ToggleNavigation(!enabled()); }
    void UpdateNavigationPath(TrafficCrossSearchOption option);
    void UpdateNavigationPath(TrafficNavigationPath* route, TrafficCrossSearchOption option);
    // The table entry of that pair; an empty path (logged) for crossings outside the table or a short table.
    const TrafficCrossPath& GetNearstCrossPath(const TrafficCross* source, const TrafficCross* target) const;
    void SetToNavigationPosition(engine::Vector3 position, engine::Transform* t, bool setRotation);

    // Static queries.
    static TrafficCross* GetNearstCross(const std::vector<TrafficCross*>& list, engine::Vector3 position);
    static void GetNearstCross(std::vector<TrafficCross*>& target, const std::vector<TrafficCross*>& candidates,
                               engine::Vector3 position, int count);
    static engine::Spline* GetNearstRoad(const TrafficCross* cross, engine::Vector3 position,
                                         engine::Vector3* nearstWorldPosition, float* tf, bool cullWithDirectionAngle);
    static engine::Spline* GetNearstRoad(const std::vector<TrafficCross*>& list, engine::Vector3 position,
                                         engine::Vector3* nearstWorldPosition, float* tf);
    template <class A>
    static A* CheckSpeicalAreaRange(const std::vector<engine::Ref<A>>& list, engine::Vector3 position) {
        for (const auto& a : list)
            if (a && a->CheckInArea(position, true)) return a.Get();
        return nullptr;
    }

    // Preparation (authoring).
    void GetRoadsAndCross();
    void FreshRoadList();
    void FreshCrossList();
    void FreshSpecialRoadList();
    void FreshSpecialNavigationArea();
    void InitTraffic();
    void RemoveStraightPoints();
    static void RemoveStraightPoints(engine::Spline* spline, float maxAngle);
    std::vector<TrafficCross*> Crosses() const;

    // Counters for tests and the benchmark.
    int fullSearchFrames = 0;   // frames that searched all crossings
    int locateCount = 0;        // ends located
    int emptyPathCount = 0;     // "Empty Cross Path" occurrences

private:
    void RefreshStatics();
    void UpdateNavigationPoint(TrafficNavigationPoint& p, TrafficCrossSearchOption m);
    void UpdateNearstPath(TrafficNavigationPath& route);
    void ComputePoints(TrafficNavigationPath& route, TrafficWorldPath& path) const;
    void Redraw(TrafficNavigationPath& route);
};

// The shortest path over lane lengths between every ordered pair of crossings (Dijkstra from each crossing; lanes
// run from their first control point's crossing to their last one's). Entry from x N + to; the path of a crossing
// to itself is that crossing alone with length 0.
std::vector<TrafficCrossPath> BuildCrossPathTable(const std::vector<TrafficCross*>& crosses,
                                                  const std::vector<engine::Spline*>& lanes);
// Turn links at every crossing: each arriving lane end continues into the departing lanes of the other approaches;
// at a dead end (one approach) the return links of AddReturnConnect. Returns the number of links made.
int MakeTurnLinks(const std::vector<TrafficCross*>& crosses);

ENGINE_ENUM_NAMES(NavigationOption, "None", "Map", "World", "Both");
ENGINE_ENUM_NAMES(TrafficCrossSearchOption, "AllCross", "NearCross");

// The whole preparation of a city: the lists under the four parents, InitTraffic, SortLanesIndex at every crossing,
// the turn links and the path table. Returns the number of turn links made.
int PrepareTrafficCity(TrafficNavigation& nav);
