// The Sounds facade in a test world: sound groups from the bank in the resource folder, the persisted volumes
// in Prefs, and the playlist controller with and without its scene component.
#include <gtest/gtest.h>

#include "audio_world_fixture.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/playlist_controller_component.h"
#include "engine/audio/sound_groups.h"
#include "engine/core/game_object.h"

namespace {

using engine::audio::PlaylistController;
using engine::audio::Sounds;
using engine::audio::VoiceEvent;
using Kind = engine::audio::VoiceEvent::Kind;

class SoundsTest : public audiotest::AudioWorld {
protected:
    void SetUp() override {
        AudioWorld::SetUp();
        ASSERT_TRUE(Sounds::Load());
    }
    // Forces every random draw of the groups (variation pick, volume, pitch) to r.
    void DrawAlways(float r) {
        sys().groups().SetRandom([r] { return r; });
    }
    // Adds the scene's playlist controller object.
    engine::PlaylistControllerComponent* AddController() {
        return engine::GameObject::Create("PlaylistController")->AddComponent<engine::PlaylistControllerComponent>();
    }
};

TEST_F(SoundsTest, PlayPicksAVariationByWeightAndAppliesVolumeAndPitch) {
    struct Case {
        float draw;
        std::optional<float> pitch;
        const char* clip;
        float volume;  // reported: variation volume × fraction 0.5
        float expectedPitch;
    };
    const Case cases[] = {
        {0.1f, std::nullopt, "Sounds/low", 0.25f, 0.9f},   // weight 1 of 4: the first quarter
        {0.5f, std::nullopt, "Sounds/high", 0.4f, 1.1f},   // ranged volume 0.8 and pitch 1.1 at the middle
        {1.0f, std::nullopt, "Sounds/high", 0.5f, 1.2f},   // both ends reachable
        {0.5f, 1.5f, "Sounds/high", 0.4f, 1.5f},           // a given pitch wins over the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        rec().Clear();
        DrawAlways(c.draw);
        engine::audio::VoicePtr v = Sounds::Play("Pick", 0.5f, c.pitch);
        ASSERT_NE(v, nullptr);
        const auto starts = rec().Starts("Pick");
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].clip, c.clip);
        EXPECT_NEAR(starts[0].volume, c.volume, 1e-5);
        EXPECT_NEAR(starts[0].pitch, c.expectedPitch, 1e-5);
        EXPECT_TRUE(Sounds::IsPlaying("Pick"));
        Sounds::StopGroup("Pick");
        EXPECT_FALSE(Sounds::IsPlaying("Pick"));
    }
}

TEST_F(SoundsTest, DelayedPlayStartsAfterItsDelayOnRealTime) {
    engine::Time::timeScale = 0.0;  // frozen game time does not hold sounds back
    const double asked = engine::Time::realtimeSinceStartup;
    engine::audio::VoicePtr v = Sounds::Play("Click", 1.0f, std::nullopt, 0.5);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isScheduled());
    world->RunFor(0.4);
    EXPECT_TRUE(rec().Starts("Click").empty());
    ASSERT_TRUE(world->RunUntil([] { return !engine::audio::TestBackend()->Starts("Click").empty(); }, 1.0));
    EXPECT_GE(rec().Starts("Click")[0].time, asked + 0.5 - 1e-9);
    EXPECT_TRUE(v->isPlaying());
}

TEST_F(SoundsTest, EffectsVolumeIsStoredAtOnceAndMutesGroupSounds) {
    EXPECT_FALSE(engine::Prefs::HasKey("MA_sfxVolume"));  // absent until first set
    EXPECT_FALSE(Sounds::StoredEffectsVolume().has_value());

    engine::audio::VoicePtr before = Sounds::Play("Click");
    ASSERT_NE(before, nullptr);
    Sounds::SetEffectsVolume(0.0f);
    ASSERT_TRUE(engine::Prefs::HasKey("MA_sfxVolume"));
    EXPECT_EQ(engine::Prefs::GetFloat("MA_sfxVolume", -1.0f), 0.0f);
    EXPECT_FALSE(engine::Prefs::HasKey("MA_musicVolume"));
    EXPECT_EQ(sys().EffectiveVolume(*before), 0.0f);  // a sound already playing goes silent too

    engine::audio::VoicePtr after = Sounds::Play("Click");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(rec().Starts("Click").back().volume, 0.0f);
    world->Steps(3);
    EXPECT_EQ(rec().lastPeak(), 0.0f);

    Sounds::SetEffectsVolume(1.0f);
    world->Steps(3);
    EXPECT_NEAR(rec().lastPeak(), 1.0f, 1e-3);  // both clicks at 0.5, heard again
}

TEST_F(SoundsTest, VolumesWrittenToPrefsDirectlyApplyNextFrame) {
    engine::Prefs::SetFloat("MA_musicVolume", 0.0f);
    engine::Prefs::SetInt("MA_sfxVolume", 0);  // an int from an older writer still counts
    world->Step();
    EXPECT_EQ(Sounds::musicVolume(), 0.0f);
    EXPECT_EQ(Sounds::effectsVolume(), 0.0f);
}

TEST_F(SoundsTest, PlaylistFollowsTheMusicVolume) {
    AddController();
    ASSERT_TRUE(Sounds::Playlist().Start("Game"));
    world->Steps(3);
    EXPECT_NEAR(rec().lastPeak(), 0.5f, 1e-3);

    Sounds::SetMusicVolume(0.0f);
    EXPECT_EQ(engine::Prefs::GetFloat("MA_musicVolume", -1.0f), 0.0f);
    EXPECT_EQ(sys().EffectiveVolume(*Sounds::Playlist().currentVoice()), 0.0f);
    world->Steps(3);
    EXPECT_EQ(rec().lastPeak(), 0.0f);
    EXPECT_EQ(Sounds::Playlist().State(), 2);  // silent, still playing

    // Effects stay audible while the music is off.
    ASSERT_NE(Sounds::Play("Click"), nullptr);
    world->Steps(3);
    EXPECT_NEAR(rec().lastPeak(), 0.5f, 1e-3);
}

TEST_F(SoundsTest, PlaylistStatesFollowStartPauseResumeCrossFadeAndTheComponent) {
    PlaylistController& pl = Sounds::Playlist();
    EXPECT_EQ(pl.State(), 0);  // no controller in the scene
    EXPECT_FALSE(pl.Start("Game"));
    EXPECT_TRUE(rec().Starts("Game").empty());

    engine::PlaylistControllerComponent* c = AddController();
    EXPECT_EQ(c->state(), 1);
    EXPECT_EQ(c->startPlaylistName(), "Game");  // the bank's start playlist
    c->PlayStartPlaylist();
    EXPECT_EQ(pl.State(), 2);
    EXPECT_EQ(pl.currentPlaylistName(), "Game");
    world->Step();

    pl.Pause();
    EXPECT_EQ(pl.State(), 3);
    const double pausedAt = pl.currentVoice()->time();
    world->RunFor(0.5);
    EXPECT_DOUBLE_EQ(pl.currentVoice()->time(), pausedAt);
    pl.Resume();
    EXPECT_EQ(pl.State(), 2);

    ASSERT_TRUE(pl.CrossFadeTo("GIFT", 1.0));
    EXPECT_EQ(pl.State(), 4);
    EXPECT_EQ(pl.currentPlaylistName(), "GIFT");
    world->RunFor(0.5);
    EXPECT_EQ(pl.State(), 4);
    ASSERT_TRUE(world->RunUntil([&] { return pl.State() == 2; }, 1.0));
    EXPECT_EQ(rec().EventsOf(Kind::Stop, "Game").size(), 1u);

    engine::Destroy(c->gameObject());
    world->Step();
    EXPECT_EQ(pl.State(), 0);  // the controller left the scene: music stopped
    EXPECT_FALSE(rec().EventsOf(Kind::Stop, "GIFT").empty());
}

TEST_F(SoundsTest, PlaylistControllerComponentChecksItsPlaylistsAndCanStartOnStart) {
    auto* go = engine::GameObject::Create("PlaylistController");
    go->SetActive(false);
    auto* c = go->AddComponent<engine::PlaylistControllerComponent>();
    c->playlists = {"Game", "GIFT", "Nowhere"};
    c->startPlaylist = "GIFT";
    c->playOnStart = true;
    go->SetActive(true);
    EXPECT_TRUE(world->log().ContainsAt(engine::LogLevel::Error, "'Nowhere'"));
    EXPECT_FALSE(world->log().Contains("'GIFT'"));
    world->Step();
    EXPECT_EQ(Sounds::Playlist().State(), 2);
    EXPECT_EQ(Sounds::Playlist().currentPlaylistName(), "GIFT");
}

TEST_F(SoundsTest, MissingGroupOrClipLogsItsNameAndPlaysNothing) {
    EXPECT_EQ(Sounds::Play("NoSuchGroup"), nullptr);
    EXPECT_TRUE(world->log().Contains("NoSuchGroup"));
    EXPECT_EQ(Sounds::Play("Broken"), nullptr);
    EXPECT_TRUE(world->log().Contains("Sounds/absent"));
    EXPECT_TRUE(rec().Starts().empty());
    world->Step();
    EXPECT_TRUE(rec().Starts().empty());
}

TEST_F(SoundsTest, MissingSoundBankIsReportedAndNothingPlays) {
    engine::Resources::SetRoot(root / "empty");
    EXPECT_FALSE(Sounds::Load());
    EXPECT_TRUE(world->log().ContainsAt(engine::LogLevel::Error, "sound_groups"));
    EXPECT_EQ(Sounds::Play("Click"), nullptr);
}

TEST_F(SoundsTest, AttachedSoundFollowsItsTransform) {
    auto* go = engine::GameObject::Create("Horn");
    go->transform()->SetPosition({3, 0, 0});
    engine::audio::VoicePtr v = Sounds::Play("Far", 1.0f, std::nullopt, 0.0, go->transform());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->position(), engine::Vector3(3, 0, 0));
    go->transform()->SetPosition({10, 0, 0});
    world->Step();
    EXPECT_EQ(v->position(), engine::Vector3(10, 0, 0));
    EXPECT_NEAR(sys().EffectiveVolume(*v), 0.1f, 1e-5);  // min distance 1 over distance 10

    engine::Destroy(go);
    world->Step();
    world->Step();
    EXPECT_TRUE(v->isPlaying());  // the sound stays where its object was
    EXPECT_EQ(v->position(), engine::Vector3(10, 0, 0));
}

}  // namespace

namespace {

// The game's own bank under assets/resources loads through Resources and its clips decode on first play.
TEST(ShippedSoundBank, LoadsThroughResourcesAndPlays) {
    engine::Prefs::OpenInMemory();
    engine::testing::World world;
    ASSERT_TRUE(engine::audio::Sounds::Load());
    EXPECT_FALSE(world.log().ContainsAt(engine::LogLevel::Error, "sound_groups"));
    engine::audio::VoicePtr v = engine::audio::Sounds::Play("Menu_Click01");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->clip()->name(), "Sounds/ui_click");
    EXPECT_TRUE(engine::audio::Sounds::Playlist().Has("GIFT"));
    EXPECT_EQ(engine::audio::Sounds::Playlist().startPlaylistName(), "Cover");
}

}  // namespace
