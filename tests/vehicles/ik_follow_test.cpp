// IK and follow components: the goal and hint records reach the animator's IK pass (weights, targets, the
// rotation only when asked), the weight setters change every matching record, the single-goal blend runs in over
// half a second from each enable, the followers copy pitch and aim with a roll, and destroyed targets are
// skipped.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/world.h"
#include "vehicle_fixture.h"
#include "vehicles/ik_follow.h"

namespace {

using engine::AvatarIKGoal;
using engine::AvatarIKHint;
using engine::GameObject;
using engine::Vector3;

// The object gets no parent, so the position given here is its world position and later checks can
// compare with it directly.
GameObject* Target(const char* name, Vector3 p) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(p);
    return go;
}

// The records built here are addressed by index in the tests: goal 0 is the right hand with
// rotation, goal 1 the right foot with position only, and hints 0, 1 and 2 are the left knee,
// right knee and right elbow. Changing their order breaks those checks.
class IKControlTest : public ::testing::Test {
protected:
    IKControlTest() {
        figure = GameObject::Create("Figure");
        animator = figure->AddComponent<engine::Animator>();
        control = figure->AddComponent<AnimatorIKControl>();
        control->animator = animator;
        lever = Target("Lever", {0.3f, 1, 0.5f});
        // A yaw of 90 degrees turns the lever's forward from +Z to +X, which gives the rotation
        // check a direction it can tell from no rotation at all.
        lever->transform()->SetEulerAngles({0, 90, 0});
        pedal = Target("Pedal", {0.2f, 0, 0.4f});
        // The pedal alone gets a renderer, so that hiding and showing of goal markers can be
        // observed on it.
        pedal->AddComponent<engine::MeshRenderer>();
        control->iKConfigures = {{true, AvatarIKGoal::RightHand, true, true, lever->transform(), 1},
                                 {true, AvatarIKGoal::RightFoot, true, false, pedal->transform(), 0.8f}};
        for (auto h : {AvatarIKHint::LeftKnee, AvatarIKHint::RightKnee, AvatarIKHint::RightElbow})
            control->iKHintConfigures.push_back({true, h, Target("Hint", {0, 0, 1})->transform(), 1});
    }
    engine::testing::World world;
    GameObject* figure = nullptr;
    engine::Animator* animator = nullptr;
    AnimatorIKControl* control = nullptr;
    GameObject* lever = nullptr;
    GameObject* pedal = nullptr;
};

TEST_F(IKControlTest, ThePassSetsTheGoalsAndHintsOfTheActiveRecords) {
    // One frame is enough for the components to start and for the IK pass to carry the records to
    // the animator.
    world.Step();
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1);
    EXPECT_FLOAT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 1);
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand), lever->transform()->position());
    // Compares the turned forward vector instead of quaternion components, since a quaternion and
    // its negative are the same rotation.
    EXPECT_LT(glm::length(animator->GetIKRotation(AvatarIKGoal::RightHand) * Vector3(0, 0, 1) - Vector3(1, 0, 0)), 1e-4f);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightFoot), 0.8f);
    EXPECT_FLOAT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightFoot), 0) << "rotationIk off: position only";
    // No record names the left hand, so its weight has to stay at zero; the left elbow below is
    // the same case for hints.
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);
    EXPECT_FLOAT_EQ(animator->GetIKHintPositionWeight(AvatarIKHint::RightKnee), 1);
    EXPECT_FLOAT_EQ(animator->GetIKHintPositionWeight(AvatarIKHint::LeftElbow), 0);
    EXPECT_FALSE(pedal->GetComponent<engine::MeshRenderer>()->enabled()) << "goal markers hidden at start";
    control->EnableRender();
    EXPECT_TRUE(pedal->GetComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(IKControlTest, SettersChangeEveryMatchingRecord) {
    control->SetIkHintControlWeight(0.5f);
    for (const IKHintConfigure& h : control->iKHintConfigures) EXPECT_FLOAT_EQ(h.weight, 0.5f);
    // Runs after the setter for all hints, so record 0 keeping 0.5 shows that only the elbow's
    // record was touched.
    control->SetTargetIkHintControlWeight(AvatarIKHint::RightElbow, 0.2f);
    EXPECT_FLOAT_EQ(control->iKHintConfigures[2].weight, 0.2f);
    EXPECT_FLOAT_EQ(control->iKHintConfigures[0].weight, 0.5f);
    // The general setter overwrites both starting weights, 1 and 0.8. It must come before the
    // targeted one, or the foot's 0.9 would be lost again.
    control->SetIkControlWeight(0.3f);
    control->SetTargetIkControlWeight(AvatarIKGoal::RightFoot, 0.9f);
    EXPECT_FLOAT_EQ(control->iKConfigures[0].weight, 0.3f);
    EXPECT_FLOAT_EQ(control->iKConfigures[1].weight, 0.9f);
    GameObject* other = Target("Other", {1, 1, 1});
    control->SetTargetIkControlTarget(AvatarIKGoal::RightHand, other->transform());
    control->SetTargetIkHintControlTarget(AvatarIKHint::LeftKnee, other->transform());
    EXPECT_EQ(control->iKConfigures[0].targetTransform.Get(), other->transform());
    EXPECT_EQ(control->iKHintConfigures[0].targetTransform.Get(), other->transform());
    // Up to here the records themselves were checked; the step lets the IK pass hand the new
    // weight and target to the animator.
    world.Step();
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.3f);
    EXPECT_EQ(animator->GetIKHintPosition(AvatarIKHint::LeftKnee), Vector3(1, 1, 1));
}

TEST_F(IKControlTest, DestroyedTargetsAndAMissingAnimatorAreSkipped) {
    engine::Destroy(lever);
    // Two steps make sure that at least one whole pass runs with the lever gone. Its record stays
    // first in the list, so the foot's 0.8 also shows that the loop goes on past a dead target.
    world.Step();
    world.Step();
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightFoot), 0.8f);
    // Only the control's reference is emptied; the animator itself lives on. The foot's weight
    // falling from 0.8 to 0 shows that weights have to be set anew for every pass.
    control->animator = engine::Ref<engine::Animator>();
    world.Step();
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightFoot), 0);
}

TEST(SetIKPositionTest, BlendsInOverHalfASecondFromEachEnable) {
    engine::testing::World world;
    GameObject* figure = GameObject::Create("Figure");
    auto* animator = figure->AddComponent<engine::Animator>();
    auto* goal = figure->AddComponent<SetIKPosition>();
    GameObject* pedal = Target("Pedal", {1, 0, 2});
    pedal->transform()->SetEulerAngles({0, 90, 0});
    goal->target = pedal->transform();
    goal->animator = animator;
    goal->type = AvatarIKGoal::LeftFoot;
    goal->offset = {0, 0, 0.5f};
    world.RunFor(0.25);
    // The weight grows by 2 per second, so 0.25 s gives 0.5. The tolerance is a little more than
    // one frame's share of 2/60, or 0.033.
    EXPECT_NEAR(goal->weight, 0.5f, 0.04f);
    EXPECT_NEAR(animator->GetIKPositionWeight(AvatarIKGoal::LeftFoot), goal->weight, 1e-6f);
    // The pedal's yaw of 90 degrees turns the offset (0, 0, 0.5) into (0.5, 0, 0), and added to
    // (1, 0, 2) that gives (1.5, 0, 2).
    EXPECT_LT(glm::length(goal->pos - Vector3(1.5f, 0, 2)), 1e-4f) << "offset in the target's frame";
    world.RunFor(0.3);
    // After 0.55 s an uncapped blend would stand at 1.1, so this also checks the upper end.
    EXPECT_FLOAT_EQ(goal->weight, 1);
    goal->SetEnabled(false);
    goal->SetEnabled(true);
    // Checked before any step: the reset belongs to enabling itself, not to the next update.
    EXPECT_FLOAT_EQ(goal->weight, 0);
    world.Step();
    EXPECT_NEAR(goal->weight, 2.0f / 60, 1e-4f);
}

TEST(FollowTest, RotateFollowCopiesTheTargetsWorldPitch) {
    engine::testing::World world;
    struct Case {
        Vector3 targetEuler;
        // The expected angle as read back in the range 0 to 360, which is why a pitch of -20 is
        // listed as 340. The last case has yaw and roll too, and neither may reach the follower.
        float pitch;
    } cases[] = {{{30, 90, 0}, 30}, {{-20, 0, 0}, 340}, {{10, 45, 15}, 10}};
    for (const Case& c : cases) {
        GameObject* target = Target("Arm", {0, 0, 0});
        target->transform()->SetEulerAngles(c.targetEuler);
        GameObject* follower = GameObject::Create("Follower");
        follower->AddComponent<RotateFollow>()->target = target->transform();
        world.Step();
        const Vector3 e = follower->transform()->localEulerAngles();
        EXPECT_NEAR(e.x, c.pitch, 1e-3f);
        EXPECT_NEAR(e.y, 0, 1e-3f);
        EXPECT_NEAR(e.z, 0, 1e-3f);
        engine::Destroy(target);
        world.Step();  // a destroyed target leaves the follower as it is
        EXPECT_NEAR(follower->transform()->localEulerAngles().x, c.pitch, 1e-3f);
        engine::Destroy(follower);
    }
}

TEST(FollowTest, AxisForwardAimsWithTheRootsUpAndRolls) {
    engine::testing::World world;
    GameObject* root = GameObject::Create("Machine");
    root->transform()->SetEulerAngles({0, 0, 30});  // the machine is tilted: its up is not the world's
    GameObject* cylinder = GameObject::Create("Cylinder", root->transform());
    GameObject* target = GameObject::Create("CylinderTarget", root->transform());
    target->transform()->SetLocalPosition({0, 2, 3});
    auto* aim = cylinder->AddComponent<AxisForward>();
    // The target bears the cylinder's own name with Target added and hangs under the same parent,
    // which is what the search goes by here.
    aim->AutoFindTarget();
    ASSERT_EQ(aim->targetTransform.Get(), target->transform());
    world.Step();
    const Vector3 to = glm::normalize(target->transform()->position() - cylinder->transform()->position());
    // A dot product of two unit vectors is 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(cylinder->transform()->forward(), to), 1, 1e-4f);
    // Its up lies in the plane of the root's up and the aim.
    EXPECT_NEAR(glm::dot(cylinder->transform()->right(), root->transform()->up()), 0, 1e-4f);
    // The roll turns about the aim, so forward stays as it was while up moves a quarter turn out
    // of the plane it shared with the root's up.
    aim->rotationAdjust = 90;
    world.Step();
    EXPECT_NEAR(glm::dot(cylinder->transform()->forward(), to), 1, 1e-4f);
    EXPECT_NEAR(std::fabs(glm::dot(cylinder->transform()->up(), root->transform()->up())), 0, 1e-4f);
    // The target already has the name that the cylinder's name leads to, so renaming must leave it
    // unchanged.
    aim->RenameTarget();
    EXPECT_EQ(target->name(), "CylinderTarget");
}

}  // namespace

namespace {

class ShippedOperator : public vehicletest::ShippedContent {};

// The shipped operator figure: its right foot rests on the pedal, and the pedal tilts with the right lever.
TEST_F(ShippedOperator, TheRightFootStaysOnThePedalThatTiltsWithTheRightLever) {
    GameObject* op = Spawn("Rigs/Operator", {0, 1, 0});
    ASSERT_NE(op, nullptr);
    // The paths are object names inside the template; renaming one of these parts there makes the
    // assertion below fail before a null is used.
    engine::Transform* lever = op->transform()->Find("Console/LeverR");
    engine::Transform* pedal = op->transform()->Find("PedalR");
    engine::Transform* foot = op->transform()->Find("Hips/ThighR/ShinR/FootR");
    ASSERT_TRUE(lever && pedal && foot);
    lever->SetLocalEulerAngles({12, 0, 0});
    world.RunFor(0.6);  // the foot's blend is full after half a second
    // Euler angles may read back a full turn away from the value set, and the remainder removes
    // that: for the lever at -10 the pedal can read 350, and 350 + 10 leaves 0.
    EXPECT_NEAR(std::remainder(pedal->localEulerAngles().x - 12.0f, 360.0f), 0.0f, 0.05f);
    // A fixed point in the pedal's frame, so its world position changes with the tilt and is
    // computed afresh after the second lever move.
    const Vector3 rest = pedal->TransformPoint({0, 0.03f, 0.02f});
    EXPECT_LT(glm::length(foot->position() - rest), 0.02f) << "the foot is off the pedal";
    lever->SetLocalEulerAngles({-10, 0, 0});
    // The blend is already full, so the foot has to keep up with the new tilt without another half
    // second.
    world.RunFor(0.1);
    EXPECT_NEAR(std::remainder(pedal->localEulerAngles().x + 10.0f, 360.0f), 0.0f, 0.05f);
    EXPECT_LT(glm::length(foot->position() - pedal->TransformPoint({0, 0.03f, 0.02f})), 0.02f);
}

}  // namespace
