#pragma once
// Route guidance through the city's road network (see traffic_cross.h for the graph): routes from a moving source
// (the player's car) to a target. Each frame both ends of every route are re-located on the graph when they moved
// more than `pointRecaculateMoveOffset`; when an end's crossing or lane changed, four crossing-to-crossing candidates
// are read from the path table prepared with the scene (`crossPathList`, N x N, index from x N + to) and the shortest
// is kept. The route's point line runs from the source's place on its lane through the crossings to the target's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/spline/spline.h"

class MiniMap;
class TrafficCross;
namespace engine {
class Template;
}
class TrafficNavigationSpecialArea;
class TrafficNavigationSpecialRoads;
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Where a route is drawn (flags).
enum class NavigationOption : std::int32_t { None = 0, Map = 1, World = 2, Both = 3 };
enum class TrafficCrossSearchOption : std::int32_t { AllCross = 0, NearCross = 1 };

// The world arrows of a route (one per leg of its line, pooled: a redraw reuses them and hides the surplus); the
// level switches `itemParent`'s object on and off.
struct TrafficWorldNavigationItems {
    float itemUnit = 10;  // world length one arrow covers at the template's scale
    engine::Ref<engine::Transform> itemParent;
    std::shared_ptr<engine::Template> straightItemPrefab;
    std::vector<engine::Ref<engine::GameObject>> straightItems;
    std::shared_ptr<engine::Template> dotItemPrefab;  // may be none
    std::vector<engine::Ref<engine::GameObject>> dotItems;
    static void Describe(engine::RecordBuilder<TrafficWorldNavigationItems>& r);
    void DestroyItems();
};

// The minimap line of a route: images under the map's "NavigationItemGroup".
struct TrafficMapNavigationItems {
    float itemUnit = 10;  // world length one map image covers at the template's scale
    float old_mapScale = 0;
    engine::Ref<MiniMap> map;
    bool useMapScale = true;  // width and depth follow the map's zoom too (the length always does)
    std::shared_ptr<engine::Template> straightItemPrefab;
    std::vector<engine::Ref<engine::GameObject>> straightItems;
    std::shared_ptr<engine::Template> dotItemPrefab;  // may be none
    std::vector<engine::Ref<engine::GameObject>> dotItems;
    static void Describe(engine::RecordBuilder<TrafficMapNavigationItems>& r);
    bool MapScaleChange() const;
    void FreshMapScale();
    void DestroyItems();
};

// One entry of the path table as saved with the city: the crossings to pass (by `crossIndex`), from the first to
// the last, and the length over the lanes. An empty list: no connection.
struct TrafficCrossPath {
    std::vector<int> crosses;
    float length = 0;
    static void Describe(engine::RecordBuilder<TrafficCrossPath>& r);
};

struct TrafficNavigationPath;

// A candidate or chosen route: its crossings and the line drawn for it. The line is the source's place on its
// lane, the control points of the lanes to drive (to the first passed crossing, between the passed crossings,
// from the last one) and the target's place on its lane.
struct TrafficWorldPath {
    std::vector<TrafficCross*> path;  // crossings in driving order
    float crossPathLength = -1;       // 0 or less: computed when next asked for
    float pathLength = -1;            // 0 or less: measured when next asked for
    std::vector<TrafficCross*> availableCrossList;  // the crossings passed after trimming
    std::vector<engine::Ref<engine::SplineControlPoint>> startSegmentPath, middleSegmentPath, endSegmentPath;
    std::vector<engine::Vector3> worldPathPoints;

    TrafficWorldPath() = default;
    explicit TrafficWorldPath(std::vector<TrafficCross*> crosses);  // takes the list and measures it at once
    TrafficCross* startCross() const { return path.empty() ? nullptr : path.front(); }
    TrafficCross* endCross() const { return path.empty() ? nullptr : path.back(); }
    void Clear();
    // The table entry's crossings (indices into the city's list; indices outside it are skipped) and length.
    void ResetToPresetPath(const TrafficCrossPath& preset, const std::vector<TrafficCross*>& crossList);
    void ResetToPresetPath(const TrafficWorldPath& preset);
    float GetCrossPathLength(bool forceCaculate);
    bool CheckTrafficPath(const TrafficCross* source, const TrafficCross* target) const;
    std::string GetCrossPathString() const;
    // Computes the segment lists and `worldPathPoints` for the route's two ends; the crossings are trimmed and the
    // lanes between them collected only when roadPathChanged (or when the first or last pair of crossings is joined
    // by two streets). Throws when a needed opposite lane is missing.
    void CaculatePath(TrafficNavigationPath& route, bool roadPathChanged);
    float GetWorldPathLength(bool forceCaculate);

private:
    void Trim(const TrafficNavigationPath& route);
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

    engine::Spline* GetInverseConnectedRoad() const;
    // Moves this end onto another lane at the given control point, place and `tf`.
    void FreshInverRoadInfo(engine::SplineControlPoint* point, engine::Vector3 worldPosition, float newTf);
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
    // The chosen path's line, then both displays redrawn.
    void CaculatePath(bool roadPathChanged);
    void FreshPathNavigation();
    void FreshPathNavigation_World();
    void FreshPathNavigation_Map();
    // Destroys every arrow, marker and map image of the route.
    void ClearNavigationPath();
    void DestroyItems() { ClearNavigationPath(); }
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

    // Lengths in the ground plane: over the lanes joining neighbour crossings (their straight distance where none
    // joins them), and along a point line.
    static float GetPathLenght(const std::vector<TrafficCross*>& crosses);
    static float GetPathLenght(const std::vector<engine::Vector3>& points);
    // Point collection: a position unless the last point lies closer than minOffset; a control point list (its
    // first point with minOffset 1); a lane's control points from startIndex towards endIndex (-1: the last one).
    static void AddPointToList(std::vector<engine::Vector3>& list, engine::Vector3 position, float minOffset);
    static void AddPointToList(std::vector<engine::Vector3>& list,
                               const std::vector<engine::Ref<engine::SplineControlPoint>>& points);
    static void AddPointToList(std::vector<engine::Ref<engine::SplineControlPoint>>& list, engine::Spline* road,
                               int startIndex, int endIndex);
    // Back-turn removal at both ends of a line.
    static void CullInversePoint(std::vector<engine::Vector3>& points, float laneWidth, float cullDistanceThreshold,
                                 engine::Vector3 source, engine::Vector3 target);
    static bool IsInversePoint(bool detectCullDistance, engine::Vector3 first, engine::Vector3 second,
                               engine::Vector3 third, float laneWidth, float cullDistanceThreshold);
    static engine::Vector3 GetNearstSegmentPoint(engine::Vector3 target, engine::Vector3 p1, engine::Vector3 p2);
    // Pooled items along a line: an arrow per leg (straightItemFlag) or a marker per point; unused ones hidden.
    static void DrawNavigationPathItems(const std::vector<engine::Vector3>& points, engine::Transform* parent,
                                        std::vector<engine::Ref<engine::GameObject>>& items,
                                        const std::shared_ptr<engine::Template>& prefab, float lengthUnit,
                                        bool straightItemFlag);
    static void DrawNavigationPathItems(const std::vector<engine::Vector3>& points, MiniMap* map,
                                        std::vector<engine::Ref<engine::GameObject>>& items,
                                        const std::shared_ptr<engine::Template>& prefab, float lengthUnit,
                                        bool straightItemFlag, bool useMapScale);
    static void ClampNavigationPathWorldItems(int count, std::vector<engine::Ref<engine::GameObject>>& items,
                                              bool straightItemFlag, bool destroyFlag);
    static void ClampNavigationPathItems(int count, std::vector<engine::Ref<engine::GameObject>>& items,
                                         bool straightItemFlag, bool destroyFlag);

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
