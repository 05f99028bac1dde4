#pragma once
// The one place through which game code plays sounds and music, and through which the player's two switches
// (sound effects on/off, music on/off) are stored and applied. The switches are the persisted volumes
// "MA_sfxVolume" / "MA_musicVolume" (1 on, 0 muted; a switch reads muted only when its key holds exactly 0).
// Audio sources outside the sound groups (engines, cranes, signals, ships, coins) register in three static
// lists so the switches reach them too; one list is also muted while game time is frozen. A hidden persistent
// object "SoundsTimeFreezeChecker" carries an instance of its own, so the freeze muting and the re-application
// of the switches after a scene change (when the scene brought a new audio manager) run in every scene.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_voice.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"

class SoundSetting : public engine::Component {
    ENGINE_TYPE(SoundSetting)

    using SourceList = std::vector<engine::Ref<engine::AudioSource>>;

    static constexpr const char* kSfxVolumeKey = "MA_sfxVolume";
    static constexpr const char* kMusicVolumeKey = "MA_musicVolume";

    bool debugLog = false;
    // At initialization, connect the toggles' value-changed events to OnSound / OnMusic.
    bool addChangeEventListener = true;
    engine::Ref<engine::ui::Toggle> music;  // music switch shown by this instance (optional)
    engine::Ref<engine::ui::Toggle> sound;  // sound switch shown by this instance (optional)
    // The audio manager seen last; when it is gone the switches are re-applied after a scene change.
    engine::Ref<engine::AudioManager> audioManager;
    // Mirrors of the three static lists (set at initialization) for inspection.
    SourceList viewAdditionSoundList;
    SourceList viewAdditionSoundMuteInTimeFreezeList;
    SourceList viewAdditionMusicList;
    bool hasInit = false;
    // The loaded scene's name when this instance last looked.
    std::string nowScene;

    // Every instance that has started, in start order (destroyed ones dropped lazily).
    static std::vector<engine::Ref<SoundSetting>>& soundSettingList();
    // Extra sound sources that follow the sound switch only.
    static SourceList& additionSoundList();
    // Extra sound sources that follow the sound switch and are also muted while game time is frozen.
    static SourceList& additionSoundMuteInTimeFreezeList();
    // Extra music sources that follow the music switch.
    static SourceList& additionMusicList();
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
    // Plays the group at that volume fraction with its own pitch and no delay; returns the voice that plays, or
    // null for an empty name or when nothing plays.
    static engine::audio::VoicePtr PlaySoundWithReturn(std::string_view sType, float value);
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
    // Stores the sound switch at once, applies it as the effects master volume and to the registered sound
    // sources (the freeze list stays muted when sound comes on while time is frozen).
    static void SetMixerMuted(bool muted);
    // The music switch is off.
    static bool MusicMuted();
    // Stores the music switch at once, applies it as the music master volume and to the registered music
    // sources, and pauses or resumes the music.
    static void SetMusicMuted(bool muted);
    // Game time is frozen (TimeManager).
    static bool IsTimeFreeze();
    // Registers extra sound sources (muted while time is frozen too when muteInTimeFreeze). One source takes the
    // switch's mute flag only; a list is muted or resumed as a whole.
    static void AdditionSoundAudio(engine::AudioSource* source, bool muteInTimeFreeze);
    static void AdditionSoundAudio(const std::vector<engine::AudioSource*>& sources, bool muteInTimeFreeze);
    // Registers extra music sources.
    static void AdditionMusicAudio(engine::AudioSource* source);
    static void AdditionMusicAudio(const std::vector<engine::AudioSource*>& sources);
    // Applies a mute state: sets the flag, pauses a playing source when muting, resumes a paused one when not.
    static void ToggleMute(const SourceList& list, bool mute);
    static void ToggleMute(const std::vector<engine::AudioSource*>& list, bool mute);
    // Creates the persistent checker object when there is none.
    static void CheckTimeFreezeCheckerManager();
    // The time-freeze check (only while sound is on).
    static void CheckTimeScaleAdditionMixerMuted();

    void Start() override;
    void Update() override;
    void Init();
    // Shows the stored switches on this instance's toggles.
    void FreshState();
    // Sets the three mirrors.
    void FreshStaticList();
    // Refreshes every live instance.
    void ForceAllFreshState();
    // Sets the sound / music switch to the opposite of isOn.
    void OnSound(bool isOn);
    void OnMusic(bool isOn);
    // Flips a switch, then refreshes every instance (bound to buttons).
    void OnSoundToggle();
    void OnMusicToggle();
    // Re-applies the stored switches when the audio manager seen last is gone and the scene changed.
    void CheckAudioManager();

private:
    bool lookedOnce_ = false;  // the first frame always applies the switches
};

// Registers the audio sources of its object with the sound settings when it starts (and, with
// autoDetectSelfChild, those of children added later).
class SoundSetting_AudioSource : public engine::Component {
    ENGINE_TYPE(SoundSetting_AudioSource)

    bool isMusicList = false;      // register as music sources, else as sound sources
    bool muteInTimeFreeze = true;  // sound sources are also muted while time is frozen
    // Sources to register at start (Reset fills it, as the authoring tools do).
    std::vector<engine::Ref<engine::AudioSource>> items;
    bool autoDetectSelfChild = false;
    std::vector<engine::Ref<engine::Transform>> childTransforms;  // the children examined already

    // Fills items with every audio source on the object and its children, inactive ones included.
    void Reset();
    void Start() override;
    void Update() override;
};

// Two on/off buttons with on and off images for the sound and music switches.
class EasySetting : public engine::Component {
    ENGINE_TYPE(EasySetting)

    bool isHide = false;  // false: the off image is enabled when off; true: off and on objects are (de)activated
    bool music = true;
    engine::Ref<engine::ui::Image> musicOff;
    engine::Ref<engine::GameObject> musicOn;
    bool sound = true;
    engine::Ref<engine::ui::Image> soundOff;
    engine::Ref<engine::GameObject> soundOn;

    void Start() override;
    void OnSound();
    void OnMusic();

private:
    void Refresh(bool on, engine::ui::Image* off, engine::GameObject* onObject) const;
};

// Starts a named playlist 0.1 s of game time after it starts, unless that playlist already plays.
class BGMStayCtrl : public engine::Component {
    ENGINE_TYPE(BGMStayCtrl)

    std::string MusicName = "Cover";

    void Start() override;
};

// Plays one named sound group when a UI button calls PlaySound.
class SoundGroupPlayer : public engine::Component {
    ENGINE_TYPE(SoundGroupPlayer)

    std::string audioGroupName;

    void PlaySound();
};
