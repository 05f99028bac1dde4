/*
 * Pays out the prize of a finished spin and controls the button for the free spin. LotteryReward
 * turns the lottery rows into slot records, hands them to the lottery control and grants a prize
 * when the control raises rewardItemEvent. DailyLotteryReward hears the same event and refreshes
 * its button. The two share stored prefs, above all the first free spin flag, which the grant sets
 * and the button reads, so the grant has to listen first. Won cash waits in m_pendingCash until
 * its tip calls back, and destroying the component pays what is still waiting.
 */
#include "metagame/lottery_reward.h"

#include <cctype>

#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/item_record.h"
#include "core/main.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "metagame/garage.h"
#include "metagame/lottery_control.h"
#include "metagame/lottery_lights.h"
#include "metagame/unlock_type_panel.h"
#include "services/sdk_manager.h"
#include "ui/items_tip_w.h"
#include "ui/widget_manager.h"

namespace {

void Post(engine::Component* sender, std::string_view name) {
    NotificationCenter::DefaultCenter()->PostNotification(sender, name);
}

}  // namespace

// ---------------------------------------------------------------------------------------------- LotteryReward

ENGINE_COMPONENT(LotteryReward, engine::Component)
void LotteryReward::Describe(engine::TypeBuilder<LotteryReward>& t) {
    t.Field("lotteryButton", &LotteryReward::lotteryButton);
    t.Field("watchaAdButton", &LotteryReward::watchaAdButton);
    t.Field("lottery", &LotteryReward::lottery);
    t.Field("claimDialog", &LotteryReward::claimDialog);
    t.Field("testButtonParent", &LotteryReward::testButtonParent);
    t.Field("testButtons", &LotteryReward::testButtons);
    t.Field("additionInitAction", &LotteryReward::additionInitAction);
    t.Field("emptyRewardAction", &LotteryReward::emptyRewardAction);
    t.Field("autoLotteryChangceRewardAction", &LotteryReward::autoLotteryChangceRewardAction);
    t.Field("rewardHasAction", &LotteryReward::rewardHasAction);
    t.Method("RefreshData", &LotteryReward::RefreshData);
    // StartAction is overloaded, so the cast picks which one is bound, and the version with an
    // index gets its own name.
    t.Method("StartAction", static_cast<void (LotteryReward::*)()>(&LotteryReward::StartAction));
    t.Method("StartActionAt", static_cast<void (LotteryReward::*)(int)>(&LotteryReward::StartAction));
    t.Method("StartActionWithDelay", &LotteryReward::StartActionWithDelay);
    t.Method("ToggleLotteryButton", &LotteryReward::ToggleLotteryButton);
    t.Method("ShowLotteryButtonWithDelay", &LotteryReward::ShowLotteryButtonWithDelay);
    t.Method("ToggleWatchAdButton", &LotteryReward::ToggleWatchAdButton);
    t.Method("RemoveAdReward", &LotteryReward::RemoveAdReward);
    t.Method("OnNoAd", &LotteryReward::OnNoAd);
    t.Method("GetTestButtons", &LotteryReward::GetTestButtons);
    t.Method("AddTestButtonEvnet", &LotteryReward::AddTestButtonEvnet);
}

void LotteryReward::Awake() {
    if (LotteryBaseControl* control = lottery.Get()) {
        // The listener holds a reference that is resolved on each event, so an event arriving
        // after this component is gone does nothing.
        engine::Ref<LotteryReward> self(this);
        // The control is remembered so that OnDestroy unsubscribes from this same one even if
        // lottery has since been pointed elsewhere.
        m_listened = control;
        m_listener = control->callbackEvents.rewardItemEvent.AddListener([self](LotteryBaseElement* element) {
            if (LotteryReward* r = self.Get()) r->OnReward(element);
        });
    }
}

void LotteryReward::Start() {
    RefreshData();
    additionInitAction.Invoke();
}

void LotteryReward::OnDestroy() {
    // Settling comes before the listener is removed, so a reward the control raises while settling
    // still reaches OnReward.
    SettlePending();
    if (LotteryBaseControl* control = m_listened.Get(); control && m_listener)
        control->callbackEvents.rewardItemEvent.RemoveListener(m_listener);
    m_listener = 0;
}

// While m_settling is set, OnReward still grants prizes but leaves the spin buttons and the
// control's datas alone, and OpenTip refuses to open. Cash won in that time is therefore paid at
// once. The last call pays amounts from earlier spins whose tip has not called back yet.
void LotteryReward::SettlePending() {
    m_settling = true;
    if (LotteryBaseControl* control = lottery.Get()) control->SettlePendingReward();
    m_settling = false;
    PayPendingCash();
}

void LotteryReward::PayPendingCash() {
    for (auto& cash : m_pendingCash)
        if (cash && *cash != 0) {
            // The amount is set to zero before it is paid. The tip's callback shares this integer,
            // so if it runs later it finds 0 and does not pay a second time.
            const int amount = *cash;
            *cash = 0;
            Main::EarnMoney(amount, false);
        }
    m_pendingCash.clear();
}

// Entries already paid through their tip stay in the list with the value 0, so they add nothing to
// the sum.
int LotteryReward::pendingCash() const {
    long long sum = 0;
    for (const auto& cash : m_pendingCash)
        if (cash) sum += *cash;
    return static_cast<int>(sum);
}

// datas is rebuilt on each call, but viewDatas only gains records for keys it does not have yet.
// Known records keep their current prize and weight, and a record whose row has disappeared stays
// in the list.
void LotteryReward::RefreshData() {
    datas.clear();
    for (const std::string& key : Main::Sington()->GetKeysBySchema(LotteryRecord::kTable))
        if (auto row = GameDataExtensions::TryGetCustom<LotteryRecord>(key)) datas.push_back(std::move(row));
    LotteryViewData::CheckDatas(viewDatas, datas);
    if (LotteryBaseControl* control = lottery.Get()) control->SetDatas(viewDatas);
}

void LotteryReward::StartAction() { StartAction(-1); }

void LotteryReward::StartAction(int forceRewardIndex) {
    if (LotteryBaseControl* control = lottery.Get()) control->StartAction(forceRewardIndex);
}

// The component may be destroyed before the delay ends, so the reference is resolved only when the
// call runs.
void LotteryReward::StartActionWithDelay(float seconds) {
    engine::Ref<LotteryReward> self(this);
    engine::tween::DelayedCall(seconds, [self] {
        if (LotteryReward* r = self.Get()) r->StartAction();
    }, true, this);
}

// Reads the amount from the start of the prize text: spaces, one optional sign, then digits. "500
// coins" stops after three characters and gives 500, while "Coins 500" leaves an empty prefix.
// When ParseInt returns no value for the prefix, the prize's coin field is used.
int LotteryReward::CashOf(const UnLockItemRecord& prize) {
    const std::string& info = prize.info.Get();
    size_t end = 0;
    while (end < info.size() && std::isspace(static_cast<unsigned char>(info[end]))) ++end;
    size_t digits = end;
    // The casts to unsigned char in this scan matter because isspace and isdigit are undefined for
    // negative values, which the bytes of non-ASCII text can have where char is signed.
    if (digits < info.size() && (info[digits] == '-' || info[digits] == '+')) ++digits;
    while (digits < info.size() && std::isdigit(static_cast<unsigned char>(info[digits]))) ++digits;
    if (auto v = engine::text::ParseInt(std::string_view(info).substr(0, digits))) return *v;
    return prize.coin.Get();
}

// True means the tip has taken backAction; false means it was not handed over and will not run, so
// the caller must finish the work itself. The tip shows the element's icon and prize text, with an
// empty text when there is no prize.
bool LotteryReward::OpenTip(LotteryBaseElement* element, std::function<void()> backAction) {
    if (m_settling) return false;
    Varnel::Widget::WidgetManager* manager = Varnel::Widget::WidgetManager::Instance();
    if (!manager) return false;
    auto* tip = dynamic_cast<Varnel::Widget::ItemsTipW*>(
        manager->Push(Varnel::Widget::WidgetName::OutletsTipPanel, true, true, false, false, true));
    if (!tip) return false;
    std::vector<std::shared_ptr<engine::ui::Sprite>> icons;
    if (element && element->data && element->data->iconSprite) icons.push_back(element->data->iconSprite);
    tip->SetIcons(true, icons);
    const auto& prize = element && element->data ? element->data->unLockItem : nullptr;
    tip->SetText(prize ? prize->info.Get() : std::string(), std::move(backAction));
    return true;
}

// Handles one won slot. The spin is recorded first, then the prize type picks the branch: cars,
// items and ad removal are granted at once, cash is paid through the tip, and the remaining types
// only raise events.
void LotteryReward::OnReward(LotteryBaseElement* element) {
    // Returning here, before the prefs are written, means an event without a slot does not use up
    // the free spin.
    if (!element || !element->data) {
        engine::LogError("Lottery reward without a prize slot: nothing granted", this);
        return;
    }
    LotteryViewData& data = *element->data;
    engine::Log(std::string(element->GetType().name()) + ":" + data.ToString(), this);
    // The flag is stored before any button is touched. ToggleLotteryButton shows the button only
    // while the flag is unset, so the calls with true further down leave it hidden after this
    // spin.
    if (!DailyLotteryReward::HasGetFirstFreeSpin()) DailyLotteryReward::SetHasGetFirstFreeSpin(true);
    // Each spin that reaches a slot is counted, including one that pays nothing.
    DailyLotteryReward::SetHasGotRewardIndex(DailyLotteryReward::HasGotRewardIndex() + 1);

    // A slot that cannot be won only stops the wheel when no slot has a weight: it pays nothing.
    const std::string type = element->isAvailable ? data.ItemTypeKey() : std::string("LotteryEmpty");
    if (type == "Vehicle") {
        CarReward(data);
        CommonEnd(element);
    } else if (type == "CashPack") {
        engine::LogError(data.unLockItem->info.Get(), this);
        // The prize cannot be null here, because ItemTypeKey returns an empty string without one.
        // The amount is taken before SetDatas, so it stays that of the prize won whatever the
        // slots show next.
        const int amount = CashOf(*data.unLockItem);
        if (!m_settling) {
            ToggleLotteryButton(true);
            ToggleWatchAdButton(false);
            if (LotteryBaseControl* control = lottery.Get()) control->SetDatas(viewDatas);
        }
        // The amount lives in an integer owned by both the list and the tip's callback. Whichever
        // pays first sets it to 0, so a prize of 500 is paid once, either when the tip calls back
        // or when the component is destroyed.
        auto pending = std::make_shared<int>(amount);
        m_pendingCash.push_back(pending);
        const bool opened = OpenTip(element, [pending] {
            const int due = *pending;
            *pending = 0;
            if (due != 0) Main::EarnMoney(due, true);
        });
        // Without a tip no callback will come, so the cash is paid now. This also pays any earlier
        // amounts still waiting in the list.
        if (!opened) PayPendingCash();
    } else if (type == "RemoveAd") {
        RemoveAdReward();
        CommonEnd(element);
    } else if (type == "Wheel" || type == "Paint" || type == "Image") {
        ItemReward(data);
        CommonEnd(element);
    } else {
        // Prizes of any other type, and slots without a prize, end up here. Nothing is sold and no
        // tip opens; rewardHasAction is raised for all of them, after the more specific event if
        // there is one.
        if (type == "LotteryChance") autoLotteryChangceRewardAction.Invoke();
        if (type == "LotteryEmpty") {
            emptyRewardAction.Invoke();
            if (!m_settling) {
                ToggleLotteryButton(true);
                ToggleWatchAdButton(false);
            }
        }
        rewardHasAction.Invoke();
    }
}

// Common finish for prizes already granted. The tip is filled before SetDatas because giving a
// record to a view can swap a prize that has just run out for its backup, and the tip would then
// name the wrong prize.
void LotteryReward::CommonEnd(LotteryBaseElement* element) {
    if (m_settling) return;
    ToggleLotteryButton(true);
    ToggleWatchAdButton(false);
    OpenTip(element, nullptr);
    if (LotteryBaseControl* control = lottery.Get()) control->SetDatas(viewDatas);
}

// False hides the button in any case. True shows it only until the first free spin has been won.
void LotteryReward::ToggleLotteryButton(bool flag) {
    UnlockTypePanel::ToggleOjectActive(lotteryButton.Get(), flag && !DailyLotteryReward::HasGetFirstFreeSpin());
}

void LotteryReward::ShowLotteryButtonWithDelay(float seconds) {
    engine::Ref<LotteryReward> self(this);
    engine::tween::DelayedCall(seconds, [self] {
        if (LotteryReward* r = self.Get()) r->ToggleLotteryButton(true);
    }, true, this);
}

void LotteryReward::ToggleWatchAdButton(bool) { UnlockTypePanel::ToggleOjectActive(watchaAdButton.Get(), true); }

// Finds the first car that refers to the prize by key and unlocks it. Stock is reduced and the
// page told to refresh only after a match; without one, nothing changes.
void LotteryReward::CarReward(LotteryViewData& data) {
    if (!data.unLockItem) return;
    std::vector<std::shared_ptr<CarRecord>> cars;
    // The copied list holds the garage's own record pointers, so unlocking a car here changes the
    // record the garage has. A garage that is missing or being destroyed is passed over for the
    // stored car data.
    if (Garage* garage = Garage::garage.Get(); garage && !garage->IsDestroyPending()) cars = garage->cars;
    else cars = GameDataExtensions::GetDataList<CarRecord>();
    for (const auto& car : cars) {
        if (!car || car->unLockItem.key() != data.unLockItem->Key) continue;
        car->isunlock = true;
        Main::SellUnlockItems(data.unLockItem);
        Post(this, "FreashPage");
        return;
    }
}

// Works like CarReward but on the item records, and stops at the first item that refers to the
// prize, so one win unlocks one item.
void LotteryReward::ItemReward(LotteryViewData& data) {
    if (!data.unLockItem) return;
    for (const auto& item : GameDataExtensions::GetDataList<ItemRecord>()) {
        if (!item || item->unLockItem.key() != data.unLockItem->Key) continue;
        item->isunlock = true;
        Main::SellUnlockItems(data.unLockItem);
        Post(this, "FreashPageData");
        Post(this, "FreashPage");
        return;
    }
}

void LotteryReward::RemoveAdReward() {
    if (SDKManager* sdk = SDKManager::Instance()) {
        sdk->CloseInterstitialAllTheTime();
        sdk->CloseBannerAllTheTime();
    }
    Post(this, "SetButtonState");
    // The ads are closed whether or not this row exists; only the stock change depends on it. The
    // row is found by a fixed key, not taken from the won slot.
    if (engine::DataTables::ExistKey("removead"))
        if (auto row = GameDataExtensions::TryGetCustom<UnLockItemRecord>("removead")) Main::SellUnlockItems(row);
}

void LotteryReward::OnNoAd() { InfoWindowsCtrl::AddInfo(gameObject(), kNoAdText, "", true, ""); }

void LotteryReward::GetTestButtons() {
    testButtons.clear();
    if (engine::Transform* parent = testButtonParent.Get())
        for (engine::ui::Button* b : parent->gameObject()->GetComponentsInChildren<engine::ui::Button>(true))
            testButtons.emplace_back(b);
}

void LotteryReward::AddTestButtonEvnet() {
    engine::Ref<LotteryReward> self(this);
    for (size_t i = 0; i < testButtons.size(); ++i) {
        engine::ui::Button* b = testButtons[i].Get();
        if (!b) continue;
        // Clearing first lets this method run again without one click starting several spins.
        // Listeners added to the button elsewhere are dropped too.
        b->onClick.RemoveAllListeners();
        engine::Ref<engine::ui::Button> bref(b);
        b->onClick.AddListener([self, bref] {
            if (LotteryReward* r = self.Get()) r->OnTestButtonClick(bref.Get());
        });
        if (auto* label = b->gameObject()->GetComponentInChildren<engine::ui::Text>(true))
            label->SetText(std::to_string(i));
    }
}

// The position is searched at click time, so it follows the current list, and a button no longer
// in it does nothing. With 8 records, button 9 forces slot 1. With no records the position is
// passed on unchanged.
void LotteryReward::OnTestButtonClick(engine::ui::Button* button) {
    int position = -1;
    for (size_t i = 0; i < testButtons.size(); ++i)
        if (testButtons[i].Get() == button) position = static_cast<int>(i);
    if (position < 0) return;
    const int n = static_cast<int>(viewDatas.size());
    StartAction(n > 0 ? position % n : position);
}

// ----------------------------------------------------------------------------------------- DailyLotteryReward

ENGINE_COMPONENT(DailyLotteryReward, AnalyticsEvent)
void DailyLotteryReward::Describe(engine::TypeBuilder<DailyLotteryReward>& t) {
    t.Field("lotteryReward", &DailyLotteryReward::lotteryReward);
    t.Field("normalButton", &DailyLotteryReward::normalButton);
    t.Method("DailyNormalSpinButtonClick", &DailyLotteryReward::DailyNormalSpinButtonClick);
    t.Method("ValidateRound_WithoutCheck", &DailyLotteryReward::ValidateRound_WithoutCheck);
    t.Method("FinishSpinAction", &DailyLotteryReward::FinishSpinAction);
    // The method has an overload without parameters, so the cast selects the one that takes a
    // notification.
    t.Method("FreshDailySpinButton", static_cast<void (DailyLotteryReward::*)(const NotificationCenter::Notification&)>(
                                         &DailyLotteryReward::FreshDailySpinButton));
}

namespace {
int Today() { return engine::Clock::Now().dayOfYear; }
bool Flag(const char* key) { return engine::Prefs::GetInt(key, 0) == 1; }
void SetFlag(const char* key, bool value) { engine::Prefs::SetInt(key, value ? 1 : 0); }
// A stored 45 counts as used only while today is day 45. A missing key reads as -1, which no day
// equals, so it means unused.
bool UsedToday(const char* key) { return engine::Prefs::GetInt(key, -1) == Today(); }
void SetUsedToday(const char* key, bool value) { engine::Prefs::SetInt(key, value ? Today() : -1); }
}  // namespace

// This is a plain flag with no day in it, so unlike the values checked by UsedToday it does not
// lapse when the day changes.
bool DailyLotteryReward::HasGetFirstFreeSpin() { return Flag("HaveHasGotFirstFree"); }
void DailyLotteryReward::SetHasGetFirstFreeSpin(bool value) { SetFlag("HaveHasGotFirstFree", value); }
int DailyLotteryReward::HasGotRewardIndex() { return engine::Prefs::GetInt("HasGetRewardIndex", 0); }
void DailyLotteryReward::SetHasGotRewardIndex(int value) { engine::Prefs::SetInt("HasGetRewardIndex", value); }
bool DailyLotteryReward::HasUsedNormalSpin() { return UsedToday("UsedNormalSpin_Day"); }
void DailyLotteryReward::SetHasUsedNormalSpin(bool value) { SetUsedToday("UsedNormalSpin_Day", value); }
bool DailyLotteryReward::HasUsedWatchAdSpin() { return UsedToday("UsedWatchAdSpin_day"); }
void DailyLotteryReward::SetHasUsedWatchAdSpin(bool value) { SetUsedToday("UsedWatchAdSpin_day", value); }
bool DailyLotteryReward::HasGotFirSpinReward() { return Flag("GotFirstSpinReward"); }
void DailyLotteryReward::SetHasGotFirSpinReward(bool value) { SetFlag("GotFirstSpinReward", value); }
bool DailyLotteryReward::HasOpenSpinPanel() { return Flag("HasSpinPanel"); }
void DailyLotteryReward::SetHasOpenSpinPanel(bool value) { SetFlag("HasSpinPanel", value); }

void DailyLotteryReward::Start() {
    // FinishSpinAction posts this name, so the button is refreshed through the notification after
    // each won spin. The direct call below sets its first state.
    NotificationCenter::DefaultCenter()->AddObserver(this, "FreshDailySpinButton");
    FreshDailySpinButton();
    // After the grant (which listens from its Awake, so it runs first): the free spin's state is stored by then.
    LotteryReward* reward = lotteryReward.Get();
    if (LotteryBaseControl* control = reward ? reward->lottery.Get() : nullptr) {
        engine::Ref<DailyLotteryReward> self(this);
        m_listened = control;
        m_listener = control->callbackEvents.rewardItemEvent.AddListener([self](LotteryBaseElement*) {
            if (DailyLotteryReward* d = self.Get()) d->FinishSpinAction();
        });
    }
}

void DailyLotteryReward::OnDestroy() {
    // Unsubscribes from the control used in Start, even if lotteryReward or its lottery has
    // changed since.
    if (LotteryBaseControl* control = m_listened.Get(); control && m_listener)
        control->callbackEvents.rewardItemEvent.RemoveListener(m_listener);
    m_listener = 0;
}

// While the free spin is left, its button is shown and the ad button hidden. Afterwards only the
// free button is hidden here; the ad button stays as it was.
void DailyLotteryReward::FreshDailySpinButton() {
    const bool free = !HasGetFirstFreeSpin();
    UnlockTypePanel::ToggleOjectActive(normalButton.Get(), free);
    // The video spin takes the free spin's place once the free spin is gone.
    if (LotteryReward* reward = lotteryReward.Get(); reward && free)
        UnlockTypePanel::ToggleOjectActive(reward->watchaAdButton.Get(), false);
}

void DailyLotteryReward::DailyNormalSpinButtonClick() {
    LogEventName({analyticsKeyWord, "", "by DailyButton", "Clicked"});
    ValidateRound_WithoutCheck();
}

// Clicks are ignored while a spin runs or its prize is still due. The free spin flag is set only
// when the prize arrives, so without this test a quick second click could start another spin.
void DailyLotteryReward::ValidateRound_WithoutCheck() {
    LotteryReward* reward = lotteryReward.Get();
    LotteryBaseControl* control = reward ? reward->lottery.Get() : nullptr;
    if (!control || control->inAction() || control->rewardPending()) return;
    // The free spin is one spin: once its prize is won the button no longer spins.
    if (HasGetFirstFreeSpin()) {
        // The button may still be on screen from before the win, so it is refreshed to hide it.
        FreshDailySpinButton();
        return;
    }
    // reward cannot be null here, because control was obtained through it and has been checked.
    reward->StartAction();
}

// The day is stored before the notification goes out, so whoever reacts to it already reads the
// spin as used.
void DailyLotteryReward::FinishSpinAction() {
    SetHasUsedNormalSpin(true);
    NotificationCenter::DefaultCenter()->PostNotification(this, "FreshDailySpinButton");
}
