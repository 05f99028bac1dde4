/*
 * Two sources feed the choice of view: camera change events keep lastname and target up to date,
 * and Update compares the target's speed with the current view every frame. Awake must find the
 * camera first, because the subscription, Init and Update all work through it; without one the
 * component stays idle.
 */
#include "core/smooth_follow_car_back.h"

#include <algorithm>

#include "core/smooth_follow.h"
#include "engine/core/game_object.h"

ENGINE_COMPONENT(SmoothFollowCarBack, engine::Component)

void SmoothFollowCarBack::Describe(engine::TypeBuilder<SmoothFollowCarBack>& t) {
    t.Field("smoothFollowCamera", &SmoothFollowCarBack::smoothFollowCamera);
    t.Field("cameraName", &SmoothFollowCarBack::cameraName);
    t.Field("useCameraList", &SmoothFollowCarBack::useCameraList);
    t.Field("target", &SmoothFollowCarBack::target);
    t.Field("lastname", &SmoothFollowCarBack::lastname);
    t.Method("Init", &SmoothFollowCarBack::Init);
}

void SmoothFollowCarBack::Awake() {
    smoothFollowCamera = GetComponent<SmoothFollow>();
    if (smoothFollowCamera) {
        // The handler tests its Ref, so an event that outlives this component is dropped.
        engine::Ref<SmoothFollowCarBack> self(this);
        handlerId_ = smoothFollowCamera->OnChangeCamera.Add(
            [self](engine::Transform* t, const SmoothFollowData* data) {
                if (self) self->OnCameraChange(t, data);
            });
    }
    Invoke([this] { Init(); }, 0.1f, "Init");
}

void SmoothFollowCarBack::OnDestroy() {
    if (smoothFollowCamera && handlerId_) smoothFollowCamera->OnChangeCamera.Remove(handlerId_);
    handlerId_ = 0;
}

void SmoothFollowCarBack::Init() {
    if (smoothFollowCamera) target = smoothFollowCamera->target;
}

void SmoothFollowCarBack::OnCameraChange(engine::Transform* newTarget, const SmoothFollowData* data) {
    // The rear view's own name is left out, otherwise lastname would lead back to the rear view
    // itself.
    if (data && data->name != cameraName) lastname = data->name;
    target = newTarget;
}

bool SmoothFollowCarBack::IsCanUse() const {
    return std::find(useCameraList.begin(), useCameraList.end(), lastname) != useCameraList.end();
}

void SmoothFollowCarBack::Update() {
    SmoothFollow* cam = smoothFollowCamera.Get();
    if (!cam) return;
    if (engine::Transform* t = target.Get()) {
        // Turned into the target's frame, so z is speed along its nose whatever its heading: a car
        // facing +x and moving at x = -3 gives -3 and asks for the rear view. Between -2 and 2
        // neither branch runs, which stops flicker around standstill.
        const float forward = t->InverseTransformDirection(cam->targetSpeed).z;
        const bool inRearView = cam->currentCameraName() == cameraName;
        if (forward < -kSpeedBand && !inRearView && IsCanUse()) {
            cam->ChangeCameraByName(cameraName, true);
        } else if (forward > kSpeedBand && inRearView && !lastname.empty()) {
            cam->ChangeCameraByName(lastname, true);
        }
    }
    // The rear view is left as soon as the view it came from is not a listed one (nothing to go back to when
    // the rear view was the first view chosen).
    if (cam->currentCameraName() == cameraName && !IsCanUse() && !lastname.empty())
        cam->ChangeCameraByName(lastname, true);
}
