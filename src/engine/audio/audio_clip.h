#pragma once
// A decoded sound: interleaved float PCM in [-1, 1] with its channel count and sample rate.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::audio {

// Most sample values (frames x channels) one clip may hold: 256 MiB of floats, about 12 minutes of 44.1 kHz
// stereo. A file that would decode to more is refused before the samples are kept.
inline constexpr std::size_t kMaxClipSamples = std::size_t(1) << 26;
// Largest clip file read from disk (a WAV of kMaxClipSamples 32-bit samples fits).
inline constexpr std::uintmax_t kMaxClipFileBytes = std::uintmax_t(260) << 20;

// A sample brought into [-1, 1]; NaN becomes 0 (silence), infinities the nearest bound.
inline float ClampSample(float s) {
    if (s > -1.0f) return s < 1.0f ? s : 1.0f;
    return s <= -1.0f ? -1.0f : 0.0f;  // only NaN fails both tests
}

class AudioClip;
using ClipPtr = std::shared_ptr<const AudioClip>;

// The result of decoding: a clip, or an error text that names the file.
struct ClipLoadResult {
    ClipPtr clip;
    std::string error;
    explicit operator bool() const { return clip != nullptr; }
};

class AudioClip {
public:
    // Makes a clip from interleaved samples (frames × channels values); channels 1..8, rate > 0.
    static ClipPtr FromSamples(std::string name, std::vector<float> interleaved, int channels, int sampleRate);
    // Decodes WAV (PCM 8/16/24/32-bit, float 32/64) or OGG Vorbis (libvorbisfile), chosen by the data's
    // signature; samples are clamped with ClampSample and a clip over kMaxClipSamples is refused.
    static ClipLoadResult Decode(std::span<const std::uint8_t> bytes, const std::string& name);
    // Decodes a WAV file held in memory.
    static ClipLoadResult DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name);
    // Decodes an OGG Vorbis file held in memory.
    static ClipLoadResult DecodeOgg(std::span<const std::uint8_t> bytes, const std::string& name);
    // Reads and decodes a file; the clip is named after the path.
    static ClipLoadResult LoadFile(const std::string& path);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Number of sample frames (one value per channel each).
    std::size_t frameCount() const { return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
    // Duration in seconds.
    double length() const { return sampleRate_ > 0 ? static_cast<double>(frameCount()) / sampleRate_ : 0.0; }
    const std::vector<float>& samples() const { return samples_; }
    // Sample of one channel at one frame (0 outside the clip; a missing channel reads channel 0).
    float Sample(std::size_t frame, int channel) const;

    AudioClip(std::string name, std::vector<float> interleaved, int channels, int sampleRate);

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_ = 1;
    int sampleRate_ = 44100;
};

}  // namespace engine::audio
