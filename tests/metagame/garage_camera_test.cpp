// The garage camera rig and turntable: drag axes, drift, pitch limits, reset, screen scaling, time scale 0; and
// the lock-icon pop.
#include <gtest/gtest.h>

#include <cmath>

#include "core/notification_center.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/testing/world.h"
#include "engine/ui/screen.h"
#include "metagame/garage_camera.h"
#include "world/unlock_animate.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Exercises the camera rig and the turntable mostly by calling Step(drag, seconds) directly, so
// every angle can be worked out by hand, and otherwise through whole world frames with the "TX"
// input axis. In both components angle is the target and nowAngle the shown value easing after it.
// The first world.Step() runs Start, which scales speed and registers for "ResetCamera", so it
// must come before any test posts that. The fixture clears the shared input state on both sides of
// a test and fixes the screen at 1280 pixels wide, where speed is 0.5.
class GarageCameraTest : public ::testing::Test {
protected:
    GarageCameraTest() {
        engine::Input::ResetForTests();
        engine::ui::Screen::SetSize(1280, 720);
    }
    ~GarageCameraTest() override { engine::Input::ResetForTests(); }
    engine::testing::World world;
};

TEST_F(GarageCameraTest, SpeedIsScaledToTheScreenWidthAtStart) {
    // The width has to be set before the first step, because Start reads it. Half of 1280 doubles
    // the speed: 0.5 x 1280 / 640 = 1.
    engine::ui::Screen::SetSize(640, 360);
    auto* cam = GameObject::Create("Rig")->AddComponent<CameraTouchCtrl>();
    auto* table = GameObject::Create("Table")->AddComponent<CarTouchRota>();
    world.Step();
    EXPECT_FLOAT_EQ(cam->speed, 1.0f);
    EXPECT_FLOAT_EQ(table->speed, 1.0f);
}

TEST_F(GarageCameraTest, CameraFollowsTheDragWithinItsPitchLimitsAndJumpsBackOnReset) {
    auto* cam = GameObject::Create("Rig")->AddComponent<CameraTouchCtrl>();
    cam->angle = {30, 10, 0};
    cam->nowAngle = cam->angle;
    world.Step();  // Start: oldAngle = angle, registered for "ResetCamera"
    const Vector3 start = cam->oldAngle;
    EXPECT_EQ(start, Vector3(30, 10, 0));

    const float y0 = cam->angle.y;
    cam->Step(0, 0, 1.0f);  // no drag: drifts by -3 degrees a second
    EXPECT_NEAR(cam->angle.y, y0 - 3.0f, 1e-4f);
    cam->Step(4, 0, 0.5f);  // TX 4 x speed 0.5 x 0.5 s = +1, drift -1.5
    EXPECT_NEAR(cam->angle.y, y0 - 3.5f, 1e-4f);
    // Each step adds 100 x 0.5 x 0.1 = 5 degrees, so the pitch meets the limit on the 12th step
    // (30 + 60 = 90, held at 89) and the others push against it.
    for (int i = 0; i < 50; ++i) cam->Step(0, -100, 0.1f);  // dragging up: pitch stops at 89
    EXPECT_FLOAT_EQ(cam->angle.x, 89.0f);
    // From 89 the target reaches 2 on the 18th step; the other 32 steps give nowAngle 3.2 s to
    // catch up.
    for (int i = 0; i < 50; ++i) cam->Step(0, 100, 0.1f);  // down: stops at 2
    EXPECT_FLOAT_EQ(cam->angle.x, 2.0f);
    EXPECT_NEAR(cam->nowAngle.x, 2.0f, 0.5f);  // eased towards the target
    EXPECT_NEAR(cam->transform()->eulerAngles().x, cam->nowAngle.x, 1e-3f);

    NotificationCenter::DefaultCenter()->PostNotification(nullptr, "ResetCamera");
    // Checked without a step in between: the post is handled at once, and nowAngle jumps instead
    // of easing.
    EXPECT_EQ(cam->angle, start);
    EXPECT_EQ(cam->nowAngle, start);
}

TEST_F(GarageCameraTest, TurntableTurnsByItselfUnlessBothSwitchesAreOff) {
    struct Case {
        bool canRota, useAutoRota;
        float tx, expectedY;
    };
    const Case cases[] = {
        {true, true, 0, -3},     // drift only
        {true, true, 2, -4},     // drag (2 x 0.5) plus drift
        {false, true, 2, -3},    // no drag, still drifts
        {true, false, 2, -1},    // drag only
        {false, false, 2, 0},    // stands still
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.canRota << c.useAutoRota << " tx " << c.tx);
        // A new turntable per case starts from angle 0, so the expected values are plain totals
        // for one second.
        auto* table = GameObject::Create("Table")->AddComponent<CarTouchRota>();
        table->canRota = c.canRota;
        table->useAutoRota = c.useAutoRota;
        table->Step(c.tx, 1.0f);
        EXPECT_FLOAT_EQ(table->angle.y, c.expectedY);
    }
}

TEST_F(GarageCameraTest, TurntableResetKeepsTheRemainderOfAFullTurnAndEasesBack) {
    auto* table = GameObject::Create("Table")->AddComponent<CarTouchRota>();
    world.Step();
    // Two full turns and 5 degrees more: -725 = 2 x -360 - 5. Keeping only the -5 leaves the pose
    // the same and spares the table from unwinding both turns.
    table->angle = {0, -725, 0};
    table->nowAngle = {0, -725, 0};
    NotificationCenter::DefaultCenter()->PostNotification(nullptr, "ResetCamera");
    EXPECT_FLOAT_EQ(table->nowAngle.y, -5.0f);
    EXPECT_FLOAT_EQ(table->angle.y, 0.0f);
    // With the drift on, the target would keep moving by -3 degrees a second and nowAngle could
    // not settle at 0.
    table->useAutoRota = false;
    for (int i = 0; i < 100; ++i) table->Step(0, 0.05f);
    EXPECT_NEAR(table->nowAngle.y, 0.0f, 0.01f);
}

TEST_F(GarageCameraTest, DragAxesMoveBothAndNothingMovesAtTimeScaleZero) {
    auto* cam = GameObject::Create("Rig")->AddComponent<CameraTouchCtrl>();
    auto* table = GameObject::Create("Table")->AddComponent<CarTouchRota>();
    cam->angle = {20, 0, 0};
    world.Step();
    const float camY = cam->angle.y, tableY = table->angle.y;
    engine::Input::SetAxis("TX", 60);
    world.Step(0.1);
    EXPECT_NEAR(cam->angle.y, camY + 60 * 0.5f * 0.1f - 0.3f, 1e-3f);      // the rig turns with the drag
    EXPECT_NEAR(table->angle.y, tableY - 60 * 0.5f * 0.1f - 0.3f, 1e-3f);  // the turntable against it
    // The axis is still at 60 here, so only the time scale can hold the two still. It is a static
    // value and is set back to 1 at the end for whatever runs next.
    engine::Time::timeScale = 0;
    const Vector3 camNow = cam->nowAngle, tableNow = table->nowAngle;
    world.Steps(10);
    EXPECT_EQ(cam->nowAngle, camNow);
    EXPECT_EQ(table->nowAngle, tableNow);
    engine::Time::timeScale = 1;
}

TEST_F(GarageCameraTest, LockPopShrinksBothPartsInTurnAndSpringsBack) {
    GameObject* shackle = GameObject::Create("Shackle");
    GameObject* body = GameObject::Create("Body");
    shackle->transform()->SetLocalScale({2, 2, 2});
    auto* pop = GameObject::Create("Lock")->AddComponent<UnlockAnimate>();
    pop->list = {shackle->transform(), body->transform()};
    // Start records the scales the parts return to, so the shackle gets its 2 before this step.
    // The body keeps the default 1, which makes its popped size 0.5.
    world.Step();
    EXPECT_EQ(pop->s1, Vector3(2, 2, 2));
    pop->shake();
    world.Step(0.001);  // the second part pops at once, the first not yet
    EXPECT_NEAR(body->transform()->localScale().x, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(shackle->transform()->localScale().x, 2.0f);
    world.Step(0.1);
    EXPECT_LT(shackle->transform()->localScale().x, 1.95f);  // popped 0.1 s later, springing back
    world.RunFor(0.8);
    EXPECT_NEAR(shackle->transform()->localScale().x, 2.0f, 1e-3f);
    EXPECT_NEAR(body->transform()->localScale().x, 1.0f, 1e-3f);
}

}  // namespace
