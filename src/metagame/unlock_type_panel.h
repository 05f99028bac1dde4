#pragma once
// The reusable unlock widget: offers the ways one item may be unlocked (cash, rewarded video) and calls its
// owner back on success. The class also carries the null-safe show/hide rule the whole game uses.
// Which routes show follows from the item's unlock-type key ("Coin", "WatchAd", both, or empty for every
// route); a success consumes one unit of the item's stock. A sold-out item shows its covers and no route acts.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/unlock_item_record.h"
#include "core/unlock_type_record.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_event.h"
#include "services/sdk_component.h"

namespace engine::ui {
class Text;
class Button;
class Sprite;
}  // namespace engine::ui

class UnlockTypePanel : public SDKComponent {
    ENGINE_TYPE(UnlockTypePanel)

    // Item name used in the usage events.
    std::string analyticsKeyWord;
    // The item being offered; an empty record (no row key) until an owner or the template sets one.
    std::shared_ptr<UnLockItemRecord> unLockItem = std::make_shared<UnLockItemRecord>();
    // Raised after every success (template-bound calls and listeners).
    engine::ui::UiEvent<> successAdditionAction;
    // The owner's success operation, and the second one run last when checkAfterSuccessCallback is set.
    std::function<void()> successCallback;
    bool checkAfterSuccessCallback = false;
    std::function<void()> afterSuccessCallback;
    // The live routes and the cover shown instead when the item is not offered.
    engine::Ref<engine::GameObject> unlockTypesRoot, unlockTypeMaskRoot;
    // The cash price.
    engine::Ref<engine::ui::Text> coinPriceText;
    // The cash route's button and its inactive look.
    engine::Ref<engine::GameObject> coinUnlockRoot, coinUnlockMaskRoot;
    std::function<void()> coinClickAnalyticsAction, coinSuccessAnalyticsAction;
    // The video route's button and its inactive look.
    engine::Ref<engine::GameObject> watchUnlockRoot, watchUnlockMaskRoot;
    std::function<void()> watchAdClickAdditionAction, watchAdClickAnalyticsAction, watchAdSuccessAnalyticsAction;
    // Slots of a second cash button (read by no operation).
    engine::Ref<engine::ui::Text> goldPriceText;
    engine::Ref<engine::GameObject> goldUnlockRoot, goldUnlockMaskRoot;
    std::function<void()> goldClickAnalyticsAction, goldSuccessAnalyticsAction;

    static constexpr const char* kNoEnoughCoins = "Not enough cash!";
    static constexpr const char* kNoAd = "No Ad Available PLEASE CHECK YOUR INTERNET CONNECTION.";

    // Offers the item (a null item keeps the one before) with the owner's callbacks; afterSuccess, when given,
    // runs last after every success.
    void SetUnlockType(std::shared_ptr<UnLockItemRecord> item, std::function<void()> onSuccess, bool available,
                       std::function<void()> afterSuccess = nullptr);
    // Shows the kept item's routes, or their covers when not available (or sold out).
    void SetUnlockType(bool available);
    void SetAvailable(bool flag) { SetUnlockType(flag); }
    void SetUnlockType(std::string_view key, bool available);
    // A record with an unLockItem and an isunlock field: an unlocked record shows the covers.
    template <class R>
    void SetUnlockData(const R& record, std::function<void()> onSuccess, std::function<void()> afterSuccess = nullptr) {
        SetUnlockType(record.unLockItem.Get(), std::move(onSuccess), !record.isunlock.Get(), std::move(afterSuccess));
    }
    // Replaces the callbacks only.
    void SetUnlockSuccessCallback(std::function<void()> onSuccess, std::function<void()> afterSuccess = nullptr);
    // Usage events for the item name keyword (an empty keyword clears every usage callback).
    void SetUnlockAnalyticsAction(const std::string& keyword);
    void SetUnlockAnalyticsAction(std::function<void()> coinClick, std::function<void()> coinSuccess,
                                  std::function<void()> watchClick, std::function<void()> watchSuccess,
                                  std::function<void()> goldClick, std::function<void()> goldSuccess);
    void UpdateCoinPriceText();
    void UpdatePriceTexts() { UpdateCoinPriceText(); }

    // Button bindings.
    void UnLockByCashBuy() { UnLockByCashOrGold(false); }
    void UnLockByGoldBuy() { UnLockByCashOrGold(true); }
    void UnLockByCashOrGold(bool isGold);
    void UnLockByWatchAd();
    void OnRewardAdCompleted() override;
    // Consumes stock, then the success callback, the success event and the after-success callback.
    void UnlockSuccess();
    void ShowNoEnoughCoinsDialog();
    void ShowNoEnoughGold() {}
    void ShowNoAdDialog();
    // Whether the item may still be sold (an empty record always; a real row while its stock is not 0).
    bool ItemInStock() const;

    // Sets the object's own active state to flag only when it exists and its state differs.
    static void ToggleOjectActive(engine::GameObject* obj, bool flag);
    static void ToggleOjectActive(const engine::Ref<engine::GameObject>& obj, bool flag);
    // The same on a component's object.
    static void ToggleOjectActive(engine::Component* component, bool flag);
    // The same for every present entry of a list (an absent list does nothing).
    static void ToggleOjectActive(const std::vector<engine::Ref<engine::GameObject>>* list, bool flag);
    static void ToggleOjectActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool flag);
    static void ToggleOjectActive(bool flag, std::initializer_list<engine::GameObject*> objects);
    template <class C>
    static void ToggleOjectActive(const std::vector<engine::Ref<C>>& components, bool flag) {
        for (const auto& c : components) ToggleOjectActive(static_cast<engine::Component*>(c.Get()), flag);
    }
    static void ToggleOjectActive(bool flag, std::initializer_list<engine::Component*> components);

    static void ToggleButtonInteractable(engine::ui::Button* button, bool flag);
    static void ToggleButtonInteractable(const std::vector<engine::Ref<engine::ui::Button>>& buttons, bool flag);
    template <class T>
    static void AddList(std::vector<T>& showList, std::vector<T>& hideList, const std::vector<T>& items, bool flag) {
        auto& to = flag ? showList : hideList;
        to.insert(to.end(), items.begin(), items.end());
    }
    template <class T>
    static void RemoveRanger(std::vector<T>& list, const std::vector<T>& items) {
        std::erase_if(list, [&](const T& e) { return std::find(items.begin(), items.end(), e) != items.end(); });
    }

    // Route tests: a null or empty key offers every route; Only… needs the key to be exactly the route's name.
    static bool UnlockTypeAvailable(std::string_view key, UnlockTypeKeys route);
    static bool UnlockTypeAvailable(const UnlockTypeRecord* record, UnlockTypeKeys route);
    static bool CoinUnlockAvailable(std::string_view key) { return UnlockTypeAvailable(key, UnlockTypeKeys::Coin); }
    static bool WatchUnlockAvailable(std::string_view key) { return UnlockTypeAvailable(key, UnlockTypeKeys::WatchAd); }
    static bool CoinUnlockAvailable(const UnlockTypeRecord* r) { return UnlockTypeAvailable(r, UnlockTypeKeys::Coin); }
    static bool WatchUnlockAvailable(const UnlockTypeRecord* r) {
        return UnlockTypeAvailable(r, UnlockTypeKeys::WatchAd);
    }
    static bool OnlyUnlockTypeAvailable(std::string_view key, UnlockTypeKeys route);
    static bool OnlyUnlockTypeAvailable(const UnlockTypeRecord* r, UnlockTypeKeys route) {
        return OnlyUnlockTypeAvailable(r ? std::string_view(r->Key) : std::string_view(), route);
    }
    static bool OnlyCoinUnlockAvailable(const UnlockTypeRecord* r) {
        return OnlyUnlockTypeAvailable(r, UnlockTypeKeys::Coin);
    }
    static bool OnlyWatchUnlockAvailable(const UnlockTypeRecord* r) {
        return OnlyUnlockTypeAvailable(r, UnlockTypeKeys::WatchAd);
    }
    static bool OnlyCoinUnlockAvailable(std::string_view key) { return OnlyUnlockTypeAvailable(key, UnlockTypeKeys::Coin); }
    static bool OnlyWatchUnlockAvailable(std::string_view key) {
        return OnlyUnlockTypeAvailable(key, UnlockTypeKeys::WatchAd);
    }

    // The sprite at a resource path (null when missing).
    static std::shared_ptr<engine::ui::Sprite> GetIcon(const std::string& path);
    template <class R>
    static std::string GetIconPath(const R& record) {
        if (!record.icon.Get().empty()) return record.icon.Get();
        auto item = record.unLockItem.Get();
        return item ? item->firstPurchaseIcon() : std::string();
    }
    template <class R>
    static std::shared_ptr<engine::ui::Sprite> GetIcon(const R& record) { return GetIcon(GetIconPath(record)); }
    template <class R>
    static std::string GetInfo(const R& record) {
        if (!record.info.Get().empty()) return record.info.Get();
        auto item = record.unLockItem.Get();
        return item ? item->info.Get() : std::string();
    }
    template <class R>
    static std::string GetShowName(const R& record) {
        if (!record.showName.Get().empty()) return record.showName.Get();
        auto item = record.unLockItem.Get();
        return item ? item->info.Get() : std::string();
    }
    // Debug text of a callback: " null Action", else who is called (a callback carries no target object here,
    // so the target part reads " -> null target") and the callable's type name.
    template <class... A>
    static std::string GetActionInfo(const std::function<void(A...)>& action) {
        if (!action) return " null Action";
        return std::string(" -> null target") + " --> " + action.target_type().name() + " -- ";
    }
    static void InvokeAction(const std::function<void()>& action) {
        if (action) action();
    }
    static void InvokeAction(const engine::ui::UiEvent<>& event, const engine::Object* ctx = nullptr) {
        event.Invoke(ctx);
    }
};
