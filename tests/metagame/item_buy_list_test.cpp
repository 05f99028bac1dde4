// The older buy list: one button per item from the template, owned and locked looks, and buying a locked item
// for its price (too little money buys nothing).
#include <gtest/gtest.h>

#include "../support/rewarded_video_game.h"
#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/item_record.h"
#include "core/main.h"
#include "core/user_data_record.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "metagame/item_buy_list.h"

namespace {

using engine::GameObject;

// The two paints play fixed roles: the ASSERTs below pin that a fresh game owns the red one and
// not the blue one, and the expected looks and both purchases depend on that.
TEST(ItemBuyList, ButtonsShowTheirItemsAndALockedOneIsBoughtForItsPrice) {
    engine::testing::World world;
    testsupport::StartFreshGameWithRewardedVideo();
    auto red = GameDataExtensions::TryGetCustom<ItemRecord>("car1_paint_red");
    auto blue = GameDataExtensions::TryGetCustom<ItemRecord>("car1_paint_blue");
    ASSERT_TRUE(red && blue);
    ASSERT_TRUE(red->isunlock.Get());
    ASSERT_FALSE(blue->isunlock.Get());

    GameObject* plane = GameObject::CreateWithTransform<engine::ui::RectTransform>("Plane");
    GameObject* tmpl = GameObject::CreateWithTransform<engine::ui::RectTransform>("ButtonTemplate");
    // The button is wired by hand, field by field, before the first Step, because that Step is
    // when the list hides the template it copies from.
    auto* button = tmpl->AddComponent<ItemBuyButton>();
    button->button = tmpl->AddComponent<engine::ui::Image>();
    auto part = [tmpl](const char* name) {
        return GameObject::CreateWithTransform<engine::ui::RectTransform>(name, tmpl->transform());
    };
    button->paintColor = part("Swatch")->AddComponent<engine::ui::Image>();
    button->carlock = part("Lock")->AddComponent<engine::ui::Image>();
    button->needmoney = part("Price")->AddComponent<engine::ui::Text>();
    auto* list = GameObject::Create("List")->AddComponent<ItemListCtrl>();
    list->plane = plane->transform();
    list->copyobj = tmpl;
    world.Step();
    EXPECT_FALSE(tmpl->activeSelf()) << "the template hides at start";

    // Two lists in a row: the first makes one button, the second two. If the second call only
    // added to the first, the plane would hold three children instead of two.
    list->CreatList({red});
    list->CreatList({red, blue});
    world.Step();
    ASSERT_EQ(list->list.size(), 2u);
    EXPECT_EQ(plane->transform()->childCount(), 2) << "the buttons of the earlier list are gone";
    auto* owned = list->list[0]->GetComponent<ItemBuyButton>();
    auto* locked = list->list[1]->GetComponent<ItemBuyButton>();
    EXPECT_TRUE(list->list[0]->activeSelf());
    EXPECT_FALSE(owned->carlock->gameObject()->activeSelf());
    EXPECT_EQ(owned->paintColor->color, red->paintcolor.Get());
    EXPECT_TRUE(locked->carlock->gameObject()->activeSelf());
    EXPECT_EQ(locked->needmoney->text(), std::to_string(blue->money.Get()));
    // A locked item is drawn at half strength: the button image in mid grey and the paint swatch
    // with its own colour halved, checked here on the blue channel.
    EXPECT_EQ(locked->button->color, engine::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FLOAT_EQ(locked->paintColor->color.b, blue->paintcolor.Get().b * 0.5f);

    auto user = Main::Sington()->GetUserData();
    const int price = blue->money.Get();
    // One short of the price is the edge that must fail. Neither the lock nor the money may
    // change, so a partial purchase would show here.
    user->money = price - 1;
    locked->BuyYes();
    EXPECT_FALSE(blue->isunlock.Get());
    EXPECT_EQ(user->money.Get(), price - 1);
    InfoWindowsCtrl::ClearInfo();
    // The 7 on top of the price makes the expected rest independent of the shipped price: exactly
    // 7 is left only if the price is taken once.
    user->money = price + 7;
    locked->BuyYes();
    EXPECT_TRUE(blue->isunlock.Get());
    EXPECT_EQ(user->money.Get(), 7);
    // The same button is checked after the purchase without another CreatList, so the purchase
    // itself has to refresh the look, back to the full paint colour.
    EXPECT_FALSE(locked->carlock->gameObject()->activeSelf());
    EXPECT_EQ(locked->paintColor->color, blue->paintcolor.Get());
}

}  // namespace
