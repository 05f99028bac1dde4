#pragma once
// Where mixed sound goes: the interface the mixer writes to, plus the null and recording backends.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/audio_voice.h"

namespace engine::audio {

// Output format of the mixer: interleaved stereo float at this rate.
inline constexpr int kMixRate = 48000;
inline constexpr int kMixChannels = 2;

// Something a voice did, as reported to the backend.
struct VoiceEvent {
    enum class Kind { Start, Stop, Pause, Resume };
    Kind kind = Kind::Start;
    double time = 0.0;   // the system's update time when it happened
    std::string clip;    // clip name
    std::string group;   // sound group or playlist name (empty for a plain source)
    AudioBus bus = AudioBus::Effects;
    float volume = 0.0f; // voice volume × bus volume, 0 when muted (fades not included)
    float pitch = 1.0f;
    bool ended = false;  // Stop only: the clip ran out (not stopped by a call)
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // How many stereo frames the mixer should produce now, given the seconds since the last update.
    virtual std::size_t FramesToMix(double dt) = 0;
    // False when the backend only needs voices advanced, not samples (the null backend).
    virtual bool WantsSamples() const { return true; }
    // Takes mixed interleaved stereo frames.
    virtual void Submit(const float* stereo, std::size_t frames) = 0;
    // Hears what voices do.
    virtual void OnVoiceEvent(const VoiceEvent&) {}
};

// Turns update time into a whole number of frames at the mix rate (keeps the remainder).
class FrameClock {
public:
    std::size_t Advance(double dt);

private:
    double remainder_ = 0.0;
};

// No device: voices run on update time and nothing is heard.
class NullAudioBackend : public AudioBackend {
public:
    // Logs "No audio device: sound is off" once when warn is set.
    explicit NullAudioBackend(bool warn = true);
    std::size_t FramesToMix(double dt) override { return clock_.Advance(dt); }
    bool WantsSamples() const override { return false; }
    void Submit(const float*, std::size_t) override {}

private:
    FrameClock clock_;
};

// For tests: voices run on update time; keeps every voice event and the level of the mixed output.
class RecordingAudioBackend : public AudioBackend {
public:
    std::size_t FramesToMix(double dt) override { return clock_.Advance(dt); }
    void Submit(const float* stereo, std::size_t frames) override;
    void OnVoiceEvent(const VoiceEvent& e) override { events_.push_back(e); }

    const std::vector<VoiceEvent>& events() const { return events_; }
    // Events of one kind, optionally only those of one group, in order.
    std::vector<VoiceEvent> EventsOf(VoiceEvent::Kind kind, const std::string& group = {}) const;
    // Start events (of one group when given).
    std::vector<VoiceEvent> Starts(const std::string& group = {}) const { return EventsOf(VoiceEvent::Kind::Start, group); }
    // Largest absolute sample of the last submitted block (0 before any).
    float lastPeak() const { return lastPeak_; }
    // Stereo frames submitted so far.
    std::size_t framesMixed() const { return framesMixed_; }
    // Forgets events and levels.
    void Clear();

private:
    FrameClock clock_;
    std::vector<VoiceEvent> events_;
    float lastPeak_ = 0.0f;
    std::size_t framesMixed_ = 0;
};

}  // namespace engine::audio
