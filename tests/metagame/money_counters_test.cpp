// Counting labels and money payouts: timed and speed counts, the money label following the cash, and rewards
// paid after their effect (or at once when the payer goes first).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/game_data_extensions.h"
#include "core/main.h"
#include "core/user_data_record.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "engine/ui/text.h"
#include "metagame/get_reward_anim.h"
#include "metagame/money_counters.h"

namespace {

using engine::GameObject;

// Runs number labels and reward payouts over simulated time, and compares the text on screen with
// the money in the user data. Counters are started by a call or by a change of the cash, then read
// midway and after their end. Payouts go through RewardResponses, which plays a GetRewardAnim and
// pays before it, after it, or when its panel is destroyed. Prefs, data tables, game data and the
// time scale are shared by the whole process, so the fixture resets them around each test.
class MoneyCountersTest : public ::testing::Test {
protected:
    // The resource root is set before the tables and game data are reset, so what is read
    // afterwards comes from that root.
    MoneyCountersTest() {
        engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Prefs::OpenInMemory();
    }
    // This also runs when a test stops early, so a time scale of 0 does not leak into the next
    // test.
    ~MoneyCountersTest() override {
        engine::Time::timeScale = 1;
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Prefs::OpenInMemory();
    }
    static engine::ui::Text* Label(const char* name, const std::string& value) {
        auto* t = GameObject::Create(name)->AddComponent<engine::ui::Text>();
        t->SetText(value);
        return t;
    }
    // The text must start with a number; std::stoi throws on one like "x2".
    static int Number(const engine::ui::Text* t) { return std::stoi(t->text()); }
    // Writes the amount directly, without going through EarnMoney or PayMoeny.
    static void SetMoney(int m) { Main::Sington()->GetUserData()->money = m; }
    static int Money() { return Main::Sington()->GetUserData()->money.Get(); }

    engine::testing::World world;
};

TEST_F(MoneyCountersTest, TimedCountReachesItsTargetOnceAndRetargetRestartsFromTheStart) {
    engine::ui::Text* label = Label("Reward", "100");
    auto* counter = label->gameObject()->AddComponent<TextChangeAnimation>();
    engine::Time::timeScale = 0;  // counts on real time by default
    int ends = 0;
    counter->ChangeNum(100, [&] { ++ends; });  // already shown: ends at once, nothing counts
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(counter->isStartChange);

    counter->ChangeNum(200, [&] { ++ends; });
    world.RunFor(0.5);
    // Half of the one-second count from 100 to 200 gives 150. The margin allows for the size of a
    // frame's step.
    EXPECT_NEAR(Number(label), 150, 2);
    world.RunFor(0.55);
    EXPECT_EQ(label->text(), "200");
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(counter->currentNum, 0);  // back to its zero state
    // Runs on past the end to show that the callback is not called a second time.
    world.RunFor(0.5);
    EXPECT_EQ(ends, 2);

    counter->ChangeNum(300);  // from 200
    world.RunFor(0.5);
    counter->ChangeNum(400);  // retarget: again from 200, over a full second
    world.RunFor(0.5);
    // Halfway from 200 to 400 is 300. Had the count gone on from the roughly 250 on show, it would
    // read about 325 here.
    EXPECT_NEAR(Number(label), 300, 4);
    world.RunFor(0.55);
    EXPECT_EQ(label->text(), "400");
}

TEST_F(MoneyCountersTest, SpeedModeWaitsThenAcceleratesBothWays) {
    engine::ui::Text* label = Label("Score", "0");
    auto* counter = label->gameObject()->AddComponent<TextChangeAnimation>();
    // Must be set before ChangeNum, since it picks how the count runs.
    counter->isSpeedIncrease = true;
    counter->ChangeNum(10);
    world.RunFor(0.95);
    EXPECT_EQ(label->text(), "0");  // nothing moves in the first 1 / speed seconds
    world.RunFor(0.1);
    EXPECT_GT(Number(label), 0);
    world.RunFor(0.2);
    EXPECT_EQ(label->text(), "10");
    EXPECT_FALSE(counter->isStartChange);

    counter->ChangeNum(-20);  // reads its start from the label
    world.RunFor(1.3);  // one unit a frame after the first second
    // At sixty frames a second, 0.3 s past the wait is 18 units, and 10 - 18 = -8.
    EXPECT_NEAR(Number(label), -8, 2);
    world.RunFor(0.3);
    EXPECT_EQ(label->text(), "-20");
}

TEST_F(MoneyCountersTest, MoneyLabelShowsTheCashAtOnceThenCountsChangesInOneSecond) {
    SetMoney(1000);
    GameObject* go = GameObject::Create("Money");
    // Kept inactive until the text is assigned, so the component first runs with its label in
    // place.
    go->SetActive(false);
    auto* show = go->AddComponent<moneyShow>();
    show->text = go->AddComponent<engine::ui::Text>();
    go->SetActive(true);
    world.Step();
    EXPECT_EQ(show->text.Get()->text(), "1000");

    Main::EarnMoney(500, false);
    world.RunFor(0.55);  // the next poll starts the count
    // The flag is false while a count is running and true again once the label has reached the
    // cash.
    EXPECT_FALSE(show->FreshFlag);
    world.RunFor(0.4);
    const int mid = Number(show->text.Get());
    EXPECT_GT(mid, 1000);
    EXPECT_LT(mid, 1500);
    world.RunFor(0.8);
    EXPECT_EQ(show->text.Get()->text(), "1500");
    EXPECT_TRUE(show->FreshFlag);

    engine::Time::timeScale = 0;  // paused: polled and counted on real time
    Main::PayMoeny(300, false);
    // Long enough for the next poll and the full one-second count, down to 1500 - 300 = 1200.
    world.RunFor(2.0);
    EXPECT_EQ(show->text.Get()->text(), "1200");
}

TEST_F(MoneyCountersTest, RewardIsPaidAfterTheEffectOrAtOnceWhenThePayerGoes) {
    SetMoney(0);
    GameObject* panel = GameObject::Create("Reward");
    panel->SetActive(false);
    auto* responses = panel->AddComponent<RewardResponses>();
    GameObject* effectGo = GameObject::Create("Effect", panel->transform());
    auto* effect = effectGo->AddComponent<GetRewardAnim>();
    // The effect moves this object, and the "+250" text is added to the same one below.
    effect->targetText = GameObject::Create("Plus", panel->transform())->transform();
    responses->cashAnim = effectGo;
    responses->cashAnimText = effect->targetText.Get()->gameObject()->AddComponent<engine::ui::Text>();
    panel->SetActive(true);
    world.Step();

    responses->CoinReward(250);
    EXPECT_EQ(responses->cashAnimText.Get()->text(), "+250");
    // The effect lasts 2 s, so the money is checked just before that at 1.9 s and just after at
    // 2.1 s.
    world.RunFor(1.9);
    EXPECT_EQ(Money(), 0);
    world.RunFor(0.2);
    EXPECT_EQ(Money(), 250);

    responses->CoinReward(100);
    world.RunFor(0.5);
    engine::Destroy(panel);  // a scene change during the effect
    world.Step();
    // Destroying the panel pays the pending 100 at once: 250 + 100 = 350.
    EXPECT_EQ(Money(), 350);
    // Runs past the moment the effect would have ended, when a second payment would show up.
    world.RunFor(2);
    EXPECT_EQ(Money(), 350);  // paid once
}

TEST_F(MoneyCountersTest, RewardWithAnimPaysFirstThenCountsTheLabelsAndDoublesTheMultiplier) {
    SetMoney(0);
    GameObject* panel = GameObject::Create("Reward");
    auto* responses = panel->AddComponent<RewardResponses>();
    GameObject* effectGo = GameObject::Create("Effect", panel->transform());
    auto* effect = effectGo->AddComponent<GetRewardAnim>();
    effect->targetText = GameObject::Create("Plus", panel->transform())->transform();
    responses->cashAnim = effectGo;
    // These labels are not children of the panel, so they can still be read after it has closed.
    responses->TargetText = Label("Got", "50");
    responses->TargetTotalText = Label("Total", "1000");
    responses->TargetMultiText = Label("Multi", "x2");
    responses->CoinRewardWithAnim(50);
    EXPECT_EQ(Money(), 50);  // at once
    // The effect's 2 s are over. The multiplier has doubled by now, and the two number labels need
    // another second to finish.
    world.RunFor(2.05);
    EXPECT_EQ(responses->TargetMultiText.Get()->text(), "x4");
    world.RunFor(1.1);
    EXPECT_EQ(responses->TargetText.Get()->text(), "100");
    // The total grows by the amount paid: 1000 + 50 = 1050.
    EXPECT_EQ(responses->TargetTotalText.Get()->text(), "1050");
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
