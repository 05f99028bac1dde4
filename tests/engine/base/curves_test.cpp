/*
 * Checks curves and gradients against tables of times and expected values, to within 1e-5. A curve
 * is a cubic between neighbouring keys, shaped by their tangents, and holds its end values outside
 * the keys. A gradient evaluates its colour keys and alpha keys separately, either blending
 * between keys or holding one key per span. Keys assigned directly may be in any order, while
 * AddKey keeps them sorted by time.
 */
#include "engine/base/curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// As a tangent on either side of a segment, this makes the curve hold the earlier key's value
// until the next key's time.
constexpr float kInf = std::numeric_limits<float>::infinity();

struct CurveCase {
    const char* name;
    AnimationCurve curve;
    std::vector<std::pair<float, float>> samples;  // (time, expected value)
};

// Stores the keys as given, without AddKey's ordering, so a case can hold unsorted keys. A key
// lists time, value, incoming tangent and outgoing tangent.
AnimationCurve Keys(std::vector<Keyframe> keys) {
    AnimationCurve c;
    c.keys = std::move(keys);
    return c;
}

// The stretched ease traced: time 1 of 4 is s = 0.25, smoothstep gives 0.15625, and the value span
// of 2 makes it 0.3125. A NaN time yields the first key's value instead of spreading NaN.
TEST(AnimationCurve, SampleTable) {
    const CurveCase cases[] = {
        {"empty", {}, {{-1, 0}, {0, 0}, {5, 0}}},
        {"one key", Keys({{2, 7}}), {{-10, 7}, {2, 7}, {10, 7}}},
        {"linear", AnimationCurve::Linear(0, 0, 2, 4), {{-1, 0}, {0, 0}, {0.5f, 1}, {1, 2}, {1.5f, 3}, {2, 4}, {3, 4}}},
        {"linear falling", AnimationCurve::Linear(1, 10, 3, 0), {{1, 10}, {2, 5}, {2.5f, 2.5f}, {4, 0}}},
        // Flat tangents: smoothstep 3s^2 - 2s^3.
        {"ease in-out", AnimationCurve::EaseInOut(0, 0, 1, 1), {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}}},
        // Tangents scale with the key interval: the same shape stretched over 4 s.
        {"ease in-out stretched", AnimationCurve::EaseInOut(0, 0, 4, 2), {{1, 0.3125f}, {2, 1}, {3, 1.6875f}}},
        {"constant", AnimationCurve::Constant(0, 1, 0.3f), {{0, 0.3f}, {0.5f, 0.3f}, {2, 0.3f}}},
        // Slope 1 out of (0, 0), slope -1 into (1, 0): h = s - s^2 ... 0.25 at the middle.
        {"hump", Keys({{0, 0, 0, 1}, {1, 0, -1, 0}}), {{0.5f, 0.25f}, {0.25f, 0.1875f}}},
        // Slope 2 over an interval of 2 s is 4 in unit terms: h(0.5) = 0.125 * 4 + 0.5 * 1 = 1.
        {"scaled tangent", Keys({{0, 0, 0, 2}, {2, 1, 0, 0}}), {{1, 1.0f}}},
        {"step out", Keys({{0, 1, 0, kInf}, {1, 5, 0, 0}}), {{0, 1}, {0.5f, 1}, {0.999f, 1}, {1, 5}}},
        {"step in", Keys({{0, 1, 0, 0}, {1, 5, -kInf, 0}}), {{0.5f, 1}, {1, 5}}},
        {"three keys", Keys({{0, 0, 0, 1}, {1, 1, 1, -1}, {2, 0, -1, 0}}), {{0.5f, 0.5f}, {1, 1}, {1.5f, 0.5f}}},
        {"unsorted keys", Keys({{2, 4, 2, 2}, {0, 0, 2, 2}}), {{1, 2}, {0.5f, 1}}},
        {"nan time", AnimationCurve::Linear(0, 3, 1, 4), {{std::nanf(""), 3}}},
    };
    for (const auto& c : cases)
        for (auto [t, expected] : c.samples) EXPECT_NEAR(c.curve.Evaluate(t), expected, 1e-5f) << c.name << " at " << t;
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndReplacesEqualTimes) {
    AnimationCurve c;
    c.AddKey({1, 10});
    c.AddKey({0, 0});
    c.AddKey({2, 20});
    // Time 1 is already taken, so this overwrites the value 10 with 11 and the count stays at
    // three.
    c.AddKey({1, 11});
    ASSERT_EQ(c.keys.size(), 3u);
    EXPECT_EQ(c.keys[0].time, 0);
    EXPECT_EQ(c.keys[1].value, 11);
    EXPECT_EQ(c.keys[2].time, 2);
    EXPECT_EQ(c.Evaluate(1), 11);
}

struct GradientCase {
    float t;
    Color expected;
};

// Compares channel by channel, so a failure names the channel and the time.
void ExpectColors(const Gradient& g, std::initializer_list<GradientCase> cases, const char* name) {
    for (const auto& c : cases) {
        Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << name << " r at " << c.t;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << name << " g at " << c.t;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << name << " b at " << c.t;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << name << " a at " << c.t;
    }
}

TEST(Gradient, BlendAndFixedTables) {
    ExpectColors(Gradient{}, {{0, Color::White()}, {0.5f, Color::White()}}, "no keys");

    Gradient g;
    g.colorKeys = {{Color::Red(), 0}, {Color::Blue(), 1}};
    // An alpha key is alpha first, then time: opaque at 0, clear at 1. At 0.25 the blend is three
    // quarters red, one quarter blue, with alpha 0.75.
    g.alphaKeys = {{1, 0}, {0, 1}};
    ExpectColors(g,
                 {{-1, {1, 0, 0, 1}},
                  {0, {1, 0, 0, 1}},
                  {0.25f, {0.75f, 0, 0.25f, 0.75f}},
                  {0.5f, {0.5f, 0, 0.5f, 0.5f}},
                  {1, {0, 0, 1, 0}},
                  {2, {0, 0, 1, 0}}},
                 "red to blue");

    Gradient three;
    // Sorted, this runs black at 0.2, green at 0.5, white at 0.8. Time 0.35 is halfway from black
    // to green, hence green 0.5. Without alpha keys the result is opaque.
    three.colorKeys = {{Color::Green(), 0.5f}, {Color::Black(), 0.2f}, {Color::White(), 0.8f}};  // out of order
    ExpectColors(three,
                 {{0, {0, 0, 0, 1}}, {0.35f, {0, 0.5f, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {0.65f, {0.5f, 1, 0.5f, 1}},
                  {0.9f, {1, 1, 1, 1}}},
                 "three keys");

    Gradient fixed = three;
    // The first key at or after the time wins: 0.2 is still black, 0.3 is already green. Past the
    // last key, that key holds.
    fixed.mode = GradientMode::Fixed;
    fixed.alphaKeys = {{0.2f, 0.3f}, {0.9f, 0.6f}};
    // Each key colours the span up to it.
    ExpectColors(fixed,
                 {{0.1f, {0, 0, 0, 0.2f}},
                  {0.2f, {0, 0, 0, 0.2f}},
                  {0.3f, {0, 1, 0, 0.2f}},
                  {0.5f, {0, 1, 0, 0.9f}},
                  {0.51f, {1, 1, 1, 0.9f}},
                  {0.95f, {1, 1, 1, 0.9f}}},
                 "fixed");

    Gradient alphaOnly;
    // Without colour keys the colour is white, and a single alpha key applies at every time.
    alphaOnly.alphaKeys = {{0.5f, 0}};
    ExpectColors(alphaOnly, {{0.7f, {1, 1, 1, 0.5f}}}, "alpha only");
}

}  // namespace
}  // namespace engine
