/*
 * A circular buffer guarded by one mutex: Push writes behind the waiting frames, Pop reads from
 * head_, and both wrap at capacity_.
 */
#include "engine/audio/audio_ring.h"

#include <algorithm>

namespace engine::audio {

// At least one frame is kept, because the index arithmetic divides by capacity_; each frame takes
// two floats.
AudioRing::AudioRing(std::size_t capacityFrames)
    : buffer_(std::max<std::size_t>(1, capacityFrames) * 2), capacity_(std::max<std::size_t>(1, capacityFrames)) {}

std::size_t AudioRing::Push(const float* stereo, std::size_t frames) {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(frames, capacity_ - count_);
    for (std::size_t i = 0; i < n; ++i) {
        // With capacity 4, head_ 3 and count_ 2, the first new frame goes to slot (3 + 2) % 4 = 1.
        const std::size_t at = (head_ + count_ + i) % capacity_;
        buffer_[2 * at] = stereo[2 * i];
        buffer_[2 * at + 1] = stereo[2 * i + 1];
    }
    count_ += n;
    return n;
}

std::size_t AudioRing::Pop(float* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(frames, count_);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = (head_ + i) % capacity_;
        out[2 * i] = buffer_[2 * at];
        out[2 * i + 1] = buffer_[2 * at + 1];
    }
    std::fill(out + 2 * n, out + 2 * frames, 0.0f);
    head_ = (head_ + n) % capacity_;
    count_ -= n;
    return n;
}

std::size_t AudioRing::size() const {
    std::lock_guard lock(mutex_);
    return count_;
}

}  // namespace engine::audio
