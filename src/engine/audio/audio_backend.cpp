/*
 * Turns update seconds into whole mix frames for backends that run without a device, and measures
 * and filters what the recording backend receives.
 */
#include "engine/audio/audio_backend.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine::audio {

std::size_t FrameClock::Advance(double dt) {
    // Written as a negation so that NaN is refused too and cannot settle in the remainder.
    if (!(dt > 0.0)) return 0;
    // With a dt of 0.00001 s each call adds 0.48 frames: two calls return 0, the third reaches
    // 1.44, returns 1 and carries 0.44.
    const double frames = dt * kMixRate + remainder_;
    const double whole = std::floor(frames);
    remainder_ = frames - whole;
    return static_cast<std::size_t>(whole);
}

NullAudioBackend::NullAudioBackend(bool warn) {
    if (warn) LogWarning("No audio device: sound is off");
}

void RecordingAudioBackend::Submit(const float* stereo, std::size_t frames) {
    float peak = 0.0f;
    for (std::size_t i = 0; i < frames * kMixChannels; ++i) peak = std::max(peak, std::fabs(stereo[i]));
    lastPeak_ = peak;
    framesMixed_ += frames;
}

std::vector<VoiceEvent> RecordingAudioBackend::EventsOf(VoiceEvent::Kind kind, const std::string& group) const {
    std::vector<VoiceEvent> out;
    for (const VoiceEvent& e : events_)
        if (e.kind == kind && (group.empty() || e.group == group)) out.push_back(e);
    return out;
}

void RecordingAudioBackend::Clear() {
    events_.clear();
    lastPeak_ = 0.0f;
    framesMixed_ = 0;
}

}  // namespace engine::audio
