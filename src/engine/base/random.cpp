/*
 * Derives every kind of random value from one 64-bit counter. NextU64 advances the counter and
 * mixes its bits, Below reduces the raw draw to a range without bias, and the integers, floats,
 * chances, indices and points all come through Below. The counter is the whole state, so restoring
 * it and repeating the same calls gives the same values.
 */
#include "engine/base/random.h"

#include <algorithm>

namespace engine {
namespace {

uint64_t gState = 0;

constexpr uint64_t kSteps = uint64_t{1} << 24;  // float draws take k / 2^24 for k in [0, 2^24]

}  // namespace

void Random::Seed(uint64_t seed) { gState = seed; }
uint64_t Random::State() { return gState; }
void Random::SetState(uint64_t state) { gState = state; }

uint64_t Random::NextU64() {
    // splitmix64
    uint64_t z = (gState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// 0 - n wraps to 2^64 - n, so the threshold is 2^64 mod n and the draws kept fill whole groups of
// n. For n = 3 it is 1, and only the raw draw 0 is skipped.
uint64_t Random::Below(uint64_t n) {
    // Draws below the threshold would make the low values more likely; skip them.
    const uint64_t threshold = (0 - n) % n;
    while (true) {
        uint64_t r = NextU64();
        if (r >= threshold) return r % n;
    }
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widened first, because b - a can exceed an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(Below(span)));
}

float Random::Value() { return static_cast<float>(static_cast<double>(Below(kSteps + 1)) / static_cast<double>(kSteps)); }

float Random::Range(float a, float b) {
    const uint64_t k = Below(kSteps + 1);
    if (k == kSteps) return b;
    const double t = static_cast<double>(k) / static_cast<double>(kSteps);
    const float v = static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * t);
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

bool Random::Chance(float p) {
    // Written as a negation so that NaN also gives false.
    if (!(p > 0)) return false;
    if (p >= 1) return true;
    return Value() < p;
}

std::optional<size_t> Random::PickIndex(size_t count) {
    if (count == 0) return std::nullopt;
    return static_cast<size_t>(Below(count));
}

Vector3 Random::InsideUnitSphere() {
    while (true) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    while (true) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
