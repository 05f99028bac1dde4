/*
 * Turns input events that arrive between frames into a stable state that game code polls during a
 * frame. The Inject functions queue events or add to pending scroll and text; BeginFrame clears
 * the previous edges, replays the queue in order, then works out touch phases, axis ramps and
 * button edges. Finger events that would hide a phase from readers are carried over to the next
 * frame. Everything lives in one State reached through S(). SetAxis and SetButton write to an axis
 * directly, but button edges wait for BeginFrame.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/base/text.h"

namespace engine {

namespace {

constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kButtons = 3;
const Vector2 kNoPointer{-1, -1};

// The held flag lasts across frames, while down and up are cleared by BeginFrame. A press and
// release in one batch leaves held false with both edges true, so a quick tap is not lost.
struct Edges {
    bool held = false, down = false, up = false;
    // Applies a press or release; a repeated press while held is no edge.
    void Apply(bool press) {
        if (press && !held) held = down = true;
        if (!press && held) {
            held = false;
            up = true;
        }
    }
};

// Which fields count depends on kind: keys and buttons use code and down, a mouse move uses
// position, and a finger uses code, position and phase.
struct Event {
    enum Kind { Key, MouseButton, MousePosition, Finger } kind;
    int code = 0;  // key, button or finger id
    bool down = false;
    Vector2 position{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

struct Finger {
    int id = 0;
    // previous is the position at the start of the frame; the touch's delta is measured from it.
    Vector2 position{0, 0}, previous{0, 0};
    TouchPhase phase = TouchPhase::Began;
    bool changedThisFrame = false;  // an event set its phase this frame
};

struct Axis {
    AxisSettings settings;
    std::vector<KeyCode> negative, positive;
    // Keyboard ramp value, moved by BeginFrame and stored before the dead zone is applied.
    float keyValue = 0;
    // Empty means code has no say in the axis; a stored 0 is a real value that takes part in
    // Combine.
    std::optional<float> codeValue;
    // Button part.
    bool codeHeld = false;
    // Kept apart from codeHeld so that a press and release between two frames still yields both
    // edges.
    bool codePressed = false, codeReleased = false;  // since the last BeginFrame
    bool wasHeld = false;                           // combined hold at the last BeginFrame
    bool down = false, up = false;                  // edges of this frame
};

struct State {
    std::array<Edges, kKeys> keys{};
    std::array<Edges, kButtons> mouse{};
    Vector2 mousePos{0, 0};
    // The pending values collect until BeginFrame moves them into the readable ones, so reads stay
    // constant within a frame.
    Vector2 scroll{0, 0}, pendingScroll{0, 0};
    std::string typed, pendingTyped;
    // The mouse as touch 0.
    bool mouseTouchActive = false;
    // Set when the button is released in the frame that must still show Began; BeginFrame then
    // ends the touch one frame later.
    bool mouseTouchEndNext = false;
    Touch mouseTouch;
    Vector2 mouseTouchPrevious{0, 0};
    std::vector<Finger> fingers;
    std::vector<Event> queue, carried;  // carried: events held back for the next frame
    Vector3 acceleration{0, 0, -1};
    std::function<bool()> blocked;
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, Axis, std::less<>> axes;
    long long frame = 0;

    // The built-in axes are bound here, so ResetForTests gets them back just by assigning a new
    // State.
    State() {
        DefineDefault("Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D});
        DefineDefault("Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W});
        DefineDefault("Jump", {}, {KeyCode::Space});
        DefineDefault("Submit", {}, {KeyCode::Return});
        DefineDefault("Cancel", {}, {KeyCode::Escape});
        // Crane work: slew, luff, telescope, cord (positive hauls in).
        DefineDefault("CraneHorizontal", {KeyCode::J}, {KeyCode::L});
        DefineDefault("CraneArmVertical", {KeyCode::K}, {KeyCode::I});
        DefineDefault("CraneStretchVertical", {KeyCode::U}, {KeyCode::O});
        DefineDefault("CraneCordVertical", {KeyCode::F}, {KeyCode::R});
        // A flying machine: lift (negative climbs) and yaw.
        DefineDefault("LeftVertical", {KeyCode::E}, {KeyCode::Q});
        DefineDefault("LeftHorizontal", {KeyCode::Z}, {KeyCode::X});
    }
    void DefineDefault(const char* name, std::vector<KeyCode> neg, std::vector<KeyCode> pos) {
        Axis& a = axes[name];
        a.negative = std::move(neg);
        a.positive = std::move(pos);
    }
};

// Built on first use, so it is ready even when called from another static initialiser.
State& S() {
    static State s;
    return s;
}

// Rejects 0 as well as Count and above. InjectKey applies the same test, which lets BeginFrame
// index the key array unchecked.
bool ValidKey(KeyCode k) { return static_cast<int>(k) > 0 && static_cast<int>(k) < kKeys; }
const Edges& KeyState(KeyCode k) {
    static const Edges none;
    return ValidKey(k) ? S().keys[static_cast<std::size_t>(k)] : none;
}
// The hook runs on each call, so its answer can change within a frame. Events are still applied
// while it blocks; only the reads are masked.
bool Blocked() {
    State& s = S();
    return s.blocked && s.blocked();
}

Axis* FindAxis(std::string_view name) {
    auto it = S().axes.find(name);
    return it == S().axes.end() ? nullptr : &it->second;
}
// Creates the axis when the name is new, so the writing functions use it, while plain reads use
// FindAxis and leave the map alone.
Axis& AxisOf(std::string_view name) {
    auto& axes = S().axes;
    auto it = axes.find(name);
    if (it == axes.end()) it = axes.emplace(std::string(name), Axis{}).first;
    return it->second;
}

bool AnyHeld(const std::vector<KeyCode>& keys) {
    return std::any_of(keys.begin(), keys.end(), [](KeyCode k) { return KeyState(k).held; });
}
bool AnyEdge(const std::vector<KeyCode>& keys, bool down) {
    return std::any_of(keys.begin(), keys.end(), [&](KeyCode k) { return down ? KeyState(k).down : KeyState(k).up; });
}
bool KeysHeld(const Axis& a) { return AnyHeld(a.negative) || AnyHeld(a.positive); }
// Opposite keys held together cancel to 0, which BeginFrame treats like no key and lets the value
// fall by gravity.
float KeyTarget(const Axis& a) { return (AnyHeld(a.positive) ? 1.0f : 0.0f) - (AnyHeld(a.negative) ? 1.0f : 0.0f); }

// Lands on the target instead of passing it: from 0.98 toward 1 with a step of 0.05 gives 1, not
// 1.03.
float MoveTowards(float value, float target, float maxStep) {
    if (std::fabs(target - value) <= maxStep) return target;
    return value + (target > value ? maxStep : -maxStep);
}

// The code-set value and the keyboard value combined: the larger magnitude wins, ties go to code.
float Combine(const Axis& a, float keyValue) {
    // With code at 0 and the keyboard at 1 the result is 1; with code at -0.5 and the keyboard at
    // 0.5 the tie gives -0.5.
    if (!a.codeValue) return keyValue;
    return std::fabs(*a.codeValue) >= std::fabs(keyValue) ? *a.codeValue : keyValue;
}

// The pointer is good only until the finger list changes, as adding or erasing may move the
// elements.
Finger* FindFinger(int id) {
    for (Finger& f : S().fingers)
        if (f.id == id) return &f;
    return nullptr;
}

// Applies a finger event; returns false when it must wait for the next frame.
bool ApplyFinger(const Event& e) {
    State& s = S();
    Finger* f = FindFinger(e.code);
    bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
    if (f && f->changedThisFrame) {
        // Let this frame show the touch's Began (or its end) first.
        bool endedNow = f->phase == TouchPhase::Ended || f->phase == TouchPhase::Canceled;
        bool beganNow = f->phase == TouchPhase::Began;
        // After an end, everything for this finger waits. After a Began, an end or another Began
        // waits, but a move passes through and updates the position while the phase stays Began.
        if (endedNow || (beganNow && (ending || e.phase == TouchPhase::Began))) return false;
    }
    if (!f) {
        if (ending) return true;  // the end of a touch never seen
        // A move for an unknown finger also starts a touch, and it reads as Began whatever phase
        // the event had.
        s.fingers.push_back({e.code, e.position, e.position, TouchPhase::Began, true});
        return true;
    }
    if (e.phase == TouchPhase::Began) {  // the same finger id again: a new touch
        f->position = f->previous = e.position;
        f->phase = TouchPhase::Began;
        f->changedThisFrame = true;
        return true;
    }
    // A move leaves the phase alone; BeginFrame compares the positions after all events and
    // decides between Moved and Stationary.
    f->position = e.position;
    if (ending) {
        f->phase = e.phase;
        f->changedThisFrame = true;
    }
    return true;
}

// Updates the button's edges and, for button 0, the mouse touch. A repeated press or release
// changes nothing, so it cannot restart a touch in progress.
void ApplyMouseButton(int button, bool down) {
    State& s = S();
    bool wasHeld = s.mouse[static_cast<std::size_t>(button)].held;
    s.mouse[static_cast<std::size_t>(button)].Apply(down);
    if (button != 0 || wasHeld == down) return;
    if (down) {  // a new press (even right after an end in the same frame) begins touch 0
        s.mouseTouchActive = true;
        s.mouseTouchEndNext = false;
        s.mouseTouch.phase = TouchPhase::Began;
        // Uses the pointer position as of this point in the queue, so a move has to be injected
        // before the press it belongs to.
        s.mouseTouch.position = s.mouseTouchPrevious = s.mousePos;
    } else if (s.mouseTouchActive) {
        if (s.mouseTouch.phase == TouchPhase::Began)
            s.mouseTouchEndNext = true;  // show the Began this frame, the end next frame
        else
            s.mouseTouch.phase = TouchPhase::Ended;
    }
}

// A finger that begins at (10, 10) and moves to (14, 10) in the same batch reports (14, 10) with a
// zero delta. The next frame measures from (14, 10), so those four pixels never appear as
// movement.
Touch FingerTouch(const Finger& f) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.phase == TouchPhase::Began ? Vector2{0, 0} : f.position - f.previous;
    t.phase = f.phase;
    return t;
}

// Touch `index` of `count` touches: the mouse first while it acts as touch 0, then the fingers in order.
// Nothing is copied for the other touches (the event system reads every touch every frame).
Touch TouchAt(int index, int count, const char* source) {
    // With the mouse touch active, index 1 is fingers[0]; otherwise index 0 is. The caller
    // supplies count, so GetTouch, which passes 0 while blocked, rejects each index even though
    // touches exist.
    State& s = S();
    if (index >= 0 && index < count) {
        if (s.mouseTouchActive && index == 0) return s.mouseTouch;
        return FingerTouch(s.fingers[static_cast<std::size_t>(index - (s.mouseTouchActive ? 1 : 0))]);
    }
    LogErrorLimited(source, std::string(source) + ": index " + std::to_string(index) + " is out of range (touchCount " +
                                std::to_string(count) + ")");
    return Touch{};
}

}  // namespace

// --- keyboard ---
bool Input::GetKey(KeyCode key) { return KeyState(key).held; }
bool Input::GetKeyDown(KeyCode key) { return KeyState(key).down; }
bool Input::GetKeyUp(KeyCode key) { return KeyState(key).up; }
bool Input::GetBackKeyDown() { return GetKeyDown(KeyCode::Escape); }

// Keys are checked first and ignore the hook, so the hook is asked only when no key is held.
bool Input::anyKey() {
    State& s = S();
    if (std::any_of(s.keys.begin(), s.keys.end(), [](const Edges& e) { return e.held; })) return true;
    return !Blocked() && std::any_of(s.mouse.begin(), s.mouse.end(), [](const Edges& e) { return e.held; });
}

bool Input::anyKeyDown() {
    State& s = S();
    if (std::any_of(s.keys.begin(), s.keys.end(), [](const Edges& e) { return e.down; })) return true;
    return !Blocked() && std::any_of(s.mouse.begin(), s.mouse.end(), [](const Edges& e) { return e.down; });
}

// --- pointer ---
Vector2 Input::mousePosition() { return Blocked() ? kNoPointer : S().mousePos; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && !Blocked() && S().mouse[std::size_t(b)].held; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && !Blocked() && S().mouse[std::size_t(b)].down; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && !Blocked() && S().mouse[std::size_t(b)].up; }
Vector2 Input::mouseScrollDelta() { return Blocked() ? Vector2{0, 0} : S().scroll; }
int Input::touchCount() { return Blocked() ? 0 : RawTouchCount(); }

Touch Input::GetTouch(int index) { return TouchAt(index, touchCount(), "Input.GetTouch"); }

Vector2 Input::RawPointerPosition() { return S().mousePos; }
bool Input::RawPointerHeld() { return S().mouse[0].held; }
bool Input::RawPointerDown() { return S().mouse[0].down; }
bool Input::RawPointerUp() { return S().mouse[0].up; }
// A mouse touch stays active through the frame in which it reads Ended, so it is still counted
// there.
int Input::RawTouchCount() { return (S().mouseTouchActive ? 1 : 0) + static_cast<int>(S().fingers.size()); }
Touch Input::RawGetTouch(int index) { return TouchAt(index, RawTouchCount(), "Input.RawGetTouch"); }
void Input::SetInputBlocked(std::function<bool()> blocked) { S().blocked = std::move(blocked); }
bool Input::pointerBlocked() { return Blocked(); }

// --- tilt ---
Vector3 Input::acceleration() { return S().acceleration; }
void Input::SetAcceleration(Vector3 g) { S().acceleration = g; }

// --- virtual axes and buttons ---
float Input::GetAxis(std::string_view name) {
    const Axis* a = FindAxis(name);
    if (!a) return 0;
    // The dead zone applies to the keyboard part before combining, so a tiny code-set value passes
    // through unchanged.
    float key = std::fabs(a->keyValue) < a->settings.dead ? 0.0f : a->keyValue;
    return Combine(*a, key);
}

float Input::GetAxisRaw(std::string_view name) {
    const Axis* a = FindAxis(name);
    return a ? Combine(*a, KeyTarget(*a)) : 0.0f;
}

// The check comes before AxisOf, so a refused value does not create the axis either.
void Input::SetAxis(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        LogErrorLimited("Input.SetAxis", "Input.SetAxis: axis '" + std::string(name) + "' given a value that is not a number");
        return;
    }
    AxisOf(name).codeValue = value;
}

void Input::ClearAxis(std::string_view name) {
    if (Axis* a = FindAxis(name)) a->codeValue.reset();
}

// Reads the live holds, unlike GetButtonDown and GetButtonUp, which return what the last
// BeginFrame stored.
bool Input::GetButton(std::string_view name) {
    const Axis* a = FindAxis(name);
    return a && (a->codeHeld || KeysHeld(*a));
}
bool Input::GetButtonDown(std::string_view name) {
    const Axis* a = FindAxis(name);
    return a && a->down;
}
bool Input::GetButtonUp(std::string_view name) {
    const Axis* a = FindAxis(name);
    return a && a->up;
}

void Input::SetButton(std::string_view name, bool pressed) {
    Axis& a = AxisOf(name);
    // Repeating the same state is ignored, so a control may call this each frame without producing
    // new edges.
    if (pressed == a.codeHeld) return;
    a.codeHeld = pressed;
    (pressed ? a.codePressed : a.codeReleased) = true;
}

bool Input::IsAxisDefined(std::string_view name) { return FindAxis(name) != nullptr; }

// Replaces keys and settings but keeps the current ramp value, code-set value and hold, so
// redefining an axis in use does not reset it.
void Input::DefineAxis(std::string_view name, std::vector<KeyCode> negative, std::vector<KeyCode> positive,
                       AxisSettings settings) {
    Axis& a = AxisOf(name);
    a.negative = std::move(negative);
    a.positive = std::move(positive);
    a.settings = settings;
}

void Input::SetAxisSettings(std::string_view name, AxisSettings settings) { AxisOf(name).settings = settings; }

AxisSettings Input::GetAxisSettings(std::string_view name) {
    const Axis* a = FindAxis(name);
    return a ? a->settings : AxisSettings{};
}

// Reaches the axes that exist at the time of the call; one defined later keeps the settings it was
// given.
void Input::ApplySettings() {
    auto rate = [](const char* key, float& out) {
        if (!Settings::Has(key)) return;
        // The current rate doubles as the fallback. A rate of 0 is accepted and stops that part of
        // the ramp.
        const float v = Settings::GetFloat(key, out);
        if (!std::isfinite(v) || v < 0) {
            LogError(std::string("Setting ") + key + " must be a rate of 0 or more per second; kept " +
                     text::FormatFloat(out));
            return;
        }
        out = v;
    };
    for (auto& [name, a] : S().axes) {
        if (a.negative.empty() && a.positive.empty()) continue;  // set by code only: no keyboard ramp
        rate("input.sensitivity", a.settings.sensitivity);
        rate("input.gravity", a.settings.gravity);
        if (Settings::Has("input.snap")) a.settings.snap = Settings::GetBool("input.snap", a.settings.snap);
    }
}

// --- frame ---
void Input::BeginFrame(double unscaledDt) {
    State& s = S();
    ++s.frame;
    // A non-finite step counts as 0, since a NaN would stay in the ramp values for good. The upper
    // limit is 10 seconds.
    float dt = std::isfinite(unscaledDt) ? static_cast<float>(std::clamp(unscaledDt, 0.0, 10.0)) : 0.0f;

    // Last frame's edges and finished touches go.
    for (Edges& e : s.keys) e.down = e.up = false;
    for (Edges& e : s.mouse) e.down = e.up = false;
    s.scroll = s.pendingScroll;
    s.pendingScroll = {0, 0};
    s.typed = std::move(s.pendingTyped);
    // A moved-from string has unspecified contents, so it must be cleared before new text is
    // appended.
    s.pendingTyped.clear();
    // An ended finger is removed here rather than when its end arrives, which gives readers one
    // full frame to see it.
    std::erase_if(s.fingers, [](const Finger& f) {
        return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled;
    });
    // Has to run before the events are applied: previous must hold the old position, and a
    // changedThisFrame left set would hold carried events back again.
    for (Finger& f : s.fingers) {
        f.previous = f.position;
        f.phase = TouchPhase::Stationary;
        f.changedThisFrame = false;
    }
    if (s.mouseTouchActive && s.mouseTouch.phase == TouchPhase::Ended) s.mouseTouchActive = false;
    s.mouseTouchPrevious = s.mousePos;
    if (s.mouseTouchActive) s.mouseTouch.phase = TouchPhase::Stationary;
    // Comes after the reset to Stationary, which would otherwise overwrite the delayed end. A new
    // press in the queue can still replace it with Began.
    if (s.mouseTouchActive && s.mouseTouchEndNext) {
        s.mouseTouch.phase = TouchPhase::Ended;
        s.mouseTouchEndNext = false;
    }

    // Queued events, in order; events held back last frame first.
    std::vector<Event> events = std::move(s.carried);
    s.carried.clear();
    // Carried events go ahead of the new ones, so each finger's events keep their order.
    events.insert(events.end(), s.queue.begin(), s.queue.end());
    s.queue.clear();
    std::vector<int> waiting;  // fingers with events held back: their later events wait too
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::Key: S().keys[static_cast<std::size_t>(e.code)].Apply(e.down); break;
            case Event::MouseButton: ApplyMouseButton(e.code, e.down); break;
            case Event::MousePosition: s.mousePos = e.position; break;
            case Event::Finger:
                // Once one event of a finger waits, its later ones skip ApplyFinger. Began, Ended,
                // Began for one finger in a single batch therefore spreads over three frames, one
                // phase in each.
                if (std::find(waiting.begin(), waiting.end(), e.code) != waiting.end() || !ApplyFinger(e)) {
                    waiting.push_back(e.code);
                    s.carried.push_back(e);
                }
                break;
        }
    }

    // Moved or stationary, and deltas.
    for (Finger& f : s.fingers)
        if (f.phase == TouchPhase::Stationary && f.position != f.previous) f.phase = TouchPhase::Moved;
    if (s.mouseTouchActive) {
        Touch& t = s.mouseTouch;
        t.fingerId = 0;
        // The touch follows the final pointer position of the batch, even when the press or
        // release came before the last move.
        t.position = s.mousePos;
        t.deltaPosition = t.phase == TouchPhase::Began ? Vector2{0, 0} : s.mousePos - s.mouseTouchPrevious;
        if (t.phase == TouchPhase::Stationary && t.deltaPosition != Vector2{0, 0}) t.phase = TouchPhase::Moved;
    }

    // Keyboard ramps and button edges.
    for (auto& [name, a] : s.axes) {
        float target = KeyTarget(a);
        const AxisSettings& st = a.settings;
        if (target != 0) {
            // With the value at 0.6, a target of -1, sensitivity 3 and dt 0.1, snap gives 0 and
            // then -0.3; without it the value only drops to 0.3.
            if (st.snap && a.keyValue * target < 0) a.keyValue = 0;
            // The floor at 0 matters because a negative step would push the value away from its
            // target.
            a.keyValue = MoveTowards(a.keyValue, target, std::max(0.0f, st.sensitivity) * dt);
        } else {
            a.keyValue = MoveTowards(a.keyValue, 0, std::max(0.0f, st.gravity) * dt);
        }
        bool held = a.codeHeld || KeysHeld(a);
        bool pressed = a.codePressed || AnyEdge(a.negative, true) || AnyEdge(a.positive, true);
        bool released = a.codeReleased || AnyEdge(a.negative, false) || AnyEdge(a.positive, false);
        // A second key of the same axis pressed while the first is held is no new press.
        a.down = pressed && !a.wasHeld;
        // Letting go of one key while another still holds the button is no release. A tap inside
        // one batch has wasHeld false but pressed true, so it reports down and up in the same
        // frame.
        a.up = released && !held && (a.wasHeld || pressed);
        a.wasHeld = held;
        a.codePressed = a.codeReleased = false;
    }
}

long long Input::frameCount() { return S().frame; }

// Invalid keys are dropped here because BeginFrame uses the code as an index without checking it.
void Input::InjectKey(KeyCode key, bool down) {
    if (ValidKey(key)) S().queue.push_back({Event::Key, static_cast<int>(key), down, {}, {}});
}

void Input::InjectMouseButton(int button, bool down) {
    if (button >= 0 && button < kButtons) S().queue.push_back({Event::MouseButton, button, down, {}, {}});
}

void Input::InjectMousePosition(Vector2 position) {
    S().queue.push_back({Event::MousePosition, 0, false, position, {}});
}

// Movements add up: two steps of 1 before a frame read as 2.
void Input::InjectScroll(Vector2 delta) { S().pendingScroll += delta; }
void Input::InjectText(std::string_view utf8) { S().pendingTyped += utf8; }
// The reference stays valid, but BeginFrame replaces the text behind it, so copy the string to
// keep it longer.
const std::string& Input::inputString() { return S().typed; }

void Input::InjectTouch(int fingerId, Vector2 position, TouchPhase phase) {
    S().queue.push_back({Event::Finger, fingerId, false, position, phase});
}

// Also drops queued and carried events, and sets the frame counter back to 0.
void Input::ResetForTests() { S() = State{}; }

}  // namespace engine
