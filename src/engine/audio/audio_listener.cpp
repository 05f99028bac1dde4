/*
 * Enters itself in the audio hook's listener list on Awake and leaves it once, in OnDestroy or the
 * destructor, whichever runs first; registered_ guards both.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_engine_hook.h"

namespace engine {

ENGINE_COMPONENT_NO_FIELDS(AudioListener, Component)

AudioListener::~AudioListener() {
    if (registered_) audio::detail::RemoveListener(this);
}

void AudioListener::Awake() {
    if (registered_) return;
    registered_ = true;
    audio::detail::AddListener(this);
}

void AudioListener::OnDestroy() {
    if (!registered_) return;
    registered_ = false;
    audio::detail::RemoveListener(this);
}

}  // namespace engine
