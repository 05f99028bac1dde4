/*
 * Turns drags on the touch pad into smoothed rotation of the camera rig and the turntable.
 * GarageTouchPad adds up pointer deltas and publishes them as axes in LateUpdate, and the two
 * rotators read them in a later Update. Each rotator moves a target angle at once and lets the
 * shown angle follow. Start has to run before that, because it stores the angle ResetCamera
 * returns to and rescales the speed.
 */
#include "metagame/garage_camera.h"

#include <algorithm>
#include <cmath>

#include "core/notification_center.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/screen.h"

namespace {
// speed scaled from 1280 pixels of screen width to the current one.
float ScaledSpeed(float speed) {
    // At 2560 pixels a speed of 0.5 becomes 0.25, so a drag across the same share of the screen
    // turns equally far. A width of 0 leaves the speed unscaled and avoids dividing by zero.
    const int w = engine::ui::Screen::width();
    return w > 0 ? speed * 1280.0f / static_cast<float>(w) : speed;
}
// Share of the remaining angle covered in one frame, 0.1 at dt 0.02. From 0.2 s up it stays at 1,
// so a long frame lands on the target instead of overshooting.
float EaseStep(float dt) { return std::clamp(5.0f * dt, 0.0f, 1.0f); }
void Register(engine::Component* c) {
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->AddObserver(c, "ResetCamera");
}
}  // namespace

ENGINE_COMPONENT(CameraTouchCtrl, engine::Component)
void CameraTouchCtrl::Describe(engine::TypeBuilder<CameraTouchCtrl>& t) {
    t.Field("speed", &CameraTouchCtrl::speed);
    t.Field("angle", &CameraTouchCtrl::angle);
    t.Field("nowAngle", &CameraTouchCtrl::nowAngle);
    t.Field("oldAngle", &CameraTouchCtrl::oldAngle);
    t.Field("scale", &CameraTouchCtrl::scale);
    t.Method("ResetCamera", &CameraTouchCtrl::ResetCamera);
}

void CameraTouchCtrl::Start() {
    oldAngle = angle;
    Register(this);
    // Scaled in place: a second call would scale it twice, and a later change of screen width has
    // no effect.
    speed = ScaledSpeed(speed);
}

void CameraTouchCtrl::Update() {
    Step(engine::Input::GetAxis("TX"), engine::Input::GetAxis("TY"), static_cast<float>(engine::Time::deltaTime));
}

void CameraTouchCtrl::Step(float tx, float ty, float dt) {
    angle.y += tx * speed * dt - 3.0f * dt;
    // The limit is on the target, so a long drag builds up no excess that must first be dragged
    // back.
    angle.x = std::clamp(angle.x - ty * speed * dt, 2.0f, 89.0f);
    nowAngle += (angle - nowAngle) * EaseStep(dt);
    transform()->SetEulerAngles(nowAngle);
}

void CameraTouchCtrl::ResetCamera() {
    // Setting both angles makes the start view appear without easing.
    angle = oldAngle;
    nowAngle = oldAngle;
}

ENGINE_COMPONENT(CarTouchRota, engine::Component)
void CarTouchRota::Describe(engine::TypeBuilder<CarTouchRota>& t) {
    t.Field("speed", &CarTouchRota::speed);
    t.Field("angle", &CarTouchRota::angle);
    t.Field("nowAngle", &CarTouchRota::nowAngle);
    t.Field("oldAngle", &CarTouchRota::oldAngle);
    t.Field("scale", &CarTouchRota::scale);
    t.Field("useAutoRota", &CarTouchRota::useAutoRota);
    t.Field("canRota", &CarTouchRota::canRota);
    t.Method("ResetCamera", &CarTouchRota::ResetCamera);
}

void CarTouchRota::Start() {
    oldAngle = angle;
    Register(this);
    speed = ScaledSpeed(speed);
}

void CarTouchRota::Update() {
    Step(engine::Input::GetAxis("TX"), static_cast<float>(engine::Time::deltaTime));
}

void CarTouchRota::Step(float tx, float dt) {
    // With canRota off the drag is ignored but the drift can go on; with both flags off the target
    // stands still while the shown angle still eases to it.
    if (canRota) {
        angle.y -= tx * speed * dt;
        if (useAutoRota) angle.y -= 3.0f * dt;
    } else if (useAutoRota) {
        angle.y -= 3.0f * dt;
    }
    nowAngle += (angle - nowAngle) * EaseStep(dt);
    transform()->SetEulerAngles(nowAngle);
}

void CarTouchRota::ResetCamera() {
    angle = oldAngle;
    // The table eases back to its start angle, so whole turns are dropped first; otherwise it
    // would unwind each turn the drift had added.
    nowAngle.y = std::fmod(nowAngle.y, 360.0f);  // sign kept: -725 gives -5
}

ENGINE_RECORD(CameraState)
void CameraState::Describe(engine::RecordBuilder<CameraState>& r) {
    r.Field("state", &CameraState::state);
    r.Field("allowCameraTouchRotation", &CameraState::allowCameraTouchRotation);
    r.Field("allowCameraAutoRotation", &CameraState::allowCameraAutoRotation);
    r.Field("cameraParentInfo", &CameraState::cameraParentInfo);
    r.Field("cameraInfo", &CameraState::cameraInfo);
    r.Field("allowFloorAutoRotation", &CameraState::allowFloorAutoRotation);
    r.Field("floorInfo", &CameraState::floorInfo);
}

ENGINE_COMPONENT(GarageCamera, engine::Component)
void GarageCamera::Describe(engine::TypeBuilder<GarageCamera>& t) {
    t.Field("targetState", &GarageCamera::targetState);
    t.Field("cameraControl", &GarageCamera::cameraControl);
    t.Field("cameraTweenDuration", &GarageCamera::cameraTweenDuration);
    t.Field("cameraStateList", &GarageCamera::cameraStateList);
}

ENGINE_COMPONENT(GarageTouchPad, engine::Component)
void GarageTouchPad::Describe(engine::TypeBuilder<GarageTouchPad>& t) {
    t.Field("xAxis", &GarageTouchPad::xAxis);
    t.Field("yAxis", &GarageTouchPad::yAxis);
    t.Field("sensitivity", &GarageTouchPad::sensitivity);
    t.Property("onPointerDown", &GarageTouchPad::onPointerDownBinding, &GarageTouchPad::SetOnPointerDownBinding);
}

void GarageTouchPad::OnPointerDown(const engine::ui::PointerEventData&) { onPointerDown.Invoke(this); }
void GarageTouchPad::OnBeginDrag(const engine::ui::PointerEventData&) { pending_ = {0, 0}; }
void GarageTouchPad::OnDrag(const engine::ui::PointerEventData& e) { pending_ += e.delta; }
void GarageTouchPad::OnEndDrag(const engine::ui::PointerEventData&) { pending_ = {0, 0}; }

void GarageTouchPad::LateUpdate() {
    // The axes hold this frame's movement; next frame reads it, then they fall back to 0.
    engine::Input::SetAxis(xAxis, pending_.x * sensitivity);
    engine::Input::SetAxis(yAxis, pending_.y * sensitivity);
    // Cleared once published, so each movement counts only once.
    pending_ = {0, 0};
}

// LateUpdate does not run while disabled, so the last movement would stay on the axes and keep
// turning the view.
void GarageTouchPad::OnDisable() {
    pending_ = {0, 0};
    engine::Input::SetAxis(xAxis, 0);
    engine::Input::SetAxis(yAxis, 0);
}
