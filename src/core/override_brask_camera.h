#pragma once
// Replaces one view of the chase camera by the scene's own version when it starts: the first view whose name
// equals changeData's name. A view of another name is not added.
#include "core/smooth_follow_data.h"
#include "engine/core/component.h"

class SmoothFollow;

class OverrideBraskCamera : public engine::Component {
    ENGINE_TYPE(OverrideBraskCamera)

    SmoothFollowData changeData;        // the replacement view
    engine::Ref<SmoothFollow> smoothFollow;  // the camera; the scene's first one when not set

    void Start() override;

    // Finds the camera when none is set and replaces its view of changeData's name.
    void ResetData();
};
