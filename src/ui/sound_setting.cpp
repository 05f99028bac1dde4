/*
 * Keeps the sound and music switches and makes the audio follow them. A switch is off when its
 * stored volume is exactly 0; setting one writes the volume and then mutes or unmutes the audio
 * sources registered in static lists that the instances share. SoundSetting instances tie the
 * switches to a pair of toggles, and their Update applies time freezes to one of the sound lists
 * and looks for the audio manager when the scene changes. The smaller components register sources,
 * flip the switches, or start a playlist or sound through the same static functions.
 */
#include "ui/sound_setting.h"

#include <algorithm>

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
    t.Field("music", &SoundSetting::music);
    t.Field("sound", &SoundSetting::sound);
    t.Method("OnSound", &SoundSetting::OnSound);
    t.Method("OnMusic", &SoundSetting::OnMusic);
    t.Method("OnSoundToggle", &SoundSetting::OnSoundToggle);
    t.Method("OnMusicToggle", &SoundSetting::OnMusicToggle);
}

namespace {
using engine::AudioSource;
using engine::audio::Sounds;

std::string ActiveSceneName() {
    engine::Engine* e = engine::Engine::Current();
    engine::Scene* s = e ? e->ActiveScene() : nullptr;
    return s ? s->name() : std::string();
}

// Muted only when the key is present and holds exactly 0 (0.5 written elsewhere reads as on).
bool StoredMuted(std::optional<float> stored) { return stored && *stored == 0.0f; }

std::string Seconds() { return engine::text::FormatFloat(static_cast<float>(engine::Time::realtimeSinceStartup)); }

bool Contains(const SoundSetting::SourceList& list, const AudioSource* source) {
    return std::any_of(list.begin(), list.end(), [source](const auto& r) { return r.Get() == source; });
}

void Mute(AudioSource& s, bool mute) {
    // A source already in the wanted state is left alone, so repeated calls don't pause or resume
    // it again.
    if (s.mute == mute) return;
    s.mute = mute;
    if (mute) {
        // Muting also pauses a playing source, so that it goes on from the same place when it is
        // unmuted.
        if (s.isPlaying()) s.Pause();
    } else if (!s.isPlaying()) {
        s.UnPause();
    }
}

// Registers one source: the list is cleaned, then the source is appended with the mute flag (nothing paused).
void RegisterOne(SoundSetting::SourceList& list, AudioSource* source, bool mute) {
    MorvelMethod::ClearNullItem(list);
    // A source can be registered repeatedly, but it is listed once and its mute flag is set just
    // the first time.
    if (!source || Contains(list, source)) return;
    list.emplace_back(source);
    source->mute = mute;
}

// Registers a list: the new ones are appended in order, then the whole given list takes the mute state.
void RegisterMany(SoundSetting::SourceList& list, const std::vector<AudioSource*>& sources, bool mute) {
    MorvelMethod::ClearNullItem(list);
    for (AudioSource* s : sources)
        if (s && !Contains(list, s)) list.emplace_back(s);
    // Works on the given sources, not the whole registered list, so those listed earlier by others
    // aren't touched. Unlike a single registration, this goes through Mute and pauses sources that
    // are playing.
    SoundSetting::ToggleMute(sources, mute);
}
}  // namespace

std::vector<engine::Ref<SoundSetting>>& SoundSetting::soundSettingList() {
    // Built on first use, so the list exists however early another component asks for it. The
    // entries are references whose objects can go away, which is why users clean the list or test
    // each entry.
    static std::vector<engine::Ref<SoundSetting>> list;
    return list;
}

SoundSetting::SourceList& SoundSetting::additionSoundList() {
    static SourceList list;
    return list;
}

SoundSetting::SourceList& SoundSetting::additionSoundMuteInTimeFreezeList() {
    static SourceList list;
    return list;
}

SoundSetting::SourceList& SoundSetting::additionMusicList() {
    static SourceList list;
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

engine::audio::VoicePtr SoundSetting::PlaySoundWithReturn(std::string_view sType, float value) {
    // Callers must expect a null voice, which is what an empty name gives.
    if (sType.empty()) return nullptr;
    return Sounds::Play(sType, value);
}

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
    // The delayed call runs after this function has returned, when the text behind the string_view
    // may be gone, so the name is copied and captured by value.
    std::string name(playlistName);
    engine::tween::DelayedCall(delayTime, [name] { StartPlaylist(name); }, ignoreTimeScale);
}

void SoundSetting::StartPlaylist(std::string_view playlistName) {
    if (playlistName.empty()) return;
    auto& pl = Sounds::Playlist();
    // A playlist that is already playing under this name is left running instead of starting over.
    // The first test starts a player that isn't playing, the second replaces a different playlist.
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
    // The ordinary sound list follows the switch at once, even during a time freeze.
    ToggleMute(additionSoundList(), muted);
    if (!muted && IsTimeFreeze()) return;  // the freeze list stays muted until the freeze ends
    ToggleMute(additionSoundMuteInTimeFreezeList(), muted);
}

bool SoundSetting::MusicMuted() { return StoredMuted(Sounds::StoredMusicVolume()); }

void SoundSetting::SetMusicMuted(bool muted) {
    Sounds::SetMusicVolume(muted ? 0.0f : 1.0f);
    // The mute state is read back from the stored volume, so the volume must be written first.
    ToggleMute(additionMusicList(), MusicMuted());
    // The playlist isn't in the list of sources, so it is paused and resumed separately.
    if (muted) PauseMusic();
    else ResumeMusic();
}

bool SoundSetting::IsTimeFreeze() { return TimeManager::IsTimeFreeze(); }

void SoundSetting::ToggleMute(const SourceList& list, bool mute) {
    // Loops over a copy, so that a change to the shared list during the loop can't invalidate the
    // iteration.
    for (const auto& r : SourceList(list))
        if (AudioSource* s = r.Get()) Mute(*s, mute);
}

void SoundSetting::ToggleMute(const std::vector<AudioSource*>& list, bool mute) {
    for (AudioSource* s : list)
        if (s && s->IsAlive()) Mute(*s, mute);
}

void SoundSetting::AdditionSoundAudio(AudioSource* source, bool muteInTimeFreeze) {
    // Makes sure an instance exists whose Update watches for time freezes, even in a scene that
    // has no SoundSetting of its own.
    CheckTimeFreezeCheckerManager();
    RegisterOne(muteInTimeFreeze ? additionSoundMuteInTimeFreezeList() : additionSoundList(), source, MixerMuted());
}

void SoundSetting::AdditionSoundAudio(const std::vector<AudioSource*>& sources, bool muteInTimeFreeze) {
    CheckTimeFreezeCheckerManager();
    RegisterMany(muteInTimeFreeze ? additionSoundMuteInTimeFreezeList() : additionSoundList(), sources,
                 MixerMuted());
}

// Music takes no part in the time freeze handling, so no checker is needed for it.
void SoundSetting::AdditionMusicAudio(AudioSource* source) { RegisterOne(additionMusicList(), source, MusicMuted()); }

void SoundSetting::AdditionMusicAudio(const std::vector<AudioSource*>& sources) {
    RegisterMany(additionMusicList(), sources, MusicMuted());
}

void SoundSetting::CheckTimeFreezeCheckerManager() {
    // One checker serves everyone for as long as it lives. Without a running engine nothing is
    // created, and a later call tries again.
    if (TimeFreezeChecker || !engine::Engine::Current()) return;
    engine::GameObject* go = engine::GameObject::Create("SoundsTimeFreezeChecker");
    TimeFreezeChecker = go->AddComponent<SoundSetting>();
    // The source lists are static and outlast a scene, so the object that watches over them has to
    // do so too.
    engine::Engine::Current()->KeepAcrossLoads(go);
}

void SoundSetting::CheckTimeScaleAdditionMixerMuted() {
    if (MixerMuted()) return;  // the lists are muted already; the check repeats until sound is on
    // Recorded just when the lists are really brought into line. If a freeze begins while sound is
    // off, the recorded state stays false and differs from the current one, so Update keeps
    // calling; once sound is on, the list is muted for the freeze, and it is unmuted when the
    // freeze ends.
    preNotMuteTimeFreeze = IsTimeFreeze();
    ToggleMute(additionSoundMuteInTimeFreezeList(), preNotMuteTimeFreeze);
}

// ---- instances ----

void SoundSetting::Start() {
    // Puts the instance in the list that ForceAllFreshState walks, so its toggles follow changes
    // made elsewhere.
    soundSettingList().emplace_back(this);
    Init();
}

void SoundSetting::Init() {
    // A second call must not add the listeners again, or each toggle change would be handled
    // twice.
    if (hasInit) return;
    CheckTimeFreezeCheckerManager();
    hasInit = true;
    // The toggles can outlive this component, so the listeners hold a reference and test it
    // instead of capturing this.
    engine::Ref<SoundSetting> self(this);
    if (engine::ui::Toggle* t = sound.Get(); t && addChangeEventListener)
        t->onValueChanged.AddListener([self](bool on) {
            if (SoundSetting* s = self.Get()) s->OnSound(on);
        });
    if (engine::ui::Toggle* t = music.Get(); t && addChangeEventListener)
        t->onValueChanged.AddListener([self](bool on) {
            if (SoundSetting* s = self.Get()) s->OnMusic(on);
        });
    // Brings the toggles to the stored switches, so what they showed before is replaced.
    FreshState();
    FreshStaticList();
}

void SoundSetting::FreshState() {
    const std::string& name = gameObject()->name();
    if (debugLog) engine::LogError(name + " -> FreshState " + Seconds(), this);
    if (engine::ui::Toggle* t = sound.Get()) {
        // The toggle shows "on" while the switch is stored as "muted", hence the negation here and
        // in OnSound.
        const bool on = !MixerMuted();
        if (debugLog)
            engine::LogError(name + " -> sound toggle item (" + t->gameObject()->name() + ") -> set isOn " +
                                 engine::text::BoolText(on) + " -> " + Seconds(),
                             this);
        t->SetIsOn(on);
    }
    if (engine::ui::Toggle* t = music.Get()) {
        const bool on = !MusicMuted();
        if (debugLog)
            engine::LogError(name + " -> music toggle item (" + t->gameObject()->name() + ") -> set isOn " +
                                 engine::text::BoolText(on) + " -> " + Seconds(),
                             this);
        t->SetIsOn(on);
    }
}

void SoundSetting::FreshStaticList() {
    // Copies the shared lists into the instance as they are at this moment. Later registrations
    // don't appear in them, and changing them has no effect on the shared lists.
    viewAdditionSoundList = additionSoundList();
    viewAdditionSoundMuteInTimeFreezeList = additionSoundMuteInTimeFreezeList();
    viewAdditionMusicList = additionMusicList();
}

void SoundSetting::ForceAllFreshState() {
    auto& list = soundSettingList();
    MorvelMethod::ClearNullItem(list);
    // Refreshing sets toggles, whose listeners may run other code, so the loop goes over a copy of
    // the list.
    for (const auto& s : std::vector<engine::Ref<SoundSetting>>(list))
        if (SoundSetting* live = s.Get()) live->FreshState();
}

void SoundSetting::OnSound(bool isOn) {
    if (debugLog)
        engine::LogError(gameObject()->name() + " -> OnSound set isOn " + engine::text::BoolText(isOn) + " -> " +
                             Seconds(),
                         this);
    SetMixerMuted(!isOn);
}

void SoundSetting::OnMusic(bool isOn) {
    if (debugLog)
        engine::LogError(gameObject()->name() + " -> OnMusic set isOn " + engine::text::BoolText(isOn) + " -> " +
                             Seconds(),
                         this);
    SetMusicMuted(!isOn);
}

void SoundSetting::OnSoundToggle() {
    // Flips the stored switch rather than a toggle's state, then refreshes all listed instances so
    // that their toggles agree.
    SetMixerMuted(!MixerMuted());
    ForceAllFreshState();
}

void SoundSetting::OnMusicToggle() {
    SetMusicMuted(!MusicMuted());
    ForceAllFreshState();
}

void SoundSetting::Update() {
    // Compares with the last applied freeze state, so the list is touched on a change and not in
    // each frame.
    if (IsTimeFreeze() != preNotMuteTimeFreeze) CheckTimeScaleAdditionMixerMuted();
    CheckAudioManager();
}

void SoundSetting::CheckAudioManager() {
    const std::string scene = ActiveSceneName();
    // While the manager is held just the scene name is tracked. If it goes away within the same
    // scene, the next search waits for a scene with another name.
    if (audioManager) {
        nowScene = scene;
        return;
    }
    // Searches once per scene name. The extra flag lets the first search happen even when the
    // scene's name equals the initial nowScene.
    if (lookedOnce_ && nowScene == scene) return;
    lookedOnce_ = true;
    nowScene = scene;
    audioManager = engine::Ref<engine::AudioManager>(engine::AudioManager::Current());
    // Writes both stored switches back through their setters, so the volumes, the registered
    // sources and the playlist take them on again. This happens whether or not a manager was
    // found.
    SetMusicMuted(MusicMuted());
    SetMixerMuted(MixerMuted());
}

// ---- SoundSetting_AudioSource ----

ENGINE_COMPONENT(SoundSetting_AudioSource, engine::Component)

void SoundSetting_AudioSource::Describe(engine::TypeBuilder<SoundSetting_AudioSource>& t) {
    t.Field("isMusicList", &SoundSetting_AudioSource::isMusicList);
    t.Field("muteInTimeFreeze", &SoundSetting_AudioSource::muteInTimeFreeze);
    t.Field("items", &SoundSetting_AudioSource::items);
    t.Field("autoDetectSelfChild", &SoundSetting_AudioSource::autoDetectSelfChild);
}

void SoundSetting_AudioSource::Reset() {
    // Replaces the list with the sources found now, dropping entries that were added by hand.
    items.clear();
    for (AudioSource* s : GetComponentsInChildren<AudioSource>(true)) items.emplace_back(s);
}

void SoundSetting_AudioSource::Start() {
    std::vector<AudioSource*> sources;
    // Entries whose source no longer exists are left out before the list is handed over.
    for (const auto& r : items)
        if (AudioSource* s = r.Get()) sources.push_back(s);
    // The muteInTimeFreeze choice has no effect on music, which has a single list.
    if (isMusicList) SoundSetting::AdditionMusicAudio(sources);
    else SoundSetting::AdditionSoundAudio(sources, muteInTimeFreeze);
}

void SoundSetting_AudioSource::Update() {
    if (!autoDetectSelfChild) return;
    engine::Transform* self = transform();
    // The child count is a cheap test for change: as long as it equals the number of recorded
    // children, nothing is searched.
    if (self->childCount() == static_cast<int>(childTransforms.size())) return;
    // Goes over a copy of the children, so that a change to them during registration can't upset
    // the loop.
    for (engine::Transform* child : std::vector<engine::Transform*>(self->children())) {
        const bool known = std::any_of(childTransforms.begin(), childTransforms.end(),
                                       [child](const auto& r) { return r.Get() == child; });
        if (known) continue;
        // Recorded before the source is looked for, because a child without one must count too or
        // the numbers above would never match. Each child is therefore searched once, and a source
        // added to it later isn't noticed.
        childTransforms.emplace_back(child);
        AudioSource* s = child->gameObject()->GetComponent<AudioSource>();
        if (!s) continue;
        if (isMusicList) SoundSetting::AdditionMusicAudio(s);
        else SoundSetting::AdditionSoundAudio(s, muteInTimeFreeze);
    }
}

// ---- EasySetting ----

ENGINE_COMPONENT(EasySetting, engine::Component)

void EasySetting::Describe(engine::TypeBuilder<EasySetting>& t) {
    t.Field("isHide", &EasySetting::isHide);
    t.Field("music", &EasySetting::music);
    t.Field("musicOff", &EasySetting::musicOff);
    t.Field("musicOn", &EasySetting::musicOn);
    t.Field("sound", &EasySetting::sound);
    t.Field("soundOff", &EasySetting::soundOff);
    t.Field("soundOn", &EasySetting::soundOn);
    t.Method("OnSound", &EasySetting::OnSound);
    t.Method("OnMusic", &EasySetting::OnMusic);
}

void EasySetting::Start() {
    // A stored mute overrides the field. Otherwise the field keeps the value it came with.
    if (SoundSetting::MixerMuted()) sound = false;
    if (SoundSetting::MusicMuted()) music = false;
    Refresh(sound, soundOff.Get(), soundOn.Get());
    Refresh(music, musicOff.Get(), musicOn.Get());
}

void EasySetting::OnSound() {
    const bool wasOn = sound;
    sound = !sound;
    // The old "on" state is the new "muted" state: if sound was true, the switch is set to muted
    // and the field becomes false.
    SoundSetting::SetMixerMuted(wasOn);
    Refresh(sound, soundOff.Get(), soundOn.Get());
}

void EasySetting::OnMusic() {
    const bool wasOn = music;
    music = !music;
    SoundSetting::SetMusicMuted(wasOn);
    Refresh(music, musicOff.Get(), musicOn.Get());
}

void EasySetting::Refresh(bool on, engine::ui::Image* off, engine::GameObject* onObject) const {
    // Without isHide the "on" object stays as it is and just the "off" image is shown or hidden
    // over it. With isHide the two objects are swapped, so exactly one of them is active when both
    // are set.
    if (!isHide) {
        if (off) off->SetEnabled(!on);
        return;
    }
    if (off) off->gameObject()->SetActive(!on);
    if (onObject) onObject->SetActive(on);
}

// ---- BGMStayCtrl ----

ENGINE_COMPONENT(BGMStayCtrl, engine::Component)

void BGMStayCtrl::Describe(engine::TypeBuilder<BGMStayCtrl>& t) { t.Field("MusicName", &BGMStayCtrl::MusicName); }

void BGMStayCtrl::Start() {
    engine::Ref<BGMStayCtrl> self(this);
    // The component may be destroyed within the 0.1 seconds, so the call goes through a reference.
    // The name is read when the call runs, and a playlist already playing under that name carries
    // on without a restart.
    Invoke([self] {
        if (BGMStayCtrl* c = self.Get()) SoundSetting::StartPlaylist(c->MusicName);
    }, 0.1f);
}

// ---- SoundGroupPlayer ----

ENGINE_COMPONENT(SoundGroupPlayer, engine::Component)

void SoundGroupPlayer::Describe(engine::TypeBuilder<SoundGroupPlayer>& t) {
    t.Field("audioGroupName", &SoundGroupPlayer::audioGroupName);
    t.Method("PlaySound", &SoundGroupPlayer::PlaySound);
}

// Takes no arguments, so it can be registered by name and called without any. An empty group name
// plays nothing.
void SoundGroupPlayer::PlaySound() { SoundSetting::PlaySound(audioGroupName, 1.0f); }
