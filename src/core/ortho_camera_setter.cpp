/*
 * Runs once at start: publishes the design size, switches the camera to orthographic and centres
 * it on the design area.
 */
#include "core/ortho_camera_setter.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"

ENGINE_COMPONENT(OrthoCameraSetter, engine::Component)

void OrthoCameraSetter::Describe(engine::TypeBuilder<OrthoCameraSetter>& t) {
    t.Field("camera", &OrthoCameraSetter::camera);
    t.Field("transform", &OrthoCameraSetter::cameraTransform);
    t.Field("targetWidth", &OrthoCameraSetter::targetWidth);
    t.Field("targetHeight", &OrthoCameraSetter::targetHeight);
}

void OrthoCameraSetter::Start() {
    screenSize = {static_cast<float>(targetWidth), static_cast<float>(targetHeight)};
    engine::Camera* cam = camera.Get();
    if (!cam) cam = GetComponent<engine::Camera>();
    if (cam) {
        cam->orthographic = true;
        cam->farClipPlane = 10000;
        // The orthographic size is half the view height: 768 gives 384, and centred at y 384 the
        // view spans 0 to 768.
        cam->orthographicSize = static_cast<float>(targetHeight) / 2.0f;
    }
    engine::Transform* t = cameraTransform.Get();
    // With neither a transform nor a camera, this component's own object is moved.
    if (!t) t = cam ? cam->transform() : transform();
    t->SetPosition({static_cast<float>(targetWidth) / 2.0f, static_cast<float>(targetHeight) / 2.0f, -1500.0f});
}
