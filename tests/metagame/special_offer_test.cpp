// The timed offers over the shipped "SpecialOffer" rows: the rotation's showing and waiting phases on unscaled
// process time, a new process starting with a showing phase, sold-out offers skipped for good, a taken offer
// granting its items and moving on with its purchase wait, the offer tab following the phase, the back button
// closing an open item list, and the real-time offer timer across restarts and the turn of the year.
#include <gtest/gtest.h>

#include "core/game_data_extensions.h"
#include "core/main.h"
#include "core/special_offer_record.h"
#include "core/unlock_item_record.h"
#include "core/user_data_record.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/testing/world.h"
#include "engine/ui/text.h"
#include "metagame/special_offer.h"
#include "support/rewarded_video_game.h"
#include "ui/navigation_buttons.h"

namespace {

using engine::GameObject;

TEST(OfferTimeText, Formats) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{-5, "00:00"}, {125, "02:05"}, {3725, "01:02:05"}, {0, "00:00"}};
    for (const Case& c : cases) EXPECT_EQ(offers::GetTimeString(c.seconds), c.text) << c.seconds;
}

class SpecialOfferTest : public ::testing::Test {
protected:
    SpecialOfferTest() {
        testsupport::StartFreshGameWithRewardedVideo();
        SpecialOfferScroll::ResetProcessForTests();
    }
    ~SpecialOfferTest() override {
        SpecialOfferScroll::ResetProcessForTests();
        engine::Clock::Set(nullptr);
        engine::Prefs::OpenInMemory();
    }
    // The banner with its countdown, and the waiting text, as a menu scene has them.
    SpecialOfferScroll* MakeRotation() {
        GameObject* root = GameObject::Create("Offers");
        root->SetActive(false);
        auto* scroll = root->AddComponent<SpecialOfferScroll>();
        scroll->specialTimerRoot = GameObject::Create("Banner", root->transform());
        scroll->showingTimeRemains.push_back(
            GameObject::Create("Countdown", scroll->specialTimerRoot->transform())->AddComponent<engine::ui::Text>());
        scroll->waitingTimeRemain = GameObject::Create("Waiting", root->transform())->AddComponent<engine::ui::Text>();
        root->SetActive(true);
        world.Step();
        return scroll;
    }
    static std::string Current(SpecialOfferScroll* s) { return s->currentOffsetData ? s->currentOffsetData->Key : ""; }
    engine::testing::World world;
};

TEST_F(SpecialOfferTest, OffersRotateShowingThenWaitingByTheirRowTimes) {
    SpecialOfferScroll* s = MakeRotation();
    // A fresh store: the first row shows first, for its showDuration (60 s).
    EXPECT_EQ(Current(s), "offer1");
    EXPECT_TRUE(s->inShowingTimer());
    EXPECT_TRUE(s->specialTimerRoot->activeSelf());
    world.RunFor(30, 0.5);
    EXPECT_EQ(s->showingTimeRemains[0]->text(), "00:30");
    world.RunFor(31, 0.5);
    // Then the next offer waits its normalWaitTime (1800 s) with the banner hidden.
    EXPECT_FALSE(s->inShowingTimer());
    EXPECT_EQ(Current(s), "offer2");
    EXPECT_FALSE(s->specialTimerRoot->activeSelf());
    EXPECT_TRUE(s->waitingTimeRemain->text() == "30:00" || s->waitingTimeRemain->text() == "29:59")
        << s->waitingTimeRemain->text();
    world.RunFor(1801, 1);
    EXPECT_TRUE(s->inShowingTimer());
    EXPECT_EQ(Current(s), "offer2");

    // A sold-out vehicle makes its offer unavailable for good; cash packs never do.
    auto car2 = GameDataExtensions::TryGetCustom<UnLockItemRecord>("unlock_car2");
    car2->goodCount.Set(0);
    world.RunFor(91, 1);
    EXPECT_EQ(Current(s), "offer4");
    EXPECT_FALSE(GameDataExtensions::TryGetCustom<SpecialOfferRecord>("offer3")->available.Get());
    car2->goodCount.Set(1);
    EXPECT_EQ(s->GetNextAvailableData(1)->Key, "offer4");

    // A new process starts with a showing phase, at the offer after the one shown last.
    engine::Destroy(s->gameObject());
    world.Step();
    SpecialOfferScroll::ResetProcessForTests();
    s = MakeRotation();
    EXPECT_TRUE(s->inShowingTimer());
    EXPECT_EQ(Current(s), "offer5");
}

TEST_F(SpecialOfferTest, TakingAnOfferGrantsItsItemsAndWaitsItsPurchaseTime) {
    SpecialOfferScroll* s = MakeRotation();
    const int money = Main::Sington()->GetUserData()->money.Get();
    s->OnBuySpecialOfferSuccess();
    EXPECT_EQ(Main::Sington()->GetUserData()->money.Get(), money + 500);
    EXPECT_EQ(Current(s), "offer2");
    EXPECT_FALSE(s->inShowingTimer());
    world.Step();
    // offer2's purchaseWaitTime, less the frame.
    EXPECT_TRUE(s->waitingTimeRemain->text() == "01:00:00" || s->waitingTimeRemain->text() == "59:59")
        << s->waitingTimeRemain->text();
}

TEST_F(SpecialOfferTest, WithNoOfferAvailableTheRotationRunsWithoutOne) {
    for (auto& offer : GameDataExtensions::GetDataList<SpecialOfferRecord>()) offer->available.Set(false);
    SpecialOfferScroll* s = MakeRotation();
    EXPECT_EQ(Current(s), "");
    EXPECT_FALSE(s->specialTimerRoot->activeSelf());
    world.RunFor(400, 1);
    s->showSpecialOfferItems();
    EXPECT_FALSE(s->inShowingItems());
}

TEST_F(SpecialOfferTest, TheBackButtonClosesAnOpenItemListFirstAndTheTabFollowsThePhase) {
    SpecialOfferScroll* s = MakeRotation();
    s->showSpecialOfferItems();
    ASSERT_TRUE(s->inShowingItems());
    s->ToggleSpecialOfferTimer(false);
    EXPECT_TRUE(MainBackButton::NeedBackButton(""));
    EXPECT_FALSE(MainBackButton::OnBackAction(s, ""));
    EXPECT_FALSE(s->inShowingItems());
    EXPECT_TRUE(s->specialTimerRoot->activeSelf());
    EXPECT_FALSE(MainBackButton::NeedBackButton(""));

    GameObject* tab = GameObject::Create("OfferTab");
    tab->SetActive(false);
    auto* w = tab->AddComponent<SpecialOfferLayoutW>();
    w->remainTimeText.push_back(GameObject::Create("TabCountdown", tab->transform())->AddComponent<engine::ui::Text>());
    tab->SetActive(true);
    world.Step();
    w->UpdateWidget();
    world.Step();
    EXPECT_TRUE(w->nowOfferState);
    EXPECT_EQ(w->currentOffer->Key, "offer1");
    EXPECT_FALSE(w->remainTimeText[0]->text().empty());
    world.RunFor(61, 0.5);
    w->UpdateWidget();
    EXPECT_FALSE(w->nowOfferState);
    EXPECT_EQ(w->currentOffer->Key, "offer2");
    engine::Destroy(tab);
    world.Step();
    EXPECT_EQ(s->showingTimeRemains.size(), 1u);
}

TEST_F(SpecialOfferTest, TheRealTimeTimerAlternatesAcrossRestartsAndTheYearEnd) {
    engine::WallTime now = engine::Clock::Make(2026, 12, 31, 23, 0, 0);
    engine::Clock::Set([&now] { return now; });
    auto make = [&] {
        auto* t = GameObject::Create("Timer")->AddComponent<SpecialOfferTime>();
        t->remainShowTime = GameObject::Create("Wait")->AddComponent<engine::ui::Text>();
        world.Steps(2);
        return t;
    };
    auto advance = [&](int minutes) { now = engine::Clock::Make(2026, 12, 31, 23, minutes, 0); };
    SpecialOfferTime* t = make();
    EXPECT_FALSE(t->showing());
    EXPECT_EQ(t->transform()->localScale().x, 0);
    EXPECT_EQ(t->remainShowTime->text(), "01:00:00");
    // Restarted half-way: the stored stamp carries on.
    engine::Destroy(t->gameObject());
    advance(30);
    t = make();
    EXPECT_EQ(t->remainShowTime->text(), "30:00");
    // 1 January 00:01: the stamp written on 31 December is due.
    now = engine::Clock::Make(2027, 1, 1, 0, 1, 0);
    world.Steps(2);
    EXPECT_TRUE(t->showing());
    EXPECT_EQ(t->transform()->localScale().x, 1);
    // After its show time it hides again.
    now = engine::Clock::Make(2027, 1, 1, 0, 32, 0);
    world.Steps(2);
    EXPECT_FALSE(t->showing());
    EXPECT_EQ(t->transform()->localScale().x, 0);
}

}  // namespace
