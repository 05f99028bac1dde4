#pragma once
// A character holds one of a few props (a phone, a cup...) or none: at start, with a chance of `pesent` percent
// one random object of `inHandObjects` is shown and the others hidden.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

class RandomObjectInHand : public engine::Component {
    ENGINE_TYPE(RandomObjectInHand)
    std::vector<engine::Ref<engine::GameObject>> inHandObjects;
    int pesent = 50;     // percent chance of holding something
    int itemIndex = -1;  // the object shown, -1 none

    void Start() override { ChangeObject(); }
    void ChangeObject();
};

// On a panel: when it opens, the main camera glides to `targetPosition` (local) in 0.5 s of game time.
class ShowCarCameraInfo : public engine::Component {
    ENGINE_TYPE(ShowCarCameraInfo)
    engine::Vector3 targetPosition{0, 0, 0};

    void OnEnable() override;
    // Authoring: keeps the main camera's present local position.
    void ReadTargetCamera();
};
