#pragma once
// A bounded queue of stereo frames handed from the main thread (mixer) to the device thread (callback).
#include <cstddef>
#include <mutex>
#include <vector>

namespace engine::audio {

class AudioRing {
public:
    // Holds up to capacityFrames stereo frames.
    explicit AudioRing(std::size_t capacityFrames);
    // Appends frames; returns how many fitted (the rest are dropped).
    std::size_t Push(const float* stereo, std::size_t frames);
    // Takes up to frames frames into out and fills the rest with silence; returns how many were real.
    std::size_t Pop(float* out, std::size_t frames);
    // Frames waiting.
    std::size_t size() const;
    std::size_t capacity() const { return capacity_; }

private:
    mutable std::mutex mutex_;
    std::vector<float> buffer_;
    std::size_t capacity_;
    std::size_t head_ = 0;  // next frame to read
    std::size_t count_ = 0;
};

}  // namespace engine::audio
