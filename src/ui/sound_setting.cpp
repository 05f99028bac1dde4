#include "ui/sound_setting.h"

#include "core/morvel_method.h"
#include "core/time_manager.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/sounds.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tween_manager.h"

ENGINE_COMPONENT(SoundSetting, engine::Component)

void SoundSetting::Describe(engine::TypeBuilder<SoundSetting>& t) {
    t.Field("debugLog", &SoundSetting::debugLog);
    t.Field("addChangeEventListener", &SoundSetting::addChangeEventListener);
    t.Method("OnSound", &SoundSetting::OnSound);
    t.Method("OnMusic", &SoundSetting::OnMusic);
    t.Method("OnSoundToggle", &SoundSetting::OnSoundToggle);
    t.Method("OnMusicToggle", &SoundSetting::OnMusicToggle);
}

namespace {
using engine::audio::Sounds;

std::string ActiveSceneName() {
    engine::Engine* e = engine::Engine::Current();
    engine::Scene* s = e ? e->ActiveScene() : nullptr;
    return s ? s->name() : std::string();
}

// Muted only when the key is present and holds exactly 0 (0.5 written elsewhere reads as on).
bool StoredMuted(std::optional<float> stored) { return stored && *stored == 0.0f; }
}  // namespace

std::vector<engine::Ref<SoundSetting>>& SoundSetting::soundSettingList() {
    static std::vector<engine::Ref<SoundSetting>> list;
    return list;
}

// ---- playing ----

void SoundSetting::PlaySound(std::string_view sType, float volume, std::optional<float> pitch, float delay) {
    if (sType.empty()) return;
    Sounds::Play(sType, volume, pitch, delay);
}

void SoundSetting::PlaySound(std::string_view sType, engine::Vector3, engine::Transform* parent, float volume,
                             std::optional<float> pitch, float delay) {
    if (sType.empty()) return;
    Sounds::Play(sType, volume, pitch, delay, parent);
}

void SoundSetting::PlaySoundDelay(std::string_view sType, float delay) { PlaySound(sType, 1.0f, 1.0f, delay); }

void SoundSetting::StopSound(std::string_view sType) {
    if (!sType.empty()) Sounds::StopGroup(sType);
}

void SoundSetting::FadeOutAllOfSound(std::string_view sType, float fadeTime) {
    if (!sType.empty()) Sounds::FadeOutGroup(sType, fadeTime);
}

void SoundSetting::PlayMusic(std::string_view playlistName, float delayTime, bool ignoreTimeScale) {
    if (playlistName.empty()) return;
    if (delayTime <= 0.0f) {
        StartPlaylist(playlistName);
        return;
    }
    std::string name(playlistName);
    engine::tween::DelayedCall(delayTime, [name] { StartPlaylist(name); }, ignoreTimeScale);
}

void SoundSetting::StartPlaylist(std::string_view playlistName) {
    if (playlistName.empty()) return;
    auto& pl = Sounds::Playlist();
    if (pl.state() != engine::audio::PlaylistState::Playing) pl.Start(playlistName);
    if (pl.currentPlaylistName() != playlistName) pl.Start(playlistName);
}

void SoundSetting::PauseMusic() { Sounds::Playlist().Pause(); }
void SoundSetting::ResumeMusic() { Sounds::Playlist().Resume(); }
void SoundSetting::StopMusic() { Sounds::Playlist().Stop(); }

// ---- switches ----

bool SoundSetting::MixerMuted() { return StoredMuted(Sounds::StoredEffectsVolume()); }

void SoundSetting::SetMixerMuted(bool muted) {
    Sounds::SetEffectsVolume(muted ? 0.0f : 1.0f);
}

bool SoundSetting::MusicMuted() { return StoredMuted(Sounds::StoredMusicVolume()); }

void SoundSetting::SetMusicMuted(bool muted) {
    Sounds::SetMusicVolume(muted ? 0.0f : 1.0f);
    if (muted) PauseMusic();
    else ResumeMusic();
}

bool SoundSetting::IsTimeFreeze() { return TimeManager::IsTimeFreeze(); }

void SoundSetting::CheckTimeFreezeCheckerManager() {
    if (TimeFreezeChecker || !engine::Engine::Current()) return;
    engine::GameObject* go = engine::GameObject::Create("SoundsTimeFreezeChecker");
    TimeFreezeChecker = go->AddComponent<SoundSetting>();
    engine::Engine::Current()->KeepAcrossLoads(go);
}

void SoundSetting::CheckTimeScaleAdditionMixerMuted() {
    if (MixerMuted()) return;  // the lists are muted already; the check repeats until sound is on
    preNotMuteTimeFreeze = IsTimeFreeze();
}

// ---- instances ----

void SoundSetting::Start() {
    soundSettingList().emplace_back(this);
    Init();
}

void SoundSetting::Init() {
    if (hasInit) return;
    CheckTimeFreezeCheckerManager();
    hasInit = true;
    FreshState();
    FreshStaticList();
}

void SoundSetting::FreshState() {
    if (debugLog)
        engine::LogError(gameObject()->name() + " -> FreshState " +
                             engine::text::FormatFloat(engine::Time::realtimeSinceStartup),
                         this);
}

void SoundSetting::FreshStaticList() {}

void SoundSetting::ForceAllFreshState() {
    auto& list = soundSettingList();
    MorvelMethod::ClearNullItem(list);
    for (const auto& s : list) s->FreshState();
}

void SoundSetting::OnSound(bool isOn) {
    if (debugLog)
        engine::LogError(gameObject()->name() + " -> OnSound set isOn " + engine::text::BoolText(isOn) + " -> " +
                             engine::text::FormatFloat(engine::Time::realtimeSinceStartup),
                         this);
    SetMixerMuted(!isOn);
}

void SoundSetting::OnMusic(bool isOn) {
    if (debugLog)
        engine::LogError(gameObject()->name() + " -> OnMusic set isOn " + engine::text::BoolText(isOn) + " -> " +
                             engine::text::FormatFloat(engine::Time::realtimeSinceStartup),
                         this);
    SetMusicMuted(!isOn);
}

void SoundSetting::OnSoundToggle() {
    SetMixerMuted(!MixerMuted());
    ForceAllFreshState();
}

void SoundSetting::OnMusicToggle() {
    SetMusicMuted(!MusicMuted());
    ForceAllFreshState();
}

void SoundSetting::Update() {
    if (IsTimeFreeze() != preNotMuteTimeFreeze) CheckTimeScaleAdditionMixerMuted();
    CheckAudioManager();
}

void SoundSetting::CheckAudioManager() {
    const std::string scene = ActiveSceneName();
    // The audio system lives for the process: once seen, nothing needs re-applying after a scene change.
    if (audioManagerSeen_) {
        nowScene = scene;
        return;
    }
    if (nowScene == scene && !nowScene.empty()) return;
    nowScene = scene;
    audioManagerSeen_ = true;
    SetMusicMuted(MusicMuted());
    SetMixerMuted(MixerMuted());
}
