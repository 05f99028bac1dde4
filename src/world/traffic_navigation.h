#pragma once
// Route guidance through the city's road network: routes from a moving source (the player's car) to a target,
// drawn as arrows in the world and as a line on the minimap. The routes are listed and logged; the path search
// and the drawing are not built yet.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"

class MiniMap;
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
};

// The minimap line of a route.
struct TrafficMapNavigationItems {
    float itemUnit = 10;
    float old_mapScale = 0;
    engine::Ref<MiniMap> map;
    bool useMapScale = true;
    static void Describe(engine::RecordBuilder<TrafficMapNavigationItems>& r);
};

// One route.
struct TrafficNavigationPath {
    NavigationOption navigationOption = NavigationOption::None;
    engine::Ref<engine::Transform> source;
    engine::Ref<engine::Transform> target;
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
    float forceAllCrossTimeInterval = 1;
    float forceAllCrossTimeLeft = -1;
    TrafficCrossSearchOption crossSearchType = TrafficCrossSearchOption::NearCross;
    std::vector<TrafficNavigationPath> targetNavigationList;

    static inline engine::Ref<TrafficNavigation> _instance;
    // The component of the current scene (the kept one, else the first found), or none.
    static TrafficNavigation* GetInstance();

    void Awake() override;

    // The route of that pair, made if new; "Error: Empty Targets " and none when either end is missing.
    TrafficNavigationPath* AddNavigation(engine::Transform* source, engine::Transform* target, NavigationOption option);
    // Every route's drawn items are destroyed, then the list is emptied.
    void ClearNavigations();
    void ToggleNavigation(bool flag);
};

ENGINE_ENUM_NAMES(NavigationOption, "None", "Map", "World", "Both");
ENGINE_ENUM_NAMES(TrafficCrossSearchOption, "AllCross", "NearCross");
