/*
 * Turns one reward item into money or an unlocked vehicle, and turns a list of items into the
 * sprites and strings of a prepared layout. A grant enters at RewardItem, which passes vehicles on
 * to CarReward and ends, if asked, with two notifications. For display, GetIcons and GetTexts
 * build lists with one entry per item, Choose compares the icon count with the layouts, and
 * SetIcons and SetTexts fill the one that fits. The variants taking an offer return a single entry
 * when the offer brings its own icon or text.
 */
#include "metagame/first_purchase_control.h"

#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/main.h"
#include "core/notification_center.h"
#include "core/special_offer_record.h"
#include "core/unlock_item_record.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/ui/text.h"
#include "metagame/garage.h"
#include "metagame/unlock_type_panel.h"
#include "services/analytics_event.h"
#include "ui/image_sprite_size_setter.h"

void FirstPurchaseControl::RewardItem(engine::Component* sender, const std::shared_ptr<UnLockItemRecord>& item,
                                      const std::string& keyword, bool postNotification) {
    if (item && item->IsItemType(ItemTypeKeys::CashPack)) {
        Main::EarnMoney(item->coin.Get(), false);
        // The amount is part of the event name: keyword "Gift" with 500 coins logs "Gift Coin
        // Package 500".
        AnalyticsEvent::LogEventName(
            {keyword + " Coin Package " + engine::text::FormatInt(item->coin.Get()), std::string("Success")});
    } else if (item && item->IsItemType(ItemTypeKeys::Vehicle)) {
        Garage* garage = Garage::garage.Get();
        // This is a copy, so the loop is not disturbed if granting changes the source list.
        // Without a garage the list comes from Main.
        const std::vector<std::shared_ptr<CarRecord>> cars = garage ? garage->cars : Main::Sington()->GetAllCars();
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const auto& car = cars[i];
            if (!car || car->unLockItem.key() != item->Key) continue;
            CarReward(sender, car);
            // The logged index is the zero-based position in the list searched above, not the
            // record's key.
            AnalyticsEvent::LogEventName(
                {keyword + " Vehicle Index " + engine::text::FormatInt(static_cast<long long>(i)), std::string("Success")});
            // At most one car is granted per item, even if several refer to the same key.
            break;
        }
    }
    if (!postNotification) return;
    NotificationCenter* bus = NotificationCenter::DefaultCenter();
    // Posted after the grant, so listeners that refresh on these events read the new state.
    bus->PostNotification(sender, "FreashPage");
    bus->PostNotification(sender, "PurchaseRewardEvent");
}

void FirstPurchaseControl::CarReward(engine::Component*, const std::shared_ptr<CarRecord>& car) {
    if (!car || car->Key.empty()) return;
    // The unlock flag is set first, so whatever SellUnlockItems triggers already sees the car as
    // unlocked.
    car->isunlock.Set(true);
    Main::SellUnlockItems(car->unLockItem.Get());
}

// ------------------------------------------------------------------------------------------------ ItemsLayout

ENGINE_RECORD(ItemsLayout)
void ItemsLayout::Describe(engine::RecordBuilder<ItemsLayout>& r) { DescribeFields(r); }

// Uses the shared field template, so both records keep the same four field names.
ENGINE_RECORD(SpecialOfferItemsLayout)
void SpecialOfferItemsLayout::Describe(engine::RecordBuilder<SpecialOfferItemsLayout>& r) { DescribeFields(r); }

void ItemsLayout::GetIcons(const std::vector<std::shared_ptr<UnLockItemRecord>>& items,
                           std::vector<std::shared_ptr<engine::ui::Sprite>>& out) {
    out.clear();
    // A null item still takes a slot, as a null sprite: {A, null, B} gives three entries. Choose
    // depends on this, because it compares the list's length with the layouts' icon counts.
    for (const auto& item : items) out.push_back(item ? UnlockTypePanel::GetIcon(item->firstPurchaseIcon()) : nullptr);
}

std::vector<std::shared_ptr<engine::ui::Sprite>> ItemsLayout::GetIcons(
    const std::vector<std::shared_ptr<UnLockItemRecord>>& items) {
    std::vector<std::shared_ptr<engine::ui::Sprite>> out;
    GetIcons(items, out);
    return out;
}

void ItemsLayout::GetTexts(const std::vector<std::shared_ptr<UnLockItemRecord>>& items, std::vector<std::string>& out) {
    out.clear();
    // Null items become empty strings, which keeps text i beside icon i.
    for (const auto& item : items) out.push_back(item ? item->info.Get() : std::string());
}

std::vector<std::string> ItemsLayout::GetTexts(const std::vector<std::shared_ptr<UnLockItemRecord>>& items) {
    std::vector<std::string> out;
    GetTexts(items, out);
    return out;
}

// With layouts of 1, 2 and 3 icons, three items select the third; if two have the same count, the
// earlier wins. The text count plays no part in the match. The result points at one of the
// caller's layouts and is valid only as long as that element stays in place.
ItemsLayout* ItemsLayout::Choose(const std::vector<ItemsLayout*>& layouts,
                                 const std::vector<std::shared_ptr<engine::ui::Sprite>>& icons,
                                 const std::vector<std::string>& texts, std::size_t itemCount) {
    ItemsLayout* chosen = nullptr;
    for (ItemsLayout* l : layouts)
        if (l->iconImages.size() == icons.size()) {
            chosen = l;
            break;
        }
    if (!chosen) {
        engine::Log("SetItemLayout null layout : item count" + engine::text::FormatInt(static_cast<long long>(itemCount)) +
                    " --> icon count " + engine::text::FormatInt(static_cast<long long>(icons.size())) +
                    " --> Text Count " + engine::text::FormatInt(static_cast<long long>(texts.size())));
        for (ItemsLayout* l : layouts) l->ToggleLayout(false);
        return nullptr;
    }
    // The others are hidden before the chosen one is shown, so a root shared by two entries still
    // ends up visible.
    for (ItemsLayout* l : layouts)
        if (l != chosen) l->ToggleLayout(false);
    chosen->ToggleLayout(true);
    chosen->SetIcons(icons);
    chosen->SetTexts(texts);
    return chosen;
}

void ItemsLayout::SetIcons(const std::vector<std::shared_ptr<engine::ui::Sprite>>& icons) {
    for (std::size_t i = 0; i < iconImages.size(); ++i) {
        ImageSpriteSizeSetter* image = iconImages[i].Get();
        if (!image) continue;
        if (i < icons.size()) image->SetSprite(icons[i]);
        UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(image), i < icons.size());
    }
    // Connector i needs icon i + 1. With three icons, connectors 0 and 1 show and 2 is hidden.
    // Adding on the left avoids size() - 1, which would wrap round for an empty list.
    for (std::size_t i = 0; i < itemConnectors.size(); ++i)
        UnlockTypePanel::ToggleOjectActive(itemConnectors[i], i + 1 < icons.size());
}

// Text slots may be fewer or more than the texts: surplus texts are dropped and surplus slots
// hidden.
void ItemsLayout::SetTexts(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < itemInfoTexts.size(); ++i) {
        engine::ui::Text* text = itemInfoTexts[i].Get();
        if (!text) continue;
        if (i < texts.size()) text->SetText(texts[i]);
        UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(text), i < texts.size());
    }
}

void ItemsLayout::ToggleLayout(bool flag) { UnlockTypePanel::ToggleOjectActive(layoutRoot, flag); }

// ----------------------------------------------------------------------------------- SpecialOfferItemsLayout

SpecialOfferItemsLayout* SpecialOfferItemsLayout::SetItemLayout(std::vector<SpecialOfferItemsLayout>& layouts,
                                                                const SpecialOfferRecord& offer) {
    if (layouts.empty()) return nullptr;
    return ItemsLayout::SetItemLayout(layouts, offer.items.Get());
}

std::vector<std::shared_ptr<engine::ui::Sprite>> SpecialOfferItemsLayout::GetIcons(const SpecialOfferRecord& offer) {
    const std::string path = UnlockTypePanel::GetIconPath(offer);
    // One sprite is returned however many items the offer holds.
    if (!path.empty()) return {UnlockTypePanel::GetIcon(path)};
    return ItemsLayout::GetIcons(offer.items.Get());
}

std::vector<std::string> SpecialOfferItemsLayout::GetTexts(const SpecialOfferRecord& offer) {
    auto item = offer.unLockItem.Get();
    // Decided separately from the icon, so one icon may come with several texts, or the reverse.
    if (item && !item->info.Get().empty()) return {item->info.Get()};
    return ItemsLayout::GetTexts(offer.items.Get());
}
