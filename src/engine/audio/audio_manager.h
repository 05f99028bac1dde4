#pragma once
// The scene's audio manager: the object a scene carries to say "sound is set up here" (the shipped scenes get it
// from the template "Audio/AudioManager"). Sound groups and the volumes belong to the process-wide audio system;
// the manager is what game code watches to learn that a scene change brought a new audio set-up, after which it
// applies the player's sound switches again.
#include "engine/core/component.h"

namespace engine {

class AudioManager : public Component {
    ENGINE_TYPE(AudioManager)

    ~AudioManager() override;

    // The first live manager of the loaded scenes (null when none).
    static AudioManager* Current();

    void Awake() override;
    void OnDestroy() override;

private:
    void Unregister();
    bool registered_ = false;
};

}  // namespace engine
