/*
 * Checks the euler-angle maths directly, then drives rotation tweens and shakes through the
 * manager. A tween case passes getter and setter lambdas over a local variable, moves time by hand
 * and reads the variable back, so the local has to outlive any update that reaches its tween.
 * Shakes take their randomness as a function, and a seeded one makes runs repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/transform.h"
#include "engine/tween/euler.h"
#include "engine/tween/shake.h"
#include "engine/tween/tween_manager.h"
#include "tween_fixture.h"

namespace engine::tween {
namespace {

using Rotations = testing::TweenTest;
using Shakes = testing::TweenTest;

TEST(EulerMaths, FastModeTurnsTheShortWay) {
    struct Case {
        float from, to, delta;
    };
    // A half turn is a tie between both directions and comes out positive: 180 -> 0 gives +180,
    // not -180. Whole turns drop out, so 0 -> 540 is 180.
    for (const Case& c : {Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{180, 0, 180},
                          Case{0, -180, 180}, Case{0, 540, 180}, Case{0, 720, 0}, Case{-90, 90, 180}, Case{45, 44, -1}}) {
        EXPECT_FLOAT_EQ(DeltaAngle(c.from, c.to), c.delta) << c.from << " -> " << c.to;
    }
}

TEST(EulerMaths, LerpModes) {
    EXPECT_EQ(EulerLerp({350, 0, 90}, {10, 0, 270}, 0.5f, RotateMode::Fast), Vector3(360, 0, 180));
    EXPECT_EQ(EulerLerp({0, 0, 0}, {720, 0, 0}, 0.5f, RotateMode::FastBeyond360), Vector3(360, 0, 0));
    EXPECT_EQ(EulerLerp({350, 0, 0}, {10, 0, 0}, 0.5f, RotateMode::FastBeyond360), Vector3(180, 0, 0));
    // The second argument is an amount to add here, not an end: 10 + 0.5 * 30 = 25.
    EXPECT_EQ(EulerLerp({10, 0, 0}, {30, 0, 0}, 0.5f, RotateMode::LocalAxisAdd), Vector3(25, 0, 0));
}

TEST(EulerMaths, AxisAddTurnsAboutWorldOrLocalAxes) {
    const Quaternion yaw90 = EulerToQuaternion({0, 90, 0});
    const Vector3 forward(0, 0, 1);
    // Euler (30, 90, 0) turns forward into (0.866, -0.5, 0).
    const Vector3 f = EulerToQuaternion({30, 90, 0}) * forward;
    // Pitch acts first: 30 degrees about x takes (0, 0, 1) to (0, -0.5, 0.866), then the yaw
    // carries z over to x.
    EXPECT_NEAR(f.x, 0.866f, 1e-3f);
    EXPECT_NEAR(f.y, -0.5f, 1e-3f);
    // Pitching about the world x axis after the yaw leaves forward on +x; about the local axis it points down.
    const Vector3 world = AxisAddRotation(yaw90, {90, 0, 0}, 1.0f, RotateMode::WorldAxisAdd) * forward;
    const Vector3 local = AxisAddRotation(yaw90, {90, 0, 0}, 1.0f, RotateMode::LocalAxisAdd) * forward;
    EXPECT_NEAR(glm::distance(world, Vector3(1, 0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(local, Vector3(0, -1, 0)), 0.0f, 1e-4f);
}

TEST_F(Rotations, FastEulerTweenGoesTheShortWay) {
    Vector3 euler(350, 0, 0);
    RotateEuler([&] { return euler; }, [&](Vector3 e) { euler = e; }, {10, 0, 0}, 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(euler.x, 360.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(euler.x, 370.0f);  // +20; the transform folds it into [0, 360)
}

TEST_F(Rotations, AxisAddTweenWithIncrementalLoopsKeepsTurning) {
    Quaternion q(1, 0, 0, 0);
    RotateAdd([&] { return q; }, [&](Quaternion x) { q = x; }, {0, 90, 0}, 1.0f, RotateMode::WorldAxisAdd)
        .SetLoops(2, LoopType::Incremental);
    Frames(8);
    // Two loops of 90 degrees add up to 180. q and -q are the same rotation, so the sign of the
    // dot product is dropped.
    EXPECT_NEAR(std::abs(glm::dot(q, EulerToQuaternion({0, 180, 0}))), 1.0f, 1e-5f);
}

// Fixed-seed generator standing in for the game's random source.
std::function<float()> Seeded(std::uint32_t seed) {
    // The lambda advances its own copy of the seed on each call, wrapping at 32 bits. Dropping the
    // low 8 bits leaves 24, so the division by 2^24 - 1 gives 0 to 1 with both ends included.
    return [seed]() mutable {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xFFFFFF) / 16777215.0f;
    };
}

std::vector<Vector3> RunShake(std::uint32_t seed, bool snapping, Vector3 strength) {
    TweenManager::ResetForTests();
    Vector3 p(1.5f, 2, 3);
    std::vector<Vector3> samples;
    Shake([&] { return p; }, [&](Vector3 v) { p = v; }, 1.0f, strength, 10, 90, snapping, true, Seeded(seed));
    // 25 steps cover 1.25 s, so the 1 s shake is over before p, which its lambdas hold by
    // reference, goes out of scope.
    for (int i = 0; i < 25; ++i) {
        TweenManager::Instance().Update(0.05f, 0.05f);
        samples.push_back(p);
    }
    return samples;
}

TEST_F(Shakes, ReturnsToTheStartAndRepeatsForAFixedRandom) {
    const std::vector<Vector3> a = RunShake(7, false, Vector3(1));
    EXPECT_EQ(a.back(), Vector3(1.5f, 2, 3));
    bool moved = false;
    // Stops at index 18, taken at 0.95 s, so that only samples from inside the shake are checked
    // against the strength.
    for (std::size_t i = 0; i + 6 < a.size(); ++i) {
        const float off = glm::distance(a[i], Vector3(1.5f, 2, 3));
        EXPECT_LE(off, 1.0f + 1e-4f);
        moved = moved || off > 0.1f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(RunShake(7, false, Vector3(1)), a);
    EXPECT_NE(RunShake(8, false, Vector3(1)), a);
}

TEST_F(Shakes, PerAxisStrengthAndSnapping) {
    for (const Vector3& v : RunShake(3, false, Vector3(0, 2, 0))) {
        EXPECT_FLOAT_EQ(v.x, 1.5f);
        EXPECT_FLOAT_EQ(v.z, 3.0f);
    }
    const std::vector<Vector3> snapped = RunShake(3, true, Vector3(3));
    // Sample 19 falls on the end at 1 s, where x is back at 1.5 and would fail the rounding check.
    for (std::size_t i = 0; i + 1 < 20; ++i) EXPECT_EQ(snapped[i], glm::round(snapped[i])) << i;  // 1 s of 0.05 s
    EXPECT_EQ(snapped.back(), Vector3(1.5f, 2, 3));  // exactly back, not rounded
}

TEST_F(Shakes, FloatShakeAlternatesSidesAndEndsAtTheStart) {
    float x = 4;
    std::vector<float> samples;
    Shake([&] { return x; }, [&](float v) { x = v; }, 1.0f, 2.0f, 4, 0, false, false, Seeded(1));
    // Sample i is taken at (i + 1) * 0.125 s, so indices 1, 3, 5 and 7 land on 0.25, 0.5, 0.75 and
    // 1 s.
    for (int i = 0; i < 8; ++i) {
        TweenManager::Instance().Update(0.125f, 0.125f);
        samples.push_back(x);
    }
    // Four points per second, randomness 0, no fade: +2, -2, +2 (or the mirror) at 0.25, 0.5, 0.75 s.
    EXPECT_FLOAT_EQ(std::abs(samples[1] - 4), 2.0f);
    EXPECT_FLOAT_EQ(samples[3] - 4, -(samples[1] - 4));
    EXPECT_FLOAT_EQ(samples[5], samples[1]);
    EXPECT_FLOAT_EQ(samples.back(), 4.0f);
}

}  // namespace
}  // namespace engine::tween
