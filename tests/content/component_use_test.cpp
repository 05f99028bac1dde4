// Every game component type is placed: each type the game registers is named by a scene or template (or added at
// run time by game code, or is the base of one that is), unless it stands in the short list below with the
// reason it is not placed yet. A type that leaves the list must be placed; a placed type must leave the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/type_registry.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = fs::path(PARKSIM_SOURCE_DIR);

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Names registered by the engine and platform modules (their components are not the game's).
std::set<std::string> EngineTypeNames() {
    std::set<std::string> out;
    const std::regex plain(R"re(ENGINE_COMPONENT(?:_NO_FIELDS)?\(\s*([A-Za-z_][A-Za-z0-9_:]*))re");
    const std::regex named(R"re(ENGINE_COMPONENT_NAMED\(\s*[A-Za-z_][A-Za-z0-9_:<>]*\s*,\s*[^,]+,\s*\"([^\"]+)\")re");
    for (const char* dir : {"src/engine", "src/platform"}) {
        for (auto& e : fs::recursive_directory_iterator(kSource / dir)) {
            if (!e.is_regular_file() || !EndsWith(e.path().string(), ".cpp")) continue;
            const std::string text = ReadAll(e.path());
            for (std::sregex_iterator it(text.begin(), text.end(), plain), end; it != end; ++it) {
                std::string n = (*it)[1];
                if (auto p = n.rfind("::"); p != std::string::npos) n = n.substr(p + 2);
                out.insert(n);
            }
            for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) out.insert((*it)[1]);
        }
    }
    return out;
}

// Type names content places ("type" or "$type": "X") and game code adds at run time (AddComponent<X>, AddComponent("X")).
std::set<std::string> PlacedNames() {
    std::set<std::string> out;
    const std::regex typeField(R"re("\$?type"\s*:\s*"([^"]+)")re");
    for (auto& e : fs::recursive_directory_iterator(kSource / "assets")) {
        if (!e.is_regular_file() || !EndsWith(e.path().string(), ".json")) continue;
        const std::string text = ReadAll(e.path());
        for (std::sregex_iterator it(text.begin(), text.end(), typeField), end; it != end; ++it) out.insert((*it)[1]);
    }
    const std::regex added(R"re(AddComponent(?:<\s*(?:[A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*)\s*>|\(\s*"([^"]+)"))re");
    for (const char* dir : {"src/core", "src/ui", "src/world", "src/vehicles", "src/promotion", "src/services",
                            "src/metagame", "src/app"}) {
        if (!fs::exists(kSource / dir)) continue;
        for (auto& e : fs::recursive_directory_iterator(kSource / dir)) {
            if (!e.is_regular_file()) continue;
            const std::string text = ReadAll(e.path());
            for (std::sregex_iterator it(text.begin(), text.end(), added), end; it != end; ++it)
                out.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
        }
    }
    return out;
}

// Types not placed yet, each with its reason; the list only shrinks.
const char* const kTruckMode = "truck mode: kinds the shipped delivery loop does not use";
const char* const kFreeRide = "free ride: kinds the shipped free ride and mode screen do not use";
const char* const kGuidance = "scene1 has no special areas or minimap blocks (the generated test city of the world tests has them)";
const char* const kAuthoring = "authoring-only or read by nothing: a settings holder, an editor, developer or authoring-host helper, or a list no garage screen fills";
const char* const kNotPlacedYet = "built but no screen of the game places it yet";
const char* const kOneOfTwoTimers = "timed offers: a build places one of the rotation and the real-time timer (they share their store keys), and no menu places either yet";
const char* const kWithScrollLists = "the paged carousel: it pages a promotion scroll list; no window of the game pages its list yet";
const std::map<std::string, std::string> kNotPlaced = {
    {"AccelerometerAxis", kNotPlacedYet},
    {"ApplyLayout", kNotPlacedYet},
    {"AutomaticStop", kNotPlacedYet},
    {"CargoAreaMissionNode", kTruckMode},
    {"LotteryAxisMoveControl", kNotPlacedYet},  // the prize screen turns a wheel; the reel and frame forms wait for a screen
    {"LotteryAxisMoveElement", kNotPlacedYet},
    {"LotteryFrameMoveControl", kNotPlacedYet},
    {"LotteryFrameMoveElement", kNotPlacedYet},
    {"BannerToggler", kNotPlacedYet},
    {"CameraCullByDistanceWithLayer", kNotPlacedYet},
    {"CameraSpcData", kAuthoring},
    {"RigidbodyInfos", kAuthoring},  // the developer inspector adds it to the driven car
    {"GridSetPosition", kAuthoring},  // the authoring host's grid.layout
    {"TransformAdjust", kAuthoring},  // the authoring host's transform.adjust and transform.undo
    {"ModNumbers", kAuthoring},
    // The authoring host's query and bulk-edit commands (select, material.replace, rename.*, template.swap).
    {"GameObjectSelector", kAuthoring},
    {"SelectorCondition", kAuthoring},
    {"SelectorComponentCondition", kAuthoring},
    {"SelectorEditorFlagCondition", kAuthoring},
    {"SelectorImageCondition", kAuthoring},
    {"SelectorMeshFilterCondition", kAuthoring},
    {"SelectorNameCondition", kAuthoring},
    {"SelectorRendererCondition", kAuthoring},
    {"SelectorTagAndLayerCondition", kAuthoring},
    {"SelectorTextCondition", kAuthoring},
    {"SelectorTransformCondition", kAuthoring},
    {"MaterialReplace", kAuthoring},
    {"MultipleRename", kAuthoring},
    {"ReNameByMeshFilter", kAuthoring},
    {"SceneObjectPrefabList", kAuthoring},
    {"SceneObjectPrefabReplace", kAuthoring},
    {"MultiplePrefabsManager", kAuthoring},  // a marker without fields or behaviour
    {"CarInsideRadio", kNotPlacedYet},
    {"CityScene", kFreeRide},
    {"Coins", "the plain cash label: the garage's money label is the counting moneyShow, and no other screen shows the cash"},
    {"CompositieWidget", kNotPlacedYet},
    {"DirCtrl", kNotPlacedYet},
    {"DoorTrigger", kNotPlacedYet},
    {"EasySetting", kNotPlacedYet},
    {"FaceBookButton", kNotPlacedYet},
    {"FlyingMoney", kNotPlacedYet},
    {"ForceToConnectFouNode", kTruckMode},
    {"FreeModeUI", kFreeRide},
    {"SpecialOfferLayoutW", kOneOfTwoTimers},
    {"SpecialOfferTime", kOneOfTwoTimers},
    {"GameConfiguration", kAuthoring},
    {"GameObjectSet", kNotPlacedYet},
    {"GoodTriger", kTruckMode},
    {"InterstitalHouseAdPanel", kNotPlacedYet},
    {"InterstitalHouseAdPanelButton", kNotPlacedYet},
    {"InterstitialAdStateButton", kNotPlacedYet},
    {"ItemBuyButton", kAuthoring},
    {"ItemListCtrl", kAuthoring},
    {"LevelAndScenePanelControl", kNotPlacedYet},
    {"LineMathf", kAuthoring},
    {"MiniMapKuai", kGuidance},
    {"MissionArrowTrigger", kGuidance},
    {"MissionCtrl", kTruckMode},
    {"MobileScreenshotDemo", kAuthoring},
    {"ModeSelect_Career", kFreeRide},
    {"ModeSelectUISetter", kNotPlacedYet},
    {"NewGames", kAuthoring},  // its news button's handler and frame step do nothing by design
    {"OpenApp", kNotPlacedYet},
    {"OrthoCameraSetter", kNotPlacedYet},
    {"OverrideBraskCamera", kNotPlacedYet},
    {"SnapTransformValue", "authoring: snaps a pipe layout's slots to the grid before it is saved"},
    {"PlayTargetAnim", kNotPlacedYet},
    {"popButton", kNotPlacedYet},
    {"PromotScrollListPageSelect", kWithScrollLists},
    {"PromotScrollListPagePoint", kWithScrollLists},
    {"PromotScrollListPagePointArea", kWithScrollLists},
    {"EmptyTouchAutoActionDeal", kWithScrollLists},
    {"RatemeButton", kNotPlacedYet},
    {"RewardResponses", kNotPlacedYet},
    {"RotateFollow", kNotPlacedYet},
    {"ScaleLocalItem", kNotPlacedYet},
    {"SimpleMoveDemo", kAuthoring},
    {"SetIKPosition", kNotPlacedYet},
    {"showad", kNotPlacedYet},
    {"ShowCarCameraInfo", kAuthoring},
    {"SoundSetting_AudioSource", kNotPlacedYet},
    {"SplineConnector", kAuthoring},
    {"SplineCustom", kAuthoring},
    {"SplineRectangleMaker", kNotPlacedYet},
    {"SplineSectionAssetMaker", kNotPlacedYet},
    {"SplineSegmentManager", kAuthoring},
    {"SplineSelector", kAuthoring},
    {"TextureUtility", kAuthoring},
    {"ThrottleCtrl1", kNotPlacedYet},
    {"TimeFreezer", kNotPlacedYet},
    {"TLJHear", kNotPlacedYet},
    {"TrafficCrossGroup", kGuidance},
    {"TrafficNavigationSpecialArea", kGuidance},
    {"TrafficNavigationSpecialAreaRange", kGuidance},
    {"TrafficNavigationSpecialRoads", kGuidance},
    {"Trailer", kTruckMode},
    {"TweenSaver", kAuthoring},
    {"TwitterButton", kNotPlacedYet},
    {"UITBtnTrigger", kNotPlacedYet},
    {"UITweenList", kNotPlacedYet},
    {"UnlockAllItems_CarsAndLevels", kNotPlacedYet},
    {"WatchAdGetReward", kNotPlacedYet},
    {"WatchADsGetRewardNoWait", kNotPlacedYet},
    {"WatchADsToSkipLevel", kNotPlacedYet},
    {"WidgetConflictDetect", kNotPlacedYet},
    {"WidgetConflictTopBarW", kNotPlacedYet},
    {"WidgetPopAndCacheButton", kNotPlacedYet},
};

TEST(ComponentUse, EveryGameComponentTypeIsPlacedOrListedWithAReason) {
    const std::set<std::string> engineNames = EngineTypeNames();
    const std::set<std::string> placed = PlacedNames();
    // A placed type makes its bases used too.
    std::set<std::string> used;
    for (const engine::TypeInfo* t : engine::TypeRegistry::All()) {
        if (!placed.count(t->name())) continue;
        for (const engine::TypeInfo* b = t; b; b = b->base()) used.insert(b->name());
    }
    std::set<std::string> unused;
    for (const engine::TypeInfo* t : engine::TypeRegistry::All()) {
        const std::string& n = t->name();
        if (engineNames.count(n) || used.count(n)) continue;
        unused.insert(n);
    }
    for (const std::string& n : unused)
        if (!kNotPlaced.count(n)) ADD_FAILURE() << "component type " << n << " is registered but no scene or template uses it";
    for (const auto& [n, why] : kNotPlaced) {
        EXPECT_FALSE(why.empty()) << n;
        EXPECT_TRUE(unused.count(n)) << n << " is placed now (or no longer registered): take it off the list";
    }
}

}  // namespace
