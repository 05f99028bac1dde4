/*
 * Checks mixing, voice playback, distance, stored volumes and voice lifetime on a clock the tests
 * move by hand. The fixture resets the audio system around each of its tests, which create voices
 * from constant-level clips, advance time with RunTo and read peaks and events back from the
 * recording backend. A constant level makes the expected peak a plain product of the volumes. The
 * last three tests use the null backend, the frame clock and the ring buffer directly, without the
 * audio system.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio_test_util.h"
#include "engine/audio/audio_ring.h"

namespace {

using namespace engine::audio;
using audiotest::ConstantClip;

class AudioSystemTest : public audiotest::AudioFixture {};

TEST_F(AudioSystemTest, MixAppliesVolumeBusAndMuteAndClamps) {
    auto a = sys().CreateVoice();
    a->SetClip(ConstantClip("a", 0.5f, 1.0));
    a->SetVolume(0.5f);
    a->Play();
    RunTo(0.1);
    EXPECT_NEAR(rec().lastPeak(), 0.25f, 1e-5f);

    auto b = sys().CreateVoice();
    b->SetClip(ConstantClip("b", 0.9f, 1.0));
    b->Play();
    RunTo(0.2);
    EXPECT_FLOAT_EQ(rec().lastPeak(), 1.0f);  // 0.25 + 0.9 is clamped

    b->SetMute(true);
    RunTo(0.3);
    EXPECT_NEAR(rec().lastPeak(), 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(sys().EffectiveVolume(*b), 0.0f);

    // Neither voice was given a bus, and the effects volume silences both, so effects is the
    // default bus.
    sys().SetEffectsVolume(0.0f);
    RunTo(0.4);
    EXPECT_FLOAT_EQ(rec().lastPeak(), 0.0f);
    EXPECT_TRUE(a->isPlaying());  // silent, yet still running
}

TEST_F(AudioSystemTest, PitchResamplesAndSetsHowLongAClipLasts) {
    struct Case {
        float pitch;
        int rate;
        double endsAfter;  // seconds of update time
    };
    // A one-second clip: pitch 2 halves it; a 24 kHz clip at pitch 1 still lasts its length.
    const Case cases[] = {{1.0f, 48000, 1.0}, {2.0f, 48000, 0.5}, {0.5f, 48000, 2.0}, {1.0f, 24000, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        auto v = sys().CreateVoice();
        v->SetClip(ConstantClip("c", 0.1f, 1.0, c.rate));
        v->SetPitch(c.pitch);
        v->Play();
        // The fixture's clock runs on from case to case, so times are measured from here and not
        // from zero.
        const double start = now;
        RunTo(start + c.endsAfter - 0.05);
        EXPECT_TRUE(v->isPlaying());
        // time() counts seconds of the clip, not of the update clock: at pitch 2, after 0.45 s, it
        // reads 0.45 * 2 = 0.9.
        EXPECT_NEAR(v->time(), (c.endsAfter - 0.05) * c.pitch, 1e-3);
        RunTo(start + c.endsAfter + 0.05);
        EXPECT_FALSE(v->isPlaying());
        EXPECT_TRUE(v->ended());
    }
    auto stops = rec().EventsOf(VoiceEvent::Kind::Stop);
    ASSERT_EQ(stops.size(), 4u);
    EXPECT_TRUE(stops[0].ended);
}

TEST_F(AudioSystemTest, LoopPauseAndUnPause) {
    auto v = sys().CreateVoice();
    v->SetClip(ConstantClip("loop", 0.1f, 0.25));
    v->SetLoop(true);
    v->UnPause();  // not paused: nothing
    EXPECT_FALSE(v->isPlaying());
    v->Play();
    RunTo(0.6);
    EXPECT_TRUE(v->isPlaying());
    // The clip lasts 0.25 s, so 0.6 s is two full passes plus 0.1 s.
    EXPECT_NEAR(v->time(), 0.1, 1e-3);
    v->Pause();
    RunTo(1.0);
    EXPECT_TRUE(v->isPaused());
    EXPECT_NEAR(v->time(), 0.1, 1e-3);
    v->UnPause();
    RunTo(1.1);
    EXPECT_NEAR(v->time(), 0.2, 1e-3);
    v->Stop();
    using K = VoiceEvent::Kind;
    std::vector<K> kinds;
    for (const auto& e : rec().events()) kinds.push_back(e.kind);
    // Loop wraps add no events, and the early UnPause left no Resume.
    EXPECT_EQ(kinds, (std::vector<K>{K::Start, K::Pause, K::Resume, K::Stop}));
}

TEST_F(AudioSystemTest, FadeOutStopsTheVoiceAtTheEnd) {
    auto v = sys().CreateVoice();
    v->SetClip(ConstantClip("f", 0.5f, 5.0));
    v->Play();
    v->FadeOut(1.0);
    RunTo(0.5);
    EXPECT_NEAR(v->fade(), 0.5f, 1e-3f);
    EXPECT_TRUE(v->isPlaying());
    // One 0.02 s step beyond the end of the fade, so rounding in the summed time cannot leave it
    // unfinished.
    RunTo(1.02);
    EXPECT_FALSE(v->isPlaying());
    // ended() is for a clip that ran out by itself; a stop caused by a fade does not count.
    EXPECT_FALSE(v->ended());
}

TEST_F(AudioSystemTest, DistanceAttenuatesBySpatialBlend) {
    auto v = sys().CreateVoice();
    v->SetDistances(1.0f, 100.0f);
    v->SetPosition({0.0f, 0.0f, 4.0f});
    EXPECT_FLOAT_EQ(sys().EffectiveVolume(*v), 1.0f);  // 2D by default
    v->SetSpatialBlend(1.0f);
    // Minimum distance 1 over distance 4 gives 0.25.
    EXPECT_FLOAT_EQ(sys().EffectiveVolume(*v), 0.25f);
    v->SetSpatialBlend(0.5f);
    // The blend mixes the flat and the attenuated volume: 0.5 * 1 + 0.5 * 0.25 = 0.625.
    EXPECT_FLOAT_EQ(sys().EffectiveVolume(*v), 0.625f);
    sys().SetListenerPosition({0.0f, 0.0f, 3.5f});
    EXPECT_FLOAT_EQ(sys().EffectiveVolume(*v), 1.0f);  // inside the minimum distance
}

TEST_F(AudioSystemTest, VolumesAreAbsentUntilSetThenStoredAtOnce) {
    EXPECT_FALSE(sys().StoredEffectsVolume());
    EXPECT_FALSE(sys().StoredMusicVolume());
    EXPECT_FLOAT_EQ(sys().effectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(sys().musicVolume(), 1.0f);
    sys().SetEffectsVolume(0.0f);
    EXPECT_EQ(store->GetFloat("MA_sfxVolume"), 0.0f);
    EXPECT_FALSE(store->Has("MA_musicVolume"));
    sys().SetMusicVolume(2.0f);  // clamped
    EXPECT_EQ(store->GetFloat("MA_musicVolume"), 1.0f);

    auto other = std::make_shared<MemoryVolumeStore>();
    other->SetFloat("MA_sfxVolume", 0.5f);
    // Swapping the store reads the volumes again: effects goes from 0 to the stored 0.5, and
    // music, absent here, is 1.
    sys().SetVolumeStore(other);
    EXPECT_FLOAT_EQ(sys().effectsVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sys().musicVolume(), 1.0f);
}

TEST_F(AudioSystemTest, ReleasedSilentVoicesAreDroppedHeldOnesKept) {
    auto held = sys().CreateVoice();
    {
        auto temp = sys().CreateVoice();
        temp->SetClip(ConstantClip("t", 0.1f, 0.05));
        temp->Play();
    }
    EXPECT_EQ(sys().voiceCount(), 2u);
    RunTo(0.2);
    EXPECT_EQ(sys().voiceCount(), 1u);
    EXPECT_FALSE(rec().EventsOf(VoiceEvent::Kind::Stop).empty());
}

TEST_F(AudioSystemTest, ResetDetachesVoicesThatOutliveIt) {
    auto v = sys().CreateVoice();
    v->SetClip(ConstantClip("d", 0.1f, 1.0));
    v->Play();
    AudioSystem::ResetForTests();
    EXPECT_EQ(v->system(), nullptr);
    v->Stop();  // no system to tell: still safe
    v->Play();
    EXPECT_TRUE(v->isPlaying());
}

TEST(NullAudioBackend, WarnsOnceThatSoundIsOff) {
    engine::LogCapture log;
    log.SetEcho(false);
    NullAudioBackend backend;
    // Half a second at 48000 frames per second.
    EXPECT_EQ(backend.FramesToMix(0.5), 24000u);
    EXPECT_EQ(log.Count("No audio device: sound is off"), 1);
}

TEST(FrameClock, KeepsTheRemainderBetweenUpdates) {
    FrameClock clock;
    std::size_t total = 0;
    for (int i = 0; i < 3; ++i) total += clock.Advance(1.0 / 7.0);  // 6857.14... frames each
    // Three steps make 20571.43 frames, of which the whole part is handed out.
    EXPECT_EQ(total, 20571u);
    EXPECT_EQ(clock.Advance(-1.0), 0u);
}

TEST(AudioRing, HandsFramesOverAndFillsSilenceWhenDry) {
    // Capacity is 4 frames of two interleaved samples, so counts passed to Push and Pop are half
    // the number of floats touched.
    AudioRing ring(4);
    const float in[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(ring.Push(in, 3), 3u);
    float out[6];
    EXPECT_EQ(ring.Pop(out, 2), 2u);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(ring.Push(in, 5), 3u);  // wraps; only 3 fit
    EXPECT_EQ(ring.size(), 4u);
    EXPECT_EQ(ring.Pop(out, 3), 3u);
    EXPECT_EQ(out[0], 5);  // the old third frame
    EXPECT_EQ(out[2], 1);  // then the new ones
    // Filled with 9 so that the zeros below prove Pop wrote the silence; its return value counts
    // only the real frame.
    float tail[4] = {9, 9, 9, 9};
    EXPECT_EQ(ring.Pop(tail, 2), 1u);
    EXPECT_EQ(tail[2], 0.0f);
    EXPECT_EQ(tail[3], 0.0f);
}

}  // namespace
