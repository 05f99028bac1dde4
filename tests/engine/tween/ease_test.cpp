/*
 * Checks easing first as a plain function of progress and then as the driver of running tweens. A
 * table of curves, parameters and expected samples feeds both the numeric comparison and the round
 * trip between curves and their names. Progress outside 0 to 1 must clamp, and unknown names must
 * fall back to linear with a warning. The last test replaces the named curves by a function and by
 * a keyframed curve and steps a tween with each.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/curves.h"
#include "engine/base/log.h"
#include "engine/tween/ease.h"
#include "engine/tween/value_tween.h"
#include "tween_fixture.h"

namespace engine::tween {
namespace {

struct EaseRow {
    Ease ease;
    // Its meaning depends on the curve: the Back curves take it as the amount of overshoot, the
    // Elastic ones as amplitude, and the Flash ones as the number of legs run between start and
    // end. With Flash and 3, t = 0.5 is 1.5 legs: one up and half of one down, so 0.5.
    float overshoot;
    // Shapes the Elastic and Flash curves; the rows of the other families leave it at 0.
    float period;
    float expected[5];  // at t = 0, 0.25, 0.5, 0.75, 1
};

// Expected values from the closed forms, computed separately (Out = 1 − In(1 − t), InOut from In by halves).
const EaseRow kRows[] = {
    {Ease::Linear, kDefaultOvershoot, 0, {0, 0.25, 0.5, 0.75, 1}},
    {Ease::InSine, kDefaultOvershoot, 0, {0, 0.07612047, 0.2928932, 0.6173166, 1}},
    {Ease::OutSine, kDefaultOvershoot, 0, {0, 0.3826834, 0.7071068, 0.9238795, 1}},
    {Ease::InOutSine, kDefaultOvershoot, 0, {0, 0.1464466, 0.5, 0.8535534, 1}},
    {Ease::InQuad, kDefaultOvershoot, 0, {0, 0.0625, 0.25, 0.5625, 1}},
    {Ease::OutQuad, kDefaultOvershoot, 0, {0, 0.4375, 0.75, 0.9375, 1}},
    {Ease::InOutQuad, kDefaultOvershoot, 0, {0, 0.125, 0.5, 0.875, 1}},
    {Ease::InCubic, kDefaultOvershoot, 0, {0, 0.015625, 0.125, 0.421875, 1}},
    {Ease::OutCubic, kDefaultOvershoot, 0, {0, 0.578125, 0.875, 0.984375, 1}},
    {Ease::InOutCubic, kDefaultOvershoot, 0, {0, 0.0625, 0.5, 0.9375, 1}},
    {Ease::InQuart, kDefaultOvershoot, 0, {0, 0.00390625, 0.0625, 0.3164062, 1}},
    {Ease::OutQuart, kDefaultOvershoot, 0, {0, 0.6835938, 0.9375, 0.9960938, 1}},
    {Ease::InOutQuart, kDefaultOvershoot, 0, {0, 0.03125, 0.5, 0.96875, 1}},
    {Ease::InQuint, kDefaultOvershoot, 0, {0, 0.0009765625, 0.03125, 0.2373047, 1}},
    {Ease::OutQuint, kDefaultOvershoot, 0, {0, 0.7626953, 0.96875, 0.9990234, 1}},
    {Ease::InOutQuint, kDefaultOvershoot, 0, {0, 0.015625, 0.5, 0.984375, 1}},
    {Ease::InExpo, kDefaultOvershoot, 0, {0, 0.005524272, 0.03125, 0.1767767, 1}},
    {Ease::OutExpo, kDefaultOvershoot, 0, {0, 0.8232233, 0.96875, 0.9944757, 1}},
    {Ease::InOutExpo, kDefaultOvershoot, 0, {0, 0.015625, 0.5, 0.984375, 1}},
    {Ease::InCirc, kDefaultOvershoot, 0, {0, 0.03175416, 0.1339746, 0.3385622, 1}},
    {Ease::OutCirc, kDefaultOvershoot, 0, {0, 0.6614378, 0.8660254, 0.9682458, 1}},
    {Ease::InOutCirc, kDefaultOvershoot, 0, {0, 0.0669873, 0.5, 0.9330127, 1}},
    {Ease::InElastic, kDefaultOvershoot, 0, {0, -0.005524272, -0.05288374, -0.1223789, 1}},
    {Ease::OutElastic, kDefaultOvershoot, 0, {0, 0.7008444, 0.9783663, 1.005524, 1}},
    {Ease::InOutElastic, kDefaultOvershoot, 0, {0, 0.02579667, 0.5, 1.001858, 1}},
    {Ease::OutElastic, 0.5f, 0.4f, {0, 1.125, 1, 0.9960938, 1}},  // amplitude below 1 acts as 1
    {Ease::InBack, kDefaultOvershoot, 0, {0, -0.06413656, -0.0876975, 0.1825903, 1}},
    {Ease::OutBack, kDefaultOvershoot, 0, {0, 0.8174097, 1.087697, 1.064137, 1}},
    {Ease::InOutBack, kDefaultOvershoot, 0, {0, -0.09968184, 0.5, 1.099682, 1}},
    {Ease::OutBack, 3, 0, {0, 1, 1.25, 1.125, 1}},
    {Ease::InBounce, kDefaultOvershoot, 0, {0, 0.02734375, 0.234375, 0.5273438, 1}},
    {Ease::OutBounce, kDefaultOvershoot, 0, {0, 0.4726562, 0.765625, 0.9726562, 1}},
    {Ease::InOutBounce, kDefaultOvershoot, 0, {0, 0.1171875, 0.5, 0.8828125, 1}},
    {Ease::Flash, 3, 0, {0, 0.75, 0.5, 0.25, 1}},
    {Ease::InFlash, 3, 0, {0, 0.5625, 0.75, 0.0625, 1}},
    {Ease::OutFlash, 3, 1, {0, 0.953125, 0.625, 0.859375, 1}},
    {Ease::InOutFlash, 2, -0.5f, {0, 0.3125, 0.75, 0.4375, 0}},  // an even count ends at the start
};

TEST(Ease, MatchesClosedFormsAtSamplePoints) {
    // Has to stay in step with the five columns of EaseRow::expected, which are matched by index.
    const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (const EaseRow& row : kRows) {
        for (int i = 0; i < 5; ++i) {
            // The tolerance covers the table's rounding to about seven digits and the float
            // arithmetic of the curves.
            EXPECT_NEAR(Evaluate(row.ease, ts[i], row.overshoot, row.period), row.expected[i], 2e-5f)
                << NameOf(row.ease) << " at t=" << ts[i] << " (overshoot " << row.overshoot << ")";
        }
    }
}

TEST(Ease, ProgressOutsideRangeIsClamped) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, -1), 0);
    // Unclamped, the quadratic would give 1 - (1 - 2)² = 0 here, so the expected 1 shows the clamp
    // at work.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 2), 1);
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreLoggedAsLinear) {
    for (const EaseRow& row : kRows) EXPECT_EQ(FromName(NameOf(row.ease)), row.ease);
    // Capturing starts after the round trip, and the known name is checked before the bad ones are
    // tried, so that the check for silence sees the valid lookup alone.
    LogCapture capture;
    EXPECT_EQ(FromName("OutExpo"), Ease::OutExpo);
    EXPECT_FALSE(capture.Contains("ease"));
    EXPECT_EQ(FromName("outexpo"), Ease::Linear);  // names are case-sensitive
    EXPECT_EQ(FromName("Wobble"), Ease::Linear);
    EXPECT_TRUE(capture.ContainsAt(LogLevel::Warning, "\"Wobble\""));
}

using CurveEase = testing::TweenTest;

TEST_F(CurveEase, FunctionAndKeyframedCurvesDriveTheProgress) {
    float a = 0, b = 0;
    // The getter supplies the start value 0, the setter receives each new one, and 10 is the end
    // after 1 s. Both lambdas refer to locals, which is fine because the tweens finish within the
    // test.
    To<float>([&] { return a; }, [&](float v) { a = v; }, 10.0f, 1.0f).SetEase([](float t) { return t * t; });
    To<float>([&] { return b; }, [&](float v) { b = v; }, 10.0f, 1.0f).SetEase(AnimationCurve::Linear(0, 0, 1, 2));
    Frames(2);
    // Two frames are half of the second: the function gives 0.5² = 0.25 of 10, and the curve from
    // 0 to 2 gives 1, already the full 10. At the end the curve's 2 doubles the distance to 20.
    EXPECT_FLOAT_EQ(a, 2.5f);
    EXPECT_FLOAT_EQ(b, 10.0f);  // curve values are used as they are (here beyond the end)
    Frames(2);
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_FLOAT_EQ(b, 20.0f);
}

}  // namespace
}  // namespace engine::tween
