// The top bar and the panel screens on the game's own templates (assets/resources): the top bar's dialog
// buttons open and close their panels, the reward tip runs its timeline and chained tips each show and grant,
// the mission intro writes its texts and flies to its targets, the settings dot and the shop's coin group.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/notification_center.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "metagame/daily_bonus_control.h"
#include "metagame/garage_unlock_check.h"
#include "ui/items_tip_w.h"
#include "ui/mission_w.h"
#include "ui/panel_screens.h"
#include "ui/top_bar_w.h"
#include "ui/ui_tween.h"
#include "ui/widget_manager.h"

namespace {

using namespace Varnel::Widget;

class PanelScreensTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.05;
    static engine::testing::WorldOptions Options() {
        engine::testing::WorldOptions o;
        o.frameSeconds = kFrame;
        return o;
    }
    void SetUp() override {
        engine::Time::timeScale = 1;
        engine::Resources::SetRoot(world.resourceRoot() / "resources");
        canvas = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("UICanvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->SetTag("Parent");
        manager = engine::GameObject::Create("WidgetManager")->AddComponent<WidgetManager>();
    }
    void TearDown() override {
        engine::Time::timeScale = 1;
        engine::Resources::ClearCache();
    }
    TopBarW* MakeTopBar() {
        auto tpl = engine::Resources::Load<engine::Template>("UI/TopBar");
        EXPECT_TRUE(tpl);
        engine::GameObject* go = engine::Instantiate(tpl, canvas->transform());
        world.Step();  // Start
        return go->GetComponent<TopBarW>();
    }
    static void Click(const engine::Ref<ThreeStateButton>& b) { b->_button->Press(); }
    static bool Shown(Widget* w) { return w && w->gameObject()->activeSelf(); }
    std::vector<WidgetName> StackIds() const {
        std::vector<WidgetName> out;
        for (const auto& r : manager->m_stack)
            if (r) out.push_back(r->Id());
        return out;
    }
    engine::testing::World world{Options()};
    engine::GameObject* canvas = nullptr;
    WidgetManager* manager = nullptr;
};

TEST_F(PanelScreensTest, DailyClickedTwiceOpensOverTheCurrentPanelThenClosesIt) {
    TopBarW* bar = MakeTopBar();
    ASSERT_NE(bar, nullptr);
    Widget* base = manager->Push(WidgetName::LevelSelectPanel, true, false, false, false, false);
    ASSERT_NE(base, nullptr);

    Click(bar->dailyButton);
    world.RunFor(0.3);
    EXPECT_EQ(StackIds(), (std::vector{WidgetName::DailyPanel, WidgetName::LevelSelectPanel}));
    EXPECT_TRUE(Shown(manager->GetTopWidget()));
    EXPECT_TRUE(Shown(base)) << "the panel below stays visible";
    EXPECT_TRUE(bar->dailyButton->choosed);

    Click(bar->dailyButton);
    EXPECT_EQ(StackIds(), (std::vector{WidgetName::LevelSelectPanel}));
    EXPECT_FALSE(bar->dailyButton->choosed);
    world.RunFor(1.0);  // past both 0.6 s checks
    EXPECT_EQ(StackIds(), (std::vector{WidgetName::LevelSelectPanel}));
    EXPECT_TRUE(Shown(base));

    // A quick third click opens it again: a double click loses no panel.
    Click(bar->dailyButton);
    world.RunFor(1.0);
    EXPECT_EQ(StackIds(), (std::vector{WidgetName::DailyPanel, WidgetName::LevelSelectPanel}));
    EXPECT_TRUE(Shown(manager->GetTopWidget()));
    EXPECT_TRUE(bar->dailyButton->choosed);
}

TEST_F(PanelScreensTest, ADialogThatClosedItselfIsDroppedByTheCheckAndItsButtonCleared) {
    TopBarW* bar = MakeTopBar();
    Click(bar->settingButton);
    Widget* settings = manager->GetTopWidget();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Id(), WidgetName::SettingPanel);
    settings->Hide(false);  // its own close, not through the stack
    world.RunFor(0.3);
    EXPECT_TRUE(bar->settingButton->choosed) << "until the check runs";
    world.RunFor(0.5);
    EXPECT_TRUE(StackIds().empty());
    EXPECT_FALSE(bar->settingButton->choosed);
}

TEST_F(PanelScreensTest, NewsAndContactUseThePhotoButtonsChosenState) {
    TopBarW* bar = MakeTopBar();
    Click(bar->newsButton);
    EXPECT_EQ(StackIds(), (std::vector{WidgetName::NewsPanel}));
    EXPECT_TRUE(bar->photosButton->choosed);
    Click(bar->photosButton);  // closes the news instead of opening photos
    EXPECT_TRUE(StackIds().empty());
    EXPECT_FALSE(bar->photosButton->choosed);

    // Each other button opens its own panel over the last and takes the mark alone.
    const struct {
        engine::Ref<ThreeStateButton> TopBarW::*button;
        WidgetName id;
    } cases[] = {{&TopBarW::dailySpinButton, WidgetName::SpinPrizeWheelPanel},
                 {&TopBarW::photosButton, WidgetName::PhotoPanel},
                 {&TopBarW::infoButton, WidgetName::InfoContact},
                 {&TopBarW::settingButton, WidgetName::SettingPanel}};
    for (const auto& c : cases) {
        manager->UnWindStack();
        bar->SetAllUnchoosed();
        world.Step();
        Click(bar->*c.button);
        ASSERT_FALSE(StackIds().empty()) << ToString(c.id);
        EXPECT_EQ(StackIds().front(), c.id);
    }
    EXPECT_TRUE(bar->settingButton->choosed);
    EXPECT_FALSE(bar->photosButton->choosed);

    // The gold button opens the shop and clears every mark.
    bar->golaButton->Press();
    EXPECT_EQ(StackIds(), (std::vector{WidgetName::GoldShopPanel})) << "a dialog over a dialog replaces it";
    EXPECT_FALSE(bar->settingButton->choosed);
    // A panel's own close button takes it off and clears the marks of the bar.
    manager->GetTopWidget()->Close();
    EXPECT_TRUE(StackIds().empty());
    Click(bar->settingButton);
    ASSERT_EQ(StackIds(), (std::vector{WidgetName::SettingPanel}));
    manager->GetTopWidget()->Close();
    EXPECT_TRUE(StackIds().empty());
    EXPECT_FALSE(bar->settingButton->choosed);
}

TEST_F(PanelScreensTest, DailyDotFollowsTheVideoRewardAndASecondBarIsReported) {
    engine::Prefs::SetInt("HasGotADsReward", 0);
    TopBarW* bar = MakeTopBar();
    engine::ui::Image* dot = bar->dailyButton->redPoint.Get();
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->gameObject()->activeSelf());
    engine::Prefs::SetInt("HasGotADsReward", 1);
    DailyBonusControl::RaiseOnGetReward();
    world.RunFor(2.5);
    EXPECT_TRUE(dot->gameObject()->activeSelf()) << "refreshed 3 s later";
    world.RunFor(0.7);
    EXPECT_FALSE(dot->gameObject()->activeSelf());

    TopBarW* second = MakeTopBar();
    EXPECT_TRUE(world.log().Contains("Conflict TopBarW Items "));
    EXPECT_EQ(TopBarW::instance.Get(), second);
    const int listeners = DailyBonusControl::OnGetRewardListenerCount();
    engine::Destroy(second->gameObject());
    world.Step();
    EXPECT_EQ(DailyBonusControl::OnGetRewardListenerCount(), listeners - 1);
    EXPECT_EQ(TopBarW::instance.Get(), nullptr);
}

// Pushes a reward tip as the level list does: the icon and text, then the back action that shows the next.
void ShowTips(WidgetManager* manager, std::vector<std::string> infos, size_t i, std::vector<std::string>& shown,
              int& granted) {
    if (i >= infos.size()) return;
    Widget* w = manager->Push(WidgetName::OutletsTipPanel, true, true, false, false, true);
    auto* tip = dynamic_cast<ItemsTipW*>(w);
    ASSERT_NE(tip, nullptr);
    tip->SetIcons(false, {});
    tip->SetText(infos[i], [manager, infos, i, &shown, &granted] { ShowTips(manager, infos, i + 1, shown, granted); });
    shown.push_back(tip->infoText->text());
    ++granted;
}

TEST_F(PanelScreensTest, ChainedRewardTipsAreEachShownAndEveryItemGranted) {
    std::vector<std::string> shown;
    int granted = 0;
    ShowTips(manager, {"1000 coins", "A new truck", "500 coins"}, 0, shown, granted);
    Widget* first = manager->GetTopWidget();
    engine::Ref<Widget> firstRef(first);
    world.RunFor(4.4);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    auto* congratulation = first->transform()->Find("Card/Congratulation")->GetComponent<UITween>();
    EXPECT_FALSE(congratulation->isHide);
    world.RunFor(0.3);  // 4.5 s: the pop-ups play and the title group hides
    EXPECT_TRUE(congratulation->isHide);
    EXPECT_FALSE(first->transform()->Find("Card/Sparkles")->gameObject()->activeSelf());
    world.RunFor(2.1);  // 6.5 s: the first closes, the second is pushed
    EXPECT_EQ(granted, 2);
    EXPECT_NE(manager->GetTopWidget(), first);
    world.RunFor(14);
    EXPECT_EQ(shown, (std::vector<std::string>{"1000 coins", "A new truck", "500 coins"}));
    EXPECT_EQ(granted, 3);
    EXPECT_TRUE(StackIds().empty());
    EXPECT_FALSE(firstRef) << "a tip is not pooled";
}

TEST_F(PanelScreensTest, ATipClosesItselfAndLeavesAPanelPushedOverIt) {
    Widget* tip = manager->Push(WidgetName::OutletsTipPanel, true, true, false, false, true);
    ASSERT_NE(dynamic_cast<ItemsTipW*>(tip), nullptr);
    world.Step();
    manager->Push(WidgetName::SettingPanel, true, true, false, false, true);
    world.RunFor(7);
    EXPECT_EQ(StackIds(), (std::vector{WidgetName::SettingPanel}));
    // A missing pop-up entry is reported by index; the rest plays.
    auto* second = dynamic_cast<ItemsTipW*>(manager->Push(WidgetName::OutletsTipPanel, true, true, false, false, true));
    second->anims.push_back({});
    second->PlayItemAnim();
    EXPECT_TRUE(world.log().Contains("OutletsTipPanel hase Null Amis At 0"));
}

// A tip, a panel over it and a second tip of the same id on top: the lower tip closes itself when its time is up
// (not the first of its id from the top), so it never stays behind on the stack without its timers.
TEST_F(PanelScreensTest, ATipUnderAnotherTipOfTheSameIdClosesItself) {
    engine::Ref<Widget> lower(manager->Push(WidgetName::OutletsTipPanel, true, true, false, false, true));
    ASSERT_NE(dynamic_cast<ItemsTipW*>(lower.Get()), nullptr);
    world.RunFor(1);
    manager->Push(WidgetName::SettingPanel, true, true, false, false, true);
    engine::Ref<Widget> upper(manager->Push(WidgetName::OutletsTipPanel, true, true, false, false, true));
    ASSERT_NE(upper.Get(), lower.Get());
    ASSERT_EQ(StackIds().size(), 3u);
    world.RunFor(6);  // the lower tip's timers are done, the upper one's not yet
    EXPECT_EQ(StackIds(), (std::vector{WidgetName::OutletsTipPanel, WidgetName::SettingPanel}));
    EXPECT_EQ(manager->GetTopWidget(), upper.Get());
    world.RunFor(2);
    EXPECT_EQ(StackIds(), (std::vector{WidgetName::SettingPanel}));
    EXPECT_FALSE(lower);
    EXPECT_FALSE(upper);
}

TEST_F(PanelScreensTest, MissionIntroWritesItsTextsFliesToItsTargetsAndCloses) {
    const struct {
        int reward;
        float time;
        const char* rewardText;
        const char* timeText;
    } cases[] = {{1000, 60.0f, "1000", "60"}, {250, 62.5f, "250", "62.5"}, {0, 0.0f, "0", "0"}};
    for (const auto& c : cases) {
        auto* w = dynamic_cast<MissionW*>(manager->Push(WidgetName::MissionPanel, true, true, false, false, true));
        ASSERT_NE(w, nullptr);
        int called = 0;
        w->SetInfo(c.reward, c.time, 2, 1, [&called] { ++called; });
        EXPECT_EQ(w->missionReward->text(), c.rewardText);
        EXPECT_EQ(w->missionTime->text(), c.timeText);
        world.RunFor(1.9);
        EXPECT_EQ(called, 0);
        world.RunFor(w->animationTime + 0.3);
        EXPECT_EQ(called, 1);
        const auto reached = w->missionTimeRoot->transform()->position() - w->targetTime->position();
        EXPECT_LT(glm::length(reached), 0.5f);
        EXPECT_TRUE(StackIds().empty());
        world.RunFor(0.5);
    }
}

TEST_F(PanelScreensTest, SettingsDotAndShopCoinGroup) {
    engine::Clock::Set([] { return engine::Clock::Make(2026, 3, 10); });  // day 69
    engine::Prefs::SetInt("NowDay", 69);
    engine::Prefs::SetInt("HasGotADsReward", 1);
    auto* settings = dynamic_cast<SettingPanelW*>(manager->Push(WidgetName::SettingPanel, true, false, false, false, true));
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->dailyPoint->activeSelf());
    settings->Hide(false);
    engine::Prefs::SetInt("NowDay", 68);  // a new day
    settings->Show(false);
    EXPECT_TRUE(settings->dailyPoint->activeSelf());
    engine::Clock::Set(nullptr);

    engine::GameObject* coins = engine::GameObject::Create("Coins", canvas->transform());
    auto* coinTween = coins->AddComponent<UITween>();
    coinTween->tweenName = "CoinAdder";
    coinTween->tweenType = UITweenType::uiScale;
    world.Step();
    Widget* shop = manager->Push(WidgetName::GoldShopPanel, true, true, false, false, true);
    ASSERT_NE(dynamic_cast<ShopW*>(shop), nullptr);
    world.RunFor(1);
    EXPECT_TRUE(coinTween->isHide);
    manager->Pop(true);
    world.RunFor(1);
    EXPECT_TRUE(coinTween->isShow);
}

}  // namespace
