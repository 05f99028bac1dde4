// The authoring host: a scene file opened headless, a registered operation run on it, and the spline edits saved
// back into the file with everything else kept.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "tools/author/author_document.h"
#include "tools/author/operation_registry.h"
#include "world/easy_traffic.h"
#include "world/traffic_cross.h"
#include "world/traffic_navigation.h"

namespace {

// Lane A runs from z 0 to 10 and lane B from z 10 to 40, starting 0.2 m to the side of A's end, so
// the two ends are near each other without being equal. Label sits between A's control points
// without being one, which shows whether an edit keeps foreign children in their place. Neither
// lane has a transform of its own, so the saved local positions can be compared directly with
// these numbers.
const char* kScene = R"({
  "$comment": "two lanes whose ends meet, and a kerb",
  "objects": [
    {"name": "Lanes", "children": [
      {"name": "A", "components": [{"type": "Spline", "interpolation": "Linear"}], "children": [
        {"name": "P0", "transform": {"position": [0, 0, 0]}, "components": [{"type": "SplineControlPoint"}]},
        {"name": "Label", "components": []},
        {"name": "P1", "transform": {"position": [0, 0, 10]}, "components": [{"type": "SplineControlPoint"}]}]},
      {"name": "B", "components": [{"type": "Spline", "interpolation": "Linear"}], "children": [
        {"name": "P0", "transform": {"position": [0.2, 0, 10]}, "components": [{"type": "SplineControlPoint"}]},
        {"name": "P1", "transform": {"position": [0, 0, 40]}, "components": [{"type": "SplineControlPoint"}]}]}]},
    {"name": "Kerb", "transform": {"position": [3, 0, 0]}}
  ]
})";

// Writes the scene into the test world's own data folder and runs the host in-process on that
// copy, so the edits can be checked in the saved file.
class AuthorHostTest : public ::testing::Test {
protected:
    // Must stay declared before the file path, whose initialiser asks the world for its data
    // folder.
    engine::testing::World world;
    std::filesystem::path file = world.dataDir() / "lanes.scene.json";
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // a test runs the host.
    void SetUp() override { std::ofstream(file) << kScene; }
    // Returns the host's exit code. Each call replaces the caller's strings instead of appending
    // to them, so a later check can't match text from an earlier run.
    int Run(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
        std::ostringstream o, e;
        const int code = author::RunAuthor(args, o, e);
        if (out) *out = o.str();
        if (err) *err = e.str();
        return code;
    }
    // Parses the file anew on each call, so the checks see what was written to disk, not the
    // host's objects in memory.
    nlohmann::json Saved() {
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    }
};

TEST_F(AuthorHostTest, ConnectJoinsTheLanesAndSavesTheFile) {
    std::string out;
    // An assertion rather than an expectation, because the lines below index into a tree that has
    // this shape only after a successful join.
    ASSERT_EQ(Run({file.string(), "spline.connect", "--object", "Lanes"}, &out), 0) << out;
    EXPECT_NE(out.find("2 splines -> 1"), std::string::npos) << out;
    const nlohmann::json j = Saved();
    EXPECT_EQ(j["$comment"], "two lanes whose ends meet, and a kerb");
    const auto& lanes = j["objects"][0]["children"];
    ASSERT_EQ(lanes.size(), 1u);  // B was absorbed
    const auto& a = lanes[0]["children"];
    // B's first point, 0.2 m from A's P1, is merged away, so 2 points + 1 label + B's far end at z
    // 40 make 4 children.
    ASSERT_EQ(a.size(), 4u);  // P0, the label (kept), P1, the new end point
    EXPECT_EQ(a[1]["name"], "Label");
    EXPECT_EQ(a[3]["transform"]["position"], nlohmann::json::array({0, 0, 40}));
    EXPECT_EQ(a[3]["components"][0]["type"], "SplineControlPoint");
    EXPECT_EQ(j["objects"][1]["transform"]["position"], nlohmann::json::array({3, 0, 0}));
}

TEST_F(AuthorHostTest, QueriesSaveNothingAndMistakesAreReported) {
    std::ifstream before(file);
    // Taken before the first run and compared after the query and all the failing runs, so a write
    // by one of them that changes the file shows up, even if it is only formatting.
    const std::string original((std::istreambuf_iterator<char>(before)), {});
    std::string out, err;
    EXPECT_EQ(Run({file.string(), "spline.nearest", "--object", "Lanes/B", "--set", "paintedPosition=[0,0,35]"}, &out), 0);
    // From z 35, P1 at z 40 is 5 m away and P0 at z 10 about 25 m, so index 1 wins.
    EXPECT_NE(out.find("Lanes/B/P1 index 1 distance 5"), std::string::npos) << out;
    // Exit code 1 stands for an operation that was found but could not be carried out: a missing
    // or unknown parameter, or an object that isn't there.
    EXPECT_EQ(Run({file.string(), "spline.fill", "--object", "Lanes"}, &out, &err), 1);  // no maxDistance
    EXPECT_NE(err.find("maxDistance"), std::string::npos) << err;
    EXPECT_EQ(Run({file.string(), "spline.thin", "--object", "Nowhere"}, &out, &err), 1);
    EXPECT_NE(err.find("no object \"Nowhere\""), std::string::npos) << err;
    EXPECT_EQ(Run({file.string(), "spline.thin", "--object", "Lanes", "--set", "bogus=1"}, &out, &err), 1);
    // Exit code 2 stands for a command line that names no known operation, or none at all.
    EXPECT_EQ(Run({file.string(), "no.such"}, &out, &err), 2);
    EXPECT_EQ(Run({file.string()}, &out, &err), 2);
    std::ifstream after(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), original);
    EXPECT_EQ(Run({"--list"}, &out), 0);
    for (const char* name : {"spline.connect", "spline.thin", "spline.fill", "spline.select", "spline.nearest", "mesh.rebuild"})
        EXPECT_NE(out.find(name), std::string::npos) << name;
}

TEST_F(AuthorHostTest, FillWritesTheNewPointsInOrder) {
    ASSERT_EQ(Run({file.string(), "spline.fill", "--object", "Lanes", "--set", "maxDistance=10"}), 0);
    const nlohmann::json j = Saved();
    const auto& b = j["objects"][0]["children"][1]["children"];
    // Indexes 1 and 2 must be the new points: they belong between the old ends, since the order of
    // the children is the order along the lane.
    ASSERT_EQ(b.size(), 4u);  // 30 m gap: points 10 and 20 m on
    EXPECT_NEAR(b[1]["transform"]["position"][2].get<double>(), 19.998, 0.01);
    EXPECT_NEAR(b[2]["transform"]["position"][2].get<double>(), 29.997, 0.01);
}

}  // namespace

// The prepared road graph of scene1: the saved lists load with the scene, meet the graph's rules, and the saved
// path table is what a fresh build over the loaded lanes gives.
TEST(CityPreparation, Scene1TableMatchesAFreshBuild) {
    // A plain test without the lanes fixture: it opens the real scene from the source tree and
    // inspects the loaded objects, with no operation run and no save.
    engine::testing::World world;
    std::string error;
    auto doc = author::Document::Open(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets/scenes/scene1.scene.json",
                                      &error);
    ASSERT_TRUE(doc) << error;
    engine::GameObject* go = doc->Find("scene1/Traffic");
    ASSERT_NE(go, nullptr);
    auto* nav = go->GetComponent<TrafficNavigation>();
    ASSERT_NE(nav, nullptr);
    // May be null: the checks below then count no lane as closed.
    const auto* traffic = go->GetComponent<EasyTrafficSystem>();
    const size_t n = nav->crossList.size();
    ASSERT_GT(n, 2u);
    // One entry for each ordered pair of crossings, for example 9 entries for 3 crossings.
    ASSERT_EQ(nav->crossPathList.size(), n * n);
    std::vector<engine::Spline*> lanes;
    for (const auto& r : nav->trafficRoads) lanes.push_back(r.Get());
    // Built from the crossings and lanes as loaded, so a scene whose roads were edited without
    // preparing it again fails here.
    const auto fresh = BuildCrossPathTable(nav->Crosses(), lanes);
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(fresh[i].crosses, nav->crossPathList[i].crosses) << i;
        EXPECT_NEAR(fresh[i].length, nav->crossPathList[i].length, 1e-3f) << i;
        EXPECT_FALSE(fresh[i].crosses.empty()) << "every crossing of scene1 reaches every other";
    }
    // Counts how often each lane end is listed, keyed by its address.
    std::map<const TrafficCrossPointInfo*, int> listed;
    for (size_t k = 0; k < n; ++k) {
        TrafficCross* x = nav->crossList[k].Get();
        ASSERT_NE(x, nullptr);
        // A crossing's stored index must equal its place in the list.
        EXPECT_EQ(x->crossIndex, static_cast<int>(k));
        EXPECT_TRUE(x->inited);
        for (const RoadDirection& d : x->directions)
            for (const auto& e : d.allPoints) {
                ASSERT_TRUE(e);
                ++listed[e.Get()];
                EXPECT_EQ(e->targetTrafficCross.Get(), x);
                // The partner of a lane end is the lane's other end: going there and back must
                // return the same point, and both must name the same road.
                ASSERT_NE(e->inversePoint(), nullptr);
                EXPECT_EQ(e->inversePoint()->inversePoint(), e.Get());
                EXPECT_EQ(e->inversePoint()->road(), e->road());
                if (e->IsRoadOutPoint() && !(traffic && traffic->IsForbidden(e->road()))) {
                    // every open lane leads on, except where the only ways on are lanes closed to NPC traffic
                    bool open = false;
                    // Looks for an open way on in the other directions only. Directions are
                    // compared by address, which works because both loops take them by reference,
                    // and leaving out the lane's own direction means that turning back doesn't
                    // count as a way on.
                    for (const RoadDirection& other : x->directions)
                        if (&other != &d)
                            for (const auto& o : other.allPoints)
                                if (o && o->IsRoadInPoint() && !(traffic && traffic->IsForbidden(o->road()))) open = true;
                    if (open) {
                        EXPECT_FALSE(e->nextPoints.empty()) << "every lane leads on";
                    }
                    // Runs even when no open way was found, so a dead end can't be hidden by a
                    // link into a closed lane.
                    for (const auto& next : e->nextPoints)
                        EXPECT_FALSE(traffic && traffic->IsForbidden(next->spline())) << "a link into a closed lane";
                }
            }
    }
    // Works together with the count check below: 10 lanes need 20 different ends, and an end
    // listed twice would leave this size unchanged but show a count of 2.
    EXPECT_EQ(listed.size(), 2 * lanes.size()) << "both ends of every lane are listed";
    for (const auto& [info, count] : listed) EXPECT_EQ(count, 1);
}

// Lanes does exist in the scene, so the failure comes from the missing component and not from the
// object lookup.
TEST_F(AuthorHostTest, PrepareRefusesAnObjectWithoutRouteGuidance) {
    std::string err;
    EXPECT_EQ(Run({file.string(), "traffic.prepare", "--object", "Lanes"}, nullptr, &err), 1);
    EXPECT_NE(err.find("has no TrafficNavigation"), std::string::npos) << err;
}

namespace {

// A level template laid from road tiles: the host records a chain, rebuilds it with its mission steps, and saves
// the steps back; the game's own tiles and exit tables are used.
class RoadLevelAuthorTest : public AuthorHostTest {
protected:
    // Used in place of the base fixture's lane file, which is not written here because the
    // override doesn't call the base SetUp.
    std::filesystem::path level = world.dataDir() / "Road.template.json";
    void SetUp() override {
        // Set here, after the world member has been made, because making the world sets a resource
        // root of its own. The tile names in the template are resolved against this one.
        engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
        std::ofstream(level) << R"({
  "name": "Road",
  "components": [
    {"type": "RoadMapCreator", "createChunks": true,
     "maps": [{"$asset": "Tiles/StraightRoad"}, {"$asset": "Tiles/CornerRoad"}],
     "startMap": {"$asset": "Tiles/StraightRoad"}, "endMap": {"$asset": "Tiles/StraightRoad"},
     "easyCount": 2, "mediumCount": 1, "hardCount": 0},
    {"type": "MissionHandle", "loadPath": "Mission/", "nodesSave": [{"name": "SuccessNode", "position": [3, 0, 85]}]}
  ]
})";
    }
    nlohmann::json Level() {
        std::ifstream in(level);
        return nlohmann::json::parse(in);
    }
};

TEST_F(RoadLevelAuthorTest, BuildRecordsTheChainThatLoadLaysAgain) {
    std::string out, err;
    ASSERT_EQ(Run({level.string(), "road.build", "--object", "Road", "--seed", "3"}, &out, &err), 0) << err;
    // A copy, so it outlives the temporary document and can serve as the reference after the later
    // runs rewrite the file.
    const nlohmann::json rmc = Level()["components"][0];
    const size_t n = rmc["mapsName"].size();
    ASSERT_GE(n, 1u);
    // The template asks for 2 easy, 1 medium and 0 hard tiles, so the chain has at most 3.
    EXPECT_LE(n, 3u);
    ASSERT_EQ(rmc["mapsPosition"].size(), n);
    ASSERT_EQ(rmc["mapsAnlge"].size(), n);
    EXPECT_EQ(rmc["mapsPosition"][0], nlohmann::json::array({0.0, 0.0, 130.0}));  // the first step is north
    // The best time grows by 13 per tile: a chain of 3 gives 39.
    EXPECT_EQ(rmc["BestTime"].get<double>(), 13.0 * static_cast<double>(n));
    EXPECT_EQ(rmc["easyCount"], 2);  // the settings stay

    // Loading lays every recorded tile at its recorded pose, then the start and end tiles, and the steps.
    ASSERT_EQ(Run({level.string(), "road.load", "--object", "Road"}, &out, &err), 0) << err;
    // The expected text is made from the saved record, one line per tile in chain order. Only the
    // beginning of the output is compared, since the start and end tiles and the steps are
    // reported after it.
    std::ostringstream want;
    for (size_t i = 0; i < n; ++i) {
        const auto& p = rmc["mapsPosition"][i];
        want << "tile " << rmc["mapsName"][i].get<std::string>() << " at (" << p[0].get<double>() << ", "
             << p[2].get<double>() << ") yaw " << rmc["mapsAnlge"][i][1].get<double>() << "\n";
    }
    EXPECT_EQ(out.substr(0, want.str().size()), want.str()) << out;
    // The 2 extra tiles are the start and the end: a chain of 3 is reported as 5 tiles.
    EXPECT_NE(out.find(std::to_string(n + 2) + " tiles, 1 mission steps"), std::string::npos) << out;

    // The same seed gives the same chain; clearing drops the record but keeps the saved steps.
    ASSERT_EQ(Run({level.string(), "road.build", "--object", "Road", "--seed", "3"}, &out, &err), 0) << err;
    // Compares the whole component, and the file already held a record, so this also shows that a
    // rebuild replaces the old chain rather than adding to it.
    EXPECT_EQ(Level()["components"][0], rmc);
    ASSERT_EQ(Run({level.string(), "road.clear", "--object", "Road"}, &out, &err), 0) << err;
    EXPECT_TRUE(Level()["components"][0]["mapsName"].empty());
    EXPECT_EQ(Level()["components"][1]["nodesSave"].size(), 1u);
    // A seed that isn't a number is refused with an error naming the option.
    EXPECT_EQ(Run({level.string(), "road.build", "--object", "Road", "--seed", "x"}, &out, &err), 1);
    EXPECT_NE(err.find("--seed"), std::string::npos) << err;
}

}  // namespace
