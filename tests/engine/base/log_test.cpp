/*
 * Captures log lines in memory to check their text, level and rate limit.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace {

TEST(Log, CaptureSeesLinesWithLevelAndEscapesOnlyOnOutput) {
    engine::LogCapture cap;
    // Braces and the newline are kept as they are in the captured text.
    engine::LogError("bad {0}\nline");
    engine::LogWarning("careful");
    ASSERT_EQ(cap.lines().size(), 2u);
    EXPECT_EQ(cap.lines()[0].text, "bad {0}\nline");
    EXPECT_TRUE(cap.ContainsAt(engine::LogLevel::Error, "bad {0}"));
    EXPECT_FALSE(cap.ContainsAt(engine::LogLevel::Error, "careful"));
    EXPECT_EQ(engine::EscapeControl("a\nb\tc\x01"), "a\\nb\\tc\\x01");
}

TEST(Log, LimitedLogsAtMostOncePerSecondPerSource) {
    double now = 100.0;
    // The clock reads a local variable, so the test moves time by hand and must install another
    // clock before it returns.
    engine::SetLogClock([&] { return now; });
    engine::LogCapture cap;
    for (int i = 0; i < 10; ++i) engine::LogErrorLimited("src-a", "repeat");
    engine::LogErrorLimited("src-b", "other");
    EXPECT_EQ(cap.Count("repeat"), 1);
    EXPECT_EQ(cap.Count("other"), 1);
    // Exactly one second is enough for the source to log again.
    now += 1.0;
    engine::LogErrorLimited("src-a", "repeat");
    EXPECT_EQ(cap.Count("repeat"), 2);
    engine::SetLogClock([] { return 0.0; });
}

}  // namespace
