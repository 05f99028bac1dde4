#include "core/car_park_ui_ctrl.h"

#include <algorithm>
#include <cmath>

#include "core/car_park_game_rule.h"
#include "core/main.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "metagame/mode_info.h"
#include "metagame/unlock_type_panel.h"
#include "services/sdk_manager.h"
#include "ui/sound_setting.h"
#include "ui/ui_tween.h"

using Varnel::Widget::UITween;

ENGINE_COMPONENT(CarParkUICtrl, engine::Component)
void CarParkUICtrl::Describe(engine::TypeBuilder<CarParkUICtrl>& t) {
    t.Field("gameRule", &CarParkUICtrl::gameRule);
    t.Field("gameTimeText", &CarParkUICtrl::gameTimeText);
    t.Field("gameTimeTextParent", &CarParkUICtrl::gameTimeTextParent);
    t.Field("goodText", &CarParkUICtrl::goodText);
    t.Field("infoText", &CarParkUICtrl::infoText);
    t.Field("infoText2", &CarParkUICtrl::infoText2);
    t.Field("pause", &CarParkUICtrl::pause);
    t.Field("win", &CarParkUICtrl::win);
    t.Field("fail", &CarParkUICtrl::fail);
    t.Field("result", &CarParkUICtrl::result);
    t.Field("multipleNum", &CarParkUICtrl::multipleNum);
    t.Field("addExtra", &CarParkUICtrl::addExtra);
    t.Field("compareRootLevel", &CarParkUICtrl::compareRootLevel);
    t.Field("rewardRootLevel", &CarParkUICtrl::rewardRootLevel);
    t.Field("watchAdItemLevel", &CarParkUICtrl::watchAdItemLevel);
    t.Field("compareRootCareer", &CarParkUICtrl::compareRootCareer);
    t.Field("rewardRootCareer", &CarParkUICtrl::rewardRootCareer);
    t.Field("watchAdItemCareer", &CarParkUICtrl::watchAdItemCareer);
    t.Field("nextlevelButton", &CarParkUICtrl::nextlevelButton);
    t.Field("levelSelectButton", &CarParkUICtrl::levelSelectButton);
    t.Field("garageButton", &CarParkUICtrl::garageButton);
    t.Field("bestTime", &CarParkUICtrl::bestTime);
    t.Field("blackmask", &CarParkUICtrl::blackmask);
    t.Field("isShowFail", &CarParkUICtrl::isShowFail);
    t.Field("ctrls", &CarParkUICtrl::ctrls);
    t.Field("blackBg", &CarParkUICtrl::blackBg);
    t.Field("nowGameGetMoney", &CarParkUICtrl::nowGameGetMoney);
    t.Method("OpenWin", &CarParkUICtrl::OpenWin);
    t.Method("OpenFail", &CarParkUICtrl::OpenFail);
    t.Method("OpenPause", &CarParkUICtrl::OpenPause);
    t.Method("ClosePause", &CarParkUICtrl::ClosePause);
    t.Method("OpenResult", &CarParkUICtrl::OpenResult);
    t.Method("FreashCtrl", &CarParkUICtrl::FreashCtrl);
    t.Method("FreashTime", &CarParkUICtrl::FreashTime);
    t.Method("GetReward", &CarParkUICtrl::GetReward);
    t.Method("GetCareerReward", &CarParkUICtrl::GetCareerReward);
}

namespace {

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(value);
}

std::string Counted(int n) { return "x" + engine::text::FormatInt(n); }

// Money sums are 64-bit and land in the int range.
int Sum(long long v) { return engine::text::ClampToInt32(v); }

}  // namespace

void RewardInfo::SetValue(int g1Price, int g1Num, int g1Total, int g2Price, int g2Num, int g2Total, int total) {
    SetText(good1Price, Counted(g1Price));
    SetText(good1Num, Counted(g1Num));
    SetText(good1Total, engine::text::FormatInt(g1Total));
    SetText(good2Price, Counted(g2Price));
    SetText(good2Num, Counted(g2Num));
    SetText(good2Total, engine::text::FormatInt(g2Total));
    SetText(rewardTotal, engine::text::FormatInt(total));
}

void RewardInfo::CopyValue(const RewardInfo& other) {
    auto copy = [](const engine::Ref<engine::ui::Text>& to, const engine::Ref<engine::ui::Text>& from) {
        if (to && from) to->SetText(from->text());
    };
    copy(good1Price, other.good1Price);
    copy(good1Num, other.good1Num);
    copy(good1Total, other.good1Total);
    copy(good2Price, other.good2Price);
    copy(good2Num, other.good2Num);
    copy(good2Total, other.good2Total);
    copy(rewardTotal, other.rewardTotal);
}

int RewardInfo::TotalValue() const {
    const engine::ui::Text* t = rewardTotal.Get();
    return t ? engine::text::ParseInt(t->text()).value_or(0) : 0;
}

bool RewardInfo::operator==(const RewardInfo& o) const {
    return good1Price == o.good1Price && good1Num == o.good1Num && good1Total == o.good1Total &&
           good2Price == o.good2Price && good2Num == o.good2Num && good2Total == o.good2Total &&
           rewardTotal == o.rewardTotal;
}

bool CarParkUICtrl::RewardVideoReady() {
    SDKManager* sdk = SDKManager::Instance();
    return sdk && sdk->IsRewardAdReady();
}

void CarParkUICtrl::Start() {
    isStart = true;
    engine::Ref<CarParkUICtrl> self(this);
    Invoke([self] {
        CarParkUICtrl* ui = self.Get();
        if (!ui) return;
        if (engine::ui::Image* bg = ui->blackBg.Get()) bg->gameObject()->SetActive(false);
        ui->isStart = false;
    }, 2.0f);
    if (engine::GameObject* mask = blackmask.Get()) engine::Destroy(mask, 0.5f);
    FreashCtrl();
}

void CarParkUICtrl::Update() {
    if (isStart) {
        if (engine::ui::Image* bg = blackBg.Get()) {
            const float f = std::min(1.0f, std::max(0.0f, static_cast<float>(engine::Time::deltaTime)));
            bg->color = engine::Color::Lerp(bg->color, engine::Color::Clear(), f);
        }
    }
    if (!ModeInfo::GetSington()->IsInTruckMode()) FreashTime();
}

void CarParkUICtrl::OpenWin() {
    UnlockTypePanel::ToggleOjectActive(win, true);
    UITween::ShowTween("win", true);
}

void CarParkUICtrl::OpenFail() {
    if (isShowFail) return;
    isShowFail = true;
    UnlockTypePanel::ToggleOjectActive(fail, true);
    UITween::ShowTween("Fail", true);
}

void CarParkUICtrl::OpenPause() {
    UnlockTypePanel::ToggleOjectActive(pause, true);
    UITween::ShowTween("Pause", true);
}

void CarParkUICtrl::ClosePause() {
    FreashCtrl();
    UITween::HideTween("Pause", true);
    engine::Ref<engine::GameObject> panel = pause;
    engine::tween::DelayedCall(0.5f, [panel] { UnlockTypePanel::ToggleOjectActive(panel, false); }, true, this);
}

void CarParkUICtrl::OpenResult() {
    UnlockTypePanel::ToggleOjectActive(result, true);
    UITween::ShowTween("result", true);
}

void CarParkUICtrl::ShowInfo(std::string text) {
    SetText(infoText, text);
    UITween::ShowTween("ShowInfo", true);
}

void CarParkUICtrl::FreashGoodData(std::string text) { SetText(goodText, text); }

void CarParkUICtrl::FreashCtrl() {
    UnlockTypePanel::ToggleOjectActive(ctrls, false);
    if (ctrls.empty()) return;
    int index = engine::Prefs::GetInt("CtrlType", 0);
    if (index < 0 || index >= static_cast<int>(ctrls.size())) index = 0;
    UnlockTypePanel::ToggleOjectActive(ctrls[static_cast<size_t>(index)], true);
}

void CarParkUICtrl::FreashTime() {
    CarParkGameRule* rule = gameRule.Get();
    if (!rule) rule = CarParkGameRule::Instance();
    if (rule) SetText(gameTimeText, GetTimeString(rule->time));
}

std::string CarParkUICtrl::GetTimeString(float t) {
    const int m = engine::text::TruncToInt(t / 60.0f);
    const int s = engine::text::TruncToInt(t - 60.0f * static_cast<float>(m));
    return engine::text::Format(m, "D2") + ":" + engine::text::Format(s, "D2");
}

void CarParkUICtrl::PlayWinRewardTween(float delay) {
    UITween::SetTweenShow("winReward");
    engine::tween::DelayedCall(delay, [] { UITween::ShowTween("winReward", true); }, true, this);
}

void CarParkUICtrl::CreditLevelReward(int amount) {
    Main::EarnMoney(amount, false);
    nowGameGetMoney = Sum(static_cast<long long>(nowGameGetMoney) + amount);
}

void CarParkUICtrl::SetRewardInfo(bool showCompare, int good1Price, int good1Num, int good2Price, int good2Num,
                                  float delayTweenTime) {
    // A choice still open from before is settled first: each win pays.
    SettlePendingReward();
    const long long p1 = good1Price, n1 = good1Num, p2 = good2Price, n2 = good2Num, k = multipleNum, x = addExtra;
    const long long total = p1 * n1 + p2 * n2;
    rewardBase.SetValue(good1Price, good1Num, Sum(p1 * n1), good2Price, good2Num, Sum(p2 * n2), Sum(total));
    rewardAdd.SetValue(Sum(x + p1 * k), good1Num, Sum(x + p1 * n1 * k), Sum(x + p2 * k), good2Num, Sum(x + p2 * n2 * k),
                       Sum(x + total * k));
    // The choice needs its view: without one the base is paid at once instead of waiting for a choice that
    // can never be made.
    if (showCompare && RewardVideoReady() && compareRootLevel) {
        rewardPending_ = true;
        pendingBase_ = Sum(total);
        pendingAdd_ = Sum(x + total * k);
        UnlockTypePanel::ToggleOjectActive(compareRootLevel, true);
        UnlockTypePanel::ToggleOjectActive(rewardRootLevel, false);
    } else {
        if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->ShowRateOver();
        CreditLevelReward(Sum(total));
        UnlockTypePanel::ToggleOjectActive(compareRootLevel, false);
        UnlockTypePanel::ToggleOjectActive(rewardRootLevel, true);
        rewardGet.CopyValue(rewardBase);
    }
    PlayWinRewardTween(delayTweenTime);
}

void CarParkUICtrl::GetReward(bool isAdd) {
    if (!rewardPending_) {
        engine::Log("GetReward ignored: no reward choice is open", this);
        return;
    }
    rewardPending_ = false;
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->ShowRateOver();
    UnlockTypePanel::ToggleOjectActive(compareRootLevel, false);
    UnlockTypePanel::ToggleOjectActive(rewardRootLevel, true);
    UITween::SetTweenShow("winReward");
    UITween::ShowTween("winReward", true);
    const RewardInfo& chosen = isAdd ? rewardAdd : rewardBase;
    UnlockTypePanel::ToggleOjectActive(watchAdItemLevel, !isAdd);
    CreditLevelReward(isAdd ? pendingAdd_ : pendingBase_);
    SoundSetting::PlaySound("Buy");
    rewardGet.CopyValue(chosen);
    UITween::HideTween("winOverButton", true);
    UITween::ShowTween("winOverButton", true);
}

void CarParkUICtrl::SettlePendingReward() {
    if (!rewardPending_) return;
    rewardPending_ = false;
    engine::Log("Reward choice left open: the base reward is credited", this);
    CreditLevelReward(pendingBase_);
}

void CarParkUICtrl::OnDestroy() { SettlePendingReward(); }
void CarParkUICtrl::OnApplicationPause(bool paused) {
    if (paused) SettlePendingReward();
}
void CarParkUICtrl::OnApplicationQuit() { SettlePendingReward(); }

void CarParkUICtrl::SetCareerRewardInfo(int good1Num, int good1Total, int good2Num, int good2Total,
                                        float delayTweenTime) {
    const long long t1 = good1Total, t2 = good2Total, k = multipleNum, x = addExtra;
    rewardBaseCareer.SetValue(0, good1Num, good1Total, 0, good2Num, good2Total, Sum(t1 + t2));
    rewardAddCareer.SetValue(0, good1Num, Sum(x + t1 * k), 0, good2Num, Sum(x + t2 * k), Sum(x + (t1 + t2) * k));
    careerPending_ = RewardVideoReady() && compareRootCareer;
    if (!careerPending_) {
        if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->ShowRateOver();
        rewardGetCareer.CopyValue(rewardBaseCareer);
        UnlockTypePanel::ToggleOjectActive(compareRootCareer, false);
        UnlockTypePanel::ToggleOjectActive(rewardRootCareer, true);
    } else {
        UnlockTypePanel::ToggleOjectActive(compareRootCareer, true);
        UnlockTypePanel::ToggleOjectActive(rewardRootCareer, false);
    }
    PlayWinRewardTween(delayTweenTime);
}

void CarParkUICtrl::GetCareerReward(bool isAdd) {
    if (!careerPending_) {
        engine::Log("GetCareerReward ignored: no reward choice is open", this);
        return;
    }
    careerPending_ = false;
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->ShowRateOver();
    UnlockTypePanel::ToggleOjectActive(compareRootCareer, false);
    UnlockTypePanel::ToggleOjectActive(rewardRootCareer, true);
    UITween::SetTweenShow("winReward");
    UITween::ShowTween("winReward", true);
    if (isAdd) {
        UnlockTypePanel::ToggleOjectActive(watchAdItemCareer, false);
        Main::EarnMoney(rewardBaseCareer.TotalValue(), false);
        rewardGetCareer.CopyValue(rewardAddCareer);
    } else {
        UnlockTypePanel::ToggleOjectActive(watchAdItemCareer, true);
        rewardGetCareer.CopyValue(rewardBaseCareer);
    }
    UITween::HideTween("winOverButton", true);
    UITween::ShowTween("winOverButton", true);
}

void CarParkUICtrl::ShowMoneyReward(int count) {
    Main::EarnMoney(count, true);
    nowGameGetMoney = Sum(static_cast<long long>(nowGameGetMoney) + count);
}
