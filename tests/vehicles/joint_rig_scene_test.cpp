// The joint rig stand worked with its panel: the direction buttons hold and stop the turntable, telescope and
// levers, the slider sets the arm, UNFOLD and FOLD play the outriggers; the operator's hands stay on the levers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "vehicles/joint_items.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// Drives the stand from its UI end: the fixture points the engine at the shipped assets, and the
// test loads the scene by name, presses panel buttons through Press, lets the world run and reads
// the joints back through Joint. The world member is built before the constructor body and
// outlives the destructor body, so both cache clears happen while it exists. The steps share one
// scene, so each starts from the joint positions the earlier ones left.
class JointRigScene : public ::testing::Test {
protected:
    JointRigScene() {
        const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
        engine::Resources::SetRoot(assets / "resources");
        engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
        engine::Resources::ClearCache();
    }
    ~JointRigScene() override { engine::Resources::ClearCache(); }
    // The assertions sit in a void helper, so a missing button ends Press but not the calling
    // test.
    void Press(const std::string& path) {
        GameObject* go = GameObject::Find("Canvas/Panel/" + path);
        ASSERT_NE(go, nullptr) << path;
        auto* b = go->GetComponent<engine::ui::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Press();
    }
    // Gives null for a missing object as well as for a missing component; the caller asserts on
    // the result.
    template <class J>
    J* Joint(const std::string& path) {
        GameObject* go = GameObject::Find("Rig/" + path);
        return go ? go->GetComponent<J>() : nullptr;
    }
    // World-space distance, so it holds at whatever angle the turntable was left.
    float HandToGrip(const std::string& s) {
        return glm::length(
            GameObject::Find("Rig/Turntable/Operator/Hips/Shoulder" + s + "/Elbow" + s + "/Hand" + s)->transform()->position() -
            GameObject::Find("Rig/Turntable/Operator/Console/Lever" + s + "/Grip" + s)->transform()->position());
    }
    engine::testing::World world;
};

TEST_F(JointRigScene, ThePanelWorksEveryJoint) {
    engine::Scenes::Load("JointRigs");
    ASSERT_TRUE(world.RunUntil([] { return GameObject::Find("Rig/Turntable") != nullptr; }, 5));
    world.Steps(2);
    auto* turntable = Joint<JointItems::RotateLocalItem>("Turntable");
    auto* telescope = Joint<JointItems::LineItem>("Turntable/ArmPivot/Telescope");
    auto* arm = Joint<JointItems::RotateLocalItem>("Turntable/ArmPivot");
    auto* lever = Joint<JointItems::RotateLocalItem>("Turntable/Operator/Console/LeverL");
    ASSERT_TRUE(turntable && telescope && arm && lever);

    Press("TurntableRow/Dir2");
    world.RunFor(2.0);
    EXPECT_NEAR(turntable->GetCurrentValue(), 90, 1);
    // Without a real stop, another half second at 45 degrees per second would add 22.5 degrees,
    // far outside the tolerance.
    Press("TurntableRow/Dir1");
    world.RunFor(0.5);
    const float stopped = turntable->GetCurrentValue();
    EXPECT_NEAR(stopped, 90, 1);
    Press("TurntableRow/Dir0");
    world.RunFor(1.0);
    EXPECT_NEAR(turntable->GetCurrentValue(), 45, 1) << "turning back the other way";

    Press("TelescopeRow/Dir2");
    world.RunFor(4.0);
    EXPECT_FLOAT_EQ(telescope->GetCurrentValue(), 4.7f) << "out to its limit";
    Press("TelescopeRow/Dir1");

    Press("LeversRow/Dir2");
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(lever->GetCurrentValue(), 15);
    EXPECT_LT(HandToGrip("L"), 0.01f);
    EXPECT_LT(HandToGrip("R"), 0.01f);

    GameObject* sliderGo = GameObject::Find("Canvas/Panel/ArmRow/Slider");
    ASSERT_NE(sliderGo, nullptr);
    // The arm travels from -50 to 0, so 40 percent of the way up from -50 is -50 + 0.4 * 50 = -30.
    sliderGo->GetComponent<engine::ui::Slider>()->SetValue(40);
    world.RunFor(2.0);  // the arm moves there at its own speed
    EXPECT_FLOAT_EQ(arm->GetCurrentValue(), -30);

    Press("SequenceRow/Unfold");
    world.RunFor(4.0);
    EXPECT_FLOAT_EQ(GameObject::Find("Rig/OutriggerR")->transform()->localPosition().x, 1.45f);
    EXPECT_FLOAT_EQ(GameObject::Find("Rig/OutriggerL/LegL")->transform()->localPosition().y, -0.3f);
    Press("SequenceRow/Fold");
    world.RunFor(4.0);
    EXPECT_FLOAT_EQ(GameObject::Find("Rig/OutriggerR")->transform()->localPosition().x, 0.75f);
    // Folding also brings the arm back to 0 from the raised position it held before.
    EXPECT_FLOAT_EQ(arm->GetCurrentValue(), 0);
}

}  // namespace
