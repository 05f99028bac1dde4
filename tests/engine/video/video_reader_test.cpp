/*
 * Decodes fixture clips directly through VideoReader, without a world or a player, and compares
 * the pixels with the colours ClipColour gives for the same quadrant and frame. Bytes, At and
 * ExpectQuadrants load files and sample the bottom-up frames. The reader is used in order: open,
 * read frames until ReadFrame returns false, then look at error() to learn whether that was the
 * end or a failure. Damaged input goes through the same loop, where refusal at open and a stop
 * during reading are both accepted.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/video/clip_writer.h"
#include "engine/video/video_reader.h"

namespace {

using engine::video::ClipColour;
using engine::video::VideoFrame;
using engine::video::VideoReader;

const std::filesystem::path kClips = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests/fixtures/video";

// Stream-buffer iterators copy each byte as it is, whitespace included. A file that cannot be
// opened yields an empty vector and no error, so callers have to check the size.
std::shared_ptr<std::vector<std::uint8_t>> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>());
}

// The colour at pixel (x, y) counted from the top-left, in a bottom-up frame.
engine::video::Rgb At(const VideoFrame& f, int x, int y) {
    // Row 0 of the buffer is the bottom of the picture. In a 160x90 frame, (40, 22) from the
    // top-left is row 67, so its pixel starts at byte (67 * 160 + 40) * 4 = 43040.
    const std::size_t row = static_cast<std::size_t>(f.height - 1 - y);
    const std::uint8_t* p = &f.rgba[(row * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

// Each quadrant's centre matches the colour the generator drew there (lossy coding: within 16 per channel).
void ExpectQuadrants(const VideoFrame& f, int frameIndex, int fps) {
    const int cx[2] = {f.width / 4, f.width * 3 / 4};
    const int cy[2] = {f.height / 4, f.height * 3 / 4};
    // q % 2 picks the column and q / 2 the row: 0 is top-left, 1 top-right, 2 bottom-left, 3
    // bottom-right. At 160x90 the centres are x = 40 or 120 and y = 22 or 67.
    for (int q = 0; q < 4; ++q) {
        const auto want = ClipColour(q, frameIndex, fps);
        const auto got = At(f, cx[q % 2], cy[q / 2]);
        EXPECT_NEAR(got.r, want.r, 16) << "quadrant " << q << " of frame " << frameIndex;
        EXPECT_NEAR(got.g, want.g, 16) << "quadrant " << q << " of frame " << frameIndex;
        EXPECT_NEAR(got.b, want.b, 16) << "quadrant " << q << " of frame " << frameIndex;
    }
}

// One fixture and the name codecName() must report for it; size, frame rate and length are
// expected to be the same for all of them.
struct ClipCase {
    const char* file;
    const char* codec;
};

class VideoClips : public ::testing::TestWithParam<ClipCase> {};

TEST_P(VideoClips, DecodesEveryFrameWithItsKnownColoursAndStartsOverAfterRewind) {
    std::string error;
    auto r = VideoReader::OpenFile((kClips / GetParam().file).string(), &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->width(), 160);
    EXPECT_EQ(r->height(), 90);
    EXPECT_EQ(r->codecName(), GetParam().codec);
    EXPECT_NEAR(r->frameRate(), 15, 0.01);
    EXPECT_FALSE(r->hasAudio());
    VideoFrame f;
    int n = 0;
    // Starts below zero so that the first frame, at time 0, passes the strictly-increasing check.
    double lastTime = -1;
    while (r->ReadFrame(f)) {
        ASSERT_EQ(f.rgba.size(), 160u * 90u * 4u);
        EXPECT_GT(f.time, lastTime);
        lastTime = f.time;
        // Samples the first frame, one in the middle and the last of the 45, so a dropped or
        // repeated frame shows as a wrong colour as well as a wrong count.
        if (n == 0 || n == 20 || n == 44) ExpectQuadrants(f, n, 15);
        ++n;
    }
    // ReadFrame returns false at the end and on failure alike; only an empty error() shows that
    // the clip was read to its end.
    EXPECT_TRUE(r->error().empty()) << r->error();
    EXPECT_EQ(n, 45);
    // Times count from 0, so the last of 45 frames starts at 44 / 15, about 2.93 s, and not at 3
    // s.
    EXPECT_NEAR(lastTime, 44.0 / 15, 0.01);
    ASSERT_TRUE(r->Rewind()) << r->error();
    ASSERT_TRUE(r->ReadFrame(f));
    EXPECT_NEAR(f.time, 0, 1e-6);
    ExpectQuadrants(f, 0, 15);
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoClips,
                         ::testing::Values(ClipCase{"quad_h264.mp4", "h264"}, ClipCase{"quad_vp8.webm", "vp8"},
                                           ClipCase{"quad_vp9.webm", "vp9"}));

TEST(VideoReader, DecodesTheAudioTrackForTheAudioLayer) {
    std::string error;
    auto r = VideoReader::OpenFile((kClips / "tone_vp8.webm").string(), &error);
    ASSERT_TRUE(r) << error;
    ASSERT_TRUE(r->hasAudio());
    engine::video::AudioTrack a;
    ASSERT_TRUE(r->ReadAudio(a)) << r->error();
    EXPECT_EQ(a.channels, 1);
    EXPECT_EQ(a.sampleRate, 44100);
    // Samples divided by the rate give seconds only because the track is mono; with more channels
    // the size would also have to be divided by their number.
    EXPECT_NEAR(static_cast<double>(a.interleaved.size()) / 44100, 2.0, 0.1);
    float peak = 0;
    for (float s : a.interleaved) peak = std::max(peak, std::abs(s));
    // The lower bound rejects a silent track, the upper one samples outside the range -1 to 1.
    EXPECT_GT(peak, 0.15f);
    EXPECT_LE(peak, 1.0f);
    VideoFrame f;
    EXPECT_TRUE(r->ReadFrame(f));  // the video position is untouched by the audio pass
    EXPECT_NEAR(f.time, 0, 1e-6);
}

// Damaged and foreign files: each is refused at open with a line naming it, or ends reading with one;
// nothing crashes and no frame comes out with a wrong size.
TEST(VideoReader, DamagedAndForeignFilesGiveAnErrorNamingThemNeverACrash) {
    const auto good = Bytes(kClips / "quad_h264.mp4");
    const auto webm = Bytes(kClips / "quad_vp9.webm");
    // Also catches a fixture that could not be read, since Bytes returns an empty vector for it.
    ASSERT_GT(good->size(), 1000u);
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"text", {'h', 'e', 'l', 'l', 'o', ' ', 'v', 'i', 'd', 'e', 'o'}});
    cases.push_back({"png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}});
    cases.push_back({"mp4 first half", {good->begin(), good->begin() + static_cast<long>(good->size() / 2)}});
    cases.push_back({"mp4 without its head", {good->begin() + 64, good->end()}});
    cases.push_back({"webm first 300 bytes", {webm->begin(), webm->begin() + 300}});
    // A fixed seed damages the same bytes on each run, so a failing case can be repeated by its
    // name.
    std::minstd_rand rng(7);
    for (int i = 0; i < 12; ++i) {
        std::vector<std::uint8_t> b = i % 2 ? *good : *webm;
        // XOR with 0xff inverts the whole byte. A position drawn twice gets its old value back, so
        // at most 40 bytes differ.
        for (int k = 0; k < 40; ++k) b[rng() % b.size()] ^= 0xff;
        cases.push_back({"flipped bytes " + std::to_string(i), b});
    }
    for (const Case& c : cases) {
        std::string error;
        auto r = VideoReader::Open(std::make_shared<std::vector<std::uint8_t>>(c.bytes), c.name, &error);
        if (!r) {
            EXPECT_NE(error.find("Video " + c.name + ": "), std::string::npos) << error;
            continue;
        }
        VideoFrame f;
        int n = 0;
        // The limit ends the loop if a damaged file keeps giving frames; the intact clips have 45,
        // so reaching 200 counts as a failure below.
        while (n < 200 && r->ReadFrame(f)) {
            // Compared with the frame's own width and height, not 160x90, because damage may
            // change the stated size.
            ASSERT_EQ(f.rgba.size(), static_cast<std::size_t>(f.width) * f.height * 4) << c.name;
            ++n;
        }
        EXPECT_LT(n, 200) << c.name;
        if (!r->error().empty()) {
            // rfind with position 0 matches only at the start, so the line has to begin with the
            // clip's name.
            EXPECT_EQ(r->error().rfind("Video " + c.name + ": ", 0), 0u) << r->error();
        }
    }
    std::string error;
    EXPECT_FALSE(VideoReader::Open(std::make_shared<std::vector<std::uint8_t>>(), "empty", &error));
    EXPECT_EQ(error, "Video empty: empty file");
    EXPECT_FALSE(VideoReader::OpenFile("/nonexistent/clip.mp4", &error));
    EXPECT_EQ(error.rfind("Video /nonexistent/clip.mp4: cannot read the file", 0), 0u) << error;
}

TEST(VideoReader, ClipWriterRefusesOddSizes) {
    std::string error;
    engine::video::ClipSpec spec;
    // Only the width is changed, to an odd number; the other fields keep their defaults.
    spec.width = 15;
    EXPECT_FALSE(engine::video::WriteClip(spec, "/tmp/never.mp4", &error));
    EXPECT_NE(error.find("even"), std::string::npos);
}

}  // namespace
