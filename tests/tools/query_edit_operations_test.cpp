// The query and bulk-edit commands of the authoring host on scene files: what they print, what they save, that
// the game's loader builds the edited copy of a shipped scene, and that bad requests save nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "tools/author/operation_registry.h"

namespace {

namespace fs = std::filesystem;

// Runs the authoring commands in process on scene files written to a temporary data folder and
// checks the printed text, the exit code and the file afterwards. A test writes a scene with Write
// or CopyScene, passes its path to Run as the first argument, and then either compares the file's
// text or hands it to Load, which builds it with the game's own loader. Consecutive runs in one
// test work on the same file, so each sees what the one before saved. The shipped scenes under
// this path are only read.
const fs::path kScenes = fs::path(PARKSIM_SOURCE_DIR) / "assets" / "scenes";

// Cuts the output at the last "saved ", so that expectations need not contain what the command
// prints about the saved file. Output without it, as from a query, comes back whole.
std::string Report(const std::string& out) {
    const size_t saved = out.rfind("saved ");
    return saved == std::string::npos ? out : out.substr(0, saved);
}

// A file that cannot be opened gives an empty string and no failure, so a comparison of two reads
// means something only after the file has been written.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A street: Street/Road (1) and Road (2) with the ground material, Street/Lamp, and Street/Cars holding an
// instance of a template.
const char* kStreet = R"js({"objects": [
  {"name": "Street", "children": [
    {"name": "Road (1)", "transform": {"position": [0, 0, 0]}, "components": [{"type": "MeshFilter", "mesh": "Cube"},
      {"type": "MeshRenderer", "material": {"$asset": "Materials/DemoGround"}}]},
    {"name": "Road (2)", "transform": {"position": [10, 0, 0], "scale": [1, 1, 2]},
     "components": [{"type": "MeshFilter", "mesh": "Plane"},
      {"type": "MeshRenderer", "materials": [{"$asset": "Materials/DemoBlue"}, {"$asset": "Materials/DemoGround"}]}]},
    {"name": "Lamp", "tag": "Light", "transform": {"position": [5, 0, 3], "euler": [0, 90, 0]}}
  ]}
]})js";

// Holds the folder for the scene files and the helpers around it. Load makes a second world for
// the game while the first, which supplies the folder, is still alive.
class QueryEditCommandsTest : public ::testing::Test {
protected:
    // Calls the command's entry point directly with string streams in place of the console. The
    // strings passed in are overwritten by each call, not appended to, and a null pointer drops
    // that output.
    int Run(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
        std::ostringstream o, e;
        const int code = author::RunAuthor(args, o, e);
        if (out) *out = o.str();
        if (err) *err = e.str();
        return code;
    }
    // Also writes a build list naming just this scene, which Load needs to find it by name. A
    // second call replaces that list, so only the scene written last can be loaded.
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path dir = folder.dataDir() / "scenes";
        fs::create_directories(dir);
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before a command or the loader opens the file.
        std::ofstream(dir / (name + ".scene.json")) << text;
        std::ofstream(dir / "build.json") << "{\"scenes\": [\"" << name << "\"]}";
        return dir / (name + ".scene.json");
    }
    // Edits go to this copy, and the shipped scene stays as it is.
    fs::path CopyScene(const std::string& name) { return Write(name, ReadAll(kScenes / (name + ".scene.json"))); }
    // Loads the file as the game does; the check runs while it is loaded.
    void Load(const fs::path& file, const std::function<void()>& check) {
        // Ends with this function, so objects found in the check must not be kept beyond it.
        engine::testing::World game;
        // Has to come before LoadNow, which gets only a name and relies on the build list.
        engine::Scenes::SetBuildListPath(file.parent_path() / "build.json");
        // The stem is taken twice because the file has two extensions: street.scene.json becomes
        // street.scene and then street.
        ASSERT_TRUE(engine::Scenes::LoadNow(file.stem().stem().string()));
        // An ASSERT that fails inside the check leaves only the lambda, so the build list path is
        // still reset.
        check();
        engine::Scenes::ResetBuildListPath();
    }
    engine::testing::World folder;
};

TEST_F(QueryEditCommandsTest, SelectListsWhatTheConditionsKeep) {
    const fs::path file = Write("street", kStreet);
    const std::string before = ReadAll(file);
    // The conditions in one --where are joined by "and": "a" occurs in both roads and the lamp,
    // and the tag then leaves the lamp. With flag=1 the transform condition keeps values above the
    // target, so the scale z of 2 passes against 1 while the others, at 1, do not. A root given
    // twice is listed twice; duplicates are not merged.
    struct Case {
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {{"--set", "targetTypeName=MeshRenderer"}, "Street/Road (1) MeshRenderer\nStreet/Road (2) MeshRenderer\n"
                                                   "select: 2 found\n"},
        {{"--where", "SelectorRendererCondition", "--set", "requireMultiMatetrial=true"},
         "Street/Road (2) MeshRenderer\nselect: 1 found\n"},
        {{"--where", "SelectorRendererCondition", "--set", R"(exceptMaterials=[{"$asset": "Materials/DemoBlue"}])"},
         "Street/Road (1) MeshRenderer\nselect: 1 found\n"},
        {{"--where", "SelectorNameCondition,SelectorTagAndLayerCondition", "--set", R"(selfExpectWords=["a"])", "--set",
          R"(expectTags=["Light"])"},
         "Street/Lamp Transform\nselect: 1 found\n"},
        {{"--where", "SelectorTransformCondition", "--cull", "CullTranformLocalScaleZ", "--set", "targetValue=1",
          "--set", "flag=1"},
         "Street/Road (2) Transform\nselect: 1 found\n"},
        {{"--roots", "Street/Lamp,Street/Lamp"}, "Street/Lamp Transform\nStreet/Lamp Transform\nselect: 2 found\n"},
    };
    for (const Case& k : cases) {
        // All cases run on the one file, which works because none of them may change it.
        std::vector<std::string> args{file.string(), "select", "--object", "Street"};
        args.insert(args.end(), k.args.begin(), k.args.end());
        std::string out, err;
        ASSERT_EQ(Run(args, &out, &err), 0) << err;
        // The pointer difference is the index of the case, printed when it fails.
        EXPECT_EQ(out, k.out) << &k - cases;
    }
    EXPECT_EQ(ReadAll(file), before) << "a query saves nothing";
}

TEST_F(QueryEditCommandsTest, RenamesAreSavedAndLoaded) {
    const fs::path file = Write("street", kStreet);
    std::string out, err;
    // "Road (1)" and "Road (2)" both lose their number, so from here on two siblings share a name
    // and a path, and the next command has to treat them as separate objects.
    ASSERT_EQ(Run({file.string(), "rename.trim", "--object", "Street"}, &out, &err), 0) << err;
    EXPECT_EQ(Report(out), "Street/Road (1) -> Road\nStreet/Road (2) -> Road\nrename.trim: 2 renamed\n");
    // The scope "below" leaves out Street itself. Both objects named Road are renamed, although
    // their paths are equal.
    ASSERT_EQ(Run({file.string(), "rename.pattern", "--object", "Street", "--scope", "below", "--set", "oldName=Road",
                   "--set", "targetName=Lane"},
                  &out, &err),
              0)
        << err;
    EXPECT_EQ(Report(out), "Street/Road -> Lane\nStreet/Road -> Lane\nrename.pattern: 2 renamed\n");
    // The first pass turns Lamp into Lamp_Night, so the second has to address it by the new name.
    // It finds the mark already there and changes nothing; the output checked after the loop is
    // that of the second pass.
    for (const char* lamp : {"Street/Lamp", "Street/Lamp_Night"}) {
        ASSERT_EQ(Run({file.string(), "rename.pattern", "--object", lamp, "--scope", "self", "--set",
                       "targetName=_Night", "--set", "addTailMark=true"},
                      &out, &err),
                  0)
            << err;
    }
    EXPECT_EQ(Report(out), "rename.pattern: 0 renamed\n") << "the mark is added once";
    // Takes the new name from the mesh. Of the two lanes one has the Cube and is renamed; the
    // other has the Plane, which the word "Pla" excludes. Street and the lamp have no mesh filter.
    ASSERT_EQ(Run({file.string(), "rename.mesh", "--object", "Street", "--set", R"(exceptname=["Pla"])"}, &out, &err), 0)
        << err;
    EXPECT_EQ(Report(out), "Street/Lane -> Cube\nrename.mesh: 1 renamed\n");
    // One object from each outcome is looked up: renamed by mesh, left out by the exception, and
    // marked.
    Load(file, [] {
        EXPECT_NE(engine::GameObject::Find("Street/Cube"), nullptr);
        EXPECT_NE(engine::GameObject::Find("Street/Lane"), nullptr);
        EXPECT_NE(engine::GameObject::Find("Street/Lamp_Night"), nullptr);
    });
}

TEST_F(QueryEditCommandsTest, MaterialsReplacedInAShippedSceneCopyAreWhatTheGameLoads) {
    const fs::path file = CopyScene("SceneBehaviours");
    std::string out, err;
    // The command names only the object and the two materials; the rest of the component's data
    // has to survive the rewriting of the file.
    ASSERT_EQ(Run({file.string(), "material.replace", "--object", "Prop", "--old", "Materials/DemoGround", "--new",
                   "Materials/DemoBlue"},
                  &out, &err),
              0)
        << err;
    EXPECT_EQ(Report(out), "Prop [Materials/DemoGround] -> [Materials/DemoBlue]\nmaterial.replace: 1 renderers changed\n");
    Load(file, [] {
        engine::GameObject* prop = engine::GameObject::Find("Prop");
        ASSERT_NE(prop, nullptr);
        auto* r = prop->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->sharedMaterials.size(), 1u);
        EXPECT_EQ(r->sharedMaterials[0]->name, "Materials/DemoBlue");
        // The renderer is switched off in the scene. An edit that wrote the component afresh with
        // default values would switch it on.
        EXPECT_FALSE(r->enabled()) << "the rest of the renderer kept";
    });
}

TEST_F(QueryEditCommandsTest, ChainedPairsOnSeveralSlots) {
    const fs::path file = Write("street", kStreet);
    std::string out, err;
    // The pairs are applied in order to the result so far: DemoGround becomes DemoBlue by the
    // first pair and then Cone by the second. That is why both slots of Road (2) end as Cone,
    // although they began with different materials.
    ASSERT_EQ(Run({file.string(), "material.replace", "--object", "Street", "--old",
                   "Materials/DemoGround,Materials/DemoBlue", "--new", "Materials/DemoBlue,Materials/Cone"},
                  &out, &err),
              0)
        << err;
    EXPECT_EQ(Report(out),
              "Street/Road (1) [Materials/DemoGround] -> [Materials/Cone]\n"
              "Street/Road (2) [Materials/DemoBlue, Materials/DemoGround] -> [Materials/Cone, Materials/Cone]\n"
              "material.replace: 2 renderers changed\n");
    const std::string text = ReadAll(file);
    // The closing quote is part of the search, so the key "materials" does not match and only the
    // single-slot form would.
    EXPECT_EQ(text.find("\"material\""), std::string::npos) << "the single slot is now in the list";
    Load(file, [] {
        auto* r = engine::GameObject::Find("Street/Road (2)")->GetComponent<engine::MeshRenderer>();
        ASSERT_EQ(r->sharedMaterials.size(), 2u);
        EXPECT_EQ(r->sharedMaterials[1]->name, "Materials/Cone");
    });
}

TEST_F(QueryEditCommandsTest, ASwapPutsATemplateInstanceInThePlace) {
    const fs::path file = Write("street", kStreet);
    std::string out, err;
    // The word "lamp" finds the object "Lamp", so the name condition ignores case.
    ASSERT_EQ(Run({file.string(), "template.swap", "--object", "Street", "--scope", "below", "--where",
                   "SelectorNameCondition", "--set", R"(selfExpectWords=["lamp"])", "--template", "Props/Cone"},
                  &out, &err),
              0)
        << err;
    EXPECT_EQ(Report(out), "Street/Lamp -> Props/Cone\ntemplate.swap: 1 swapped\n");
    Load(file, [] {
        engine::Transform* street = engine::GameObject::Find("Street")->transform();
        // Still three children: the instance replaces the lamp and is not added beside it.
        ASSERT_EQ(street->childCount(), 3);
        // The same index as before the swap, so the order of the siblings is kept as well. Name,
        // position and rotation are those of the replaced object.
        engine::Transform* lamp = street->GetChild(2);
        EXPECT_EQ(lamp->gameObject()->name(), "Lamp");
        EXPECT_EQ(lamp->localPosition(), engine::Vector3(5, 0, 3));
        EXPECT_NEAR(lamp->localEulerAngles().y, 90, 1e-3f);
        // The old lamp had no children, so a child of this name can only have come with the
        // template.
        EXPECT_NE(lamp->Find("Base"), nullptr) << "built from the template";
    });
}

TEST_F(QueryEditCommandsTest, BadRequestsGiveOneLineAndSaveNothing) {
    const fs::path file = Write("street", kStreet);
    const std::string f = file.string();
    const std::string before = ReadAll(file);
    // Most messages start with the file and then the object concerned. For the name with a slash
    // that is Street/Road (1), the first object to get an invalid name: only the matched "Road" is
    // replaced, so "a/b (1)" is reported. The template in the last swap does exist; that request
    // fails because the default scope includes Street, the object the tools are attached to.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"select", "--object", "Nowhere"}, "no object \"Nowhere\" in " + f},
        {{"select", "--object", "Street", "--where", "Bogus"},
         f + ": Street: \"Bogus\" is not a selector condition (SelectorNameCondition, SelectorRendererCondition, ...)"},
        {{"select", "--object", "Street", "--set", "nothing=1"}, f + ": Street: no tool of this command has a field \"nothing\""},
        {{"select", "--object", "Street", "--set", "targetTypeName=NoSuchType"},
         f + ": Street: no component type \"NoSuchType\" to search for"},
        {{"select", "--object", "Street", "--roots", "Street/Gone"}, f + ": no object \"Street/Gone\" for --roots"},
        {{"select", "--object", "Street", "--where", "SelectorTransformCondition"},
         f + ": Street: SelectorTransformCondition needs --cull CullTranformLocalPositionX (or Y, Z; Rotation, Scale), "
             "not \"\""},
        {{"rename.pattern", "--object", "Street", "--set", "oldName=*", "--set", "targetName="},
         f + ": Street: the new name \"\" is empty"},
        {{"rename.pattern", "--object", "Street", "--set", "oldName=Road", "--set", "targetName=a/b"},
         f + ": Street/Road (1): the new name \"a/b (1)\" is not a name (it holds \"/\")"},
        {{"material.replace", "--object", "Street", "--old", "Materials/DemoGround", "--new", "Materials/Missing"},
         f + ": Street: no material \"Materials/Missing\" (--new)"},
        {{"material.replace", "--object", "Street", "--old", "Materials/DemoGround", "--new", "../x"},
         f + ": Street: no material \"../x\" (--new)"},
        {{"material.replace", "--object", "Street", "--old", "Materials/DemoGround,Materials/DemoBlue", "--new",
          "Materials/Cone"},
         f + ": Street: --old names 2 materials and --new 1; each old one needs its new one"},
        {{"template.swap", "--object", "Street", "--template", "NoSuchTemplate"},
         f + ": Street: no template \"NoSuchTemplate\""},
        {{"template.swap", "--object", "Street", "--template", "CarTriggerPoint"},
         f + ": Street: the object carrying the tools cannot be swapped (use --scope below or a parent)"},
        {{"rename.trim", "--object", "Street", "--scope", "all"}, f + ": Street: --scope takes tree, below or self, not \"all\""},
    };
    // The cases share one file and need no fresh copy, since a failed request must leave it
    // untouched.
    for (const Case& k : cases) {
        std::vector<std::string> args{f};
        args.insert(args.end(), k.args.begin(), k.args.end());
        std::string out, err;
        EXPECT_EQ(Run(args, &out, &err), 1) << k.err;
        // The whole text is compared, so a second line or a further message would fail too.
        EXPECT_EQ(err, k.err + "\n");
        // Compared byte for byte with the state before the first case, so a partial edit saved
        // ahead of the error would be noticed.
        EXPECT_EQ(ReadAll(file), before) << "nothing saved after: " << k.err;
    }
    // A malformed scene file.
    const fs::path broken = Write("broken", "{\"objects\": [ {\"name\": ");
    std::string out, err;
    EXPECT_EQ(Run({broken.string(), "rename.trim", "--object", "A"}, &out, &err), 1);
    // A search from position 0 backwards matches only at the start: the line has to open with the
    // file's path. What the parser says after it is left open.
    EXPECT_EQ(err.rfind(broken.string() + ": ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(QueryEditCommandsTest, ObjectsInsideAnInstanceAreRefused) {
    // The scene stores only the template's name and the instance's own name. The objects inside
    // come from the template, so the scene file has no entry of theirs that a rename could change.
    const fs::path file = Write("inst", R"js({"objects": [{"name": "Holder", "children": [
        {"template": "Bus/car1", "name": "Car (3)"}]}]})js");
    const std::string before = ReadAll(file);
    std::string out, err;
    // The instance root itself can be renamed; an object inside the template cannot.
    ASSERT_EQ(Run({file.string(), "rename.pattern", "--object", "Holder", "--scope", "below", "--set", "targetName=_X",
                   "--set", "addTailMark=true"},
                  &out, &err),
              1);
    // Searched for within the text, because the message begins with the file and an object path
    // that the test does not fix.
    EXPECT_NE(err.find("lies inside an instance of Bus/car1 (edit that template)"), std::string::npos) << err;
    // The instance root could have been renamed, but the refusal of one object inside it cancels
    // the whole command.
    EXPECT_EQ(ReadAll(file), before);
    // The condition narrows the selection to the instance root, so the objects inside the template
    // are not touched and the command succeeds.
    ASSERT_EQ(Run({file.string(), "rename.trim", "--object", "Holder", "--where", "SelectorNameCondition", "--set",
                   R"js(selfExpectWords=["Car ("])js"},
                  &out, &err),
              0)
        << err;
    EXPECT_EQ(Report(out), "Holder/Car (3) -> Car\nrename.trim: 1 renamed\n");
}

}  // namespace
