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
// Compares the registered component types with names found by text search in the source and asset
// trees, and holds the difference against a hand-kept table. Regular expressions gather two sets:
// names registered under the engine and platform folders, which are left out, and names that
// content or game code places. The test then walks the live type registry, extends the placed
// names to their base types, and requires what is left over and the table's keys to be the same
// set. So a new unplaced type fails, and so does an outdated table entry.
const fs::path kSource = fs::path(PARKSIM_SOURCE_DIR);

// Binary mode brings the text in byte for byte. A file that cannot be opened gives an empty
// string, which then simply yields no matches.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The size test has to come first: for a string shorter than the suffix the subtraction would wrap
// around, and compare would throw out_of_range.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Names registered by the engine and platform modules (their components are not the game's).
std::set<std::string> EngineTypeNames() {
    // These names are later subtracted by name alone, so a game type registered under the same
    // name as an engine type is left out of the check with it.
    std::set<std::string> out;
    // Captures the first macro argument, qualified or not. ENGINE_COMPONENT_NAMED does not match
    // here, because after the optional _NO_FIELDS the pattern wants an opening bracket.
    const std::regex plain(R"re(ENGINE_COMPONENT(?:_NO_FIELDS)?\(\s*([A-Za-z_][A-Za-z0-9_:]*))re");
    // Captures the quoted third argument, which is the registered name, and not the class given
    // first. The second argument may hold no comma, or the pattern does not match.
    const std::regex named(R"re(ENGINE_COMPONENT_NAMED\(\s*[A-Za-z_][A-Za-z0-9_:<>]*\s*,\s*[^,]+,\s*\"([^\"]+)\")re");
    for (const char* dir : {"src/engine", "src/platform"}) {
        // There is no existence test as in PlacedNames: the iterator throws if one of these two
        // folders is missing, so a moved folder ends the test with an error and not with an
        // incomplete set.
        for (auto& e : fs::recursive_directory_iterator(kSource / dir)) {
            // Registrations are looked for in .cpp files alone; one written in a header would not
            // be collected, and its type would be treated as the game's.
            if (!e.is_regular_file() || !EndsWith(e.path().string(), ".cpp")) continue;
            const std::string text = ReadAll(e.path());
            // The iterator refers back into the string it searches, so the text must be a named
            // local that outlives the loop, not a temporary.
            for (std::sregex_iterator it(text.begin(), text.end(), plain), end; it != end; ++it) {
                std::string n = (*it)[1];
                // Cuts everything up to the last "::", so "engine::ui::Canvas" becomes "Canvas";
                // an unqualified name stays as it is.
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
    // Matches the key in whatever object it stands, not just in component lists. A value that is
    // no component's name stays in the set without effect, since the test looks up registered
    // names and nothing else.
    const std::regex typeField(R"re("\$?type"\s*:\s*"([^"]+)")re");
    for (auto& e : fs::recursive_directory_iterator(kSource / "assets")) {
        if (!e.is_regular_file() || !EndsWith(e.path().string(), ".json")) continue;
        const std::string text = ReadAll(e.path());
        for (std::sregex_iterator it(text.begin(), text.end(), typeField), end; it != end; ++it) out.insert((*it)[1]);
    }
    // Two alternatives fill two groups: AddComponent<ui::Widget> puts "Widget" in group 1, with
    // the namespaces dropped, and AddComponent("Widget") puts the quoted text in group 2 as
    // written. A name held in a variable matches neither.
    const std::regex added(R"re(AddComponent(?:<\s*(?:[A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*)\s*>|\(\s*"([^"]+)"))re");
    for (const char* dir : {"src/core", "src/ui", "src/world", "src/vehicles", "src/promotion", "src/services",
                            "src/metagame", "src/app"}) {
        // A listed folder that does not exist is skipped, as the recursive iterator would throw
        // for it.
        if (!fs::exists(kSource / dir)) continue;
        for (auto& e : fs::recursive_directory_iterator(kSource / dir)) {
            // No extension is tested here, so a component added by inline code in a header counts
            // as placed too.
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
const char* const kOneOfTwoTimers = "timed offers: a build places one of the rotation and the real-time timer (they share their store keys), and no menu places either yet";
const char* const kWithScrollLists = "the paged carousel: it pages a promotion scroll list; no window of the game pages its list yet";
// Maps a registered type name to the reason it is not placed. When a change places a type, or a
// type derived from it, the entry must go in the same change, or the test fails. The keys are
// compared with registered names as they are, odd spellings included. A name can have one entry:
// if it were repeated, one of the two reasons would be lost without a message.
const std::map<std::string, std::string> kNotPlaced = {
    {"CargoAreaMissionNode", kTruckMode},
    {"LotteryAxisMoveControl", "the prize screen (the garage's SPIN panel) turns a wheel; the reel and highlight-frame movements are its alternatives and no other prize screen exists"},
    {"LotteryAxisMoveElement", "the prize screen (the garage's SPIN panel) turns a wheel; the reel and highlight-frame movements are its alternatives and no other prize screen exists"},
    {"LotteryFrameMoveControl", "the prize screen (the garage's SPIN panel) turns a wheel; the reel and highlight-frame movements are its alternatives and no other prize screen exists"},
    {"LotteryFrameMoveElement", "the prize screen (the garage's SPIN panel) turns a wheel; the reel and highlight-frame movements are its alternatives and no other prize screen exists"},
    {"BannerToggler", "the only banner screen is the help screen and nothing opens over it into the banner's band; the level list cannot hold a banner (its fourth row of buttons lies under the band)"},
    {"CameraSpcData", kAuthoring},
    {"RigidbodyInfos", kAuthoring},  // the developer inspector adds it to the driven car
    {"GridSetPosition", kAuthoring},  // the authoring host's grid.layout
    {"TransformAdjust", kAuthoring},  // the authoring host's transform.adjust and transform.undo
    {"ModNumbers", kAuthoring},
    {"TransformAdjustRandom", kAuthoring},  // transform.adjust_random; the inspector's tools
    {"SearchLocalTransform", kAuthoring},   // transform.search_local
    {"AnchorLocalPosition", kAuthoring},    // transform.anchor, transform.move_alone
    {"PivotBottomOffset", kAuthoring},      // pivot.bottom
    {"TriangleCounter", kAuthoring},        // mesh.triangles
    {"ColorShow", kAuthoring},              // color.show
    {"GetColorData", kAuthoring},           // color.show
    {"SaveMesh", kAuthoring},               // the options of mesh.save
    {"AnimatorStatePreview", kAuthoring},   // the inspector's tools: plays an animator's states by name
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
    {"CarInsideRadio", "it belongs on the cabin view's radio buttons, and no view button or car camera role reaches a cabin view"},
    {"CityScene", kFreeRide},
    {"Coins", "the plain cash label: the garage's money label is the counting moneyShow, and no other screen shows the cash"},
    {"CompositieWidget", "no screen is a set of tab panels: the garage's paint, wheel and upgrade tabs are states of the garage"},
    {"FaceBookButton", "the shipped publisher settings leave the page link empty and an empty link is refused; a made-up address would ship a link to no page"},
    {"ForceToConnectFouNode", kTruckMode},
    {"FreeModeUI", kFreeRide},
    {"SpecialOfferLayoutW", kOneOfTwoTimers},
    {"SpecialOfferTime", kOneOfTwoTimers},
    {"GameConfiguration", kAuthoring},
    {"GoodTriger", kTruckMode},
    {"InterstitalHouseAdPanel", "with no promotion server configured (the shipped settings) the house interstitial is never ready and its button would fall back to the refused publisher page"},
    {"InterstitalHouseAdPanelButton", "with no promotion server configured (the shipped settings) the house interstitial is never ready and its button would fall back to the refused publisher page"},
    {"InterstitialAdStateButton", "the only kind ever ready is the paid interstitial, so the button would offer the player nothing but an ad"},
    {"ItemBuyButton", kAuthoring},
    {"ItemListCtrl", kAuthoring},
    {"LevelAndScenePanelControl", "no panel of the game is shown or hidden by scene events: panels open and close through the panel stack and their own tweens"},
    {"LineMathf", kAuthoring},
    {"MiniMapKuai", kGuidance},
    {"MissionArrowTrigger", kGuidance},
    {"MissionCtrl", kTruckMode},
    {"MobileScreenshotDemo", kAuthoring},
    {"ModeSelect_Career", kFreeRide},
    {"NewGames", kAuthoring},  // its news button's handler and frame step do nothing by design
    {"OpenApp", "no screen links to another app's store page"},
    {"OrthoCameraSetter", "every shipped screen draws 2D through canvases; no scene has a 2D camera to set up"},
    {"SnapTransformValue", "authoring: snaps a pipe layout's slots to the grid before it is saved"},
    {"PlayTargetAnim", "no screen moves an object onto a target; the reward effects use GetRewardAnim"},
    {"PromotScrollListPageSelect", kWithScrollLists},
    {"PromotScrollListPagePoint", kWithScrollLists},
    {"PromotScrollListPagePointArea", kWithScrollLists},
    {"EmptyTouchAutoActionDeal", kWithScrollLists},
    {"RatemeButton", "the settings card's RATE US (RateShowScrpit) already offers the store link"},
    {"SimpleMoveDemo", kAuthoring},
    {"showad", "it shows an interstitial at a scene's start outside the ad positions' rules and counters: an uncounted extra ad"},
    {"ShowCarCameraInfo", kAuthoring},
    {"SplineConnector", kAuthoring},
    {"SplineCustom", kAuthoring},
    {"SplineRectangleMaker", "an authoring mesh maker: no city has a rectangular tube to build along a spline"},
    {"SplineSectionAssetMaker", "an authoring mesh maker: no city has a cross-section outline to build along a spline"},
    {"SplineSegmentManager", kAuthoring},
    {"SplineSelector", kAuthoring},
    {"TextureUtility", kAuthoring},
    {"TrafficCrossGroup", kGuidance},
    {"TrafficNavigationSpecialArea", kGuidance},
    {"TrafficNavigationSpecialAreaRange", kGuidance},
    {"TrafficNavigationSpecialRoads", kGuidance},
    {"Trailer", kTruckMode},
    {"TweenSaver", kAuthoring},
    {"TwitterButton", "the shipped publisher settings leave the page link empty and an empty link is refused; a made-up address would ship a link to no page"},
    {"UITBtnTrigger", "no screen has a named tween another element's tap should show or hide: panel tweens run through the panel stack, button swell through ButtonScaleTween"},
    {"WatchADsToSkipLevel", "the pause panel's SkipLevelButton and the fail panel's WatchAdToSkipLevelControl already skip a level for a video"},
    {"WidgetConflictTopBarW", "every panel opens in the garage under the top bar, so there is no bar-less case to adapt to (hiding the close button would take away the X)"},
    {"WidgetPopAndCacheButton", "the garage's panels are the steps to a level and the top bar's dialogs: a put-aside cache would make BACK reopen a stale mode screen"},
};

// Works by subtraction. Suppose Child is placed, Parent is its base and Other is neither placed
// nor a base: used holds Child and Parent, unused holds Other. Other then passes with a table
// entry alone, while an entry for Parent would fail.
TEST(ComponentUse, EveryGameComponentTypeIsPlacedOrListedWithAReason) {
    const std::set<std::string> engineNames = EngineTypeNames();
    const std::set<std::string> placed = PlacedNames();
    // A placed type makes its bases used too.
    std::set<std::string> used;
    // This pass must end before the next one starts, so that the result does not depend on whether
    // the registry lists a base before or after the types derived from it.
    for (const engine::TypeInfo* t : engine::TypeRegistry::All()) {
        if (!placed.count(t->name())) continue;
        // Starts with the type itself and climbs until base() gives null, so a whole chain of
        // ancestors is marked by one placed type.
        for (const engine::TypeInfo* b = t; b; b = b->base()) used.insert(b->name());
    }
    std::set<std::string> unused;
    for (const engine::TypeInfo* t : engine::TypeRegistry::All()) {
        const std::string& n = t->name();
        if (engineNames.count(n) || used.count(n)) continue;
        unused.insert(n);
    }
    // First direction: a type left over without a table entry. Failures are added without
    // stopping, so one run lists them all.
    for (const std::string& n : unused)
        if (!kNotPlaced.count(n)) ADD_FAILURE() << "component type " << n << " is registered but no scene or template uses it";
    // Second direction: an entry whose type is placed, is a base of a placed one, belongs to the
    // engine or is not registered is absent from unused and fails here.
    for (const auto& [n, why] : kNotPlaced) {
        EXPECT_FALSE(why.empty()) << n;
        EXPECT_TRUE(unused.count(n)) << n << " is placed now (or no longer registered): take it off the list";
    }
}

}  // namespace
