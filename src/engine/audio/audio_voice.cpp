/*
 * Keeps the play state and settings of one voice, while the audio system does the mixing. The
 * transport calls move state_ between its four values and tell the system about starts, stops,
 * pauses and resumes when there is one to tell. Restarting an active voice goes through Stop,
 * which rewinds it and drops a running fade. Fades are only set up here, as a target and a speed
 * per second.
 */
#include "engine/audio/audio_voice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"

namespace engine::audio {

const char* AudioBusName(AudioBus bus) {
    return bus == AudioBus::Music ? "music" : "effects";
}

AudioVoice::AudioVoice(AudioSystem* system, AudioBus bus) : system_(system), bus_(bus) {}

void AudioVoice::SetClip(ClipPtr clip) {
    if (isActive()) Stop();
    clip_ = std::move(clip);
    framePos_ = 0.0;
}

void AudioVoice::Play() {
    if (!clip_) return;
    // Stop cancels a running fade, so a fade meant for the new start must be set after this call.
    // On a stopped voice, a fade set beforehand survives.
    if (isActive()) Stop();
    framePos_ = 0.0;
    state_ = State::Playing;
    ended_ = false;
    lastGain_ = -1.0f;
    if (system_) system_->OnVoiceStarted(*this);
}

void AudioVoice::PlayDelayed(double seconds) {
    if (!(seconds > 0.0)) {
        Play();
        return;
    }
    if (!clip_) return;
    if (isActive()) Stop();
    framePos_ = 0.0;
    ended_ = false;
    state_ = State::Scheduled;
    startAt_ = (system_ ? system_->now() : 0.0) + seconds;
}

void AudioVoice::Stop() {
    if (state_ == State::Stopped) return;
    // A delayed start has not been announced to the system yet, so cancelling it reports no stop.
    const bool wasSounding = state_ != State::Scheduled;
    state_ = State::Stopped;
    framePos_ = 0.0;
    fadeSpeed_ = 0.0f;
    stopAfterFade_ = false;
    if (wasSounding && system_) system_->Report(*this, VoiceEvent::Kind::Stop);
}

void AudioVoice::Pause() {
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    if (system_) system_->Report(*this, VoiceEvent::Kind::Pause);
}

void AudioVoice::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    if (system_) system_->Report(*this, VoiceEvent::Kind::Resume);
}

double AudioVoice::time() const {
    if (!clip_ || clip_->sampleRate() <= 0) return 0.0;
    return framePos_ / clip_->sampleRate();
}

void AudioVoice::SetTime(double seconds) {
    if (!clip_) return;
    const double frames = static_cast<double>(clip_->frameCount());
    // Stays on a real frame: at 48000 Hz with 96000 frames, 5 seconds asks for frame 240000 and
    // gets 95999. The inner max keeps the upper bound at 0 for an empty clip.
    framePos_ = std::clamp(seconds * clip_->sampleRate(), 0.0, std::max(0.0, frames - 1.0));
}

void AudioVoice::SetVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioVoice::SetSpatialBlend(float blend) {
    spatialBlend_ = std::isfinite(blend) ? std::clamp(blend, 0.0f, 1.0f) : 0.0f;
}

void AudioVoice::SetDistances(float minDistance, float maxDistance) {
    minDistance_ = std::max(0.001f, minDistance);
    maxDistance_ = std::max(minDistance_, maxDistance);
}

void AudioVoice::SetFade(float fade) {
    fade_ = std::isfinite(fade) ? std::clamp(fade, 0.0f, 1.0f) : 0.0f;
    fadeSpeed_ = 0.0f;
    stopAfterFade_ = false;
}

void AudioVoice::FadeTo(float target, double seconds, bool stopAtEnd) {
    target = std::isfinite(target) ? std::clamp(target, 0.0f, 1.0f) : 0.0f;
    if (!(seconds > 0.0)) {
        fade_ = target;
        fadeSpeed_ = 0.0f;
        if (stopAtEnd) Stop();
        return;
    }
    // Going from 1 to 0 over 4 seconds gives a speed of 0.25 per second.
    fadeTarget_ = target;
    // A fade already at its target ends at the next update (and stops then when asked).
    fadeSpeed_ = std::max(std::fabs(target - fade_) / static_cast<float>(seconds), 1e-6f);
    stopAfterFade_ = stopAtEnd;
}

}  // namespace engine::audio
