/*
 * Runs timed offers that alternate between a showing and a waiting phase, driven by polling in
 * Update. In the rotation, the end of a phase leads through ChangeToNextOfferData and
 * SetTargetOfferData, which load the next offer and its durations, to ToggleShowingAndWaiting,
 * which turns them into a new target time; the offer must therefore be set before the phase is
 * toggled. The tab widget keeps no clock of its own: it follows the rotation's current offer and
 * lends it its countdown texts. The second timer works from stamps in Prefs, so its phases also
 * run down while the process is closed.
 */
#include "metagame/special_offer.h"

#include <cmath>
#include <cstdio>

#include "core/game_data_extensions.h"
#include "core/main.h"
#include "core/notification_center.h"
#include "core/special_offer_record.h"
#include "core/unlock_item_record.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/ui/text.h"
#include "metagame/fuel.h"
#include "metagame/unlock_type_panel.h"
#include "ui/ui_tween.h"
#include "ui/widget_composite.h"

using Varnel::Widget::UITween;

namespace {

UITween* TweenOf(engine::GameObject* go) { return go ? go->GetComponent<UITween>() : nullptr; }

void SetActiveIfDiffers(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

// Only one of the two offer timers may run in a build: they share their store keys.
void CheckSingleTimer() {
    // This only reports the clash and stops neither timer. Both Start methods call it, and the
    // rotation registers itself earlier, in Awake, so the pair is noticed whichever Start runs
    // last.
    if (SpecialOfferScroll::Instance() && engine::FindObjectOfType<SpecialOfferTime>(true))
        engine::LogError("SpecialOfferScroll and SpecialOfferTime both run: they share \"futureTime_30min\" and "
                         "\"SpecialOfferTimerShowFlag\"; a build places only one of them");
}

}  // namespace

std::string offers::GetTimeString(float seconds) {
    // Written as a negated test so that NaN also becomes 0 before the cast to an integer below.
    if (!(seconds > 0)) seconds = 0;
    const long long total = static_cast<long long>(seconds);
    char buf[32];
    // Fractions are cut off, not rounded: 59.9 gives "00:59" and 3599.5 gives "59:59". From 3600
    // the hours appear as "01:00:00", and 90000 seconds (25 hours) wraps to "01:00:00" too.
    if (seconds < 3600.0f)
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", total / 60, total % 60);
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", (total / 3600) % 24, (total / 60) % 60, total % 60);
    return buf;
}

// A result of zero or less means the stamp has passed. Example for the turn of the year: with a
// previous year of 365 days (31,536,000 s), a raw difference of 31,535,000 s becomes -1,000, so
// the stamp ran out 1,000 seconds ago instead of lying almost a year ahead.
double offers::UntilStamp(double stamp, const engine::WallTime& now) {
    double r = stamp - fuel::SecondsOfYear(now);
    // A stamp on a later day than today, more than a day ahead, was written before the turn of the year.
    if (r > 86400.0 && std::floor(stamp / 86400.0) > now.dayOfYear) r -= fuel::YearLength(now.year - 1) * 86400.0;
    return r;
}

// ---------------------------------------------------------------------------------------- SpecialOfferScroll

ENGINE_COMPONENT(SpecialOfferScroll, AnalyticsEvent)
void SpecialOfferScroll::Describe(engine::TypeBuilder<SpecialOfferScroll>& t) {
    t.Field("waitTime", &SpecialOfferScroll::waitTime);
    t.Field("showTime", &SpecialOfferScroll::showTime);
    t.Field("waitingTimeRemain", &SpecialOfferScroll::waitingTimeRemain);
    t.Field("showingTimeRemains", &SpecialOfferScroll::showingTimeRemains);
    t.Field("specialTimerRoot", &SpecialOfferScroll::specialTimerRoot);
    t.Field("specialItemsPanelRoot", &SpecialOfferScroll::specialItemsPanelRoot);
    t.Field("unlockPanel", &SpecialOfferScroll::unlockPanel);
    t.Field("layouts", &SpecialOfferScroll::layouts);
    t.Method("showSpecialOfferItems", &SpecialOfferScroll::showSpecialOfferItems);
    // Bound through the wrapper without parameters, because hideSpecialOfferItems itself takes a
    // bool.
    t.Method("hideSpecialOfferItems", &SpecialOfferScroll::hideSpecialOfferItemsBound);
    t.Method("ToggleSpecialOfferTimer", &SpecialOfferScroll::ToggleSpecialOfferTimer);
    t.Method("OnBuySpecialOfferSuccess", &SpecialOfferScroll::OnBuySpecialOfferSuccess);
    t.Method("PurchaseRewardEvent", &SpecialOfferScroll::PurchaseRewardEvent);
}

bool SpecialOfferScroll::inShowingTimer() const { return engine::Prefs::GetInt(kShowFlagKey, 0) == 1; }
void SpecialOfferScroll::SetInShowingTimer(bool on) { engine::Prefs::SetInt(kShowFlagKey, on ? 1 : 0); }
// The default of -1 makes the search in GetNextAvailableData begin at row 0 when no offer has been
// shown yet.
int SpecialOfferScroll::preShowOffrerIndex() { return engine::Prefs::GetInt("PreShowOffsetIndex", -1); }
void SpecialOfferScroll::SetPreShowOffrerIndex(int index) { engine::Prefs::SetInt("PreShowOffsetIndex", index); }
float SpecialOfferScroll::NowTime() { return static_cast<float>(engine::Time::unscaledTime); }

void SpecialOfferScroll::Awake() { _instance = this; }

// The instance is cleared only if it is still this object, so a newer rotation that has already
// registered in Awake keeps its place.
void SpecialOfferScroll::OnDestroy() {
    if (_instance.Get() == this) _instance = engine::Ref<SpecialOfferScroll>();
    if (NotificationCenter* c = NotificationCenter::defaultCenter.Get()) c->RemoveObserver(this, "PurchaseRewardEvent");
}

// The target time is measured on the process's own clock, so a value stored by an earlier process
// means nothing here. The static hasInit tells the cases apart: the first Start in a process opens
// a fresh showing phase, while a later one, for example after a scene change, resumes the stored
// target time.
void SpecialOfferScroll::Start() {
    specialOfferList = GameDataExtensions::GetDataList<SpecialOfferRecord>();
    if (!hasInit) {
        hasInit = true;
        currentTime = NowTime();
        currentOffsetData = GetNextAvailableData(preShowOffrerIndex());
        // Must come before the toggle, which computes the target time from the showTime loaded
        // here.
        SetTargetOfferData(currentOffsetData, true);
        ToggleShowingAndWaiting(true, true);
    } else {
        nextTargetTime = static_cast<float>(
            engine::text::ParseDouble(engine::Prefs::GetString(kTargetKey, "0")).value_or(0.0));
        currentTime = NowTime();
        currentOffsetData = GetNextAvailableData(preShowOffrerIndex());
        SetTargetOfferData(currentOffsetData, true);
        // Passing false keeps the stored target, so the countdown goes on where it was. If the
        // target has already passed, nothing is toggled here and the next Update changes the
        // phase.
        if (!(currentTime > nextTargetTime)) ToggleShowingAndWaiting(inShowingTimer(), false);
    }
    SetTargetOfferData(currentOffsetData, true);
    NotificationCenter::DefaultCenter()->AddObserver(this, "PurchaseRewardEvent");
    CheckSingleTimer();
}

void SpecialOfferScroll::Update() {
    currentTime = NowTime();
    if (currentTime > nextTargetTime) {
        const bool showing = inShowingTimer();
        // The offer advances when its showing phase ends, before the toggle, so the wait that
        // follows uses the normalWaitTime of the next offer. When a waiting phase ends, the offer
        // stays and is shown.
        if (showing) ChangeToNextOfferData(true);
        ToggleShowingAndWaiting(!showing, true);
    }
    // Taken after a possible phase change, so the texts show the new countdown in the same frame.
    // The flag is read again below for the same reason.
    const float remain = nextTargetTime - currentTime;
    if (inShowingTimer()) {
        for (std::size_t i = 0; i < showingTimeRemains.size(); ++i) {
            if (engine::ui::Text* t = showingTimeRemains[i].Get()) t->SetText(offers::GetTimeString(remain));
            else engine::LogErrorLimited("SpecialOfferTime", "timeText list has Null object in element index " + engine::text::FormatInt(i));
        }
    } else if (engine::ui::Text* t = waitingTimeRemain.Get()) {
        t->SetText(offers::GetTimeString(remain));
    }
}

// With resetNextTarget the new phase counts from currentTime, not from the old target: at 181 with
// a waitTime of 180 the target becomes 361. Without it, the running target stays as it is. The
// items panel is closed on each call.
void SpecialOfferScroll::ToggleShowingAndWaiting(bool showing, bool resetNextTarget) {
    SetInShowingTimer(showing);
    hideSpecialOfferItems(true);
    // With no offer to show the banner stays hidden; the phase clock runs on.
    ToggleSpecialOfferTimer(showing && currentOffsetData != nullptr);
    if (resetNextTarget) {
        nextTargetTime = currentTime + (showing ? showTime : waitTime);
        engine::Prefs::SetString(kTargetKey, engine::text::FormatFloat(nextTargetTime));
    }
    // Looks again at each phase change while there is no offer. The target time is already set by
    // now, so the durations of an offer found here take effect from the next phase.
    if (!currentOffsetData) {
        currentOffsetData = GetNextAvailableData(preShowOffrerIndex());
        if (currentOffsetData) SetTargetOfferData(currentOffsetData, true);
    }
}

void SpecialOfferScroll::hideSpecialOfferItems(bool withoutTween) {
    if (UITween* tw = TweenOf(specialItemsPanelRoot.Get())) {
        if (withoutTween) tw->SetUIHideByName();
        else tw->HideAllThisName();
    }
    _inShowingItems = false;
}

void SpecialOfferScroll::showSpecialOfferItems() {
    // An item may have been obtained elsewhere since the offer was chosen, so it is checked again
    // before the panel opens. If no other offer is left, the panel stays closed.
    if (currentOffsetData && !CheckAvailable(currentOffsetData)) ChangeToNextOfferData(true);
    if (!currentOffsetData) return;
    if (UITween* tw = TweenOf(specialItemsPanelRoot.Get())) {
        UITween::SetTweenHide(tw);
        tw->ShowUIByName();
    }
    _inShowingItems = true;
}

void SpecialOfferScroll::ToggleSpecialOfferTimer(bool flag) { SetActiveIfDiffers(specialTimerRoot.Get(), flag); }

// Not a pure query: the result is written to the offer's available flag. One item that can no
// longer be unlocked rules out the whole offer. Empty entries and cash packs are passed over, so
// an offer made of cash packs alone stays available.
bool SpecialOfferScroll::CheckAvailable(const std::shared_ptr<SpecialOfferRecord>& offer) {
    if (!offer) return false;
    auto items = offer->items.Get();
    for (auto& item : items) {
        if (!item || item->IsItemType(ItemTypeKeys::CashPack)) continue;
        // Prefers the record currently found under the key, and falls back to the one held by the
        // offer when there is none.
        if (auto fresh = GameDataExtensions::TryGetCustom<UnLockItemRecord>(item->Key)) item = fresh;
        if (!Main::CheckUnlockItemsAvailable(item)) {
            offer->available.Set(false);
            return false;
        }
    }
    offer->available.Set(true);
    return true;
}

// Walks the list once in a circle, starting after preIndex. With 3 offers and preIndex 1 it tries
// 2, 0, 1; with -1 it tries 0, 1, 2. The offer at preIndex comes last, so a single remaining offer
// is shown again. An empty list skips the loop and gives null.
std::shared_ptr<SpecialOfferRecord> SpecialOfferScroll::GetNextAvailableData(int preIndex) {
    const int n = static_cast<int>(specialOfferList.size());
    for (int i = 0; i < n; ++i) {
        const auto& offer = specialOfferList[engine::text::PositiveMod(preIndex + i + 1, n)];
        if (offer && offer->available.Get() && CheckAvailable(offer)) return offer;
    }
    return nullptr;
}

std::shared_ptr<SpecialOfferRecord> SpecialOfferScroll::GetNextAvailableData() {
    const int index = currentOffsetData ? IndexOf(currentOffsetData) : preShowOffrerIndex();
    return GetNextAvailableData(index);
}

// Also matches by Key, because the list is fetched anew in each Start and the same offer may be a
// different object. The -1 for "not found" makes a following search start at row 0.
int SpecialOfferScroll::IndexOf(const std::shared_ptr<SpecialOfferRecord>& offer) const {
    for (int i = 0; i < static_cast<int>(specialOfferList.size()); ++i)
        if (specialOfferList[i] == offer || (specialOfferList[i] && offer && specialOfferList[i]->Key == offer->Key))
            return i;
    return -1;
}

// False means the offer was taken: the next one is loaded with its purchaseWaitTime and a waiting
// phase starts at once. With true the phase and the target time are left to the caller.
void SpecialOfferScroll::ChangeToNextOfferData(bool normalScrollTime) {
    SetTargetOfferData(GetNextAvailableData(), normalScrollTime);
    if (!normalScrollTime) ToggleShowingAndWaiting(false, true);
}

void SpecialOfferScroll::SetTargetOfferData(const std::shared_ptr<SpecialOfferRecord>& offer, bool normalScrollTime) {
    currentOffsetData = offer;
    // With no offer, showTime and waitTime keep their last values, which the phase clock goes on
    // using.
    if (!offer) {
        ToggleSpecialOfferTimer(false);
        return;
    }
    if (UnlockTypePanel* panel = unlockPanel.Get()) {
        // The callback holds a reference and checks it before use, since the panel may call it
        // after this rotation is gone.
        engine::Ref<SpecialOfferScroll> self(this);
        panel->SetUnlockType(offer->unLockItem.Get(), [self] {
            if (SpecialOfferScroll* me = self.Get()) me->OnBuySpecialOfferSuccess();
        }, true);
    }
    SetItemLayout(offer);
    // Stored so that the next Start continues after this offer.
    SetPreShowOffrerIndex(IndexOf(offer));
    showTime = static_cast<float>(offer->showDuration.Get());
    waitTime = static_cast<float>(normalScrollTime ? offer->normalWaitTime.Get() : offer->purchaseWaitTime.Get());
}

void SpecialOfferScroll::SetItemLayout(const std::shared_ptr<SpecialOfferRecord>& offer) { SetItemLayout(layouts, offer); }

void SpecialOfferScroll::SetItemLayout(std::vector<SpecialOfferItemsLayout>& list,
                                       const std::shared_ptr<SpecialOfferRecord>& offer) {
    if (offer) SpecialOfferItemsLayout::SetItemLayout(list, *offer);
}

// Purchases made in the rotation's own panel and in the tab widget both end here. The items are
// granted first, because moving on replaces currentOffsetData.
void SpecialOfferScroll::OnBuySpecialOfferSuccess() {
    if (currentOffsetData)
        for (const auto& item : currentOffsetData->items.Get())
            FirstPurchaseControl::RewardItem(this, item, analyticsKeyWord, true);
    ChangeToNextOfferData(false);
}

// Runs after purchases made elsewhere too. An offer that has just lost an item is exchanged within
// the current phase, without touching the target time; with no current offer, it looks for one.
void SpecialOfferScroll::PurchaseRewardEvent() {
    if (currentOffsetData && !CheckAvailable(currentOffsetData)) ChangeToNextOfferData(true);
    else if (!currentOffsetData) SetTargetOfferData(GetNextAvailableData(preShowOffrerIndex()), true);
}

// --------------------------------------------------------------------------------------- SpecialOfferLayoutW

ENGINE_COMPONENT(SpecialOfferLayoutW, Varnel::Widget::Widget)
void SpecialOfferLayoutW::Describe(engine::TypeBuilder<SpecialOfferLayoutW>& t) {
    t.Field("parentCompositieWidget", &SpecialOfferLayoutW::parentCompositieWidget);
    t.Field("remainTimeText", &SpecialOfferLayoutW::remainTimeText);
    t.Field("unlockPanel", &SpecialOfferLayoutW::unlockPanel);
    t.Field("layouts", &SpecialOfferLayoutW::layouts);
}

// Called again from each UpdateWidget, because the rotation may appear later than this widget.
// Once offerScroll is set the method returns at once, which keeps the texts from being added
// twice.
void SpecialOfferLayoutW::TakeRotation() {
    if (offerScroll.Get()) return;
    SpecialOfferScroll* scroll = SpecialOfferScroll::Instance();
    if (!scroll) return;
    offerScroll = scroll;
    for (auto& t : remainTimeText) scroll->showingTimeRemains.push_back(t);
}

void SpecialOfferLayoutW::Start() {
    Widget::Start();
    TakeRotation();
}

void SpecialOfferLayoutW::UpdateWidget() {
    TakeRotation();
    Widget::UpdateWidget();
    SpecialOfferScroll* scroll = offerScroll.Get();
    nowOfferState = scroll && scroll->inShowingTimer() && scroll->currentOffsetData;
    // initedState forces the first ToggleTabWidget call. Without it, a tab that starts with no
    // offer would equal the default preStateShowState and never be hidden.
    if (!initedState || nowOfferState != preStateShowState) {
        initedState = true;
        preStateShowState = nowOfferState;
        if (auto* parent = parentCompositieWidget.Get()) parent->ToggleTabWidget(this, nowOfferState);
    }
    // The panel and layout are rebuilt only when the rotation's offer changes. When it becomes
    // null, the old layout stays.
    if (scroll && scroll->currentOffsetData != currentOffer) {
        currentOffer = scroll->currentOffsetData;
        if (currentOffer) {
            if (UnlockTypePanel* panel = unlockPanel.Get()) {
                engine::Ref<SpecialOfferScroll> rot(scroll);
                panel->SetUnlockType(currentOffer->unLockItem.Get(), [rot] {
                    if (SpecialOfferScroll* s = rot.Get()) s->OnBuySpecialOfferSuccess();
                }, true);
            }
            SpecialOfferScroll::SetItemLayout(layouts, currentOffer);
        }
    }
}

// Takes this widget's texts out of the rotation's list; left there after their destruction, they
// would be logged as Null entries in its Update. A second call finds nothing to remove, so both
// teardown paths may run it.
void SpecialOfferLayoutW::DetachTexts() {
    SpecialOfferScroll* scroll = offerScroll.Get();
    if (!scroll) return;
    std::erase_if(scroll->showingTimeRemains, [this](const engine::Ref<engine::ui::Text>& r) {
        for (auto& own : remainTimeText)
            if (own.Get() == r.Get()) return true;
        return false;
    });
}

void SpecialOfferLayoutW::DestroyWidget() {
    DetachTexts();
    Widget::DestroyWidget();
}

void SpecialOfferLayoutW::OnDestroy() {
    DetachTexts();
    Widget::OnDestroy();
}

void SpecialOfferLayoutW::SetItemLayout(const std::shared_ptr<SpecialOfferRecord>& offer) {
    currentOffer = offer;
    SpecialOfferScroll::SetItemLayout(layouts, offer);
}

// ------------------------------------------------------------------------------------------ SpecialOfferTime

ENGINE_COMPONENT(SpecialOfferTime, engine::Component)
void SpecialOfferTime::Describe(engine::TypeBuilder<SpecialOfferTime>& t) {
    t.Field("waitTime", &SpecialOfferTime::waitTime);
    t.Field("showTime", &SpecialOfferTime::showTime);
    t.Field("remainTime", &SpecialOfferTime::remainTime);
    t.Field("remainTime2", &SpecialOfferTime::remainTime2);
    t.Field("remainShowTime", &SpecialOfferTime::remainShowTime);
    t.Field("special", &SpecialOfferTime::special);
    t.Method("OnShow", &SpecialOfferTime::OnShow);
    t.Method("OnClose", &SpecialOfferTime::OnClose);
}

void SpecialOfferTime::SetTime(const std::vector<engine::Ref<engine::ui::Text>>& texts, float seconds) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (engine::ui::Text* t = texts[i].Get()) t->SetText(offers::GetTimeString(seconds));
        else engine::LogErrorLimited("SpecialOfferTime", "timeText list has Null object in element index " + engine::text::FormatInt(i));
    }
}

void SpecialOfferTime::SetTime(engine::ui::Text* text, float seconds) {
    if (text) text->SetText(offers::GetTimeString(seconds));
}

long long SpecialOfferTime::TotalSecondFormTimeStart() { return engine::Clock::UtcNow(); }

bool SpecialOfferTime::showing() const { return engine::Prefs::GetInt(SpecialOfferTimerShowFlag, 0) == 1; }

// Hides by scaling to 0 rather than by deactivating the object, as Update must go on running to
// end the wait. All three axes are set alike, so comparing x is enough to avoid needless writes.
void SpecialOfferTime::SetShown(bool on) {
    const float s = on ? 1.0f : 0.0f;
    if (transform()->localScale().x != s) transform()->SetLocalScale({s, s, s});
}

void SpecialOfferTime::Start() {
    UITween* tw = TweenOf(special.Get());
    if (tw) UITween::SetTweenHide(tw);
    SetShown(false);
    if (tw) tw->HideAllThisName();
    const double now = fuel::SecondsOfYear(engine::Clock::Now());
    // Seeds the store once: with the default waitTime of 3600 the first showing phase comes an
    // hour after the first start.
    if (engine::Prefs::GetInt(kFirstStartKey, 0) == 0) {
        engine::Prefs::SetInt(kFirstStartKey, 1);
        engine::Prefs::SetInt(SpecialOfferTimerShowFlag, 0);
        engine::Prefs::SetString(kLastRemainKey, engine::text::FormatFloat(now + waitTime));
        engine::Prefs::SetString(futureTime_30min, engine::text::FormatFloat(now + showTime));
    }
    lastRemainTime = engine::text::ParseDouble(engine::Prefs::GetString(kLastRemainKey, "0")).value_or(0.0);
    CheckSingleTimer();
}

void SpecialOfferTime::Update() {
    const engine::WallTime nowTime = engine::Clock::Now();
    const double now = fuel::SecondsOfYear(nowTime);
    if (!showing()) {
        SetShown(false);
        double r = offers::UntilStamp(lastRemainTime, nowTime);
        // The longest regular wait is showTime + waitTime, because the stamp is written when a
        // showing phase begins. With the defaults, anything above 1800 + 3600 + 10 = 5410 seconds
        // cannot come from normal running.
        if (r > showTime + waitTime + 10.0) {
            // The clock went back: the wait starts again from now.
            r = waitTime;
            engine::Prefs::SetString(kLastRemainKey, engine::text::FormatFloat(now + waitTime));
            lastRemainTime = now + waitTime;
        }
        // Despite its name, remainShowTime displays the time left to wait; remainTime and
        // remainTime2 display the time left to show.
        SetTime(remainShowTime.Get(), static_cast<float>(r));
        if (r <= 0) {
            engine::Prefs::SetInt(SpecialOfferTimerShowFlag, 1);
            // This stamp covers the showing phase now starting and the wait after it: 5400 seconds
            // with the defaults, of which 3600 are left when the showing phase ends.
            engine::Prefs::SetString(kLastRemainKey, engine::text::FormatFloat(now + showTime + waitTime));
            lastRemainTime = engine::text::ParseDouble(engine::Prefs::GetString(kLastRemainKey, "0")).value_or(0.0);
            engine::Prefs::SetString(futureTime_30min, engine::text::FormatFloat(now + showTime));
        }
        return;
    }
    SetShown(true);
    const double stamp = engine::text::ParseDouble(engine::Prefs::GetString(futureTime_30min, "0")).value_or(0.0);
    double r = offers::UntilStamp(stamp, nowTime);
    // Same guard for the showing phase, whose stamp is at most showTime ahead: above 1810 seconds
    // with the defaults, the phase restarts at its full length.
    if (r > showTime + 10.0) {
        r = showTime;
        engine::Prefs::SetString(futureTime_30min, engine::text::FormatFloat(now + showTime));
    }
    SetTime(remainTime.Get(), static_cast<float>(r));
    SetTime(remainTime2.Get(), static_cast<float>(r));
    // No wait stamp is written here, since the one set at the start of the phase already includes
    // the wait. If the process was closed past both stamps, the next Update starts a new showing
    // phase.
    if (r <= 0) {
        engine::Prefs::SetInt(SpecialOfferTimerShowFlag, 0);
        SetShown(false);
    }
}

void SpecialOfferTime::OnShow() {
    if (UITween* tw = TweenOf(special.Get())) tw->ShowUIByName();
}
void SpecialOfferTime::OnClose() {
    if (UITween* tw = TweenOf(special.Get())) tw->HideUIByName();
}
