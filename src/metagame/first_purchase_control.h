#pragma once
// The reward grant shared by the level rewards and the offers, and the item layouts that show a list of reward
// items. The grant hands one item to the player: a money pack adds its coins, a vehicle item unlocks the vehicle
// it belongs to; other kinds are not granted here. The layouts pick, among several prepared ones, the layout made
// for that many items and fill its icons and texts.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"

class CarRecord;
class ImageSpriteSizeSetter;
class SpecialOfferRecord;
class UnLockItemRecord;
namespace engine::ui {
class Sprite;
class Text;
}  // namespace engine::ui

class FirstPurchaseControl {
public:
    // Grants the item (a "CashPack" adds coin, a "Vehicle" unlocks its vehicle); with postNotification posts
    // "FreashPage" and then "PurchaseRewardEvent" with the sender, also when nothing was granted.
    static void RewardItem(engine::Component* sender, const std::shared_ptr<UnLockItemRecord>& item,
                           const std::string& keyword, bool postNotification);
    // Unlocks the car and takes one unit of its unlock item's stock (nothing without a row key).
    static void CarReward(engine::Component* sender, const std::shared_ptr<CarRecord>& car);
};

// One prepared layout: serves exactly as many items as it has icon images.
struct ItemsLayout {
    engine::Ref<engine::GameObject> layoutRoot;
    std::vector<engine::Ref<ImageSpriteSizeSetter>> iconImages;
    std::vector<engine::Ref<engine::ui::Text>> itemInfoTexts;
    std::vector<engine::Ref<engine::GameObject>> itemConnectors;  // drawn between neighbouring icons

    // The first layout whose icon count equals the item count is shown and filled, every other one hidden; none
    // fits: logged, all hidden, null.
    template <class L>
    static L* SetItemLayout(std::vector<L>& layouts, const std::vector<std::shared_ptr<UnLockItemRecord>>& items) {
        if (layouts.empty()) return nullptr;
        const auto icons = GetIcons(items);
        const auto texts = GetTexts(items);
        return static_cast<L*>(Choose(LayoutPointers(layouts), icons, texts, items.size()));
    }
    static std::vector<std::shared_ptr<engine::ui::Sprite>> GetIcons(
        const std::vector<std::shared_ptr<UnLockItemRecord>>& items);
    static void GetIcons(const std::vector<std::shared_ptr<UnLockItemRecord>>& items,
                         std::vector<std::shared_ptr<engine::ui::Sprite>>& out);
    static std::vector<std::string> GetTexts(const std::vector<std::shared_ptr<UnLockItemRecord>>& items);
    static void GetTexts(const std::vector<std::shared_ptr<UnLockItemRecord>>& items, std::vector<std::string>& out);

    // Icon i gets sprite i; icons i < n are shown, connectors i < n - 1.
    void SetIcons(const std::vector<std::shared_ptr<engine::ui::Sprite>>& icons);
    // Text i gets text i; texts i < n are shown.
    void SetTexts(const std::vector<std::string>& texts);
    // Shows or hides the root (only when its own state differs).
    void ToggleLayout(bool flag);

    static void Describe(engine::RecordBuilder<ItemsLayout>& r);

protected:
    template <class L>
    static void DescribeFields(engine::RecordBuilder<L>& r) {
        r.template Field<engine::Ref<engine::GameObject>>("layoutRoot", &L::layoutRoot);
        r.template Field<std::vector<engine::Ref<ImageSpriteSizeSetter>>>("iconImages", &L::iconImages);
        r.template Field<std::vector<engine::Ref<engine::ui::Text>>>("itemInfoTexts", &L::itemInfoTexts);
        r.template Field<std::vector<engine::Ref<engine::GameObject>>>("itemConnectors", &L::itemConnectors);
    }
    template <class L>
    static std::vector<ItemsLayout*> LayoutPointers(std::vector<L>& layouts) {
        std::vector<ItemsLayout*> out;
        for (L& l : layouts) out.push_back(&l);
        return out;
    }
    static ItemsLayout* Choose(const std::vector<ItemsLayout*>& layouts,
                               const std::vector<std::shared_ptr<engine::ui::Sprite>>& icons,
                               const std::vector<std::string>& texts, std::size_t itemCount);
};

// The layouts of the offers: an offer with an icon (or text) of its own shows that one instead of its items'.
struct SpecialOfferItemsLayout : ItemsLayout {
    static SpecialOfferItemsLayout* SetItemLayout(std::vector<SpecialOfferItemsLayout>& layouts,
                                                  const SpecialOfferRecord& offer);
    static std::vector<std::shared_ptr<engine::ui::Sprite>> GetIcons(const SpecialOfferRecord& offer);
    static std::vector<std::string> GetTexts(const SpecialOfferRecord& offer);
    static void Describe(engine::RecordBuilder<SpecialOfferItemsLayout>& r);
};
