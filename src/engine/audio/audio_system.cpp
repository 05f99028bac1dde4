/*
 * Owns the voices and turns them into clamped stereo blocks for the backend. Update advances the
 * clock, starts scheduled voices, moves fades, mixes as many frames as the backend asks for,
 * updates the playlists and finally drops silent voices that nobody else holds; later steps rely
 * on the earlier ones. Starts and natural ends are reported to the backend as events. Voices carry
 * a raw pointer back to the system, so they are detached before it lets go of them on reset or
 * destruction.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/playlist_controller.h"
#include "engine/audio/sound_groups.h"
#include "engine/base/log.h"

namespace engine::audio {

namespace {
constexpr std::size_t kBlockFrames = 1024;

// NaN and infinities become full volume, not silence; finite values are limited to [0, 1].
float CleanVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}
}  // namespace

AudioSystem& AudioSystem::Instance() {
    static AudioSystem instance;
    return instance;
}

void AudioSystem::ResetForTests() {
    AudioSystem& s = Instance();
    s.Reset();
    s.SetBackend(std::make_unique<RecordingAudioBackend>());
}

AudioSystem::AudioSystem()
    : backend_(std::make_unique<NullAudioBackend>(false)),
      store_(std::make_shared<MemoryVolumeStore>()),
      groups_(std::make_unique<SoundGroups>(*this)),
      playlists_(std::make_unique<PlaylistController>(*this)) {}

AudioSystem::~AudioSystem() {
    for (const VoicePtr& v : voices_) v->Detach();
}

void AudioSystem::Reset() {
    for (const VoicePtr& v : voices_) v->Detach();
    voices_.clear();
    groups_ = std::make_unique<SoundGroups>(*this);
    playlists_ = std::make_unique<PlaylistController>(*this);
    SetBackend(nullptr);
    SetVolumeStore(std::make_shared<MemoryVolumeStore>());
    now_ = 0.0;
    // The next Update takes its time as the new origin with a step of 0, so nothing jumps ahead.
    started_ = false;
    serial_ = 0;
    listener_ = Vector3(0.0f);
    listenerRotation_ = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>(false);
}

RecordingAudioBackend* AudioSystem::recording() {
    return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

void AudioSystem::SetVolumeStore(std::shared_ptr<VolumeStore> store) {
    store_ = store ? std::move(store) : std::make_shared<MemoryVolumeStore>();
    // A key missing from the store means full volume. The cleaned value is not written back here,
    // unlike in the setters.
    effectsVolume_ = CleanVolume(store_->GetFloat(kEffectsVolumeKey).value_or(1.0f));
    musicVolume_ = CleanVolume(store_->GetFloat(kMusicVolumeKey).value_or(1.0f));
}

void AudioSystem::SetEffectsVolume(float volume) {
    effectsVolume_ = CleanVolume(volume);
    store_->SetFloat(kEffectsVolumeKey, effectsVolume_);
}

void AudioSystem::SetMusicVolume(float volume) {
    musicVolume_ = CleanVolume(volume);
    store_->SetFloat(kMusicVolumeKey, musicVolume_);
}

VoicePtr AudioSystem::CreateVoice(AudioBus bus) {
    auto voice = std::make_shared<AudioVoice>(this, bus);
    voices_.push_back(voice);
    return voice;
}

float AudioSystem::EffectiveVolume(const AudioVoice& voice) const {
    if (voice.mute()) return 0.0f;
    float gain = voice.volume() * voice.fade() * BusVolume(voice.bus());
    if (voice.spatialBlend() > 0.0f) {
        const float d = glm::length(voice.position() - listener_);
        // With minDistance 2 and a distance of 8 the attenuation is 2 / 8 = 0.25; at a spatial
        // blend of 0.5 the factor is 0.5 + 0.5 * 0.25 = 0.625. Past maxDistance it stops falling
        // but does not drop to zero.
        const float attenuation = d <= voice.minDistance() ? 1.0f : voice.minDistance() / std::min(d, voice.maxDistance());
        gain *= (1.0f - voice.spatialBlend()) + voice.spatialBlend() * attenuation;
    }
    return gain;
}

void AudioSystem::OnVoiceStarted(AudioVoice& voice) {
    // Numbers voices by when they start, not when they are created; VoicesOfGroup sorts by it.
    voice.serial_ = ++serial_;
    Report(voice, VoiceEvent::Kind::Start);
}

void AudioSystem::Report(const AudioVoice& voice, VoiceEvent::Kind kind, bool ended) {
    VoiceEvent e;
    e.kind = kind;
    e.time = now_;
    e.clip = voice.clip() ? voice.clip()->name() : std::string();
    e.group = voice.group();
    e.bus = voice.bus();
    // The reported volume leaves out fade and distance, so it differs from the gain used in the
    // mix.
    e.volume = voice.mute() ? 0.0f : voice.volume() * BusVolume(voice.bus());
    e.pitch = voice.pitch();
    e.ended = ended;
    backend_->OnVoiceEvent(e);
}

void AudioSystem::Update(double time) {
    double dt = 0.0;
    // The clock does not run backwards: an earlier or equal time gives a step of 0 and leaves now_
    // alone.
    if (started_ && time > now_) dt = time - now_;
    if (!started_ || time > now_) now_ = time;
    started_ = true;

    for (const VoicePtr& v : voices_) {
        // The small tolerance lets a start time that rounding put just above now_ begin in this
        // update, not the next.
        if (v->state_ == AudioVoice::State::Scheduled && v->startAt_ <= now_ + 1e-9) {
            v->state_ = AudioVoice::State::Playing;
            // A negative value marks that there is no earlier block, so MixVoice starts at the
            // target gain without ramping from an old one.
            v->lastGain_ = -1.0f;
            OnVoiceStarted(*v);
        }
    }
    AdvanceFades(dt);

    std::size_t frames = backend_->FramesToMix(dt);
    const bool wantSamples = backend_->WantsSamples();
    scratch_.resize(kBlockFrames * kMixChannels);
    while (frames > 0) {
        const std::size_t n = std::min(frames, kBlockFrames);
        if (wantSamples) {
            Mix(scratch_.data(), n);
            backend_->Submit(scratch_.data(), n);
        } else {
            // A backend that takes no samples still moves the play positions, so voices end and
            // loop on time.
            for (const VoicePtr& v : voices_)
                if (v->isPlaying()) MixVoice(*v, nullptr, n, false);
        }
        frames -= n;
    }

    // Runs after mixing, so the playlists see voices that ended in this update.
    playlists_->Update(dt);

    // Drop voices nobody else holds once they are silent.
    std::erase_if(voices_, [](const VoicePtr& v) { return !v->isActive() && v.use_count() == 1; });
}

void AudioSystem::AdvanceFades(double dt) {
    if (!(dt > 0.0)) return;
    for (const VoicePtr& v : voices_) {
        AudioVoice& voice = *v;
        // A paused voice keeps its fade where it stands and goes on from there when resumed.
        if (voice.fadeSpeed_ <= 0.0f || voice.state_ == AudioVoice::State::Paused ||
            voice.state_ == AudioVoice::State::Stopped)
            continue;
        const float step = voice.fadeSpeed_ * static_cast<float>(dt);
        // Lands exactly on the target when it is within one step, which prevents overshoot. At
        // speed 2 and a dt of 0.1 the step is 0.2, so a fade-out from 1 goes to 0.8, then 0.6 and
        // so on.
        if (std::fabs(voice.fadeTarget_ - voice.fade_) <= step) {
            voice.fade_ = voice.fadeTarget_;
            voice.fadeSpeed_ = 0.0f;
            if (voice.stopAfterFade_) voice.Stop();
        } else {
            voice.fade_ += voice.fadeTarget_ > voice.fade_ ? step : -step;
        }
    }
}

void AudioSystem::Mix(float* out, std::size_t frames) {
    std::fill(out, out + frames * kMixChannels, 0.0f);
    for (const VoicePtr& v : voices_)
        if (v->isPlaying()) MixVoice(*v, out, frames, true);
    // Clamping waits until the voices are summed: 0.8 and 0.7 give 1.5, which becomes 1, while 0.8
    // and -0.7 stay at 0.1.
    for (std::size_t i = 0; i < frames * kMixChannels; ++i) out[i] = ClampSample(out[i]);
}

void AudioSystem::MixVoice(AudioVoice& voice, float* out, std::size_t frames, bool wantSamples) {
    const AudioClip* clip = voice.clip_.get();
    const std::size_t count = clip ? clip->frameCount() : 0;
    auto finish = [&] {
        voice.state_ = AudioVoice::State::Stopped;
        voice.ended_ = true;
        voice.framePos_ = 0.0;
        voice.fadeSpeed_ = 0.0f;
        Report(voice, VoiceEvent::Kind::Stop, true);
    };
    // A missing or empty clip ends at once, which also keeps the fmod calls below from dividing by
    // zero.
    if (count == 0) {
        finish();
        return;
    }
    const double length = static_cast<double>(count);
    // Clip frames to advance per output frame: a clip at half of kMixRate with pitch 1 moves by
    // 0.5. A negative pitch counts as 0 and holds the position.
    const double step = std::max(0.0f, voice.pitch_) * clip->sampleRate() / static_cast<double>(kMixRate);
    const float gainEnd = EffectiveVolume(voice);
    // The gain ramps from the last block's value to the new one, since a sudden jump would be
    // heard as a click.
    const float gainStart = voice.lastGain_ < 0.0f ? gainEnd : voice.lastGain_;
    voice.lastGain_ = gainEnd;

    // Skips the sample work only if both ends of the ramp are zero; a voice just muted still needs
    // its ramp down.
    if (!wantSamples || !out || (gainStart == 0.0f && gainEnd == 0.0f)) {
        // Silent: only the position moves.
        voice.framePos_ += step * static_cast<double>(frames);
        if (voice.framePos_ >= length) {
            if (voice.loop_) voice.framePos_ = std::fmod(voice.framePos_, length);
            else finish();
        }
        return;
    }

    const float* s = clip->samples().data();
    const std::size_t ch = static_cast<std::size_t>(clip->channels());
    // Mono clips feed both sides from channel 0; beyond two channels, only the first two are
    // heard.
    const std::size_t right = ch >= 2 ? 1 : 0;
    double pos = voice.framePos_;
    const float gainStep = (gainEnd - gainStart) / static_cast<float>(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        if (pos >= length) {
            if (!voice.loop_) {
                finish();
                return;
            }
            pos = std::fmod(pos, length);
        }
        const std::size_t i0 = static_cast<std::size_t>(pos);
        // The last frame blends towards frame 0 in a loop, for a smooth seam, and towards itself
        // otherwise, so no read passes the end.
        const std::size_t i1 = i0 + 1 < count ? i0 + 1 : (voice.loop_ ? 0 : i0);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        // Using i + 1 makes the last frame reach gainEnd: from 0 to 1 over 4 frames gives 0.25,
        // 0.5, 0.75, 1.
        const float g = gainStart + gainStep * static_cast<float>(i + 1);
        const float l = s[i0 * ch] + (s[i1 * ch] - s[i0 * ch]) * frac;
        const float r = s[i0 * ch + right] + (s[i1 * ch + right] - s[i0 * ch + right]) * frac;
        out[2 * i] += l * g;
        out[2 * i + 1] += r * g;
        pos += step;
    }
    voice.framePos_ = pos;
    // An end reached exactly at the block's edge is handled now, so framePos_ stays below the
    // length between blocks.
    if (voice.framePos_ >= length) {
        if (voice.loop_) voice.framePos_ = std::fmod(voice.framePos_, length);
        else finish();
    }
}

void AudioSystem::StopAll() {
    // The playlists stop first, before the voices they may be using are stopped beneath them.
    playlists_->Stop();
    for (const VoicePtr& v : std::vector<VoicePtr>(voices_)) v->Stop();
}

std::vector<VoicePtr> AudioSystem::VoicesOfGroup(std::string_view group) const {
    std::vector<VoicePtr> out;
    for (const VoicePtr& v : voices_)
        if (v->isActive() && v->group() == group) out.push_back(v);
    // Oldest start first; scheduled voices share the largest key, and the stable sort keeps them
    // in creation order.
    std::stable_sort(out.begin(), out.end(), [](const VoicePtr& a, const VoicePtr& b) {
        // Scheduled voices have not started yet: they count as the newest.
        auto key = [](const VoicePtr& v) { return v->isScheduled() ? ~0ull : v->serial_; };
        return key(a) < key(b);
    });
    return out;
}

bool AudioSystem::LoadSoundBank(std::string_view jsonText, const ClipResolver& resolveClip, std::string_view sourceName) {
    const bool groupsOk = groups_->Load(jsonText, resolveClip, sourceName);
    // Both loads run on the same text even if the first fails, so one bad section does not keep
    // the other from being tried.
    const bool playlistsOk = playlists_->Load(jsonText, resolveClip, sourceName);
    return groupsOk && playlistsOk;
}

}  // namespace engine::audio
