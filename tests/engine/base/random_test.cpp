/*
 * Draws from the shared random generator and checks that sequences repeat, that bounds hold and
 * that averages come out right. The generator's state is static, so a test seeds it before draws
 * whose outcome matters and does not depend on which tests ran earlier.
 */
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine {
namespace {

TEST(Random, FixedSeedRepeatsOnEveryMachine) {
    Random::Seed(12345);
    std::vector<uint64_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::NextU64());
    Random::Seed(12345);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::NextU64(), first[i]);
    // splitmix64 from seed 0: the published reference values, so the sequence cannot drift between builds.
    Random::Seed(0);
    EXPECT_EQ(Random::NextU64(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(Random::NextU64(), 0x6E789E6AA1B965F4ULL);

    // The same promise for integer ranges: one seed, one sequence.
    Random::Seed(7);
    std::vector<int> ints;
    for (int i = 0; i < 20; ++i) ints.push_back(Random::Range(0, 1000));
    Random::Seed(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), ints[i]);
}

TEST(Random, StateSavesAndRestoresThePosition) {
    Random::Seed(99);
    Random::NextU64();
    // The state is a single 64-bit number. Restoring it replays the next draw exactly, hence the
    // comparison without a tolerance.
    const uint64_t saved = Random::State();
    const float a = Random::Value();
    Random::SetState(saved);
    EXPECT_EQ(Random::Value(), a);
}

TEST(Random, IntegerRangeIsHalfOpen) {
    Random::Seed(1);
    std::set<int> seen;
    // With five possible values, 2000 draws make it practically impossible to miss one by chance.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed integer range returns its first bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 100; ++i) {
        int v = Random::Range(INT32_MIN, INT32_MAX);  // the widest span does not overflow
        ASSERT_LT(v, INT32_MAX);
    }
}

TEST(Random, FloatDrawsReachBothEnds) {
    // Over a tiny range (few distinct floats), enough draws hit both ends exactly.
    Random::Seed(3);
    const float lo = 1.0f, hi = 1.0000005f;  // 5 floats apart
    bool sawLo = false, sawHi = false;
    // Stops once both ends have been seen; the cap keeps a failing run finite.
    for (int i = 0; i < 200000 && !(sawLo && sawHi); ++i) {
        float v = Random::Range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        sawLo = sawLo || v == lo;
        sawHi = sawHi || v == hi;
    }
    EXPECT_TRUE(sawLo);
    EXPECT_TRUE(sawHi);

    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 10000 uniform draws has a standard deviation of about 0.003, so 0.02 leaves
    // ample room.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    // Reversed float bounds still give a value between them, unlike the integer form, where
    // Range(5, 2) is 5.
    float reversed = Random::Range(3.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 3.0f);
}

TEST(Random, PicksNeverIndexAnEmptyList) {
    // An empty list is reported through the return value, an empty optional or a null pointer, so
    // callers must check before using a pick.
    EXPECT_EQ(Random::PickIndex(0), std::nullopt);
    EXPECT_EQ(Random::Pick(std::vector<int>{}), nullptr);
    Random::Seed(5);
    std::set<size_t> seen;
    for (int i = 0; i < 500; ++i) {
        auto index = Random::PickIndex(4);
        ASSERT_TRUE(index.has_value());
        ASSERT_LT(*index, 4u);
        seen.insert(*index);
    }
    EXPECT_EQ(seen.size(), 4u);
    const std::vector<int> one{42};
    ASSERT_NE(Random::Pick(one), nullptr);
    EXPECT_EQ(*Random::Pick(one), 42);
}

TEST(Random, ChanceAndShapes) {
    Random::Seed(11);
    int hits = 0;
    for (int i = 0; i < 10000; ++i) hits += Random::Chance(0.25f);
    EXPECT_NEAR(hits / 10000.0, 0.25, 0.02);
    // Value can return both 0 and 1, so Chance has to be exact at these two ends even when a draw
    // hits one of them.
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(Random::Chance(0.0f));
        EXPECT_TRUE(Random::Chance(1.0f));
        Vector3 p = Random::InsideUnitSphere();
        // The dot product is the squared length, which is at most 1 exactly when the length is.
        ASSERT_LE(glm::dot(p, p), 1.0f);
        Vector2 q = Random::InsideUnitCircle();
        ASSERT_LE(glm::dot(q, q), 1.0f);
    }
}

}  // namespace
}  // namespace engine
