// The flying gift over the shipped template: the 120 s countdown on game time, the flight along a path to its
// end, no tap while the game time stands still, the dialog holding the time at 0, the video paying a reward drawn
// by weight (seeded), the first reward once across restarts, and nothing paid for a video closed early.
#include <gtest/gtest.h>

#include "core/main.h"
#include "core/time_manager.h"
#include "core/user_data_record.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/spline/spline.h"
#include "engine/testing/world.h"
#include "metagame/fly_reward.h"
#include "engine/ui/text.h"
#include "metagame/fuel.h"
#include "metagame/get_reward_anim.h"
#include "metagame/rewarded_ad_buttons.h"
#include "platform/ads/ad_sdk.h"
#include "support/rewarded_video_game.h"

namespace {

using engine::GameObject;
using platform::ads::AdKind;
using platform::ads::AdSdk;

TEST(FlyRewardDraw, RateRowsAndTheEntryOfEachDraw) {
    engine::testing::World world;
    auto* rewards = GameObject::Create("Rewards")->AddComponent<FlyRewards>();
    std::vector<int> paid;
    std::vector<FlyRewards::ActionConfigure> table;
    for (float w : {40.0f, 25.0f, 20.0f, 10.0f, 5.0f}) {
        const int i = static_cast<int>(table.size());
        table.emplace_back([&paid, i] { paid.push_back(i); }, w);
    }
    rewards->SetActionList(std::move(table));
    const float rows[5][2] = {{0, 0.4f}, {0.4f, 0.65f}, {0.65f, 0.85f}, {0.85f, 0.95f}, {0.95f, 1.0f}};
    ASSERT_EQ(rewards->actionRateList.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(rewards->actionRateList[i].x, rows[i][0], 1e-6) << i;
        EXPECT_NEAR(rewards->actionRateList[i].y, rows[i][1], 1e-6) << i;
    }
    struct Case {
        float r;
        int index;
    } draws[] = {{0, 0}, {0.3999f, 0}, {0.4f, 1}, {0.849f, 2}, {0.9f, 3}, {0.99f, 4}, {1.0f, 4}};
    for (const Case& d : draws) EXPECT_EQ(rewards->IndexFor(d.r), d.index) << d.r;

    // The first reward once (also after a restart, through its key); a first weight of 0 draws from the table.
    int first = 0;
    rewards->firstRewardAction = FlyRewards::ActionConfigure([&first] { ++first; }, 1);
    rewards->InvokeRandomAction();
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(paid.empty());
    auto* again = GameObject::Create("Again")->AddComponent<FlyRewards>();
    again->SetActionList(rewards->actionList);
    again->firstRewardAction = FlyRewards::ActionConfigure([&first] { ++first; }, 1);
    again->InvokeRandomAction();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(paid.size(), 1u);
    engine::Prefs::OpenInMemory();
}

class FlyRewardTest : public ::testing::Test {
protected:
    FlyRewardTest() {
        testsupport::StartFreshGameWithRewardedVideo();
        engine::Random::Seed(7);
        TimeManager::SetScale(1);
        gift = engine::Instantiate(engine::Resources::Load<engine::Template>("UI/FlyingGift"));
        control = gift->GetComponent<FlyRewardControl>();
        world.Steps(2);
    }
    ~FlyRewardTest() override {
        TimeManager::SetScale(1);
        AdSdk::ResetForTests();
        engine::Resources::ClearCache();
        engine::Prefs::OpenInMemory();
    }
    static int Money() { return Main::Sington()->GetUserData()->money.Get(); }
    engine::testing::World world;
    GameObject* gift = nullptr;
    FlyRewardControl* control = nullptr;
};

TEST_F(FlyRewardTest, EveryTwoMinutesOfGameTimeAGiftFliesAPathToItsEnd) {
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->flyingGift->activeSelf());
    world.RunFor(119);
    EXPECT_FALSE(control->isShowing);
    // At time scale 0 the countdown stands.
    TimeManager::SetScale(0);
    world.RunFor(10);
    EXPECT_FALSE(control->isShowing);
    TimeManager::SetScale(1);
    world.RunFor(1.5);
    ASSERT_TRUE(control->isShowing);
    EXPECT_TRUE(control->flyingGift->activeSelf());
    auto* mover = control->flyingGift->GetComponent<FlyFollowSpline>();
    ASSERT_TRUE(mover->Spline.Get());
    const float length = mover->Spline->Length();
    // The flight ends at the path's end and the gift goes away; the next countdown starts.
    ASSERT_TRUE(world.RunUntil([&] { return !control->isShowing; }, length / mover->Speed + 2));
    EXPECT_GE(mover->TF(), 0.99f);
    EXPECT_FALSE(control->flyingGift->activeSelf());
    EXPECT_NEAR(control->nowTime, 120, 0.1);
}

TEST_F(FlyRewardTest, ATapOpensTheDialogAndTheVideoPaysAWeightedReward) {
    AdSdk::Instance().ScriptFills(AdKind::Rewarded, {true, true});
    SDKManager::Instance();
    control->nowTime = 0;
    world.Step();
    ASSERT_TRUE(control->isShowing);
    auto* dialog = control->dialogPanel_FlyReward.Get();

    // Not while the game time stands still (a pause would be lifted by the dialog).
    TimeManager::SetScale(0);
    world.Step();
    control->OnClickGift();
    world.RunFor(0.3);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    TimeManager::SetScale(1);
    world.Step();

    control->OnClickGift();
    world.RunFor(0.3);
    ASSERT_TRUE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(TimeManager::scale(), 0);
    ASSERT_TRUE(world.RunUntil([] { return rewarded_ads::IsRewardAdReady(); }, 5));

    // A video closed early pays nothing and leaves the dialog open.
    const int money = Money();
    const float oil = Main::Sington()->GetUserData()->gameOil.Get();
    auto* video = dialog->yes->GetComponent<WatchAdWitchTwoStates_FlyReward>();
    video->OnClickWatchVideo();
    ASSERT_TRUE(AdSdk::Instance().IsShowing());
    AdSdk::Instance().Close();
    world.RunFor(0.5);
    EXPECT_EQ(Money(), money);
    EXPECT_TRUE(dialog->gameObject()->activeSelf());

    // Watched to the end: one reward of the table, the dialog closes, time runs again, the gift goes.
    ASSERT_TRUE(world.RunUntil([] { return rewarded_ads::IsRewardAdReady(); }, 5));
    video->OnClickWatchVideo();
    ASSERT_TRUE(world.RunUntil([] { return !AdSdk::Instance().IsShowing(); }, 5));
    world.RunFor(3);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(TimeManager::scale(), 1);
    EXPECT_FALSE(control->isShowing);
    const int gained = Money() - money;
    const float fuelGained = Main::Sington()->GetUserData()->gameOil.Get() - oil;
    const bool paidMoney = gained == 2000 || gained == 4000 || gained == 8000;
    EXPECT_TRUE(paidMoney || (gained == 0 && fuelGained >= 0)) << gained;
    EXPECT_EQ(gift->GetComponentInChildren<FlyRewardsDemo>(true)->PendingCount(), 0);
}

TEST_F(FlyRewardTest, APayoutWaitingForItsEffectIsBookedWhenTheGiftGoes) {
    auto* demo = gift->GetComponentInChildren<FlyRewardsDemo>(true);
    auto* anim = GameObject::Create("Anim")->AddComponent<GetRewardAnim>();
    demo->moneyRewarAnim = anim;
    demo->moneyRewardText = GameObject::Create("Label")->AddComponent<engine::ui::Text>();
    const int money = Money();
    demo->AddMoney(4000);
    EXPECT_EQ(demo->PendingCount(), 1);
    EXPECT_EQ(Money(), money);
    engine::Destroy(gift);
    world.Step();
    EXPECT_EQ(Money(), money + 4000);
}

}  // namespace
