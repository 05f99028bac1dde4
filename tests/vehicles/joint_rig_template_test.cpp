// The shipped joint test rig and operator figure: held controls move the turntable (a full circle), the arm (its
// strut following) and the telescope between their limits and stop there; the unfold and fold sequences play
// their outrigger pairs and the arm and each report their end once; the arm's percentage driver follows a
// slider; the operator's hands stay on the lever grips within a centimetre as the levers move, stretch toward a
// grip out of reach without flipping, and the head looks at the hook. A picture shows the hands on the levers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/time.h"
#include "engine/gfx/image_io.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_host.h"
#include "engine/ui/slider.h"
#include "vehicle_fixture.h"
#include "vehicles/joint_items.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Spawns the shipped rig prefab alone, with no scene or panel, and drives its joints directly
// through the component calls. The tests look parts up by path below the rig, start a motion, run
// the world for a set time and compare joint values or world positions with what speed and limits
// predict. The operator tests build on the same fixture, and two picture tests render the result
// offscreen. Motion needs simulated time, so a value is read after the world has run, not straight
// after the command.
class JointRigTemplate : public vehicletest::ShippedContent {
protected:
    // The single step lets the rig's components run once before a test measures anything, such as
    // the strut's aim or the hands' positions.
    void SetUp() override {
        rig = Spawn("Rigs/JointTestRig", {0, 0, 0});
        ASSERT_NE(rig, nullptr);
        world.Step();
    }
    // A wrong path records a failure but does not stop the test, and null comes back. Most callers
    // use the result at once, so paths must match the prefab's hierarchy exactly.
    Transform* T(const char* path) const {
        Transform* t = rig->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t;
    }
    // Passes a null from T on as null, so a bad path is reported here too and the test can stop at
    // its own ASSERT_TRUE.
    template <class J>
    J* Joint(const char* path) const {
        Transform* t = T(path);
        J* j = t ? t->GetComponent<J>() : nullptr;
        EXPECT_NE(j, nullptr) << path;
        return j;
    }
    // Acts like a control held down: the target is the largest float in the direction of d, so the
    // motion is ended by the joint's own limit or by a later call with 0, not by arriving. The
    // sign of d and of the target must agree.
    static void Hold(JointItems::JointItem* j, int d) {
        if (d != 0) j->SetActionDirection(d, static_cast<float>(d) * FLT_MAX);
        else j->SetActionDirection(0);
    }
    // Cosine of the angle between the strut's forward axis and the line to its target, 1 being a
    // perfect aim. The tolerance of 1e-4 used by the tests allows about 0.8 degrees.
    float StrutAim() const {
        Transform* root = T("Turntable/StrutRoot");
        const Vector3 to = glm::normalize(T("Turntable/ArmPivot/StrutTarget")->position() - root->position());
        return glm::dot(root->forward(), to);
    }
    GameObject* rig = nullptr;
};

TEST_F(JointRigTemplate, HeldControlsMoveEachJointBetweenItsLimitsAndStopThere) {
    auto* turntable = Joint<JointItems::RotateLocalItem>("Turntable");
    auto* arm = Joint<JointItems::RotateLocalItem>("Turntable/ArmPivot");
    auto* telescope = Joint<JointItems::LineItem>("Turntable/ArmPivot/Telescope");
    ASSERT_TRUE(turntable && arm && telescope);
    EXPECT_FLOAT_EQ(telescope->actionLimit.x, 2.3f);
    EXPECT_FLOAT_EQ(telescope->actionLimit.y, 4.7f);
    EXPECT_NEAR(StrutAim(), 1, 1e-4f);

    Hold(turntable, 1);
    world.RunFor(9.0);  // 405 degrees at 45 per second
    // 405 degrees is one full circle and 45 more, and the value wraps at 360, so it reads 45.
    EXPECT_NEAR(turntable->GetCurrentValue(), 45, 0.5f);
    Hold(turntable, 0);
    Hold(turntable, -1);
    world.RunFor(2.0);
    // Two seconds back is 90 degrees: 45 - 90 = -45, which reads as 315 after wrapping.
    EXPECT_NEAR(turntable->GetCurrentValue(), 315, 0.5f) << "back through 0 the other way";
    Hold(turntable, 0);

    Hold(arm, -1);
    world.RunFor(1.0);
    // The arm moves 20 degrees per second, and negative values raise it. Three more seconds would
    // take it to -80, so the exact -50 below proves the limit held.
    EXPECT_NEAR(arm->GetCurrentValue(), -20, 0.5f);
    EXPECT_NEAR(StrutAim(), 1, 1e-4f) << "the strut follows the arm";
    world.RunFor(3.0);
    EXPECT_FLOAT_EQ(arm->GetCurrentValue(), -50);
    EXPECT_NEAR(StrutAim(), 1, 1e-4f);
    Hold(arm, 0);
    Hold(arm, 1);
    // The way back is 50 degrees, 2.5 seconds at this speed, so three seconds reach the upper
    // limit with time to spare.
    world.RunFor(3.0);
    EXPECT_FLOAT_EQ(arm->GetCurrentValue(), 0);
    Hold(arm, 0);

    Transform* tip = T("Turntable/ArmPivot/Seg1/Seg2/Tip");
    // Taken with the telescope in and the arm back at rest. The later distances are measured from
    // this point in world space, so the arm and turntable must stay still until the end of the
    // test.
    const Vector3 tipIn = tip->position();
    Hold(telescope, 1);
    world.RunFor(4.0);
    EXPECT_FLOAT_EQ(telescope->GetCurrentValue(), 4.7f);
    // The tip must travel the whole stroke, 4.7 - 2.3 = 2.4, which it does only if the motion of
    // both nested segments adds up.
    EXPECT_NEAR(glm::length(tip->position() - tipIn), 2.4f, 1e-3f) << "both segments out";
    Hold(telescope, 0);
    Hold(telescope, -1);
    world.RunFor(4.0);
    EXPECT_FLOAT_EQ(telescope->GetCurrentValue(), 2.3f);
    EXPECT_NEAR(glm::length(tip->position() - tipIn), 0, 1e-3f);
}

TEST_F(JointRigTemplate, UnfoldAndFoldPlayTheirStepsAndReportTheirEndOnce) {
    auto* unfold = T("Unfold")->GetComponent<JointItems::JointItemSequenceAction>();
    auto* fold = T("Fold")->GetComponent<JointItems::JointItemSequenceAction>();
    ASSERT_TRUE(unfold && fold);
    int unfolded = 0, folded = 0;
    // The callbacks count into locals by reference, so a report that came twice would show as 2
    // rather than pass unnoticed.
    unfold->BeginSequenceAction([&] { ++unfolded; });
    world.RunFor(0.6);
    // The outrigger pair moves together (step 0 and its parallel group).
    const float l = T("OutriggerL")->localPosition().x, r = T("OutriggerR")->localPosition().x;
    EXPECT_NEAR(l, -r, 0.02f);
    // Read in mid-motion: -0.9 lies between the folded -0.75 and the unfolded -1.45, so the pair
    // has clearly left its rest position.
    EXPECT_LT(l, -0.9f);
    // This callback fails the test if it is ever called, while the count of 1 below shows that the
    // first callback was kept.
    unfold->BeginSequenceAction([&] { ADD_FAILURE() << "a second start while playing is ignored"; });
    world.RunFor(4.0);
    EXPECT_EQ(unfolded, 1);
    EXPECT_FALSE(unfold->inSequenceActionState);
    EXPECT_FLOAT_EQ(T("OutriggerL")->localPosition().x, -1.45f);
    EXPECT_FLOAT_EQ(T("OutriggerR")->localPosition().x, 1.45f);
    EXPECT_FLOAT_EQ(T("OutriggerL/LegL")->localPosition().y, -0.3f);
    EXPECT_FLOAT_EQ(T("OutriggerR/LegR")->localPosition().y, -0.3f);
    EXPECT_FLOAT_EQ(Joint<JointItems::RotateLocalItem>("Turntable/ArmPivot")->GetCurrentValue(), -30);

    fold->BeginSequenceAction([&] { ++folded; });
    world.RunFor(5.0);
    EXPECT_EQ(folded, 1);
    // Checked again so that playing the fold cannot have set off the unfold's callback a second
    // time.
    EXPECT_EQ(unfolded, 1);
    EXPECT_FLOAT_EQ(T("OutriggerL")->localPosition().x, -0.75f);
    EXPECT_FLOAT_EQ(T("OutriggerR")->localPosition().x, 0.75f);
    EXPECT_FLOAT_EQ(T("OutriggerL/LegL")->localPosition().y, 0);
    EXPECT_FLOAT_EQ(Joint<JointItems::RotateLocalItem>("Turntable/ArmPivot")->GetCurrentValue(), 0);
}

TEST_F(JointRigTemplate, TheArmFollowsItsPercentageSlider) {
    auto* lift = T("ArmLift")->GetComponent<JointItems::JointItemTargetPercentControl>();
    auto* arm = Joint<JointItems::RotateLocalItem>("Turntable/ArmPivot");
    ASSERT_TRUE(lift && arm);
    GameObject* sliderGo = GameObject::Create("Slider");
    auto* slider = sliderGo->AddComponent<engine::ui::Slider>();
    // The maximum is raised before the value is set, so that 40 lies within the slider's range at
    // that moment.
    slider->maxValue = 100;
    slider->SetValue(40);
    lift->OnSliderValueControl(slider);
    world.RunFor(3.0);
    // 40 percent of the travel from -50 to 0 is 20 degrees, giving -50 + 20 = -30; the percentage
    // read back must agree with it.
    EXPECT_FLOAT_EQ(arm->GetCurrentValue(), -30);
    EXPECT_FLOAT_EQ(arm->GetPercentValue(), 40);
    EXPECT_NEAR(StrutAim(), 1, 1e-4f);
}

// Adds the hand measurement to the rig fixture. Setup is inherited, so the operator is tested
// where he sits on the turntable and is carried round with it.
class OperatorTemplate : public JointRigTemplate {
protected:
    // The side is 'L' or 'R' and completes every name along both paths. The joined strings are
    // temporaries that live to the end of the whole expression, long enough for the lookups.
    float HandToGrip(char side) const {
        const std::string s(1, side);
        return glm::length(T(("Turntable/Operator/Hips/Shoulder" + s + "/Elbow" + s + "/Hand" + s).c_str())->position() -
                           T(("Turntable/Operator/Console/Lever" + s + "/Grip" + s).c_str())->position());
    }
};

TEST_F(OperatorTemplate, HandsStayOnTheLeversAsTheyMoveAndTheHeadLooksAtTheHook) {
    EXPECT_LT(HandToGrip('L'), 0.01f);
    EXPECT_LT(HandToGrip('R'), 0.01f);
    EXPECT_FALSE(T("Turntable/Operator/Console/LeverL/GripL")->GetComponent<engine::MeshRenderer>()->enabled())
        << "grip markers hidden in play";
    auto* leverL = Joint<JointItems::RotateLocalItem>("Turntable/Operator/Console/LeverL");
    auto* leverR = Joint<JointItems::RotateLocalItem>("Turntable/Operator/Console/LeverR");
    auto* turntable = Joint<JointItems::RotateLocalItem>("Turntable");
    // The levers go opposite ways while the turntable carries the operator round, so each hand has
    // to follow its own grip and the shared turn together.
    Hold(leverL, 1);
    Hold(leverR, -1);
    Hold(turntable, 1);
    for (int i = 0; i < 90; ++i) {
        world.Step();
        // Measured after every single step, so a hand trailing its grip by one frame would show up
        // during the motion and not be hidden by the final rest position.
        ASSERT_LT(HandToGrip('L'), 0.01f) << "frame " << i;
        ASSERT_LT(HandToGrip('R'), 0.01f) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(leverL->GetCurrentValue(), 15);
    EXPECT_FLOAT_EQ(leverR->GetCurrentValue(), -15);
    // Position goals only: each hand keeps its own pose on the forearm.
    for (const char* hand : {"Turntable/Operator/Hips/ShoulderL/ElbowL/HandL", "Turntable/Operator/Hips/ShoulderR/ElbowR/HandR"})
        EXPECT_NEAR(std::fabs(T(hand)->localRotation().w), 1, 1e-5f) << hand;
    Transform* head = T("Turntable/Operator/Hips/Head");
    const Vector3 toHook = glm::normalize(T("Turntable/ArmPivot/Seg1/Seg2/Tip")->position() - head->position());
    // Compares directions rather than angles: a dot product of 1 means that the head's forward
    // axis points straight at the hook, wherever the turntable has stopped.
    EXPECT_NEAR(glm::dot(head->forward(), toHook), 1, 1e-4f);
}

TEST_F(OperatorTemplate, AGripOutOfReachPullsTheArmStraightWithoutFlipping) {
    Transform* grip = T("Turntable/Operator/Console/LeverL/GripL");
    Transform* shoulder = T("Turntable/Operator/Hips/ShoulderL");
    Transform* elbow = T("Turntable/Operator/Hips/ShoulderL/ElbowL");
    Transform* hand = T("Turntable/Operator/Hips/ShoulderL/ElbowL/HandL");
    Transform* hint = T("Turntable/Operator/ElbowHintL");
    // Upper arm plus forearm, 0.54 in all: the furthest the hand can be from the shoulder.
    const float reach = 0.28f + 0.26f;
    for (int i = 0; i <= 30; ++i) {
        grip->SetLocalPosition({0, 0.3f, 0.03f * static_cast<float>(i)});  // slides forward, out of reach
        world.Step();
        const Vector3 s = shoulder->position(), g = grip->position();
        const Vector3 dir = glm::normalize(g - s);
        // Within reach the hand must be on the grip. Beyond it the hand must lie on the line to
        // the grip at full stretch: with the grip 0.70 away it stops at 0.54, 0.16 short.
        if (glm::length(g - s) <= reach) {
            ASSERT_LT(glm::length(hand->position() - g), 0.01f) << "step " << i;
        } else {
            ASSERT_LT(glm::length(hand->position() - (s + dir * reach)), 0.005f) << "step " << i;
        }
        // Removes the part of an offset that runs along the shoulder-to-grip line, leaving the
        // sideways bend. Elbow and hint must bend to the same side; the small negative margin
        // covers a straight arm, whose bend is almost zero and has no clear direction.
        const auto across = [&](Vector3 p) { return (p - s) - dir * glm::dot(p - s, dir); };
        ASSERT_GE(glm::dot(across(elbow->position()), across(hint->position())), -1e-4f) << "step " << i;
    }
    // A destroyed grip lets the hand go back to its own pose.
    engine::Destroy(grip->gameObject());
    world.Steps(2);
    // The hand's distance from the shoulder equals the full arm length only when the elbow is
    // straight.
    EXPECT_NEAR(glm::length(hand->position() - shoulder->position()), reach, 1e-3f) << "hanging straight down";
}

TEST_F(OperatorTemplate, PictureShowsTheHandsOnTheLevers) {
    ASSERT_TRUE(engine::RenderHost::EnableHeadless(640, 360)) << "no EGL offscreen context on this machine";
    Transform* op = T("Turntable/Operator");
    auto* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    // Placed in the operator's own space, so the view stays the same wherever the rig puts him.
    camObj->transform()->SetPosition(op->TransformPoint({0.9f, 1.15f, 1.5f}));
    camObj->transform()->LookAt(op->TransformPoint({0, 0.45f, 0.25f}));
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->fieldOfView = 40;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color(0.55f, 0.7f, 0.85f, 1);
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({45, -30, 0});
    sun->AddComponent<engine::Light>();
    // Camera and light must exist before this step, since the pixels read next come from the frame
    // it draws.
    world.Step();
    const auto pixels = engine::RenderHost::ReadScreenPixels();
    // Four bytes per pixel, of which the checks below read the first three as red, green and blue.
    ASSERT_EQ(pixels.size(), 640u * 360u * 4u);
    if (const char* dir = std::getenv("PARKSIM_SHOT_DIR"))
        engine::gfx::SavePng((std::filesystem::path(dir) / "operator_levers.png").string(), 640, 360, pixels);
    // Over each lever's knob the picture shows the hand (skin, lit or shaded), not the red knob.
    for (const char* knob : {"Turntable/Operator/Console/LeverL/Knob", "Turntable/Operator/Console/LeverR/Knob"}) {
        const Vector3 sp = cam->WorldToScreenPoint(T(knob)->position());
        // Screen y counts up from the bottom while image rows count down from the top, so it is
        // flipped: a y of 100 is row 259.
        const int x = static_cast<int>(sp.x), y = 359 - static_cast<int>(sp.y);
        const size_t i = (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 4;
        const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
        // Green must exceed 60 percent of red, which a red knob fails: with red at 200, green has
        // to be above 120. The next two checks rule out the bluish background and pixels too dark
        // to judge.
        EXPECT_GT(g * 10, r * 6) << knob << ": " << r << "," << g << "," << b;
        EXPECT_GT(r, b + 15) << knob << ": " << r << "," << g << "," << b;
        EXPECT_GT(r, 60) << knob << ": " << r << "," << g << "," << b;
    }
}

TEST_F(JointRigTemplate, PictureOfTheUnfoldedRig) {
    ASSERT_TRUE(engine::RenderHost::EnableHeadless(640, 360)) << "no EGL offscreen context on this machine";
    T("Unfold")->GetComponent<JointItems::JointItemSequenceAction>()->BeginSequenceAction();
    auto* telescope = Joint<JointItems::LineItem>("Turntable/ArmPivot/Telescope");
    // Runs alongside the unfold sequence, which does not drive the telescope; five seconds are
    // enough for both to finish.
    Hold(telescope, 1);
    world.RunFor(5.0);
    auto* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({-5.5f, 3.2f, 6.5f});
    camObj->transform()->LookAt(Vector3(0, 1.3f, 1.2f));
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->fieldOfView = 50;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color(0.55f, 0.7f, 0.85f, 1);
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({45, 150, 0});
    sun->AddComponent<engine::Light>();
    world.Step();
    const auto pixels = engine::RenderHost::ReadScreenPixels();
    ASSERT_EQ(pixels.size(), 640u * 360u * 4u);
    if (const char* dir = std::getenv("PARKSIM_SHOT_DIR"))
        engine::gfx::SavePng((std::filesystem::path(dir) / "joint_test_rig.png").string(), 640, 360, pixels);
    // The hook at the telescope's end is in the picture, drawn (not the background).
    const Vector3 sp = cam->WorldToScreenPoint(T("Turntable/ArmPivot/Seg1/Seg2/Tip")->position());
    // A point behind the camera can also give x and y inside the picture, so the depth must be
    // positive as well.
    ASSERT_TRUE(sp.x >= 0 && sp.x < 640 && sp.y >= 0 && sp.y < 360 && sp.z > 0);
}

}  // namespace

namespace {

class CraneTruckRam : public vehicletest::ShippedContent {};

// The crane truck's lifting ram: aimed at the boom's underside and stretched to reach it, with the boom lowered
// and as the boom rises.
TEST_F(CraneTruckRam, TheRamReachesTheBoomAtEveryLift) {
    MakeGround();
    engine::GameObject* crane = Spawn("Bus/crane1", {0, 1, 0});
    ASSERT_NE(crane, nullptr);
    world.Steps(2);
    const std::string arm = "CraneRoot/Turntable/ArmFrame/ArmPivot";
    engine::Transform* rod = crane->transform()->Find("CraneRoot/Turntable/LiftRam/Rod");
    engine::Transform* target = crane->transform()->Find(arm + "/RamTarget");
    engine::Transform* boomObject = crane->transform()->Find(arm);
    ASSERT_TRUE(rod && target && boomObject);
    auto* boom = boomObject->GetComponent<JointItems::RotateLocalItem>();
    ASSERT_NE(boom, nullptr);
    // As built, with the boom lowered.
    EXPECT_LT(glm::length(rod->TransformPoint({0, 0, 1}) - target->position()), 0.05f);
    // The order goes up, down and up again, so the rod has to shorten as well as stretch.
    for (float degrees : {0.0f, 30.0f, 10.0f, 75.0f}) {
        SCOPED_TRACE(degrees);
        boom->SetTargetValue(degrees, true);
        // One step is all the ram gets to follow the boom's new angle before it is measured.
        world.Step();
        const engine::Vector3 end = rod->TransformPoint({0, 0, 1});  // the rod's far end (one unit of its scale)
        EXPECT_LT(glm::length(end - target->position()), 0.03f);
    }
    // The loop ends at 75 degrees. The rod's far end is at 1 on its own z axis, so its z scale is
    // what carries the stretch.
    EXPECT_GT(rod->localScale().z, 1.5f) << "a raised boom stretches the rod";
}

}  // namespace
