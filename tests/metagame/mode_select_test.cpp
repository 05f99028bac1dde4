// The mode screen: preselection by its flags, the stored last choice, unlocking a mode (and entering it at once)
// and where each mode button leads; the mode decorations.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/loading.h"
#include "core/main.h"
#include "core/unlock_item_record.h"
#include "core/notification_center.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/world.h"
#include "engine/ui/text.h"
#include "metagame/mode_info.h"
#include "metagame/mode_select.h"
#include "metagame/unlock_type_panel.h"
#include "ui/widget.h"
#include "ui/widget_manager.h"

namespace {

using engine::GameObject;
using engine::Prefs;
using Varnel::Widget::WidgetManager;
using Varnel::Widget::WidgetName;

class ModeSelectTest : public ::testing::Test {
protected:
    ModeSelectTest() {
        const auto root = std::filesystem::path(PARKSIM_SOURCE_DIR);
        engine::Resources::SetRoot(root / "assets" / "resources");
        engine::Scenes::SetBuildListPath(root / "tests" / "fixtures" / "rules" / "scenes" / "build.json");
        ModeSelect::isFirstShowUp = true;
        Loading::loadName.clear();
    }
    ~ModeSelectTest() override { ModeSelect::isFirstShowUp = true; }

    template <class B>
    B* Button(const std::string& name, float x) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(screen->transform(), false);
        go->transform()->SetPosition(engine::Vector3(x, 0, 0));
        B* b = go->AddComponent<B>();
        b->modeName = name;
        GameObject* locked = GameObject::Create(name + "Locked");
        GameObject* open = GameObject::Create(name + "Open");
        GameObject* chosen = GameObject::Create(name + "Chosen");
        b->lockStateItems = {locked};
        b->hasUnLockStateItems = {open};
        b->selectFlags = {chosen};
        return b;
    }
    // Level, Truck (locked), Crane (locked) from left to right, in a screen made with the given flags.
    ModeSelect* Screen(bool lockMode, bool onlyFirst, bool lastMode) {
        screen = GameObject::Create("ModesScreen");
        level = Button<ModeSelect_Level>("Level", 0);
        truck = Button<ModeSelect_Truck>("Truck", 100);
        crane = Button<ModeSelect_Crane>("Crane", 200);
        unlock = GameObject::Create("Unlock");
        truck->unLockType = unlock->AddComponent<UnlockTypePanel>();
        // Modes with something to play (the shipped truck and crane templates are not made yet).
        truck->levelTemplate = crane->levelTemplate = "Level/Level1";
        ModeSelect* select = screen->AddComponent<ModeSelect>();
        select->initWithLockMode = lockMode;
        select->onlyFirstShowInitWithLockMode = onlyFirst;
        select->initWithLastMode = lastMode;
        select->GetModeList();
        world.Step();
        return select;
    }

    engine::testing::World world;
    GameObject* screen = nullptr;
    GameObject* unlock = nullptr;
    ModeSelect_Level* level = nullptr;
    ModeSelect_Truck* truck = nullptr;
    ModeSelect_Crane* crane = nullptr;
};

TEST_F(ModeSelectTest, PreselectionFollowsTheFlagsAndTheStoredChoice) {
    ModeSelect* first = Screen(true, true, false);
    ASSERT_EQ(first->modeList.size(), 3u);
    EXPECT_EQ(first->modeList[0].Get(), level);  // sorted by x
    EXPECT_EQ(first->currentModeButton.Get(), truck);  // the first locked mode on the first screen of the run
    EXPECT_EQ(ModeSelect::LastChooseModeIndex(), 1);
    EXPECT_TRUE(truck->selectFlags[0]->activeSelf());
    EXPECT_TRUE(truck->lockStateItems[0]->activeSelf());
    EXPECT_FALSE(truck->hasUnLockStateItems[0]->activeSelf());
    first->OnModeSelect(level);
    EXPECT_EQ(ModeSelect::LastChooseModeIndex(), 0);
    EXPECT_FALSE(truck->selectFlags[0]->activeSelf());
    engine::Destroy(screen);
    world.Step();

    // A second screen of the run with only-first-show: no locked preselection, the last button.
    ModeSelect* second = Screen(true, true, false);
    EXPECT_EQ(second->currentModeButton.Get(), crane);
    engine::Destroy(screen);
    world.Step();

    // With the last choice: the stored index, and an index outside the list keeps the default.
    Prefs::SetInt("LastChooseModeIndex", 0);
    EXPECT_EQ(Screen(false, false, true)->currentModeButton.Get(), level);
    engine::Destroy(screen);
    world.Step();
    for (int bad : {3, -1, 99}) {
        Prefs::SetInt("LastChooseModeIndex", bad);
        ModeSelect* s = Screen(false, false, true);
        EXPECT_EQ(s->currentModeButton.Get(), crane) << bad;
        EXPECT_EQ(ModeSelect::LastChooseModeIndex(), 2) << bad;
        engine::Destroy(screen);
        world.Step();
    }
    // A null button is refused.
    ModeSelect* s = Screen(false, false, false);
    s->OnModeSelect(nullptr);
    EXPECT_TRUE(world.log().Contains("Null evt Error"));
    EXPECT_EQ(s->currentModeButton.Get(), crane);
}

TEST_F(ModeSelectTest, UnlockingTheTruckWithAutoEnterStoresItAndLoadsTheLevelScene) {
    Screen(true, false, false);
    truck->autoEnterModeAfterUnlock = true;
    truck->FreshModeInfo();
    UnlockTypePanel* panel = truck->unLockType.Get();
    ASSERT_TRUE(panel->successCallback);
    ASSERT_TRUE(panel->checkAfterSuccessCallback);
    // The unlock widget's success sequence: the owner's success, then the after-success call.
    panel->successCallback();
    panel->afterSuccessCallback();
    EXPECT_EQ(Prefs::GetInt("TruckIsUnlock", 0), 1);
    EXPECT_TRUE(truck->hasUnLockStateItems[0]->activeSelf());
    EXPECT_EQ(ModeInfo::GetSington()->nowModeType(), ModeTypes::Truck);
    EXPECT_EQ(Loading::loadName, "ingame");
}

// A locked mode costs its row's price through its unlock widget from the start (selected or not), which shows
// that price and the row's routes: too little money unlocks nothing and takes nothing, enough pays the price.
TEST_F(ModeSelectTest, AModeCostsItsPriceAndOffersItsRoutes) {
    GameObject* screenObject = GameObject::Create("ModesScreen");
    screen = screenObject;
    truck = Button<ModeSelect_Truck>("Truck", 100);
    truck->unLockItemPrice = "mode_truck";
    truck->levelTemplate = "Level/Level1";  // a mode whose content exists
    GameObject* widget = GameObject::Create("Unlock");
    UnlockTypePanel* panel = widget->AddComponent<UnlockTypePanel>();
    panel->coinUnlockRoot = GameObject::Create("Cash");
    panel->watchUnlockRoot = GameObject::Create("Video");
    panel->coinPriceText = GameObject::Create("Price")->AddComponent<engine::ui::Text>();
    truck->unLockType = panel;
    world.Step();  // the buttons start; nothing is selected
    const int price = GameDataExtensions::TryGetCustom<UnLockItemRecord>("mode_truck")->coin.Get();
    ASSERT_GT(price, 0);
    EXPECT_EQ(panel->coinPriceText->text(), std::to_string(price));
    EXPECT_TRUE(panel->coinUnlockRoot->activeSelf());
    EXPECT_TRUE(panel->watchUnlockRoot->activeSelf());

    Main::Sington()->GetUserData()->money = price - 1;
    panel->UnLockByCashBuy();
    EXPECT_FALSE(truck->isUnlock());
    EXPECT_EQ(Main::Sington()->GetUserData()->money.Get(), price - 1);
    InfoWindowsCtrl::ClearInfo();

    Main::Sington()->GetUserData()->money = price + 10;
    panel->UnLockByCashBuy();
    EXPECT_TRUE(truck->isUnlock());
    EXPECT_EQ(Main::Sington()->GetUserData()->money.Get(), 10);
}

TEST_F(ModeSelectTest, CraneLoadsTheLevelSceneTheFirstTimeAndOpensThePipeListLater) {
    GameObject* stackObject = GameObject::Create("Widgets");
    stackObject->AddComponent<WidgetManager>();
    Screen(false, false, false);
    crane->PlayMode();
    EXPECT_EQ(Loading::loadName, "ingame");
    EXPECT_EQ(Prefs::GetInt("HasEnter Crane", 0), 1);
    EXPECT_EQ(ModeInfo::GetSington()->nowModeType(), ModeTypes::Crane);
    Loading::loadName.clear();
    crane->PlayMode();
    EXPECT_EQ(Loading::loadName, "");
    ASSERT_NE(WidgetManager::Instance()->GetTopWidget(), nullptr);
    EXPECT_EQ(WidgetManager::Instance()->GetTopWidget()->Id(), WidgetName::PipeLevel);
    // The parking mode opens its level list in place of the mode screen.
    level->PlayMode();
    EXPECT_EQ(ModeInfo::GetSington()->nowModeType(), ModeTypes::Mission);
    EXPECT_EQ(WidgetManager::Instance()->GetTopWidget()->Id(), WidgetName::LevelSelectPanel);
}

// A mode whose level content is missing: stored as unlocked or not, it stays locked, offers no unlock and cannot
// be played.
TEST_F(ModeSelectTest, AModeWithoutItsLevelContentStaysLockedAndOffersNoUnlock) {
    ModeSelect* select = Screen(false, false, false);
    const std::string missing = "Level/NoSuchModeContent";
    const ModeSelect_Crane shippedCrane;
    ASSERT_FALSE(engine::Resources::Exists<engine::Template>(missing));
    truck->levelTemplate = missing;
    crane->levelTemplate = missing;
    ModeInfo::GetSington()->SetTruckIsUnlock(true);
    ModeInfo::GetSington()->SetCranesIsUnlock(true);
    for (ModeSelectBaseButton* b : std::vector<ModeSelectBaseButton*>{truck, crane}) {
        SCOPED_TRACE(b->modeName);
        EXPECT_FALSE(b->HasContent());
        EXPECT_FALSE(b->isUnlock());
        select->OnModeSelect(b, true);
        EXPECT_TRUE(b->lockStateItems[0]->activeSelf());
        EXPECT_FALSE(b->hasUnLockStateItems[0]->activeSelf());
        select->OnPlayCurrentSeelctMode();
        EXPECT_EQ(Loading::loadName, "");
    }
    EXPECT_FALSE(unlock->activeSelf()) << "no unlock offered for a mode with nothing to play";
    truck->UnlockSuccess();
    EXPECT_FALSE(truck->isUnlock());
    EXPECT_TRUE(level->isUnlock());
    crane->levelTemplate = shippedCrane.levelTemplate;
    EXPECT_TRUE(crane->HasContent());
    EXPECT_TRUE(crane->isUnlock());
}

TEST_F(ModeSelectTest, DecorationsFollowTheCurrentModeAndTheUnlockStates) {
    Screen(false, false, false);
    GameObject* career = GameObject::Create("Career");
    auto* careerButton = career->AddComponent<ModeSelect_Career>();
    EXPECT_FALSE(careerButton->isUnlock());
    EXPECT_FALSE(careerButton->IsCurrentMode());

    GameObject* setterObject = GameObject::Create("Decor");
    auto* setter = setterObject->AddComponent<ModeSelectUISetter>();
    GameObject* levelDecor = GameObject::Create("LevelDecor");
    GameObject* truckDecor = GameObject::Create("TruckDecor");
    setter->modeItems.resize(2);
    setter->modeItems[0].modeType = level;
    setter->modeItems[0].items = {levelDecor};
    setter->modeItems[1].modeType = truck;
    setter->modeItems[1].items = {truckDecor};
    world.Step();
    EXPECT_TRUE(levelDecor->activeSelf());
    EXPECT_FALSE(truckDecor->activeSelf());
    truck->SaveChangeMode();  // posts "SetModeUI"
    EXPECT_FALSE(levelDecor->activeSelf());
    EXPECT_TRUE(truckDecor->activeSelf());

    // One object: unlocked-state object of the parking mode and locked-state object of the truck: stays shown.
    GameObject* shared = GameObject::Create("Shared");
    level->hasUnLockStateItems.push_back(shared);
    truck->lockStateItems.push_back(shared);
    shared->SetActive(false);
    auto* states = GameObject::Create("States")->AddComponent<ModeUnlockStateItems>();
    states->modeList = {level, truck, crane};
    world.Step();
    EXPECT_TRUE(shared->activeSelf());
    EXPECT_TRUE(truck->lockStateItems[0]->activeSelf());
    EXPECT_FALSE(truck->hasUnLockStateItems[0]->activeSelf());
}

}  // namespace

namespace {

// The shipped mode screen tags the card of the current mode, and the tag moves when another mode is played.
TEST_F(ModeSelectTest, TheShippedScreenTagsTheCardOfTheCurrentMode) {
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Truck);
    auto t = engine::Resources::Load<engine::Template>("UI/Panels/ModesSelectPanel");
    ASSERT_NE(t, nullptr);
    GameObject* panel = engine::Instantiate(*t);
    world.Steps(2);
    auto tagShown = [&](const char* card) {  // the cards carry their mode's name once started
        engine::Transform* tag = panel->transform()->Find(std::string("Modes/") + card + "/Current");
        return tag != nullptr && tag->gameObject()->activeSelf();
    };
    EXPECT_TRUE(tagShown("TRUCK"));
    EXPECT_FALSE(tagShown("PARKING"));
    EXPECT_FALSE(tagShown("CRANE"));
    auto* parking = panel->transform()->Find("Modes/PARKING")->GetComponent<ModeSelect_Level>();
    ASSERT_NE(parking, nullptr);
    parking->SaveChangeMode();  // what playing the parking card stores and posts
    world.Step();
    EXPECT_TRUE(tagShown("PARKING"));
    EXPECT_FALSE(tagShown("TRUCK"));
}

}  // namespace
