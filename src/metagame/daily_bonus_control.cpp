/*
 * Picks today's calendar cell when the panel starts, draws the panel for it and pays two claims, a
 * normal one and one for a video. DailyBonusControl::Start runs CheckNewDay before FreshLooks. A
 * tap or a finished ad then goes through GetRewards to the cell, which plays its effect and calls
 * back into FinishClaim. That raises the cell's events, stores the flags and dates and redraws. In
 * between, m_pending holds the claim and further claims are refused. DayBonusData writes amounts
 * and names into the cells but takes no part in a claim.
 */
#include "metagame/daily_bonus_control.h"

#include <utility>

#include "core/notification_center.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "metagame/get_reward_anim.h"
#include "metagame/rewarded_ad_buttons.h"
#include "metagame/rewarded_ad_buttons.h"
#include "services/sdk_manager.h"
#include "ui/sound_setting.h"

ENGINE_ENUM_NAMES(DailyBonusControl::loopType, "continueLastDay", "restart");

namespace {
struct Listener {
    int id;
    std::shared_ptr<DailyBonusControl::GetReward> fn;
};
// One list shared by all panels, built on first use so that a static initialiser elsewhere can
// already register.
std::vector<Listener>& Listeners() {
    static std::vector<Listener> list;
    return list;
}
int g_nextId = 1;

// The number repeats every year, which is why a claim also stores the full day count from
// DateNumber.
int Today() { return engine::Clock::Now().dayOfYear; }

// FreshLooks hides with scale 0 and shows with scale 1, so the object itself stays active. A null
// target is skipped.
void SetScale(engine::Component* c, float s) {
    if (c) c->transform()->SetLocalScale({s, s, s});
}
void SetScale(engine::GameObject* go, float s) {
    if (go) go->transform()->SetLocalScale({s, s, s});
}
}  // namespace

// ------------------------------------------------------------------------------------------------ OneDayItem

ENGINE_COMPONENT(OneDayItem, engine::Component)
void OneDayItem::Describe(engine::TypeBuilder<OneDayItem>& t) {
    t.Field("todayReward", &OneDayItem::todayReward);
    t.Field("watchADsReward", &OneDayItem::watchADsReward);
}

// Calls back inside the call itself, so with a plain OneDayItem the whole claim is finished before
// GetRewards returns.
void OneDayItem::GetNomalReward(std::function<void()> callback) {
    if (callback) callback();
}
void OneDayItem::GetADsReward(std::function<void()> callback) {
    if (callback) callback();
}
void OneDayItem::InvokeRewardEvent(bool nomalReward, bool watchAdsReward) {
    if (nomalReward) todayReward.Invoke();
    if (watchAdsReward) watchADsReward.Invoke();
}

// -------------------------------------------------------------------------------------------------- CoinItem

ENGINE_COMPONENT(CoinItem, OneDayItem)
void CoinItem::Describe(engine::TypeBuilder<CoinItem>& t) {
    // The audio source and the two effect references are not listed, because Int fills them at run
    // time.
    t.Field("nomalRewardShow", &CoinItem::nomalRewardShow);
    t.Field("ADRewardShow", &CoinItem::ADRewardShow);
    t.Field("hasGotRewardShow", &CoinItem::hasGotRewardShow);
    t.Field("sound", &CoinItem::sound);
    t.Field("nomalReward", &CoinItem::nomalReward);
    t.Field("ADReward", &CoinItem::ADReward);
    t.Field("icon", &CoinItem::icon);
    t.Field("dayText", &CoinItem::dayText);
    t.Method("PlaySound", &CoinItem::PlaySound);
}

// Finds each effect on the same object as its amount text and hides the taken mark and the video
// amount as the starting look. FreshLooks later turns on what today's state needs.
void CoinItem::Int() {
    if (engine::ui::Text* t = nomalReward.Get()) nomalRewardAnim = t->GetComponent<GetRewardAnim>();
    if (engine::ui::Text* t = ADReward.Get()) ADsRewardAnim = t->GetComponent<GetRewardAnim>();
    if (engine::GameObject* go = hasGotRewardShow.Get()) go->SetActive(false);
    if (engine::GameObject* go = ADRewardShow.Get()) go->SetActive(false);
    auto* source = gameObject()->AddComponent<engine::AudioSource>();
    // The sound is meant for the payout, so it starts through PlaySound and not when the source is
    // created.
    source->playOnAwake = false;
    source->loop = false;
    source->clip = sound;
    getRewardsAudio = source;
    SoundSetting::AdditionSoundAudio(source, false);
}

// The callback completes the claim, so it has to run on both paths: after the effect's animTime,
// or at once when the text carries no effect.
void CoinItem::GetNomalReward(std::function<void()> callback) {
    SetTodayChoosed();
    GetRewardAnim* anim = nomalRewardAnim.Get();
    if (!anim) {
        if (callback) callback();
        return;
    }
    anim->PlayAnim();
    engine::tween::DelayedCall(anim->animTime, std::move(callback), true, this);
}

// Waits the fixed kVideoRewardDelay of 2 seconds whether or not an effect is found, unlike the
// normal reward, which follows its effect's own length.
void CoinItem::GetADsReward(std::function<void()> callback) {
    if (GetRewardAnim* anim = ADsRewardAnim.Get()) anim->PlayAnim();
    engine::tween::DelayedCall(kVideoRewardDelay, std::move(callback), true, this);
}

void CoinItem::SetWatchAds() {
    if (engine::GameObject* go = ADRewardShow.Get()) go->SetActive(true);
    if (engine::GameObject* go = nomalRewardShow.Get()) go->SetActive(false);
}

// Turns the normal amount back on because SetWatchAds hid it between the day's two claims.
void CoinItem::SetToHasGet() {
    if (engine::GameObject* go = hasGotRewardShow.Get()) go->SetActive(true);
    if (engine::GameObject* go = ADRewardShow.Get()) go->SetActive(false);
    if (engine::GameObject* go = nomalRewardShow.Get()) go->SetActive(true);
}

void CoinItem::SetTodayChoosed() {
    if (engine::ui::Text* t = dayText.Get()) t->SetText(kToday);
}

// Called from FinishClaim, so the sound is heard when the reward is paid, not when the effect
// starts.
void CoinItem::InvokeRewardEvent(bool nomalReward, bool watchAdsReward) {
    OneDayItem::InvokeRewardEvent(nomalReward, watchAdsReward);
    PlaySound();
}

void CoinItem::PlaySound() {
    if (engine::AudioSource* s = getRewardsAudio.Get()) s->Play();
}

// ----------------------------------------------------------------------------------------- DailyBonusControl

ENGINE_COMPONENT(DailyBonusControl, engine::Component)
void DailyBonusControl::Describe(engine::TypeBuilder<DailyBonusControl>& t) {
    t.Field("dayLoop", &DailyBonusControl::dayLoop);
    t.Field("dayList", &DailyBonusControl::dayList);
    t.Field("watchAdToGetMoreReward", &DailyBonusControl::watchAdToGetMoreReward);
    t.Field("getRewardButton", &DailyBonusControl::getRewardButton);
    t.Field("tomorrowText", &DailyBonusControl::tomorrowText);
    t.Field("NowDay", &DailyBonusControl::NowDay);
    t.Field("DayNumber", &DailyBonusControl::DayNumber);
    t.Field("HasGotReward", &DailyBonusControl::HasGotReward);
    t.Field("HasGotADsReward", &DailyBonusControl::HasGotADsReward);
    t.Method("OnClickGetRewards", &DailyBonusControl::OnClickGetRewards);
    t.Method("OnClickGetRewards_Delay", &DailyBonusControl::OnClickGetRewards_Delay);
    t.Method("FinishWatchAd", &DailyBonusControl::FinishWatchAd);
    t.Method("SearchDays", &DailyBonusControl::SearchDays);
}

// An empty function still gets an id but is not stored, and removing that id later finds nothing.
int DailyBonusControl::AddOnGetReward(GetReward fn) {
    const int id = g_nextId++;
    if (fn) Listeners().push_back({id, std::make_shared<GetReward>(std::move(fn))});
    return id;
}

void DailyBonusControl::RemoveOnGetReward(int id) {
    auto& list = Listeners();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->id == id) {
            list.erase(it);
            return;
        }
}

void DailyBonusControl::RaiseOnGetReward() {
    // Listeners may add or remove entries while they run, so the loop walks a copy. The shared
    // pointer keeps a function alive even when it removes itself during its own call. Entries
    // added meanwhile wait for the next raise.
    const auto snapshot = Listeners();
    for (const Listener& l : snapshot) {
        bool stillThere = false;
        // A listener removed by an earlier one in this same raise must not be called any more.
        for (const Listener& now : Listeners()) stillThere = stillThere || now.id == l.id;
        if (!stillThere) continue;
        try {
            (*l.fn)();
        } catch (const std::exception& e) {
            engine::LogError(std::string("daily reward listener failed: ") + e.what());
        }
    }
}

int DailyBonusControl::OnGetRewardListenerCount() { return static_cast<int>(Listeners().size()); }

// The static checks read the default key names and need no panel, while the two members after them
// read the keys set on this panel.
bool DailyBonusControl::HasGotAdsReward() { return engine::Prefs::GetInt("HasGotADsReward", 0) != 0; }
bool DailyBonusControl::HasGotNomalReward() { return engine::Prefs::GetInt("HasGotReward", 0) != 0; }
bool DailyBonusControl::HasGot_NomalReward() const { return engine::Prefs::GetInt(HasGotReward, 0) != 0; }
bool DailyBonusControl::HasGot_ADsReward() const { return engine::Prefs::GetInt(HasGotADsReward, 0) != 0; }

// Asking uses up the answer: the first call of the day stores the day, so a second caller on that
// day gets false.
bool DailyBonusControl::TodayIsFirstEnterGame() {
    const int today = Today();
    if (engine::Prefs::GetInt("IsFirstEnter_TodayData", 0) == today) return false;
    engine::Prefs::SetInt("IsFirstEnter_TodayData", today);
    return true;
}

long long DailyBonusControl::DateNumber(const engine::WallTime& t) {
    // Days from the civil date (proleptic Gregorian), 1970-01-01 = 0.
    const long long y = t.month <= 2 ? t.year - 1 : t.year;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives -400 / 400 = -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Months count from March = 0 to February = 11, with January and February belonging to the
    // previous year, so a leap day falls at the very end and shifts no other month.
    const long long mp = (t.month + 9) % 12;
    const long long doy = (153 * mp + 2) / 5 + t.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369, mp 10, doy 306 and doe 135080; 4 * 146097 +
    // 135080 is 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

void DailyBonusControl::Start() {
    CheckNewDay();
    if (RewardWatchAdButtonItem* video = watchAdToGetMoreReward.Get()) {
        // The handlers hold a Ref and look the panel up on each call, because the buttons'
        // callbacks may run after the panel is gone.
        engine::Ref<DailyBonusControl> self(this);
        video->finishWatchAdAction = [self] {
            if (DailyBonusControl* me = self.Get()) me->FinishWatchAd();
        };
        video->availableActionButton = [self](RewardWatchAdButton* button) {
            if (DailyBonusControl* me = self.Get()) me->OnClickWatchVideo(button);
        };
    }
    if (engine::ui::Button* button = getRewardButton.Get()) {
        engine::Ref<DailyBonusControl> self(this);
        button->onClick.AddListener([self] {
            if (DailyBonusControl* me = self.Get()) me->OnClickGetRewards();
        });
    }
    FreshLooks();
}

void DailyBonusControl::OnDestroy() {
    // A claim whose effect had not ended is paid now rather than lost with the panel.
    if (m_pending) {
        auto pending = std::move(m_pending);
        m_pending = nullptr;
        pending();
    }
}

// Clears the claim flags and moves today's cell, in that order and behind separate checks. NowDay
// changes only when a claim finishes, so on a day without a claim each reopening gets past the
// first check and is stopped by the DayNumberCheckDay one.
void DailyBonusControl::CheckNewDay() {
    const engine::WallTime now = engine::Clock::Now();
    const int today = now.dayOfYear;
    const int last = engine::Prefs::GetInt(NowDay, 0);
    if (last == today) return;
    // A clock set back before the last claim: that claim's day is not over yet.
    if (engine::Prefs::HasKey(kClaimDate) && DateNumber(now) <= engine::Prefs::GetInt(kClaimDate, 0)) return;
    engine::Prefs::SetInt(HasGotReward, 0);
    engine::Prefs::SetInt(HasGotADsReward, 0);
    // Once a day: reopening the panel on the same day does not move the cell on again.
    if (engine::Prefs::HasKey(kDayNumberCheckDay) && engine::Prefs::GetInt(kDayNumberCheckDay, 0) == today) return;
    const int cells = static_cast<int>(dayList.size());
    int d = engine::Prefs::GetInt(DayNumber, -1);
    // The last cell was reached. With 7 cells and d = 6, restart sets d to -1 and the next cell is
    // 0; continueLastDay sets d to 5, so a claim made yesterday leads to cell 6 again.
    if (d + 1 == cells) {
        if (dayLoop == loopType::restart) {
            engine::Prefs::SetInt(DayNumber, -1);
            d = -1;
        } else {
            d = cells - 2;
            engine::Prefs::SetInt(DayNumber, d);
        }
    }
    // A stored -1 means no cell yet and gives the first one. With d = 2 and a last claim on day
    // 100, day 101 moves to cell 3, while day 103 goes back to cell 0.
    const int next = d == -1 ? 0 : (today - last == 1 ? d + 1 : 0);
    engine::Prefs::SetInt(DayNumber, next);
    engine::Prefs::SetInt(kDayNumberCheckDay, today);
}

// Reads the stored cell and repairs it in the store when it is out of range. With no cells at all
// the stored value comes back unchanged, so callers still check the range themselves.
int DailyBonusControl::TodayIndex() {
    const int cells = static_cast<int>(dayList.size());
    const int i = engine::Prefs::GetInt(DayNumber, -1);
    if (cells == 0 || (i >= 0 && i < cells)) return i;
    engine::LogError("Daily bonus: the stored cell " + engine::text::FormatInt(i) + " is not one of the " +
                         engine::text::FormatInt(cells) + " cells; today is the first cell",
                     this);
    engine::Prefs::SetInt(DayNumber, 0);
    return 0;
}

void DailyBonusControl::FreshLooks() {
    const int i = TodayIndex();
    const int cells = static_cast<int>(dayList.size());
    const bool normal = HasGot_NomalReward();
    const bool video = HasGot_ADsReward();
    // Gives null for an index outside the list, so the code below needs no range checks of its
    // own.
    auto cell = [&](int k) { return k >= 0 && k < cells ? dayList[static_cast<std::size_t>(k)].Get() : nullptr; };
    if (normal) {
        if (OneDayItem* c = cell(i)) c->SetGetNomalReward(false);
    }
    // Today's cell counts as taken only after both claims. With i = 2 that marks cells 0 to 2,
    // otherwise only 0 and 1.
    const int takenUpTo = normal && video ? i : i - 1;
    for (int k = 0; k <= takenUpTo; ++k)
        if (OneDayItem* c = cell(k)) c->SetToHasGet();
    if (OneDayItem* c = cell(i)) {
        c->SetTodayChoosed();
        // Between the two claims today's cell shows the video amount in place of the normal one.
        if (normal && !video) c->SetWatchAds();
    }
    // The video button only while today's video reward is still to take; the get button until the normal one.
    SetScale(static_cast<engine::Component*>(watchAdToGetMoreReward.Get()), video ? 0.0f : 1.0f);
    SetScale(static_cast<engine::Component*>(getRewardButton.Get()), normal ? 0.0f : 1.0f);
    SetScale(tomorrowText.Get(), normal && video ? 1.0f : 0.0f);
}

// Starts a claim without storing it; FinishClaim does that once the cell calls back. With no
// usable cell nothing is set, so the day's reward stays open.
void DailyBonusControl::GetRewards(bool normal) {
    const int i = TodayIndex();
    if (i < 0 || i >= static_cast<int>(dayList.size()) || !dayList[static_cast<std::size_t>(i)].Get()) {
        engine::LogError("Daily bonus: no cell for today; nothing claimed", this);
        return;
    }
    OneDayItem* cell = dayList[static_cast<std::size_t>(i)].Get();
    engine::Ref<DailyBonusControl> self(this);
    // Must be set before the cell is called: a cell without an effect calls back at once, and the
    // continuation would find nothing to finish.
    m_pending = [self, normal] {
        if (DailyBonusControl* me = self.Get()) me->FinishClaim(normal);
    };
    auto continuation = [self] {
        DailyBonusControl* me = self.Get();
        if (!me || !me->m_pending) return;
        // Taken out and cleared before it runs, so the claim is paid once, whether the effect's
        // end or OnDestroy gets here first.
        auto pending = std::move(me->m_pending);
        me->m_pending = nullptr;
        pending();
    };
    if (normal) cell->GetNomalReward(continuation);
    else cell->GetADsReward(continuation);
    NotificationCenter::DefaultCenter()->PostNotification(this, "FreshRedPointSymbol");
}

// Pays through the cell's events, then records the claim. Exactly one of the two events is raised,
// as chosen by normal.
void DailyBonusControl::FinishClaim(bool normal) {
    const int i = TodayIndex();
    if (i >= 0 && i < static_cast<int>(dayList.size()))
        if (OneDayItem* cell = dayList[static_cast<std::size_t>(i)].Get()) cell->InvokeRewardEvent(normal, !normal);
    engine::Prefs::SetInt(normal ? HasGotReward : HasGotADsReward, 1);
    const engine::WallTime now = engine::Clock::Now();
    engine::Prefs::SetInt(NowDay, now.dayOfYear);
    engine::Prefs::SetInt(kClaimDate, static_cast<int>(DateNumber(now)));
    FreshLooks();
    // Sent after the flags and dates are stored, so a receiver that reads them sees this claim.
    NotificationCenter::DefaultCenter()->PostNotification(this, "FreshCheckState");
    if (OnGetRewardListenerCount() > 0) RaiseOnGetReward();
}

void DailyBonusControl::OnClickGetRewards() {
    // The flag covers a claim already paid, m_pending one whose effect is still running.
    if (HasGot_NomalReward() || m_pending) return;
    GetRewards(true);
    if (engine::ui::Button* b = getRewardButton.Get()) b->interactable = false;
}

void DailyBonusControl::OnClickGetRewards_Delay(float delay) {
    if (HasGot_NomalReward() || m_pending) return;
    // The button stops reacting from the tap, so the delay cannot be used to claim twice.
    if (engine::ui::Button* b = getRewardButton.Get()) b->interactable = false;
    engine::Ref<DailyBonusControl> self(this);
    engine::tween::DelayedCall(delay, [self] {
        DailyBonusControl* me = self.Get();
        // Checked again because a video claim may have started, or the panel gone away, during the
        // delay.
        if (me && !me->HasGot_NomalReward() && !me->m_pending) me->GetRewards(true);
    }, true, this);
}

// Only requests the ad; the reward is claimed in FinishWatchAd. Without an SDKManager the tap does
// nothing.
void DailyBonusControl::OnClickWatchVideo(RewardWatchAdButton* button) {
    if (HasGot_ADsReward()) return;
    if (SDKManager* sdk = SDKManager::Instance()) sdk->WatchRewardAd(button);
}

void DailyBonusControl::FinishWatchAd() {
    if (HasGot_ADsReward() || m_pending) return;
    GetRewards(false);
    if (RewardWatchAdButtonItem* video = watchAdToGetMoreReward.Get()) video->SetEnabled(false);
}

// Replaces the list with the cells found under this object. Their order matters, since the stored
// DayNumber is an index into it.
void DailyBonusControl::SearchDays() {
    dayList.clear();
    for (OneDayItem* c : gameObject()->GetComponentsInChildren<OneDayItem>(true)) dayList.push_back(c);
}

// ---------------------------------------------------------------------------------------------- DayBonusData

static const ::engine::detail::RecordRegistrar<DayBonusData::dayData> engine_record_dayData("DayBonusData.dayData");
void DayBonusData::dayData::Describe(engine::RecordBuilder<dayData>& r) {
    r.Field("dayname", &dayData::dayname);
    r.Field("moneyicon", &dayData::moneyicon);
    r.Field("money", &dayData::money);
    r.Field("aDMoney", &dayData::aDMoney);
}

ENGINE_COMPONENT(DayBonusData, engine::Component)
void DayBonusData::Describe(engine::TypeBuilder<DayBonusData>& t) {
    t.Field("dailyBonusControl", &DayBonusData::dailyBonusControl);
    t.Field("datDatas", &DayBonusData::datDatas);
    t.Method("FreshData", &DayBonusData::FreshData);
}

void DayBonusData::Start() {
    if (!dailyBonusControl.Get()) dailyBonusControl = engine::FindObjectOfType<DailyBonusControl>();
    FreshData();
}

// Row k fills cell k, up to the shorter of the two lists. A cell that is not a CoinItem is skipped
// but still uses up its row.
void DayBonusData::FreshData() {
    DailyBonusControl* control = dailyBonusControl.Get();
    if (!control) return;
    for (std::size_t k = 0; k < control->dayList.size() && k < datDatas.size(); ++k) {
        auto* cell = dynamic_cast<CoinItem*>(control->dayList[k].Get());
        if (!cell) continue;
        const dayData& d = datDatas[k];
        if (engine::ui::Image* image = cell->icon.Get(); image && d.moneyicon) {
            image->sprite = d.moneyicon;
            image->SetNativeSize();
        }
        // A money value of 50 shows as "+50". This sets the label only; the payout comes from the
        // cell's events.
        if (engine::ui::Text* t = cell->nomalReward.Get()) t->SetText("+" + engine::text::FormatInt(d.money));
        if (engine::ui::Text* t = cell->ADReward.Get()) t->SetText("+" + engine::text::FormatInt(d.aDMoney));
        if (engine::ui::Text* t = cell->dayText.Get()) t->SetText(d.dayname);
    }
}
