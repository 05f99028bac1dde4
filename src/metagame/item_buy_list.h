#pragma once
// The older stand-alone buy list of the garage: ItemListCtrl makes one ItemBuyButton per item from a button
// template; a button shows its item (paint colour or icon, lock mark and price), applies an owned item (it posts
// "ChangeColor", "ChangeWheel" or "ChangeBoard" with itself as sender) and offers a locked one in the small
// unlock window's message form: BuyYes pays the price, WatchBuyOk is the video route.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
class ItemRecord;

class ItemBuyButton : public engine::Component {
    ENGINE_TYPE(ItemBuyButton)

    enum class ItemType { wheel = 0, paint = 1, board = 2 };

    engine::Ref<engine::ui::Image> paintColor;  // the paint swatch or the wheel's icon
    engine::Ref<engine::ui::Image> button;      // the button's own image (white owned, grey locked)
    engine::Ref<engine::ui::Image> carlock;     // the lock mark
    engine::Ref<engine::ui::Text> needmoney;    // the price
    std::shared_ptr<ItemRecord> data;
    ItemType type = ItemType::paint;

    void LoadData(std::shared_ptr<ItemRecord> item);
    void SetUnLock();
    void SetLock();
    // Applies an owned item; offers a locked one in the unlock window (message form).
    void OnClick();
    void ChangeData();
    // The buy route: "Not enough cash!" below the price, else pays it and applies the item.
    void BuyYes();
    // The video route's reward: unlocks and applies the item.
    void WatchBuyOk();

private:
    void Unlocked();
};

ENGINE_ENUM_NAMES(ItemBuyButton::ItemType, "wheel", "paint", "board");

class ItemListCtrl : public engine::Component {
    ENGINE_TYPE(ItemListCtrl)

    engine::Ref<engine::Transform> plane;                // parent of the buttons
    engine::Ref<engine::GameObject> copyobj;             // the button template object (hidden at start)
    std::vector<engine::Ref<engine::GameObject>> list;   // the buttons made

    void Start() override;
    // Replaces the buttons by one per item.
    void CreatList(const std::vector<std::shared_ptr<ItemRecord>>& items);
};
