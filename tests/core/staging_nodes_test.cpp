// The staging steps: crane animations (timed and waited for, never a successor), the numbered look-ups and their
// error text, the camera cut that snaps in the frame of the cut, the door step, the water steps over a one-piece
// pipe level (one completion, skip cancels the timer, successors 2 s later) and the tip that holds
// the clock until it is tapped after its first second.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/mission_node.h"
#include "core/notification_center.h"
#include "core/smooth_follow.h"
#include "core/staging_nodes.h"
#include "core/time_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "vehicles/joint_items.h"
#include "vehicles/pipe_mission_manager.h"
#include "support/pipe_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using JointItems::JointItemConfigure;
using JointItems::JointItemSequenceAction;
using JointItems::RotateLocalItem;

// Each staging step is started by hand through MissionInit and MissionStart, then the simulated
// world is run frame by frame. A step counts as complete once its isActive turns false. Node links
// a plain MissionNode behind the tested step and keeps it in next, so a test can tell a step that
// merely finishes from one that also starts its successor. Every call of Node replaces next, so
// inside a loop it belongs to the latest step.
class StagingTest : public ::testing::Test {
protected:
    StagingTest() { engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources"); }
    // This body runs before the world member is destroyed. It puts back the input and the time
    // scale, which the tip test changes through static calls, so that a failed check there cannot
    // leave a stopped clock behind.
    ~StagingTest() override {
        engine::Input::ResetForTests();
        TimeManager::SetScale(1);
    }

    template <class T>
    T* Node(const std::string& name) {
        // The step sits on an object of the same name because finishing renames that object to
        // nodeName + "-Finish", which the crane test checks.
        T* n = GameObject::Create(name)->AddComponent<T>();
        n->nodeName = name;
        next = GameObject::Create(name + "Next")->AddComponent<MissionNode>();
        n->nextNodes.emplace_back(next);
        return n;
    }
    // A crane animation of `steps` sequences, each turning one joint over 1 s.
    CraneAnimatorItem* Animation(int id, int steps) {
        GameObject* go = GameObject::Create("Animation" + std::to_string(id));
        auto* item = go->AddComponent<CraneAnimatorItem>();
        item->itemId = id;
        auto* joint = GameObject::Create("Joint", go->transform())->AddComponent<RotateLocalItem>();
        joint->yAxis = true;
        joint->actionLimit = {0, 90};
        for (int i = 0; i < steps; ++i) {
            auto* seq = GameObject::Create("Step", go->transform())->AddComponent<JointItemSequenceAction>();
            JointItemConfigure c;
            c.item = joint;
            // Targets alternate between the two ends so that every sequence has a full swing to
            // make. Two steps go to 100 percent and back to 0 at 1 s each, 2 s in all; a repeated
            // target would leave the second sequence nothing to turn.
            c.targetPercent = i % 2 == 0 ? 100 : 0;
            c.targetTime = 1;
            seq->sequenceAction.push_back(c);
            item->actionList.emplace_back(seq);
        }
        return item;
    }

    engine::testing::World world;
    MissionNode* next = nullptr;
};

TEST_F(StagingTest, CraneAnimationTimedOrWaitedForAndNeverASuccessor) {
    struct Case {
        bool requireFinish;
        double completesAfter;
    } cases[] = {{false, 0.5}, {true, 2.0}};
    // The two sequences take 2 s together. The waiting case ends with them, while the timed case
    // ends after 0.5 s on the node's own default delay, since the test sets none.
    for (const Case& c : cases) {
        CraneAnimatorItem* item = Animation(7, 2);
        auto* node = Node<CraneAnimatorNode>("Crane");
        node->itemId = 7;
        node->requireFinishAction = c.requireFinish;
        world.Step();
        node->MissionInit();
        node->MissionStart();
        EXPECT_EQ(node->targetItem.Get(), item);
        world.RunUntil([&] { return !node->isActive; }, 4);
        EXPECT_FALSE(node->isActive);
        // The clock can be compared directly because each case sets it back to 0 at its end. The
        // one frame stepped before the start falls within the tolerance of 0.1.
        EXPECT_NEAR(engine::Time::time, c.completesAfter + 0.0, 0.1) << c.requireFinish;
        EXPECT_EQ(node->gameObject()->name(), "Crane-Finish");
        if (!c.requireFinish) {
            EXPECT_TRUE(item->currentAction->inSequenceActionState);  // still playing
        }
        // From 0.5 s this runs to about 3 s, past the end of the animation at 2 s, so a successor
        // started late by the animation's own end would show up too.
        world.RunFor(2.5);
        EXPECT_FALSE(next->isActive);
        // The next case makes another animation with the same id 7, so this one has to be gone
        // before the look-up runs again.
        engine::Destroy(item->gameObject());
        world.Step();
        engine::Time::time = 0;
    }
}

TEST_F(StagingTest, EmptyAnimationFinishesAtOnceAndMissingIdsAreNamed) {
    CraneAnimatorItem* item = Animation(3, 0);
    world.Step();
    int calls = 0;
    // With no sequences to play, the callback must come from inside StartAction: no frame runs
    // between this call and the check.
    item->StartAction([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CraneAnimatorItem::GetTarget(3), item);
    EXPECT_EQ(CraneAnimatorItem::GetTarget(4), nullptr);
    // Only the fixed part of the message is compared, since a time that varies follows it.
    EXPECT_TRUE(world.log().Contains("Can't find Taraget Item with error id 4 --> Time "));
    // The look-up considers active objects only: id 3 was found a moment ago and is missing once
    // its object is switched off.
    item->gameObject()->SetActive(false);
    EXPECT_EQ(CraneAnimatorItem::GetTarget(3), nullptr);
    EXPECT_EQ(AnimatorViewTarget::GetViewTarget(9), nullptr);
    EXPECT_TRUE(world.log().Contains("Can't find Taraget Item with error id 9 --> Time "));
}

TEST_F(StagingTest, CameraCutWithoutTweenLandsInTheFrameOfTheCut) {
    GameObject* rig = GameObject::Create("CameraRig");
    GameObject* anchor = GameObject::Create("AnchorPoint", rig->transform());
    GameObject::Create("Camera", anchor->transform())->AddComponent<engine::Camera>();
    auto* follow = rig->AddComponent<SmoothFollow>();
    SmoothFollowData view;
    view.name = "Overview";
    view.distance = 12;
    follow->cameraList = {view};
    GameObject* car = GameObject::Create("Car");
    follow->target = car->transform();
    GameObject* spot = GameObject::Create("Spot");
    spot->transform()->SetPosition({40, 0, 25});
    auto* target = spot->AddComponent<AnimatorViewTarget>();
    target->viewTargetId = 2;
    GameObject* other = GameObject::Create("OtherSpot");
    other->transform()->SetPosition({-40, 0, -25});
    other->AddComponent<AnimatorViewTarget>()->viewTargetId = 3;
    // The order matters. The snapping cut goes first and leaves the rig at x 40; the blended cut
    // then aims at x -40, so a rig still at 40 proves that it did not jump.
    for (bool snap : {true, false}) {
        world.Step();
        auto* node = Node<AnimatorViewNode>("View");
        node->followCamera = follow;
        node->viewTargetId = snap ? 2 : 3;
        node->cameraViewName = "Overview";
        node->withoutTween = snap;
        node->MissionInit();
        node->MissionStart();
        // Read straight after MissionStart with no frame in between, so a snap has to happen
        // within that call.
        const Vector3 p = rig->transform()->position();
        if (snap) {
            EXPECT_NEAR(p.x, 40, 1e-3);
            EXPECT_NEAR(p.z, 25, 1e-3);
        } else {
            EXPECT_NEAR(p.x, 40, 1e-3);  // still where the last cut put it: it blends from the next frame on
        }
        world.RunFor(0.6);
        EXPECT_FALSE(node->isActive);
        EXPECT_TRUE(next->isActive);
    }
}

TEST_F(StagingTest, DoorStepCompletesAtOnce) {
    auto* node = Node<DoorNode>("Door");
    world.Step();
    // No frame follows the start, so both the completion and the start of the successor must
    // happen inside MissionStart.
    node->MissionStart();
    EXPECT_FALSE(node->isActive);
    EXPECT_TRUE(next->isActive);
}

TEST_F(StagingTest, WaterStepCompletesOnceAndStartsItsSuccessorsTwoSecondsLater) {
    struct Case {
        bool requireFinish;
        float fluid;   // seconds the water runs
        bool skip;
        double completesAfter;
    } cases[] = {
        {true, 3, false, 3},      // waits for the water however long the step's own timer is
        {false, 1, false, 1},     // the water ends before the timer: completes once, the timer is cancelled
        {false, 9, false, 5},     // the timer first
        {true, 9, true, 0},       // skipped at once
    };
    for (const Case& c : cases) {
        // A pipe level of one slot holding a Start piece whose channel takes c.fluid seconds and ends the run.
        auto* pipe = GameObject::Create("PipeLevel")->AddComponent<PipeMissionManager>();
        auto* slot = GameObject::Create("Slot", pipe->transform())->AddComponent<WaterPipeSetter>();
        // The piece grows by 12 for each second of flow wanted: 12 * 3 = 36 runs for 3 s and 12 *
        // 9 = 108 for 9 s.
        WaterPipeSegment* piece = pipe_fixture::StraightPiece("Start", Vector3(0), 12 * c.fluid, WaterPipeDirectionType::Start);
        piece->transform()->SetParent(slot->transform());
        piece->pipeDirections.front()->endFluidMeshage = "EndSimulateFluid";
        slot->waterPipeInstance = piece;
        pipe->waterPipeSetters.emplace_back(slot);
        pipe->startSegment = slot;
        auto* node = Node<PipeSimulateFluidNode>("Water");
        node->requireFinishFluid = c.requireFinish;
        node->pipeMission = pipe;
        world.Step();
        int completions = 0;
        node->MissionInit();
        node->MissionStart();
        node->pipeMission = pipe;  // no level rules here: the step is handed its pipe level
        node->StartSimulateFluid();
        // Skipped before any frame has run, with 9 s of water ahead and the step told to wait for
        // it, so only the skip can explain a completion near 0 s.
        if (c.skip) node->SkipSimulateFluid();
        const double start = engine::Time::unscaledTime;
        double doneAt = -1;
        // A doneAt of -1 means not finished yet; the first frame that sees the step inactive
        // stores the time since the start. The limit of 12 s leaves room for the longest case,
        // which ends at 5 s on the step's default timer.
        world.RunUntil([&] {
            if (!node->isActive && doneAt < 0) {
                doneAt = engine::Time::unscaledTime - start;
                ++completions;
            }
            return doneAt >= 0;
        }, 12);
        EXPECT_NEAR(doneAt, c.completesAfter, 0.1) << c.fluid;
        EXPECT_FALSE(next->isActive);
        // The two runs bracket the delay of 2 s: nothing may have started after 1.9 s, and the
        // successor must be active after 2.1 s.
        world.RunFor(1.9);
        EXPECT_FALSE(next->isActive);
        world.RunFor(0.2);
        EXPECT_TRUE(next->isActive);
        // Nothing later completes it again.
        next->isActive = false;
        // With the flag cleared, a second start would be visible. Nine seconds outlast what is
        // left of the longest water run and of the step's timer, the two events that could still
        // complete the step.
        world.RunFor(9);
        EXPECT_FALSE(next->isActive) << c.fluid;
        EXPECT_EQ(completions, 1);
        engine::Destroy(node->gameObject());
        engine::Destroy(pipe->gameObject());
        world.Step();
    }
}

TEST_F(StagingTest, TipHoldsTheClockUntilTappedAfterItsFirstSecond) {
    GameObject* tip = GameObject::Create("TipPanel");
    auto* node = Node<TipNode>("Tip");
    tip->transform()->SetParent(node->transform());
    node->tip = tip;
    node->delayTime = 1;
    node->startNextMission = true;
    world.Step();
    node->MissionInit();
    EXPECT_FALSE(tip->activeSelf());
    node->MissionStart();
    // Just past the step's delay of 1 s, so the tip has only now appeared and its first second has
    // barely begun.
    world.RunFor(1.05);
    EXPECT_TRUE(tip->activeSelf());
    // While shown, the tip is detached from its step and stands at the top level; closing it puts
    // it back under the step, as checked at the end.
    EXPECT_EQ(tip->transform()->parent(), nullptr);
    EXPECT_EQ(TimeManager::scale(), 0.0f);
    const double clock = engine::Time::time;
    // Press and release each get a frame of their own, so the next tap is seen as a new press.
    auto tap = [&] {
        engine::Input::InjectMouseButton(0, true);
        world.Step();
        engine::Input::InjectMouseButton(0, false);
        world.Step();
    };
    tap();  // within the first second: ignored
    EXPECT_TRUE(node->isActive);
    // The tip's first second has to pass on a clock that ignores the time scale, because game time
    // stands still here.
    world.RunFor(1.0);
    EXPECT_DOUBLE_EQ(engine::Time::time, clock);  // the game clock stood still
    tap();
    EXPECT_FALSE(node->isActive);
    EXPECT_FALSE(tip->activeSelf());
    EXPECT_EQ(tip->transform()->parent(), node->transform());
    EXPECT_EQ(TimeManager::scale(), 1.0f);
    EXPECT_TRUE(next->isActive);
}

}  // namespace
