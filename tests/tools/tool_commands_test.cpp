// The authoring host's placement and inspection commands on a small scene file: what each prints, what it saves
// (and that the game's loader builds the saved file with the change), and the one-line errors naming file and object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "tools/author/operation_registry.h"

namespace {

namespace fs = std::filesystem;

// The expected results follow from these numbers. Crate sits at y = 5 and Lid one above it, at 6
// in the world. Along z, Zone's near face is at 10 - 2/2 = 9 and Wall's at 20 - 1/2 = 19.5.
// New/Wheel starts inactive, and Spare at (7, 0, 0) has a pose that is easy to recognise
// elsewhere.
const char* kScene = R"({"objects": [
  {"name": "Yard", "children": [
    {"name": "Crate", "transform": {"position": [0, 5, 0]},
     "components": [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer"}, {"type": "BoxCollider"}],
     "children": [{"name": "Lid", "transform": {"position": [0, 1, 0]},
                   "components": [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer"}]}]},
    {"name": "Zone", "transform": {"position": [0, 5, 10]},
     "components": [{"type": "BoxCollider", "size": [4, 4, 2], "isTrigger": true}]},
    {"name": "Wall", "transform": {"position": [0, 5, 20]}, "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]},
    {"name": "Car", "children": [{"name": "Old", "children": [{"name": "Wheel"}]},
                                 {"name": "New", "children": [{"name": "Wheel", "active": false}]}]},
    {"name": "Spare", "transform": {"position": [7, 0, 0]}}]},
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "rect": {}, "components": [{"type": "Text", "text": "HI", "color": [1, 0.82, 0.25, 1]}]}]}
]})";

// Each test gets its own scene file on disk. Run edits that file through the author commands, and
// Load then builds it in a second world, so a check sees what was saved and not what a command
// held in memory.
class ToolCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a command opens it.
        std::ofstream(file) << kScene;
        std::ofstream(dir / "build.json") << "{\"scenes\": [\"yard\"]}";
    }
    // The scene file goes in front of the arguments. They are taken by value, so the insert leaves
    // the rows of a caller's table as they were. Both strings are overwritten on each call, and
    // the result is the exit code: 0 for success, 1 for a request that failed.
    int Run(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
        args.insert(args.begin(), file.string());
        std::ostringstream o, e;
        const int code = author::RunAuthor(args, o, e);
        if (out) *out = o.str();
        if (err) *err = e.str();
        return code;
    }
    std::string Text() {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The saved file as the game builds it.
    template <class F>
    void Load(F check) {
        engine::testing::World game;
        engine::Scenes::SetBuildListPath(dir / "build.json");
        ASSERT_TRUE(engine::Scenes::LoadNow("yard"));
        // Runs while the loaded scene still stands; the objects it finds belong to this world and
        // must not be kept for later.
        check();
        engine::Scenes::ResetBuildListPath();
    }
    // A path that is not found gives a position no test expects, so the comparison fails with a
    // message instead of reading through a null pointer.
    static engine::Vector3 At(const char* path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        return go ? go->transform()->position() : engine::Vector3(-999);
    }
    // The order of these three matters: dir is read from folder, and file is built from dir.
    engine::testing::World folder;
    fs::path dir = folder.dataDir();
    fs::path file = dir / "yard.scene.json";
};

TEST_F(ToolCommandsTest, PivotAnchorAndRandomMovesAreSavedAndUndone) {
    std::string out, err;
    // Crate's cube reaches 0.5 below its pivot, so resting on the ground means y = 0.5.
    ASSERT_EQ(Run({"pivot.bottom", "--object", "Yard/Crate", "--move", "ground"}, &out, &err), 0) << err;
    // Only the first line is compared, since more output follows it.
    EXPECT_EQ(out.substr(0, out.find('\n')), "Yard/Crate lowest -0.5, (0, 5, 0) -> (0, 0.5, 0)");
    Load([] { EXPECT_EQ(At("Yard/Crate"), engine::Vector3(0, 0.5f, 0)); });
    ASSERT_EQ(Run({"transform.undo", "--object", "Yard/Crate"}, &out, &err), 0) << err;
    Load([] { EXPECT_EQ(At("Yard/Crate"), engine::Vector3(0, 5, 0)) << "the pivot move taken back"; });

    ASSERT_EQ(Run({"transform.anchor", "--object", "Yard/Crate", "--set", "anchorValue=[1,0,1]"}, &out, &err), 0) << err;
    // Crate drops by 5 while Lid stays at y = 6 in the world, so Lid's local y has to grow from 1
    // to 6.
    EXPECT_EQ(out.substr(0, out.find('\n')), "Yard/Crate (0, 5, 0) -> (0, 0, 0), 1 children kept in place");
    Load([] {
        EXPECT_EQ(At("Yard/Crate"), engine::Vector3(0, 0, 0));
        EXPECT_EQ(At("Yard/Crate/Lid"), engine::Vector3(0, 6, 0)) << "the child stays in the world";
    });
    ASSERT_EQ(Run({"transform.move_alone", "--object", "Yard/Crate", "--set", "targetPosition=[2,0,0]"}, &out, &err), 0)
        << err;
    // Crate has gone to x = 2, so Lid's local x must now be -2 for it to stay where it was.
    Load([] { EXPECT_EQ(At("Yard/Crate/Lid"), engine::Vector3(0, 6, 0)); });

    // The bounds for x and y are equal, so those parts can only be 1 and 0, and the draw shows in
    // z alone. That is why the output can be checked up to the third number.
    ASSERT_EQ(Run({"transform.adjust_random", "--object", "Yard/Spare", "--set", "randomStartValue=[1,0,0]", "--set",
                   "randomEndValue=[1,0,3]", "--seed", "5"},
                  &out, &err),
              0)
        << err;
    EXPECT_EQ(out.rfind("Yard/Spare drew (1, 0, ", 0), 0u) << out;
    std::string again;
    // Puts the scene back, so that the second run starts from the same pose and the whole output
    // can be compared, not just the draw.
    std::ofstream(file) << kScene;
    ASSERT_EQ(Run({"transform.adjust_random", "--object", "Yard/Spare", "--set", "randomStartValue=[1,0,0]", "--set",
                   "randomEndValue=[1,0,3]", "--seed", "5"},
                  &again, &err),
              0);
    EXPECT_EQ(again, out) << "one seed, one draw";
    ASSERT_EQ(Run({"transform.undo", "--object", "Yard/Spare"}, &out, &err), 0) << err;
    Load([] { EXPECT_EQ(At("Yard/Spare"), engine::Vector3(7, 0, 0)); });
}

TEST_F(ToolCommandsTest, SearchLocalRePointsByRewrittenPathsAndSavesTheFoundPoses) {
    std::string out, err;
    // "Old/Wheel" becomes "New/Wheel" by the string pair and is then looked up below Car. Wheel
    // starts inactive and Spare is active, so trackActiveValue has something to change.
    ASSERT_EQ(Run({"transform.search_local", "--object", "Yard/Car", "--targets", "Yard/Spare", "--set",
                   "childPathList=[\"Old/Wheel\"]", "--set", "oldStrings=[\"Old\"]", "--set", "newStrings=[\"New\"]",
                   "--set", "trackActiveValue=true"},
                  &out, &err),
              0)
        << err;
    EXPECT_EQ(out.substr(0, out.find("saved")), "Yard/Spare -> Yard/Car/New/Wheel\ntransform.search_local: 1 of 1 found\n");
    Load([] {
        engine::GameObject* wheel = engine::GameObject::Find("Yard/Car/New/Wheel");
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(wheel->transform()->localPosition(), engine::Vector3(7, 0, 0)) << "the old target's pose";
        EXPECT_TRUE(wheel->activeSelf()) << "and its active state";
    });
    // Without string pairs the path is used as given. A path that leads nowhere is reported in the
    // output but is no failure: the exit code stays 0.
    ASSERT_EQ(Run({"transform.search_local", "--object", "Yard/Car", "--targets", "Yard/Spare", "--set",
                   "childPathList=[\"Gone/Wheel\"]"},
                  &out, &err),
              0);
    EXPECT_NE(out.find("Yard/Spare -> not found: Gone/Wheel"), std::string::npos) << out;
}

TEST_F(ToolCommandsTest, CastsCountsAndColours) {
    std::string out, err;
    // The rays start at z = 5. The first stops at Zone, a trigger. OnlyCollider passes over it and
    // casts again, which gives the second cast and Wall at 19.5. With a maximum of 12, Wall is
    // 14.5 from the origin and out of reach. Counted afresh from Zone's face at 9 it would be only
    // 10.5 away, so the limit covers the whole way and not each cast.
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"physics.cast", "--origin", "[0,5,5]", "--direction", "[0,0,1]"}, "hit Yard/Zone at (0, 5, 9) (trigger) after 1 cast\n"},
        {{"physics.cast", "--origin", "[0,5,5]", "--direction", "[0,0,1]", "--type", "OnlyCollider"},
         "hit Yard/Wall at (0, 5, 19.5) after 2 casts\n"},
        {{"physics.cast", "--origin", "[0,5,5]", "--direction", "[0,0,1]", "--type", "OnlyCollider", "--max-distance", "12"},
         "no hit after 2 casts\n"},
        {{"physics.cast", "--object", "Yard/Wall", "--type", "OnlyTrigger"}, "Yard/Wall: no hit after 1 cast\n"},
        {{"color.show", "--object", "Canvas/Title"}, "Canvas/Title 255, 209, 64, 255 (255,209,63,255)\n"},
    };
    // Taken before the loop to show that no row writes the file. The colour row prints each part
    // twice, first rounded and then cut off: 0.25 * 255 = 63.75 gives 64 and 63, while 0.82 * 255
    // = 209.1 gives 209 both times.
    const std::string before = Text();
    for (const Case& c : cases) {
        ASSERT_EQ(Run(c.args, &out, &err), 0) << c.args[0] << err;
        EXPECT_EQ(out, c.out) << c.args[0];
    }
    EXPECT_EQ(Text(), before) << "queries save nothing";
    // Has to follow the check above, because this command does save. Two cubes of 12 triangles
    // make 24, and the count becomes part of Crate's name, so the path used to find it changes
    // too.
    ASSERT_EQ(Run({"mesh.triangles", "--object", "Yard/Crate", "--set", "includeChildrend=true"}, &out, &err), 0) << err;
    EXPECT_EQ(out.substr(0, out.find("saved")), "Yard/Crate -> Crate:24 (2 meshes, 24 triangles)\n");
    Load([] { EXPECT_NE(engine::GameObject::Find("Yard/Crate:24"), nullptr); });
}

TEST_F(ToolCommandsTest, MeshSaveWritesObjFilesWhole) {
    const fs::path meshes = dir / "meshes";
    fs::create_directories(meshes);
    std::string out, err;
    ASSERT_EQ(Run({"mesh.save", "--object", "Yard/Crate", "--dir", meshes.string(), "--set", "includeChild=true"}, &out,
                  &err),
              0)
        << err;
    // One file per object, each named after its object.
    EXPECT_EQ(out, (meshes / "Crate.obj").string() + " 1 mesh, 12 triangles\n" + (meshes / "Lid.obj").string() +
                       " 1 mesh, 12 triangles\n");
    std::ifstream lid(meshes / "Lid.obj");
    std::string text((std::istreambuf_iterator<char>(lid)), {});
    // Lid is at (0, 1, 0) within Crate, so its cube corner comes out at y = 1 + 0.5 = 1.5. World
    // coordinates would give 6.5. The line breaks on both sides make this match a whole line.
    EXPECT_NE(text.find("\nv 0.5 1.5 0.5\n"), std::string::npos) << "in the saved object's coordinates";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') > 36, true);
    ASSERT_EQ(Run({"mesh.save", "--object", "Yard/Crate", "--dir", meshes.string(), "--set", "includeChild=true",
                   "--set", "combineSameNameMesh=true"},
                  &out, &err),
              0)
        << err;
    // Both objects use the mesh Cube, so they share one file named after the mesh, with 12 + 12 =
    // 24 triangles.
    EXPECT_EQ(out, (meshes / "Cube.obj").string() + " 2 meshes, 24 triangles\n");
    // A file that cannot be written: the one before it stays whole, no temporary is left.
    fs::create_directories(meshes / "Lid.obj.tmp");
    // The folder made above takes the name of the temporary file, so that file cannot be opened.
    // The old text planted here shows whether the target is touched before the new content is
    // complete.
    std::ofstream(meshes / "Lid.obj") << "old";
    EXPECT_EQ(Run({"mesh.save", "--object", "Yard/Crate", "--dir", meshes.string(), "--set", "includeChild=true"}, &out,
                  &err),
              1);
    EXPECT_EQ(err.rfind(file.string() + ": Yard/Crate: " + (meshes / "Lid.obj").string(), 0), 0u) << err;
    std::ifstream old(meshes / "Lid.obj");
    std::string kept((std::istreambuf_iterator<char>(old)), {});
    EXPECT_EQ(kept, "old");
}

TEST_F(ToolCommandsTest, BadRequestsGiveOneLineNamingFileAndObject) {
    const std::string f = file.string();
    // The error text is compared in full, line end included, so a second line would fail the row.
    // Mistakes about the scene start with the file, whereas a malformed --origin or --type is
    // reported without it. Zone has a collider but no mesh, which is why it serves for both mesh
    // errors.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"pivot.bottom", "--object", "Yard/Zone", "--move", "ground"}, f + ": Yard/Zone has no mesh vertices to measure\n"},
        {{"pivot.bottom", "--object", "Yard/Crate", "--move", "sideways"},
         f + ": Yard/Crate: --move takes offset, lower, ground or a height, not \"sideways\"\n"},
        {{"transform.search_local", "--object", "Yard/Car"}, f + ": Yard/Car: transform.search_local needs --targets PATH,PATH...\n"},
        {{"transform.search_local", "--object", "Yard/Car", "--targets", "Yard/Nope"}, f + ": no object \"Yard/Nope\" (--targets)\n"},
        {{"transform.search_local", "--object", "Yard/Car", "--targets", "Yard/Spare", "--set", "childPathList=[\"a\",\"b\"]"},
         f + ": Yard/Car: 1 targets but 2 paths\n"},
        {{"color.show", "--object", "Yard/Crate"}, f + ": Yard/Crate has no text label\n"},
        {{"mesh.save", "--object", "Yard/Zone", "--dir", dir.string()},
         f + ": Yard/Zone: no mesh to save (see includeChild, includeInactive, includeDisableRenderer)\n"},
        {{"mesh.save", "--object", "Yard/Crate", "--dir", (dir / "none").string()},
         f + ": Yard/Crate: " + (dir / "none").string() + " is not a folder\n"},
        {{"physics.cast", "--origin", "[0,1]", "--direction", "[0,0,1]"}, "--origin takes [x,y,z], not \"[0,1]\"\n"},
        {{"physics.cast", "--object", "Yard/Wall", "--type", "Walls"},
         "--type takes BothTriggerAndCollider, OnlyTrigger or OnlyCollider, not \"Walls\"\n"},
    };
    const std::string before = Text();
    for (const Case& c : cases) {
        std::string out, err;
        // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
        EXPECT_EQ(Run(c.args, &out, &err), 1) << c.args[0];
        EXPECT_EQ(err, c.err) << c.args[0];
    }
    EXPECT_EQ(Text(), before) << "nothing saved after a failure";
}

}  // namespace
