/*
 * Loads a small JSON bank into the sound groups, plays groups by name and checks what the recorder
 * saw: clip, volume, pitch and start time. The fixture answers clip lookups from a map and random
 * draws from a queue, so a test decides exactly which variation and which point of a range a play
 * gets. Time moves only through RunTo, which takes a point on the test's timeline, not a duration.
 * Voices, the effects volume and the log are then checked against that timeline.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "audio_test_util.h"

namespace {

using namespace engine::audio;
using audiotest::ConstantClip;

// Two effect groups and a looping one; clips come from a map (a path not in it is missing).
const char* kBank = R"({
  "groups": [
    {"name": "Coin", "variations": [
       {"clip": "Sounds/coin_a", "volume": [0.5, 1.0], "pitch": [1.0, 2.0], "weight": 3},
       {"clip": "Sounds/coin_b", "volume": 0.8, "pitch": 0.5, "weight": 1}]},
    {"name": "Slime_Flow_Loop", "loop": true, "maxVoices": 1, "retrigger": "ignore",
     "variations": [{"clip": "Sounds/slime"}]},
    {"name": "Horn", "maxVoices": 2, "variations": [{"clip": "Sounds/horn"}]},
    {"name": "Ghost", "variations": [{"clip": "Sounds/not_there"}]}
  ]
})";

// Both callbacks installed in SetUp capture this fixture and read its members, so they may run
// only while the fixture is alive.
class SoundGroupsTest : public audiotest::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        clips["Sounds/coin_a"] = ConstantClip("coin_a", 0.5f, 0.5);
        clips["Sounds/coin_b"] = ConstantClip("coin_b", 0.5f, 0.5);
        clips["Sounds/slime"] = ConstantClip("slime", 0.5f, 0.3);
        clips["Sounds/horn"] = ConstantClip("horn", 0.5f, 2.0);
        // The count check keeps a missing path from being inserted into the map by operator[].
        // Load succeeds even though Ghost's clip is missing: that is reported when the group is
        // played.
        ASSERT_TRUE(groups().Load(kBank, [this](const std::string& p) { return clips.count(p) ? clips[p] : nullptr; }));
        groups().SetRandom([this] {
            // With nothing queued, each draw is 0. For Coin that means coin_a at the low ends of
            // its ranges, volume 0.5 and pitch 1.0.
            if (draws.empty()) return 0.0f;
            float r = draws.front();
            draws.pop_front();
            return r;
        });
    }
    static SoundGroups& groups() { return sys().groups(); }

    std::map<std::string, ClipPtr> clips;
    // Taken from the front, one entry for each random call, so the order must match the order in
    // which Play draws.
    std::deque<float> draws;
};

// Row two traced: 0.74 is below 0.75, so coin_a; the volume draw 1.0 gives 1.0, halved by the
// fraction to 0.5; the pitch draw 0.5 lands midway between 1.0 and 2.0, at 1.5.
TEST_F(SoundGroupsTest, PlayPicksAVariationAndAppliesItsRangesTheFractionAndTheEffectsVolume) {
    struct Case {
        std::vector<float> draws;  // pick, volume, pitch (only as far as each is drawn)
        float fraction;
        std::optional<float> pitch;
        float effects;
        const char* clip;
        float volume, expectedPitch;  // voice volume before the effects volume
    };
    // Weights 3:1 split [0, 1) at 0.75.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 1.0f, std::nullopt, 1.0f, "coin_a", 0.5f, 1.0f},
        {{0.74f, 1.0f, 0.5f}, 0.5f, std::nullopt, 1.0f, "coin_a", 0.5f, 1.5f},
        {{0.76f}, 1.0f, std::nullopt, 0.5f, "coin_b", 0.8f, 0.5f},
        {{0.99f}, 0.5f, 1.25f, 1.0f, "coin_b", 0.4f, 1.25f},  // a given pitch replaces the variation's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip + std::to_string(c.draws.front()));
        rec().Clear();
        sys().SetEffectsVolume(c.effects);
        draws.assign(c.draws.begin(), c.draws.end());
        VoicePtr v = groups().Play("Coin", c.fraction, c.pitch);
        ASSERT_NE(v, nullptr);
        // A fixed volume or pitch takes no draw, so the coin_b rows queue just the pick. An entry
        // left over means Play skipped a draw it should have made.
        EXPECT_TRUE(draws.empty()) << "every draw used";
        auto starts = rec().Starts("Coin");
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].clip, c.clip);
        // The recorded volume already includes the effects volume: the third row gives 0.8 * 0.5 =
        // 0.4.
        EXPECT_NEAR(starts[0].volume, c.volume * c.effects, 1e-5f);
        EXPECT_NEAR(starts[0].pitch, c.expectedPitch, 1e-5f);
        EXPECT_EQ(starts[0].bus, AudioBus::Effects);
        // Ends this row's voice so that it does not play on into the next row.
        v->Stop();
    }
}

TEST_F(SoundGroupsTest, DelayedPlayStartsAfterItsDelay) {
    VoicePtr v = groups().Play("Horn", 1.0f, std::nullopt, 0.5);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isScheduled());
    // A voice still waiting for its delay already counts as playing for its group.
    EXPECT_TRUE(groups().IsPlaying("Horn"));
    RunTo(0.48);
    EXPECT_TRUE(rec().Starts().empty());
    RunTo(0.52);
    auto starts = rec().Starts("Horn");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(starts[0].time, 0.5, 0.021);
    EXPECT_TRUE(v->isPlaying());
}

TEST_F(SoundGroupsTest, EffectsVolumeZeroIsStoredAtOnceAndMutesGroupSounds) {
    VoicePtr v = groups().Play("Horn");
    RunTo(0.1);
    // The horn clip is a constant 0.5, so at full volume the peak is close to 0.5. It lasts 2 s
    // and is still sounding at the later checks.
    EXPECT_GT(rec().lastPeak(), 0.4f);
    sys().SetEffectsVolume(0.0f);
    // Read back before any time has run: storing does not wait for the next update.
    EXPECT_EQ(store->GetFloat("MA_sfxVolume"), 0.0f);
    RunTo(0.2);
    EXPECT_FLOAT_EQ(rec().lastPeak(), 0.0f);
    EXPECT_FLOAT_EQ(sys().EffectiveVolume(*v), 0.0f);
    // Muting does not block new plays. The start is still recorded, with volume 0.
    groups().Play("Horn");
    EXPECT_FLOAT_EQ(rec().Starts("Horn").back().volume, 0.0f);
}

TEST_F(SoundGroupsTest, MissingGroupOrClipLogsItsNameOncePlaysNothing) {
    EXPECT_EQ(groups().Play(""), nullptr);  // empty name: silently nothing
    EXPECT_TRUE(log.lines().empty());
    // Repeated so that the counts below show one log line per missing name, not one per attempt.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(groups().Play("NoSuchGroup"), nullptr);
        EXPECT_EQ(groups().Play("Ghost"), nullptr);
    }
    EXPECT_EQ(log.Count("NoSuchGroup"), 1);
    EXPECT_EQ(log.Count("Sounds/not_there"), 1);
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Warning, "Sound group 'Ghost'"));
    RunTo(0.1);
    EXPECT_TRUE(rec().Starts().empty());
    EXPECT_FALSE(groups().IsPlaying("Ghost"));
}

TEST_F(SoundGroupsTest, StopFadeAndVoiceLimits) {
    // A looping group limited to one voice ignores a second play.
    VoicePtr slime = groups().Play("Slime_Flow_Loop");
    ASSERT_NE(slime, nullptr);
    EXPECT_EQ(groups().Play("Slime_Flow_Loop"), nullptr);
    RunTo(1.0);
    EXPECT_TRUE(slime->isPlaying());  // loops past its 0.3 s
    groups().Stop("Slime_Flow_Loop");
    EXPECT_FALSE(groups().IsPlaying("Slime_Flow_Loop"));

    // Horn allows two: a third play stops the oldest.
    VoicePtr h1 = groups().Play("Horn");
    // No time passes between the three plays, so "oldest" has to follow the order of the calls.
    VoicePtr h2 = groups().Play("Horn");
    VoicePtr h3 = groups().Play("Horn");
    EXPECT_FALSE(h1->isActive());
    EXPECT_TRUE(h2->isPlaying());
    EXPECT_TRUE(h3->isPlaying());

    // The fade starts at 1.0 and ends at 1.5, so the group still plays at 1.3 and is silent at
    // 1.6. Unfaded, the 2 s clip would run until 3.0.
    groups().FadeOut("Horn", 0.5);
    RunTo(1.3);
    EXPECT_TRUE(groups().IsPlaying("Horn"));
    RunTo(1.6);
    EXPECT_FALSE(groups().IsPlaying("Horn"));

    groups().Play("Horn");
    // Scheduled at 1.6 for 3.6, so running to 4.0 passes the moment at which it would have
    // started.
    groups().Play("Coin", 1.0f, std::nullopt, 2.0);
    groups().StopAll();
    RunTo(4.0);
    EXPECT_FALSE(groups().IsPlaying("Horn"));
    EXPECT_FALSE(groups().IsPlaying("Coin"));
    EXPECT_TRUE(rec().Starts("Coin").empty());  // the delayed one never started
}

TEST_F(SoundGroupsTest, BadBankEntriesAreLoggedWithFileAndGroupTheRestLoads) {
    const char* bank = R"({"groups": [
        {"name": "Ok", "variations": [{"clip": "Sounds/horn"}]},
        {"name": "Escape", "variations": [{"clip": "../../etc/passwd"}]},
        {"name": "NoVariations", "variations": []},
        {"name": "BadBus", "bus": "voice", "variations": [{"clip": "Sounds/horn"}]},
        {"name": "BadVolume", "variations": [{"clip": "Sounds/horn", "volume": "loud"}]},
        {"name": "Ok", "variations": [{"clip": "Sounds/horn"}]},
        {"variations": []}
    ]})";
    EXPECT_FALSE(groups().Load(bank, nullptr, "test_bank.json"));
    // A new Load replaces the bank from SetUp: Coin, Horn and the others are gone, and the first
    // "Ok" survives its duplicate.
    EXPECT_EQ(groups().Names(), std::vector<std::string>{"Ok"});
    // A group without a name is reported by its zero-based position, so the seventh entry is #6.
    for (const char* fragment : {"'Escape'", "'NoVariations'", "'BadBus'", "'BadVolume'", "defined twice", "group #6"}) {
        SCOPED_TRACE(fragment);
        EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, fragment));
    }
    // Six of the seven entries are bad, and each is logged once with the file name.
    EXPECT_EQ(log.Count("test_bank.json"), 6);

    log.Clear();
    EXPECT_FALSE(groups().Load("{ not json", nullptr, "test_bank.json"));
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, "test_bank.json: malformed JSON"));
}

}  // namespace
