/*
 * Feeds damaged or out-of-range audio to the decoders and the mixer and checks that what comes out
 * is either a named error or finite samples within -1 to 1. The decoding tests start from fixture
 * files on disk, while the mixer test builds its bad clip in memory, so the mixer's own limit is
 * tested apart from the decoders'.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "audio_test_util.h"
#include "engine/audio/audio_clip.h"
#include "engine/data/temp_dir.h"

namespace {

using engine::audio::AudioClip;

const std::filesystem::path kFixtures = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests/fixtures";

std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) {
    const std::string s = engine::testing::ReadFile(file);
    return {s.begin(), s.end()};
}

TEST(AudioBadInput, FloatWavSamplesAreClampedAndNanIsSilence) {
    auto r = AudioClip::LoadFile((kFixtures / "bad_input/float_nan.wav").string());
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->samples(), (std::vector<float>{0.5f, 0.0f, 1.0f, -1.0f, -0.25f}));
}

// Six cuts and nine positions with three values each give 33 variants. Either outcome is accepted
// for each one, but a refusal must name the source and a success must hold only finite samples in
// range.
TEST(AudioBadInput, DamagedOggIsRefusedOrDecodesWithinRange) {
    const std::vector<std::uint8_t> good = Bytes(kFixtures / "audio/tone440.ogg");
    // Keeps the largest cut and the write at index 3000 inside the file.
    ASSERT_GT(good.size(), 3000u);
    // Cut short, and single bytes changed in the headers and in the audio packets.
    std::vector<std::vector<std::uint8_t>> damaged;
    for (std::size_t cut : {4, 28, 58, 115, 400, 2000}) damaged.emplace_back(good.begin(), good.begin() + cut);
    for (std::size_t at : {5, 26, 40, 80, 120, 200, 400, 1000, 3000}) {
        for (std::uint8_t v : {0x00, 0xFF, 0x7F}) {
            auto b = good;
            b[at] = v;
            damaged.push_back(std::move(b));
        }
    }
    int refused = 0;
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        auto r = AudioClip::Decode(damaged[i], "damaged.ogg");
        if (!r) {
            ++refused;
            EXPECT_NE(r.error.find("'damaged.ogg'"), std::string::npos) << r.error;
            continue;
        }
        for (float s : r.clip->samples()) ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= 1.0f) << "variant " << i;
    }
    EXPECT_GE(refused, 6);  // every cut inside the three headers at least
}

class MixerClampTest : public audiotest::AudioFixture {};

// NaN needs its own check, since every ordered comparison with it is false and a plain clamp can
// let it through.
TEST_F(MixerClampTest, NanAndOverloudSamplesNeverReachTheDevice) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto v = sys().CreateVoice();
    v->SetClip(AudioClip::FromSamples("bad", {nan, 4.0f, -4.0f, nan}, 1, 48000));
    // Four frames would run out long before the 64 mixed here; looping keeps the bad samples
    // coming.
    v->SetLoop(true);
    v->Play();
    // Two interleaved channels for each frame.
    std::vector<float> out(64 * 2);
    sys().Mix(out.data(), 64);
    for (float s : out) EXPECT_TRUE(std::isfinite(s) && s >= -1.0f && s <= 1.0f) << s;
}

}  // namespace
