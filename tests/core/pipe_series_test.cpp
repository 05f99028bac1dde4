// The crane mode's pipe levels on the shipped content: the scripted crane operator, working only the crane's
// virtual axes and the level screen's buttons, fills every task slot, lets the water run from Start to End and
// wins each level within its slowest star limit; the stars are stored and the next level unlocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/scripted_crane_operator.h"
#include "../support/shipped_content.h"
#include "core/car_park_game_rule.h"
#include "core/game_data_extensions.h"
#include "core/main.h"
#include "engine/base/text.h"
#include "engine/data/data_tables.h"
#include "engine/input/input.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "metagame/mode_info.h"

namespace {

namespace fs = std::filesystem;
using parksim::testing::ScriptedCraneOperator;
// Sets the parameter range of the suite and marks the last level, which has no following level to
// unlock.
constexpr int kPipeLevels = 10;

class PipeSeriesTest : public ::testing::TestWithParam<int> {
protected:
    // The world member is already built when this body runs, so the shipped content is chosen
    // after the world exists and before the test loads a scene.
    PipeSeriesTest() {
        parksim::testing::UseShippedContent();
    }
    ~PipeSeriesTest() override {
        parksim::testing::ClearLoadedContent();
        // Input axes are static state that outlives the test, so a value left by the operator
        // could still steer the crane in the next level.
        for (const char* a : {"CraneHorizontal", "CraneArmVertical", "CraneStretchVertical", "CraneCordVertical"})
            engine::Input::ClearAxis(a);
    }
    engine::testing::World world;
};

// Loads level n in crane mode, lets the operator play it frame by frame, then checks the win, the
// clock, the task count and the stored progress. Each level runs as a separate test, so one lost
// level does not hide the others.
TEST_P(PipeSeriesTest, ScriptedOperatorWinsThePipeLevelWithinItsSlowestStarLimit) {
    const int n = GetParam();
    // Mode and level number go in before the load, because the scene name "ingame" is the same for
    // all ten levels.
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Crane);
    Main* main = Main::Sington();
    main->SetNowlevel(n);
    ASSERT_TRUE(engine::Scenes::Load("ingame"));
    const std::string name = "PipeMission" + engine::text::FormatInt(n);
    ASSERT_TRUE(world.RunUntil([&] { return engine::GameObject::Find(name) != nullptr; }, 5)) << name << " not built";
    CarParkGameRule* rule = CarParkGameRule::Instance();
    ASSERT_NE(rule, nullptr);
    auto data = main->GetNowLevelData(n);
    ASSERT_TRUE(data);
    const float slowest = data->g1st.Get();
    PipeMissionManager* pipes = rule->pipeMissionManager.Get();
    ASSERT_NE(pipes, nullptr);
    const int tasks = pipes->totalMissionCount;
    // With zero tasks the later comparison of finished missions with tasks could pass as 0 == 0.
    EXPECT_GE(tasks, 1);

    ScriptedCraneOperator op;
    // The operator acts inside the condition, so it moves once per poll. Polling stops on a win, a
    // fail or a clock past the limit. The extra 30 s bounds the run if the rule's clock stands
    // still: with a limit of 120, the wait ends at 150.
    const bool over = world.RunUntil(
        [&] {
            op.Tick();
            return rule->iswin || rule->isFail || rule->time > slowest;
        },
        slowest + 30);
    // Comes before the assertion, since a failed ASSERT returns from the test at once.
    op.Release();
    // A true result from the wait can also mean a fail or a late clock, so the win is tested
    // separately. The streamed text, including the lambda called in place, is evaluated only when
    // the assertion fails.
    ASSERT_TRUE(over && rule->iswin) << name << ": not won; clock " << rule->time << " s, filled "
                                     << pipes->currentFinishMissionCount << "/" << tasks << ", dropped "
                                     << op.released << ", operator " << op.trace << " (" << op.status << ")" << ", fail " << rule->isFail << [&] {
                                         std::string errors;
                                         for (const auto& l : world.log().lines())
                                             if (l.level >= engine::LogLevel::Warning) errors += "\n  " + l.text;
                                         // Each filled slot prints its name and pipe direction,
                                         // then name=fill for its channels, and for each
                                         // connection [x,z:count] with the number of linked
                                         // channels. This shows where the water stopped.
                                         for (const auto& slot : pipes->waterPipeSetters) {
                                             WaterPipeSegment* piece = slot ? slot->waterPipeInstance.Get() : nullptr;
                                             if (!piece) continue;
                                             errors += "\n  " + slot->gameObject()->name() + " " +
                                                       WaterPipeDirectionName(piece->pipeDirectionType) + ":";
                                             for (const auto& ch : piece->pipeDirections) {
                                                 errors += " " + ch->gameObject()->name() + "=" +
                                                           std::to_string(ch->FillFraction());
                                                 for (const auto& c : ch->connectedPipeDirections) {
                                                     const engine::Vector3 p = c.connectPoint->position();
                                                     errors += " [" + std::to_string(p.x) + "," + std::to_string(p.z) +
                                                               ":" + std::to_string(c.connectedPipeDirections.size()) + "]";
                                                 }
                                             }
                                         }
                                         return errors;
                                     }();
    // The wait can end with the win and the passed limit in the same poll, so the time needs its
    // own check.
    EXPECT_LT(rule->time, slowest);
    EXPECT_EQ(pipes->currentFinishMissionCount, tasks);
    if (std::getenv("PARKSIM_DRIVER_TRACE"))
        std::printf("%s won at %.1f s (limits %.0f/%.0f/%.0f), %d drops for %d tasks\n", name.c_str(), rule->time,
                    data->g1st.Get(), data->g2st.Get(), data->g3st.Get(), op.released, tasks);
    // Read again after the win, so the checks look at the stored result.
    auto after = main->GetNowLevelData(n);
    EXPECT_GE(after->nowStars.Get(), 1);
    EXPECT_TRUE(after->isCompleted.Get());
    // Level 10 is skipped, as it would ask for a level 11.
    if (n < kPipeLevels) {
        EXPECT_TRUE(main->GetNowLevelData(n + 1)->isunlock.Get());
    }
}

// The end of Range is exclusive, so the + 1 makes the levels run from 1 to 10.
INSTANTIATE_TEST_SUITE_P(PipeLevels, PipeSeriesTest, ::testing::Range(1, kPipeLevels + 1));

}  // namespace
