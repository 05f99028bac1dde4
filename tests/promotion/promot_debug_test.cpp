// The promotion log: the line frame, the debug switch and messages that look like format texts.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/time.h"
#include "promotion/promot_debug.h"
#include "promotion_test_support.h"

using Quillet::PromotDebug;

namespace {

// Captures the log while PromotDebug writes and compares each line's level and text, then checks
// the text helpers AppendInfo and Cut directly. The first test depends on two pieces of static
// state, the debug switch and the real-time clock, which it sets before writing.
TEST(PromotDebug, SwitchHidesPlainLinesOnlyAndEveryLineIsFramed) {
    promotion_test::DebugSwitch off(false);
    engine::LogCapture log;
    const double saved = engine::Time::realtimeSinceStartup;
    // A fixed clock makes the " -> Time:12.5" ending exact.
    engine::Time::realtimeSinceStartup = 12.5;
    PromotDebug::Log("hidden");
    PromotDebug::PrintMessage("shown");
    PromotDebug::LogWarning("warned");
    PromotDebug::LogError("failed");
    PromotDebug::LogToDoTestInfo("todo");
    PromotDebug::SetDebug(true);
    PromotDebug::Log("now visible");
    // Put back before the ASSERT, which would otherwise leave the fixed time behind on failure.
    engine::Time::realtimeSinceStartup = saved;

    // Six messages go out with six calls, and only "hidden" is missing.
    ASSERT_EQ(log.lines().size(), 5u);
    EXPECT_FALSE(log.Contains("hidden"));
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.lines()[0].text, "Quillet:\tshown -> Time:12.5");
    EXPECT_EQ(log.lines()[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.lines()[2].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[2].text, "Quillet:\tfailed -> Time:12.5");
    EXPECT_EQ(log.lines()[3].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.lines()[3].text, " <- todo test log -> Quillet:\ttodo -> Time:12.5");
    EXPECT_EQ(log.lines()[4].text, "Quillet:\tnow visible -> Time:12.5");
}

TEST(PromotDebug, MessageIsNeverFormattedAgain) {
    EXPECT_EQ(PromotDebug::AppendInfo("{0} and {1} {"), "Quillet:\t{0} and {1} { -> Time:" +
                                                              std::string(engine::text::FormatFloat(
                                                                  engine::Time::realtimeSinceStartup)));
}

TEST(PromotDebug, OutsideTextIsCutOnACharacterBoundary) {
    const std::string shortText = "short";
    EXPECT_EQ(PromotDebug::Cut(shortText), shortText);
    std::string longText(2047, 'a');
    // The two bytes of "é" are the 2048th and 2049th, so it is dropped whole and 2047 bytes
    // remain. The note gives the full length: 2047 + 2 + 100 = 2149.
    longText += "\xC3\xA9";  // "é" across the limit
    longText += std::string(100, 'b');
    const std::string cut = PromotDebug::Cut(longText);
    EXPECT_EQ(cut.substr(0, 2047), std::string(2047, 'a'));
    EXPECT_EQ(cut.substr(2047), "...(2149 bytes)");
}

}  // namespace
