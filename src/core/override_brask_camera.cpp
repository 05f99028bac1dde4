/*
 * Looks up a view by name in the chase camera's list and overwrites it in place, at start and
 * again on each ResetData call.
 */
#include "core/override_brask_camera.h"

#include "core/smooth_follow.h"
#include "engine/core/game_object.h"

ENGINE_COMPONENT(OverrideBraskCamera, engine::Component)

void OverrideBraskCamera::Describe(engine::TypeBuilder<OverrideBraskCamera>& t) {
    t.Field("changeData", &OverrideBraskCamera::changeData);
    t.Field("smoothFollow", &OverrideBraskCamera::smoothFollow);
    t.Method("ResetData", &OverrideBraskCamera::ResetData);
}

void OverrideBraskCamera::Start() { ResetData(); }

void OverrideBraskCamera::ResetData() {
    if (!smoothFollow) smoothFollow = engine::FindObjectOfType<SmoothFollow>();
    SmoothFollow* cam = smoothFollow.Get();
    if (!cam) return;  // a scene without a chase camera: nothing to replace
    for (SmoothFollowData& d : cam->cameraList) {
        if (d.name == changeData.name) {
            // The whole entry is replaced, not merged, so values left at their defaults in
            // changeData also override the camera's.
            d = changeData;
            return;
        }
    }
}
