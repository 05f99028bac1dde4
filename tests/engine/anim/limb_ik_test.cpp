// Two-bone limb IK: a reachable goal is met within a centimetre with the bone lengths kept and the middle joint
// on the hint's side; an unreachable goal straightens the limb along the line toward it; a limb pulled straight
// bends back to the side it bent before (no flip); the animator's IK pass solves a limb from its goals and
// starts every pass from the animated pose.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/limb_ik.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/testing/world.h"

namespace {

using namespace engine;

float Dist(Vector3 a, Vector3 b) { return glm::length(a - b); }

// An arm hanging down from a shoulder at the origin: upper 0.3 and forearm 0.25 long.
struct Arm {
    GameObject* shoulder;
    GameObject* elbow;
    GameObject* hand;
    Arm() {
        shoulder = GameObject::Create("Shoulder");
        elbow = GameObject::Create("Elbow", shoulder->transform());
        elbow->transform()->SetLocalPosition({0, -0.3f, 0});
        hand = GameObject::Create("Hand", elbow->transform());
        hand->transform()->SetLocalPosition({0, -0.25f, 0});
    }
};

TEST(LimbIK, ReachableGoalsAreMetKeepingBoneLengthsAndTheHintSide) {
    engine::testing::World world;
    struct Case {
        Vector3 goal;
        Vector3 hint;
    } cases[] = {
        {{0, -0.2f, 0.35f}, {0, -0.3f, -0.5f}},
        {{0.2f, 0.1f, 0.3f}, {0.5f, -0.5f, 0}},
        {{-0.1f, -0.45f, 0.1f}, {0, 0, 1}},
        {{0, 0.05f, 0.06f}, {0, -1, 0}},  // nearly folded
    };
    for (const Case& c : cases) {
        Arm arm;
        ApplyTwoBoneIK(*arm.shoulder->transform(), *arm.elbow->transform(), *arm.hand->transform(), c.goal, 1, &c.hint,
                       1, Vector3(0));
        const Vector3 s = arm.shoulder->transform()->position();
        const Vector3 e = arm.elbow->transform()->position();
        const Vector3 h = arm.hand->transform()->position();
        EXPECT_LT(Dist(h, c.goal), 0.01f) << c.goal.x << "," << c.goal.y << "," << c.goal.z;
        EXPECT_NEAR(Dist(s, e), 0.3f, 1e-4f);
        EXPECT_NEAR(Dist(e, h), 0.25f, 1e-4f);
        // The elbow lies on the hint's side of the shoulder-goal line.
        const Vector3 dir = glm::normalize(c.goal - s);
        const auto across = [&](Vector3 p) { return (p - s) - dir * glm::dot(p - s, dir); };
        EXPECT_GT(glm::dot(across(e), across(c.hint)), 0) << c.goal.x << "," << c.goal.y << "," << c.goal.z;
        DestroyImmediate(arm.shoulder);
    }
}

TEST(LimbIK, GoalsOutOfReachStraightenTowardThemAndBendBackOnTheSameSide) {
    engine::testing::World world;
    Arm arm;
    Vector3 memory(0);
    const Vector3 hint(0, -0.2f, -1);
    // Sweep the goal out past the reach (0.55) and back in, without a hint after the first frame.
    for (int i = 0; i <= 40; ++i) {
        const float z = 0.25f + 0.6f * static_cast<float>(i <= 20 ? i : 40 - i) / 20.0f;
        const Vector3 goal(0, -0.1f, z);
        memory = ApplyTwoBoneIK(*arm.shoulder->transform(), *arm.elbow->transform(), *arm.hand->transform(), goal, 1,
                                i == 0 ? &hint : nullptr, 1, memory);
        const Vector3 h = arm.hand->transform()->position();
        const Vector3 e = arm.elbow->transform()->position();
        const float reach = glm::length(goal);
        if (reach <= 0.55f) {
            EXPECT_LT(Dist(h, goal), 0.01f) << "step " << i;
        } else {
            // Straight along the line toward the goal, at full reach.
            EXPECT_LT(Dist(h, glm::normalize(goal) * 0.55f), 0.005f) << "step " << i;
        }
        // Never flipped: the elbow stays behind (toward -z of) the shoulder-goal line or on it.
        const Vector3 dir = glm::normalize(goal);
        const Vector3 across = e - dir * glm::dot(e, dir);
        const Vector3 side = hint - dir * glm::dot(hint, dir);
        EXPECT_GE(glm::dot(across, side), -1e-3f) << "step " << i;
    }
}

TEST(LimbIK, ZeroWeightOrDegenerateLimbsAreLeftAlone) {
    engine::testing::World world;
    Arm arm;
    const Vector3 before = arm.hand->transform()->position();
    ApplyTwoBoneIK(*arm.shoulder->transform(), *arm.elbow->transform(), *arm.hand->transform(), {0, 0, 0.4f}, 0,
                   nullptr, 0, Vector3(0));
    EXPECT_LT(Dist(arm.hand->transform()->position(), before), 1e-6f);
    // A goal on the shoulder itself: nothing to aim at.
    ApplyTwoBoneIK(*arm.shoulder->transform(), *arm.elbow->transform(), *arm.hand->transform(), {0, 0, 0}, 1, nullptr,
                   0, Vector3(0));
    EXPECT_LT(Dist(arm.hand->transform()->position(), before), 1e-6f);
}

class GoalSetter : public Component, public IKPassReceiver {
    ENGINE_TYPE(GoalSetter)
    Vector3 goal{0, -0.1f, 0.4f};
    float weight = 1;
    int passes = 0;
    void OnAnimatorIK(Animator& a) override {
        ++passes;
        a.SetIKPosition(AvatarIKGoal::RightHand, goal);
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
        a.SetIKHintPosition(AvatarIKHint::RightElbow, {0.3f, -0.3f, 0});
        a.SetIKHintPositionWeight(AvatarIKHint::RightElbow, 1);
    }
};
ENGINE_COMPONENT_NO_FIELDS(GoalSetter, Component)

TEST(LimbIK, TheAnimatorPassSolvesLimbsFromTheGoalsItsReceiversSet) {
    engine::testing::World world;
    Arm arm;
    auto* animator = arm.shoulder->AddComponent<Animator>();
    animator->rightHand = {arm.shoulder->transform(), arm.elbow->transform(), arm.hand->transform()};
    auto* setter = arm.shoulder->AddComponent<GoalSetter>();
    world.Step();
    EXPECT_GE(setter->passes, 1);
    EXPECT_LT(Dist(arm.hand->transform()->position(), setter->goal), 0.01f);
    // Many passes on the same goal do not drift; a half weight lands half way from the animated pose.
    world.Steps(5);
    EXPECT_LT(Dist(arm.hand->transform()->position(), setter->goal), 0.01f);
    setter->weight = 0.5f;
    world.Step();
    const Vector3 rest(0, -0.55f, 0);
    EXPECT_LT(Dist(arm.hand->transform()->position(), (rest + setter->goal) * 0.5f), 0.03f);
    // No weight: the limb is back in its own pose.
    setter->weight = 0;
    world.Step();
    EXPECT_LT(Dist(arm.hand->transform()->position(), rest), 1e-4f);
}

}  // namespace
