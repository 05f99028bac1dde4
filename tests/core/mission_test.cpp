// The mission-step graph: linking by hierarchy order and kind, keyboard steps run by injected presses, records
// rebuilt from the node templates under loadPath, the success step's bus post, and the road-tile level builder
// laying its recorded tiles and starting its mission.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/m_click_mission_node.h"
#include "core/map.h"
#include "core/mission_handle.h"
#include "core/mission_node.h"
#include "core/notification_center.h"
#include "core/road_map_creator.h"
#include "core/success_node.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using Kind = MissionNode::MissionNodeType;

// The path starts from the source directory given at compile time, so the tests find their
// templates whatever directory they are run from.
std::filesystem::path GameResources() { return std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources"; }

// Counts the "MissionComplete" posts it hears on the bus.
class WinProbe : public engine::Component {
    ENGINE_TYPE(WinProbe)
    void MissionComplete(const NotificationCenter::Notification& n) {
        // Counting rather than setting a flag lets a test tell one post from two.
        ++count;
        lastSender = n.sender.Get();
    }
    int count = 0;
    // A plain pointer that is only compared with the expected step, so it must not be followed
    // once that step has been destroyed.
    engine::Component* lastSender = nullptr;
};
// Registering the type lets a template ask for the probe as "WinProbe". The method is registered
// under a string as well, because observers are added with that name alone and no function
// pointer.
ENGINE_COMPONENT(WinProbe, engine::Component)
void WinProbe::Describe(engine::TypeBuilder<WinProbe>& t) { t.Method("MissionComplete", &WinProbe::MissionComplete); }

// The world is a member, so it exists before the constructor's body sets the resource root and is
// still there when the destructor's body resets the input. Templates can be loaded only after that
// root is set.
class MissionTest : public ::testing::Test {
protected:
    MissionTest() { engine::Resources::SetRoot(GameResources()); }
    // Injected keys are held in static state, so a key left down by a test that stopped early
    // would otherwise reach the next test.
    ~MissionTest() override { engine::Input::ResetForTests(); }

    // One press costs two frames: one with the key down, one with it up. Without the release frame
    // a second call would find the key still held, and would not be a new press.
    void PressA() {
        engine::Input::InjectKey(engine::KeyCode::A, true);
        world.Step();
        engine::Input::InjectKey(engine::KeyCode::A, false);
        world.Step();
    }
    GameObject* Build(const std::string& json) {
        auto t = engine::Template::Parse(json, "Test/Level", "test level");
        // A parse failure is recorded but does not stop the test, since the fatal assertions
        // cannot be used in a function that returns a value. The caller then gets null and has to
        // check it before use if it wants to go on.
        EXPECT_TRUE(t);
        return t ? engine::Instantiate(*t) : nullptr;
    }
    // Takes in everything logged since the world was made, so one check at the end of a test
    // covers all its cases. Warnings are not counted.
    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& l : world.log().lines())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
    // Direct children only, in hierarchy order, which is the order the mission links its steps in.
    std::vector<std::string> ChildNames(GameObject* root) {
        std::vector<std::string> out;
        for (engine::Transform* c : root->transform()->children()) out.push_back(c->gameObject()->name());
        return out;
    }

    engine::testing::World world;
};

// ---- linking ----

struct LinkCase {
    const char* kinds;                        // 'S' sequence, 'P' parallel, 'x' a sequence step on an inactive object
    std::vector<std::vector<int>> expected;   // successors of each linked step, by index among the linked ones
};

TEST_F(MissionTest, LinksByHierarchyOrderAndKind) {
    // In "SPPSS" step 0 leads to both parallel steps, each of these leads to step 3, and step 3 to
    // step 4; neighbouring parallel steps are not linked to each other. In "SPP" the parallel
    // steps end the mission and have no successor. In "SxS" the middle object drops out, so the
    // last step gets index 1.
    const std::vector<LinkCase> cases = {
        {"SPPSS", {{1, 2}, {3}, {3}, {4}, {}}},
        {"SPP", {{1, 2}, {}, {}}},
        {"SSPS", {{1}, {2}, {3}, {}}},
        {"PS", {{1}, {}}},
        {"SxS", {{1}, {}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        GameObject* root = GameObject::Create("Mission");
        auto* handle = root->AddComponent<MissionHandle>();
        std::vector<GameObject*> objects;
        // The empty string creates no steps at all, which is how the handle without children is
        // covered.
        for (const char* k = c.kinds; *k; ++k) {
            // The number is the object's index before it is added, so the inactive step of "SxS"
            // is named "x1"; the name check further down relies on that.
            GameObject* go = GameObject::Create(std::string(1, *k) + std::to_string(objects.size()), root->transform());
            auto* n = go->AddComponent<MissionNode>();
            n->nodeName = go->name();
            n->type = *k == 'P' ? Kind::Parallel : Kind::Sequence;
            // The object is switched off only after it has its step component, so linking has to
            // skip it for being inactive, not for lacking a step.
            if (*k == 'x') go->SetActive(false);
            objects.push_back(go);
        }
        // Linking and the start of the first step both happen inside this call; no frame is run in
        // this test.
        handle->InitNodes();
        // The expected list holds only linked steps: "SxS" creates three objects but two nodes. A
        // mismatch has to stop the test here, because the loops below index both lists together.
        ASSERT_EQ(handle->nodes.size(), c.expected.size()) << c.kinds;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            // Successors are turned back into indexes by searching the node list. They are kept in
            // the order they were linked, so a wrong order fails as well as a wrong set.
            std::vector<int> got;
            for (const auto& next : handle->nodes[i]->nextNodes)
                for (size_t j = 0; j < handle->nodes.size(); ++j)
                    if (handle->nodes[j] == next) got.push_back(static_cast<int>(j));
            EXPECT_EQ(got, c.expected[i]) << c.kinds << " step " << i;
        }
        // Only the first step runs, whatever its kind; the inactive one is neither initialised nor started.
        for (size_t i = 0; i < handle->nodes.size(); ++i)
            EXPECT_EQ(handle->nodes[i]->isActive, i == 0) << c.kinds << " step " << i;
        // With no steps there is no first node to compare the target with.
        if (!handle->nodes.empty()) {
            EXPECT_EQ(handle->nowTarget.Get(), handle->nodes[0].Get());
        }
        for (GameObject* go : objects) {
            // A step that starts has its object renamed with a running suffix, so an unchanged
            // name shows that this one was left alone.
            if (!go->activeSelf()) {
                EXPECT_EQ(go->name(), std::string("x1")) << "inactive step untouched";
            }
        }
        // Removed at once, together with its steps, so that the next case starts without them.
        engine::DestroyImmediate(root);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// ---- a keyboard mission placed in a template, and the same mission as records ----

const char* kPlacedMission = R"({
  "name": "Level",
  "components": [{"type": "MissionHandle", "loadPath": "Mission/"},
                 {"type": "RoadMapCreator", "createChunks": false}],
  "children": [
    {"template": "Mission/MClickMissionNode", "name": "S1", "transform": {"position": [0, 0, 10]},
     "overrides": {".": {"MClickMissionNode.nodeName": "S1"}}},
    {"template": "Mission/MClickMissionNode", "name": "P1", "transform": {"position": [5, 0, 20]},
     "overrides": {".": {"MClickMissionNode.nodeName": "P1", "MClickMissionNode.type": "Parallel"}}},
    {"template": "Mission/MClickMissionNode", "name": "P2", "transform": {"position": [-5, 0, 20]},
     "overrides": {".": {"MClickMissionNode.nodeName": "P2", "MClickMissionNode.type": "Parallel"}}},
    {"template": "Mission/MClickMissionNode", "name": "S2", "transform": {"position": [0, 0, 30]},
     "overrides": {".": {"MClickMissionNode.nodeName": "S2"}}}
  ]
})";

// The same four steps at the same positions as in the placed mission, but made from the template
// each record names under loadPath. The two counts sit on different records, so a value that
// landed on the wrong step or in the wrong field would show.
const char* kRecordedMission = R"({
  "name": "Level",
  "components": [
    {"type": "MissionHandle", "loadPath": "Mission/", "nodesSave": [
      {"name": "MClickMissionNode", "position": [0, 0, 10], "type": "Sequence"},
      {"name": "MClickMissionNode", "position": [5, 0, 20], "type": "Parallel", "cargoCount": 2},
      {"name": "MClickMissionNode", "position": [-5, 0, 20], "type": "Parallel", "ruinCarCount": 1},
      {"name": "MClickMissionNode", "position": [0, 0, 30], "angle": [0, 90, 0], "type": "Sequence"}]},
    {"type": "RoadMapCreator", "createChunks": false}]
})";

// Which steps run and which have finished, as "RRF-": R running, F finished, - idle.
std::string States(const MissionHandle& h) {
    std::string s;
    for (const auto& n : h.nodes) {
        // The suffix "-Finish" is seven characters long, so the length test asks for at least one
        // character of a real name before it. Running is tested first and wins over the name.
        const std::string name = n->gameObject()->name();
        s += n->isActive ? 'R' : name.size() > 7 && name.ends_with("-Finish") ? 'F' : '-';
    }
    return s;
}

TEST_F(MissionTest, PlacedAndRecordedMissionsRunStepByStepOnPresses) {
    // The first press finishes step 0 and starts both parallel steps, the second finishes both and
    // starts the last, the third finishes the last. That is why four steps need only three
    // presses.
    const std::vector<std::string> expected = {"R---", "FRR-", "FFFR", "FFFF"};
    for (const char* json : {kPlacedMission, kRecordedMission}) {
        GameObject* level = Build(json);
        ASSERT_TRUE(level);
        auto* handle = level->GetComponent<MissionHandle>();
        world.Step();  // the builder starts: the mission links and its first step runs
        ASSERT_EQ(handle->nodes.size(), 4u);
        // The state before any press is the first entry, so the list ends up with four entries to
        // match the expected ones.
        std::vector<std::string> seen = {States(*handle)};
        for (int press = 0; press < 3; ++press) {
            PressA();
            seen.push_back(States(*handle));
        }
        EXPECT_EQ(seen, expected);
        // The marker of each step showed only while it ran.
        for (const auto& n : handle->nodes)
            EXPECT_FALSE(static_cast<MClickMissionNode*>(n.Get())->s->activeSelf());
        // The target stays on the last step after that step has finished; the end of the mission
        // does not clear it.
        EXPECT_EQ(handle->nowTarget.Get(), handle->nodes[3].Get());
        // The level has to go before the next one is built, or the presses would reach the steps
        // of both missions.
        engine::DestroyImmediate(level);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(MissionTest, PlacedStepsCarryTheNamesOfTheirStates) {
    GameObject* level = Build(kPlacedMission);
    world.Step();
    EXPECT_EQ(ChildNames(level), (std::vector<std::string>{"S1--Running...", "P1", "P2", "S2"}));
    PressA();
    // The finish suffix replaces the running one and is not added after it: "S1--Running..."
    // becomes "S1-Finish".
    EXPECT_EQ(ChildNames(level), (std::vector<std::string>{"S1-Finish", "P1--Running...", "P2--Running...", "S2"}));
    // Both parallel steps complete on the next press, each starting S2: there is no join.
    PressA();
    EXPECT_EQ(ChildNames(level), (std::vector<std::string>{"S1-Finish", "P1-Finish", "P2-Finish", "S2--Running..."}));
    PressA();
    EXPECT_EQ(ChildNames(level), (std::vector<std::string>{"S1-Finish", "P1-Finish", "P2-Finish", "S2-Finish"}));
    // A press that completes a step does not also complete the step it started in the same frame.
    PressA();
    // The last step had already finished, so this extra press finds nothing to complete and must
    // leave the name as it is.
    EXPECT_EQ(ChildNames(level).back(), "S2-Finish");
}

TEST_F(MissionTest, RecordsRebuildStepsAtTheirPosesAndRoundTrip) {
    GameObject* level = Build(kRecordedMission);
    world.Step();
    auto* handle = level->GetComponent<MissionHandle>();
    ASSERT_EQ(handle->nodes.size(), 4u);
    MissionNode* p1 = handle->nodes[1].Get();
    EXPECT_EQ(p1->type, Kind::Parallel);
    EXPECT_EQ(p1->cargoCount, 2);
    EXPECT_EQ(handle->nodes[2]->ruinCarCount, 1);
    EXPECT_EQ(p1->missionHandle.Get(), handle);
    EXPECT_EQ(p1->transform()->parent(), level->transform());
    // The level has no transform of its own in the template, so the world position of a step
    // equals the position in its record.
    EXPECT_NEAR(p1->transform()->position().x, 5, 1e-5);
    EXPECT_NEAR(handle->nodes[3]->transform()->eulerAngles().y, 90, 1e-3);
    // This step has not started yet, so it still has the bare template name without a suffix.
    EXPECT_EQ(handle->nodes[3]->gameObject()->name(), "MClickMissionNode");

    // Saving the rebuilt steps gives the same records back.
    const std::vector<MissionNodeData> before = handle->nodesSave;
    handle->SaveNodes();
    ASSERT_EQ(handle->nodesSave.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const MissionNodeData& a = before[i];
        const MissionNodeData& b = handle->nodesSave[i];
        // The first step is running by now and its object carries the running suffix, so the saved
        // name must be the plain one. With the suffix in it, the record would no longer name a
        // template under loadPath.
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.ruinCarCount, b.ruinCarCount);
        EXPECT_EQ(a.cargoCount, b.cargoCount);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(a.position[k], b.position[k], 1e-4) << i;
            EXPECT_NEAR(a.angle[k], b.angle[k], 1e-3) << i;
            // The records give no scale, so this compares the default of a record with the scale
            // the rebuilt step really has.
            EXPECT_NEAR(a.scale[k], b.scale[k], 1e-5) << i;
        }
    }
}

TEST_F(MissionTest, SavingKeepsAnExistingSaveWhenTheHandleHasNoChildren) {
    GameObject* root = GameObject::Create("Mission");
    auto* handle = root->AddComponent<MissionHandle>();
    handle->nodesSave = {MissionNodeData{"SuccessNode"}};
    handle->SaveNodes();
    // The handle has no children at this point, and saving must not replace the existing records
    // with an empty list.
    EXPECT_EQ(handle->nodesSave.size(), 1u);

    GameObject* step = GameObject::Create("Step", root->transform());
    step->AddComponent<MissionNode>()->nodeName = "Step";
    step->transform()->SetPosition(Vector3(1, 2, 3));
    // Emptied first, so that the single record found afterwards can only have come from the child
    // step.
    handle->nodesSave.clear();
    handle->SaveNodes();
    ASSERT_EQ(handle->nodesSave.size(), 1u);
    EXPECT_EQ(handle->nodesSave[0].name, "Step");
    EXPECT_EQ(handle->nodesSave[0].position, Vector3(1, 2, 3));
}

TEST_F(MissionTest, RecordsReplacePlacedStepsAndMissingTemplatesAreSkipped) {
    // The first two names must each be reported and skipped: one has no template, the other leads
    // out of the mission folder to a road tile. The two good records after them must still be
    // built, and the placed child must give way to the records.
    GameObject* level = Build(R"({
      "name": "Level",
      "components": [
        {"type": "MissionHandle", "loadPath": "Mission/", "nodesSave": [
          {"name": "NoSuchNode"}, {"name": "../Tiles/StraightRoad"}, {"name": "NoUseNode"}, {"name": "SuccessNode"}]},
        {"type": "RoadMapCreator", "createChunks": false},
        {"type": "WinProbe"}],
      "children": [{"template": "Mission/MClickMissionNode", "name": "Placed"}]
    })");
    // The observer has to be in place before the frame is run, since the mission starts and posts
    // its success within that frame.
    NotificationCenter::DefaultCenter()->AddObserver(level->GetComponent<WinProbe>(), "MissionComplete");
    world.Step();
    auto* handle = level->GetComponent<MissionHandle>();
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Can not find Node Prefab:Mission/NoSuchNode"));
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Can not find Node Prefab:Mission/../Tiles/StraightRoad"));
    // The placed step went with the load; the pass-through ran into the success step at once.
    ASSERT_EQ(handle->nodes.size(), 2u);
    EXPECT_EQ(handle->nodes[0]->gameObject()->name(), "NoUseNode-Finish");
    EXPECT_EQ(level->GetComponent<WinProbe>()->count, 1);
    world.Step();
    // Looked for only after one more frame, so the removal of the placed step need not be
    // immediate.
    EXPECT_EQ(level->transform()->Find("Placed"), nullptr);
}

// ---- the success step ----

TEST_F(MissionTest, SuccessStepPostsOnceCompletesAndDeactivates) {
    GameObject* root = GameObject::Create("Mission");
    auto* handle = root->AddComponent<MissionHandle>();
    auto* probe = root->AddComponent<WinProbe>();
    NotificationCenter::DefaultCenter()->AddObserver(probe, "MissionComplete");
    GameObject* go = GameObject::Create("Win", root->transform());
    auto* success = go->AddComponent<SuccessNode>();
    success->nodeName = "Win";
    GameObject* after = GameObject::Create("After", root->transform());
    after->AddComponent<MissionNode>()->nodeName = "After";
    // The whole chain runs inside this call: the success step starts, posts, finishes, switches
    // its object off and starts its successor.
    handle->InitNodes();
    EXPECT_EQ(probe->count, 1);
    EXPECT_EQ(probe->lastSender, success);
    EXPECT_EQ(go->name(), "Win-Finish");
    // Only the finished step's own object is switched off; the mission goes on with the step after
    // it.
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(success->isActive);
    EXPECT_EQ(after->name(), "After--Running...");
    EXPECT_EQ(handle->nowTarget.Get(), after->GetComponent<MissionNode>());
    // Each start posts again.
    success->MissionStart();
    EXPECT_EQ(probe->count, 2);
}

// ---- the road-tile level builder ----

const char* kTileLevel = R"({
  "name": "Level",
  "components": [
    {"type": "MissionHandle", "loadPath": "Mission/", "nodesSave": [{"name": "MClickMissionNode"}, {"name": "SuccessNode"}]},
    {"type": "RoadMapCreator", "createChunks": true,
     "maps": [{"$asset": "Tiles/StraightRoad"}, {"$asset": "Tiles/CornerRoad"}],
     "startMap": {"$asset": "Tiles/StraightRoad"}, "endMap": {"$asset": "Tiles/StraightRoad"},
     "mapsName": ["StraightRoad", "CornerRoad", "Unknown"],
     "mapsPosition": [[0, 0, 130], [0, 0, 260], [0, 0, 390]],
     "mapsAnlge": [[0, 0, 0], [0, 90, 0], [0, 0, 0]],
     "startMapPosition": [0, 0, 0], "endMapPosition": [-130, 0, 260], "endMapAngle": [0, 90, 0]}]
})";

TEST_F(MissionTest, BuilderLaysRecordedTilesAndStartsItsMission) {
    GameObject* level = Build(kTileLevel);
    world.Step();
    struct Want { const char* name; Vector3 position; float yaw; };
    // Tiles are expected in the order they are laid: the recorded chain first, then the start
    // tile, then the end tile. The record named "Unknown" matches none of the tiles in maps and
    // lays nothing, so three records give two tiles and the total is four. It must not log an
    // error either, as the last check of the test shows.
    const std::vector<Want> want = {{"StraightRoad", {0, 0, 130}, 0},
                                    {"CornerRoad", {0, 0, 260}, 90},
                                    {"StraightRoad", {0, 0, 0}, 0},
                                    {"StraightRoad", {-130, 0, 260}, 90}};
    std::vector<engine::Transform*> tiles;
    // The mission's steps are children of the level too, so tiles are told apart by their map
    // component.
    for (engine::Transform* c : level->transform()->children())
        if (c->gameObject()->GetComponent<Map>()) tiles.push_back(c);
    ASSERT_EQ(tiles.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(tiles[i]->gameObject()->name(), want[i].name) << i;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(tiles[i]->position()[k], want[i].position[k], 1e-3) << i;
        // Yaws are compared by their shortest difference, so 0 and 360 count as the same angle.
        EXPECT_NEAR(engine::DeltaAngle(tiles[i]->eulerAngles().y, want[i].yaw), 0, 1e-3) << i;
    }
    // The tile's renderers were collected when it was made; they can be switched as a whole.
    Map* corner = tiles[1]->gameObject()->GetComponent<Map>();
    // The number depends on the corner tile's template and has to follow it if renderers are added
    // or removed there.
    EXPECT_EQ(corner->list.size(), 3u);
    corner->SetDisVisibal();
    for (const auto& r : corner->list) EXPECT_FALSE(r->enabled());
    corner->SetVisibal();
    for (const auto& r : corner->list) EXPECT_TRUE(r->enabled());

    auto* handle = level->GetComponent<MissionHandle>();
    ASSERT_EQ(handle->nodes.size(), 2u);
    EXPECT_TRUE(handle->nodes[0]->isActive);
    PressA();
    // The press finishes the first step, and the success step it starts completes by itself
    // without another press.
    EXPECT_EQ(handle->nodes[1]->gameObject()->name(), "SuccessNode-Finish");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(MissionTest, BuilderWithoutAutoCreateOnlyStartsThePlacedMission) {
    GameObject* level = Build(R"({
      "name": "Level",
      "components": [
        {"type": "MissionHandle", "loadPath": "Mission/", "nodesSave": [{"name": "SuccessNode"}]},
        {"type": "RoadMapCreator", "autoCreat": false, "createChunks": true,
         "startMap": {"$asset": "Tiles/StraightRoad"}, "endMap": {"$asset": "Tiles/StraightRoad"}}],
      "children": [{"template": "Mission/MClickMissionNode", "name": "Placed"}]
    })");
    world.Step();
    auto* handle = level->GetComponent<MissionHandle>();
    // With autoCreat off no tile is laid, although createChunks is on and both end tiles are set,
    // and the saved record does not replace the placed step. The object was placed as "Placed",
    // yet the running name is built from the step's nodeName, which this template does not
    // override.
    EXPECT_EQ(ChildNames(level), (std::vector<std::string>{"MClickMissionNode--Running..."}));
    ASSERT_EQ(handle->nodes.size(), 1u);
}

TEST_F(MissionTest, TileTurnsByItsExitTable) {
    struct Case { const char* tile; engine::Vector2 entry; std::vector<std::pair<float, engine::Vector2>> exits; };
    // Vectors are directions of travel. A corner entered along (0, 1) may stay at yaw 0 and leave
    // along (1, 0), or turn to 90 and leave along (-1, 0). A straight road entered along (1, 0)
    // turns to 90 and keeps its direction.
    const std::vector<Case> cases = {
        {"Tiles/CornerRoad", {0, 1}, {{0.f, {1, 0}}, {90.f, {-1, 0}}}},
        {"Tiles/CornerRoad", {-1, 0}, {{270.f, {0, 1}}, {0.f, {0, -1}}}},
        {"Tiles/StraightRoad", {1, 0}, {{90.f, {1, 0}}}},
        {"Tiles/CornerRoad", {0.5f, 0.5f}, {}},  // no row: unturned, the template's exit kept
    };
    // A fixed seed makes the draws the same on every run, so the test cannot fail by chance.
    engine::Random::Seed(7);
    for (const auto& c : cases) {
        std::vector<bool> seen(c.exits.size(), false);
        for (int draw = 0; draw < 40; ++draw) {
            // A new tile for each draw, so each turn starts from the template's own pose and exit.
            GameObject* tile = engine::Instantiate(engine::Resources::Load<engine::Template>(c.tile));
            Map* map = tile->GetComponent<Map>();
            const engine::Vector2 before = map->outMapVec;
            map->ChooseRotateRandom(c.entry);
            // Holds for the entry without a row as well, so that case tests a missing row and not
            // an empty table.
            EXPECT_FALSE(map->mapDatas.empty());
            if (c.exits.empty()) {
                EXPECT_NEAR(tile->transform()->eulerAngles().y, 0, 1e-4);
                EXPECT_EQ(map->outMapVec, before);
            }
            for (size_t e = 0; e < c.exits.size(); ++e)
                if (map->outMapVec == c.exits[e].second) {
                    // The yaw is checked against the one paired with the exit that was drawn, so a
                    // right exit with the wrong turn fails.
                    seen[e] = true;
                    EXPECT_NEAR(engine::DeltaAngle(tile->transform()->eulerAngles().y, c.exits[e].first), 0, 1e-3);
                }
            engine::DestroyImmediate(tile);
        }
        for (size_t e = 0; e < seen.size(); ++e) EXPECT_TRUE(seen[e]) << c.tile << " exit " << e;
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(MissionTest, MalformedRecordsAreReportedNotApplied) {
    auto t = engine::Template::Parse(R"({"name": "Bad", "components": [
        {"type": "MissionHandle", "nodesSave": [{"name": "SuccessNode", "tpye": "Parallel"}]}]})",
                                     "Test/Bad", "bad level");
    // The misspelt field does not make the template fail to parse; it is reported when the
    // template is instantiated.
    ASSERT_TRUE(t);
    GameObject* go = engine::Instantiate(*t);
    // One unknown field drops the list, even though the record's name is valid.
    EXPECT_TRUE(go->GetComponent<MissionHandle>()->nodesSave.empty());
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "unknown field \"tpye\""));
}


// ---- the authoring chain ----

const char* kChainLevel = R"({
  "name": "Level",
  "components": [
    {"type": "MissionHandle", "loadPath": "Mission/", "nodesSave": [{"name": "SuccessNode"}]},
    {"type": "RoadMapCreator", "autoCreat": false, "createChunks": true,
     "maps": [{"$asset": "Tiles/StraightRoad"}, {"$asset": "Tiles/CornerRoad"}],
     "startMap": {"$asset": "Tiles/StraightRoad"}, "endMap": {"$asset": "Tiles/StraightRoad"},
     "easyCount": 3, "mediumCount": 2, "hardCount": 0}]
})";

TEST_F(MissionTest, ChainJoinsEachTileToThePreviousExitAndItsRecordRebuildsTheSamePoses) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        engine::Random::Seed(seed);
        GameObject* level = Build(kChainLevel);
        auto* rmc = level->GetComponent<RoadMapCreator>();
        // Called directly, with no frame run before it, so the chain does not depend on the
        // builder having started.
        rmc->CrearWorld();
        // Counts the chain tiles without start and end. It differs with the seed and is at most
        // five, from three straight tiles and two corners, so the checks below are written in
        // terms of it.
        const size_t n = rmc->mapsName.size();
        ASSERT_EQ(rmc->mapsPosition.size(), n);
        ASSERT_EQ(rmc->mapsAnlge.size(), n);
        ASSERT_EQ(rmc->mapIndex.size(), n);
        ASSERT_EQ(rmc->loadmap.size(), n + 2);  // start, chain, end
        EXPECT_EQ(rmc->nowIndex, static_cast<int>(n));
        // Each chain tile adds 13 to the time, the start and end tiles add nothing: five tiles
        // give 65.
        EXPECT_EQ(rmc->BestTime, 13.0f * static_cast<float>(n));
        int straight = 0, corner = 0;
        engine::Vector2 grid(0, 0), exit(0, 1);  // the start tile leaves northwards
        for (size_t i = 0; i < n; ++i) {
            (rmc->mapsName[i] == "StraightRoad" ? straight : corner)++;
            // Follows the chain independently in grid steps. A straight tile lies at (0, 1); if a
            // corner at (0, 2) then leaves along (1, 0), the next tile is at (1, 2), which is x
            // 130 and z 260 in the world.
            grid += exit;
            EXPECT_EQ(rmc->mapIndex[i], grid) << i;
            EXPECT_NEAR(rmc->mapsPosition[i].x, 130 * grid.x, 1e-3) << i;
            EXPECT_NEAR(rmc->mapsPosition[i].z, 130 * grid.y, 1e-3) << i;
            // The start tile is at index 0 of loadmap, so chain tile i is found at i + 1.
            exit = rmc->loadmap[i + 1]->outMapVec;
        }
        EXPECT_LE(straight, 3);
        EXPECT_LE(corner, 2);
        // The end tile lies one more step along the last tile's exit.
        grid += exit;
        EXPECT_NEAR(rmc->endMapPosition.x, 130 * grid.x, 1e-3);
        EXPECT_NEAR(rmc->endMapPosition.z, 130 * grid.y, 1e-3);
        EXPECT_NEAR(engine::DeltaAngle(rmc->endMapAngle.y, RoadMapCreator::EndYaw(exit)), 0, 1e-3);

        // A level made from the record lays the same tiles at the same poses.
        GameObject* copy = engine::Instantiate(level);
        // The copy brings the tiles already laid, and these must go before it lays its own. The
        // loop runs over a copy of the child list because destroying a child changes the original.
        for (engine::Transform* c : std::vector<engine::Transform*>(copy->transform()->children()))
            if (c->gameObject()->GetComponent<Map>()) engine::DestroyImmediate(c->gameObject());
        copy->GetComponent<RoadMapCreator>()->CreatLevel();
        std::vector<engine::Transform*> laid;
        for (engine::Transform* c : copy->transform()->children())
            if (c->gameObject()->GetComponent<Map>()) laid.push_back(c);
        ASSERT_EQ(laid.size(), n + 2);
        for (size_t i = 0; i < n; ++i) {
            // The rebuilt level lays its chain tiles first, while loadmap begins with the start
            // tile, so the two lists are one apart.
            Map* made = rmc->loadmap[i + 1].Get();
            EXPECT_EQ(laid[i]->gameObject()->name(), made->gameObject()->name());
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(laid[i]->position()[k], made->transform()->position()[k], 1e-3);
            EXPECT_NEAR(engine::DeltaAngle(laid[i]->eulerAngles().y, made->transform()->eulerAngles().y), 0, 1e-3);
        }
        engine::DestroyImmediate(copy);

        // Clear removes the chain's tiles at once.
        rmc->Clear();
        EXPECT_TRUE(rmc->mapsName.empty());
        EXPECT_TRUE(rmc->loadmap.empty());
        EXPECT_EQ(rmc->nowVec, engine::Vector2(0, 0));
        // The level is left with no children at all, since no frame has run and its mission step
        // was never built.
        EXPECT_EQ(ChildNames(level), std::vector<std::string>{});
        engine::DestroyImmediate(level);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(MissionTest, ChainWithNoCountsLeftIsJustStartAndEnd) {
    GameObject* level = Build(kChainLevel);
    auto* rmc = level->GetComponent<RoadMapCreator>();
    rmc->easyCount = rmc->mediumCount = 0;
    rmc->CrearWorld();
    EXPECT_TRUE(rmc->mapsName.empty());
    EXPECT_EQ(rmc->BestTime, 0);
    EXPECT_NEAR(rmc->endMapPosition.z, 130, 1e-3);  // one step along the start tile's exit
    EXPECT_NEAR(rmc->endMapPosition.x, 0, 1e-3);
    // The start tile's exit (0, 1) is also the last exit here, and it gives the end tile a yaw of
    // 180.
    EXPECT_NEAR(engine::DeltaAngle(rmc->endMapAngle.y, 180), 0, 1e-3);
    // A level that lays no tiles makes no chain.
    rmc->createChunks = false;
    rmc->CrearWorld();
    // The first call left the start and end tiles in this list, so an empty list shows that the
    // old chain is dropped even when no new one is laid.
    EXPECT_TRUE(rmc->loadmap.empty());
}

TEST_F(MissionTest, EndTileYawFollowsTheLastExit) {
    // The end tile is turned to face back against the exit. The last two entries cover directions
    // that no straight step gives: no direction at all yields 0, and a diagonal gets the yaw of
    // (0, 1), not that of (1, 0).
    const std::vector<std::pair<engine::Vector2, float>> cases = {
        {{1, 0}, 270}, {{-1, 0}, 90}, {{0, 1}, 180}, {{0, -1}, 0}, {{0, 0}, 0}, {{1, 1}, 180}};
    for (const auto& [exit, yaw] : cases) EXPECT_EQ(RoadMapCreator::EndYaw(exit), yaw) << exit.x << "," << exit.y;
}

}  // namespace
