/*
 * Checks how clips are built from WAV bytes, files on disk, raw sample lists and an Ogg Vorbis
 * fixture. Most WAV inputs are assembled in memory by MakeWav and then decoded directly, damaged
 * first or written to a temporary file, so each expected sample can be worked out from the bytes.
 * Failures of the decoders and the loader come back as a result that tests false and carries an
 * error text, whereas FromSamples answers a bad layout with null.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "audio_test_util.h"
#include "engine/audio/audio_clip.h"

namespace {

using engine::audio::AudioClip;
using audiotest::MakeWav;

// Copies the floats in the host's byte order, which matches WAV only on a little-endian machine.
std::vector<std::uint8_t> Floats(const std::vector<float>& v) {
    std::vector<std::uint8_t> b(v.size() * 4);
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}

TEST(AudioClip, DecodesWavSampleFormats) {
    struct Case {
        const char* label;
        int format, bits, channels;
        std::vector<std::uint8_t> data;
        std::vector<float> expected;  // interleaved
    };
    // Format code 1 is integer PCM and 3 is float. Integers are little-endian and divided by half
    // their range: 0x00 0x80 is -32768, giving -1, and 0x00 0x00 0xC0 gives -0.5. 8-bit data is
    // unsigned around 128, so 255 becomes 127/128.
    const Case cases[] = {
        {"8-bit unsigned", 1, 8, 1, {0, 128, 255}, {-1.0f, 0.0f, 127.0f / 128.0f}},
        {"16-bit stereo", 1, 16, 2, {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00}, {-1.0f, 32767.0f / 32768.0f, 0.5f, 0.0f}},
        {"24-bit", 1, 24, 1, {0x00, 0x00, 0xC0, 0x00, 0x00, 0x40}, {-0.5f, 0.5f}},
        {"32-bit int", 1, 32, 1, {0x00, 0x00, 0x00, 0x40}, {0.5f}},
        {"32-bit float, clamped", 3, 32, 1, Floats({0.25f, -0.75f, 2.0f}), {0.25f, -0.75f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = AudioClip::DecodeWav(MakeWav(c.format, c.bits, c.channels, 22050, c.data), "t.wav");
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.clip->channels(), c.channels);
        EXPECT_EQ(r.clip->sampleRate(), 22050);
        // Must stop the test on a mismatch, because the loop below indexes both lists.
        ASSERT_EQ(r.clip->samples().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(r.clip->samples()[i], c.expected[i], 1e-6f) << i;
        // Length counts frames, not samples: the stereo case has four values but lasts 2 / 22050
        // s.
        EXPECT_NEAR(r.clip->length(), static_cast<double>(c.expected.size() / c.channels) / 22050.0, 1e-12);
    }
}

// RIFF chunks start on even offsets, so a chunk of size 3 is followed by one pad byte its size
// does not count. A reader that skips only 3 bytes would look for "fmt " one byte early.
TEST(AudioClip, SkipsUnknownChunksAndPadding) {
    auto wav = MakeWav(1, 16, 1, 8000, {0x00, 0x40});
    // Insert an odd-sized "LIST" chunk (padded) before "fmt ".
    std::vector<std::uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 12 is just behind "RIFF", the size and "WAVE". The RIFF size keeps its old value, so
    // decoding must not depend on it being exact.
    wav.insert(wav.begin() + 12, extra.begin(), extra.end());
    auto r = AudioClip::Decode(wav, "list.wav");
    ASSERT_TRUE(r) << r.error;
    EXPECT_FLOAT_EQ(r.clip->samples().at(0), 0.5f);
}

TEST(AudioClip, MalformedDataGivesAnErrorNamingTheFile) {
    auto good = MakeWav(1, 16, 1, 8000, {0, 0, 0, 0});
    auto truncated = good;
    // Leaves one data byte where the chunk header still promises four.
    truncated.resize(truncated.size() - 3);
    // 36 bytes cover the 12-byte RIFF header and a 24-byte fmt chunk, ending where the data chunk
    // would begin.
    auto noData = std::vector<std::uint8_t>(good.begin(), good.begin() + 36);
    auto adpcm = MakeWav(2, 4, 1, 8000, {0, 0});
    auto odd = MakeWav(1, 12, 1, 8000, {0, 0});
    auto noChannels = MakeWav(1, 16, 0, 8000, {0, 0});
    auto bare = std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* fragment;
    };
    // The decoder is chosen by the leading bytes, not the name: the "OggS" case is passed as a
    // .wav and must still fail as Ogg Vorbis. Empty input matches no format at all.
    const Case cases[] = {
        {"empty", {}, "unknown audio format"},
        {"not wave", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE"},
        {"truncated data", truncated, "runs past the end"},
        {"no data chunk", noData, "missing data chunk"},
        {"no fmt chunk", bare, "missing fmt chunk"},
        {"compressed", adpcm, "unsupported format code 2"},
        {"12-bit", odd, "12 bits"},
        {"no channels", noChannels, "channel count 0"},
        {"bad ogg", {'O', 'g', 'g', 'S', 1, 2, 3}, "Ogg Vorbis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = AudioClip::Decode(c.bytes, "Sounds/broken.wav");
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("Sounds/broken.wav"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}

TEST(AudioClip, LoadFileReadsFromDiskAndNamesAMissingFile) {
    // The process id keeps test runs at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("parksim_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = (dir / "tone.wav").string();
    {
        // The inner scope closes the stream, so all bytes are on disk before LoadFile opens the
        // path.
        auto wav = MakeWav(1, 16, 1, 11025, {0x00, 0x20, 0x00, 0xE0});
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }
    auto r = AudioClip::LoadFile(path);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->name(), path);
    EXPECT_EQ(r.clip->frameCount(), 2u);
    // The directory exists, so only the file itself is missing.
    auto missing = AudioClip::LoadFile((dir / "none.wav").string());
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("none.wav"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(AudioClip, FromSamplesRejectsBadLayoutsAndDropsPartialFrames) {
    EXPECT_EQ(AudioClip::FromSamples("x", {0.1f}, 0, 48000), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("x", {0.1f}, 1, 0), nullptr);
    // Three values in two channels make one whole frame; the third value has no partner and is
    // dropped. Reading frame 5, past the end, gives silence.
    auto c = AudioClip::FromSamples("x", {0.1f, 0.2f, 0.3f}, 2, 48000);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->frameCount(), 1u);
    EXPECT_FLOAT_EQ(c->Sample(0, 1), 0.2f);
    EXPECT_FLOAT_EQ(c->Sample(5, 0), 0.0f);
}

}  // namespace

namespace {

// A real Vorbis stream (tests/fixtures/audio/tone440.ogg: 0.5 s of 440 Hz, mono, 22050 Hz) decodes to the tone.
TEST(AudioClipOgg, ARealVorbisFileDecodesToItsTone) {
    const std::string path = std::string(PARKSIM_SOURCE_DIR) + "/tests/fixtures/audio/tone440.ogg";
    auto r = engine::audio::AudioClip::LoadFile(path);
    ASSERT_TRUE(r) << r.error;
    const auto& clip = *r.clip;
    EXPECT_EQ(clip.channels(), 1);
    EXPECT_EQ(clip.sampleRate(), 22050);
    EXPECT_NEAR(clip.length(), 0.5, 0.01);
    // Count upward zero crossings in the steady middle of the clip: 440 per second.
    const auto& s = clip.samples();
    // Skips the first and last fifth, where the start and end of the tone could disturb the count.
    const size_t from = s.size() / 5, to = s.size() * 4 / 5;
    int crossings = 0;
    float peak = 0;
    for (size_t i = from + 1; i < to; ++i) {
        // Counting zero only on the upper side makes a sample of exactly 0 count once per rise.
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
        peak = std::max(peak, std::abs(s[i]));
    }
    // Samples divided by the rate are seconds only because the clip is mono. About 0.3 s remain,
    // or some 132 crossings, so a tolerance of 10 per second allows about three miscounts.
    const double seconds = static_cast<double>(to - from) / clip.sampleRate();
    EXPECT_NEAR(crossings / seconds, 440.0, 10.0);
    // Vorbis is lossy, so the peak is compared loosely with about 0.366.
    EXPECT_NEAR(peak, 12000.0f / 32768.0f, 0.05f);
}

}  // namespace
