#pragma once
// Selects the chase camera's first view when the level starts (a snap), so the camera follows the car from the
// first frame. Stands in for the view hand-over of the vehicle steps; it does nothing when a view is already
// selected.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

class SmoothFollow;

class StartCameraView : public engine::Component {
    ENGINE_TYPE(StartCameraView)
    engine::Ref<SmoothFollow> smoothFollow;  // the camera; the one on this object when unset
    std::string viewName = "Camera1";

    // Snaps the camera to viewName unless it already shows a view.
    void Start() override;
};
