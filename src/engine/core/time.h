#pragma once
// Frame clocks (engine::Time) and the injectable wall clock (engine::Clock).
#include <cstdint>
#include <functional>

namespace engine {

struct Time {
    static inline double deltaTime = 0;            // scaled; reads fixedDeltaTime inside FixedUpdate
    static inline double unscaledDeltaTime = 0;
    static inline double time = 0;                 // scaled time since start
    static inline double unscaledTime = 0;
    static inline double realtimeSinceStartup = 0;
    static inline double fixedTime = 0;
    static inline double fixedDeltaTime = 0.02;
    static inline double maximumDeltaTime = 1.0 / 3.0;
    static inline double timeScale = 1.0;          // one global scale; 0 stops game clocks and physics
    static inline long frameCount = 0;
    static inline bool inFixedTimeStep = false;
    static void Reset();
};

// Local date and time as the wall clock reads it.
struct WallTime {
    int year = 1970, month = 1, day = 1;   // calendar date
    int hour = 0, minute = 0, second = 0;
    int dayOfYear = 1;                     // 1..366
    int dayOfWeek = 4;                     // 0 = Sunday
    double secondsSinceMidnight = 0;
    int64_t utcSeconds = 0;                // seconds since the UNIX epoch
};

// The only reader of the system clock; tests replace it.
class Clock {
public:
    static WallTime Now();
    static int64_t UtcNow() { return Now().utcSeconds; }
    // Replaces the clock (nullptr restores the system clock).
    static void Set(std::function<WallTime()> source);
    // A fixed local time built from a date (for tests); utcSeconds assumes the local zone is UTC.
    static WallTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
};

}  // namespace engine
