#pragma once
// One playing sound: a clip with its play state, loop, volume, pitch, mute, fade and 3D settings.
// Voices are made by AudioSystem::CreateVoice and shared: the system keeps a voice while it plays, a scene
// component (or a caller of SoundGroups::Play) may keep it longer. All calls are for the main thread.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/base/math.h"

namespace engine::audio {

class AudioSystem;

// The two mix buses: each has a master volume (effects and music).
enum class AudioBus { Effects, Music };

// Bus name as written in data files ("effects", "music").
const char* AudioBusName(AudioBus bus);

class AudioVoice {
public:
    enum class State { Stopped, Scheduled, Playing, Paused };

    AudioVoice(AudioSystem* system, AudioBus bus);
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Sets the clip; a playing voice is stopped first.
    void SetClip(ClipPtr clip);
    const ClipPtr& clip() const { return clip_; }

    // Starts from the beginning (restarts when already playing); does nothing without a clip.
    void Play();
    // Starts from the beginning after the given seconds of the system's update time (<= 0: at once).
    void PlayDelayed(double seconds);
    // Stops and rewinds; also cancels a delayed start.
    void Stop();
    // Pauses a playing voice (keeps its position).
    void Pause();
    // Resumes a paused voice; does nothing otherwise.
    void UnPause();

    // True while the clip sounds (not paused, not waiting for a delayed start).
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isScheduled() const { return state_ == State::Scheduled; }
    // Playing, paused or waiting to start.
    bool isActive() const { return state_ != State::Stopped; }
    State state() const { return state_; }
    // True when the last play ran to the end of the clip (not stopped by a call).
    bool ended() const { return ended_; }

    // Play position in seconds of the clip.
    double time() const;
    // Moves the play position (clamped to the clip).
    void SetTime(double seconds);

    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Own volume in [0, 1] (clamped), before the bus volume and the fade.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    // Playback speed ratio (resampled; 1 = as recorded, <= 0 holds the sound still).
    float pitch() const { return pitch_; }
    void SetPitch(float pitch) { pitch_ = pitch; }
    bool mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }

    // 0 = plain 2D sound, 1 = fully attenuated by distance to the listener.
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    Vector3 position() const { return position_; }
    void SetPosition(Vector3 position) { position_ = position; }
    // Inside minDistance the sound is at full volume; it falls off as minDistance / distance up to maxDistance.
    float minDistance() const { return minDistance_; }
    float maxDistance() const { return maxDistance_; }
    void SetDistances(float minDistance, float maxDistance);

    AudioBus bus() const { return bus_; }
    void SetBus(AudioBus bus) { bus_ = bus; }
    // Name of the sound group (or playlist) that started the voice; empty for a plain source.
    const std::string& group() const { return group_; }
    void SetGroup(std::string group) { group_ = std::move(group); }

    // Fade multiplier in [0, 1] (1 = no fade).
    float fade() const { return fade_; }
    void SetFade(float fade);
    // Moves the fade multiplier to target over seconds of update time; stops the voice at the end when asked.
    void FadeTo(float target, double seconds, bool stopAtEnd = false);
    // Fades to silence over seconds, then stops.
    void FadeOut(double seconds) { FadeTo(0.0f, seconds, true); }
    bool isFading() const { return fadeSpeed_ > 0.0f; }

    // The system this voice belongs to (null after the system was reset or destroyed).
    AudioSystem* system() const { return system_; }

private:
    friend class AudioSystem;
    void Detach() { system_ = nullptr; }

    AudioSystem* system_;
    ClipPtr clip_;
    State state_ = State::Stopped;
    bool ended_ = false;
    double framePos_ = 0.0;  // read position in clip frames
    double startAt_ = 0.0;          // update time of a delayed start
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    float spatialBlend_ = 0.0f;
    Vector3 position_{0.0f};
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    AudioBus bus_;
    std::string group_;
    float fade_ = 1.0f;
    float fadeTarget_ = 1.0f;
    float fadeSpeed_ = 0.0f;  // fade units per second; 0 = not fading
    bool stopAfterFade_ = false;
    float lastGain_ = -1.0f;  // gain used at the end of the last mixed block (-1: none yet)
    unsigned long long serial_ = 0;  // start order, for oldest-first voice stealing
};

using VoicePtr = std::shared_ptr<AudioVoice>;

}  // namespace engine::audio
