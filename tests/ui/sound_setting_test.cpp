// The two sound switches over the persisted volumes, the registered audio sources they reach (the freeze list
// muted while game time is frozen), the re-application after a scene change that brought a new audio manager,
// the playlist start rule, and the helper components.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/time_manager.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_engine_hook.h"
#include "engine/audio/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/playlist_controller_component.h"
#include "engine/audio/sounds.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "ui/sound_setting.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioSource;
using engine::GameObject;
using engine::audio::PlaylistState;
using engine::audio::Sounds;
using engine::audio::VoiceEvent;

// The switches, the lists of registered sources and the preferences are static, so the constructor
// resets them by hand. The world is a member and thus exists before the constructor's body runs
// and until after the destructor's body, so the tests can create objects and step frames freely.
// Tests register sources, flip a switch or freeze time, then look at the sources, the stored
// volumes and the recording backend.
class SoundSettingTest : public ::testing::Test {
protected:
    SoundSettingTest() {
        engine::Resources::SetRoot(fs::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
        // The lists are the class's for the whole process: each test starts from none.
        SoundSetting::additionSoundList().clear();
        // Sources that also fall silent while time is frozen live in a list of their own; the
        // other sound list follows only the sound switch. Both must be emptied, or pointers to
        // sources of an earlier test's world would stay registered.
        SoundSetting::additionSoundMuteInTimeFreezeList().clear();
        SoundSetting::additionMusicList().clear();
        SoundSetting::soundSettingList().clear();
        SoundSetting::preNotMuteTimeFreeze = false;
        // A fresh store in memory holds no volume keys, so each test begins with both switches
        // reading as on and leaves no file behind.
        engine::Prefs::OpenInMemory();
    }
    // A test may have opened a store on disk, so the next one must not inherit it.
    ~SoundSettingTest() override { engine::Prefs::OpenInMemory(); }

    // A looping source that plays from now.
    AudioSource* Playing(const std::string& name, engine::audio::AudioBus bus = engine::audio::AudioBus::Effects) {
        // Play comes last, after the clip, loop and bus are set. The loop matters: a clip that ran
        // out would make isPlaying false and look like a source that had been silenced.
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->clip = engine::Resources::Load<engine::AudioClip>("Sounds/engine_loop");
        s->loop = true;
        s->bus = bus;
        s->Play();
        return s;
    }
    // Audible and Silenced are not opposites. A source with its mute flag set that still plays is
    // neither, and the registration rules below depend on that difference.
    static bool Audible(const AudioSource* s) { return !s->mute && s->isPlaying(); }
    static bool Silenced(const AudioSource* s) { return s->mute && s->isPaused(); }
    // The backend that records each started voice with its volume, so a test can tell a voice
    // started at volume 0 from one that never started.
    static engine::audio::RecordingAudioBackend& rec() { return *engine::audio::TestBackend(); }
    static engine::PlaylistControllerComponent* AddController() {
        return GameObject::Create("PlaylistController")->AddComponent<engine::PlaylistControllerComponent>();
    }

    engine::testing::World world;
};

TEST_F(SoundSettingTest, FirstFrameWritesBothSwitchesAsOn) {
    // Reading a switch must not write it: both read as on while the key is still absent. The keys
    // are written only once a SoundSetting object has gone through its first frames.
    EXPECT_FALSE(SoundSetting::MixerMuted());
    EXPECT_FALSE(SoundSetting::MusicMuted());
    EXPECT_FALSE(engine::Prefs::HasKey(SoundSetting::kSfxVolumeKey));
    GameObject::Create("Settings")->AddComponent<SoundSetting>();
    world.Steps(2);
    // The default of -1 can't be mistaken for a stored volume, so a missing key fails the check.
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 1.0f);
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kMusicVolumeKey, -1), 1.0f);
    ASSERT_NE(GameObject::Find("SoundsTimeFreezeChecker"), nullptr);
    EXPECT_EQ(SoundSetting::TimeFreezeChecker->gameObject()->name(), "SoundsTimeFreezeChecker");
}

TEST_F(SoundSettingTest, SwitchesWriteTheKeysAtOnceAndMute) {
    auto* s = engine::GameObject::Create("Settings")->AddComponent<SoundSetting>();
    // No frame has run yet, so the switch must store its key and set the group volume within the
    // call itself and not wait for the component's start.
    s->OnSound(false);
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 0.0f);
    EXPECT_TRUE(SoundSetting::MixerMuted());
    EXPECT_EQ(Sounds::effectsVolume(), 0.0f);
    s->OnMusic(false);
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kMusicVolumeKey, -1), 0.0f);
    EXPECT_TRUE(SoundSetting::MusicMuted());
    EXPECT_EQ(Sounds::musicVolume(), 0.0f);

    // The toggle takes the opposite of the current state: the stored 0 becomes 1.
    s->OnSoundToggle();
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 1.0f);
    EXPECT_EQ(Sounds::effectsVolume(), 1.0f);
    SoundSetting::SetMusicMuted(false);
    EXPECT_FALSE(SoundSetting::MusicMuted());
}

TEST_F(SoundSettingTest, EmptyNamesDoNothing) {
    SoundSetting::PlaySound("");
    SoundSetting::StopSound("");
    SoundSetting::FadeOutAllOfSound("", 1);
    SoundSetting::PlayMusic("");
    SoundSetting::StartPlaylist("");
    // The frame gives any work that a call put off a chance to run and log its error before the
    // check.
    world.Step();
    EXPECT_FALSE(world.log().ContainsAt(engine::LogLevel::Error, ""));
}

TEST_F(SoundSettingTest, OnlyAStoredZeroReadsMuted) {
    struct Case { float stored; bool muted; };
    for (Case c : {Case{0.5f, false}, Case{0.0f, true}, Case{1.0f, false}}) {
        // Writes the store directly, past the switch, to show that the muted state is read from
        // the stored volume each time and is not kept beside it. Half volume counts as on.
        engine::Prefs::SetFloat(SoundSetting::kSfxVolumeKey, c.stored);
        EXPECT_EQ(SoundSetting::MixerMuted(), c.muted) << c.stored;
    }
    // Switching off and on again from 0.5 stores 0 and then 1.
    engine::Prefs::SetFloat(SoundSetting::kSfxVolumeKey, 0.5f);
    // The former volume is not remembered. Code that stores a level between 0 and 1 loses it once
    // the player switches the sound off and on.
    SoundSetting::SetMixerMuted(true);
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 0.0f);
    SoundSetting::SetMixerMuted(false);
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 1.0f);
}

TEST_F(SoundSettingTest, SoundSwitchSilencesGroupsAndEveryRegisteredSourceAndRestoresThem) {
    auto* s = GameObject::Create("Settings")->AddComponent<SoundSetting>();
    AudioSource* plain = Playing("Coin");
    AudioSource* frozenToo = Playing("Engine");
    // One source goes to each sound list, since the switch has to reach both.
    SoundSetting::AdditionSoundAudio(plain, false);
    SoundSetting::AdditionSoundAudio(frozenToo, true);
    world.Step();

    s->OnSound(false);
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 0.0f);  // stored at once
    EXPECT_EQ(Sounds::effectsVolume(), 0.0f);
    EXPECT_TRUE(Silenced(plain));
    EXPECT_TRUE(Silenced(frozenToo));
    // Drops what was recorded so far, so the count below covers only the one PlaySound call.
    rec().Clear();
    SoundSetting::PlaySound("Buy");
    world.Step();
    // A muted sound still starts a voice, only at volume 0. Callers need no check of the switch
    // before they play something.
    ASSERT_EQ(rec().Starts("Buy").size(), 1u);
    EXPECT_EQ(rec().Starts("Buy")[0].volume, 0.0f);

    s->OnSound(true);
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 1.0f);
    EXPECT_TRUE(Audible(plain));
    EXPECT_TRUE(Audible(frozenToo));
    rec().Clear();
    SoundSetting::PlaySound("Buy");
    world.Step();
    ASSERT_EQ(rec().Starts("Buy").size(), 1u);
    EXPECT_GT(rec().Starts("Buy")[0].volume, 0.0f);
}

TEST_F(SoundSettingTest, MusicSwitchPausesThePlaylistAndMutesTheMusicSources) {
    // The playlist calls work through a controller in the scene, so it has to exist before
    // StartPlaylist.
    AddController();
    auto* s = GameObject::Create("Settings")->AddComponent<SoundSetting>();
    AudioSource* radio = Playing("Radio", engine::audio::AudioBus::Music);
    SoundSetting::AdditionMusicAudio(radio);
    SoundSetting::StartPlaylist("mission");
    world.Step();
    ASSERT_EQ(Sounds::Playlist().state(), PlaylistState::Playing);

    s->OnMusic(false);
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kMusicVolumeKey, -1), 0.0f);
    EXPECT_EQ(Sounds::musicVolume(), 0.0f);
    // Music is paused, not stopped, so switching it on again goes on with "mission" without anyone
    // having to name the playlist again.
    EXPECT_EQ(Sounds::Playlist().state(), PlaylistState::Paused);
    EXPECT_TRUE(Silenced(radio));
    world.Step();

    s->OnMusic(true);
    EXPECT_EQ(Sounds::Playlist().state(), PlaylistState::Playing);
    EXPECT_EQ(Sounds::Playlist().currentPlaylistName(), "mission");
    EXPECT_TRUE(Audible(radio));
    EXPECT_EQ(Sounds::musicVolume(), 1.0f);
}

TEST_F(SoundSettingTest, SwitchesSurviveARestartOfTheStore) {
    const fs::path db = world.dataDir() / "prefs.sqlite3";
    ASSERT_TRUE(engine::Prefs::Open(db));
    // The two switches get different values, so one read from the other's key would show.
    SoundSetting::SetMixerMuted(true);
    SoundSetting::SetMusicMuted(false);
    engine::Prefs::Close();
    // An empty store in between proves that the muted state isn't held in memory: it reads as not
    // muted here and as muted again once the file is back.
    engine::Prefs::OpenInMemory();
    EXPECT_FALSE(SoundSetting::MixerMuted());
    ASSERT_TRUE(engine::Prefs::Open(db));
    EXPECT_TRUE(SoundSetting::MixerMuted());
    EXPECT_FALSE(SoundSetting::MusicMuted());
    // Not muted is also what a missing key gives, so the key's presence is checked to show that
    // the 1 was really written.
    EXPECT_TRUE(engine::Prefs::HasKey(SoundSetting::kMusicVolumeKey));
    engine::Prefs::Close();
}

TEST_F(SoundSettingTest, FreezeListIsMutedWhileALockIsHeldAndComesBackWithTheLastOne) {
    GameObject::Create("Settings")->AddComponent<SoundSetting>();
    AudioSource* crane = Playing("Crane");
    AudioSource* plain = Playing("Coin");
    SoundSetting::AdditionSoundAudio(crane, true);
    SoundSetting::AdditionSoundAudio(plain, false);
    world.Step();
    GameObject* pause = GameObject::Create("Pause");
    GameObject* dialog = GameObject::Create("Dialog");

    // Each lock belongs to the object that took it. Time resumes only when both have let go, in
    // whatever order, so releasing the first must leave the crane silent.
    TimeManager::FreezeTime(pause);
    TimeManager::FreezeTime(dialog);
    // The freeze state is picked up by a checker that runs with the frames, so a step is needed
    // after each lock or release before the sources follow.
    world.Step();
    EXPECT_TRUE(Silenced(crane));
    EXPECT_TRUE(Audible(plain));  // follows the sound switch only
    TimeManager::UnFreezeTime(pause);
    world.Step();
    EXPECT_TRUE(Silenced(crane));  // a lock is still held
    TimeManager::UnFreezeTime(dialog);
    world.Step();
    EXPECT_TRUE(Audible(crane));
}

TEST_F(SoundSettingTest, SoundSwitchedOnWhileFrozenLeavesTheFreezeListMutedUntilTimeResumes) {
    auto* s = GameObject::Create("Settings")->AddComponent<SoundSetting>();
    AudioSource* crane = Playing("Crane");
    SoundSetting::AdditionSoundAudio(crane, true);
    world.Step();
    // The order matters here: the crane is already silent from the switch when time freezes, so
    // two separate reasons hold it down and lifting one must not lift the other.
    s->OnSound(false);
    GameObject* lock = GameObject::Create("Lock");
    TimeManager::FreezeTime(lock);
    world.Steps(2);
    EXPECT_FALSE(SoundSetting::preNotMuteTimeFreeze);  // nothing applied while sound is off

    s->OnSound(true);
    // Checked before the next frame, so the switch itself must respect the freeze. Otherwise the
    // crane would be heard for one frame until the checker muted it again.
    EXPECT_TRUE(Silenced(crane));
    world.Step();
    EXPECT_TRUE(Silenced(crane));
    TimeManager::UnFreezeTime(lock);
    // With the sound on and the last lock gone, the crane comes back at the checker's next frame.
    world.Step();
    EXPECT_TRUE(Audible(crane));
}

TEST_F(SoundSettingTest, RegistrationRules) {
    AudioSource* a = Playing("A");
    AudioSource* b = Playing("B");
    AudioSource* gone = Playing("Gone");
    SoundSetting::AdditionSoundAudio(a, true);
    SoundSetting::AdditionSoundAudio(a, true);  // twice: once in the list
    SoundSetting::AdditionSoundAudio(nullptr, true);
    // The null source is left out as well, so one entry remains from three calls.
    EXPECT_EQ(SoundSetting::additionSoundMuteInTimeFreezeList().size(), 1u);
    EXPECT_NE(GameObject::Find("SoundsTimeFreezeChecker"), nullptr);  // sound registration creates the checker

    // One source takes the switch's mute flag only; a list is muted (paused) as a whole.
    SoundSetting::SetMixerMuted(true);
    // Registered after the switch went off. The source must take over the muted state at
    // registration, since nobody flips the switch again for it.
    AudioSource* late = Playing("Late");
    SoundSetting::AdditionSoundAudio(late, false);
    EXPECT_TRUE(late->mute);
    EXPECT_TRUE(late->isPlaying());
    SoundSetting::AdditionSoundAudio(std::vector<AudioSource*>{b, gone}, false);
    EXPECT_TRUE(Silenced(b));
    EXPECT_TRUE(Silenced(gone));
    // The three are late, b and gone. Source a is in the freeze list and does not count here.
    EXPECT_EQ(SoundSetting::additionSoundList().size(), 3u);

    // A destroyed source is dropped at the next registration and skipped by the switches.
    engine::Destroy(gone->gameObject());
    world.Step();
    SoundSetting::SetMixerMuted(false);
    // Registering b again adds nothing but still clears out the destroyed entry, so the count goes
    // from 3 to 2. The switch just before it ran with the dead entry in the list and still had to
    // reach b.
    SoundSetting::AdditionSoundAudio(b, false);
    EXPECT_EQ(SoundSetting::additionSoundList().size(), 2u);
    EXPECT_TRUE(Audible(b));
}

TEST_F(SoundSettingTest, ASourceRegisteredSinglyWhileFrozenStaysAudibleUntilTheFreezeStateChanges) {
    GameObject::Create("Settings")->AddComponent<SoundSetting>();
    GameObject* lock = GameObject::Create("Lock");
    TimeManager::FreezeTime(lock);
    // The checker sees the freeze on this frame, while the list is still empty. It acts on a
    // change of the state and not on each frame, so the source registered afterwards is not muted.
    world.Step();
    AudioSource* signal = Playing("Signal");
    SoundSetting::AdditionSoundAudio(signal, true);
    world.Step();
    EXPECT_TRUE(Audible(signal));
    // Thawing and freezing again makes the change the checker waits for, and now the source is in
    // the list. Code that adds a source during a pause can't count on it falling silent at once.
    TimeManager::UnFreezeTime(lock);
    world.Step();
    TimeManager::FreezeTime(lock);
    world.Step();
    EXPECT_TRUE(Silenced(signal));
}

TEST_F(SoundSettingTest, StartPlaylistLeavesThePlayingOneAloneAndSwitchesToAnother) {
    AddController();
    SoundSetting::StartPlaylist("mission");
    world.Step();
    // The voice is kept for comparison: the same name could also mean that the playlist had been
    // restarted from its beginning, which would give a new voice.
    const auto voice = Sounds::Playlist().currentVoice();
    SoundSetting::StartPlaylist("mission");
    EXPECT_EQ(Sounds::Playlist().currentVoice(), voice);
    SoundSetting::StartPlaylist("GIFT");
    EXPECT_EQ(Sounds::Playlist().currentPlaylistName(), "GIFT");
    // A paused controller is started again with the name.
    SoundSetting::PauseMusic();
    // The rule to leave the current playlist alone holds only while it plays. Without this
    // exception a paused controller would ignore a request for its own playlist and stay silent.
    SoundSetting::StartPlaylist("GIFT");
    EXPECT_NE(Sounds::Playlist().state(), PlaylistState::Paused);

    // PlayMusic waits for its delay; on game time it waits while time stands still.
    SoundSetting::StopMusic();
    engine::Time::timeScale = 0;
    // The last argument, false, puts the 0.2 s delay on game time. The 0.5 s of frames at time
    // scale 0 therefore count for nothing, and the music starts only within the 0.3 s after time
    // runs again.
    SoundSetting::PlayMusic("truck", 0.2f, false);
    world.RunFor(0.5);
    EXPECT_EQ(Sounds::Playlist().state(), PlaylistState::Stopped);
    engine::Time::timeScale = 1;
    world.RunFor(0.3);
    EXPECT_EQ(Sounds::Playlist().currentPlaylistName(), "truck");
}

TEST_F(SoundSettingTest, PlaySoundWithReturnGivesThePlayingVoice) {
    EXPECT_EQ(SoundSetting::PlaySoundWithReturn("", 1), nullptr);
    // An unknown group gives null just as an empty name does, so callers must check the result
    // before using the voice.
    EXPECT_EQ(SoundSetting::PlaySoundWithReturn("NoSuchSound", 1), nullptr);
    engine::audio::VoicePtr v = SoundSetting::PlaySoundWithReturn("Slime_Flow_Loop", 1);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isPlaying());
    SoundSetting::StopSound("Slime_Flow_Loop");
    // No frame runs in between: stopping by name ends the voice within the call. The caller's
    // pointer stays valid, but the voice is no longer active.
    EXPECT_FALSE(v->isActive());
}

TEST_F(SoundSettingTest, TwoPanelsFollowAFlipOnEither) {
    // Builds a settings panel with its own two toggles. The panels share no object, so whatever
    // keeps them in step must go through the static side of SoundSetting.
    auto panel = [](const std::string& name) {
        GameObject* go = GameObject::Create(name);
        auto* s = go->AddComponent<SoundSetting>();
        s->sound = GameObject::Create(name + "/Sound")->AddComponent<engine::ui::Toggle>();
        s->music = GameObject::Create(name + "/Music")->AddComponent<engine::ui::Toggle>();
        return s;
    };
    SoundSetting* a = panel("A");
    SoundSetting* b = panel("B");
    // Both panels need their first frame before the flip, since that is when they hook up their
    // toggles.
    world.Step();
    a->OnSoundToggle();
    EXPECT_TRUE(SoundSetting::MixerMuted());
    EXPECT_FALSE(a->sound->isOn());
    // Panel B was not touched, yet its toggle must follow, or the next click on it would start
    // from a stale state.
    EXPECT_FALSE(b->sound->isOn());
    b->OnMusicToggle();
    EXPECT_FALSE(a->music->isOn());
    // Clicking a toggle writes its switch through the listener added at start.
    b->sound->SetIsOn(true);
    EXPECT_FALSE(SoundSetting::MixerMuted());
}

TEST_F(SoundSettingTest, DebugLinesNameTheObjectOnlyWhenAsked) {
    auto* s = GameObject::Create("Panel")->AddComponent<SoundSetting>();
    s->sound = GameObject::Create("SoundToggle")->AddComponent<engine::ui::Toggle>();
    world.Step();
    s->OnSound(false);
    // The flag is off by default, so an ordinary flip leaves no line with the object's name.
    EXPECT_EQ(world.log().Count("Panel -> "), 0);
    s->debugLog = true;
    s->OnSound(true);
    s->FreshState();
    // The lines are logged at error level although nothing has failed, so a search of the log for
    // errors will also find them when the flag is set.
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Panel -> OnSound set isOn True -> "));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Panel -> FreshState "));
    EXPECT_TRUE(world.log().Contains("Panel -> sound toggle item (SoundToggle) -> set isOn True -> "));
}

// ---- scene changes ----

class SoundSettingScenes : public SoundSettingTest {
protected:
    // Writes a small set of scenes to a temporary folder. A and B each bring an audio manager and
    // a controller marked to survive loads, B also a music object for "Cover", Gift only a music
    // object for "GIFT", and Bare nothing. Loading between them covers a replaced manager, a kept
    // one and a scene without a controller of its own.
    SoundSettingScenes() {
        std::string tmpl = (fs::temp_directory_path() / "parksim-sound-scenes-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable string, and the folder is
        // taken over only if the call succeeds.
        if (mkdtemp(tmpl.data())) dir = tmpl;
        Write("build.json", R"({"scenes": ["A", "B", "Bare", "Gift"]})");
        const std::string manager = R"({"name": "AudioManager", "components": [{"type": "AudioManager"}]})";
        const std::string controller =
            R"({"name": "PlaylistController", "components": [{"type": "PlaylistControllerComponent", "keepAcrossLoads": true}]})";
        Write("A.scene.json", R"({"objects": [)" + manager + "," + controller + "]}");
        Write("B.scene.json", R"({"objects": [)" + manager + "," + controller +
                                  R"(, {"name": "Music", "components": [{"type": "BGMStayCtrl", "MusicName": "Cover"}]}]})");
        Write("Bare.scene.json", R"({"objects": []})");
        Write("Gift.scene.json", R"({"objects": [{"name": "Music", "components": [{"type": "BGMStayCtrl", "MusicName": "GIFT"}]}]})");
        engine::Scenes::SetBuildListPath(dir / "build.json");
    }
    ~SoundSettingScenes() override {
        std::error_code ec;
        // The overload with an error code doesn't throw, which matters in a destructor.
        fs::remove_all(dir, ec);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // scene is loaded from it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    void Load(const std::string& name) {
        ASSERT_TRUE(engine::Scenes::Load(name));
        // Two frames let the new objects start and give the checker the chance to notice a new
        // manager.
        world.Step();
        world.Step();
    }

    fs::path dir;
};

TEST_F(SoundSettingScenes, ANewAudioManagerGetsTheStoredSwitchesOnItsFirstFrame) {
    Load("A");
    GameObject::Create("Settings")->AddComponent<SoundSetting>();
    AudioSource* engineSound = Playing("Engine");
    // Without this the load would destroy the source, and there would be nothing left to show that
    // the switch reached it.
    engine::Scenes::KeepAcrossLoads(engineSound->gameObject());
    SoundSetting::AdditionSoundAudio(engineSound, false);
    SoundSetting::StartPlaylist("Cover");
    world.Step();
    // Written behind the settings' back (as another screen may): nothing reaches the registered source yet.
    engine::Prefs::SetFloat(SoundSetting::kSfxVolumeKey, 0.0f);
    engine::Prefs::SetFloat(SoundSetting::kMusicVolumeKey, 0.0f);
    world.Step();
    EXPECT_TRUE(Audible(engineSound));

    Load("B");  // a new manager: the checker writes the switches back
    EXPECT_TRUE(Silenced(engineSound));
    // The playlist "Cover" was playing before the load. The stored music volume of 0 pauses it, as
    // the music switch itself would.
    EXPECT_EQ(Sounds::Playlist().state(), PlaylistState::Paused);
}

TEST_F(SoundSettingScenes, AManagerThatSurvivesTheLoadIsLeftAlone) {
    Load("A");
    // The manager lives through the load and Bare brings none of its own, so the checker sees the
    // same manager as before and has no reason to apply the switches again.
    engine::Scenes::KeepAcrossLoads(engine::AudioManager::Current()->gameObject());
    GameObject::Create("Settings")->AddComponent<SoundSetting>();
    AudioSource* engineSound = Playing("Engine");
    engine::Scenes::KeepAcrossLoads(engineSound->gameObject());
    SoundSetting::AdditionSoundAudio(engineSound, false);
    world.Step();
    engine::Prefs::SetFloat(SoundSetting::kSfxVolumeKey, 0.0f);
    Load("Bare");
    // The stored 0 is still not applied. A write to the store that goes past SoundSetting reaches
    // the registered sources only with the next switch or a new manager.
    EXPECT_TRUE(Audible(engineSound));
}

TEST_F(SoundSettingScenes, BGMStayCtrlKeepsThePlayingMusicAcrossTheLoadAndSwitchesOtherwise) {
    Load("A");
    SoundSetting::StartPlaylist("Cover");
    world.Step();
    const auto voice = Sounds::Playlist().currentVoice();
    ASSERT_NE(voice, nullptr);
    // Cleared so that a start of "Cover" after the load can only come from a restart, which the
    // test forbids.
    rec().Clear();

    Load("B");  // its own controller gives way to the kept one; the same playlist plays on
    // Waits past the 0.1 s after which the music object acts, so the checks see its decision and
    // not the time before it.
    world.RunFor(0.3);
    EXPECT_EQ(engine::FindObjectsOfType<engine::PlaylistControllerComponent>().size(), 1u);
    EXPECT_EQ(Sounds::Playlist().state(), PlaylistState::Playing);
    EXPECT_EQ(Sounds::Playlist().currentVoice(), voice);
    EXPECT_TRUE(rec().Starts("Cover").empty());

    // Another name switches, 0.1 s of game time after the start (it waits while time stands still).
    engine::Time::timeScale = 0;
    Load("Gift");
    // Frames go on while time is frozen, but the delay makes no progress, so "Cover" stays. The
    // 0.3 s after time resumes are enough for the switch.
    world.RunFor(0.3);
    EXPECT_EQ(Sounds::Playlist().currentPlaylistName(), "Cover");
    engine::Time::timeScale = 1;
    world.RunFor(0.3);
    EXPECT_EQ(Sounds::Playlist().currentPlaylistName(), "GIFT");
}

// ---- helpers ----

TEST_F(SoundSettingTest, EasySettingShowsTheStoredStateAndFlipsTheSwitches) {
    // The music starts muted and the sound on, so a component that mixed up the two switches or
    // their pictures would be caught at once.
    SoundSetting::SetMusicMuted(true);
    struct Case { bool isHide; };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.isHide);
        GameObject* go = GameObject::Create("Easy");
        // The object stays inactive until its fields are filled, because the component reads
        // isHide and its pictures when it starts.
        go->SetActive(false);
        auto* e = go->AddComponent<EasySetting>();
        e->isHide = c.isHide;
        e->soundOff = GameObject::Create("SoundOff")->AddComponent<engine::ui::Image>();
        e->soundOn = GameObject::Create("SoundOn");
        e->musicOff = GameObject::Create("MusicOff")->AddComponent<engine::ui::Image>();
        e->musicOn = GameObject::Create("MusicOn");
        go->SetActive(true);
        world.Step();
        // The "off" mark appears in one of two ways: with isHide its whole object is switched on
        // or off, otherwise only its image component. The check has to look at the one in use.
        auto offShown = [&](engine::ui::Image* off) {
            return c.isHide ? off->gameObject()->activeSelf() : off->enabled();
        };
        EXPECT_TRUE(e->sound);
        EXPECT_FALSE(e->music);
        EXPECT_FALSE(offShown(e->soundOff.Get()));
        EXPECT_TRUE(offShown(e->musicOff.Get()));
        // The "on" objects are checked only in the isHide mode.
        if (c.isHide) {
            EXPECT_FALSE(e->musicOn->activeSelf());
        }

        e->OnSound();
        EXPECT_TRUE(SoundSetting::MixerMuted());
        EXPECT_TRUE(offShown(e->soundOff.Get()));
        // After two calls the sound is on again, so the second case starts from the same stored
        // state as the first.
        e->OnSound();
        EXPECT_FALSE(SoundSetting::MixerMuted());
        e->OnMusic();
        EXPECT_FALSE(SoundSetting::MusicMuted());
        if (c.isHide) {
            EXPECT_TRUE(e->musicOn->activeSelf());
        }
        e->OnMusic();  // back to muted for the next case
    }
}

TEST_F(SoundSettingTest, SoundSettingAudioSourceRegistersItsSourcesAndLaterChildren) {
    GameObject* ship = GameObject::Create("Ship");
    ship->SetActive(false);
    AudioSource* horn = Playing("Ship/Horn");
    horn->transform()->SetParent(ship->transform());
    auto* reg = ship->AddComponent<SoundSetting_AudioSource>();
    // Reset gathers the audio sources found under the object into the list, here just the horn.
    reg->Reset();
    reg->autoDetectSelfChild = true;
    ASSERT_EQ(reg->items.size(), 1u);
    // Muted before the ship becomes active, so the horn must fall silent through its registration
    // alone.
    SoundSetting::SetMixerMuted(true);
    ship->SetActive(true);
    world.Step();
    EXPECT_TRUE(Silenced(horn));
    // By default the sources go to the list that is also muted while time is frozen.
    EXPECT_EQ(SoundSetting::additionSoundMuteInTimeFreezeList().size(), 1u);

    AudioSource* siren = Playing("Siren");
    siren->transform()->SetParent(ship->transform());
    // A source that joins the ship later is found on a following frame because autoDetectSelfChild
    // is set. It takes over the switch's mute flag, too.
    world.Step();
    EXPECT_EQ(SoundSetting::additionSoundMuteInTimeFreezeList().size(), 2u);
    EXPECT_TRUE(siren->mute);

    // Music sources go to the music list.
    GameObject* radio = GameObject::Create("Radio");
    radio->SetActive(false);
    auto* music = radio->AddComponent<SoundSetting_AudioSource>();
    music->isMusicList = true;
    // The source is listed by hand here and isn't a child of the radio; activating the object
    // registers it all the same.
    music->items.emplace_back(Playing("Song", engine::audio::AudioBus::Music));
    radio->SetActive(true);
    world.Step();
    EXPECT_EQ(SoundSetting::additionMusicList().size(), 1u);
}

TEST_F(SoundSettingTest, SoundGroupPlayerPlaysItsGroup) {
    auto* p = GameObject::Create("Button")->AddComponent<SoundGroupPlayer>();
    p->audioGroupName = "Menu_Click01";
    world.Step();
    // Cleared after the first frame, so the single start counted below must come from the
    // PlaySound call and not from the component's start.
    rec().Clear();
    p->PlaySound();
    world.Step();
    EXPECT_EQ(rec().Starts("Menu_Click01").size(), 1u);
}

}  // namespace
