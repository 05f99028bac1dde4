/*
 * Runs once at Start: takes the referenced camera, falls back to the SmoothFollow on its own
 * object, and requests viewName only while no view name is set.
 */
#include "core/start_camera_view.h"

#include "core/smooth_follow.h"
#include "engine/core/game_object.h"

ENGINE_COMPONENT(StartCameraView, engine::Component)
void StartCameraView::Describe(engine::TypeBuilder<StartCameraView>& t) {
    t.Field("smoothFollow", &StartCameraView::smoothFollow);
    t.Field("viewName", &StartCameraView::viewName);
}

void StartCameraView::Start() {
    SmoothFollow* camera = smoothFollow.Get();
    if (!camera) camera = GetComponent<SmoothFollow>();
    if (!camera || !camera->currentCameraName().empty()) return;
    camera->ChangeCameraByName(viewName, false);
}
