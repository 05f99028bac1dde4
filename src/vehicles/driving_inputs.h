#pragma once
// The components that feed the driving axes: tilt steering, on-screen pedals and direction buttons, and the
// chooser between the on-screen control layouts. Vehicles read only the virtual axes "Horizontal" (steering),
// "Vertical" (throttle) and "Jump" (brake); every publisher here writes one of them by name.
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_data.h"

namespace engine {
class GameObject;
namespace ui {
class AxisTouchButton;
class Image;
class Selectable;
class Toggle;
}  // namespace ui
}  // namespace engine

// Steering by tilting the device: the axis takes the sideways acceleration times gyroTiltMultiplier (unclamped;
// with the default 2 a tilt of 30 degrees gives about 1). The axis stays defined once made.
class TiltAxis : public engine::Component {
    ENGINE_TYPE(TiltAxis)
    std::string axisName = "Horizontal";
    float gyroTiltMultiplier = 2;
    std::string valueAxis;  // the axis in use (set when enabled)

    void OnEnable() override;
    void Update() override;

private:
    float last_ = 0;
};

// The same as TiltAxis for the on-screen control registry: the axis is published only while enabled.
class AccelerometerAxis : public engine::Component {
    ENGINE_TYPE(AccelerometerAxis)
    std::string axisName = "Horizontal";
    float gyroTiltMultiplier = 2;
    std::string valueAxis;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float last_ = 0;
};

// A pedal: pressed, the axis Name goes to +1 with the forward gear on (gears), to -1 with it off; released, to 0.
class ThrottleCtrl1 : public engine::Component {
    ENGINE_TYPE(ThrottleCtrl1)
    engine::Ref<engine::ui::Toggle> gears;  // on = forward gear
    std::string Name = "Vertical";

    void OnThrottleDown();
    void OnThrottleUp();
};

// Two buttons that ramp an axis toward +1 (add), -1 (sub) or 0 at responseSpeed per second; with both held the
// one pressed last wins.
class MobileButtonDirHandle : public engine::Component {
    ENGINE_TYPE(MobileButtonDirHandle)
    std::string axisName = "Horizontal";
    float responseSpeed = 3;
    engine::Ref<engine::ui::Selectable> addButton, subButton;
    std::string m_Axis;  // the published axis (made on the first enable)
    float nowValue = 0;
    bool isAdd = false, isSub = false;
    float lastDir = 1;

    void OnAddDown();
    void OnAddUp();
    void OnSubDown();
    void OnSubUp();
    // The value the axis moves toward now.
    float Target() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool addWasDown_ = false, subWasDown_ = false;
};

// The forward/reverse switch of a pedal: up makes the pedal drive +1 and shows the R sign, down -1 and the D sign.
class DirCtrl : public engine::Component {
    ENGINE_TYPE(DirCtrl)
    engine::Ref<engine::ui::AxisTouchButton> button;
    engine::Ref<engine::ui::Image> dButton, rButton;
    bool toggleObjects = true;  // also switch the two signs' objects

    void OnUp() { ToggleDirCtrl(true); }
    void OnDown() { ToggleDirCtrl(false); }
    void ToggleDirCtrl(bool upFlag);
};

// The steering-control chooser: shows one layout of yess (index = the stored control type under keyId +
// "CtrlType", default 0) and stores the player's choice; every chooser of the scene follows a change
// ("FreshControlType"). The stored index is clamped to the layouts (too high: the last, negative: the first).
class CtrlChoose : public engine::Component {
    ENGINE_TYPE(CtrlChoose)
    std::string keyId = "vehicle";
    std::vector<engine::Ref<engine::GameObject>> yess;
    int nowChoose = 0;

    void Choose1() { Choose(0); }
    void Choose2() { Choose(1); }
    void Choose3() { Choose(2); }
    void ChooseNExtControl();
    // Shows the stored layout and hides the others.
    void FreshControlType();
    int GetPlayerPrefs(int defaultValue) const;
    void SetPlayerPrefs(int value) const;
    std::string Key() const { return keyId + "CtrlType"; }

    void Start() override;
    void OnEnable() override;

private:
    void Choose(int index);
    bool started_ = false;
};

// The on-screen steering wheel: dragging round its centre turns it (clockwise steers right) up to maxAngle
// degrees either way, and the axis follows the turn (-1..1); let go, it turns back to the middle at returnSpeed
// degrees per second.
class SteerWheelCtrl : public engine::Component,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IDragHandler,
                       public engine::ui::IPointerUpHandler {
    ENGINE_TYPE(SteerWheelCtrl)
    std::string axisName = "Horizontal";
    float maxAngle = 180;
    float returnSpeed = 400;
    float angle = 0;  // degrees, positive clockwise
    bool held = false;

    void OnPointerDown(const engine::ui::PointerEventData& e) override;
    void OnDrag(const engine::ui::PointerEventData& e) override;
    void OnPointerUp(const engine::ui::PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;

private:
    bool PointerAngle(engine::Vector2 screen, float& degrees) const;
    float lastPointer_ = 0;
};
