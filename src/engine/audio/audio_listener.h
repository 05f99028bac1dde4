#pragma once
// The ears of the scene: while it is active and enabled, the audio listener's position and orientation follow
// this object's transform every frame (the first such listener in creation order wins).
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
    ENGINE_TYPE(AudioListener)

    ~AudioListener() override;
    void Awake() override;
    void OnDestroy() override;

private:
    bool registered_ = false;
};

}  // namespace engine
