#pragma once
// The engine's one random source: a seedable splitmix64 sequence, identical on every machine and standard
// library (values are derived from the raw 64-bit draws, never through std distributions). Main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/math.h"

namespace engine {

class Random {
public:
    // Restarts the sequence from a seed (the source starts from seed 0; the app seeds from the clock).
    static void Seed(uint64_t seed);
    // The current position of the sequence, to save and restore it (SetState(State()) repeats the next draws).
    static uint64_t State();
    static void SetState(uint64_t state);

    // The next raw 64-bit draw.
    static uint64_t NextU64();
    // An integer in [a, b), uniform; b <= a gives a.
    static int Range(int a, int b);
    // A float between a and b, both ends included (2^24 + 1 evenly spaced steps).
    static float Range(float a, float b);
    // A float in [0, 1], both ends included.
    static float Value();
    // True with probability p (p <= 0 never, p >= 1 always).
    static bool Chance(float p);
    // A uniform index in [0, count), or nothing for an empty list.
    static std::optional<size_t> PickIndex(size_t count);
    // A uniform element of a list, or null for an empty one.
    template <class T>
    static const T* Pick(const std::vector<T>& items) {
        auto i = PickIndex(items.size());
        return i ? &items[*i] : nullptr;
    }
    // A uniform point inside (or on) the unit sphere / unit circle.
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();

private:
    // A uniform value in [0, n) for n > 0 (rejection, so no value is favoured).
    static uint64_t Below(uint64_t n);
};

}  // namespace engine
