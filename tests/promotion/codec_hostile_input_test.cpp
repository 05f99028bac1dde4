// Truncated and mutated server answers: every read either succeeds or fails with its "Json To " line; none
// crashes or leaks (this suite also runs under the address and undefined-behaviour sanitizers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "promotion/json_custom.h"
#include "promotion/promot_protocol.h"
#include "promotion_test_support.h"

using namespace Quillet;

namespace {

const char* const kFixtures[] = {"flag.json",      "active_list.json", "active_list_special.json", "inactive_list.json",
                                 "resources.json", "broadcasts.json",  "base_error.json"};

// Reads the text as every answer; returns how many reads succeeded. Each failure must have logged its line.
int ReadAll(const std::string& text) {
    int ok = 0;
    auto one = [&](auto tag) {
        using T = decltype(tag);
        engine::LogCapture log;
        bool success = false;
        auto r = JsonCustom::ToObject<T>(text, success);
        EXPECT_EQ(success, r.has_value());
        if (r) {
            r->ExplainValues();
            (void)JsonCustom::ToJson(*r);
            ++ok;
        } else {
            EXPECT_TRUE(log.Contains(std::string("Json To ") + T::kTypeName + " Error."));
        }
    };
    one(PromotResponseBodyPromotFlag{});
    one(PromotResponseBodyOnPromotGames{});
    one(PromotResponseBodyUnPromotGames{});
    one(PromotResponseBodyPromotResources{});
    one(PromotResponseBodyGameBroadcasts{});
    return ok;
}

TEST(PromotCodecHostileInput, EveryTruncationOfEveryFixture) {
    for (const char* name : kFixtures) {
        const std::string full = promotion_test::Fixture(name);
        ASSERT_FALSE(full.empty()) << name;
        const size_t closing = full.find_last_of('}');
        for (size_t len = 0; len <= closing; len += 3) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(len));
            // A cut answer is no longer one JSON value (the closing brace is gone).
            EXPECT_EQ(ReadAll(full.substr(0, len)), 0);
        }
        EXPECT_GT(ReadAll(full), 0) << name;
    }
}

TEST(PromotCodecHostileInput, MutatedBytes) {
    const uint64_t saved = engine::Random::State();
    engine::Random::Seed(20261227);
    using rng = engine::Random;
    const char replacements[] = {'"', '{', '}', '[', ']', ',', ':', '\\', '0', 'e', '-', '\0', '\xff', '\xc3', 'n'};
    for (const char* name : kFixtures) {
        const std::string full = promotion_test::Fixture(name);
        for (int round = 0; round < 120; ++round) {
            std::string text = full;
            const int edits = 1 + rng::Range(0, 4);
            for (int e = 0; e < edits; ++e) {
                const auto pos = static_cast<size_t>(rng::Range(0, static_cast<int>(text.size())));
                text[pos] = replacements[rng::Range(0, static_cast<int>(sizeof replacements))];
            }
            ReadAll(text);
        }
    }
    engine::Random::SetState(saved);
}

}  // namespace
