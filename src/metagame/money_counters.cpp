/*
 * Rolls number labels to new values and pays money rewards alongside those rolls. Two counters do
 * the work: TextChangeAnimation advances in its own Update, while the DoAnim routine serves both
 * the polled money label and the payouts of RewardResponses. Counts mostly start from the number
 * read back out of the label text, so a label must hold a plain integer to continue from it.
 * Payouts go through Main::EarnMoney and never call the money label; moneyShow notices the changed
 * cash at its next poll. Callbacks that run later hold an engine::Ref or a shared amount, because
 * the component may be gone by then.
 */
#include "metagame/money_counters.h"

#include <charconv>
#include <cmath>

#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/main.h"
#include "core/time_manager.h"
#include "core/user_data_record.h"
#include "engine/core/time.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/text.h"
#include "metagame/get_reward_anim.h"
#include "metagame/rewarded_ad_buttons.h"
#include "ui/sound_setting.h"
#include "engine/ui/button.h"
#include "ui/ui_tween.h"

using Varnel::Widget::UITween;

ENGINE_COMPONENT(TextChangeAnimation, engine::Component)
ENGINE_COMPONENT(NumberShowWithAnim, engine::Component)
ENGINE_COMPONENT(moneyShow, NumberShowWithAnim)
ENGINE_COMPONENT(RewardResponses, engine::Component)
ENGINE_COMPONENT(RewardMoneyScript, engine::Component)
ENGINE_COMPONENT(LevelAndScenePanelControl, engine::Component)

namespace {

// The integer a label holds (surrounding blanks allowed); 0 when it holds none.
int ParseInt(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    int v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be one integer that fits an int: "250" and "-3" parse, while "+50",
    // "12a", an empty label and an overflowing number give 0.
    return ec == std::errc() && ptr == s.data() + s.size() ? v : 0;
}

int LabelNumber(const engine::ui::Text* t) { return t ? ParseInt(t->text()) : 0; }

void SetLabel(engine::ui::Text* t, const std::string& s) {
    if (t) t->SetText(s);
}

}  // namespace

// ---- TextChangeAnimation

void TextChangeAnimation::Describe(engine::TypeBuilder<TextChangeAnimation>& t) {
    t.Field("_text", &TextChangeAnimation::_text);
    t.Field("changeTime", &TextChangeAnimation::changeTime);
    t.Field("speed", &TextChangeAnimation::speed);
    t.Field("ignoreTimeScale", &TextChangeAnimation::ignoreTimeScale);
    t.Field("isSpeedIncrease", &TextChangeAnimation::isSpeedIncrease);
    t.Field("soundName", &TextChangeAnimation::soundName);
    t.Method("TestChange", &TextChangeAnimation::TestChange);
}

// Looks the label up on first use, so a count may begin before Start has run. With no Text found
// it stays null, which SetLabel and LabelNumber accept.
engine::ui::Text* TextChangeAnimation::Label() {
    if (!_text) _text = GetComponent<engine::ui::Text>();
    return _text.Get();
}

// The count's start stamp and its progress must come from the same clock, so ignoreTimeScale
// should not change while a count runs. With it set, the count goes on at time scale 0.
float TextChangeAnimation::Now() const {
    return static_cast<float>(ignoreTimeScale ? engine::Time::unscaledTime : engine::Time::time);
}

void TextChangeAnimation::Show(int value) { SetLabel(Label(), prefix + std::to_string(value)); }

int TextChangeAnimation::GetNume() { return LabelNumber(Label()); }

// The prefix lasts for one count only: ReInitState clears it at the end, so a later prefixed count
// has to pass it again.
void TextChangeAnimation::ChangeNum(const std::string& numPrefix, int num, std::function<void()> onEnd, bool isspeed,
                                    float time) {
    prefix = numPrefix;
    ChangeNum(num, std::move(onEnd), isspeed, time);
}

void TextChangeAnimation::ChangeNum(int num, std::function<void()> onEnd, bool, float time) {
    // A currentNum of 0 doubles as "not known". ResetData leaves it at 0, so the next count starts
    // from whatever the label shows by then.
    if (currentNum == 0) currentNum = GetNume();
    if (num == currentNum) {
        // Nothing to count: the caller's flow goes on at once.
        if (onEnd) onEnd();
        return;
    }
    if (onEnd) EndEvent.push_back(std::move(onEnd));
    upChange = currentNum < num;
    downChange = !upChange;
    nowTime = Now();
    if (isStartChange) {
        targetNum = num;
        return;
    }
    // A positive time overwrites the changeTime field, so it also applies to later counts that
    // pass no time.
    if (time > 0) changeTime = time;
    if (!soundName.empty()) SoundSetting::PlaySound(soundName);
    targetNum = num;
    startNum = currentNum;
    isStartChange = true;
    isEnd = false;
}

void TextChangeAnimation::Update() {
    if (!isStartChange) return;
    if (!isSpeedIncrease) {
        // A changeTime of zero or less gives p = 1, which ends the count in the first Update
        // instead of dividing by zero.
        const float p = changeTime > 0 ? (Now() - nowTime) / changeTime : 1.0f;
        if (p >= 1) {
            currentNum = targetNum;
            Show(currentNum);
            isEnd = true;
            ResetData();
            return;
        }
        // Interpolates from startNum, not from the last shown value, so rounding does not add up.
        // From 100 to 250 at p = 0.5 this shows 175; counting down from 250 to 100 at p = 0.25,
        // -37.5 truncates to -37 and shows 213.
        currentNum = startNum + static_cast<int>(std::trunc(p * static_cast<float>(targetNum - startNum)));
        Show(currentNum);
        return;
    }
    const double dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
    // addNum is not reduced by the step taken, so the steps themselves grow. With speed 4 and
    // frames of 0.25 s, addNum is 1, 2, 3, 4 and the number has moved by 1, 3, 6, 10.
    addNum += speed * static_cast<float>(dt);
    const int step = static_cast<int>(std::trunc(addNum));
    if (upChange) {
        currentNum += step;
        if (currentNum >= targetNum) {
            // A step can overshoot, so the target is shown rather than currentNum. Show must come
            // before ResetData, which clears the prefix.
            Show(targetNum);
            ResetData();
            return;
        }
    } else {
        currentNum -= step;
        if (currentNum <= targetNum) {
            Show(targetNum);
            ResetData();
            return;
        }
    }
    Show(currentNum);
}

// Pending EndEvent callbacks are dropped without being run, so calling this directly cancels a
// count. targetNum and startNum are kept, and GetTargetNum still returns the span of the last
// count.
void TextChangeAnimation::ReInitState(int value, bool setTextInfo) {
    EndEvent.clear();
    currentNum = value;
    addNum = 0;
    if (setTextInfo) SetLabel(Label(), std::to_string(value));
    prefix.clear();
    isEnd = false;
    upChange = downChange = false;
    isStartChange = false;
    if (!soundName.empty()) SoundSetting::StopSound(soundName);
}

void TextChangeAnimation::ResetData() {
    // The callbacks are moved to a local list first, so one that adds to EndEvent cannot
    // invalidate this loop. They run before the state is cleared and can still read the prefix and
    // targetNum.
    const auto ends = std::move(EndEvent);
    EndEvent.clear();
    for (const auto& fn : ends)
        if (fn) fn();
    ReInitState(0, false);
}

// ---- NumberShowWithAnim and moneyShow

void NumberShowWithAnim::Describe(engine::TypeBuilder<NumberShowWithAnim>& t) {
    t.Field("text", &NumberShowWithAnim::text);
}

void moneyShow::Describe(engine::TypeBuilder<moneyShow>& t) { t.Field("_moneyType", &moneyShow::_moneyType); }

// Stopping first keeps a single poll routine per label, even when StartUpdate is called twice in a
// row.
void NumberShowWithAnim::StartUpdate() {
    StopUpdate();
    update_ = StartRoutine(DoUpdate());
    updating_ = true;
}

void NumberShowWithAnim::StopUpdate() {
    if (updating_) StopRoutine(update_);
    updating_ = false;
}

// The base only waits one frame and ends; a label that follows a value overrides this with its own
// loop, as moneyShow does.
engine::Routine NumberShowWithAnim::DoUpdate() { co_await engine::NextFrame{}; }

// Has no exit of its own: it runs until StopUpdate, which disabling the component calls. The wait
// is picked anew on each pass, since a wait in game time would not finish at time scale 0.
engine::Routine moneyShow::DoUpdate() {
    for (;;) {
        FreashCoins(Main::Sington()->GetUserData()->money.Get());
        if (TimeManager::scale() == 0)
            co_await engine::WaitForRealSeconds{0.5};
        else
            co_await engine::WaitForSeconds{0.5};
    }
}

void NumberShowWithAnim::FreashCoins(int target) {
    // Calls made during a count are ignored, not queued; the next poll catches up. If cash goes
    // from 100 to 150 and reaches 170 mid-count, the label first finishes at 150, then a later
    // poll sees 170 against money = 150 and counts again.
    if (!FreshFlag) return;
    engine::ui::Text* label = text.Get();
    if (firstEnter) {
        SetLabel(label, std::to_string(target));
        money = target;
        firstEnter = false;
        return;
    }
    if (target == money) return;
    FreshFlag = false;
    money = target;
    const engine::Ref<NumberShowWithAnim> self(this);
    StartRoutine(DoAnim(text, LabelNumber(label), target, 1.0f, [self] {
        if (auto* s = self.Get()) s->FreshFlag = true;
    }));
    SoundSetting::PlaySound("GetReward");
}

// The clock is chosen per frame, so a count carries on when the game is paused or resumed midway.
// From 200 to 300 over 1 s, the label reads 225 at t = 0.25. The label is resolved again each
// frame, so its destruction merely stops the writes; the callback still runs.
engine::Routine NumberShowWithAnim::DoAnim(engine::Ref<engine::ui::Text> label, int from, int to, float duration,
                                           std::function<void()> callback) {
    float t = 0;
    while (t <= duration) {
        t += static_cast<float>(TimeManager::scale() == 0 ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime);
        const float p = duration > 0 ? std::min(1.0f, t / duration) : 1.0f;
        SetLabel(label.Get(), std::to_string(from + static_cast<int>(std::trunc(static_cast<float>(to - from) * p))));
        co_await engine::NextFrame{};
    }
    SetLabel(label.Get(), std::to_string(to));
    if (callback) callback();
}

// ---- RewardResponses

void RewardResponses::Describe(engine::TypeBuilder<RewardResponses>& t) {
    t.Field("cashAnim", &RewardResponses::cashAnim);
    t.Field("cashAnimText", &RewardResponses::cashAnimText);
    t.Field("TargetText", &RewardResponses::TargetText);
    t.Field("TargetTotalText", &RewardResponses::TargetTotalText);
    t.Field("TargetMultiText", &RewardResponses::TargetMultiText);
    t.Method("CoinReward", &RewardResponses::CoinReward);
    t.Method("CoinRewardWithAnim", &RewardResponses::CoinRewardWithAnim);
}

void RewardResponses::Start() {
    if (engine::GameObject* go = cashAnim.Get()) go->SetActive(false);
}

// An amount of 0 marks a credit as already paid. The delayed call and this method both zero the
// shared amount after paying, so whichever comes first pays and the other does nothing. Paid
// entries stay in the list until it is cleared here.
void RewardResponses::PayPending() {
    for (const auto& p : pending_)
        if (*p != 0) {
            Main::EarnMoney(*p, false);
            *p = 0;
        }
    pending_.clear();
}

void RewardResponses::CoinReward(int coin) {
    engine::GameObject* animGo = cashAnim.Get();
    GetRewardAnim* anim = animGo ? animGo->GetComponent<GetRewardAnim>() : nullptr;
    // Without a text or an effect to wait for, the coin is paid immediately and nothing becomes
    // pending.
    if (!cashAnimText || !anim) {
        Main::EarnMoney(coin, false);
        SoundSetting::PlaySound("Buy");
        return;
    }
    SetLabel(cashAnimText.Get(), "+" + std::to_string(coin));
    anim->PlayAnim();
    // The delayed call captures this shared amount and not the component, so it can tell that
    // PayPending has already settled it.
    auto pending = std::make_shared<int>(coin);
    pending_.push_back(pending);
    engine::tween::DelayedCall(anim->animTime, [pending] {
        if (*pending == 0) return;  // already paid when its owner went
        SoundSetting::PlaySound("Buy");
        Main::EarnMoney(*pending, false);
        *pending = 0;
    }, true, this);
}

// Pays before the effect, so nothing is owed if the object goes away and no pending entry is
// needed. The start number is read ahead of the payment, so the count begins at the value shown
// before it.
void RewardResponses::CoinRewardWithAnim(int coin) {
    const int start = LabelNumber(TargetText.Get());
    Main::EarnMoney(coin, false);
    SetLabel(cashAnimText.Get(), "+" + std::to_string(coin));
    engine::GameObject* animGo = cashAnim.Get();
    GetRewardAnim* anim = animGo ? animGo->GetComponent<GetRewardAnim>() : nullptr;
    if (!anim) return;
    anim->PlayAnim();
    const engine::Ref<RewardResponses> self(this);
    engine::tween::DelayedCall(anim->animTime, [self, start, coin] {
        RewardResponses* s = self.Get();
        if (!s) return;
        SoundSetting::PlaySound("Buy");
        // Runs only when a label count ends; with neither TargetText nor TargetTotalText set, the
        // object stays active.
        auto finish = [self] {
            RewardResponses* r = self.Get();
            if (!r) return;
            if (auto* button = r->GetComponent<WatchAdGetReward>())
                WatchAdGetReward::ToggleButton(button->watchAdButton.Get(), false);
            r->gameObject()->SetActive(false);
        };
        if (s->TargetText) {
            SoundSetting::PlaySound("GetReward");
            s->StartRoutine(NumberShowWithAnim::DoAnim(s->TargetText, start, start + coin, 1.0f, finish));
        }
        if (s->TargetTotalText) {
            const int total = LabelNumber(s->TargetTotalText.Get());
            s->StartRoutine(NumberShowWithAnim::DoAnim(s->TargetTotalText, total, total + coin, 1.0f, finish));
        }
        if (engine::ui::Text* multi = s->TargetMultiText.Get()) {
            const std::string& m = multi->text();
            // Drops the leading character and doubles the rest: "x3" becomes "x6". A text of one
            // character or none counts as 0 and becomes "x0".
            multi->SetText("x" + std::to_string(2 * ParseInt(m.size() > 1 ? std::string_view(m).substr(1) : "")));
        }
    }, true, this);
}

// ---- RewardMoneyScript

void RewardMoneyScript::Describe(engine::TypeBuilder<RewardMoneyScript>& t) {
    t.Field("showMoney", &RewardMoneyScript::showMoney);
    t.Field("Extratext", &RewardMoneyScript::Extratext);
    t.Field("Oextrat", &RewardMoneyScript::Oextrat);
    t.Field("Oextrat2", &RewardMoneyScript::Oextrat2);
    t.Field("Totaltext", &RewardMoneyScript::Totaltext);
    t.Method("RewardMoney", &RewardMoneyScript::RewardMoney);
    t.Method("LevelRewardMultiply", &RewardMoneyScript::LevelRewardMultiply);
}

void RewardMoneyScript::RewardMoney(int num) {
    SoundSetting::PlaySound("Buy");
    Main::EarnMoney(num, false);
    engine::ui::Text* label = showMoney.Get();
    // The label is optional; the money has been paid by this point either way.
    if (!label) return;
    label->SetText("+" + std::to_string(num));
    label->gameObject()->SetActive(true);
    for (UITween* tween : label->gameObject()->GetComponents<UITween>()) {
        tween->SetShow();
        // Show follows SetShow after 0.1 s, and the Ref covers a tween destroyed in between.
        const engine::Ref<UITween> ref(tween);
        engine::tween::DelayedCall(0.1f, [ref] {
            if (UITween* t = ref.Get()) t->Show();
        }, true, tween);
    }
}

// Pays the level's earnings once more and rolls the labels by the same amount: with
// nowGameGetMoney at 300 and Totaltext showing 1200, it counts to 1500 and 300 is earned. Without
// rules or a UI controller the amount is 0. The zero scale hides this object but leaves it active.
void RewardMoneyScript::LevelRewardMultiply() {
    CarParkGameRule* rules = CarParkGameRule::Instance();
    CarParkUICtrl* ui = rules ? rules->uiCtrl.Get() : nullptr;
    const int num = ui ? ui->nowGameGetMoney : 0;
    if (TextChangeAnimation* a = Oextrat.Get()) a->ChangeNum(a->GetNume() + num);
    if (TextChangeAnimation* a = Totaltext.Get()) a->ChangeNum(a->GetNume() + num);
    RewardMoney(num);
    transform()->SetLocalScale(engine::Vector3(0.0f));
}

// ---- LevelAndScenePanelControl

void LevelAndScenePanelControl::Describe(engine::TypeBuilder<LevelAndScenePanelControl>& t) {
    t.Field("uitween", &LevelAndScenePanelControl::uitween);
    t.Method("Show", &LevelAndScenePanelControl::Show);
    t.Method("Hide", &LevelAndScenePanelControl::Hide);
}

void LevelAndScenePanelControl::Start() {
    // The panel started last becomes the shared instance.
    instance = this;
    isShow = false;
}

void LevelAndScenePanelControl::Show() {
    isShow = true;
    // With no tweens assigned, the panel is switched by its scale alone, 1 for shown and 0 for
    // hidden; Hide mirrors this. isShow changes at once, before any tween has finished.
    if (uitween.empty()) {
        transform()->SetLocalScale(engine::Vector3(1.0f));
        return;
    }
    for (const auto& t : uitween)
        if (UITween* tw = t.Get()) tw->Show();
}

void LevelAndScenePanelControl::Hide() {
    isShow = false;
    if (uitween.empty()) {
        transform()->SetLocalScale(engine::Vector3(0.0f));
        return;
    }
    for (const auto& t : uitween)
        if (UITween* tw = t.Get()) tw->Hide();
}
