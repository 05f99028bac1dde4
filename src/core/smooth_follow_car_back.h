#pragma once
// Switches the chase camera beside it to the rear view while its target reverses faster than 2 units per
// second, and back to the view it came from once the target drives forward faster than 2. The rear view is
// entered only from the views listed in useCameraList.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

class SmoothFollow;
struct SmoothFollowData;

class SmoothFollowCarBack : public engine::Component {
    ENGINE_TYPE(SmoothFollowCarBack)

    engine::Ref<SmoothFollow> smoothFollowCamera;
    std::string cameraName = "CarBack";      // the rear view
    std::vector<std::string> useCameraList;  // views from which the rear view may be entered
    engine::Ref<engine::Transform> target;
    std::string lastname;                    // the last view that was not the rear view

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Takes the camera's target (0.1 s after creation).
    void Init();
    // Remembers the view (unless it is the rear view) and takes the target.
    void OnCameraChange(engine::Transform* newTarget, const SmoothFollowData* data);
    // Whether lastname is one of useCameraList.
    bool IsCanUse() const;

    // The speed beyond which the target counts as reversing or driving forward (units per second).
    static constexpr float kSpeedBand = 2.0f;

private:
    int handlerId_ = 0;
};
