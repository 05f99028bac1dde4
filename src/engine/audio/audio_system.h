#pragma once
// The audio engine: owns the voices, mixes them (float, 48 kHz stereo, clamped) and hands the result to a
// backend; keeps the effects and music master volumes (persisted through a VolumeStore); owns the sound
// groups and the playlist controller. One instance serves the process; everything runs on the main thread,
// and the SDL backend's device thread only pulls finished samples.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_voice.h"
#include "engine/audio/volume_store.h"

namespace engine::audio {

class SoundGroups;
class PlaylistController;

// Returns the clip for a resource path (null when there is none); the resource system plugs in here.
using ClipResolver = std::function<ClipPtr(const std::string& path)>;

class AudioSystem {
public:
    // The process-wide instance.
    static AudioSystem& Instance();
    // Resets the instance: no voices, a recording backend, an in-memory volume store, time 0, empty groups
    // and playlists.
    static void ResetForTests();

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Replaces the output (null: a silent null backend without warning).
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // The backend when it is a recording one, else null.
    RecordingAudioBackend* recording();

    // Plugs in the persistent store and reads both volumes from it (absent: 1).
    void SetVolumeStore(std::shared_ptr<VolumeStore> store);
    VolumeStore& volumeStore() { return *store_; }

    // Sets the master effects volume (clamped to [0, 1]), stores it under "MA_sfxVolume" at once and applies it
    // to every voice on the effects bus.
    void SetEffectsVolume(float volume);
    // Sets the master music volume likewise ("MA_musicVolume").
    void SetMusicVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }
    float musicVolume() const { return musicVolume_; }
    // The values as stored (nothing until first written).
    std::optional<float> StoredEffectsVolume() const { return store_->GetFloat(kEffectsVolumeKey); }
    std::optional<float> StoredMusicVolume() const { return store_->GetFloat(kMusicVolumeKey); }
    // Master volume of a bus.
    float BusVolume(AudioBus bus) const { return bus == AudioBus::Music ? musicVolume_ : effectsVolume_; }

    // Makes a stopped voice on a bus; the system keeps it while it is active.
    VoicePtr CreateVoice(AudioBus bus = AudioBus::Effects);
    // The gain the mixer applies to a voice now: volume × fade × bus volume × distance, 0 when muted.
    float EffectiveVolume(const AudioVoice& voice) const;

    // Listener position for distance attenuation.
    void SetListenerPosition(Vector3 position) { listener_ = position; }
    Vector3 listenerPosition() const { return listener_; }
    // Listener orientation (kept for the scene's listener; the mixer does not pan yet).
    void SetListenerRotation(Quaternion rotation) { listenerRotation_ = rotation; }
    Quaternion listenerRotation() const { return listenerRotation_; }

    // Advances to the given time in seconds (monotonic; the app passes real time): starts delayed voices,
    // runs fades, mixes and hands the samples to the backend, then advances groups and playlists.
    void Update(double time);
    // The time given to the last Update.
    double now() const { return now_; }

    // Mixes active voices into frames of interleaved stereo (overwrites out) and advances them.
    void Mix(float* out, std::size_t frames);

    // Stops every voice (sound groups, playlists and plain sources).
    void StopAll();
    // Active voices of one sound group (or playlist), oldest first.
    std::vector<VoicePtr> VoicesOfGroup(std::string_view group) const;
    // Number of voices the system holds.
    std::size_t voiceCount() const { return voices_.size(); }

    SoundGroups& groups() { return *groups_; }
    PlaylistController& playlists() { return *playlists_; }
    // Loads the "groups" and "playlists" sections of a sound bank file; false when anything was wrong (logged).
    bool LoadSoundBank(std::string_view jsonText, const ClipResolver& resolveClip,
                       std::string_view sourceName = "sound_groups.json");

private:
    friend class AudioVoice;
    void OnVoiceStarted(AudioVoice& voice);
    void Report(const AudioVoice& voice, VoiceEvent::Kind kind, bool ended = false);
    void Reset();
    void AdvanceFades(double dt);
    void MixVoice(AudioVoice& voice, float* out, std::size_t frames, bool wantSamples);

    std::unique_ptr<AudioBackend> backend_;
    std::shared_ptr<VolumeStore> store_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::vector<VoicePtr> voices_;
    std::vector<float> scratch_;
    double now_ = 0.0;
    bool started_ = false;
    unsigned long long serial_ = 0;
    Vector3 listener_{0.0f};
    Quaternion listenerRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<SoundGroups> groups_;
    std::unique_ptr<PlaylistController> playlists_;
};

}  // namespace engine::audio
