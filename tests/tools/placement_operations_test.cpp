// The placement commands of the authoring host: a grid layout and an adjust with its undo saved into a copy of a
// shipped scene, which the game's loader then builds with the change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "tools/author/operation_registry.h"

namespace {

namespace fs = std::filesystem;

// The report without the host's closing "saved FILE" line.
std::string Report(const std::string& out) {
    // The closing line holds a path that differs from run to run, so it is cut off before texts
    // are compared. Searching from the end finds the last "saved ", and a report without one is
    // returned whole.
    const size_t saved = out.rfind("saved ");
    return saved == std::string::npos ? out : out.substr(0, saved);
}

// The build has to define PARKSIM_SOURCE_DIR. The shipped scenes are only read here; the commands
// are run on copies.
const fs::path kScenes = fs::path(PARKSIM_SOURCE_DIR) / "assets" / "scenes";

class PlacementCommandsTest : public ::testing::Test {
protected:
    // Runs the host inside the test process with the scene file, the operation and its options,
    // and returns its exit code. The texts replace what the strings held, so one pair can serve
    // several runs.
    int Run(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
        std::ostringstream o, e;
        const int code = author::RunAuthor(args, o, e);
        if (out) *out = o.str();
        if (err) *err = e.str();
        return code;
    }
    // A copy of a shipped scene (beside a build list naming it), so the loader can build the edited file.
    fs::path CopyScene(const std::string& name) {
        const fs::path dir = folder.dataDir() / "scenes";
        fs::create_directories(dir);
        fs::copy_file(kScenes / (name + ".scene.json"), dir / (name + ".scene.json"), fs::copy_options::overwrite_existing);
        // The temporary stream closes at the end of this statement, so the list is on disk before
        // the loader asks for it.
        std::ofstream(dir / "build.json") << "{\"scenes\": [\"" << name << "\"]}";
        return dir / (name + ".scene.json");
    }
    // The build list path stays set after this returns, so the caller has to reset it. Null means
    // either that the scene did not load or that it has no such object.
    engine::GameObject* LoadAndFind(const fs::path& file, const std::string& name, const std::string& object) {
        engine::Scenes::SetBuildListPath(file.parent_path() / "build.json");
        if (!engine::Scenes::LoadNow(name)) return nullptr;
        engine::GameObject* go = engine::GameObject::Find(object);
        return go;
    }
    engine::testing::World folder;  // a data folder for the copies
};

TEST_F(PlacementCommandsTest, AnAdjustSavedIntoASceneCopyIsWhatTheGameLoads) {
    const fs::path file = CopyScene("SceneBehaviours");
    std::string out, err;
    // The value is added to the position, not put in its place: (0, 1, 2) + (0, 2, 0) = (0, 3, 2).
    ASSERT_EQ(Run({file.string(), "transform.adjust", "--object", "Prop", "--set", "adjustValue=[0,2,0]"}, &out, &err),
              0)
        << err;
    EXPECT_EQ(Report(out), "Prop (0, 1, 2) -> (0, 3, 2)\n");
    {
        // A world of its own for the loaded scene, closed with this block before the next command
        // runs.
        engine::testing::World game;
        engine::GameObject* prop = LoadAndFind(file, "SceneBehaviours", "Prop");
        ASSERT_NE(prop, nullptr);
        EXPECT_NEAR(prop->transform()->localPosition().y, 3.0f, 1e-5f);
        EXPECT_NEAR(prop->transform()->localEulerAngles().y, 30.0f, 1e-3f) << "the rest of the pose kept";
        engine::Scenes::ResetBuildListPath();
    }
    // Undo, then undo again (which redoes): each saved.
    ASSERT_EQ(Run({file.string(), "transform.undo", "--object", "Prop"}, &out), 0);
    EXPECT_EQ(Report(out), "Prop (0, 3, 2) -> (0, 1, 2)\n");
    ASSERT_EQ(Run({file.string(), "transform.undo", "--object", "Prop"}, &out), 0);
    EXPECT_EQ(Report(out), "Prop (0, 1, 2) -> (0, 3, 2)\n");
}

TEST_F(PlacementCommandsTest, BadRequestsGiveOneLineNamingFileAndObject) {
    const fs::path file = CopyScene("SceneBehaviours");
    // The whole text is taken before any command runs, and the stream is closed when the lambda
    // returns.
    const std::string before = [&] {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    std::string out, err;
    // This object was never adjusted, so there is nothing to take back. The exact compare also
    // rules out a second line of error text.
    EXPECT_EQ(Run({file.string(), "transform.undo", "--object", "Sparks"}, &out, &err), 1);
    EXPECT_EQ(err, file.string() + ": Sparks has no transform.adjust to undo\n");
    EXPECT_EQ(Run({file.string(), "grid.layout", "--object", "Sparks", "--set", "columnCount=0"}, &out, &err), 1);
    EXPECT_EQ(err, file.string() + ": Sparks: columnCount and rowCount must be at least 1\n");
    // Read again after both failures and compared in full, so even a rewrite with another layout
    // would show.
    std::ifstream in(file);
    std::stringstream now;
    now << in.rdbuf();
    EXPECT_EQ(now.str(), before) << "nothing saved after a failure";
}

// Cells are filled along a row first, and the inactive child takes none. With two columns, A gets
// column 0, C column 1 at x = 3, and D opens the next row at z = 4.
TEST_F(PlacementCommandsTest, AGridLayoutMovesTheActiveChildren) {
    const fs::path dir = folder.dataDir();
    const fs::path file = dir / "grid.scene.json";
    std::ofstream(file) << R"({"objects": [{"name": "Row", "children": [
        {"name": "A"}, {"name": "B", "active": false}, {"name": "C"}, {"name": "D"}]}]})";
    std::string out, err;
    ASSERT_EQ(Run({file.string(), "grid.layout", "--object", "Row", "--set", "columnCount=2", "--set",
                   "offset=[3,0,4]"},
                  &out, &err),
              0)
        << err;
    EXPECT_EQ(Report(out), "Row/A (0, 0, 0)\nRow/C (3, 0, 0)\nRow/D (0, 0, 4)\ngrid.layout: 3 placed\n");
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    // The layout component does its work during the command and must not end up among the saved
    // objects.
    EXPECT_EQ(s.str().find("GridSetPosition"), std::string::npos) << "the tool is not kept in the file";
    engine::testing::World game;
    engine::Scenes::SetBuildListPath(dir / "build.json");
    // The list may be written after its path is set, but it has to exist before LoadNow.
    std::ofstream(dir / "build.json") << "{\"scenes\": [\"grid\"]}";
    ASSERT_TRUE(engine::Scenes::LoadNow("grid"));
    // Found by its path under the parent, as in the report.
    engine::GameObject* d = engine::GameObject::Find("Row/D");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->transform()->localPosition(), engine::Vector3(0, 0, 4));
    engine::Scenes::ResetBuildListPath();
}

}  // namespace
