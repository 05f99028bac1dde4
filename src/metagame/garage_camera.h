#pragma once
// Looking at the vehicle in the garage: CameraTouchCtrl orbits the camera rig (pitch and yaw) and CarTouchRota
// turns the turntable (yaw), both from the virtual axes "TX"/"TY" (drag deltas per frame from the garage's
// GarageTouchPad), both drifting slowly by themselves, easing to their target angle on game time and going back
// to their start angle on the bus notification "ResetCamera". GarageCamera keeps the camera state the garage
// asks for.
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/ui/event_data.h"
#include "engine/ui/ui_event.h"
#include "metagame/garage_state.h"

namespace engine {
class Transform;
}

class CameraTouchCtrl : public engine::Component {
    ENGINE_TYPE(CameraTouchCtrl)
    float speed = 0.5f;            // degrees per axis unit and second at 1280 pixels of screen width
    engine::Vector3 angle{0, 0, 0};  // target Euler angles (the template's start view)
    engine::Vector3 nowAngle{0, 0, 0};
    engine::Vector3 oldAngle{0, 0, 0};
    float scale = 1;  // not used

    void Start() override;
    void Update() override;
    // One frame of dt seconds with the axes tx, ty.
    void Step(float tx, float ty, float dt);
    void ResetCamera();
};

class CarTouchRota : public engine::Component {
    ENGINE_TYPE(CarTouchRota)
    float speed = 0.5f;
    engine::Vector3 angle{0, 0, 0};
    engine::Vector3 nowAngle{0, 0, 0};
    engine::Vector3 oldAngle{0, 0, 0};
    float scale = 1;  // not used
    bool useAutoRota = true;  // turn by itself
    bool canRota = true;      // follow the drag

    void Start() override;
    void Update() override;
    void Step(float tx, float dt);
    void ResetCamera();
};

// One camera set-up per garage state (kept for the scene; nothing moves the camera by it).
struct CameraState {
    GarageState state = GarageState::Overview;
    bool allowCameraTouchRotation = true;
    bool allowCameraAutoRotation = true;
    engine::Ref<engine::Transform> cameraParentInfo;
    engine::Ref<engine::Transform> cameraInfo;
    bool allowFloorAutoRotation = true;
    engine::Ref<engine::Transform> floorInfo;
    static void Describe(engine::RecordBuilder<CameraState>& r);
};

class GarageCamera : public engine::Component {
    ENGINE_TYPE(GarageCamera)
    GarageState targetState = GarageState::Overview;
    engine::Ref<CameraTouchCtrl> cameraControl;
    float cameraTweenDuration = 0.5f;
    std::vector<CameraState> cameraStateList;

    // Stores the wanted state.
    void TweenTo(GarageState state) { targetState = state; }
};

// The garage's touch pad: a raycast graphic over the show area. While dragged, the axes "TX"/"TY" read the
// pointer's movement this frame in pixels times sensitivity (0 in frames without movement and after the drag);
// a press runs onPointerDown (the garage's double-tap check).
class GarageTouchPad : public engine::Component,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IBeginDragHandler,
                       public engine::ui::IDragHandler,
                       public engine::ui::IEndDragHandler {
    ENGINE_TYPE(GarageTouchPad)
    std::string xAxis = "TX";
    std::string yAxis = "TY";
    float sensitivity = 1;
    engine::ui::UiEvent<> onPointerDown;

    void OnPointerDown(const engine::ui::PointerEventData& e) override;
    void OnBeginDrag(const engine::ui::PointerEventData& e) override;
    void OnDrag(const engine::ui::PointerEventData& e) override;
    void OnEndDrag(const engine::ui::PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

    engine::EventBinding onPointerDownBinding() const { return onPointerDown.binding; }
    void SetOnPointerDownBinding(engine::EventBinding b) { onPointerDown.binding = std::move(b); }

private:
    engine::Vector2 pending_{0, 0};
};
