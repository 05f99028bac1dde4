/*
 * Refills a fuel tank from the wall clock, drains it on a timer, and drives the gauge, the
 * add-fuel panel and the throttle check around it. fuel::Step holds the clock maths and changes
 * nothing itself; OilAdder::Update feeds it the stored stamp, adds the units it reports and then
 * writes a new stamp. Amount and maximum are read from the user record at each use, so the panels
 * ask the OilAdder singleton and keep no copy. OilAdder::Start has to derive the seconds per unit
 * and load the stamp before the clock may run.
 */
#include "metagame/fuel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/loading.h"
#include "core/main.h"
#include "core/notification_center.h"
#include "core/user_data_record.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/axis_touch_button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "metagame/mode_info.h"
#include "metagame/rewarded_ad_buttons.h"
#include "services/analytics_event.h"
#include "services/sdk_manager.h"
#include "ui/sound_setting.h"

namespace {

constexpr const char* kIngame = "ingame";

bool InIngame() {
    engine::Scene* s = engine::Scenes::ActiveScene();
    return s && s->name() == kIngame;
}

// Null while there is no Main or no user data. The owning pointer is a local here, so the returned
// bare pointer does not keep the record alive; fetch it again for each use and do not store it.
UserDataRecord* User() {
    Main* m = Main::Sington();
    auto user = m ? m->GetUserData() : nullptr;
    return user.get();
}

}  // namespace

// ------------------------------------------------------------------------------------------------ clock maths

namespace fuel {

// Two of these values compare directly only within one year; Step corrects for the turn of the
// year.
double SecondsOfYear(const engine::WallTime& t) { return t.dayOfYear * 86400.0 + t.secondsSinceMidnight; }

int YearLength(int year) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 366 : 365;
}

ClockStep Step(double stamp, int stampYear, const engine::WallTime& now, float wait, float missing, bool canUpdate) {
    ClockStep r;
    // Written as a negated test so that NaN is refused too. This also keeps the divisions by wait
    // below away from zero.
    if (!(wait > 0)) return r;  // no refill without a positive interval
    // c is the number of seconds until the next unit is due: positive while waiting, zero or
    // negative once it is due or overdue.
    double c = stamp - SecondsOfYear(now);
    // A stamp of an earlier year lies that year's length (or lengths) further back.
    if (stampYear > 0 && stampYear < now.year) {
        // Example: a stamp of 31,500,000 from a 365-day year, read at second 100,000 of the next
        // year, gives 31,400,000 - 31,536,000 = -136,000, so the unit is 136,000 s overdue.
        for (int y = stampYear; y < now.year && c > -1e12; ++y) c -= YearLength(y) * 86400.0;
    } else if (stampYear > now.year) {
        // Far above wait + 10, so the tests below handle it like any other clock that was set
        // back.
        c = 1e12;  // the clock went back by years
    } else if (stampYear <= 0 && c > wait + 10.0 && std::floor(stamp / 86400.0) > now.dayOfYear) {
        // No year stored: a stamp on a later day than today lies before the turn of the year.
        c -= YearLength(now.year - 1) * 86400.0;
    }
    // With a full tank or a frozen clock no units are reported, yet a stamp that has fallen due
    // still moves on to now + wait. Without that, the time spent full would pile up and be paid
    // out in one go as soon as some fuel is used.
    if (!canUpdate) {
        r.remain = missing * wait;
        r.setRemain = true;
        r.restamp = c <= 0 || c > wait + 10.0;
        return r;
    }
    // A fresh stamp gives c = wait, and c shrinks as time passes, so a larger value means the
    // clock moved back; up to 10 s of that is tolerated. At wait = 36, c = 40 keeps counting while
    // c = 50 starts over.
    if (c > wait + 10.0) {
        // The clock went back: nothing is added, the clock starts again from now.
        r.restamp = true;
        r.remain = wait + missing * wait;
        r.setRemain = true;
        return r;
    }
    if (c < -wait) {
        // More than one whole interval overdue, as after the game was closed. At wait = 60 and c =
        // -150 this is floor(2.5) = 2 units; the part interval is dropped because the new stamp
        // counts from now.
        const double units = std::floor(-c / wait);
        // Capped while still a double, so a very long absence cannot overflow the int. The cap
        // rounds up: with 1.3 units missing it allows 2, and the adder then clamps the amount to
        // MaxOil.
        r.units = static_cast<int>(std::min(units, static_cast<double>(std::max(0.0f, std::ceil(missing)))));
        r.restamp = true;
        // Leaves setRemain false, so the displayed time keeps its old value for this frame and is
        // worked out again on the next one.
        return r;
    }
    // Due now or overdue by at most one interval, the usual case while the game runs.
    if (c <= 0) {
        r.units = 1;
        r.restamp = true;
    }
    r.remain = static_cast<float>(c) + std::max(0.0f, missing - r.units) * wait;
    r.setRemain = true;
    return r;
}

// Fractions are cut, not rounded: 3,599.9 gives "59:59". From an hour up the hours wrap, so 90,000
// s (25 h) gives "01:00:00".
std::string FormatTime(float seconds) {
    // The negated test turns NaN into 0 as well, which keeps the integer casts below defined.
    if (!(seconds > 0)) seconds = 0;
    char buf[32];
    if (seconds < 3600.0f) {
        const int minutes = static_cast<int>(seconds / 60.0f);
        const int secs = static_cast<int>(seconds - minutes * 60.0f);
        std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
    } else {
        const long long total = static_cast<long long>(seconds);
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>((total / 3600) % 24),
                      static_cast<int>((total / 60) % 60), static_cast<int>(total % 60));
    }
    return buf;
}

}  // namespace fuel

// ---------------------------------------------------------------------------------------------------- OilAdder

ENGINE_COMPONENT(OilAdder, SDKComponent)
void OilAdder::Describe(engine::TypeBuilder<OilAdder>& t) {
    t.Field("remainAddoilTime", &OilAdder::remainAddoilTime);
    t.Field("oneLifeWaitTime", &OilAdder::oneLifeWaitTime);
    t.Field("postOnBuyOil", &OilAdder::postOnBuyOil);
    t.Field("decreaseOil", &OilAdder::decreaseOil);
    t.Field("waitTimeToCheckDecreaseOil", &OilAdder::waitTimeToCheckDecreaseOil);
    t.Field("DecreaseOilPerSecond", &OilAdder::DecreaseOilPerSecond);
    t.Method("WatchADsdPlayerLife", &OilAdder::WatchADsdPlayerLife);
    t.Method("AddPlayerLife", &OilAdder::AddPlayerLife);
}

// Later calls return the same component until it is destroyed. A newly created one may not have
// run Start yet, so its interval and stamp can still be at their defaults.
OilAdder* OilAdder::GetSington() {
    if (OilAdder* a = sington.Get()) return a;
    engine::GameObject* go = engine::GameObject::Create("OilAdderSington");
    sington = go->AddComponent<OilAdder>();
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(go);
    return sington.Get();
}

// Without a user record both this and maxOil read 0, so OilIsFull is true and CanUpdateOil is
// false: the tank counts as full and no refill is added.
float OilAdder::gameOil() const {
    UserDataRecord* u = User();
    return u ? u->gameOil.Get() : 0.0f;
}
float OilAdder::maxOil() const {
    UserDataRecord* u = User();
    return u ? u->MaxOil.Get() : 0.0f;
}
void OilAdder::SetGameOil(float value) {
    if (UserDataRecord* u = User()) u->gameOil.Set(value);
}

void OilAdder::Start() {
    UserDataRecord* u = User();
    const float maxOil = u ? u->MaxOil.Get() : 0.0f;
    const float addTime = u ? u->oilAddTime.Get() : 0.0f;
    const float emptyTime = u ? u->emptyTime.Get() : 0.0f;
    if (maxOil > 0 && addTime > 0) {
        // Seconds per unit of fuel: an oilAddTime of 3,600 with a MaxOil of 100 gives 36.
        oneLifeWaitTime = addTime / maxOil;
    } else {
        // A wait of 0 makes fuel::Step return at once, which switches the refill off without
        // further checks.
        oneLifeWaitTime = 0;
        engine::LogError("Fuel: MaxOil and oilAddTime must be above 0; the tank does not refill");
    }
    if (maxOil > 0 && emptyTime > 0) {
        // The amount for one tick of the drain timer, not for a second: MaxOil 100, emptyTime 200
        // and a tick of 0.1 s give 0.05.
        DecreaseOilPerSecond = maxOil / emptyTime * waitTimeToCheckDecreaseOil;
    } else {
        DecreaseOilPerSecond = 0;
        engine::LogError("Fuel: MaxOil and emptyTime must be above 0; the drain takes nothing");
    }
    const engine::WallTime now = engine::Clock::Now();
    const auto stored = engine::text::ParseDouble(engine::Prefs::GetString(lastRemainTime_Oil, ""));
    // A first start or an unreadable stamp begins a fresh interval. Restamp uses oneLifeWaitTime,
    // so this has to come after the division above.
    if (engine::Prefs::GetInt(kFirstStartKey, 0) == 0 || !stored) {
        engine::Prefs::SetInt(kFirstStartKey, 1);
        Restamp(now);
    } else {
        // Taken over unchanged, even when long overdue: the first Update measures the time away
        // from it and adds the units.
        lastLifeTime = *stored;
    }
    // Set only after the stamp is in place; Update would otherwise compare the clock with a
    // lastLifeTime of 0 and overwrite the stored stamp.
    started_ = true;
    engine::Ref<OilAdder> self(this);
    // The timer keeps ticking for the component's whole life, and decreaseOil decides on each tick
    // whether fuel is taken. The Ref is checked again because the callback may outlive the
    // component.
    InvokeRepeating([self] {
        OilAdder* me = self.Get();
        if (me && me->decreaseOil) me->DecreasePLayerLife(me->DecreaseOilPerSecond);
    }, waitTimeToCheckDecreaseOil, waitTimeToCheckDecreaseOil, "DecreaseOil");
}

void OilAdder::OnDestroy() {
    // Only the registered instance clears the reference, so destroying a duplicate leaves the real
    // singleton reachable.
    if (sington.Get() == this) sington = engine::Ref<OilAdder>();
}

void OilAdder::Restamp(const engine::WallTime& now) {
    // Close to New Year the stamp may exceed the length of the year stored with it. That is
    // intended: Step subtracts the year length later and gets the right distance.
    const double stamp = fuel::SecondsOfYear(now) + oneLifeWaitTime;
    engine::Prefs::SetString(lastRemainTime_Oil, engine::text::FormatFloat(stamp));
    engine::Prefs::SetInt(kStampYearKey, now.year);
    // Read back from the stored text, so the running game and a later start work with the same
    // number even if formatting rounds it.
    lastLifeTime = engine::text::ParseDouble(engine::Prefs::GetString(lastRemainTime_Oil, "")).value_or(stamp);
}

void OilAdder::Update() {
    if (!started_) return;
    const engine::WallTime now = engine::Clock::Now();
    const float missing = std::max(0.0f, maxOil() - gameOil());
    const fuel::ClockStep step = fuel::Step(lastLifeTime, engine::Prefs::GetInt(kStampYearKey, 0), now,
                                            oneLifeWaitTime, missing, CanUpdateOil());
    // AddPlayerLife does nothing in the ingame scene, but the restamp below still happens, so
    // units falling due there are lost rather than postponed.
    if (step.units > 0) AddPlayerLife(static_cast<float>(step.units));
    if (step.restamp) Restamp(now);
    if (step.setRemain) remainAddoilTime = step.remain;
}

bool OilAdder::CanAddOil() const { return !InIngame(); }

bool OilAdder::CanUpdateOil() const {
    // The mode is asked for only inside the ingame scene; elsewhere the tank level alone decides.
    if (InIngame() && ModeInfo::GetSington()->IsInFreeMode()) return false;
    return gameOil() < maxOil();
}

bool OilAdder::OilIsFull() const { return gameOil() >= maxOil(); }

float OilAdder::OilPesent() const {
    const float m = maxOil();
    // With a maximum of 100 the amount already is the percentage and is returned without rounding
    // from a division. Otherwise 30 of 50 gives 60, and a maximum of 0 gives 0.
    if (m == 100.0f) return gameOil();
    if (!(m > 0)) return 0;
    return gameOil() / m * 100.0f;
}

void OilAdder::WatchADsdPlayerLife(float amount) {
    const float oil = gameOil(), m = maxOil();
    // Example: 70 of 100 plus 50 ends at 100. A tank at or above the maximum is left untouched,
    // not cut down.
    if (oil < m) SetGameOil(std::min(oil + amount, m));
}

void OilAdder::AddPlayerLife(float amount) {
    if (CanAddOil()) WatchADsdPlayerLife(amount);
}

void OilAdder::DecreasePLayerLife(float amount) {
    const float oil = gameOil();
    // The call that uses up the last fuel returns here; the empty-tank steps below run on the next
    // call.
    if (oil > 0) {
        SetGameOil(oil - amount);
        return;
    }
    SetGameOil(0);
    // Lets the notice go out once per empty tank, although the drain timer may call this ten times
    // a second. OilAddCanvas::OnClose arms it again.
    if (!postOnBuyOil) return;
    postOnBuyOil = false;
    engine::Ref<OilAdder> self(this);
    Invoke([self] {
        OilAdder* me = self.Get();
        if (!me) return;
        NotificationCenter::DefaultCenter()->PostNotification(me, "OnBuyOil");
        // The drain is stopped after the notice, so it stays off until something sets decreaseOil
        // again.
        me->decreaseOil = false;
    }, 0.1f);
}

void OilAdder::SetTime(engine::ui::Text* text, float seconds) {
    if (text) text->SetText(fuel::FormatTime(seconds));
}

// ------------------------------------------------------------------------------------------------ OilAddCanvas

ENGINE_COMPONENT(OilAddCanvas, SDKComponent)
void OilAddCanvas::Describe(engine::TypeBuilder<OilAddCanvas>& t) {
    t.Field("WatchReward", &OilAddCanvas::WatchReward);
    t.Field("watchADsMask", &OilAddCanvas::watchADsMask);
    t.Field("cashButtonMask", &OilAddCanvas::cashButtonMask);
    t.Field("remainTime_OneLife", &OilAddCanvas::remainTime_OneLife);
    t.Field("watchAdAwardPesent", &OilAddCanvas::watchAdAwardPesent);
    t.Field("cashAddPesent", &OilAddCanvas::cashAddPesent);
    t.Field("watchAdAwardPesentText", &OilAddCanvas::watchAdAwardPesentText);
    t.Field("garageButton", &OilAddCanvas::garageButton);
    t.Method("CheckBuyState", &OilAddCanvas::CheckBuyState);
    t.Method("SuccessWatchADs", &OilAddCanvas::SuccessWatchADs);
    t.Method("OnCashBuy", &OilAddCanvas::OnCashBuy);
    t.Method("OnGarage", &OilAddCanvas::OnGarage);
    t.Method("OnClose", &OilAddCanvas::OnClose);
}

// Returns null after logging when the template cannot be loaded, so a caller that uses the result
// has to check it.
engine::GameObject* OilAddCanvas::Create() {
    auto tmpl = engine::Resources::Load<engine::Template>(kTemplate);
    if (!tmpl) {
        engine::LogError("Fuel: the add-fuel panel template \"OilAddCanvas\" is missing");
        return nullptr;
    }
    return engine::Instantiate(tmpl);
}

void OilAddCanvas::Start() {
    if (RewardWatchAdButton* video = WatchReward.Get()) {
        // Both hooks hold a checked Ref, so a video that ends after the panel was closed does not
        // reach a destroyed object.
        engine::Ref<OilAddCanvas> self(this);
        video->finishWatchAdAction = [self] {
            if (OilAddCanvas* me = self.Get()) me->SuccessWatchADs();
        };
        video->availableActionButton = [self](RewardWatchAdButton* button) {
            if (OilAddCanvas* me = self.Get()) me->OnClickWatchVideo(button);
        };
    }
    CheckBuyState();
    NotificationCenter::DefaultCenter()->AddObserver(this, "CheckBuyState");
    if (engine::ui::Text* t = watchAdAwardPesentText.Get())
        t->SetText(engine::text::FormatFloat(watchAdAwardPesent) + "%");
    AnalyticsEvent::LogEventName({"add oil", "Show Menu"});
}

void OilAddCanvas::OnDestroy() {
    // Goes through the stored reference and checks it, since the notification center may already
    // be gone during teardown.
    if (NotificationCenter* c = NotificationCenter::defaultCenter.Get()) c->RemoveObserver(this, "CheckBuyState");
}

// Runs at start and again as an observer. The masks go on when the tank is full, and the garage
// button shows only in the ingame scene.
void OilAddCanvas::CheckBuyState() {
    const bool full = OilAdder::GetSington()->OilIsFull();
    if (engine::GameObject* m = watchADsMask.Get()) m->SetActive(full);
    if (engine::GameObject* m = cashButtonMask.Get()) m->SetActive(full);
    if (engine::GameObject* g = garageButton.Get()) g->SetActive(InIngame());
}

void OilAddCanvas::Update() {
    OilAdder* adder = OilAdder::GetSington();
    OilAdder::SetTime(remainTime_OneLife.Get(), adder->OilIsFull() ? 0.0f : adder->remainAddoilTime);
}

void OilAddCanvas::OnClickWatchVideo(RewardWatchAdButton* button) {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->WatchRewardAd(button);
}

void OilAddCanvas::SuccessWatchADs() {
    SoundSetting::PlaySound("Buy");
    // The amount is in fuel units. This call also works in the ingame scene, where AddPlayerLife
    // would add nothing.
    OilAdder::GetSington()->WatchADsdPlayerLife(watchAdAwardPesent);
    OnClose();
}

void OilAddCanvas::OnCashBuy(int cash) {
    // The balance is checked before anything is taken, so too little money leaves money, fuel and
    // panel as they are.
    if (!Main::CheckEnoughtMoney(cash)) return;
    Main::PayMoeny(cash, false);
    SoundSetting::PlaySound("Buy");
    OilAdder::GetSington()->WatchADsdPlayerLife(cashAddPesent);
    OnClose();
    AnalyticsEvent::LogEventName({"add oil", "ByCoins", "Success"});
}

void OilAddCanvas::OnGarage() { Loading::LoadScene("Garage", "Loading"); }

void OilAddCanvas::OnClose() {
    // Arms the empty-tank notice again, whether the panel was closed by a purchase, a video or the
    // player.
    OilAdder::GetSington()->postOnBuyOil = true;
    engine::Destroy(gameObject());
}

// ------------------------------------------------------------------------------------------------ OiShowlPanel

ENGINE_COMPONENT(OiShowlPanel, engine::Component)
void OiShowlPanel::Describe(engine::TypeBuilder<OiShowlPanel>& t) {
    t.Field("pesentText", &OiShowlPanel::pesentText);
    t.Field("pesentImage", &OiShowlPanel::pesentImage);
    t.Field("remainText", &OiShowlPanel::remainText);
    t.Field("warmingTip", &OiShowlPanel::warmingTip);
    t.Field("warmingAudioSource", &OiShowlPanel::warmingAudioSource);
    t.Method("SetButtonState", &OiShowlPanel::SetButtonState);
    t.Method("OnBuyOil", &OiShowlPanel::OnBuyOil);
}

void OiShowlPanel::Start() {
    // Called for its side effect: it creates the singleton if needed, so the refill clock runs
    // once a gauge exists.
    OilAdder::GetSington();
    NotificationCenter::DefaultCenter()->AddObserver(this, "SetButtonState");
    if (engine::AudioSource* s = warmingAudioSource.Get()) SoundSetting::AdditionSoundAudio(s, true);
}

void OiShowlPanel::OnDestroy() {
    if (NotificationCenter* c = NotificationCenter::defaultCenter.Get()) c->RemoveObserver(this, "SetButtonState");
}

void OiShowlPanel::Update() {
    OilAdder* adder = OilAdder::GetSington();
    OilAdder::SetTime(remainText.Get(), adder->remainAddoilTime);
    const float percent = adder->OilPesent();
    // Cut to a whole number, and the warning uses this same value: 4.9 shows as 4% and warns, 5.0
    // does not.
    const int shown = static_cast<int>(percent);
    if (engine::ui::Text* t = pesentText.Get()) t->SetText(engine::text::FormatInt(shown) + "%");
    if (engine::ui::Image* i = pesentImage.Get()) i->fillAmount = std::clamp(percent / 100.0f, 0.0f, 1.0f);
    if (engine::AudioSource* s = warmingAudioSource.Get()) {
        const bool low = shown < 5;
        // warning_ holds the state of the last frame, so the sound starts and stops only when the
        // level crosses the limit instead of restarting every frame.
        if (low && !warning_) {
            s->SetEnabled(true);
            s->Play();
        } else if (!low && warning_) {
            s->Stop();
            s->SetEnabled(false);
        }
        warning_ = low;
        // Compared with the current state first, so SetActive is called only on a change.
        if (engine::GameObject* tip = warmingTip.Get(); tip && tip->activeSelf() != low) tip->SetActive(low);
    }
}

void OiShowlPanel::OnBuyOil() {
    engine::tween::DelayedCall(0.1f, [] { OilAddCanvas::Create(); }, true, this);
}

// ------------------------------------------------------------------------------------------------- OilUseCheck

ENGINE_COMPONENT(OilUseCheck, engine::Component)
void OilUseCheck::Describe(engine::TypeBuilder<OilUseCheck>& t) {
    t.Field("oilAxis", &OilUseCheck::oilAxis);
    t.Field("nameAxis", &OilUseCheck::nameAxis);
    t.Field("useOil", &OilUseCheck::useOil);
    t.Field("isAxisTouchButton", &OilUseCheck::isAxisTouchButton);
    t.Field("axisTouchButton", &OilUseCheck::axisTouchButton);
    t.Field("isNameAxis", &OilUseCheck::isNameAxis);
}

void OilUseCheck::Start() {
    if (isAxisTouchButton) axisTouchButton = GetComponent<engine::ui::AxisTouchButton>();
    else DpadAxis = GetComponent<engine::Component>();
    // Driving uses no fuel: the check is switched off here and nothing switches it on again.
    useOil = false;
}

void OilUseCheck::Update() {
    if (useOil) CheckOil();
}

void OilUseCheck::CheckOil() {
    OilAdder* adder = OilAdder::GetSington();
    // The substitute axis counts too: with an empty tank the button drives nameAxis, and pressing
    // it still keeps the drain running, which leads to the empty-tank notice.
    adder->decreaseOil = engine::Input::GetAxis(oilAxis) != 0 || engine::Input::GetAxis(nameAxis) != 0;
    engine::ui::AxisTouchButton* button = axisTouchButton.Get();
    if (!isAxisTouchButton || !button) return;
    const bool hasFuel = adder->OilPesent() > 0;
    // The axis name changes only while the button is disabled; keep this order so the button never
    // changes axis while active.
    auto switchTo = [button](const std::string& axis) {
        button->SetEnabled(false);
        button->axisName = axis;
        button->SetEnabled(true);
    };
    // isNameAxis records which axis the button drives, so each switch happens once per change and
    // the add-fuel panel opens once when the tank runs dry, not on every check.
    if (hasFuel && isNameAxis) {
        switchTo(oilAxis);
        isNameAxis = false;
    } else if (!hasFuel && !isNameAxis) {
        switchTo(nameAxis);
        isNameAxis = true;
        OilAddCanvas::Create();
    }
}

// -------------------------------------------------------------------------------------------------- FreeModeUI

ENGINE_COMPONENT(FreeModeUI, engine::Component)
void FreeModeUI::Describe(engine::TypeBuilder<FreeModeUI>& t) {
    t.Field("freeModeUI", &FreeModeUI::freeModeUI);
    t.Field("nomalModeUI", &FreeModeUI::nomalModeUI);
    t.Method("SetModeUI", &FreeModeUI::SetModeUI);
}

// The mode is read once here; a later change of mode shows only when SetModeUI is called again.
void FreeModeUI::Start() { SetModeUI(ModeInfo::GetSington()->IsInFreeMode()); }

// The two lists get opposite states, so an object placed in both ends up with the state of the
// second loop. Empty references are skipped.
void FreeModeUI::SetModeUI(bool freeMode) {
    for (auto& r : freeModeUI)
        if (engine::GameObject* go = r.Get()) go->SetActive(freeMode);
    for (auto& r : nomalModeUI)
        if (engine::GameObject* go = r.Get()) go->SetActive(!freeMode);
}
