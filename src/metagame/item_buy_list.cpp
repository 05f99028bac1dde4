/*
 * Turns item records into shop buttons and carries a purchase through to the applied item.
 * CreatList clones the template and calls LoadData, which picks the owned or the locked look. A
 * click on an owned item posts the change message straight away; on a locked one it opens a
 * question, and the answer arrives through BuyYes or WatchBuyOk. Both lead to Unlocked on success,
 * which marks the shared record as owned, redraws the button and applies the item.
 */
#include "metagame/item_buy_list.h"

#include "core/info_windows_ctrl.h"
#include "core/item_record.h"
#include "core/main.h"
#include "core/notification_center.h"
#include "core/user_data_record.h"
#include "engine/core/transform.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "metagame/unlock_type_panel.h"
#include "metagame/watch_ad_unlock.h"
#include "ui/sound_setting.h"

ENGINE_COMPONENT(ItemBuyButton, engine::Component)
void ItemBuyButton::Describe(engine::TypeBuilder<ItemBuyButton>& t) {
    t.Field("paintColor", &ItemBuyButton::paintColor);
    t.Field("button", &ItemBuyButton::button);
    t.Field("carlock", &ItemBuyButton::carlock);
    t.Field("needmoney", &ItemBuyButton::needmoney);
    t.Field("type", &ItemBuyButton::type);
    t.Method("OnClick", &ItemBuyButton::OnClick);
    t.Method("ChangeData", &ItemBuyButton::ChangeData);
    t.Method("BuyYes", &ItemBuyButton::BuyYes);
    t.Method("WatchBuyOk", &ItemBuyButton::WatchBuyOk);
}


void ItemBuyButton::LoadData(std::shared_ptr<ItemRecord> item) {
    data = std::move(item);
    // A null item also lands in SetLock, which returns at once and leaves the template's look.
    if (data && data->isunlock.Get()) SetUnLock();
    else SetLock();
}

void ItemBuyButton::SetUnLock() {
    if (!data) return;
    if (engine::ui::Image* swatch = paintColor.Get()) {
        if (type == ItemType::paint) {
            swatch->color = data->paintcolor.Get();
        } else {
            // Board items get no picture of their own: an owned one shows the common Installed
            // icon, a locked one keeps the template's sprite.
            swatch->sprite = UnlockTypePanel::GetIcon(type == ItemType::wheel ? "Icon/" + data->icon.Get() : "Icon/Installed");
            swatch->SetNativeSize();
            swatch->color = engine::Color(1, 1, 1, 1);
        }
    }
    if (engine::ui::Image* b = button.Get()) b->color = engine::Color(1, 1, 1, 1);
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(carlock.Get()), false);
}

void ItemBuyButton::SetLock() {
    if (!data) return;
    if (engine::ui::Image* swatch = paintColor.Get()) {
        if (type == ItemType::paint) {
            const engine::Color c = data->paintcolor.Get();
            // Half of the record's colour, so 0.8 becomes 0.4. Starting from the record and not
            // from the swatch keeps repeated calls from darkening it further.
            swatch->color = engine::Color(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1);
        } else {
            if (type == ItemType::wheel) swatch->sprite = UnlockTypePanel::GetIcon("Icon/" + data->icon.Get());
            swatch->SetNativeSize();
        }
    }
    if (engine::ui::Image* b = button.Get()) b->color = engine::Color(0.5f, 0.5f, 0.5f, 1);
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(carlock.Get()), true);
    if (engine::ui::Text* price = needmoney.Get()) price->SetText(std::to_string(data->money.Get()));
}

void ItemBuyButton::OnClick() {
    SoundSetting::PlaySound("Menu_Click01");
    if (!data) return;
    if (data->isunlock.Get()) {
        ChangeData();
        return;
    }
    const char* question = type == ItemType::paint   ? "Do you wanna unlock this paint?"
                           : type == ItemType::wheel ? "Do you wanna unlock this tyre?"
                                                     : "Do you wanna unlock this side rail?";
    // The last two strings must match the method names registered in Describe.
    WatchAdToUnlockItem::AddInfo(gameObject(), question, std::to_string(data->money.Get()), "BuyYes", "WatchBuyOk");
}

void ItemBuyButton::ChangeData() {
    const char* message = type == ItemType::paint ? "ChangeColor" : type == ItemType::wheel ? "ChangeWheel" : "ChangeBoard";
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->PostNotification(this, message);
}

void ItemBuyButton::BuyYes() {
    if (!data) return;
    // Read once, so that the check and the payment use the same amount.
    const int price = data->money.Get();
    if (!Main::CheckEnoughtMoney(price)) {
        InfoWindowsCtrl::AddInfo(gameObject(), UnlockTypePanel::kNoEnoughCoins, "", true, "");
        return;
    }
    Main::PayMoeny(price, false);
    Unlocked();
}

void ItemBuyButton::WatchBuyOk() {
    if (data) Unlocked();
}

void ItemBuyButton::Unlocked() {
    // Needs data to be set; both callers test it. The record is marked first, so receivers of
    // ChangeData's message already find the item owned.
    data->isunlock.Set(true);
    SetUnLock();
    ChangeData();
    SoundSetting::PlaySound("Buy");
}

ENGINE_COMPONENT(ItemListCtrl, engine::Component)
void ItemListCtrl::Describe(engine::TypeBuilder<ItemListCtrl>& t) {
    t.Field("plane", &ItemListCtrl::plane);
    t.Field("copyobj", &ItemListCtrl::copyobj);
    t.Field("list", &ItemListCtrl::list);
}

void ItemListCtrl::Start() {
    if (engine::GameObject* tmpl = copyobj.Get()) tmpl->SetActive(false);
}

void ItemListCtrl::CreatList(const std::vector<std::shared_ptr<ItemRecord>>& items) {
    // The old buttons go before the template is checked, so without a template the list ends up
    // empty.
    for (auto& made : list)
        if (engine::GameObject* go = made.Get()) engine::Destroy(go);
    list.clear();
    engine::GameObject* tmpl = copyobj.Get();
    if (!tmpl) return;
    for (const auto& item : items) {
        engine::GameObject* go = engine::Instantiate(tmpl, plane.Get());
        // A failed copy leaves no gap, so positions in list can then differ from those in items.
        if (!go) continue;
        go->transform()->SetLocalScale(engine::Vector3(1.0f));
        // Needed because Start hides the template the copy is made from.
        go->SetActive(true);
        if (ItemBuyButton* b = go->GetComponent<ItemBuyButton>()) b->LoadData(item);
        list.emplace_back(go);
    }
}
