// AudioSource and AudioListener in a test world, made from templates and by code, and the engine hook that
// gives each engine its backend and advances the audio every frame on real time.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_world_fixture.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/base/settings.h"
#include "engine/core/game_object.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"

namespace {

using engine::AudioSource;
using Kind = engine::audio::VoiceEvent::Kind;

class AudioComponents : public audiotest::AudioWorld {
protected:
    // A source on a new object with the clip "Sounds/low" (not playing on awake).
    AudioSource* MakeSource(const char* name, engine::Vector3 position = {0, 0, 0}) {
        // Returns a source that is enabled with its clip assigned but has not started. The world
        // owns the object through the engine; callers keep only the raw pointer, which is good
        // until the object is destroyed.
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        // The object is inactive while the component is added and set up, so the source is first
        // enabled at SetActive(true), with playOnAwake already off and the clip in place.
        // playOnAwake is on by default (the template test relies on that), so adding the component
        // to an active object could start it too early.
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = engine::Resources::Load<engine::AudioClip>("Sounds/low");
        go->SetActive(true);
        return s;
    }
};

TEST_F(AudioComponents, TemplateSourceWithPlayOnAwakePlaysAndStopsWhenDestroyed) {
    Write("Fx/Speaker.template.json", R"({"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": {"$asset": "Sounds/low"}, "loop": true, "volume": 0.7, "bus": "music"}]})");
    auto tpl = engine::Resources::Load<engine::Template>("Fx/Speaker");
    ASSERT_NE(tpl, nullptr);
    engine::GameObject* go = engine::Instantiate(tpl);
    ASSERT_NE(go, nullptr);
    auto* src = go->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    ASSERT_NE(src->clip, nullptr);
    EXPECT_EQ(src->clip->name(), "Sounds/low");
    EXPECT_EQ(src->bus, engine::audio::AudioBus::Music);
    EXPECT_TRUE(src->isPlaying());
    ASSERT_EQ(rec().Starts().size(), 1u);
    EXPECT_EQ(rec().Starts()[0].clip, "Sounds/low");
    EXPECT_NEAR(rec().Starts()[0].volume, 0.7f, 1e-6);

    // low.wav holds 2.0 s, so 2.5 s of running passes its end once. The wrap must not show up as a
    // Stop event.
    world->RunFor(2.5);  // longer than the clip: it loops
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(rec().EventsOf(Kind::Stop).empty());

    // Keeps a handle of its own on the voice, because src may not be used once the object is
    // destroyed.
    engine::audio::VoicePtr voice = src->voice();
    engine::Destroy(go);
    // The result is checked after a full frame, so the test does not depend on whether Destroy
    // acts at once or at the end of the frame.
    world->Step();
    EXPECT_FALSE(voice->isActive());
    EXPECT_EQ(rec().EventsOf(Kind::Stop).size(), 1u);
}

TEST_F(AudioComponents, ClipsLoadOnceFromTheResourceFolder) {
    auto a = engine::Resources::Load<engine::AudioClip>("Sounds/low");
    auto b = engine::Resources::Load<engine::AudioClip>("Sounds/low");
    ASSERT_NE(a, nullptr);
    // Compares pointers, not contents: the second load has to hand back the same clip object.
    EXPECT_EQ(a, b);
    // 22050 Hz is the rate ConstantWav writes; loading keeps it and does not convert to the mix
    // rate.
    EXPECT_EQ(a->sampleRate(), 22050);
    EXPECT_EQ(engine::Resources::Load<engine::AudioClip>("Sounds/none"), nullptr);
    EXPECT_TRUE(world->log().Contains("Sounds/none"));

    // The text begins with the RIFF tag but has no valid structure after it, so the load gets as
    // far as parsing. Unlike the absent file above, this failure must be logged as an error that
    // names the file.
    Write("Sounds/bad.wav", "RIFF not really a wave file");
    EXPECT_EQ(engine::Resources::Load<engine::AudioClip>("Sounds/bad"), nullptr);
    EXPECT_TRUE(world->log().ContainsAt(engine::LogLevel::Error, "bad.wav"));
}

TEST_F(AudioComponents, SourceControlsAndDisableStopsIt) {
    AudioSource* s = MakeSource("Radio");
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(rec().Starts().empty());  // playOnAwake off

    s->Play();
    EXPECT_TRUE(s->isPlaying());
    world->RunFor(0.5);
    // The tolerance of 0.05 s allows for playback moving in whole frames.
    EXPECT_NEAR(s->time(), 0.5, 0.05);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());

    s->mute = true;  // applied the next frame; a muted source keeps playing
    // The first frame hands the flag to the voice and the second gives a mix made entirely with
    // it, so the last peak is exactly zero.
    world->Steps(2);
    EXPECT_EQ(rec().lastPeak(), 0.0f);
    EXPECT_TRUE(s->isPlaying());
    s->mute = false;

    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();  // a disabled source refuses
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(world->log().ContainsAt(engine::LogLevel::Warning, "disabled audio source"));

    s->playOnAwake = true;
    s->SetEnabled(true);  // play on awake plays on every enable
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioComponents, OneShotsLayerOverTheClipAndStopWithTheSource) {
    AudioSource* s = MakeSource("Dash");
    s->volume = 0.5f;
    s->Play();
    s->PlayOneShot(engine::Resources::Load<engine::AudioClip>("Sounds/high"), 0.5f);
    const auto starts = rec().Starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].clip, "Sounds/high");
    // The one-shot's own scale multiplies the source's volume: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(starts[1].volume, 0.25f, 1e-6);
    s->Play();  // restarting the clip leaves the one-shot alone
    // The single Stop belongs to the first clip voice, which the second Play replaced.
    EXPECT_EQ(rec().EventsOf(Kind::Stop).size(), 1u);
    s->gameObject()->SetActive(false);
    // Deactivating the object stops the restarted clip and the one-shot, so the count goes from 1
    // to 3.
    EXPECT_EQ(rec().EventsOf(Kind::Stop).size(), 3u);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioComponents, VoiceAndListenerFollowTheirTransforms) {
    auto* ears = engine::GameObject::Create("Camera");
    ears->AddComponent<engine::AudioListener>();
    // A yaw of 90 degrees turns the forward axis +Z to +X, which the dot product below checks
    // without depending on the quaternion's sign.
    ears->transform()->SetPositionAndRotation({0, 0, 0}, engine::EulerToQuaternion({0, 90, 0}));

    AudioSource* s = MakeSource("Engine", {10, 0, 0});
    s->spatialBlend = 1.0f;
    s->Play();
    // Positions reach the audio system during a frame, so a Step is needed after a transform
    // changes and before the result is read.
    world->Step();
    EXPECT_EQ(s->voice()->position(), engine::Vector3(10, 0, 0));
    // Volume falls as minimum distance over distance. With a minimum of 1 m, 10 m gives 1 / 10 =
    // 0.1, and the later 2 m gives 0.5.
    EXPECT_NEAR(sys().EffectiveVolume(*s->voice()), 0.1f, 1e-5);
    EXPECT_NEAR(glm::dot(sys().listenerRotation() * engine::Vector3(0, 0, 1), engine::Vector3(1, 0, 0)), 1.0f, 1e-5);

    ears->transform()->SetPosition({8, 0, 0});  // 2 m away now
    world->Step();
    EXPECT_EQ(sys().listenerPosition(), engine::Vector3(8, 0, 0));
    EXPECT_NEAR(sys().EffectiveVolume(*s->voice()), 0.5f, 1e-5);

    s->transform()->SetPosition({8, 0, 0.5f});  // inside the minimum distance: full volume
    world->Step();
    EXPECT_NEAR(sys().EffectiveVolume(*s->voice()), 1.0f, 1e-5);
}

TEST_F(AudioComponents, SoundRunsOnRealTimeWhileTimeScaleIsZero) {
    AudioSource* s = MakeSource("Menu");
    engine::Time::timeScale = 0.0;
    // Read before PlayDelayed, so asked + 0.3 is a lower bound for the recorded start.
    const double asked = engine::Time::realtimeSinceStartup;
    s->PlayDelayed(0.3f);
    world->RunFor(0.2);
    EXPECT_FALSE(s->isPlaying());
    // 0.2 s have already run, so the start is due about 0.1 s into this wait. RunUntil returns as
    // soon as the source plays, which makes the next 0.5 s a measure of clip time.
    ASSERT_TRUE(world->RunUntil([s] { return s->isPlaying(); }, 0.5));
    EXPECT_GE(rec().Starts()[0].time, asked + 0.3 - 1e-9);
    world->RunFor(0.5);
    EXPECT_NEAR(s->time(), 0.5, 0.05);
    // timeScale is static, so it is put back for whatever runs next.
    engine::Time::timeScale = 1.0;
}

TEST(AudioEngineHook, TestWorldGetsARecordingBackendAndUninstallResets) {
    // Leaves a changed volume in the singleton before the world exists; the world must begin at
    // 1.0 all the same.
    engine::audio::AudioSystem::Instance().SetMusicVolume(0.3f);
    {
        engine::Prefs::OpenInMemory();
        engine::testing::World world;
        ASSERT_NE(engine::audio::TestBackend(), nullptr);
        EXPECT_EQ(engine::audio::AudioSystem::Instance().musicVolume(), 1.0f);  // nothing stored in this world
        // State 0 means that no playlist controller is in the scene.
        EXPECT_EQ(engine::audio::AudioSystem::Instance().playlists().State(), 0);
        world.Steps(2);  // the first audio update only sets the clock
        EXPECT_GT(engine::audio::TestBackend()->framesMixed(), 0u);
    }
    // The inner block has closed, so the world's destructor has already taken its backend and
    // voices away.
    EXPECT_EQ(engine::audio::TestBackend(), nullptr);
    EXPECT_EQ(engine::audio::AudioSystem::Instance().voiceCount(), 0u);
}

TEST(AudioEngineHook, AppBackendIsSilentWhenDisabledAndWarnsOnceWithoutADevice) {
    engine::LogCapture log;
    engine::Settings::Set("audio.enabled", "false");
    auto off = engine::audio::MakeEngineBackend(false);
    EXPECT_NE(dynamic_cast<engine::audio::NullAudioBackend*>(off.get()), nullptr);
    EXPECT_EQ(log.Count("No audio device"), 0);

    engine::Settings::Set("audio.enabled", "true");
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied to a string because the later setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    // SDL finds no driver of this name, so opening a device fails on any machine, with or without
    // sound hardware.
    setenv("SDL_AUDIODRIVER", "parksim-no-such-driver", 1);
    auto none = engine::audio::MakeEngineBackend(false);
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    EXPECT_NE(dynamic_cast<engine::audio::NullAudioBackend*>(none.get()), nullptr);
    EXPECT_EQ(log.Count("No audio device"), 1);
}

}  // namespace
