/*
 * Turns device tilt, on-screen buttons, a pedal and a dragged wheel into values on named axes of
 * the shared Input table, and switches the driving direction and the visible control layout.
 * Several components may feed one axis, so the tilt, two-button and wheel updates skip writing
 * while their own value rests. The layout choice lives in Prefs: choosing stores the index and
 * posts a notification, and each listening chooser then reads the stored index back and shows the
 * matching object.
 */
#include "vehicles/driving_inputs.h"

#include <algorithm>
#include <cmath>

#include "core/notification_center.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/ui/axis_touch_button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/core/transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"

using engine::Input;

// ---- tilt ----
ENGINE_COMPONENT(TiltAxis, engine::Component)
void TiltAxis::Describe(engine::TypeBuilder<TiltAxis>& t) {
    t.Field("axisName", &TiltAxis::axisName);
    t.Field("gyroTiltMultiplier", &TiltAxis::gyroTiltMultiplier);
}

void TiltAxis::OnEnable() {
    // An axis already defined is taken as it is; otherwise it is made (and stays made).
    if (!Input::IsAxisDefined(axisName)) Input::SetAxis(axisName, 0);
    valueAxis = axisName;
    // With 0 as the previous reading, the first non-zero tilt is written at once, while a reading
    // of exactly 0 writes nothing.
    last_ = 0;
}

void TiltAxis::Update() {
    const float v = Input::acceleration().x * gyroTiltMultiplier;
    if (v != last_) Input::SetAxis(valueAxis, v);  // a device lying still leaves the axis to the other inputs
    last_ = v;
}

ENGINE_COMPONENT(AccelerometerAxis, engine::Component)
void AccelerometerAxis::Describe(engine::TypeBuilder<AccelerometerAxis>& t) {
    t.Field("axisName", &AccelerometerAxis::axisName);
    t.Field("gyroTiltMultiplier", &AccelerometerAxis::gyroTiltMultiplier);
}

void AccelerometerAxis::OnEnable() {
    // A name already held is kept, so changing axisName later does not move a component that has
    // been enabled before.
    if (valueAxis.empty()) valueAxis = axisName;
    Input::SetAxis(valueAxis, 0);
    last_ = 0;
}

void AccelerometerAxis::OnDisable() { Input::ClearAxis(valueAxis); }

void AccelerometerAxis::Update() {
    const float v = Input::acceleration().x * gyroTiltMultiplier;
    if (v != last_) Input::SetAxis(valueAxis, v);
    last_ = v;
}

// ---- pedal ----
ENGINE_COMPONENT(ThrottleCtrl1, engine::Component)
void ThrottleCtrl1::Describe(engine::TypeBuilder<ThrottleCtrl1>& t) {
    t.Field("gears", &ThrottleCtrl1::gears);
    t.Field("Name", &ThrottleCtrl1::Name);
    t.Method("OnThrottleDown", &ThrottleCtrl1::OnThrottleDown);
    t.Method("OnThrottleUp", &ThrottleCtrl1::OnThrottleUp);
}

// The toggle is read only at the moment of the press: flipping it while the pedal is held changes
// nothing until the next press. A missing toggle counts as off and gives -1.
void ThrottleCtrl1::OnThrottleDown() {
    const engine::ui::Toggle* g = gears.Get();
    Input::SetAxis(Name, g != nullptr && g->isOn() ? 1.0f : -1.0f);
}

void ThrottleCtrl1::OnThrottleUp() { Input::SetAxis(Name, 0); }

// ---- two-button axis ----
ENGINE_COMPONENT(MobileButtonDirHandle, engine::Component)
void MobileButtonDirHandle::Describe(engine::TypeBuilder<MobileButtonDirHandle>& t) {
    t.Field("axisName", &MobileButtonDirHandle::axisName);
    t.Field("responseSpeed", &MobileButtonDirHandle::responseSpeed);
    t.Field("addButton", &MobileButtonDirHandle::addButton);
    t.Field("subButton", &MobileButtonDirHandle::subButton);
    t.Method("OnAddDown", &MobileButtonDirHandle::OnAddDown);
    t.Method("OnAddUp", &MobileButtonDirHandle::OnAddUp);
    t.Method("OnSubDown", &MobileButtonDirHandle::OnSubDown);
    t.Method("OnSubUp", &MobileButtonDirHandle::OnSubUp);
}

void MobileButtonDirHandle::OnAddDown() {
    isAdd = true;
    lastDir = 1;
}
void MobileButtonDirHandle::OnAddUp() { isAdd = false; }
void MobileButtonDirHandle::OnSubDown() {
    isSub = true;
    lastDir = -1;
}
void MobileButtonDirHandle::OnSubUp() { isSub = false; }

// With both buttons held the later press wins. Holding add and then pressing sub gives -1; letting
// go of sub returns to 1, because isAdd is still set.
float MobileButtonDirHandle::Target() const {
    if (isAdd && isSub) return lastDir;
    if (isAdd) return 1;
    if (isSub) return -1;
    return 0;
}

void MobileButtonDirHandle::OnEnable() {
    if (m_Axis.empty()) m_Axis = axisName;
    // nowValue survives a disable, so the axis restarts from the kept value and Update ramps on
    // from there.
    Input::SetAxis(m_Axis, nowValue);
}

void MobileButtonDirHandle::OnDisable() { Input::ClearAxis(m_Axis); }

void MobileButtonDirHandle::Update() {
    // The buttons' pointer-down and pointer-up edges.
    const auto edge = [](const engine::ui::Selectable* b, bool& was, auto down, auto up) {
        // A missing button counts as not pressed, so one that vanishes while held still produces
        // its up edge.
        const bool now = b != nullptr && b->isPointerDown();
        if (now && !was) down();
        if (!now && was) up();
        was = now;
    };
    edge(addButton.Get(), addWasDown_, [this] { OnAddDown(); }, [this] { OnAddUp(); });
    // Handled after the add button, so when both go down in the same frame lastDir ends at -1.
    edge(subButton.Get(), subWasDown_, [this] { OnSubDown(); }, [this] { OnSubUp(); });
    const float target = Target();
    const float step = responseSpeed * static_cast<float>(engine::Time::deltaTime);
    const float before = nowValue;
    // Moves by at most one step and lands exactly on the target once it is within reach, so it
    // cannot swing around it. With responseSpeed 4 and a frame of 0.1 s the step is 0.4, and a
    // press runs 0, 0.4, 0.8, 1.
    nowValue = std::fabs(target - nowValue) <= step ? target : nowValue + (target > nowValue ? step : -step);
    // Written when it changes, so a resting pair of buttons leaves the axis to the other inputs (keys, gamepad).
    if (nowValue != before) Input::SetAxis(m_Axis, nowValue);
}

// ---- forward/reverse switch ----
ENGINE_COMPONENT(DirCtrl, engine::Component)
void DirCtrl::Describe(engine::TypeBuilder<DirCtrl>& t) {
    t.Field("button", &DirCtrl::button);
    t.Field("dButton", &DirCtrl::dButton);
    t.Field("rButton", &DirCtrl::rButton);
    t.Field("toggleObjects", &DirCtrl::toggleObjects);
    t.Method("OnUp", &DirCtrl::OnUp);
    t.Method("OnDown", &DirCtrl::OnDown);
    t.Method("ToggleDirCtrl", &DirCtrl::ToggleDirCtrl);
}

void DirCtrl::ToggleDirCtrl(bool upFlag) {
    // The same touch button serves both directions; only the value it sends changes sign. The
    // images below switch even when no button is set.
    if (engine::ui::AxisTouchButton* b = button.Get()) b->axisValue = upFlag ? 1.0f : -1.0f;
    const auto show = [this](engine::ui::Image* img, bool on) {
        if (img == nullptr) return;
        img->SetEnabled(on);
        if (toggleObjects) img->gameObject()->SetActive(on);
    };
    show(rButton.Get(), upFlag);
    show(dButton.Get(), !upFlag);
}

// ---- layout chooser ----
ENGINE_COMPONENT(CtrlChoose, engine::Component)
void CtrlChoose::Describe(engine::TypeBuilder<CtrlChoose>& t) {
    t.Field("keyId", &CtrlChoose::keyId);
    t.Field("yess", &CtrlChoose::yess);
    t.Field("nowChoose", &CtrlChoose::nowChoose);
    t.Method("Choose1", &CtrlChoose::Choose1);
    t.Method("Choose2", &CtrlChoose::Choose2);
    t.Method("Choose3", &CtrlChoose::Choose3);
    t.Method("ChooseNExtControl", &CtrlChoose::ChooseNExtControl);
    t.Method("FreshControlType", &CtrlChoose::FreshControlType);
}

int CtrlChoose::GetPlayerPrefs(int defaultValue) const { return engine::Prefs::GetInt(Key(), defaultValue); }
void CtrlChoose::SetPlayerPrefs(int value) const { engine::Prefs::SetInt(Key(), value); }

void CtrlChoose::Start() {
    started_ = true;
    FreshControlType();
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->AddObserver(this, "FreshControlType");
}

void CtrlChoose::OnEnable() {
    engine::Log("CtrlChoose " + gameObject()->name() + " enabled: control type " + std::to_string(GetPlayerPrefs(0)),
                this);
    // An enable before Start does nothing here, as Start refreshes by itself; later ones pick up
    // the index stored by then.
    if (started_) FreshControlType();
}

void CtrlChoose::FreshControlType() {
    if (yess.empty()) return;
    const int last = static_cast<int>(yess.size()) - 1;
    // A stored index outside the list is clamped for use but not written back: 5 with three
    // entries shows entry 2.
    nowChoose = std::clamp(GetPlayerPrefs(0), 0, last);
    for (int i = 0; i <= last; ++i)
        if (engine::GameObject* go = yess[static_cast<size_t>(i)].Get(); go && i != nowChoose && go->activeSelf())
            go->SetActive(false);
    // Switched on after the others went off, so an object listed in several slots still ends up
    // active when one of them is chosen.
    if (engine::GameObject* go = yess[static_cast<size_t>(nowChoose)].Get()) go->SetActive(true);
}

void CtrlChoose::ChooseNExtControl() {
    if (yess.empty()) return;
    Choose((nowChoose + 1) % static_cast<int>(yess.size()));
}

// The index must be stored before the post, because FreshControlType reads it from Prefs and would
// otherwise apply the old choice again.
void CtrlChoose::Choose(int index) {
    nowChoose = index;
    SetPlayerPrefs(index);
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->PostNotification(this, "FreshControlType");
}

// ---- steering wheel ----
ENGINE_COMPONENT(SteerWheelCtrl, engine::Component)
void SteerWheelCtrl::Describe(engine::TypeBuilder<SteerWheelCtrl>& t) {
    t.Field("axisName", &SteerWheelCtrl::axisName);
    t.Field("maxAngle", &SteerWheelCtrl::maxAngle);
    t.Field("returnSpeed", &SteerWheelCtrl::returnSpeed);
}

bool SteerWheelCtrl::PointerAngle(engine::Vector2 screen, float& degrees) const {
    // Round the wheel's centre on the screen (not in the wheel's own turning frame).
    auto* rect = dynamic_cast<const engine::ui::RectTransform*>(transform());
    if (rect == nullptr) return false;
    const auto corners = rect->GetWorldCorners();
    // The middle between two opposite corners stays the rectangle's centre however the wheel is
    // turned. It is compared directly with the pointer position, so both must be in the same
    // units.
    const engine::Vector3 c = (corners[0] + corners[2]) * 0.5f;
    const engine::Vector2 d = screen - engine::Vector2(c.x, c.y);
    // This close to the centre the direction is meaningless and would jump with the smallest
    // movement.
    if (glm::length(d) < 1.0f) return false;
    degrees = glm::degrees(std::atan2(d.y, d.x));
    return true;
}

void SteerWheelCtrl::OnPointerDown(const engine::ui::PointerEventData& e) {
    // A press on the very centre leaves held false, so the drag that follows is ignored until a
    // new press.
    held = PointerAngle(e.position, lastPointer_);
}

void SteerWheelCtrl::OnDrag(const engine::ui::PointerEventData& e) {
    float now = 0;
    // A sample too near the centre is skipped with lastPointer_ untouched, so the next usable one
    // measures from the last good angle.
    if (!held || !PointerAngle(e.position, now)) return;
    // Takes the short way across the ±180 seam: from 179 to -179 the raw difference is -358, which
    // becomes 2.
    float delta = now - lastPointer_;
    while (delta > 180) delta -= 360;
    while (delta < -180) delta += 360;
    // Updated even when the wheel is at its stop, so movement past the limit is not stored up and
    // turning back acts immediately.
    lastPointer_ = now;
    // Screen angles grow counter-clockwise; the wheel's angle grows clockwise.
    angle = std::clamp(angle - delta, -maxAngle, maxAngle);
}

void SteerWheelCtrl::OnPointerUp(const engine::ui::PointerEventData&) { held = false; }

void SteerWheelCtrl::Update() {
    const float before = angle;
    if (!held) {
        // Unscaled time lets the wheel return even while the game's time scale is 0.
        const float step = returnSpeed * static_cast<float>(engine::Time::unscaledDeltaTime);
        // Within one step it snaps to 0; subtracting a full step there would overshoot and make it
        // flip from side to side.
        angle = std::fabs(angle) <= step ? 0.0f : angle - std::copysign(step, angle);
    }
    // On the frame that reaches 0 the angle still differs from before, so the final 0 is written
    // before the wheel goes quiet.
    if (angle == before && !held) return;  // a wheel at rest leaves the axis to the other inputs
    transform()->SetLocalEulerAngles({0, 0, -angle});
    // Scales to -1..1: an angle of -90 with maxAngle 180 gives -0.5. A maxAngle of 0 gives 0
    // instead of a division by zero.
    Input::SetAxis(axisName, maxAngle > 0 ? angle / maxAngle : 0.0f);
}

// Update no longer runs to bring the wheel back, so the axis is centred here; otherwise the last
// steering value would remain.
void SteerWheelCtrl::OnDisable() {
    held = false;
    angle = 0;
    Input::SetAxis(axisName, 0);
}
