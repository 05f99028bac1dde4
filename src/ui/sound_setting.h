#pragma once
// The one place through which game code plays sounds and music, and through which the player's two switches
// (sound effects on/off, music on/off) are stored and applied. The switches are the persisted volumes
// "MA_sfxVolume" / "MA_musicVolume" (1 on, 0 muted; a switch reads muted only when its key holds exactly 0).
// A hidden persistent object "SoundsTimeFreezeChecker" carries an instance of its own, so the switches are
// re-applied in every scene, even one without a settings panel.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

class SoundSetting : public engine::Component {
    ENGINE_TYPE(SoundSetting)

    static constexpr const char* kSfxVolumeKey = "MA_sfxVolume";
    static constexpr const char* kMusicVolumeKey = "MA_musicVolume";

    bool debugLog = false;
    bool addChangeEventListener = true;
    bool hasInit = false;
    // The loaded scene's name when this instance last looked.
    std::string nowScene;

    // Every instance that has started, in start order (destroyed ones dropped lazily).
    static std::vector<engine::Ref<SoundSetting>>& soundSettingList();
    // The freeze state last applied to the sources muted while time is frozen.
    static inline bool preNotMuteTimeFreeze = false;
    // The instance on the persistent object "SoundsTimeFreezeChecker".
    static inline engine::Ref<SoundSetting> TimeFreezeChecker;

    // Plays a sound group (volume fraction, pitch or the variation's own, delay in seconds); an empty name does
    // nothing.
    static void PlaySound(std::string_view sType, float volume = 1.0f, std::optional<float> pitch = std::nullopt,
                          float delay = 0.0f);
    // Plays the group as a 3D sound attached to parent, which it follows (sposition is not used).
    static void PlaySound(std::string_view sType, engine::Vector3 sposition, engine::Transform* parent,
                          float volume = 1.0f, std::optional<float> pitch = std::nullopt, float delay = 0.0f);
    // PlaySound(sType, 1, 1, delay).
    static void PlaySoundDelay(std::string_view sType, float delay);
    // Stops every voice of the group; an empty name does nothing.
    static void StopSound(std::string_view sType);
    // Fades every voice of the group out over fadeTime seconds; an empty name does nothing.
    static void FadeOutAllOfSound(std::string_view sType, float fadeTime);
    // Starts the playlist now (delayTime <= 0) or after delayTime seconds (real time when ignoreTimeScale).
    static void PlayMusic(std::string_view playlistName, float delayTime = 0.0f, bool ignoreTimeScale = false);
    // Starts the playlist unless it is already the one playing.
    static void StartPlaylist(std::string_view playlistName);
    static void PauseMusic();
    static void ResumeMusic();
    static void StopMusic();

    // The sound switch is off.
    static bool MixerMuted();
    // Stores the sound switch at once and applies it as the effects master volume.
    static void SetMixerMuted(bool muted);
    // The music switch is off.
    static bool MusicMuted();
    // Stores the music switch at once, applies it as the music master volume and pauses or resumes the music.
    static void SetMusicMuted(bool muted);
    // Game time is frozen (TimeManager).
    static bool IsTimeFreeze();
    // Creates the persistent checker object when there is none.
    static void CheckTimeFreezeCheckerManager();
    // The time-freeze check (only while sound is on).
    static void CheckTimeScaleAdditionMixerMuted();

    void Start() override;
    void Update() override;
    void Init();
    // Shows the stored switches on this instance's toggles.
    void FreshState();
    void FreshStaticList();
    // Refreshes every live instance.
    void ForceAllFreshState();
    // Sets the sound / music switch to the opposite of isOn.
    void OnSound(bool isOn);
    void OnMusic(bool isOn);
    // Flips a switch, then refreshes every instance (bound to buttons).
    void OnSoundToggle();
    void OnMusicToggle();
    // Re-applies the stored switches when the audio manager was not seen yet in this scene.
    void CheckAudioManager();

private:
    bool audioManagerSeen_ = false;
};
