/*
 * Resets the shared frame clocks and supplies calendar time, from the system clock or from a
 * replacement source. Clock::Now asks the source installed by Clock::Set first and reads the
 * system only when that is empty. Clock::Make fills a whole WallTime from a date, deriving weekday
 * and epoch seconds from one day count.
 */
#include "engine/core/time.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {
std::function<WallTime()>& Source() {
    static std::function<WallTime()> source;
    return source;
}

// Days since 1970-01-01. Years are counted from March so that a leap day falls at the end:
// 1970-01-01 becomes day 306 of year 1969, and 584388 + 135080 - 719468 gives 0.
int DaysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int>(doe) - 719468;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

void Time::Reset() {
    deltaTime = unscaledDeltaTime = time = unscaledTime = realtimeSinceStartup = fixedTime = 0;
    fixedDeltaTime = 0.02;
    timeScale = 1.0;
    frameCount = 0;
    inFixedTimeStep = false;
}

WallTime Clock::Make(int year, int month, int day, int hour, int minute, int second) {
    WallTime w;
    w.year = year;
    w.month = month;
    w.day = day;
    w.hour = hour;
    w.minute = minute;
    w.second = second;
    static const int cum[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    w.dayOfYear = cum[(month - 1) % 12] + day + ((month > 2 && IsLeap(year)) ? 1 : 0);
    const int days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Day 0 was a Thursday, hence the 4. Adding 7 keeps earlier dates non-negative: day -1 gives
    // (-1 + 11) % 7 = 3, Wednesday.
    w.dayOfWeek = ((days % 7) + 7 + 4) % 7;
    w.secondsSinceMidnight = hour * 3600.0 + minute * 60.0 + second;
    w.utcSeconds = static_cast<int64_t>(days) * 86400 + hour * 3600 + minute * 60 + second;
    return w;
}

WallTime Clock::Now() {
    if (Source()) return Source()();
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    WallTime w;
    w.year = local.tm_year + 1900;
    w.month = local.tm_mon + 1;
    w.day = local.tm_mday;
    w.hour = local.tm_hour;
    w.minute = local.tm_min;
    w.second = local.tm_sec;
    w.dayOfYear = local.tm_yday + 1;
    w.dayOfWeek = local.tm_wday;
    // t holds whole seconds, so the sub-second part is taken from now; it goes only into
    // secondsSinceMidnight.
    const double frac = duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
    w.secondsSinceMidnight = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
    w.utcSeconds = static_cast<int64_t>(t);
    return w;
}

void Clock::Set(std::function<WallTime()> source) { Source() = std::move(source); }

}  // namespace engine
