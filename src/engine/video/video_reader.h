#pragma once
// Reads a video file held in memory: MP4 (H.264) or WebM/Matroska (VP8, VP9), found by the demuxer's probe and
// refused for any other container or codec. Frames come out as RGBA8 with rows bottom-up (index 0 = lower-left, as
// Texture2D holds them), so they go to a texture without another copy. Limits are checked before any frame buffer
// is made: at most kMaxVideoBytes of file, each side 1..kMaxVideoSide, at most kMaxVideoPixels per frame. Any fault
// (damaged data, a codec error, a frame that changes to a size beyond the limits) ends reading with one error text
// naming the source and the reason; the reader never throws.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::video {

inline constexpr std::size_t kMaxVideoBytes = 64u << 20;
inline constexpr int kMaxVideoSide = 4096;
inline constexpr std::int64_t kMaxVideoPixels = 1920 * 1088;
// Audio decoded for the audio layer: at most this many seconds; 1-8 channels, up to 192 kHz.
inline constexpr double kMaxAudioSeconds = 120;

struct VideoFrame {
    int width = 0;
    int height = 0;
    double time = 0;                  // presentation time in seconds from the stream's start
    std::vector<std::uint8_t> rgba;   // width * height * 4 bytes, rows bottom-up
};

struct AudioTrack {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> interleaved;   // samples in [-1, 1]
};

class VideoReader {
public:
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // Opens the bytes (`source` names them in error texts); nullptr and *error set on a refusal.
    static std::unique_ptr<VideoReader> Open(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                             std::string source, std::string* error);
    // Reads the file (at most kMaxVideoBytes) and opens it.
    static std::unique_ptr<VideoReader> OpenFile(const std::string& path, std::string* error);

    int width() const { return width_; }
    int height() const { return height_; }
    double frameRate() const { return frameRate_; }   // frames per second as the stream states it (0: unknown)
    double duration() const { return duration_; }     // seconds (0: unknown)
    long frameCountHint() const { return frameCountHint_; }
    bool hasAudio() const { return audioStream_ >= 0; }
    const std::string& codecName() const { return codecName_; }
    const std::string& source() const { return source_; }

    // Decodes the next frame into `out` (its buffer reused); false at the end of the stream or on a fault
    // (error() is then non-empty).
    bool ReadFrame(VideoFrame& out);
    // Back to the first frame; false (with error()) when the stream cannot seek.
    bool Rewind();
    // The first audio stream decoded whole (capped at kMaxAudioSeconds); false without audio or on a fault.
    bool ReadAudio(AudioTrack& out);
    const std::string& error() const { return error_; }
    bool atEnd() const { return atEnd_; }

private:
    VideoReader() = default;
    struct Impl;
    bool Fail(const std::string& reason);
    bool Convert(VideoFrame& out);

    std::unique_ptr<Impl> impl_;
    std::string source_;
    std::string error_;
    std::string codecName_;
    int width_ = 0, height_ = 0;
    double frameRate_ = 0, duration_ = 0;
    long frameCountHint_ = 0;
    int audioStream_ = -1;
    bool atEnd_ = false;
};

}  // namespace engine::video
