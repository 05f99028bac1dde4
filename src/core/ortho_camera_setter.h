#pragma once
// Sets up an orthographic camera for a fixed design resolution when it starts: the view is targetHeight high,
// its lower left corner at the origin, the camera 1500 units in front of the plane.
#include "engine/base/math.h"
#include "engine/core/component.h"

namespace engine {
class Camera;
class Transform;
}

class OrthoCameraSetter : public engine::Component {
    ENGINE_TYPE(OrthoCameraSetter)

    engine::Ref<engine::Camera> camera;              // default: the camera on this object
    engine::Ref<engine::Transform> cameraTransform;  // "transform" in content; default: the camera's object
    int targetWidth = 1024;
    int targetHeight = 768;

    // The design resolution of the last camera set up.
    static inline engine::Vector2 screenSize{0, 0};

    void Start() override;
};
