#pragma once
// A sound on a scene object: plays its clip through one voice that follows the object's position every frame.
// The fields are applied when it plays and again every frame. Disabling or destroying the source stops its
// sounds; with playOnAwake it plays whenever it is enabled. Templates set the clip with {"$asset": "Sounds/x"}.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_voice.h"
#include "engine/core/component.h"

ENGINE_ENUM_NAMES(engine::audio::AudioBus, "effects", "music");

namespace engine {

using audio::AudioClip;

class AudioSource : public Component {
    ENGINE_TYPE(AudioSource)

    audio::ClipPtr clip;           // the sound Play starts
    bool playOnAwake = true;       // play when the source becomes enabled
    bool loop = false;
    float volume = 1.0f;           // [0, 1], before the bus volume
    float pitch = 1.0f;            // playback speed ratio
    bool mute = false;             // keeps playing silently
    float spatialBlend = 0.0f;     // 0 = 2D, 1 = attenuated by distance to the listener
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    audio::AudioBus bus = audio::AudioBus::Effects;

    ~AudioSource() override;

    // Plays the clip from the start (restarts when playing); a disabled source or one without a clip does nothing.
    void Play();
    // Plays the clip after the given seconds of real time.
    void PlayDelayed(float seconds);
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Pauses the clip and one-shots (positions kept).
    void Pause();
    // Resumes what Pause paused; does nothing otherwise.
    void UnPause();
    // Plays another clip once on top of the source's own, at volume × volumeScale; Play does not cut it.
    void PlayOneShot(audio::ClipPtr oneShot, float volumeScale = 1.0f);

    // True while the clip or a one-shot sounds (not paused, not waiting for a delayed start).
    bool isPlaying() const;
    // True while the clip is paused.
    bool isPaused() const;
    // Play position of the clip in seconds (0 when it does not play).
    double time() const;
    // Moves the play position of the clip.
    void SetTime(double seconds);
    // The voice of the clip (null before the first Play).
    const audio::VoicePtr& voice() const { return voice_; }

    // Applies the fields and the object's position to the voices (the frame update calls it).
    void SyncVoices();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Configure(audio::AudioVoice& v, float ownVolume) const;
    // Readies the clip's voice with the fields (nullptr when disabled or without a clip).
    audio::AudioVoice* PrepareVoice();
    void StopAllVoices();
    void Register();
    void Unregister();

    audio::VoicePtr voice_;
    std::vector<audio::VoicePtr> oneShots_;
    std::vector<float> oneShotScales_;
    bool registered_ = false;
};

}  // namespace engine
