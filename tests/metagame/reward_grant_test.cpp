// The shared reward grant and the item layouts, the unlock-all cars offer, and the gift screen, over the shipped
// data and panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/car_record.h"
#include "core/item_record.h"
#include "core/game_data_extensions.h"
#include "core/main.h"
#include "core/notification_center.h"
#include "core/unlock_item_record.h"
#include "core/user_data_record.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "metagame/first_purchase_control.h"
#include "metagame/gift_panel.h"
#include "metagame/unlock_all_items.h"
#include "metagame/unlock_type_panel.h"
#include "platform/ads/ad_sdk.h"
#include "support/rewarded_video_game.h"
#include "ui/image_sprite_size_setter.h"
#include "ui/widget_manager.h"

// Counts the notifications the grant and the offers post.
class GrantProbe : public engine::Component {
    ENGINE_TYPE(GrantProbe)
    void FreashPage() { order.push_back("FreashPage"); }
    void PurchaseRewardEvent() { order.push_back("PurchaseRewardEvent"); }
    std::vector<std::string> order;
};
ENGINE_COMPONENT(GrantProbe, engine::Component)
void GrantProbe::Describe(engine::TypeBuilder<GrantProbe>& t) {
    // A notification reaches the probe by method name, so these strings must match the names it is
    // registered for in the fixture.
    t.Method("FreashPage", &GrantProbe::FreashPage);
    t.Method("PurchaseRewardEvent", &GrantProbe::PurchaseRewardEvent);
}

namespace {

using engine::GameObject;
using Varnel::Widget::WidgetManager;
using Varnel::Widget::WidgetName;

// Looks the record up again on each call, so a check after a grant reads the data as it is then.
std::shared_ptr<UnLockItemRecord> Item(const std::string& key) { return GameDataExtensions::TryGetCustom<UnLockItemRecord>(key); }
std::shared_ptr<CarRecord> Car(const std::string& key) { return GameDataExtensions::TryGetCustom<CarRecord>(key); }
int Money() { return Main::Sington()->GetUserData()->money.Get(); }

// Gives each test a fresh game with a canvas, a widget manager and a probe that is listening. The
// gift tests build on it too.
class RewardGrantTest : public ::testing::Test {
protected:
    RewardGrantTest() {
        // Comes first, because the user data and records used below belong to the game it starts.
        testsupport::StartFreshGameWithRewardedVideo();
        canvas = GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        // The canvas and its tag are in place before the WidgetManager is added, so a lookup by
        // tag can already find them.
        canvas->SetTag("Parent");
        GameObject::Create("WidgetManager")->AddComponent<WidgetManager>();
        probe = GameObject::Create("Probe")->AddComponent<GrantProbe>();
        // One probe listens to both names, so its list shows the order in which they were posted
        // as well as their number.
        for (const char* n : {"FreashPage", "PurchaseRewardEvent"}) NotificationCenter::DefaultCenter()->AddObserver(probe, n);
        // Starting from zero lets the tests compare the balance directly with the amount granted.
        Main::Sington()->GetUserData()->money = 0;
    }
    // The gift test stops the clock, so the time scale is put back here even when a test ends
    // early.
    ~RewardGrantTest() override {
        engine::Time::timeScale = 1;
        platform::ads::AdSdk::ResetForTests();
        engine::Resources::ClearCache();
        engine::Prefs::OpenInMemory();
    }
    engine::testing::World world;
    GameObject* canvas = nullptr;
    GrantProbe* probe = nullptr;
};

TEST_F(RewardGrantTest, CashPacksAndVehiclesAreGrantedAndOtherKindsAreNot) {
    // The last argument asks for the notifications. With it set, FreashPage must come before
    // PurchaseRewardEvent.
    FirstPurchaseControl::RewardItem(probe, Item("cash_500"), "", true);
    EXPECT_EQ(Money(), 500);
    EXPECT_EQ(probe->order, (std::vector<std::string>{"FreashPage", "PurchaseRewardEvent"}));

    auto car2 = Car("car2");
    ASSERT_FALSE(car2->isunlock.Get());
    // Read before the grant, because granting the vehicle also takes one from this item's stock.
    const int stock = Item("unlock_car2")->goodCount.Get();
    FirstPurchaseControl::RewardItem(probe, Item("unlock_car2"), "Offer", false);
    EXPECT_TRUE(Car("car2")->isunlock.Get());
    EXPECT_EQ(Item("unlock_car2")->goodCount.Get(), stock - 1);
    EXPECT_EQ(probe->order.size(), 2u);  // nothing posted without the flag

    // A paint is not handed out here; the notifications still go.
    FirstPurchaseControl::RewardItem(probe, Item("unlock_car1_paint_blue"), "", true);
    EXPECT_FALSE(GameDataExtensions::TryGetCustom<ItemRecord>("car1_paint_blue")->isunlock.Get());
    EXPECT_EQ(Money(), 500);
    // Two more than before, although nothing was handed out.
    EXPECT_EQ(probe->order.size(), 4u);
}

TEST_F(RewardGrantTest, TheLayoutForTheItemCountIsShownAndFilled) {
    // Layout n serves n + 1 items: it has n + 1 icons, n + 1 texts and n connectors, so index 2
    // holds 3, 3 and 2.
    std::vector<ItemsLayout> layouts(3);
    for (std::size_t n = 0; n < layouts.size(); ++n) {
        layouts[n].layoutRoot = GameObject::CreateWithTransform<engine::ui::RectTransform>("Layout", canvas->transform());
        for (std::size_t i = 0; i <= n; ++i) {
            GameObject* icon = GameObject::CreateWithTransform<engine::ui::RectTransform>("Icon", layouts[n].layoutRoot->transform());
            layouts[n].iconImages.push_back(icon->AddComponent<ImageSpriteSizeSetter>());
            layouts[n].itemInfoTexts.push_back(
                GameObject::CreateWithTransform<engine::ui::RectTransform>("Info", layouts[n].layoutRoot->transform())
                    ->AddComponent<engine::ui::Text>());
            // Connectors sit between neighbours, so the last item gets none.
            if (i < n) layouts[n].itemConnectors.push_back(GameObject::Create("Plus", layouts[n].layoutRoot->transform()));
        }
    }
    struct Case {
        std::vector<std::string> items;
        int chosen;  // -1: none fits
    } cases[] = {{{"cash_300"}, 0}, {{"cash_300", "unlock_car2", "cash_1000"}, 2}, {{"cash_100", "cash_200", "cash_300", "cash_500"}, -1}};
    // The cases share the same layouts, so each one must also hide what the case before it showed.
    // The last fits none and has to hide them all.
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<UnLockItemRecord>> items;
        for (const auto& k : c.items) items.push_back(Item(k));
        ItemsLayout* got = ItemsLayout::SetItemLayout(layouts, items);
        // Compared by address: the result points into the caller's vector and is not a copy.
        EXPECT_EQ(got, c.chosen < 0 ? nullptr : &layouts[static_cast<std::size_t>(c.chosen)]);
        // Only the chosen layout may be active. With -1 no index matches, so every root must be
        // off.
        for (std::size_t n = 0; n < layouts.size(); ++n)
            EXPECT_EQ(layouts[n].layoutRoot->activeSelf(), static_cast<int>(n) == c.chosen) << n;
        // There is no layout to read when none fits.
        if (!got) continue;
        for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(got->itemInfoTexts[i]->text(), items[i]->info.Get());
        for (const auto& plus : got->itemConnectors) EXPECT_TRUE(plus->activeSelf());
    }
    EXPECT_TRUE(world.log().Contains("SetItemLayout null layout : item count4 --> icon count 4 --> Text Count 4"));
}

TEST_F(RewardGrantTest, TheCarsOfferShowsWhileACarIsLockedAndUnlocksEveryCarOnce) {
    // The offer decides for itself whether its object is shown, so the test watches this object's
    // active state.
    GameObject* go = GameObject::CreateWithTransform<engine::ui::RectTransform>("AllCars", canvas->transform());
    auto* offer = go->AddComponent<UnlockAllItems_Cars>();
    offer->unlockTypePanel = GameObject::Create("Unlock", go->transform())->AddComponent<UnlockTypePanel>();
    offer->unlockItemKey = "unlock_allcars";
    // The panel and the item key are assigned before the cars are handed over, so the offer is
    // complete when it gets its data.
    offer->SetDatas(Main::Sington()->GetAllCars());
    world.Step();
    EXPECT_TRUE(go->activeSelf());
    // One car bought alone: still a locked one left.
    Car("car2")->isunlock.Set(true);
    // Changing the record does not tell the offer anything. The notification makes it look at the
    // cars again.
    NotificationCenter::DefaultCenter()->PostNotification(nullptr, "PurchaseRewardEvent");
    EXPECT_TRUE(go->activeSelf());

    // Both stocks are read before the purchase so that the drop can be measured for each car.
    const int car3Stock = Item("unlock_car3")->goodCount.Get();
    const int car2Stock = Item("unlock_car2")->goodCount.Get();
    // Enough cash for the offer's price, which is read from its item below and not fixed in the
    // test.
    Main::Sington()->GetUserData()->money = 20000;
    offer->unlockTypePanel->UnLockByCashBuy();
    for (const auto& car : Main::Sington()->GetAllCars()) EXPECT_TRUE(car->isunlock.Get()) << car->Key;
    EXPECT_EQ(Money(), 20000 - Item("unlock_allcars")->coin.Get());
    EXPECT_EQ(Item("unlock_car3")->goodCount.Get(), car3Stock - 1);
    // The stock of car2 drops as well, although that car was already unlocked before the offer was
    // bought.
    EXPECT_EQ(Item("unlock_car2")->goodCount.Get(), car2Stock - 1);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(world.log().Contains("Null name sent to PostNotification."));  // the default empty message
    // The purchase itself posts this event, and it is the last one the probe sees.
    EXPECT_EQ(probe->order.back(), "PurchaseRewardEvent");
}

class GiftPanelTest : public RewardGrantTest {
protected:
    // Pushes the panel and gives it two frames to start before a test touches its buttons. On a
    // failed push it records the failure and returns null, so callers must check the result.
    GiftPanel* Open() {
        Varnel::Widget::Widget* w = WidgetManager::Instance()->Push(WidgetName::GiftPanel, true, true, false, false, true);
        EXPECT_NE(w, nullptr);
        world.Steps(2);
        return w ? w->GetComponent<GiftPanel>() : nullptr;
    }
};

TEST_F(GiftPanelTest, TheGiftPaysInItsRangeOnceAndTheTipClosesAfterTheAnimationAndThreeSeconds) {
    struct Case {
        int stored;  // "LastGetReward", -1: none
        int low, high;
    } cases[] = {{-1, 100, 499}, {300, 300, 499}, {800, 500, 500}};
    // The stored value is the lower bound: with none the gift is 100 to 499, with 300 it is 300 to
    // 499. A stored 800 is past the range and gives exactly 500.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The offset keeps the seed from going negative before the cast: -1 + 7 = 6. Each case
        // gets its own repeatable draw.
        engine::Random::Seed(static_cast<uint64_t>(c.stored + 7));
        // The case without a stored value has to run first, since prefs are kept from one case to
        // the next.
        if (c.stored >= 0) engine::Prefs::SetInt("LastGetReward", c.stored);
        // The balance is cleared for each case, so it can be compared with this gift alone.
        Main::Sington()->GetUserData()->money = 0;
        GiftPanel* gift = Open();
        ASSERT_NE(gift, nullptr);
        engine::Time::timeScale = 0;  // the screen runs on real time
        gift->claimButton->Press();
        gift->claimButton->Press();  // no second gift
        EXPECT_GE(gift->getRewrd, c.low);
        EXPECT_LE(gift->getRewrd, c.high);
        // A second payment would leave the balance different from the single amount shown.
        EXPECT_EQ(Money(), gift->getRewrd);
        EXPECT_EQ(gift->getText->text(), std::to_string(gift->getRewrd));
        // The tip opens only once the claim animation is over, so the wait follows the panel's own
        // animationTime.
        world.RunFor(gift->animationTime + 0.1);
        ASSERT_NE(WidgetManager::Instance()->GetTopWidget(), nullptr);
        EXPECT_EQ(WidgetManager::Instance()->GetTopWidget()->Id(), WidgetName::OutletsTipPanel);
        // This is 2.8 s after the animation, just short of the three seconds. The tip is still the
        // one widget on the stack.
        world.RunFor(2.7);
        EXPECT_EQ(WidgetManager::Instance()->nowStackSize(), 1);
        // Now 3.2 s after the animation, so the tip must have closed and left the stack empty.
        world.RunFor(0.4);
        EXPECT_EQ(WidgetManager::Instance()->nowStackSize(), 0);
        engine::Time::timeScale = 1;
        // Lets half a second pass on the normal clock before the next case opens the panel again.
        world.RunFor(0.5);
    }
}

TEST_F(GiftPanelTest, TheMapViewGreysALockedCity) {
    GameObject* go = GameObject::CreateWithTransform<engine::ui::RectTransform>("Map", canvas->transform());
    auto* map = go->AddComponent<MapViewInfo>();
    map->name = GameObject::CreateWithTransform<engine::ui::RectTransform>("Name", go->transform())->AddComponent<engine::ui::Text>();
    map->view = GameObject::CreateWithTransform<engine::ui::RectTransform>("View", go->transform())->AddComponent<engine::ui::Image>();
    map->lockImage = GameObject::CreateWithTransform<engine::ui::RectTransform>("Lock", go->transform())->AddComponent<engine::ui::Image>();
    auto picture = UnlockTypePanel::GetIcon(std::string("Icon/Gift"));
    // The locked state comes first on the same object, so the second pass proves that Show also
    // removes the grey and the lock.
    for (bool locked : {true, false}) {
        map->Show(picture, "HILL TOWN", locked);
        EXPECT_EQ(map->name->text(), "HILL TOWN");
        EXPECT_EQ(map->view->sprite, picture);
        EXPECT_EQ(map->lockImage->enabled(), locked);
        // A locked city is drawn at half brightness. Only the red channel is checked.
        EXPECT_FLOAT_EQ(map->view->color.r, locked ? 0.5f : 1.0f);
    }
}

}  // namespace
