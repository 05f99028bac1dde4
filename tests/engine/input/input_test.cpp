/*
 * Feeds keys, mouse, fingers, axes and buttons into the input layer and checks what a game would
 * read back. Injected events wait in a queue until a frame begins; the frame then turns them into
 * edges, held states, touches and scroll, and moves the keyboard ramps on by its time step. Axis
 * values and button holds set from code read back at once, though a button's edges still wait for
 * the next frame. The state is static and shared by the tests, so the fixture resets it before and
 * after each one. In the table tests a row starts from the state the row before it left, so the
 * order of rows matters.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/base/settings.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::ResetForTests(); }
    void TearDown() override { Input::ResetForTests(); }
    // The 0.1 s default makes ramps easy to work out: a rate of 3 per second moves an axis by 0.3
    // in a frame.
    static void Frame(double dt = 0.1) { Input::BeginFrame(dt); }
};

// Walks one key through a table of frames. A Click row injects both events before the frame, so
// down and up are true together while held is false: the key has already gone up when the frame is
// read.
TEST_F(InputTest, KeysGoDownStayHeldAndGoUpAcrossFrames) {
    enum Step { None, Press, Release, Click /* press and release between two frames */ };
    struct Row {
        Step step;
        bool down, held, up;
    } rows[] = {
        {Press, true, true, false},    {None, false, true, false},  {Press, false, true, false},  // repeat: no edge
        {Release, false, false, true}, {None, false, false, false}, {Click, true, false, true},
        {None, false, false, false},
    };
    int frame = 0;
    for (const Row& r : rows) {
        if (r.step == Press || r.step == Click) Input::InjectKey(KeyCode::A, true);
        if (r.step == Release || r.step == Click) Input::InjectKey(KeyCode::A, false);
        // This holds for the first press only; the later Press row is a repeat, and there the key
        // is already held before its frame begins.
        if (r.step == Press && frame == 0) {
            EXPECT_FALSE(Input::GetKey(KeyCode::A));  // queued until the frame begins
        }
        Frame();
        EXPECT_EQ(Input::GetKeyDown(KeyCode::A), r.down) << "frame " << frame;
        EXPECT_EQ(Input::GetKey(KeyCode::A), r.held) << "frame " << frame;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::A), r.up) << "frame " << frame;
        // A is the one key in play here, so the "any" edge must match its own edge, repeat row
        // included.
        EXPECT_EQ(Input::anyKeyDown(), r.down) << "frame " << frame;
        EXPECT_FALSE(Input::GetKey(KeyCode::B));
        ++frame;
    }
    Input::InjectKey(KeyCode::Escape, true);
    Frame();
    EXPECT_TRUE(Input::GetBackKeyDown());
    Frame();
    EXPECT_FALSE(Input::GetBackKeyDown());
    // None and Count are enum bounds and not keys, so injecting them must leave no edge behind.
    Input::InjectKey(KeyCode::None, true);  // ignored
    Input::InjectKey(KeyCode::Count, true);
    Frame();
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputTest, TouchZeroMirrorsTheMouse) {
    Input::InjectMousePosition({10, 20});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);  // hovering is no touch
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));

    // Rows build on each other from (10, 20). Moving to (15, 20) gives a delta of (5, 0), and the
    // release row moves to (15, 30) in the same frame, so its Ended touch still carries the delta
    // (0, 10).
    struct Row {
        Vector2 move;  // new position (or none when negative)
        int button;    // 1 press, -1 release, 0 nothing
        int count;
        TouchPhase phase;
        Vector2 delta;
    } rows[] = {
        {{-1, -1}, 1, 1, TouchPhase::Began, {0, 0}},
        {{15, 20}, 0, 1, TouchPhase::Moved, {5, 0}},
        {{-1, -1}, 0, 1, TouchPhase::Stationary, {0, 0}},
        {{15, 30}, -1, 1, TouchPhase::Ended, {0, 10}},
    };
    for (const Row& r : rows) {
        if (r.move.x >= 0) Input::InjectMousePosition(r.move);
        if (r.button) Input::InjectMouseButton(0, r.button > 0);
        Frame();
        ASSERT_EQ(Input::touchCount(), r.count);
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, r.phase);
        EXPECT_EQ(t.deltaPosition, r.delta);
        EXPECT_EQ(t.position, Input::mousePosition());
        EXPECT_EQ(Input::GetMouseButtonDown(0), r.button > 0);
        EXPECT_EQ(Input::GetMouseButtonUp(0), r.button < 0);
    }
    // An ended touch is reported for one frame and is gone in the next.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // A click between two frames: Began now, Ended next frame; the button shows both edges at once.
    Input::InjectMouseButton(0, true);
    Input::InjectMouseButton(0, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    // A touch holds a single phase, so a click within one frame needs two frames to show both
    // Began and Ended. The button has separate down and up flags and needs one.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // The right button is no touch; scroll lasts one frame.
    Input::InjectMouseButton(1, true);
    Input::InjectScroll({0, 2});
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    // A button index with no state behind it reads as not held.
    EXPECT_FALSE(Input::GetMouseButton(5));
}

TEST_F(InputTest, InjectedFingersFollowTheirPhases) {
    Input::InjectMouseButton(0, true);
    Input::InjectTouch(1, {100, 100}, TouchPhase::Began);
    Input::InjectTouch(2, {200, 50}, TouchPhase::Began);
    Input::InjectTouch(2, {200, 50}, TouchPhase::Ended);  // a tap between two frames
    Frame();
    // Three touches: the held mouse button as finger 0, then fingers 1 and 2. The tap of finger 2
    // counts although it ended before the frame began.
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // the mouse comes first
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Began);

    Input::InjectTouch(1, {110, 90}, TouchPhase::Moved);
    Frame();
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(10, -10));
    // Nothing was injected for finger 2 since the last frame; its Ended was held back so that
    // Began could be seen first.
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Ended);

    Input::InjectTouch(1, {110, 90}, TouchPhase::Canceled);
    Frame();
    // Finger 2 is gone after its Ended frame, while the cancelled finger 1 is still listed for one
    // frame with its last phase.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    Frame();
    // Mouse button 0 was never released, so its touch is the one left.
    EXPECT_EQ(Input::touchCount(), 1);

    LogCapture log;
    // A bad index gives back a touch with fingerId -1 and logs the index and the count, so a
    // caller can test the id.
    Touch none = Input::GetTouch(4);
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "Input.GetTouch: index 4 is out of range (touchCount 1)"));
}

TEST_F(InputTest, OnScreenButtonAndArrowKeysDriveTheSameAxis) {
    EXPECT_TRUE(Input::IsAxisDefined("Horizontal"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);

    // A held on-screen steering button sets the axis; it reads as set, without a ramp.
    Input::SetAxis("Horizontal", 1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);

    // The left arrow ramps the keyboard part; the larger magnitude wins.
    Input::InjectKey(KeyCode::LeftArrow, true);
    Frame();
    // One 0.1 s frame at sensitivity 3 puts the keyboard part at -0.3. The set value 1 has the
    // larger magnitude, so it is the one read.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
    Input::SetAxis("Horizontal", 0);  // button released: the keys show through
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5);
    // The raw read skips the ramp: a held key counts as a full -1 while the smoothed value is
    // still -0.3.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    // Ten frames of 0.3 would reach -3.3 in total, so the ramp is sure to be clamped at -1.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1);
    Input::SetAxis("Horizontal", 0.5f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1);
    Input::InjectKey(KeyCode::LeftArrow, false);
    // With the key up, gravity takes the keyboard part from -1 back to 0 in four frames, and the
    // set value of 0.5 shows through again.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    Input::ClearAxis("Horizontal");
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);

    // Names no control has set read 0; setting one defines it.
    EXPECT_FALSE(Input::IsAxisDefined("BoatThrottle"));
    EXPECT_EQ(Input::GetAxis("BoatThrottle"), 0);
    Input::SetAxis("BoatThrottle", -0.25f);
    EXPECT_TRUE(Input::IsAxisDefined("BoatThrottle"));
    EXPECT_EQ(Input::GetAxisRaw("BoatThrottle"), -0.25f);
}

// Steps keyboard axes through tables of key changes, one 0.1 s frame per row, and compares the
// ramp after each frame. The same runner serves default settings, changed settings, a new axis and
// settings read from configuration.
TEST_F(InputTest, KeyboardRampFollowsItsSettings) {
    struct Row {
        const char* what;
        KeyCode press, release;  // None: no change
        float expected;
    };
    auto run = [](const char* axis, const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            // Press and release go in before the same frame, so a reversal row never has an idle
            // frame between the two keys.
            if (r.press != KeyCode::None) Input::InjectKey(r.press, true);
            if (r.release != KeyCode::None) Input::InjectKey(r.release, false);
            Input::BeginFrame(0.1);
            EXPECT_NEAR(Input::GetAxis(axis), r.expected, 1e-5) << axis << ": " << r.what;
        }
    };
    // On reversal the 0.6 from the right arrow drops to 0 before the step of -0.3; without the
    // snap it would read 0.3. In the last row both directions are held, which counts as no
    // direction, so gravity brings -0.3 to 0.
    run("Horizontal", {
        {"0.1 s at sensitivity 3", KeyCode::RightArrow, KeyCode::None, 0.3f},
        {"0.2 s", KeyCode::None, KeyCode::None, 0.6f},
        {"reversal snaps through zero", KeyCode::LeftArrow, KeyCode::RightArrow, -0.3f},
        {"released: gravity 3", KeyCode::None, KeyCode::LeftArrow, 0.0f},
        {"D key", KeyCode::D, KeyCode::None, 0.3f},
        {"", KeyCode::None, KeyCode::None, 0.6f},
        {"", KeyCode::None, KeyCode::None, 0.9f},
        {"clamped at 1", KeyCode::None, KeyCode::None, 1.0f},
        {"gravity", KeyCode::None, KeyCode::D, 0.7f},
        {"", KeyCode::None, KeyCode::None, 0.4f},
        {"A after D: snaps through zero", KeyCode::A, KeyCode::None, -0.3f},
        {"A and D held cancel: gravity", KeyCode::D, KeyCode::None, 0.0f},
    });

    Input::ResetForTests();
    // The values are sensitivity, gravity, snap and dead zone. Without snap the reversal has to
    // travel the whole way: 1.0 - 10 * 0.1 = 0, and -1 one frame later. Gravity 1 then gives back
    // just 0.1 per frame.
    Input::SetAxisSettings("Vertical", {10, 1, false, 0.001f});
    run("Vertical", {
        {"sensitivity 10", KeyCode::UpArrow, KeyCode::None, 1.0f},
        {"no snap on reversal", KeyCode::S, KeyCode::UpArrow, 0.0f},
        {"", KeyCode::None, KeyCode::None, -1.0f},
        {"gravity 1", KeyCode::None, KeyCode::S, -0.9f},
    });
    EXPECT_EQ(Input::GetAxisSettings("Vertical").sensitivity, 10);

    Input::ResetForTests();
    // The negative keys come first, then the positive ones. With a dead zone of 0.5 the first ramp
    // value, 0.3, reads as 0, while 0.6 is passed on unscaled.
    Input::DefineAxis("CraneHorizontal", {KeyCode::J}, {KeyCode::L}, {3, 3, true, 0.5f});
    run("CraneHorizontal", {
        {"inside the dead zone", KeyCode::L, KeyCode::None, 0.0f},
        {"outside", KeyCode::None, KeyCode::None, 0.6f},
    });
    // The raw value comes from the held key, so the dead zone does not touch it.
    EXPECT_EQ(Input::GetAxisRaw("CraneHorizontal"), 1);

    // The settings file and --set reach every keyboard axis; a bad rate is refused and named.
    Input::ResetForTests();
    Settings::Clear();
    Settings::Set("input.sensitivity", "5");
    Settings::Set("input.gravity", "-2");
    Settings::Set("input.snap", "false");
    LogCapture log;
    Input::ApplySettings();
    // Settings are global as well, so they are cleared once applied; the axes keep the values they
    // took.
    Settings::Clear();
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "input.gravity"));
    for (const char* axis : {"Horizontal", "Vertical"}) {
        EXPECT_EQ(Input::GetAxisSettings(axis).sensitivity, 5) << axis;
        // The refused -2 leaves gravity at its default 3, and the other two settings still apply.
        EXPECT_EQ(Input::GetAxisSettings(axis).gravity, 3) << axis;
        EXPECT_FALSE(Input::GetAxisSettings(axis).snap) << axis;
    }
    run("Horizontal", {
        {"sensitivity 5", KeyCode::RightArrow, KeyCode::None, 0.5f},
        {"no snap on reversal", KeyCode::LeftArrow, KeyCode::RightArrow, 0.0f},
    });
}

TEST_F(InputTest, VirtualButtonsFromKeysAndCode) {
    // Space holds "Jump" as a button and drives it as an axis.
    Input::InjectKey(KeyCode::Space, true);
    Frame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_GT(Input::GetAxis("Jump"), 0);
    Input::InjectKey(KeyCode::Space, false);
    Frame();
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));

    // An on-screen brake: held at once, its edges show in the next frame for one frame.
    Input::SetButton("Jump", true);
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    // Code already holds the button, so Space becomes a second holder. The button stays down until
    // both let go, and its up edge comes with the last release.
    Input::InjectKey(KeyCode::Space, true);  // already held: no second edge
    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    Input::SetButton("Jump", false);
    EXPECT_TRUE(Input::GetButton("Jump"));  // Space still holds it
    Input::InjectKey(KeyCode::Space, false);
    Frame();
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    Frame();
    EXPECT_FALSE(Input::GetButtonUp("Jump"));

    // Pressed and released within one frame: both edges next frame.
    Input::SetButton("ReleaseCargo", true);
    Input::SetButton("ReleaseCargo", false);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("ReleaseCargo"));
    EXPECT_TRUE(Input::GetButtonUp("ReleaseCargo"));
    EXPECT_FALSE(Input::GetButton("ReleaseCargo"));
    EXPECT_FALSE(Input::GetButton("NoSuchButton"));
}

TEST_F(InputTest, BlockedHookHidesPointerInputButNotTheRawPointer) {
    bool overlay = false;
    // The hook is asked on each read, so changing the flag takes effect without a new frame. It
    // captures a local by reference, so it has to be removed before the test returns.
    Input::SetInputBlocked([&] { return overlay; });
    Input::InjectMousePosition({40, 60});
    Input::InjectMouseButton(0, true);
    Input::InjectTouch(1, {5, 5}, TouchPhase::Began);
    Input::InjectScroll({0, 1});
    Input::InjectKey(KeyCode::Space, true);
    Frame();
    overlay = true;
    EXPECT_TRUE(Input::pointerBlocked());
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // While blocked, the pointer reads as (-1, -1) and not as its last position.
    EXPECT_EQ(Input::mousePosition(), Vector2(-1, -1));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    EXPECT_TRUE(Input::anyKeyDown());  // the key, not the mouse
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    {
        LogCapture log;
        // The blocked touch count is 0, so even index 0 is out of range here.
        EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    }
    // The overlay reads the pointer itself.
    EXPECT_EQ(Input::RawPointerPosition(), Vector2(40, 60));
    EXPECT_TRUE(Input::RawPointerHeld());
    EXPECT_TRUE(Input::RawPointerDown());
    // The raw list still holds the mouse touch at index 0 and finger 1 behind it.
    EXPECT_EQ(Input::RawTouchCount(), 2);
    EXPECT_EQ(Input::RawGetTouch(1).fingerId, 1);

    overlay = false;
    // No frame has run since the block: the touches were hidden, not dropped.
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::SetInputBlocked(nullptr);
    EXPECT_FALSE(Input::pointerBlocked());
}

TEST_F(InputTest, SimulatedTiltAndKeyNames) {
    // At rest the simulated device reads (0, 0, -1), and a reset brings that back.
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
    Input::SetAcceleration({0.25f, -0.9f, -0.3f});
    Frame();
    EXPECT_EQ(Input::acceleration().x, 0.25f);
    Input::ResetForTests();
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
    EXPECT_EQ(Input::frameCount(), 0);

    // Value 0 is left out because "None" does not map back to a key, as checked below. The loop
    // also catches a key added to the enum without a name of its own.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeName(KeyCode::Alpha0), "Alpha0");
    EXPECT_EQ(KeyCodeName(KeyCode::F12), "F12");
    EXPECT_EQ(KeyCodeName(KeyCode::Count), "None");
    // Name lookup is case-sensitive: "a" is no key although "A" is.
    EXPECT_FALSE(KeyCodeFromName("a"));
    EXPECT_FALSE(KeyCodeFromName("None"));
}

}  // namespace
}  // namespace engine
