/*
 * Drives one item's unlock choices from display to sale. SetUnlockType stores the item and the
 * owner's callbacks, then switches each route's live root or its cover according to the key, the
 * availability flag and the stock. A cash click is charged at once in UnLockByCashOrGold, while a
 * video click only starts the ad and the unlock waits for OnRewardAdCompleted. Both paths meet in
 * UnlockSuccess, which sells the item before telling the owner. The static helpers further down
 * keep no panel state, so other components use them as well.
 */
#include "metagame/unlock_type_panel.h"

#include <exception>

#include "core/info_windows_ctrl.h"
#include "core/main.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/scene/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "services/analytics_event.h"
#include "services/sdk_manager.h"

namespace {

// Runs a usage callback; an exception from it is logged and the route goes on.
void InvokeClickAction(const std::function<void()>& action) {
    // Calling an empty std::function would throw, so an unset callback leaves here silently
    // instead of being logged as an error.
    if (!action) return;
    try {
        action();
    } catch (const std::exception& ex) {
        engine::LogError(std::string("Invoke Click Action Error:") + ex.what());
    } catch (...) {
        // Also takes thrown values that do not derive from std::exception, so no usage callback
        // can cut a purchase short.
        engine::LogError("Invoke Click Action Error:unknown exception");
    }
}

}  // namespace

ENGINE_COMPONENT(UnlockTypePanel, SDKComponent)

void UnlockTypePanel::Describe(engine::TypeBuilder<UnlockTypePanel>& t) {
    // The item and the success callbacks are not registered here; the owner supplies them in code
    // through SetUnlockType.
    t.Field("analyticsKeyWord", &UnlockTypePanel::analyticsKeyWord);
    t.Field("unlockTypesRoot", &UnlockTypePanel::unlockTypesRoot);
    t.Field("unlockTypeMaskRoot", &UnlockTypePanel::unlockTypeMaskRoot);
    t.Field("coinPriceText", &UnlockTypePanel::coinPriceText);
    t.Field("goldPriceText", &UnlockTypePanel::goldPriceText);
    t.Field("coinUnlockRoot", &UnlockTypePanel::coinUnlockRoot);
    t.Field("coinUnlockMaskRoot", &UnlockTypePanel::coinUnlockMaskRoot);
    t.Field("watchUnlockRoot", &UnlockTypePanel::watchUnlockRoot);
    t.Field("watchUnlockMaskRoot", &UnlockTypePanel::watchUnlockMaskRoot);
    t.Field("goldUnlockRoot", &UnlockTypePanel::goldUnlockRoot);
    t.Field("goldUnlockMaskRoot", &UnlockTypePanel::goldUnlockMaskRoot);
    t.Method("UnLockByCashBuy", &UnlockTypePanel::UnLockByCashBuy);
    t.Method("UnLockByGoldBuy", &UnlockTypePanel::UnLockByGoldBuy);
    t.Method("UnLockByWatchAd", &UnlockTypePanel::UnLockByWatchAd);
    t.Method("ShowNoEnoughCoinsDialog", &UnlockTypePanel::ShowNoEnoughCoinsDialog);
    t.Method("ShowNoAdDialog", &UnlockTypePanel::ShowNoAdDialog);
}

void UnlockTypePanel::SetUnlockType(std::shared_ptr<UnLockItemRecord> item, std::function<void()> onSuccess,
                                    bool available, std::function<void()> afterSuccess) {
    // The item has to be stored before the last call below, because SetUnlockType(bool) reads the
    // key from unLockItem.
    if (item) unLockItem = std::move(item);
    SetUnlockSuccessCallback(std::move(onSuccess), std::move(afterSuccess));
    SetUnlockType(available);
}

void UnlockTypePanel::SetUnlockType(bool available) {
    // With no item the key is an empty view, which opens both routes.
    SetUnlockType(unLockItem ? std::string_view(unLockItem->unlockType.key()) : std::string_view(), available);
}

// Used for display and again on each click, so a button still on screen after the last unit was
// sold does nothing.
bool UnlockTypePanel::ItemInStock() const {
    if (GameDataExtensions::IsNullOrEmpty(unLockItem)) return true;
    return Main::CheckUnlockItemsAvailable(unLockItem);
}

void UnlockTypePanel::SetUnlockType(std::string_view key, bool available) {
    // A sold-out item is not offered: it shows its covers like an unlocked one.
    available = available && ItemInStock();
    // The two roots are exact opposites, so one of them is the active choice at any time. Below, a
    // route needs its own test as well. For example, key "Coin" with available false turns on
    // coinUnlockMaskRoot and turns off coinUnlockRoot and both watch roots.
    ToggleOjectActive(unlockTypesRoot, available);
    ToggleOjectActive(unlockTypeMaskRoot, !available);
    const bool coinOpen = UnlockTypeAvailable(key, UnlockTypeKeys::Coin);
    // The price is refreshed even when the item is covered, as long as the key has the coin route.
    if (coinOpen) UpdateCoinPriceText();
    ToggleOjectActive(coinUnlockRoot, coinOpen && available);
    ToggleOjectActive(coinUnlockMaskRoot, coinOpen && !available);
    const bool watchOpen = UnlockTypeAvailable(key, UnlockTypeKeys::WatchAd);
    ToggleOjectActive(watchUnlockRoot, watchOpen && available);
    ToggleOjectActive(watchUnlockMaskRoot, watchOpen && !available);
}

void UnlockTypePanel::SetUnlockSuccessCallback(std::function<void()> onSuccess, std::function<void()> afterSuccess) {
    successCallback = std::move(onSuccess);
    // The flag must be taken before the move on the next line, since a moved-from std::function
    // has no specified content.
    checkAfterSuccessCallback = static_cast<bool>(afterSuccess);
    afterSuccessCallback = std::move(afterSuccess);
}

void UnlockTypePanel::SetUnlockAnalyticsAction(const std::string& keyword) {
    analyticsKeyWord = keyword;
    // This overload has no gold events, so gold callbacks left by the six-callback overload are
    // dropped for empty and non-empty keywords alike. watchAdClickAdditionAction is not touched.
    goldClickAnalyticsAction = nullptr;
    goldSuccessAnalyticsAction = nullptr;
    if (keyword.empty()) {
        coinClickAnalyticsAction = coinSuccessAnalyticsAction = nullptr;
        watchAdClickAnalyticsAction = watchAdSuccessAnalyticsAction = nullptr;
        return;
    }
    // Builds a callback and logs nothing yet; the event goes out when the callback runs. The
    // keyword is copied into it, so the caller's string may go away, but the other two are kept as
    // plain pointers and must outlive the callback.
    auto event = [keyword](const char* unlockType, const char* what) {
        return [keyword, unlockType, what] {
            AnalyticsEvent::LogEventName({AnalyticsEvent::_unlock, keyword, "", unlockType, what});
        };
    };
    coinClickAnalyticsAction = event(AnalyticsEvent::_byCoins, AnalyticsEvent::_clicked);
    coinSuccessAnalyticsAction = event(AnalyticsEvent::_byCoins, AnalyticsEvent::_success);
    watchAdClickAnalyticsAction = event(AnalyticsEvent::_byWatchAd, AnalyticsEvent::_clicked);
    watchAdSuccessAnalyticsAction = event(AnalyticsEvent::_byWatchAd, AnalyticsEvent::_success);
}

void UnlockTypePanel::SetUnlockAnalyticsAction(std::function<void()> coinClick, std::function<void()> coinSuccess,
                                               std::function<void()> watchClick, std::function<void()> watchSuccess,
                                               std::function<void()> goldClick, std::function<void()> goldSuccess) {
    // Empty functions are allowed here, as InvokeClickAction skips them. All six slots are
    // overwritten, so an omitted event must be passed as an empty function, and analyticsKeyWord
    // keeps its earlier value.
    coinClickAnalyticsAction = std::move(coinClick);
    coinSuccessAnalyticsAction = std::move(coinSuccess);
    watchAdClickAnalyticsAction = std::move(watchClick);
    watchAdSuccessAnalyticsAction = std::move(watchSuccess);
    goldClickAnalyticsAction = std::move(goldClick);
    goldSuccessAnalyticsAction = std::move(goldSuccess);
}

void UnlockTypePanel::UpdateCoinPriceText() {
    // Without an item the text reads "0", the same price that UnLockByCashOrGold would charge.
    if (engine::ui::Text* text = coinPriceText.Get()) text->SetText(std::to_string(unLockItem ? unLockItem->coin.Get() : 0));
}

// Both buttons charge the item's coin price; isGold selects the usage callbacks and suppresses the
// shortage dialog. With a price of 500 that Main::CheckEnoughtMoney refuses, the cash button opens
// the dialog and the gold button ends quietly, and in both cases only the click event has run.
void UnlockTypePanel::UnLockByCashOrGold(bool isGold) {
    if (!ItemInStock()) return;
    InvokeClickAction(isGold ? goldClickAnalyticsAction : coinClickAnalyticsAction);
    const int price = unLockItem ? unLockItem->coin.Get() : 0;
    if (Main::CheckEnoughtMoney(price)) {
        // Payment comes before the success event and UnlockSuccess, so the owner's callback
        // already sees the reduced balance.
        Main::PayMoeny(price, true);
        InvokeClickAction(isGold ? goldSuccessAnalyticsAction : coinSuccessAnalyticsAction);
        UnlockSuccess();
    } else if (!isGold) {
        ShowNoEnoughCoinsDialog();
    }
}

void UnlockTypePanel::UnLockByWatchAd() {
    if (!ItemInStock()) return;
    // Both click callbacks share one exception boundary: if the first throws, the second is
    // skipped, but the video step below still runs. InvokeAction tests each for being empty.
    InvokeClickAction([this] {
        InvokeAction(watchAdClickAnalyticsAction);
        InvokeAction(watchAdClickAdditionAction);
    });
    SDKManager* sdk = SDKManager::Instance();
    // Nothing is unlocked here; that happens in OnRewardAdCompleted. A missing SDKManager is
    // treated like a video that is not ready and shows the dialog.
    if (sdk && sdk->IsRewardAdReady())
        sdk->WatchRewardAd(this);
    else
        ShowNoAdDialog();
}

void UnlockTypePanel::OnRewardAdCompleted() {
    // The video is the payment, so no money is checked. The event runs behind the exception
    // boundary and the unlock follows even if it throws.
    InvokeClickAction(watchAdSuccessAnalyticsAction);
    UnlockSuccess();
}

void UnlockTypePanel::UnlockSuccess() {
    // Selling comes first so that an owner refreshing the panel from its callback sees the new
    // stock: with one unit left, SetUnlockType(true) called there already shows the covers. An
    // empty record has no stock to reduce. This method does not switch the roots itself, so an
    // owner that keeps the panel on screen has to refresh it.
    if (!GameDataExtensions::IsNullOrEmpty(unLockItem)) Main::SellUnlockItems(unLockItem);
    // The owner's callback runs outside the exception boundary, so an exception from it leaves
    // this method and the later steps do not run.
    if (successCallback)
        successCallback();
    else
        engine::LogError("Success Callback is null");
    successAdditionAction.Invoke(this);  // each call behind the exception boundary
    if (checkAfterSuccessCallback && afterSuccessCallback) afterSuccessCallback();
}

void UnlockTypePanel::ShowNoEnoughCoinsDialog() {
    InfoWindowsCtrl::AddInfo(gameObject(), kNoEnoughCoins, "", true, "");
}

void UnlockTypePanel::ShowNoAdDialog() { InfoWindowsCtrl::AddInfo(gameObject(), kNoAd, "", true, ""); }

void UnlockTypePanel::ToggleButtonInteractable(engine::ui::Button* button, bool flag) {
    // Writes only on a real change; a null or dead button is ignored.
    if (button && button->IsAlive() && button->interactable != flag) button->interactable = flag;
}

void UnlockTypePanel::ToggleButtonInteractable(const std::vector<engine::Ref<engine::ui::Button>>& buttons,
                                               bool flag) {
    for (const auto& b : buttons) ToggleButtonInteractable(b.Get(), flag);
}

bool UnlockTypePanel::UnlockTypeAvailable(std::string_view key, UnlockTypeKeys route) {
    // A substring test, so a key holding both names opens both routes whatever stands between
    // them. A new route name must not be contained in another one, or it would match that route's
    // keys too.
    return key.empty() || key.find(UnlockTypeKeyName(route)) != std::string_view::npos;
}

bool UnlockTypePanel::UnlockTypeAvailable(const UnlockTypeRecord* record, UnlockTypeKeys route) {
    return UnlockTypeAvailable(record ? std::string_view(record->Key) : std::string_view(), route);
}

bool UnlockTypePanel::OnlyUnlockTypeAvailable(std::string_view key, UnlockTypeKeys route) {
    // A whole-key comparison: a key holding both names is false for either route, and so is an
    // empty key, although UnlockTypeAvailable accepts both.
    return !key.empty() && key == UnlockTypeKeyName(route);
}

std::shared_ptr<engine::ui::Sprite> UnlockTypePanel::GetIcon(const std::string& path) {
    if (path.empty()) return nullptr;
    return engine::Resources::Load<engine::ui::Sprite>(path);
}

void UnlockTypePanel::ToggleOjectActive(engine::GameObject* obj, bool flag) {
    // Objects already waiting to be destroyed are left alone as well. Since SetActive is called
    // only on a change, callers may repeat the same flag every frame, as
    // WatchAdToUnlockItem::Update does.
    if (!obj || !obj->IsAlive() || obj->IsDestroyPending()) return;
    if (obj->activeSelf() != flag) obj->SetActive(flag);
}

void UnlockTypePanel::ToggleOjectActive(const engine::Ref<engine::GameObject>& obj, bool flag) {
    ToggleOjectActive(obj.Get(), flag);
}

void UnlockTypePanel::ToggleOjectActive(engine::Component* component, bool flag) {
    // The component is tested before its object is asked for; the object then goes through its own
    // tests.
    if (!component || !component->IsAlive()) return;
    ToggleOjectActive(component->gameObject(), flag);
}

void UnlockTypePanel::ToggleOjectActive(const std::vector<engine::Ref<engine::GameObject>>* list, bool flag) {
    if (!list) return;
    ToggleOjectActive(*list, flag);
}

void UnlockTypePanel::ToggleOjectActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool flag) {
    // A snapshot: enable or disable hooks of one entry may change the list.
    const std::vector<engine::Ref<engine::GameObject>> snapshot = list;
    for (const auto& r : snapshot) ToggleOjectActive(r.Get(), flag);
}

void UnlockTypePanel::ToggleOjectActive(bool flag, std::initializer_list<engine::GameObject*> objects) {
    for (engine::GameObject* o : objects) ToggleOjectActive(o, flag);
}

void UnlockTypePanel::ToggleOjectActive(bool flag, std::initializer_list<engine::Component*> components) {
    for (engine::Component* c : components) ToggleOjectActive(c, flag);
}
