// The staging stand of developer builds played end to end on the shipped content: the scripted driver parks at the
// yard gate; the camera cuts over to the yard with a blend, the gantry's hook goes down and back up, the barrier
// rises, the gate lifts and the tip holds the game clock until a tap a second after it shows; a fade cut
// snaps the camera onto the gate in the frame of the cut; control returns (the camera follows the car a second
// later), the car parks inside the yard, the gate closes and the level is won. The stand is a level edited in place: its win leaves the stored level rows alone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/car_park_game_rule.h"
#include "core/game_data_extensions.h"
#include "core/main.h"
#include "core/mission_node.h"
#include "core/smooth_follow.h"
#include "core/staging_nodes.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/data_tables.h"
#include "engine/input/input.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/vehicle/car_controller.h"
#include "support/scripted_driver.h"
#include "vehicles/joint_items.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Scenes;
using engine::Vector3;

class StagingStand : public ::testing::Test {
protected:
    StagingStand() {
        const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
        engine::Resources::SetRoot(assets / "resources");
        Scenes::SetBuildListPath(assets / "scenes" / "build.json");
        Scenes::SetExtraBuildListPath(assets / "scenes" / "build.dev.json");
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
    }
    ~StagingStand() override {
        Scenes::ResetBuildListPath();
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Input::ClearAxis("Vertical");
        engine::Input::ClearAxis("Horizontal");
    }

    template <class T>
    T* StepNamed(const std::string& name) {
        for (T* n : engine::FindObjectsOfType<T>(true))
            if (n->nodeName == name) return n;
        return nullptr;
    }
    // A finished step's object is renamed to its step name + "-Finish".
    static bool Done(const MissionNode* n) { return n->gameObject()->name() == n->nodeName + "-Finish"; }
    // Frames of driving until pred() holds (at most `seconds` of game time).
    bool DriveUntil(const std::function<bool()>& pred, double seconds) {
        return world.RunUntil(
            [&] {
                driver.Tick();
                return pred();
            },
            seconds);
    }

    engine::testing::World world;
    parksim::testing::ScriptedDriver driver;
};

TEST_F(StagingStand, EveryStagingStepPlaysAndTheLevelIsWon) {
    ASSERT_TRUE(Scenes::Load("Staging"));
    ASSERT_TRUE(world.RunUntil([] { return CarParkGameRule::Instance() && GameObject::Find("Staging"); }, 5));
    CarParkGameRule* rule = CarParkGameRule::Instance();
    ASSERT_TRUE(rule->EditorLevel);
    SmoothFollow* cam = rule->followCamera.Get();
    ASSERT_NE(cam, nullptr);
    auto level1 = Main::Sington()->GetNowLevelData(1);
    ASSERT_NE(level1, nullptr);
    const int starsBefore = level1->nowStars.Get();
    const bool completedBefore = level1->isCompleted.Get();

    auto* cutToYard = StepNamed<AnimatorViewNode>("CutToYard");
    auto* cutToGate = StepNamed<AnimatorViewNode>("CutToGate");
    auto* lowerHook = StepNamed<CraneAnimatorNode>("LowerHook");
    auto* raiseBarrier = StepNamed<CraneAnimatorNode>("RaiseBarrier");
    auto* tip = StepNamed<TipNode>("GateTip");
    auto* closeGate = StepNamed<DoorNode>("CloseGate");
    GameObject* gate = GameObject::Find("Staging/Yard/Gate");
    ASSERT_TRUE(cutToYard && cutToGate && lowerHook && raiseBarrier && tip && closeGate && gate);
    const float gateClosedY = gate->transform()->position().y;

    // Drive to the gate and park in front of it: the blended cut takes control and the camera to the yard.
    ASSERT_TRUE(DriveUntil([&] { return cutToYard->isActive; }, 90));
    EXPECT_FALSE(rule->userCar->playerInput());
    world.Step();
    EXPECT_EQ(cam->target.Get(), GameObject::Find("Staging/Yard/YardView")->transform());
    EXPECT_EQ(cam->currentCameraName(), "Camera2");

    // The crane steps and the door run side by side; the timed crane step completes after half a second while its
    // hook still moves, the other one waits for its barrier; the gate lifts; the tip shows.
    ASSERT_TRUE(world.RunUntil([&] { return tip->tip.Get() && tip->tip->activeInHierarchy(); }, 5));
    EXPECT_TRUE(Done(lowerHook));
    EXPECT_FALSE(Done(raiseBarrier));
    EXPECT_GT(gate->transform()->position().y, gateClosedY + 3);
    // The clock stands still under the tip, and a tap in its first second is ignored.
    const float clock = rule->time;
    world.Steps(5);
    EXPECT_FLOAT_EQ(rule->time, clock);
    engine::Input::InjectMouseButton(0, true);
    world.Step();
    engine::Input::InjectMouseButton(0, false);
    world.Step();
    EXPECT_TRUE(tip->isActive);
    world.RunFor(1.1);
    EXPECT_FLOAT_EQ(rule->time, clock);
    engine::Input::InjectMouseButton(0, true);
    world.Step();
    engine::Input::InjectMouseButton(0, false);
    EXPECT_FALSE(tip->isActive);

    // The fade cut: once the screen is dark the camera lands on the gate in the same frame.
    engine::Transform* gateView = GameObject::Find("Staging/Yard/GateView")->transform();
    ASSERT_TRUE(world.RunUntil([&] { return cam->target.Get() == gateView; }, 3));
    const Vector3 landed = cam->transform()->position();
    world.Step();
    EXPECT_LT(glm::length(cam->transform()->position() - landed), 0.05f);
    // The barrier's step completed when its arm reached the top.
    ASSERT_TRUE(world.RunUntil([&] { return Done(raiseBarrier); }, 5));

    // Control comes back at once, the camera a second later, in the chase view behind the car.
    EXPECT_TRUE(rule->userCar->playerInput());
    ASSERT_TRUE(world.RunUntil([&] { return cam->target.Get() != gateView; }, 3));
    EXPECT_EQ(cam->target.Get(), rule->userCar->transform());
    EXPECT_EQ(cam->currentCameraName(), "Camera1");
    // Park inside the yard: the gate closes behind the car and the level is won.
    ASSERT_TRUE(DriveUntil([&] { return rule->iswin; }, 90));
    EXPECT_TRUE(Done(closeGate));
    world.RunFor(1.5);
    EXPECT_NEAR(gate->transform()->position().y, gateClosedY, 0.05f);
    EXPECT_EQ(level1->nowStars.Get(), starsBefore);
    EXPECT_EQ(level1->isCompleted.Get(), completedBefore);
}

}  // namespace
