// Joint rigs: percentages cut to two decimals in single precision, targeted and held moves that stop at their
// target or limit, full-circle turning, the telescoping chain, the strut, the three clocks, begun actions with
// sub-moves, sequences with parallel groups (forward, reversed, a second start ignored, missing steps, one end
// report) and the percentage driver.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/testing/world.h"
#include "engine/ui/slider.h"
#include "vehicles/joint_items.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using JointItems::JointItem;
using JointItems::JointItemConfigure;
using JointItems::JointItemParallelAction;
using JointItems::JointItemSequenceAction;
using JointItems::JointItemTargetPercentControl;
using JointItems::LineItem;
using JointItems::RotateLocalItem;
using JointItems::TowardSupportItem;
using JointItems::UpdateType;

// Each test gets its own world and builds its joints in it through the helper, which sets up
// motion along Z.
class JointTest : public ::testing::Test {
protected:
    // The start value goes both into the joint and into the local Z position, so value and
    // transform agree before the first step. A test that uses another axis has to switch zAxis off
    // and write actionCurrentValue again, because the helper fills only Z.
    template <class T>
    T* Joint(const std::string& name, engine::Vector2 limits, float speed, float value = 0,
             engine::Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        T* j = go->AddComponent<T>();
        j->zAxis = true;
        j->actionLimit = limits;
        j->actionSpeed = speed;
        j->actionCurrentValue = {0, 0, value};
        go->transform()->SetLocalPosition({0, 0, value});
        return j;
    }
    engine::testing::World world;
};

// The percentage is the value's share of the range, held to 0..100 and then cut, not rounded:
// 1.23456 of 10 is 12.3456 and reads 12.34, where rounding would give 12.35. Limits of zero length
// have no share to compute, so a value at or below them reads 0 and one above them 100.
TEST_F(JointTest, PercentReadsTwoDecimalsCutTowardZero) {
    auto* j = Joint<JointItem>("J", {0, 10}, 1);
    struct Case {
        engine::Vector2 limits;
        float value, percent;
    } cases[] = {
        {{0, 10}, 3.33333f, 33.33f}, {{0, 10}, 10, 100}, {{0, 10}, -1, 0},       {{0, 10}, 1.23456f, 12.34f},
        {{0, 10}, 12, 100},          {{2, 8}, 5, 50},    {{5, 5}, 5, 0},         {{5, 5}, 6, 100},
        {{5, 5}, 4, 0},
    };
    for (const Case& c : cases) {
        j->actionLimit = c.limits;
        EXPECT_FLOAT_EQ(j->GetPercentFromValue(c.value), c.percent) << c.limits.x << ".." << c.limits.y << " at " << c.value;
    }
    // The loop leaves the limits at {5, 5}, so the range is restored before the opposite
    // conversion. Percentages outside 0..100 are held to the ends, which makes 140 give 10 and -3
    // give 0.
    j->actionLimit = {0, 10};
    EXPECT_FLOAT_EQ(j->GetValueFromPercent(25), 2.5f);
    EXPECT_FLOAT_EQ(j->GetValueFromPercent(140), 10);
    EXPECT_FLOAT_EQ(j->GetValueFromPercent(-3), 0);
}

TEST_F(JointTest, TargetsEndOnArrivalAndImmediateJumpsAreSilent) {
    auto* j = Joint<MoveLocalItem>("Arm", {0, 10}, 6, 2);  // 0.1 per frame
    world.Step();
    int ends = 0;
    j->BeginAction(21, [&](GameObject* o) {
        ++ends;
        EXPECT_EQ(o, j->gameObject());
    });  // 2.1: within one step, ends in the call
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(j->GetCurrentValue(), 2.1f);
    EXPECT_EQ(j->actionDirection, 0);

    // A far target moves at the speed and ends on it, once.
    j->BeginAction(50, [&](GameObject*) { ++ends; });
    EXPECT_EQ(j->actionDirection, 1);
    // From 2.1 to 5 is 2.9, which takes just under half a second at 6 per second; the rest of the
    // second shows that the joint stays put and reports nothing more.
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(j->GetCurrentValue(), 5);
    EXPECT_FLOAT_EQ(j->transform()->localPosition().z, 5);
    EXPECT_EQ(ends, 2);
    // Later ends (a close target) do not tell the old callback again.
    j->SetTargetValue(5.01f, false);
    // 5.01 is closer than the 0.1 of one frame, so this move ends inside the call. The count stays
    // at 2 because a callback is dropped once it has been told.
    EXPECT_EQ(ends, 2);
    // Set moving away from its target, the joint is put back onto the target at its next step and stops.
    j->SetTargetValue(5, true);
    // The target is still 5 and the joint stands on it, so any motion in this direction leads away
    // from it.
    j->SetActionDirection(1);
    EXPECT_EQ(j->actionDirection, 1);
    world.Step();
    EXPECT_FLOAT_EQ(j->GetCurrentValue(), 5);
    EXPECT_EQ(j->actionDirection, 0);

    // Immediately: jumps, no end reported.
    j->BeginAction(0, [&](GameObject*) { ++ends; });
    // The move to 0 is still under way with its callback waiting. The jump replaces it, and the
    // unchanged count shows that the waiting callback is not run.
    j->SetTargetValue(9, true);
    EXPECT_FLOAT_EQ(j->GetCurrentValue(), 9);
    EXPECT_EQ(ends, 2);
}

TEST_F(JointTest, HeldControlsStopAtTheLimitsAndADirectionIntoAnEndIsRefused) {
    auto* j = Joint<MoveLocalItem>("Segment", {0, 1.5f}, 1, 0.5f);
    // FLT_MAX is a target that is never reached, which is how a held control is expressed: the
    // limit stops the joint, not an arrival. The opposite direction uses -FLT_MAX.
    j->SetActionDirection(1, FLT_MAX);
    world.RunFor(3);
    EXPECT_FLOAT_EQ(j->GetCurrentValue(), 1.5f);
    EXPECT_FLOAT_EQ(j->transform()->localPosition().z, 1.5f);
    EXPECT_EQ(j->actionDirection, 1) << "a held control stays set at the limit";
    // Action state means actual movement. At the limit the direction is still set, yet the value
    // no longer changes.
    EXPECT_FALSE(j->InActionState());
    // The control has to be released first, since the refusal is checked when a direction is set
    // and the old one would still be standing.
    j->SetActionDirection(0);
    j->SetActionDirection(1, FLT_MAX);
    EXPECT_EQ(j->actionDirection, 0) << "at 100 % it does not start into the end";
    j->SetActionDirection(-1, -FLT_MAX);
    // Half a second from 1.5 at 1 per second leaves the joint near 1, well between its ends, so it
    // must count as moving.
    world.RunFor(0.5);
    EXPECT_TRUE(j->InActionState());
    world.RunFor(3);
    EXPECT_FLOAT_EQ(j->GetCurrentValue(), 0);
    // Negative speed: a positive direction decreases the value, so at 0 % it is the refused one.
    j->SetActionDirection(0);
    // The joint stands at 0 here. With the speed negated, direction 1 would take it below its
    // lower limit, so the refusal has to consider the sign of the speed as well as the direction.
    j->actionSpeed = -1;
    j->SetActionDirection(1, FLT_MAX);
    EXPECT_EQ(j->actionDirection, 0);
}

TEST_F(JointTest, ZeroLengthLimitsHoldTheValue) {
    auto* j = Joint<MoveLocalItem>("Stuck", {2, 2}, 1, 2);
    // Both directions are tried because 2 is the lower and the upper limit at once, and neither
    // may move the value.
    j->SetActionDirection(1, FLT_MAX);
    j->SetActionDirection(-1, -FLT_MAX);
    world.RunFor(0.5);
    EXPECT_FLOAT_EQ(j->GetCurrentValue(), 2);
    int ends = 0;
    // Any percentage of a zero-length range is the value 2 itself, so there is no distance to
    // cover and the callback runs inside the call.
    j->BeginAction(100, [&](GameObject*) { ++ends; });
    EXPECT_EQ(ends, 1) << "already there";
    EXPECT_FLOAT_EQ(j->GetCurrentValue(), 2);
}

TEST_F(JointTest, AFullCircleTurnsEndlesslyUnderAHeldControlAndStopsOnATarget) {
    auto* t = Joint<RotateLocalItem>("Turntable", {0, 360}, 90);
    // The helper prepared the Z axis; the turntable turns about Y, so both the axis flags and the
    // start angle are set again.
    t->zAxis = false;
    t->yAxis = true;
    t->actionCurrentValue = {0, 315, 0};
    t->SetActionDirection(1, FLT_MAX);
    EXPECT_TRUE(t->unlimit);
    // One second at 90 degrees per second takes 315 to 405, which wraps to 45.
    world.RunFor(1.0);
    EXPECT_NEAR(t->GetCurrentValue(), 45, 0.01f) << "passed 359 -> 0";
    EXPECT_NEAR(t->transform()->localEulerAngles().y, 45, 0.01f);
    world.RunFor(4.0);
    EXPECT_NEAR(t->GetCurrentValue(), 45, 0.01f) << "a whole turn later";
    EXPECT_EQ(t->actionDirection, 1);
    // Standing at the lower limit it turns the negative way too.
    t->SetActionDirection(0);
    // The immediate jump places the table exactly on the lower limit, where a joint of limited
    // range would refuse the negative direction. From there one second leads to -90, read as 270.
    t->SetTargetValue(0, true);
    t->SetActionDirection(-1, -FLT_MAX);
    EXPECT_EQ(t->actionDirection, -1);
    world.RunFor(1.0);
    EXPECT_NEAR(t->GetCurrentValue(), 270, 0.01f);
    // A targeted move ends the endless turning and stops on its target.
    t->SetActionDirection(0);
    t->SetTargetValue(300, false);
    // Checked before any step: the endless mode has to end when the target is set, or the limits
    // would not apply to the move of 30 degrees that follows.
    EXPECT_FALSE(t->unlimit);
    world.RunFor(2.0);
    EXPECT_FLOAT_EQ(t->GetCurrentValue(), 300);
    EXPECT_EQ(t->actionDirection, 0);
    // A joint of less than a full circle stops at its limit.
    auto* arm = Joint<RotateLocalItem>("Arm", {-60, 10}, 30);
    arm->SetActionDirection(-1, -FLT_MAX);
    EXPECT_FALSE(arm->unlimit);
    // From 0 to -60 at 30 degrees per second takes 2 s, so the last second is spent at the limit.
    world.RunFor(3.0);
    EXPECT_FLOAT_EQ(arm->GetCurrentValue(), -60);
}

// The second segment is a child of the first, so their extensions add up in world space. The
// telescope's own limits are given as {0, 0} and replaced at start by its base length of 2 and
// that length plus both segments' ranges: 2 + 3 + 3 = 8.
TEST_F(JointTest, TheTelescopeSharesItsLengthOverItsSegments) {
    auto* s1 = Joint<MoveLocalItem>("Seg1", {0, 3}, 1);
    auto* s2 = Joint<MoveLocalItem>("Seg2", {0, 3}, 1, 0, s1->transform());
    auto* line = Joint<LineItem>("Telescope", {0, 0}, 2);
    line->initLength = 2;
    line->connectedItems = {s1, s2};
    world.Step();  // starts: the limits come from the chain
    EXPECT_FLOAT_EQ(line->actionLimit.x, 2);
    EXPECT_FLOAT_EQ(line->actionLimit.y, 8);
    // A length of 5 is (5 - 2) / (8 - 2), or half of the travel. Each segment goes to half of its
    // own range, 1.5, and the two together put the second at 3.
    line->SetCurrentValue(5);
    EXPECT_FLOAT_EQ(s1->GetPercentValue(), 50);
    EXPECT_FLOAT_EQ(s2->GetPercentValue(), 50);
    EXPECT_FLOAT_EQ(s2->transform()->position().z, 3);
    // Held out, the whole telescope extends to its limit and stops there.
    line->SetActionDirection(1, FLT_MAX);
    world.RunFor(3);
    // The second segment stands at 6 while the telescope reads 8, because the length includes the
    // base of 2 that no segment provides.
    EXPECT_FLOAT_EQ(line->GetCurrentValue(), 8);
    EXPECT_FLOAT_EQ(s2->transform()->position().z, 6);
    // A destroyed segment is skipped.
    engine::Destroy(s2->gameObject());
    world.Step();
    line->SetActionDirection(-1, -FLT_MAX);
    // The whole travel of 6 takes 3 s at 2 per second, so 4 s is enough to bring the remaining
    // segment home.
    world.RunFor(4);
    EXPECT_FLOAT_EQ(s1->GetCurrentValue(), 0);
}

// The strut has no control of its own here. It is listed among the arm's connected items, and the
// arm's motion is what makes it aim again. The piston hangs on the arm and the cylinder on the
// base, so the line between them changes as the arm turns.
TEST_F(JointTest, TheStrutFollowsTheArmAndItsTargetTakesItsRotation) {
    GameObject* base = GameObject::Create("Base");
    auto* arm = Joint<RotateLocalItem>("ArmPivot", {-60, 0}, 30, 0, base->transform());
    arm->zAxis = false;
    arm->xAxis = true;
    arm->actionCurrentValue = {0, 0, 0};
    arm->transform()->SetLocalPosition({0, 1, 0});
    GameObject* piston = GameObject::Create("StrutTarget", arm->transform());
    piston->transform()->SetLocalPosition({0, 0, 1});
    GameObject* cylinder = GameObject::Create("StrutRoot", base->transform());
    cylinder->transform()->SetLocalPosition({0, 0, 0.2f});
    auto* strut = cylinder->AddComponent<TowardSupportItem>();
    strut->targetConnect = piston->transform();
    arm->connectedItems = {strut};
    world.Step();
    // The cosine of the angle between the cylinder's forward and the line to the piston; 1 means
    // exactly aimed. It reads the transforms at each call, so it can be used before and after the
    // move.
    const auto aimed = [&] {
        const Vector3 to = glm::normalize(piston->transform()->position() - cylinder->transform()->position());
        return glm::dot(cylinder->transform()->forward(), to);
    };
    EXPECT_NEAR(aimed(), 1, 1e-4f);
    arm->SetActionDirection(-1, -FLT_MAX);
    world.RunFor(1.0);
    // The tolerance of 0.6 degrees is just over the half degree the arm turns in one frame.
    EXPECT_NEAR(arm->GetCurrentValue(), -30, 0.6f);
    EXPECT_NEAR(aimed(), 1, 1e-4f);
    EXPECT_NEAR(glm::dot(piston->transform()->forward(), cylinder->transform()->forward()), 1, 1e-4f);
    // The authoring reset finds the sibling whose name has Target for Root.
    GameObject* other = GameObject::Create("StrutTarget", base->transform());
    // The reference is emptied first, so that whatever is found afterwards comes from the search.
    // The earlier StrutTarget hangs under the arm and is no sibling of StrutRoot, so it must not
    // be the one chosen.
    strut->targetConnect = engine::Ref<engine::Transform>();
    strut->Reset();
    EXPECT_EQ(strut->targetConnect.Get(), other->transform());
}

TEST_F(JointTest, EachClockStepsItsJoint) {
    auto* normal = Joint<MoveLocalItem>("Normal", {0, 100}, 1);
    auto* real = Joint<MoveLocalItem>("Real", {0, 100}, 1);
    real->updateType = UpdateType::IgnoreTimeScale;
    auto* fixed = Joint<MoveLocalItem>("Fixed", {0, 100}, 1);
    fixed->updateType = UpdateType::Fixed;
    // All three are held towards a limit 100 s away, so no end interferes and the values simply
    // read the time each clock has counted.
    for (JointItem* j : std::vector<JointItem*>{normal, real, fixed}) j->SetActionDirection(1, FLT_MAX);
    world.RunFor(1.0);
    EXPECT_NEAR(normal->GetCurrentValue(), 1, 0.02f);
    EXPECT_NEAR(real->GetCurrentValue(), 1, 0.02f);
    EXPECT_NEAR(fixed->GetCurrentValue(), 1, 0.03f);
    engine::Time::timeScale = 0;
    world.RunFor(1.0);
    EXPECT_NEAR(normal->GetCurrentValue(), 1, 0.02f) << "game time stands still";
    EXPECT_NEAR(real->GetCurrentValue(), 2, 0.03f) << "real time runs on";
    EXPECT_NEAR(fixed->GetCurrentValue(), 1, 0.03f) << "no physics steps";
    // The time scale is static and outlives the joints, so it is set back by hand. The checks
    // above are all EXPECTs, which do not leave the test, so this line is reached even when one
    // fails.
    engine::Time::timeScale = 1;
}

TEST_F(JointTest, ABegunActionReportsOnceItsSubMovesHaveArrived) {
    auto* main = Joint<MoveLocalItem>("Main", {0, 1}, 10);
    auto* slow = Joint<MoveLocalItem>("Slow", {0, 1}, 1);
    // The fields are joint, target percentage and time in seconds. The second entry has no joint
    // and must not keep the action waiting.
    main->subJointItem = {JointItemConfigure{slow, 100, 2}, JointItemConfigure{{}, 100, 1}};
    int ends = 0;
    main->BeginAction(100, [&](GameObject* o) {
        ++ends;
        EXPECT_EQ(o, main->gameObject());
    });
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(main->GetCurrentValue(), 1);
    EXPECT_EQ(ends, 0) << "the slow sub-move takes 2 s";
    // 2.2 s have now passed in all, a little more than the slow move's 2 s. The main joint itself
    // arrived after 0.1 s and only waited.
    world.RunFor(1.2);
    EXPECT_FLOAT_EQ(slow->GetCurrentValue(), 1);
    EXPECT_EQ(ends, 1);
    world.RunFor(0.5);
    EXPECT_EQ(ends, 1);
}

// Three steps in a row, OutL, LegL and Arm, with OutR beside the first and LegR beside the second.
// There is no group for the third step, so the two lists differ in length on purpose. Every move
// covers a range of 1 in half a second.
class SequenceTest : public JointTest {
protected:
    SequenceTest() {
        GameObject* rig = GameObject::Create("Rig");
        seq = rig->AddComponent<JointItemSequenceAction>();
        for (const char* n : {"OutL", "LegL", "Arm"}) steps.push_back(Joint<MoveLocalItem>(n, {0, 1}, 1));
        outR = Joint<MoveLocalItem>("OutR", {0, 1}, 1);
        legR = Joint<MoveLocalItem>("LegR", {0, 1}, 1);
        for (JointItem* s : steps) seq->sequenceAction.push_back({s, 100, 0.5f});
        seq->sequenceActionSynchronization = {JointItemParallelAction{{}, {JointItemConfigure{outR, 100, 0.5f}}},
                                              JointItemParallelAction{{}, {JointItemConfigure{legR, 100, 0.5f}}}};
        // This order decides the order of names in Moving(), so a text such as "OutL,OutR" says
        // which joints move together, not which started first.
        all = {steps[0], steps[1], steps[2], outR, legR};
        seq->finishEvent.AddListener([this] { ++finishEvents; });
        seq->begineEvent.AddListener([this] { ++beginEvents; });
    }
    // Which joints are moving now, by name (destroyed ones are left out).
    std::string Moving() const {
        // The joints are read through references that turn null when the object is destroyed, so
        // this can still be called after a step's joint is gone.
        std::string out;
        for (const engine::Ref<JointItem>& r : all)
            if (const JointItem* j = r.Get(); j && j->actionDirection != 0)
                out += (out.empty() ? "" : ",") + j->gameObject()->name();
        return out;
    }
    JointItemSequenceAction* seq = nullptr;
    std::vector<JointItem*> steps;
    std::vector<engine::Ref<JointItem>> all;  // every joint above, in that order
    JointItem* outR = nullptr;
    JointItem* legR = nullptr;
    int finishEvents = 0, beginEvents = 0;
};

TEST_F(SequenceTest, StepsPlayInOrderWithTheirGroupsAndTheEndIsReportedOnce) {
    int calls = 0, ignored = 0;
    seq->BeginSequenceAction([&] { ++calls; });
    EXPECT_TRUE(seq->inSequenceActionState);
    // The first step and its group start inside the call, before any frame has run.
    EXPECT_EQ(Moving(), "OutL,OutR");
    seq->BeginSequenceAction([&] { ++ignored; });  // while running: ignored
    // Steps change at about 0.5 and 1.0 s, and the samples at 0.55, 1.05 and 1.65 s fall shortly
    // after each change, which leaves a few frames for the handover.
    world.RunFor(0.55);
    EXPECT_EQ(Moving(), "LegL,LegR");
    world.RunFor(0.5);
    EXPECT_EQ(Moving(), "Arm");
    world.RunFor(0.6);
    EXPECT_EQ(Moving(), "");
    EXPECT_FALSE(seq->inSequenceActionState);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ignored, 0);
    EXPECT_EQ(beginEvents, 1);
    EXPECT_EQ(finishEvents, 1);
    for (JointItem* j : {steps[0], steps[1], steps[2], outR, legR}) EXPECT_FLOAT_EQ(j->GetCurrentValue(), 1);
    // Later ends of the step joints do not report the sequence's end again.
    steps[2]->SetTargetValue(0.999f, false);
    // The sequence left the joint at speed 2, or 0.033 per frame, so these two tiny moves end at
    // once. Each is an arrival that a leftover listener would take for the end of the sequence.
    steps[2]->SetTargetValue(1.0f, false);
    world.RunFor(0.2);
    EXPECT_EQ(finishEvents, 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, ReversedTheStepsPlayBackwardsEachGroupBesideItsStep) {
    for (JointItemConfigure& c : seq->sequenceAction) c.targetPercent = 0;
    for (JointItemParallelAction& g : seq->sequenceActionSynchronization)
        for (JointItemConfigure& c : g.parallelAction) c.targetPercent = 0;
    // The joints are put at the far end without any reports, so that the return to 0 has a full
    // range to cover.
    for (JointItem* j : {steps[0], steps[1], steps[2], outR, legR}) j->SetTargetValue(1, true);
    seq->ReverseSequence();
    // The group list has to be filled up to three before it is turned round. Reversing only the
    // two entries would put LegR beside Arm and OutR beside LegL; with an empty third group each
    // stays with its own step.
    ASSERT_EQ(seq->sequenceActionSynchronization.size(), 3u);
    int calls = 0;
    seq->BeginSequenceAction([&] { ++calls; });
    EXPECT_EQ(Moving(), "Arm");
    world.RunFor(0.55);
    EXPECT_EQ(Moving(), "LegL,LegR");
    world.RunFor(0.5);
    EXPECT_EQ(Moving(), "OutL,OutR");
    world.RunFor(0.6);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(finishEvents, 1);
    for (JointItem* j : {steps[0], steps[1], steps[2], outR, legR}) EXPECT_FLOAT_EQ(j->GetCurrentValue(), 0);
}

TEST_F(SequenceTest, MissingOrDestroyedStepJointsDoNotStallTheSequence) {
    engine::Destroy(steps[1]->gameObject());
    world.Step();
    // Only the step list gets a new front entry; the groups keep their places. OutL is now step 1
    // and therefore runs beside group 1, and the destroyed LegL is step 2.
    seq->sequenceAction.insert(seq->sequenceAction.begin(), JointItemConfigure{{}, 100, 1});
    int calls = 0;
    seq->BeginSequenceAction([&] { ++calls; });
    // The missing first step finished at once: step 1 (OutL) runs, group 0 (OutR) and group 1 (LegR) beside.
    EXPECT_EQ(Moving(), "OutL,OutR,LegR");
    // Only OutL and Arm still take time, about half a second each, so 2 s leaves ample room.
    world.RunFor(2.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(seq->inSequenceActionState);
}

TEST_F(SequenceTest, AnEmptySequenceFinishesAtOnceAndAZeroTimeKeepsTheSpeed) {
    GameObject* go = GameObject::Create("Empty");
    auto* empty = go->AddComponent<JointItemSequenceAction>();
    int calls = 0;
    // With no step to wait for, the callback runs inside the call and the running state is already
    // off when it returns.
    empty->BeginSequenceAction([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(empty->inSequenceActionState);

    steps[0]->actionSpeed = 4;
    // A time of 0 gives no speed to derive, so the joint's own 4 must survive. With 4 s for a
    // range of 1, the next joint gets 0.25.
    JointItemConfigure{steps[0], 100, 0}.BeginAction(nullptr);
    EXPECT_FLOAT_EQ(steps[0]->actionSpeed, 4);
    JointItemConfigure{steps[1], 100, 4}.BeginAction(nullptr);
    EXPECT_FLOAT_EQ(steps[1]->actionSpeed, 0.25f);
}

TEST_F(JointTest, ThePercentageDriverMovesItsJointsTogether) {
    auto* a = Joint<MoveLocalItem>("A", {0, 2}, 1);
    auto* b = Joint<MoveLocalItem>("B", {10, 20}, 1);
    GameObject* go = GameObject::Create("Driver");
    auto* driver = go->AddComponent<JointItemTargetPercentControl>();
    // The empty entry must be passed over. The two joints have different ranges, so the shared 25
    // % means 0.5 for one and 10 + 2.5 for the other.
    driver->itemList = {a, b, {}};
    driver->targetPercentValue = 25;
    driver->immediatelyFlag = true;
    world.Step();
    EXPECT_FLOAT_EQ(a->GetCurrentValue(), 0.5f);
    EXPECT_FLOAT_EQ(b->GetCurrentValue(), 12.5f);

    GameObject* sliderGo = GameObject::Create("Slider");
    auto* slider = sliderGo->AddComponent<engine::ui::Slider>();
    // Raised before the value is set, so that 33.33 lies within the slider's range.
    slider->maxValue = 100;
    slider->SetValue(33.33f);
    driver->OnSliderValueControl(slider);
    world.Step();
    EXPECT_FLOAT_EQ(driver->currentPercentValue, 33.33f);
    EXPECT_FLOAT_EQ(b->GetCurrentValue(), 13.333f);
    // Reading back gives the same 33.33: the cut to two decimals must not lose a hundredth on the
    // way through the value 13.333.
    EXPECT_FLOAT_EQ(b->GetPercentValue(), 33.33f);
    driver->reverseSliderValue = true;
    driver->OnSliderValueControl(slider);
    world.Step();
    // The reversed slider counts from the other end: 100 - 33.33 = 66.67.
    EXPECT_FLOAT_EQ(b->GetPercentValue(), 66.67f);

    // Moving (not immediate) at a speed from a time; held directions drive every joint.
    driver->immediatelyFlag = false;
    // Each speed is the joint's range divided by the time, 2 / 2 and 10 / 2, so joints of
    // different length cover the same percentage in the same time.
    driver->SetSpeedByTime(2);
    EXPECT_FLOAT_EQ(a->actionSpeed, 1);
    EXPECT_FLOAT_EQ(b->actionSpeed, 5);
    driver->targetPercentValue = 100;
    // Both have the last third of their range to go, which takes about 0.67 s.
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(a->GetCurrentValue(), 2);
    EXPECT_FLOAT_EQ(b->GetCurrentValue(), 20);
    driver->SetActionDirection(-1);
    world.RunFor(0.5);
    EXPECT_NEAR(a->GetCurrentValue(), 1.5f, 0.02f);
    // The target percentage is still 100, yet after the release the joints stay where they are and
    // do not run back to it.
    driver->SetActionDirection(0);
    world.RunFor(0.5);
    EXPECT_NEAR(a->GetCurrentValue(), 1.5f, 0.02f);
}

TEST_F(JointTest, AScaleJointStretchesToItsTarget) {
    GameObject* base = GameObject::Create("Cord");
    GameObject* hook = GameObject::Create("CordTarget", base->transform());
    hook->transform()->SetLocalPosition({0, 0, 3});
    auto* cord = base->AddComponent<ScaleLocalItem>();
    cord->zAxis = true;
    // The limits apply to the stretch, and the distance of 6 used below lies inside them.
    cord->actionLimit = {0.1f, 10};
    cord->unitLength = 1;
    world.Step();
    cord->AutoFindTarget();
    ASSERT_EQ(cord->targetConnect.Get(), hook->transform());
    // Moving the hook out to 6 m in the parent's frame: the scale follows after the refresh.
    hook->transform()->SetParent(nullptr);  // the cord's own scale must not carry the target
    hook->transform()->SetPosition({0, 0, 6});
    // Brings the scale up to date without a frame. The cord stands at the origin, so the distance
    // is 6, and divided by the unit length of 1 it gives a scale of 6.
    cord->FreshItem();
    EXPECT_NEAR(cord->transform()->localScale().z, 6, 1e-4f);
}

}  // namespace
