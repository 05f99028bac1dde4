// The menus played end to end on the shipped content with clicks on the screens' buttons: the title screen, the
// city screen, the garage, the mode screen, the parking level list, level 1 won by the scripted driver, NEXT into level 2, its pause
// panel back to the garage; the progress is in the store afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/game_data_extensions.h"
#include "core/level_data_record.h"
#include "core/level_select.h"
#include "core/loading.h"
#include "core/main.h"
#include "engine/core/game_object.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/vehicle/car_controller.h"
#include "metagame/mode_info.h"
#include "metagame/mode_select.h"
#include "ui/widget_manager.h"

#include "../support/scripted_driver.h"
#include "../support/shipped_content.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Scenes;

class MenusE2ETest : public ::testing::Test {
protected:
    MenusE2ETest() {
        parksim::testing::UseShippedContent();
        ModeSelect::isFirstShowUp = true;
    }
    ~MenusE2ETest() override {
        parksim::testing::ClearLoadedContent();
        engine::Input::ClearAxis("Vertical");
        ModeSelect::isFirstShowUp = true;
    }

    std::string ActiveName() const { return Scenes::ActiveScene() ? Scenes::ActiveScene()->name() : ""; }
    CarParkGameRule* Rule() { return CarParkGameRule::Instance(); }
    bool InScene(const std::string& name) { return world.RunUntil([&] { return ActiveName() == name; }, 15); }
    // A click on the named button, as a tap releases it.
    bool Click(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        auto* button = go ? go->GetComponent<engine::ui::Button>() : nullptr;
        if (!button || !go->activeInHierarchy()) return false;
        button->Press();
        return true;
    }
    bool LevelReady(int n) {
        return world.RunUntil(
            [&] {
                return ActiveName() == "ingame" && Rule() && Rule()->time < 50 && Rule()->userCar.Get() &&
                       GameObject::Find("Level" + std::to_string(n)) != nullptr;
            },
            15);
    }
    engine::testing::World world;
};

TEST_F(MenusE2ETest, TitleGarageModeLevelListWinNextAndBackToTheGarage) {
    ASSERT_TRUE(Scenes::Load("Cover"));
    world.Steps(3);
    ASSERT_TRUE(Click("Canvas/Menu/PlayButton"));
    // The title's PLAY opens the city screen; its NEXT the garage of the city chosen (the first, on a fresh install).
    ASSERT_TRUE(InScene("SceneSelect"));
    world.Steps(3);
    ASSERT_TRUE(Click("Canvas/NextButton"));
    ASSERT_TRUE(InScene("Garage"));
    world.Steps(3);
    EXPECT_NE(GameObject::Find("scene1"), nullptr);
    // The garage's PLAY opens the mode screen over it.
    ASSERT_TRUE(Click("Canvas/OverviewPanel/PlayButton"));
    world.RunFor(0.5);
    auto* modes = engine::FindObjectOfType<ModeSelect>();
    ASSERT_NE(modes, nullptr);
    ASSERT_NE(modes->currentModeButton.Get(), nullptr);
    EXPECT_EQ(modes->currentModeButton->modeName, "PARKING");  // the first choice of a fresh install
    ASSERT_TRUE(Click("Canvas/ModesSelectPanel/Modes/TRUCK"));  // buttons take their mode names; a locked mode can be looked at but not played
    ASSERT_TRUE(Click("Canvas/ModesSelectPanel/PlayButton"));
    world.RunFor(0.5);
    EXPECT_EQ(ActiveName(), "Garage");
    ASSERT_TRUE(Click("Canvas/ModesSelectPanel/Modes/PARKING"));
    EXPECT_EQ(engine::Prefs::GetInt("LastChooseModeIndex", -1), 0);
    ASSERT_TRUE(Click("Canvas/ModesSelectPanel/PlayButton"));
    world.RunFor(0.5);

    // The level list: the levels of the first city, the first open.
    auto* list = engine::FindObjectOfType<LevelSelect>();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->levelList.size(), 3u);
    EXPECT_EQ(static_cast<int>(list->levelList.size()), LevelSelect::GetNowModeLevelCount());
    EXPECT_EQ(Varnel::Widget::WidgetManager::Instance()->GetTopWidget()->Id(), Varnel::Widget::WidgetName::LevelSelectPanel);
    auto* second = list->levelList[1]->GetComponent<LevelIcon>();
    EXPECT_TRUE(second->islock);
    second->gameObject()->GetComponent<engine::ui::Button>()->Press();
    world.Step();
    EXPECT_EQ(ActiveName(), "Garage");
    list->levelList[0]->GetComponent<engine::ui::Button>()->Press();
    ASSERT_TRUE(LevelReady(1));

    // Level 1 won by the scripted driver, which steers only through the player's axes.
    parksim::testing::ScriptedDriver driver;
    const bool won = world.RunUntil(
        [&] {
            driver.Tick();
            return Rule()->iswin || Rule()->isFail;
        },
        120);
    driver.Release();
    ASSERT_TRUE(won && Rule()->iswin) << "clock " << Rule()->time << " s";
    world.RunFor(1.5);
    // Normal play from the title to the won level says nothing at warning or error level.
    for (const auto& line : world.log().lines())
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;

    // NEXT plays level 2; its pause panel leads back to the garage.
    GameObject* next = Rule()->uiCtrl->nextlevelButton.Get();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return next->activeInHierarchy(); }, 8));
    next->GetComponent<engine::ui::Button>()->Press();
    ASSERT_TRUE(LevelReady(2));
    EXPECT_EQ(Main::Sington()->nowlevel(), 2);
    ASSERT_TRUE(world.RunUntil([&] { return Click("Canvas/PauseButton") && Rule()->isPause; }, 8));
    world.Step();
    ASSERT_TRUE(Click("Canvas/PausePanel/Card/GarageButton"));
    ASSERT_TRUE(InScene("Garage"));

    // The list shows the progress: level 1 with three stars, level 2 open; the mode screen is the other way in
    // (after the last level of a city), and its back button returns to the garage.
    ASSERT_TRUE(Click("Canvas/OverviewPanel/PlayButton"));
    world.RunFor(0.5);
    ASSERT_TRUE(Click("Canvas/ModesSelectPanel/PlayButton"));
    world.RunFor(0.5);
    list = engine::FindObjectOfType<LevelSelect>();
    ASSERT_NE(list, nullptr);
    auto* first = list->levelList[0]->GetComponent<LevelIcon>();
    EXPECT_EQ(first->starCount, 3);
    EXPECT_TRUE(first->star->activeSelf());
    EXPECT_FALSE(list->levelList[1]->GetComponent<LevelIcon>()->islock);
    ASSERT_TRUE(Click("Canvas/LevelSelectPanel/BackButton"));
    world.RunFor(1.2);
    EXPECT_EQ(Varnel::Widget::WidgetManager::Instance()->nowStackSize(), 0);
    EXPECT_EQ(ActiveName(), "Garage");
    ASSERT_TRUE(Click("Canvas/OverviewPanel/PlayButton"));
    world.RunFor(0.5);
    EXPECT_EQ(engine::FindObjectOfType<ModeSelect>()->currentModeButton->modeName, "PARKING");  // the last choice

    // The progress is in the store: read afresh from it.
    GameDataExtensions::ResetForTests();
    auto one = GameDataExtensions::TryGetCustom<LevelDataRecord>("level1");
    auto two = GameDataExtensions::TryGetCustom<LevelDataRecord>("level2");
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(one->isCompleted.Get());
    EXPECT_EQ(one->nowStars.Get(), 3);
    EXPECT_TRUE(two->isunlock.Get());
    EXPECT_EQ(Main::Sington()->nowlevel(), 2);
    EXPECT_EQ(ModeInfo::GetSington()->nowModeType(), ModeTypes::Mission);
}

}  // namespace
