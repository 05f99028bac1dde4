// The level list: the icons of the current mode and city with their looks and reward slots, the page the list
// opens on, playing an open level, claiming the rewards of completed levels (granted first, then one tip per
// item in list order), the crane list on its fixed places, and the refresh on "UnlockAllLevels".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/level_data_record.h"
#include "core/level_list_maker.h"
#include "core/level_select.h"
#include "core/loading.h"
#include "core/main.h"
#include "core/notification_center.h"
#include "core/page_select.h"
#include "core/unlock_item_record.h"
#include "core/user_data_record.h"
#include "engine/core/game_object.h"
#include "engine/data/data_tables.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "metagame/mode_info.h"
#include "metagame/unlock_type_panel.h"
#include "ui/image_sprite_size_setter.h"
#include "ui/widget.h"
#include "ui/widget_manager.h"

namespace {

using engine::GameObject;
using engine::ui::RectTransform;
using Varnel::Widget::WidgetManager;
using Varnel::Widget::WidgetName;

// The level counts, reward amounts and lock states expected below come from the data under this
// folder, so an edit to that data has to be matched in the tests.
const std::filesystem::path kRoot = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "levels";

// Creates the object with a RectTransform in place of a plain transform, which the static_casts to
// RectTransform in this file depend on. A null parent makes a root object.
GameObject* Ui(const std::string& name, GameObject* parent) {
    return GameObject::CreateWithTransform<RectTransform>(name, parent ? parent->transform() : nullptr);
}
// Returns the new component and not its object, so the result can be assigned straight to a field
// of a look, slot or layout.
template <class C>
C* UiWith(const std::string& name, GameObject* parent) {
    return Ui(name, parent)->AddComponent<C>();
}

// Gives the stored record itself: a test that sets a flag through it changes what the icons show
// after a refresh. Callers dereference the result at once, so the key must exist.
std::shared_ptr<LevelDataRecord> Row(const std::string& key) {
    return GameDataExtensions::TryGetCustom<LevelDataRecord>(key);
}

class LevelSelectTest : public ::testing::Test {
protected:
    // The cache, the tables and the record store are static and outlive a test, so they are
    // emptied before a list reads them. The world member is built before this body runs, which is
    // why objects can already be created here.
    LevelSelectTest() {
        engine::Resources::SetRoot(kRoot / "resources");
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Scenes::SetBuildListPath(std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "rules" /
                                         "scenes" / "build.json");
        Loading::loadName.clear();
        GameObject* canvas = Ui("UICanvas", nullptr);
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->SetTag("Parent");
        // The widget manager has to exist before List() is called, because building a list can
        // open a reward tip at once.
        GameObject::Create("WidgetManager")->AddComponent<WidgetManager>();
    }
    // Runs while the world member still exists, as members are destroyed after this body. The
    // resets keep this test's records and resources out of the next one.
    ~LevelSelectTest() override {
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
    }

    // A list screen with a maker, a swiper and an icon template with every part of the look.
    LevelSelect* List(int anchors = 0, bool offerAndLayouts = false) {
        // The whole screen is put together first and the references are filled in after the
        // components are added. The list can therefore build its icons no earlier than the Step at
        // the end, when maker, swiper and template are all assigned.
        GameObject* screen = Ui("LevelList", nullptr);
        GameObject* content = Ui("Content", screen);
        GameObject* icon = Ui("Icon", content);
        icon->AddComponent<engine::ui::Button>();
        auto* look = icon->AddComponent<LevelIcon>();
        look->levelText = UiWith<engine::ui::Text>("Number", icon);
        look->lockLevelText = UiWith<engine::ui::Text>("LockNumber", icon);
        look->lockedRoot = Ui("Locked", icon);
        look->lockimage = UiWith<engine::ui::Image>("Lock", look->lockedRoot.Get());
        look->star = Ui("Stars", icon);
        for (int i = 0; i < 3; ++i) look->stars.push_back(UiWith<engine::ui::Image>("Star", look->star.Get()));
        look->levelRewardRoot = Ui("Rewards", icon);
        // Two slots are enough for the richest level checked here, level 2 with its 200 and 100.
        // The slot is copied into the vector, but the copy still refers to the same objects.
        for (int i = 0; i < 2; ++i) {
            LevelRewardInfo slot;
            slot.rewardRoot = Ui("Slot" + std::to_string(i), look->levelRewardRoot.Get());
            slot.rewardImg = UiWith<engine::ui::Image>("Img", slot.rewardRoot.Get());
            slot.rewardText = UiWith<engine::ui::Text>("Text", slot.rewardRoot.Get());
            look->levelReward.push_back(slot);
        }
        if (offerAndLayouts) {
            // Reward layouts for one item and for two joined by a connector.
            for (int n = 1; n <= 2; ++n) {
                ItemsLayout layout;
                layout.layoutRoot = Ui("Layout" + std::to_string(n), icon);
                // Layout n gets n icons and n texts, and it is stored at index n - 1, so the
                // layout for two rewards is itemLayout[1].
                for (int i = 0; i < n; ++i) {
                    layout.iconImages.push_back(UiWith<ImageSpriteSizeSetter>("Icon", layout.layoutRoot.Get()));
                    layout.itemInfoTexts.push_back(UiWith<engine::ui::Text>("Info", layout.layoutRoot.Get()));
                }
                if (n == 2) layout.itemConnectors.push_back(Ui("Plus", layout.layoutRoot.Get()));
                look->itemLayout.push_back(layout);
            }
        }
        auto* maker = content->AddComponent<LevelListMaker>();
        maker->copyLevel = icon;
        maker->useHor = true;
        auto* pages = content->AddComponent<SelectType1>();
        pages->rectTransfrom = static_cast<RectTransform*>(content->transform());
        auto* list = screen->AddComponent<LevelSelect>();
        list->maker = maker;
        list->pageSelect = pages;
        if (offerAndLayouts) {
            GameObject* offerGo = Ui("AllLevels", screen);
            auto* offer = offerGo->AddComponent<UnlockAllItems_Levels>();
            offer->unlockTypePanel = UiWith<UnlockTypePanel>("Unlock", offerGo);
            // This name must equal the notification the list listens for. With another name the
            // records would be unlocked while the icons went on showing their locks.
            offer->unlockSuccessMessages = {"UnlockAllLevels"};
            list->unlockAllLevels = offer;
        }
        for (int i = 0; i < anchors; ++i) {
            GameObject* a = Ui("Anchor" + std::to_string(i), screen);
            // Places stand 100 units apart at height 50: anchor 0 at (0, 50), anchor 1 at (100,
            // 50). The crane test compares its second icon with the latter.
            static_cast<RectTransform*>(a->transform())->SetAnchoredPosition(engine::Vector2(100.0f * i, 50));
            list->anchorPosition.push_back(a);
        }
        // The icons are created during this step, so levelList can be read as soon as List()
        // returns.
        world.Step();
        return list;
    }
    // Takes the zero-based place in the list, so level 5 is index 4. at() throws on an index past
    // the end, which fails the test instead of reading foreign memory.
    LevelIcon* Icon(LevelSelect* list, size_t i) { return list->levelList.at(i)->GetComponent<LevelIcon>(); }
    // Looks at the object's own flag and ignores its parents, so a part can count as shown while
    // the group above it is hidden.
    static bool Shown(engine::Component* c) { return c->gameObject()->activeSelf(); }
    Varnel::Widget::Widget* Top() { return WidgetManager::Instance()->GetTopWidget(); }
    // Needs an open widget, since Top() is dereferenced unchecked; the caller asserts that first.
    // Inactive children are searched too, and an empty string means that no text object is called
    // "ItemText".
    std::string TopTipText() {
        for (auto* t : Top()->GetComponentsInChildren<engine::ui::Text>(true))
            if (t->gameObject()->name() == "ItemText") return t->text();
        return "";
    }

    engine::testing::World world;
};

TEST_F(LevelSelectTest, IconsShowTheLevelsOfTheCityWithTheirStateAndRewardSlots) {
    LevelSelect* list = List();
    ASSERT_EQ(list->levelList.size(), 22u);  // the second city's and the pipe levels are not listed
    EXPECT_EQ(LevelSelect::GetNowModeLevelCount(), 22);
    struct Case { size_t index; int level; bool lock; int stars; bool starGroup; bool lockedRoot; };
    const Case cases[] = {
        {0, 1, false, 3, true, false},  // three stars
        {1, 2, false, 1, true, false},  // one star
        {3, 4, false, 0, false, true},  // open without stars: the number on the locked plate, no lock
        {4, 5, true, 0, false, true},   // locked: no number at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelIcon* icon = Icon(list, c.index);
        EXPECT_EQ(icon->level, c.level);
        EXPECT_EQ(icon->gameObject()->name(), "level" + std::to_string(c.level));
        EXPECT_EQ(icon->islock, c.lock);
        EXPECT_EQ(icon->star->activeSelf(), c.starGroup);
        EXPECT_EQ(icon->lockedRoot->activeSelf(), c.lockedRoot);
        EXPECT_EQ(Shown(icon->lockimage.Get()), c.lock);
        // The single stars are compared only when their group is visible. With one star, image 0
        // must be on and images 1 and 2 off.
        for (int s = 0; s < 3; ++s) {
            if (c.starGroup) {
                EXPECT_EQ(Shown(icon->stars[static_cast<size_t>(s)].Get()), s < c.stars);
            }
        }
        // An open level shows its number in exactly one of two texts. Level 4 (open, 0 stars)
        // gives true and uses the plate, level 1 (3 stars) gives false and uses the plain text,
        // and locked level 5 shows neither.
        const bool numberOnPlate = !c.lock && c.stars == 0;
        EXPECT_EQ(Shown(icon->lockLevelText.Get()), numberOnPlate);
        EXPECT_EQ(Shown(icon->levelText.Get()), !c.lock && !numberOnPlate);
        if (!c.lock) {
            EXPECT_EQ((numberOnPlate ? icon->lockLevelText : icon->levelText)->text(), std::to_string(c.level));
        }
    }
    // Level 5's reward is unclaimed: its slot shows in white; a level without rewards has no slots.
    LevelIcon* five = Icon(list, 4);
    // One slot is filled and the second is switched off, so an unused slot of the template does
    // not appear as an empty reward. Without any reward the whole root is hidden, as for level 4
    // below.
    EXPECT_TRUE(five->levelRewardRoot->activeSelf());
    EXPECT_TRUE(five->levelReward[0].rewardRoot->activeSelf());
    EXPECT_FALSE(five->levelReward[1].rewardRoot->activeSelf());
    EXPECT_EQ(five->levelReward[0].rewardText->text(), "300");
    EXPECT_FALSE(Icon(list, 3)->levelRewardRoot->activeSelf());
}

TEST_F(LevelSelectTest, RewardsOfCompletedLevelsAreGrantedFirstThenShownOneTipAtATime) {
    // Has to be read before List(), because opening the list already pays out. The later checks
    // are on the difference, so they do not depend on the starting balance.
    const int money = Main::Sington()->GetUserData()->money.Get();
    LevelSelect* list = List();
    // Everything is granted and stored before the first tip closes.
    EXPECT_TRUE(Row("level2")->hadRewarded.Get());
    EXPECT_TRUE(Row("level3")->hadRewarded.Get());
    // Level 4 is open but has no stars, so it does not count as completed and stays unclaimed.
    EXPECT_FALSE(Row("level4")->hadRewarded.Get());
    EXPECT_EQ(Main::Sington()->GetUserData()->money.Get(), money + 200 + 100);  // the sold-out paint's backup
    EXPECT_TRUE(GameDataExtensions::TryGetCustom<CarRecord>("car2")->isunlock.Get());
    // Level 2: the first slot shows the backup item; claimed slots are hidden.
    LevelIcon* two = Icon(list, 1);
    // The amounts are written even though the slot is claimed, so the texts can be checked while
    // hidden. The hiding is done on the text and image objects themselves, which is what Shown()
    // sees.
    EXPECT_EQ(two->levelReward[0].rewardText->text(), "200");
    EXPECT_EQ(two->levelReward[1].rewardText->text(), "100");
    EXPECT_FALSE(Shown(two->levelReward[0].rewardText.Get()));
    EXPECT_FALSE(Shown(Icon(list, 2)->levelReward[0].rewardImg.Get()));

    // Three tips in list order, each opening as the previous one closes by itself.
    std::vector<std::string> tips;
    // A stack size of 1 in each round shows that the tips wait for one another instead of piling
    // up. The round ends when the top widget is a different one, or null after the third tip, and
    // fails if that takes longer than 3 seconds.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(Top(), nullptr) << i;
        ASSERT_EQ(Top()->Id(), WidgetName::OutletsTipPanel);
        EXPECT_EQ(WidgetManager::Instance()->nowStackSize(), 1);
        tips.push_back(TopTipText());
        Varnel::Widget::Widget* shown = Top();
        ASSERT_TRUE(world.RunUntil([&] { return Top() != shown; }, 3)) << i;
    }
    EXPECT_EQ(tips, (std::vector<std::string>{"200", "100", "Car2"}));
    EXPECT_EQ(WidgetManager::Instance()->nowStackSize(), 0);
    // Destruction is completed by the step, so the first list is gone before the second one is
    // built.
    engine::Destroy(list->gameObject());
    world.Step();

    // A second opening claims nothing more.
    List();
    // The claim is remembered in the records and not in the screen, so a new list finds nothing to
    // pay and the total stays at the first 300.
    EXPECT_EQ(WidgetManager::Instance()->nowStackSize(), 0);
    EXPECT_EQ(Main::Sington()->GetUserData()->money.Get(), money + 300);
}

TEST_F(LevelSelectTest, TappingPlaysAnOpenLevelAndALockedOneOnlyClicks) {
    LevelSelect* list = List();
    // Index 4 is level 5, which is locked: no scene is requested and the current level keeps its
    // value of 1. The locked tap comes first, so both values are still untouched when they are
    // checked.
    Icon(list, 4)->OnClick();
    EXPECT_EQ(Loading::loadName, "");
    EXPECT_EQ(Main::Sington()->nowlevel(), 1);
    Icon(list, 3)->OnClick();
    EXPECT_EQ(Main::Sington()->nowlevel(), 4);
    EXPECT_EQ(Loading::loadName, "ingame");
}

TEST_F(LevelSelectTest, TheListOpensOnThePageOfTheCurrentLevel) {
    // A page here holds 20 icons, so 22 levels make two pages. Level 20 is the last on page 0 and
    // level 21 the first on page 1; level 99 is past the end and is held to the last page.
    for (auto [level, page] : {std::pair{1, 0}, {20, 0}, {21, 1}, {22, 1}, {99, 1}}) {
        SCOPED_TRACE(level);
        // Must precede List(), since the page is chosen while the list opens.
        Main::Sington()->SetNowlevel(level);
        LevelSelect* list = List();
        EXPECT_EQ(list->pageSelect->maxPage, 2);
        EXPECT_EQ(list->pageSelect->nowPage, page);
        engine::Destroy(list->gameObject());
        world.Step();
    }
}

TEST_F(LevelSelectTest, CraneListShowsPipeLevelsOnItsPlacesAndClaimsNothing) {
    // The mode decides which levels are listed, so it is set before the list is built.
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Crane);
    LevelSelect* list = List(2);
    // Three levels meet two places: icons 0 and 1 are put on the anchors, and icon 2 is still
    // created but switched off with a log message.
    ASSERT_EQ(list->levelList.size(), 3u);
    EXPECT_TRUE(list->isPipeMode);
    EXPECT_EQ(Icon(list, 1)->level, 2);
    EXPECT_EQ(static_cast<RectTransform*>(list->levelList[1]->transform())->anchoredPosition(), engine::Vector2(100, 50));
    EXPECT_FALSE(list->levelList[2]->activeSelf());  // beyond the places
    EXPECT_TRUE(world.log().Contains("More pipe levels than icon places"));
    EXPECT_FALSE(Row("pipelevel1")->hadRewarded.Get());
    EXPECT_EQ(WidgetManager::Instance()->nowStackSize(), 0);
    // Open without stars in the crane list: the plain number, no plate.
    LevelIcon* two = Icon(list, 1);
    EXPECT_FALSE(two->lockedRoot->activeSelf());
    EXPECT_TRUE(Shown(two->levelText.Get()));
    // In crane mode the tapped level goes into the user data's nowPipeLevel, whereas the ordinary
    // list is checked through nowlevel().
    Icon(list, 1)->OnClick();
    EXPECT_EQ(Main::Sington()->GetUserData()->nowPipeLevel.Get(), 2);
}

TEST_F(LevelSelectTest, UnlockAllLevelsRefreshesEveryIconFromTheStore) {
    LevelSelect* list = List();
    EXPECT_TRUE(Icon(list, 5)->islock);
    // Writes the records directly, without telling the list. The checks follow the notification
    // without a step in between, so the refresh has to happen inside PostNotification.
    for (const std::string& key : LevelSelect::ModeLevelKeys()) Row(key)->isunlock.Set(true);
    NotificationCenter::DefaultCenter()->PostNotification(nullptr, "UnlockAllLevels");
    EXPECT_TRUE(world.log().Contains("unlock all levels"));
    EXPECT_FALSE(Icon(list, 5)->islock);
    // Index 21 is the last icon and sits on the second page, so the refresh must not stop at the
    // visible page.
    EXPECT_FALSE(Icon(list, 21)->islock);
}

TEST_F(LevelSelectTest, TheUnlockAllOfferUnlocksEveryLevelAndEachIconShowsTheLayoutForItsRewards) {
    LevelSelect* list = List(0, true);
    UnlockAllItems_Levels* offer = list->unlockAllLevels.Get();
    ASSERT_NE(offer, nullptr);
    // The list connects itself to the offer and hands over one data entry for each icon; List()
    // sets neither.
    EXPECT_EQ(offer->levelSelect.Get(), list);
    EXPECT_EQ(offer->allDatas.size(), list->levelList.size());
    EXPECT_TRUE(offer->gameObject()->activeSelf());  // levels are locked
    EXPECT_TRUE(Icon(list, 5)->islock);

    // Level 2 has two rewards: its own copy shows the two-item layout with the connector, not the other one.
    LevelIcon* two = Icon(list, 1);
    ASSERT_EQ(two->itemLayout.size(), 2u);
    const ItemsLayout& pair = two->itemLayout[1];
    // A copied icon must refer to its own layout objects. If the reference still pointed at the
    // template, this would be false and the icons would all switch the same layout.
    EXPECT_TRUE(pair.layoutRoot->transform()->IsChildOf(two->transform()));
    EXPECT_TRUE(pair.layoutRoot->activeSelf());
    EXPECT_FALSE(two->itemLayout[0].layoutRoot->activeSelf());
    EXPECT_TRUE(pair.itemConnectors[0]->activeSelf());
    EXPECT_EQ(pair.itemInfoTexts[0]->text(), "200");
    EXPECT_EQ(pair.itemInfoTexts[1]->text(), "100");

    // Called directly, as after a successful unlock. Records, icons and the offer itself must be
    // up to date on return, and the offer hides because nothing is left to unlock.
    offer->UnlockAllSuccess();
    for (const std::string& key : LevelSelect::ModeLevelKeys()) EXPECT_TRUE(Row(key)->isunlock.Get()) << key;
    EXPECT_TRUE(world.log().Contains("unlock all levels"));  // the list heard "UnlockAllLevels" and refreshed
    EXPECT_FALSE(Icon(list, 5)->islock);
    EXPECT_FALSE(offer->gameObject()->activeSelf());
}

}  // namespace
