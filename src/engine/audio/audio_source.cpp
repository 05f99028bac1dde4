/*
 * Drives one reusable voice for the source's own clip and a separate voice for each one-shot. Play
 * and PlayDelayed go through PrepareVoice, which finds or creates the voice and copies the fields
 * to it; the audio hook then calls SyncVoices per frame to copy them again and to release finished
 * one-shots. The source must be registered with the hook for that, so the play paths register it
 * as well as Awake. Disabling and destroying both stop the voices.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_engine_hook.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

ENGINE_COMPONENT(AudioSource, Component)

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("loop", &AudioSource::loop);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("mute", &AudioSource::mute);
    t.Field("spatialBlend", &AudioSource::spatialBlend);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
    t.Field("bus", &AudioSource::bus);
    t.Method("Play", &AudioSource::Play);
    t.Method("PlayDelayed", &AudioSource::PlayDelayed);
    t.Method("Stop", &AudioSource::Stop);
    t.Method("Pause", &AudioSource::Pause);
    t.Method("UnPause", &AudioSource::UnPause);
}

namespace {
// AudioSystem::Reset detaches its voices while a source may still hold them, so a voice counts
// only if it names the current system as its own.
bool Usable(const audio::VoicePtr& v) {
    return v && v->system() == &audio::AudioSystem::Instance();
}
}  // namespace

// Repeats the work of OnDestroy without harm: the one-shot lists are then empty and registered_ is
// false.
AudioSource::~AudioSource() {
    StopAllVoices();
    Unregister();
}

void AudioSource::Register() {
    if (registered_) return;
    registered_ = true;
    audio::detail::AddSource(this);
}

void AudioSource::Unregister() {
    if (!registered_) return;
    registered_ = false;
    audio::detail::RemoveSource(this);
}

// Looping is left to the callers because one-shots must not take the source's loop field; the
// volume is passed in because they scale it.
void AudioSource::Configure(audio::AudioVoice& v, float ownVolume) const {
    v.SetVolume(ownVolume);
    v.SetPitch(pitch);
    v.SetMute(mute);
    v.SetSpatialBlend(spatialBlend);
    v.SetDistances(minDistance, maxDistance);
    v.SetBus(bus);
    if (Transform* t = transform()) v.SetPosition(t->position());
}

audio::AudioVoice* AudioSource::PrepareVoice() {
    if (!isActiveAndEnabled()) {
        LogWarning("Cannot play a disabled audio source", this);
        return nullptr;
    }
    if (!clip) return nullptr;
    Register();
    // The same voice serves later plays; a new one is made on first use or after the audio system
    // was reset.
    if (!Usable(voice_)) voice_ = audio::AudioSystem::Instance().CreateVoice(bus);
    if (voice_->clip() != clip) voice_->SetClip(clip);
    voice_->SetLoop(loop);
    Configure(*voice_, volume);
    return voice_.get();
}

void AudioSource::Play() {
    if (audio::AudioVoice* v = PrepareVoice()) v->Play();
}

void AudioSource::PlayDelayed(float seconds) {
    // Written as a negation so that NaN, like zero and negative delays, starts the clip at once.
    if (!(seconds > 0.0f)) {
        Play();
        return;
    }
    if (audio::AudioVoice* v = PrepareVoice()) v->PlayDelayed(audio::detail::DelayFromNow(seconds));
}

void AudioSource::PlayOneShot(audio::ClipPtr oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        LogWarning("Cannot play a disabled audio source", this);
        return;
    }
    Register();
    // Negative, NaN and infinite scales give a silent one-shot; values above 1 pass through here.
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    audio::VoicePtr v = audio::AudioSystem::Instance().CreateVoice(bus);
    v->SetClip(std::move(oneShot));
    v->SetLoop(false);
    Configure(*v, volume * scale);
    v->Play();
    oneShots_.push_back(std::move(v));
    // The scale is kept at the same index as its voice, so SyncVoices can recompute the volume
    // when the field changes; both lists must be edited together.
    oneShotScales_.push_back(scale);
}

// One-shots are stopped and released, while voice_ is stopped but kept for the next Play.
void AudioSource::StopAllVoices() {
    if (voice_) voice_->Stop();
    for (const audio::VoicePtr& v : oneShots_) v->Stop();
    oneShots_.clear();
    oneShotScales_.clear();
}

void AudioSource::Stop() { StopAllVoices(); }

void AudioSource::Pause() {
    if (voice_) voice_->Pause();
    for (const audio::VoicePtr& v : oneShots_) v->Pause();
}

void AudioSource::UnPause() {
    if (voice_) voice_->UnPause();
    for (const audio::VoicePtr& v : oneShots_) v->UnPause();
}

bool AudioSource::isPlaying() const {
    if (Usable(voice_) && voice_->isPlaying()) return true;
    for (const audio::VoicePtr& v : oneShots_)
        if (Usable(v) && v->isPlaying()) return true;
    return false;
}

// Looks at the clip's voice alone, so paused one-shots do not count.
bool AudioSource::isPaused() const { return Usable(voice_) && voice_->isPaused(); }

double AudioSource::time() const { return Usable(voice_) && voice_->isActive() ? voice_->time() : 0.0; }

void AudioSource::SetTime(double seconds) {
    if (Usable(voice_)) voice_->SetTime(seconds);
}

void AudioSource::SyncVoices() {
    if (Usable(voice_) && voice_->isActive()) {
        voice_->SetLoop(loop);
        Configure(*voice_, volume);
    }
    // One-shots that ended (or belong to a reset audio system) are let go.
    for (std::size_t i = 0; i < oneShots_.size();) {
        // The next entry slides into index i after the erase, so i must not advance.
        if (!Usable(oneShots_[i]) || !oneShots_[i]->isActive()) {
            oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
            oneShotScales_.erase(oneShotScales_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // At source volume 0.5 and scale 0.6 the one-shot plays at 0.3; lowering the source to
        // 0.25 brings it to 0.15 on the next frame.
        Configure(*oneShots_[i], volume * oneShotScales_[i]);
        ++i;
    }
}

void AudioSource::Awake() { Register(); }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { StopAllVoices(); }

void AudioSource::OnDestroy() {
    StopAllVoices();
    Unregister();
}

}  // namespace engine
