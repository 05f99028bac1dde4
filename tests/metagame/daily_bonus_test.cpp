// The daily bonus calendar over the shipped panel: which cell is today across days, gaps, the loop at the last
// cell and the year end; one normal and one video reward a day, paid once the cell's effect ends; the state kept
// in the store; reopening on the same day and a clock set back giving nothing more. Also the daily dot checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main.h"
#include "core/user_data_record.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "metagame/daily_bonus_control.h"
#include "metagame/rewarded_ad_buttons.h"
#include "metagame/garage_unlock_check.h"
#include "platform/ads/ad_sdk.h"
#include "support/rewarded_video_game.h"

namespace {

using engine::GameObject;

// Cell amounts of the shipped calendar (normal, video).
constexpr int kNormal[7] = {100, 150, 200, 250, 300, 400, 800};
constexpr int kVideo[7] = {200, 300, 400, 500, 600, 800, 1600};

class DailyBonusTest : public ::testing::Test {
protected:
    DailyBonusTest() {
        testsupport::StartFreshGameWithRewardedVideo();
        canvas = GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        SetDate(2026, 4, 10);  // day 100
    }
    ~DailyBonusTest() override {
        Close();
        engine::Clock::Set(nullptr);
        platform::ads::AdSdk::ResetForTests();
        engine::Resources::ClearCache();
        engine::Prefs::OpenInMemory();
    }
    void SetDate(int y, int m, int d) {
        const engine::WallTime t = engine::Clock::Make(y, m, d, 12);
        engine::Clock::Set([t] { return t; });
    }
    // Opens the shipped daily panel (its start runs the day check) and returns its calendar.
    DailyBonusControl* Open() {
        Close();
        panel = engine::Instantiate(engine::Resources::Load<engine::Template>("UI/Panels/DailyPanel"), canvas->transform());
        EXPECT_NE(panel, nullptr);
        world.Steps(2);
        return panel ? panel->GetComponent<DailyBonusControl>() : nullptr;
    }
    void Close() {
        if (panel) engine::Destroy(panel);
        panel = nullptr;
        world.Step();
    }
    // The normal claim through the get button, then the cell's effect played out.
    void ClaimNormal(DailyBonusControl* c) {
        c->getRewardButton->Press();
        world.RunFor(2.5);
    }
    static int Money() { return Main::Sington()->GetUserData()->money.Get(); }
    static int Cell() { return engine::Prefs::GetInt("DayNumber", -1); }
    static float Scale(engine::Component* c) { return c->transform()->localScale().x; }

    engine::testing::World world;
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(DailyBonusTest, TodaysCellFollowsTheDaysBetweenClaims) {
    struct Case {
        const char* what;
        int storedCell;  // the cell of the last claim (-1: never claimed)
        int lastDay;     // "NowDay" of that claim
        int y, m, d;     // the day the panel opens
        const char* loop;
        int expected;
    } cases[] = {
        {"first start ever", -1, 0, 2026, 4, 10, "restart", 0},
        {"the day after a claim", 0, 100, 2026, 4, 11, "restart", 1},
        {"a day missed", 0, 100, 2026, 4, 12, "restart", 0},
        {"after the last cell, restart", 6, 100, 2026, 4, 11, "restart", 0},
        {"after the last cell, stay on it", 6, 100, 2026, 4, 11, "continueLastDay", 6},
        {"31 December to 1 January", 3, 365, 2027, 1, 1, "restart", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Prefs::OpenInMemory();
        if (c.storedCell >= 0) {
            engine::Prefs::SetInt("DayNumber", c.storedCell);
            engine::Prefs::SetInt("NowDay", c.lastDay);
            engine::Prefs::SetInt("HasGotReward", 1);
        }
        SetDate(c.y, c.m, c.d);
        Close();
        panel = engine::Instantiate(engine::Resources::Load<engine::Template>("UI/Panels/DailyPanel"), canvas->transform());
        auto* control = panel->GetComponent<DailyBonusControl>();
        control->dayLoop = std::string(c.loop) == "restart" ? DailyBonusControl::loopType::restart
                                                            : DailyBonusControl::loopType::continueLastDay;
        world.Steps(2);
        EXPECT_EQ(Cell(), c.expected);
        EXPECT_EQ(engine::Prefs::GetInt("HasGotReward", 0), 0);  // a new day: nothing taken yet
        auto* today = dynamic_cast<CoinItem*>(control->dayList[static_cast<size_t>(c.expected)].Get());
        EXPECT_EQ(today->dayText->text(), "Today");
    }
}

TEST_F(DailyBonusTest, OneNormalAndOneVideoRewardADayPaidWhenTheEffectEnds) {
    Main::Sington()->GetUserData()->money = 0;
    int raised = 0;
    const int listener = DailyBonusControl::AddOnGetReward([&] { ++raised; });
    DailyBonusControl* c = Open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Cell(), 0);
    EXPECT_EQ(Scale(c->getRewardButton.Get()), 1.0f);
    EXPECT_EQ(Scale(c->tomorrowText->transform()), 0.0f);

    c->getRewardButton->Press();
    c->getRewardButton->Press();  // the button no longer reacts
    c->OnClickGetRewards();       // nor does a second claim from code while the first plays
    EXPECT_EQ(Money(), 0);        // paid when the "+N" effect lands
    world.RunFor(2.5);
    EXPECT_EQ(Money(), kNormal[0]);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(DailyBonusControl::HasGotNomalReward());
    EXPECT_EQ(engine::Prefs::GetInt("NowDay", 0), 100);
    EXPECT_EQ(Scale(c->getRewardButton.Get()), 0.0f);
    EXPECT_EQ(Scale(c->watchAdToGetMoreReward.Get()), 1.0f);  // the day's video reward is left
    auto* cell = dynamic_cast<CoinItem*>(c->dayList[0].Get());
    EXPECT_TRUE(cell->ADRewardShow->activeSelf());

    c->FinishWatchAd();  // the video paid
    c->FinishWatchAd();  // a repeated report pays nothing more
    world.RunFor(2.5);
    EXPECT_EQ(Money(), kNormal[0] + kVideo[0]);
    EXPECT_TRUE(DailyBonusControl::HasGotAdsReward());
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(Scale(c->watchAdToGetMoreReward.Get()), 0.0f);
    EXPECT_EQ(Scale(c->tomorrowText->transform()), 1.0f);
    EXPECT_TRUE(cell->hasGotRewardShow->activeSelf());

    // The same day after a restart: the flags are kept and nothing pays again.
    c = Open();
    c->OnClickGetRewards();
    c->FinishWatchAd();
    world.RunFor(2.5);
    EXPECT_EQ(Money(), kNormal[0] + kVideo[0]);
    EXPECT_EQ(Cell(), 0);
    DailyBonusControl::RemoveOnGetReward(listener);
}

TEST_F(DailyBonusTest, TheNextDayPaysTheNextCellAndReopeningDoesNotClimb) {
    Main::Sington()->GetUserData()->money = 0;
    ClaimNormal(Open());
    SetDate(2026, 4, 11);
    for (int open = 0; open < 3; ++open) {
        Open();
        EXPECT_EQ(Cell(), 1) << "opening " << open;
    }
    DailyBonusControl* c = Open();
    ClaimNormal(c);
    EXPECT_EQ(Money(), kNormal[0] + kNormal[1]);
    // Cells before today show taken.
    EXPECT_TRUE(dynamic_cast<CoinItem*>(c->dayList[0].Get())->hasGotRewardShow->activeSelf());
}

TEST_F(DailyBonusTest, AClockSetBackClaimsNothingUntilTheClaimDayHasPassed) {
    Main::Sington()->GetUserData()->money = 0;
    ClaimNormal(Open());
    SetDate(2026, 4, 8);  // two days before the claim
    DailyBonusControl* c = Open();
    ClaimNormal(c);
    EXPECT_EQ(Money(), kNormal[0]);
    EXPECT_EQ(Cell(), 0);
    SetDate(2026, 4, 11);  // the day after the claim: the calendar goes on
    ClaimNormal(Open());
    EXPECT_EQ(Money(), kNormal[0] + kNormal[1]);
}

TEST_F(DailyBonusTest, AVideoFirstCannotBeRepeatedAndAClosedPanelStillPays) {
    Main::Sington()->GetUserData()->money = 0;
    DailyBonusControl* c = Open();
    c->FinishWatchAd();
    world.RunFor(2.5);
    EXPECT_EQ(Money(), kVideo[0]);
    EXPECT_EQ(Scale(c->watchAdToGetMoreReward.Get()), 0.0f);  // hidden once taken
    c = Open();
    c->FinishWatchAd();
    world.RunFor(2.5);
    EXPECT_EQ(Money(), kVideo[0]);
    // The normal claim, the panel closed while its effect plays: the reward is paid all the same.
    c->getRewardButton->Press();
    Close();
    EXPECT_EQ(Money(), kVideo[0] + kNormal[0]);
    EXPECT_TRUE(DailyBonusControl::HasGotNomalReward());
}

TEST_F(DailyBonusTest, EachCellPaysWhatItsTableRowShows) {
    DailyBonusControl* c = Open();
    auto* data = panel->GetComponent<DayBonusData>();
    ASSERT_EQ(data->datDatas.size(), c->dayList.size());
    for (std::size_t k = 0; k < c->dayList.size(); ++k) {
        SCOPED_TRACE(k);
        const OneDayItem* cell = c->dayList[k].Get();
        ASSERT_EQ(cell->todayReward.calls.size(), 1u);
        ASSERT_EQ(cell->watchADsReward.calls.size(), 1u);
        EXPECT_EQ(cell->todayReward.calls[0].method, "RewardMoney");
        EXPECT_EQ(cell->todayReward.calls[0].arg.AsInt(), data->datDatas[k].money);
        EXPECT_EQ(cell->watchADsReward.calls[0].arg.AsInt(), data->datDatas[k].aDMoney);
        EXPECT_EQ(data->datDatas[k].money, kNormal[k]);
        auto* coin = dynamic_cast<const CoinItem*>(cell);
        EXPECT_EQ(coin->nomalReward->text(), "+" + std::to_string(kNormal[k]));
        EXPECT_EQ(coin->ADReward->text(), "+" + std::to_string(kVideo[k]));
    }
}

TEST_F(DailyBonusTest, ABadStoredCellFallsBackToTheFirst) {
    engine::Prefs::SetInt("DayNumber", 40);
    engine::Prefs::SetInt("NowDay", 100);  // today: no day check
    DailyBonusControl* c = Open();
    EXPECT_EQ(c->TodayIndex(), 0);
    EXPECT_TRUE(world.log().Contains("is not one of the 7 cells"));
}

TEST_F(DailyBonusTest, TheDailyDotAndTheFirstEntryOfTheDay) {
    struct Case {
        const char* what;
        int nowDay, videoTaken;
        bool expected;
    } cases[] = {
        {"never claimed", 0, 0, true},
        {"claimed today, video left", 100, 0, true},
        {"claimed today with the video", 100, 1, false},
        {"claimed yesterday with the video", 99, 1, true},
    };
    for (const Case& c : cases) {
        engine::Prefs::SetInt("NowDay", c.nowDay);
        engine::Prefs::SetInt("HasGotADsReward", c.videoTaken);
        EXPECT_EQ(GarageUnlockCheck::CheckDailyShow(), c.expected) << c.what;
    }
    EXPECT_TRUE(DailyBonusControl::TodayIsFirstEnterGame());
    EXPECT_FALSE(DailyBonusControl::TodayIsFirstEnterGame());
    SetDate(2026, 4, 11);
    EXPECT_TRUE(DailyBonusControl::TodayIsFirstEnterGame());
}

TEST(DailyBonusDates, DateNumbersCountDays) {
    struct Case {
        int y, m, d;
        long long days;
    } cases[] = {{1970, 1, 1, 0}, {2000, 3, 1, 11017}, {2026, 12, 31, 20818}, {2027, 1, 1, 20819}, {2028, 2, 29, 21243}};
    for (const Case& c : cases)
        EXPECT_EQ(DailyBonusControl::DateNumber(engine::Clock::Make(c.y, c.m, c.d)), c.days) << c.y << "-" << c.m;
}

}  // namespace
