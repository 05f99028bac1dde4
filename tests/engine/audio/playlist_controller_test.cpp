/*
 * Runs the playlist controller through its states, song order, cross-fades and volume fades. The
 * fixture loads a small bank whose clips come from a map, and the tests start lists and then call
 * RunTo, because songs and fades advance only as the system updates. The state numbers are 0 for
 * not in the scene, 1 stopped, 2 playing, 3 paused and 4 cross-fading. The controller belongs to
 * the shared audio system, so its effects are also read from the recorded events and the mixed
 * peak.
 */
#include <gtest/gtest.h>

#include <map>

#include "audio_test_util.h"

namespace {

using namespace engine::audio;
using audiotest::ConstantClip;

// "Music/missing" is the one path here that SetUp gives no clip, so "mission" has a gap at index
// 1.
const char* kBank = R"({
  "startPlaylist": "Cover",
  "playlists": [
    {"name": "Cover", "songs": ["Music/a"]},
    {"name": "mission", "songs": ["Music/b", "Music/missing", "Music/c"], "volume": 0.5},
    {"name": "GIFT", "songs": ["Music/long"], "loop": false, "crossFade": 1.0}
  ]
})";

class PlaylistTest : public audiotest::AudioFixture {
protected:
    void SetUp() override {
        // Must come first: it resets the audio system through which pc() is reached, so a bank
        // loaded earlier would not last.
        AudioFixture::SetUp();
        clips["Music/a"] = ConstantClip("a", 0.5f, 1.0);
        clips["Music/b"] = ConstantClip("b", 0.5f, 1.0);
        clips["Music/c"] = ConstantClip("c", 0.5f, 1.0);
        clips["Music/long"] = ConstantClip("long", 0.5f, 2.0);
        // The count check keeps operator[] from adding an empty entry to the map for an unknown
        // path.
        ASSERT_TRUE(pc().Load(kBank, [this](const std::string& p) { return clips.count(p) ? clips[p] : nullptr; }));
    }
    static PlaylistController& pc() { return sys().playlists(); }
    std::string Playing() const { return pc().currentVoice() ? pc().currentVoice()->clip()->name() : "-"; }

    std::map<std::string, ClipPtr> clips;
};

TEST_F(PlaylistTest, StartPauseResumeStopAndTheStateNumbers) {
    EXPECT_EQ(pc().startPlaylistName(), "Cover");
    EXPECT_EQ(pc().State(), 1);
    EXPECT_TRUE(pc().Start("Cover"));
    EXPECT_EQ(pc().State(), 2);
    EXPECT_EQ(pc().currentPlaylistName(), "Cover");
    // The song lasts 1 s, so 2.5 s takes it past its end twice.
    RunTo(2.5);  // a one-song loop keeps playing
    EXPECT_EQ(pc().State(), 2);
    pc().Pause();
    EXPECT_EQ(pc().State(), 3);
    const double at = pc().currentVoice()->time();
    RunTo(3.0);
    EXPECT_DOUBLE_EQ(pc().currentVoice()->time(), at);
    pc().Resume();
    EXPECT_EQ(pc().State(), 2);
    pc().Stop();
    EXPECT_EQ(pc().State(), 1);
    EXPECT_EQ(pc().currentPlaylistName(), "Cover");  // the last one started

    pc().SetInScene(false);
    EXPECT_EQ(pc().State(), 0);
    EXPECT_FALSE(pc().Start("Cover"));
    pc().SetInScene(true);
    EXPECT_EQ(pc().State(), 1);

    auto starts = rec().Starts("Cover");
    // Still one start: looping a single song, resuming, and the Start refused outside the scene
    // record no new one.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].bus, AudioBus::Music);
}

TEST_F(PlaylistTest, CrossFadeReportsStateFourThenPlaysTheNewList) {
    pc().Start("Cover");
    RunTo(0.5);
    // Held here because the controller's current voice becomes the incoming one as soon as the
    // cross-fade begins.
    VoicePtr old = pc().currentVoice();
    EXPECT_TRUE(pc().Start("GIFT"));  // GIFT cross-fades in over 1 s
    EXPECT_EQ(pc().State(), 4);
    EXPECT_EQ(pc().currentPlaylistName(), "GIFT");
    // The fade began at 0.5 and lasts 1 s, so both voices are halfway at 1.0.
    RunTo(1.0);
    EXPECT_EQ(pc().State(), 4);
    EXPECT_NEAR(old->fade(), 0.5f, 0.01f);
    EXPECT_NEAR(pc().currentVoice()->fade(), 0.5f, 0.01f);
    pc().Pause();  // a paused cross-fade holds
    EXPECT_EQ(pc().State(), 3);
    RunTo(3.0);
    EXPECT_NEAR(old->fade(), 0.5f, 0.01f);
    pc().Resume();
    EXPECT_EQ(pc().State(), 4);
    // Half the fade was left when it resumed at 3.0, so it finishes at 3.5; 3.52 is one step
    // later.
    RunTo(3.52);
    EXPECT_EQ(pc().State(), 2);
    EXPECT_FALSE(old->isActive());
    // The song had played 0.5 s before the pause, so its other 1.5 s run from 3.0 to 4.5.
    RunTo(4.6);  // GIFT does not loop: its one 2 s song ends
    EXPECT_EQ(pc().State(), 1);

    pc().Start("Cover");
    pc().CrossFadeTo("mission", 0.0);  // no time: a plain switch
    EXPECT_EQ(pc().State(), 2);
    EXPECT_EQ(Playing(), "b");
}

TEST_F(PlaylistTest, SongsPlayInOrderSkippingMissingOnesAndLoop) {
    pc().Start("mission");
    EXPECT_EQ(Playing(), "b");
    RunTo(1.1);
    EXPECT_EQ(Playing(), "c");
    // The index counts positions in the bank's list, including the skipped one: "c" is 2, not 1.
    EXPECT_EQ(pc().currentSongIndex(), 2);
    EXPECT_EQ(log.Count("Music/missing"), 1);
    RunTo(2.2);
    EXPECT_EQ(Playing(), "b");  // back to the first
    EXPECT_EQ(pc().State(), 2);
}

TEST_F(PlaylistTest, FollowsTheMusicVolumeAndItsOwnVolumeFade) {
    pc().Start("mission");  // playlist volume 0.5
    RunTo(0.1);
    // Clip level 0.5 times playlist volume 0.5.
    EXPECT_NEAR(rec().lastPeak(), 0.25f, 1e-4f);
    sys().SetMusicVolume(0.0f);
    EXPECT_EQ(store->GetFloat("MA_musicVolume"), 0.0f);
    RunTo(0.2);
    EXPECT_FLOAT_EQ(rec().lastPeak(), 0.0f);
    EXPECT_FLOAT_EQ(sys().EffectiveVolume(*pc().currentVoice()), 0.0f);
    sys().SetEffectsVolume(1.0f);  // the effects bus does not reach music
    RunTo(0.3);
    EXPECT_FLOAT_EQ(rec().lastPeak(), 0.0f);
    sys().SetMusicVolume(1.0f);
    RunTo(0.4);
    EXPECT_NEAR(rec().lastPeak(), 0.25f, 1e-4f);

    pc().FadeToVolume(0.0f, 0.5);  // a duck under a horn
    RunTo(0.65);
    // The fade runs from 0.4 to 0.9, so 0.65 is its midpoint. volume() is the controller's own
    // level, going from 1 to 0, and does not include the playlist's 0.5.
    EXPECT_NEAR(pc().volume(), 0.5f, 0.01f);
    RunTo(1.0);
    EXPECT_FLOAT_EQ(pc().volume(), 0.0f);
    EXPECT_FLOAT_EQ(sys().EffectiveVolume(*pc().currentVoice()), 0.0f);
}

TEST_F(PlaylistTest, UnknownOrEmptyNamesDoNothing) {
    EXPECT_FALSE(pc().Start(""));
    // An empty name is refused silently, while an unknown one is logged.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(pc().Start("Nope"));
    EXPECT_FALSE(pc().CrossFadeTo("Nope", 1.0));
    // The two failed calls above leave one line between them.
    EXPECT_EQ(log.Count("Playlist not found: 'Nope'"), 1);
    EXPECT_EQ(pc().State(), 1);

    // One Load reports both problems, so checking does not end at the first bad entry.
    EXPECT_FALSE(pc().Load(R"({"startPlaylist": "X", "playlists": [{"name": "P", "songs": []}]})", nullptr, "bank.json"));
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, "bank.json: playlist 'P': needs at least one song"));
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, "bank.json: \"startPlaylist\" must name a playlist"));
}

TEST_F(PlaylistTest, StopAllStopsMusicWithoutAdvancingSongs) {
    pc().Start("mission");
    sys().StopAll();
    // Gives the controller updates in which it could mistake the stopped voice for a finished song
    // and move on to the next.
    RunTo(0.1);
    EXPECT_EQ(pc().State(), 1);
    EXPECT_EQ(rec().Starts("mission").size(), 1u);
}

}  // namespace
