#pragma once
// Input: keyboard, pointer and touches, simulated device tilt, and named virtual axes and buttons.
// A static facade for the main thread.
//
// Frame protocol: the platform backend (or a test) injects events between frames; the engine then calls
// BeginFrame(unscaledDt) first thing in the frame. BeginFrame clears last frame's "down"/"up" flags,
// applies the queued events in order (so a press and release between two frames shows both "down" and
// "up" in one frame) and advances the keyboard-driven axes. Reads during the frame see that state.
//
// Pointer: the mouse acts as touch 0 (fingerId 0) while its left button is held; injected fingers
// should use ids from 1. Positions are pixels with the origin at the bottom-left of the screen.
// A touch that begins and ends between two frames reads Began in one frame and Ended in the next.
//
// Virtual axes and buttons share one name space. Built in: "Horizontal" (LeftArrow/A negative,
// RightArrow/D positive), "Vertical" (DownArrow/S, UpArrow/W), "Jump" (Space), "Submit" (Return),
// "Cancel" (Escape). Each of them is an axis and a button (held while any of its keys is). Keyboard
// values ramp toward ±1 at `sensitivity` per second, fall back to 0 at `gravity` per second and, with
// `snap`, jump to 0 when the direction reverses; GetAxis reads values within `dead` of 0 as 0.
// A value set by code or an on-screen control (SetAxis) is read as set until changed or cleared. When
// both a code-set value and the keyboard drive one axis, the one with the larger magnitude wins (ties:
// the code-set value), so a released on-screen pedal at 0 never masks the arrow keys.
// SetButton holds take effect at once for GetButton; their "down"/"up" edges show in the next frame
// (after the next BeginFrame), like injected keys, so every reader sees each edge for exactly one frame.
//
// Blocking: while the hook given to SetInputBlocked returns true (a full-screen ad overlay), pointer
// and touch reads return nothing (no touches, no buttons, no scroll, position (-1, -1)). Keys and
// virtual axes are not blocked. The overlay itself reads the RawPointer... / RawTouch... functions.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/key_code.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position{0, 0};       // pixels, origin bottom-left
    Vector2 deltaPosition{0, 0};  // movement since the previous frame (0 in the Began frame)
    TouchPhase phase = TouchPhase::Canceled;
};

// How a keyboard-driven axis moves (per axis).
struct AxisSettings {
    float sensitivity = 3;  // units per second toward the pressed direction
    float gravity = 3;      // units per second back to 0 when no key of the axis is held
    bool snap = true;       // jump to 0 first when the pressed direction is opposite to the value
    float dead = 0.001f;    // |value| below this reads as 0
};

class Input {
public:
    // --- keyboard ---
    // True while the key is held.
    static bool GetKey(KeyCode key);
    // True in the frame the key went down.
    static bool GetKeyDown(KeyCode key);
    // True in the frame the key went up.
    static bool GetKeyUp(KeyCode key);
    // True while any key or (unblocked) mouse button is held.
    static bool anyKey();
    // True in a frame where any key or (unblocked) mouse button went down.
    static bool anyKeyDown();
    // The device's back key (Escape) went down this frame.
    static bool GetBackKeyDown();

    // --- pointer and touches (blocked while the input-blocked hook says so) ---
    // Mouse position in pixels (origin bottom-left); (-1, -1) while blocked.
    static Vector2 mousePosition();
    // Mouse button 0 (left), 1 (right), 2 (middle) held / went down / went up this frame.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Scroll wheel movement this frame (y > 0: away from the user).
    static Vector2 mouseScrollDelta();
    // Number of touches this frame (the mouse counts as touch 0 while its left button is held).
    static int touchCount();
    // Touch i in [0, touchCount); out of range gives an empty touch (fingerId -1) and an error line.
    static Touch GetTouch(int index);

    // --- raw pointer for the overlay that blocks the rest ---
    static Vector2 RawPointerPosition();
    // Left mouse button held / went down / went up this frame, ignoring the blocked hook.
    static bool RawPointerHeld();
    static bool RawPointerDown();
    static bool RawPointerUp();
    static int RawTouchCount();
    static Touch RawGetTouch(int index);
    // While `blocked` returns true, pointer and touch input reads as none; an empty function never blocks.
    static void SetInputBlocked(std::function<bool()> blocked);
    // True while pointer input is blocked.
    static bool pointerBlocked();

    // --- typed text ---
    // The text typed since the previous frame (UTF-8, as the keyboard layout composed it; no control keys).
    static const std::string& inputString();

    // --- device tilt (simulated on desktop) ---
    // Acceleration in g along the device axes (x right, y up, z out of the screen); default (0, 0, -1), lying flat.
    static Vector3 acceleration();
    // Sets the simulated acceleration (settings, a developer key or a test).
    static void SetAcceleration(Vector3 g);

    // --- virtual axes and buttons ---
    // The axis value in [-1, 1]: keyboard ramp and code-set value combined (see above); 0 for unknown names.
    static float GetAxis(std::string_view name);
    // Like GetAxis without ramp and dead zone: keys give -1, 0 or 1.
    static float GetAxisRaw(std::string_view name);
    // Sets the code/on-screen value of an axis (creating the axis); read as set until changed or cleared.
    static void SetAxis(std::string_view name, float value);
    // Forgets the code-set value; the keyboard part (if any) goes on.
    static void ClearAxis(std::string_view name);
    // True while a bound key or a SetButton hold keeps the button down.
    static bool GetButton(std::string_view name);
    // True in the frame the button went down / up.
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // Presses or releases a virtual button from code or an on-screen control (creating it).
    static void SetButton(std::string_view name, bool pressed);
    // True for built-in names, names given to DefineAxis and names set by SetAxis/SetButton.
    static bool IsAxisDefined(std::string_view name);
    // Defines (or redefines) a keyboard-driven axis and button.
    static void DefineAxis(std::string_view name, std::vector<KeyCode> negative, std::vector<KeyCode> positive,
                           AxisSettings settings = {});
    // Ramp settings of an axis (creating it); defaults for an unknown name on read.
    static void SetAxisSettings(std::string_view name, AxisSettings settings);
    static AxisSettings GetAxisSettings(std::string_view name);
    // Gives every keyboard-driven axis the ramp of the settings "input.sensitivity", "input.gravity" and
    // "input.snap" (each kept as it is when the setting is absent; negative or non-finite rates are refused with
    // a log line). The application calls it once its settings are loaded.
    static void ApplySettings();

    // --- frame and injection ---
    // Starts a frame: clears last frame's edges, applies queued events, advances keyboard axes by unscaledDt.
    static void BeginFrame(double unscaledDt);
    // Number of BeginFrame calls since start (or the last ResetForTests).
    static long long frameCount();
    static void InjectKey(KeyCode key, bool down);
    static void InjectMouseButton(int button, bool down);
    static void InjectMousePosition(Vector2 position);
    // Adds scroll movement for the coming frame.
    static void InjectScroll(Vector2 delta);
    // Adds typed text for the coming frame.
    static void InjectText(std::string_view utf8);
    static void InjectTouch(int fingerId, Vector2 position, TouchPhase phase);
    // Back to the start state: no keys, no touches, built-in axes only, no hook, default tilt.
    static void ResetForTests();
};

}  // namespace engine
