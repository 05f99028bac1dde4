// The level screen's own behaviour, on a screen built in code with the game's own templates (assets/resources):
// the reward rows of a won level with and without the video choice, the money pop-up and its credit when the
// level is left during it, the clock text, the change-position guides, the first-level crane hints, the
// truck mission info and intro, and quitting from the pause panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/game_data_extensions.h"
#include "core/main.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "platform/ads/ad_sdk.h"
#include "services/sdk_manager.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "metagame/mode_info.h"
#include "metagame/money_counters.h"
#include "metagame/rewarded_ad_buttons.h"
#include "ui/guider.h"
#include "ui/mission_w.h"
#include "ui/widget_manager.h"

namespace {

using engine::GameObject;
using engine::Prefs;

engine::ui::Text* NewText(const std::string& name, engine::Transform* parent = nullptr) {
    GameObject* go = GameObject::CreateWithTransform<engine::ui::RectTransform>(name, parent);
    return go->AddComponent<engine::ui::Text>();
}

class LevelScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::timeScale = 1;
        GameDataExtensions::ResetForTests();
        engine::DataTables::ResetForTests();
        engine::Resources::SetRoot(world.resourceRoot() / "resources");
        ModeInfo::GetSington()->SetNowModeType(ModeTypes::Mission);
        canvas = GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->SetTag("Parent");
        GameObject::Create("WidgetManager")->AddComponent<Varnel::Widget::WidgetManager>();
        ui = canvas->AddComponent<CarParkUICtrl>();
        ui->multipleNum = 2;
        for (RewardInfo* row : {&ui->rewardBase, &ui->rewardAdd, &ui->rewardGet}) {
            row->good1Price = NewText("Price", canvas->transform());
            row->good1Num = NewText("Num", canvas->transform());
            row->rewardTotal = NewText("Total", canvas->transform());
        }
        ui->rewardGet.rewardTotal->gameObject()->AddComponent<TextChangeAnimation>();
        ui->compareRootLevel = GameObject::Create("Compare");
        ui->rewardRootLevel = GameObject::Create("Taken");
        ui->watchAdItemLevel = GameObject::Create("VideoOffer");
        ui->moneyPopupText = NewText("MoneyPopup", canvas->transform());
        money = Main::Sington()->GetUserData()->money.Get();
        world.Step();
    }
    void TearDown() override {
        engine::Time::timeScale = 1;
        engine::Resources::ClearCache();
        GameDataExtensions::ResetForTests();
        engine::DataTables::ResetForTests();
    }
    int Paid() const { return Prefs::GetInt("UserData_money", money) - money; }

    engine::testing::World world;
    GameObject* canvas = nullptr;
    CarParkUICtrl* ui = nullptr;
    int money = 0;
};

// A won level with one new star at 200 a star, multipleNum 2, a rewarded video ready (the ad services of the
// rules fixture): the choice is shown and nothing is paid until it is made; the watched video pays 400 once,
// declining pays 200 once; the taken row then counts up to what was paid. Without the choice the base is paid
// and shown at once.
TEST_F(LevelScreensTest, WonLevelRewardRowsAndTheVideoChoice) {
    enum class Choice { NoCompare, Video, Decline, PauseThenVideo };
    for (Choice c : {Choice::NoCompare, Choice::Video, Choice::Decline, Choice::PauseThenVideo}) {
        SCOPED_TRACE(static_cast<int>(c));
        engine::testing::World inner;
        const std::filesystem::path rules = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "rules";
        engine::Resources::SetRoot(rules / "resources");
        engine::Scenes::SetBuildListPath(rules / "scenes" / "build.json");
        SDKManager::firstInit = true;
        platform::ads::AdConfig config;
        config.rewardedUnitId = "video";
        config.interstitialUnitId = "inter";
        config.fillDelay = 0.1;
        platform::ads::AdSdk::Instance().Configure(config);
        ASSERT_TRUE(engine::Scenes::LoadNow("ingame"));
        platform::ads::AdSdk::Instance().ScriptFills(platform::ads::AdKind::Rewarded, {true});
        SetUp();
        SDKManager* sdk = SDKManager::Instance();
        ASSERT_NE(sdk, nullptr);
        ASSERT_TRUE(inner.RunUntil([&] { return sdk->IsRewardAdReady(); }, 5));
        auto* video = GameObject::Create("Video")->AddComponent<WatchAdButtonWithTwoStates>();
        video->OnReward.AddListener([this] { ui->GetReward(true); });
        video->availableObject = GameObject::Create("Ready");
        video->noAvailableObject = GameObject::Create("NoVideo");
        inner.Step();
        EXPECT_TRUE(video->availableObject->activeSelf());
        EXPECT_FALSE(video->noAvailableObject->activeSelf());

        ui->SetRewardInfo(c != Choice::NoCompare, 200, 1, 0, 12, 0.5f);
        EXPECT_EQ(ui->rewardBase.rewardTotal->text(), "200");
        EXPECT_EQ(ui->rewardAdd.rewardTotal->text(), "400");
        EXPECT_EQ(ui->rewardAdd.good1Price->text(), "x400");
        switch (c) {
            case Choice::NoCompare:
                EXPECT_EQ(Paid(), 200);
                EXPECT_TRUE(ui->rewardRootLevel->activeSelf());
                EXPECT_FALSE(ui->compareRootLevel->activeSelf());
                break;
            case Choice::Video:
                EXPECT_EQ(Paid(), 0);
                EXPECT_TRUE(ui->compareRootLevel->activeSelf());
                EXPECT_FALSE(ui->rewardRootLevel->activeSelf());
                video->OnRewardAdCompleted();  // the video was watched to its reward
                video->OnRewardAdCompleted();
                ui->GetReward(false);
                EXPECT_EQ(Paid(), 400);
                EXPECT_FALSE(ui->watchAdItemLevel->activeSelf());
                break;
            case Choice::Decline:
                ui->GetReward(false);
                ui->GetReward(false);
                EXPECT_EQ(Paid(), 200);
                EXPECT_TRUE(ui->watchAdItemLevel->activeSelf());
                break;
            case Choice::PauseThenVideo:
                // Minimised with the choice open: the base is paid and the choice closes; a video watched
                // afterwards pays nothing more.
                ui->OnApplicationPause(true);
                EXPECT_EQ(Paid(), 200);
                EXPECT_FALSE(ui->compareRootLevel->activeSelf());
                video->OnRewardAdCompleted();
                EXPECT_EQ(Paid(), 200);
                break;
        }
        EXPECT_TRUE(ui->rewardRootLevel->activeSelf());
        inner.RunFor(0.5);
        EXPECT_NE(ui->rewardGet.rewardTotal->text(), std::to_string(Paid())) << "counting starts after 1 s";
        inner.RunFor(1.7);
        EXPECT_EQ(ui->rewardGet.rewardTotal->text(), std::to_string(Paid()));
        EXPECT_EQ(ui->rewardGet.good1Num->text(), "x1");
        TearDown();
    }
}

// A total is counted up only when its text is shown and carries a counting animation; any other total, and
// every price and count, is copied at once.
TEST(RewardRows, OnlyAShownTotalWithACountingAnimationCountsUp) {
    const struct {
        bool animated, shown;
    } cases[] = {{true, true}, {false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.animated) + std::to_string(c.shown));
        engine::testing::World world;
        RewardInfo from, to;
        from.rewardTotal = NewText("From");
        from.good1Num = NewText("FromNum");
        to.rewardTotal = NewText("To");
        to.good1Num = NewText("ToNum");
        if (c.animated) to.rewardTotal->gameObject()->AddComponent<TextChangeAnimation>();
        to.rewardTotal->gameObject()->SetActive(c.shown);
        world.Step();
        from.SetValue(0, 3, 0, 0, 0, 0, 480);
        to.CopyValue(from);
        EXPECT_EQ(to.good1Num->text(), "x3");
        const bool counts = c.animated && c.shown;
        EXPECT_EQ(to.rewardTotal->text() == "480", !counts) << "copied at once unless it counts";
        world.RunFor(0.5);
        if (counts) {
            EXPECT_NE(to.rewardTotal->text(), "480") << "counting starts after 1 s";
        }
        world.RunFor(2.0);
        EXPECT_EQ(to.rewardTotal->text(), "480");
    }
}

// The career video pays the base total once more as the number it was given, also when the base row has no
// total text to show it.
TEST_F(LevelScreensTest, TheCareerVideoPaysTheBaseTotalAsANumber) {
    engine::testing::World inner;
    const std::filesystem::path rules = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "rules";
    engine::Resources::SetRoot(rules / "resources");
    engine::Scenes::SetBuildListPath(rules / "scenes" / "build.json");
    SDKManager::firstInit = true;
    platform::ads::AdConfig config;
    config.rewardedUnitId = "video";
    config.interstitialUnitId = "inter";
    config.fillDelay = 0.1;
    platform::ads::AdSdk::Instance().Configure(config);
    ASSERT_TRUE(engine::Scenes::LoadNow("ingame"));
    platform::ads::AdSdk::Instance().ScriptFills(platform::ads::AdKind::Rewarded, {true});
    SetUp();
    ASSERT_TRUE(inner.RunUntil([] { return SDKManager::Instance() && SDKManager::Instance()->IsRewardAdReady(); }, 5));
    ui->compareRootCareer = GameObject::Create("CareerCompare");
    ui->rewardRootCareer = GameObject::Create("CareerTaken");
    ui->SetCareerRewardInfo(2, 150, 3, 90, 0);  // no career row has a text
    EXPECT_EQ(Paid(), 0);
    ui->GetCareerReward(true);
    EXPECT_EQ(Paid(), 240);
    ui->GetCareerReward(true);
    EXPECT_EQ(Paid(), 240) << "one choice pays once";
    TearDown();
}

// The stored control type picks the layout shown; one beyond the layouts shows the last, a negative one the first.
TEST_F(LevelScreensTest, TheStoredControlTypeShowsItsLayoutClampedToTheLayouts) {
    for (int i = 0; i < 3; ++i) ui->ctrls.push_back(GameObject::Create("Layout" + std::to_string(i)));
    const struct {
        int stored;
        int shown;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {9, 2}, {-1, 0}};
    for (const auto& c : cases) {
        Prefs::SetInt("CtrlType", c.stored);
        ui->FreashCtrl();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ui->ctrls[static_cast<size_t>(i)]->activeSelf(), i == c.shown) << "stored " << c.stored;
    }
}

TEST_F(LevelScreensTest, ClockTextIsTruncatedMinutesAndSeconds) {
    const struct {
        float t;
        const char* text;
    } cases[] = {{125.9f, "02:05"}, {0, "00:00"}, {59.99f, "00:59"}, {3600, "60:00"}, {1, "00:01"}};
    for (const auto& c : cases) EXPECT_EQ(CarParkUICtrl::GetTimeString(c.t), c.text) << c.t;
}

// "+N" floats up and N is credited when it ends; leaving the level (the screen destroyed) during the pop-up
// credits it at once, and only once; so does the application pausing.
TEST_F(LevelScreensTest, MoneyPopUpCreditsWhenItEndsOrWhenTheLevelIsLeft) {
    ui->ShowMoneyReward(75);
    EXPECT_EQ(ui->moneyPopupText->text(), "+75");
    EXPECT_TRUE(ui->moneyPopupText->gameObject()->activeSelf());
    EXPECT_EQ(Paid(), 0);
    EXPECT_EQ(ui->pendingMoney(), 75);
    world.RunFor(ui->moneyPopupTime + 0.1);
    EXPECT_EQ(Paid(), 75);
    EXPECT_EQ(ui->pendingMoney(), 0);
    EXPECT_FALSE(ui->moneyPopupText->gameObject()->activeSelf());
    EXPECT_EQ(ui->nowGameGetMoney, 75);

    ui->ShowMoneyReward(50);
    ui->ShowMoneyReward(60);
    world.RunFor(0.3);
    ui->OnApplicationPause(true);
    EXPECT_EQ(Paid(), 185);
    world.RunFor(2);
    EXPECT_EQ(Paid(), 185) << "paid once";

    ui->ShowMoneyReward(90);
    world.RunFor(0.3);
    engine::Destroy(canvas);
    world.Step();
    EXPECT_EQ(Paid(), 275);
    world.RunFor(3);
    EXPECT_EQ(Paid(), 275);
}

// The dock guide shows on the showing whose stored count equals showDockIndex (the second with the default 1),
// never again; each showing is counted. A shown guide makes the next move free.
TEST_F(LevelScreensTest, ChangePositionGuideShowsOnItsShowingOnly) {
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        if (Guider* g = Guider::instance.Get()) engine::Destroy(g->gameObject());
        world.Step();
        ui->isFree = false;
        ui->ShowGuider(false);
        shown.push_back(Guider::instance.Get() != nullptr);
        EXPECT_EQ(ui->isFree, shown.back());
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(Prefs::GetInt("ShowGuideDock", 0), 4);
    ui->ShowGuider(true);  // the factory guide: showFactoryIndex 0, the first showing
    EXPECT_NE(Guider::instance.Get(), nullptr);
    EXPECT_EQ(Prefs::GetInt("ShowGuideFactory", 0), 1);
}

// The crane hints appear only on level 1, the start-flow one 2 s after its button, and go with the button.
TEST_F(LevelScreensTest, CraneHintsOnlyOnTheFirstLevel) {
    ui->startFluidButton = GameObject::Create("StartFluid")->AddComponent<engine::ui::Button>();
    ui->forceReleaseButton = GameObject::Create("Release")->AddComponent<engine::ui::Button>();
    Main::Sington()->SetNowlevel(2);
    EXPECT_TRUE(ui->ToggleStartFluidButton(true));
    ui->ToggleReleaseCargoButton(true, true);
    EXPECT_FALSE(ui->startSimulateFluidTip);
    EXPECT_FALSE(ui->forceReleaseWaterPipeTip);
    EXPECT_TRUE(ui->startFluidButton->gameObject()->activeSelf());
    ui->ToggleStartFluidButton(false);
    ui->ToggleReleaseCargoButton(false, false);
    EXPECT_FALSE(ui->startFluidButton->gameObject()->activeSelf());

    Main::Sington()->SetNowlevel(1);
    ui->ToggleStartFluidButton(true);
    ui->ToggleReleaseCargoButton(true, true);
    ASSERT_TRUE(ui->startSimulateFluidTip);
    ASSERT_TRUE(ui->forceReleaseWaterPipeTip);
    EXPECT_FALSE(ui->startSimulateFluidTip->activeSelf());
    world.RunFor(0.6);
    EXPECT_TRUE(ui->forceReleaseWaterPipeTip->activeSelf());
    EXPECT_FALSE(ui->startSimulateFluidTip->activeSelf());
    ui->ToggleStartFluidButton(false);  // before its 2 s: it never shows
    world.RunFor(2);
    EXPECT_FALSE(ui->startSimulateFluidTip->activeSelf());
    EXPECT_FALSE(ui->startFluidButton->gameObject()->activeSelf());
}

// The truck mission info: the intro opens 3 s after, writes reward and time, and at its end shows the info
// again; the marker runs along the bar up to twice the target and the target time turns red when beyond.
TEST_F(LevelScreensTest, TruckMissionInfoAndIntro) {
    GameObject* info = GameObject::Create("MissionInfo");
    ui->hideinTruckGame = {info};
    ui->missionReward = NewText("Reward");
    ui->missionTargetTime = NewText("Target");
    ui->currentTime = NewText("Now");
    ui->timeRect = GameObject::CreateWithTransform<engine::ui::RectTransform>("Marker")
                       ->GetComponent<engine::ui::RectTransform>();
    ui->spriteWidth = 230;
    ui->startAnchorPosition = {10, 0};
    ui->currentAnchorPosition = {0, 4};
    ui->ToggleMissionInfo(false, 1, 1000);
    EXPECT_FALSE(info->activeSelf());
    ui->ToggleMissionInfo(true, 90, 800);
    EXPECT_EQ(ui->missionTargetTime->text(), "01:30");
    EXPECT_EQ(ui->missionReward->text(), "800");
    world.RunFor(2.9);
    auto* stack = Varnel::Widget::WidgetManager::Instance();
    EXPECT_EQ(stack->nowStackSize(), 0);
    world.RunFor(0.2);
    ASSERT_EQ(stack->nowStackSize(), 1);
    auto* intro = dynamic_cast<Varnel::Widget::MissionW*>(stack->GetTopWidget());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->missionReward->text(), "800");
    EXPECT_EQ(intro->missionTime->text(), "90");
    EXPECT_FALSE(info->activeSelf());
    world.RunFor(2 + intro->animationTime + 0.3);
    EXPECT_TRUE(info->activeSelf());
    EXPECT_EQ(stack->nowStackSize(), 0);

    const struct {
        float now;
        float x;
    } marks[] = {{0, 10}, {45, 67.5f}, {90, 125}, {180, 240}, {400, 240}};
    for (const auto& m : marks) {
        ui->ChangeInfo(700, 90, m.now);
        EXPECT_FLOAT_EQ(ui->timeRect->anchoredPosition().x, m.x) << m.now;
        EXPECT_FLOAT_EQ(ui->timeRect->anchoredPosition().y, 4);
    }
    EXPECT_EQ(ui->currentTime->text(), "06:40");
    ui->ChangeInfo(650, true);
    EXPECT_EQ(ui->missionTargetTime->color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(ui->missionReward->text(), "650");
    ui->ChangeInfo(650, false);
    EXPECT_EQ(ui->missionTargetTime->color, engine::Color(1, 1, 1, 1));
}

// Quitting from the pause panel: its tween hides, then 1 s later (real time, also while the game is stopped) the
// pause panel goes and the win panel opens.
TEST_F(LevelScreensTest, QuitFromPauseOpensTheWinPanel) {
    ui->pause = GameObject::Create("Pause");
    ui->win = GameObject::Create("Win");
    ui->win->SetActive(false);
    engine::Time::timeScale = 0;
    ui->OpenQuiteInPause();
    world.RunFor(0.9);
    EXPECT_TRUE(ui->pause->activeSelf());
    world.RunFor(0.2);
    EXPECT_FALSE(ui->pause->activeSelf());
    EXPECT_TRUE(ui->win->activeSelf());
}

}  // namespace
