// The debug components: the snow switch and its buttons, the smoothing test, the spline place holder, the search
// by type name; and every developer scene loads without an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "dev/debug_scripts.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/gui.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/screen.h"

namespace {

using namespace engine;

// The steps run one after another on the same component, so each one also checks that the effect
// chosen before it was switched off. Button 3 closes everything, and pressing it again changes
// nothing.
TEST(Snow, OnlyTheChosenEffectStaysOn) {
    engine::testing::World world;
    GameObject* fx[3] = {GameObject::Create("Blizzard"), GameObject::Create("FastSnow"), GameObject::Create("FluffySnow")};
    auto* snow = GameObject::Create("Snow")->AddComponent<devkit::Snow>();
    snow->Blizzard = fx[0];
    snow->FastSnow = fx[1];
    snow->FluffySnow = fx[2];
    world.Step();
    for (auto* f : fx) EXPECT_FALSE(f->activeSelf()) << "all off at start";
    struct Step {
        int button;
        // In the same order as fx: Blizzard, FastSnow, FluffySnow.
        bool on[3];
    } steps[] = {{0, {true, false, false}}, {1, {false, true, false}}, {2, {false, false, true}},
                 {3, {false, false, false}}, {3, {false, false, false}}};
    for (const Step& s : steps) {
        snow->Show(s.button);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(fx[i]->activeSelf(), s.on[i]) << "button " << s.button << " effect " << i;
    }
}

TEST(Snow, ItsButtonsAreDrawnAndClicked) {
    engine::testing::World world;
    Input::ResetForTests();
    ui::Screen::SetSize(800, 600);
    GameObject* fast = GameObject::Create("FastSnow");
    auto* snow = GameObject::Create("Snow")->AddComponent<devkit::Snow>();
    // Only this effect is assigned; the other two stay unset, and their buttons are drawn all the
    // same.
    snow->FastSnow = fast;
    world.Step();
    std::vector<std::string> labels;
    Rect fastButton;
    for (const auto& r : gui::FrameRecords())
        if (r.kind == gui::GuiRecordKind::Label) labels.push_back(r.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"Blizzard", "FastSnow", "FluffySnow", "Close"}));
    // Takes the first rectangle that starts above y = 524 (600 - 20 - 46 - 10). The width is still
    // 0 until a match is stored, which keeps later rectangles from replacing it.
    for (const auto& r : gui::FrameRecords())
        if (r.kind == gui::GuiRecordKind::Rect && fastButton.width == 0 && r.rect.y < 600 - 20 - 46 - 10) fastButton = r.rect;
    ASSERT_GT(fastButton.width, 0);
    Input::InjectMousePosition({fastButton.x + 5, fastButton.y + 5});
    // Press and release go into separate frames, each followed by a step, so the interface sees
    // the button go down and then up over the same point.
    Input::InjectMouseButton(0, true);
    world.Step();
    Input::InjectMouseButton(0, false);
    world.Step();
    EXPECT_TRUE(fast->activeSelf());
    Input::ResetForTests();
}

// The step fraction is target / changeTime x frame time, so a larger target is also approached
// faster.
TEST(TestMathlerp, ApproachesWithoutPassingTheTarget) {
    engine::testing::World world;
    auto* m = GameObject::Create("M")->AddComponent<devkit::TestMathlerp>();
    m->targetValue = 10;
    m->changeTime = 2;
    world.Step(0.1);
    // 10 / 2 x 0.1 = 0.5 of the remaining distance.
    EXPECT_NEAR(m->value, 5.0f, 1e-4f);
    // The gap halves with each step: 5, 2.5, 1.25 and so on. After 13 steps it is already below
    // 0.001, so 200 leave a wide margin.
    world.Steps(200, 0.1);
    EXPECT_LE(m->value, 10.0f);
    EXPECT_NEAR(m->value, 10.0f, 1e-3f);
    m->ResetValue();
    EXPECT_EQ(m->value, 0.0f);
}

TEST(SplineAdapterTestDemo, TfStateWithoutASegmentKeepsItsValue) {
    devkit::SplineAdapterTestDemo::TFState s;
    s._tf = 0.3f;
    EXPECT_FLOAT_EQ(s.tf(), 0.3f);
}

TEST(DeveloperScenes, EveryOneLoadsWithoutAnError) {
    namespace fs = std::filesystem;
    const fs::path scenes = fs::path(PARKSIM_SOURCE_DIR) / "assets" / "scenes";
    std::ifstream in(scenes / "build.dev.json");
    // Parsing without exceptions turns a missing or broken file into a value that is not an
    // object, which the next check reports as a plain test failure.
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(list.is_object() && list["scenes"].is_array()) << "build.dev.json is {\"scenes\": [...]}";
    // An empty list would let the loop below pass without loading anything.
    ASSERT_FALSE(list["scenes"].empty());
    for (const auto& n : list["scenes"]) {
        const std::string name = n.get<std::string>();
        // A fresh world for each scene keeps the objects and log lines of one scene out of the
        // next one's result.
        engine::testing::World world;
        Scenes::SetBuildListPath(scenes / "build.json");
        Scenes::SetExtraBuildListPath(scenes / "build.dev.json");
        EXPECT_TRUE(Scenes::LoadNow(name)) << name;
        world.Steps(3);
        // Each error is added as a non-fatal failure, so one run reports all errors of all listed
        // scenes.
        for (const auto& l : world.log().lines())
            if (l.level == LogLevel::Error) ADD_FAILURE() << name << ": " << l.text;
        Scenes::ResetBuildListPath();
    }
}

}  // namespace
