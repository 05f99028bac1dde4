#pragma once
// Encodes small test clips with known colours (the clip generator, the tests and the benchmark use it): each
// frame is split into four quadrants whose colours come from ClipColour, so a decoded frame can be checked
// pixel by pixel. MP4 with H.264, WebM with VP8 or VP9.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::video {

enum class ClipCodec { H264, VP8, VP9 };

struct ClipSpec {
    ClipCodec codec = ClipCodec::H264;
    int width = 160;
    int height = 90;
    int fps = 15;
    int frames = 30;
    bool withAudio = false;   // a 440 Hz tone (Vorbis in WebM, AAC in MP4)
    bool busy = false;        // a moving, detailed picture instead of the quadrants (for benchmarks)
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The colour of a quadrant (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) in a frame: the set of four
// turns by one place every second of the clip.
Rgb ClipColour(int quadrant, int frame, int fps);

// Writes the clip to `path` (".mp4" for H.264, ".webm" otherwise, as the caller names it); false and *error set
// when the encoder is missing or a write fails.
bool WriteClip(const ClipSpec& spec, const std::string& path, std::string* error);

}  // namespace engine::video
