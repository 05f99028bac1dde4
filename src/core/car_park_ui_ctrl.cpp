/*
 * Drives the level screen: it shows the clock, control layouts, panels, tips and guides, and it
 * pays the money a level earns. Rewards arrive as prices and counts, are written into label rows,
 * and are either paid at once or held as an open choice that a button call closes later. Small
 * popup rewards are held too, until their timer runs out. Held money is tracked in flags and a
 * list that are cleared as it is paid, so the settling calls on pause, quit and destruction can
 * run one after another without paying twice. Delayed callbacks hold weak references and check
 * them before use.
 */
#include "core/car_park_ui_ctrl.h"

#include <algorithm>
#include <cmath>

#include "core/car_park_game_rule.h"
#include "core/main.h"
#include "core/mission_node.h"
#include "core/truck_mission_manager.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui/guider.h"
#include "ui/mission_w.h"
#include "ui/widget_manager.h"
#include "metagame/mode_info.h"
#include "metagame/money_counters.h"
#include "metagame/unlock_type_panel.h"
#include "services/sdk_manager.h"
#include "ui/sound_setting.h"
#include "ui/ui_tween.h"

using Varnel::Widget::UITween;
using Varnel::Widget::WidgetManager;

ENGINE_RECORD(RewardInfo)
void RewardInfo::Describe(engine::RecordBuilder<RewardInfo>& r) {
    r.Field("good1Price", &RewardInfo::good1Price);
    r.Field("good1Num", &RewardInfo::good1Num);
    r.Field("good1Total", &RewardInfo::good1Total);
    r.Field("good2Price", &RewardInfo::good2Price);
    r.Field("good2Num", &RewardInfo::good2Num);
    r.Field("good2Total", &RewardInfo::good2Total);
    r.Field("rewardTotal", &RewardInfo::rewardTotal);
}

// The strings are the names by which members and methods are looked up from outside, so they have
// to stay as they are, odd spellings included, even if a C++ member is renamed.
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
    t.Field("rewardBase", &CarParkUICtrl::rewardBase);
    t.Field("rewardAdd", &CarParkUICtrl::rewardAdd);
    t.Field("rewardGet", &CarParkUICtrl::rewardGet);
    t.Field("rewardBaseCareer", &CarParkUICtrl::rewardBaseCareer);
    t.Field("rewardAddCareer", &CarParkUICtrl::rewardAddCareer);
    t.Field("rewardGetCareer", &CarParkUICtrl::rewardGetCareer);
    t.Field("switchCar", &CarParkUICtrl::switchCar);
    t.Field("changeCarPositionButton", &CarParkUICtrl::changeCarPositionButton);
    t.Field("changeCarPositionTweenName", &CarParkUICtrl::changeCarPositionTweenName);
    t.Field("forceReleaseButton", &CarParkUICtrl::forceReleaseButton);
    t.Field("forceReleaseButtonTweenName", &CarParkUICtrl::forceReleaseButtonTweenName);
    t.Field("startFluidButton", &CarParkUICtrl::startFluidButton);
    t.Field("moneyPopupText", &CarParkUICtrl::moneyPopupText);
    t.Field("moneyPopupTime", &CarParkUICtrl::moneyPopupTime);
    t.Field("showFactoryIndex", &CarParkUICtrl::showFactoryIndex);
    t.Field("showDockIndex", &CarParkUICtrl::showDockIndex);
    t.Field("hideinTruckGame", &CarParkUICtrl::hideinTruckGame);
    t.Field("missionTargetTime", &CarParkUICtrl::missionTargetTime);
    t.Field("missionReward", &CarParkUICtrl::missionReward);
    t.Field("currentTime", &CarParkUICtrl::currentTime);
    t.Field("spriteWidth", &CarParkUICtrl::spriteWidth);
    t.Field("startAnchorPosition", &CarParkUICtrl::startAnchorPosition);
    t.Field("currentAnchorPosition", &CarParkUICtrl::currentAnchorPosition);
    t.Field("timeRect", &CarParkUICtrl::timeRect);
    t.Method("OpenQuiteInPause", &CarParkUICtrl::OpenQuiteInPause);
    t.Method("OnChangeVehical", &CarParkUICtrl::OnChangeVehical);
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

// A label that is unset or already destroyed is skipped, so a row may be filled even when its view
// has just some of the labels.
void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(value);
}

std::string Counted(int n) { return "x" + engine::text::FormatInt(n); }

// Money sums are 64-bit and land in the int range.
int Sum(long long v) { return engine::text::ClampToInt32(v); }

}  // namespace

// Prices and counts get an "x" in front, totals stay bare numbers: 50, 2, 100 shows as "x50", "x2"
// and "100". The totals must stay bare because CopyValue and TotalValue parse them back from the
// label text.
void RewardInfo::SetValue(int g1Price, int g1Num, int g1Total, int g2Price, int g2Num, int g2Total, int total) {
    SetText(good1Price, Counted(g1Price));
    SetText(good1Num, Counted(g1Num));
    SetText(good1Total, engine::text::FormatInt(g1Total));
    SetText(good2Price, Counted(g2Price));
    SetText(good2Num, Counted(g2Num));
    SetText(good2Total, engine::text::FormatInt(g2Total));
    SetText(rewardTotal, engine::text::FormatInt(total));
}

// Copies what the other row's labels show, not stored numbers, so that row must have been filled
// by SetValue first. This is display alone: no money moves here.
void RewardInfo::CopyValue(const RewardInfo& other, const engine::Object* owner) {
    auto copy = [](const engine::Ref<engine::ui::Text>& to, const engine::Ref<engine::ui::Text>& from) {
        if (to && from) to->SetText(from->text());
    };
    // A shown total that carries a counting animation is reset to 0 (without writing) and counts up to its
    // number 1 s later (real time); any other total is copied at once.
    auto count = [owner, &copy](const engine::Ref<engine::ui::Text>& to, const engine::Ref<engine::ui::Text>& from) {
        if (!to || !from) return;
        const std::optional<int> target = engine::text::ParseInt(from->text());
        TextChangeAnimation* anim = to->gameObject()->GetComponent<TextChangeAnimation>();
        // A text that is no number, a label without the animation, or a label that is not visible
        // gets the plain copy. A row therefore has to be activated before the copy if its totals
        // are to count up.
        if (!target || !anim || !to->gameObject()->activeInHierarchy()) {
            copy(to, from);
            return;
        }
        anim->ReInitState(0, false);
        engine::Ref<TextChangeAnimation> counter = anim;
        const int end = *target;
        // The label can be destroyed during the second of waiting, so the callback keeps a weak
        // reference and the target number by value instead of the raw pointer.
        engine::tween::DelayedCall(1.0f, [counter, end] {
            if (TextChangeAnimation* a = counter.Get()) a->ChangeNum(end);
        }, true, owner ? owner : to.Get());
    };
    copy(good1Price, other.good1Price);
    copy(good1Num, other.good1Num);
    count(good1Total, other.good1Total);
    copy(good2Price, other.good2Price);
    copy(good2Num, other.good2Num);
    count(good2Total, other.good2Total);
    count(rewardTotal, other.rewardTotal);
}

// The number is read back from the label; a missing label or a text that does not parse gives 0.
int RewardInfo::TotalValue() const {
    const engine::ui::Text* t = rewardTotal.Get();
    return t ? engine::text::ParseInt(t->text()).value_or(0) : 0;
}

// Compares which labels the two rows point to, not the numbers they show: two different rows both
// showing "100" are unequal.
bool RewardInfo::operator==(const RewardInfo& o) const {
    return good1Price == o.good1Price && good1Num == o.good1Num && good1Total == o.good1Total &&
           good2Price == o.good2Price && good2Num == o.good2Num && good2Total == o.good2Total &&
           rewardTotal == o.rewardTotal;
}

// Decides whether a reward choice can be offered at all; without an SDK instance the answer is no,
// and the callers then take the path without a choice.
bool CarParkUICtrl::RewardVideoReady() {
    SDKManager* sdk = SDKManager::Instance();
    return sdk && sdk->IsRewardAdReady();
}

// isStart stays true for 2 s, and in that time Update fades the black background. The callback
// then switches the background off and ends the fade.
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
    ToggleStartFluidButton(false);
    if (engine::ui::Text* pop = moneyPopupText.Get()) pop->gameObject()->SetActive(false);
    // Closing returns before the time and the reward are read, so 1 and 1000 have no effect here.
    ToggleMissionInfo(false, 1, 1000);
}

void CarParkUICtrl::Update() {
    if (isStart) {
        if (engine::ui::Image* bg = blackBg.Get()) {
            // Each frame removes a share of the remaining colour equal to the frame time, with the
            // share held in 0 to 1. At 50 frames a second that is 2% per frame, which leaves about
            // 13% after 2 s, so the fade alone never quite clears the image and Start's callback
            // has to hide it.
            const float f = std::min(1.0f, std::max(0.0f, static_cast<float>(engine::Time::deltaTime)));
            bg->color = engine::Color::Lerp(bg->color, engine::Color::Clear(), f);
        }
    }
    // Free ride and the crane levels: the switch between the level's truck and its crane work.
    if ((ModeInfo::GetSington()->IsInFreeMode() || ModeInfo::GetSington()->IsInCraneMode()) && !CarVehicalType) {
        UnlockTypePanel::ToggleOjectActive(switchCar.Get() ? switchCar->gameObject() : nullptr, true);
        // The search repeats every frame until a truck node is found, so nodes that appear later
        // than this screen are still picked up. Once CarVehicalType is set, this block is skipped.
        FindFreeModeVehicles();
    }
    // In truck mode the clock is left to the rules, which update that mode's display themselves.
    if (!ModeInfo::GetSington()->IsInTruckMode()) FreashTime();
}

// The object's name sorts the nodes: one containing "卡车" (truck) is the truck's, every other
// mission node counts as the crane's. With several of one kind the last one found is kept.
void CarParkUICtrl::FindFreeModeVehicles() {
    for (engine::Component* c : engine::FindObjectsOfType("ChangeVehicleNode")) {
        auto* node = dynamic_cast<MissionNode*>(c);
        if (!node) continue;
        if (engine::text::Contains(node->gameObject()->name(), "卡车")) CarVehicalType = node;
        else CraneVehicalType = node;
    }
}

// Switches vehicle by starting the mission node of the chosen side. Both nodes must be known,
// otherwise just the control layout is refreshed; a missing switch counts as choosing the crane.
void CarParkUICtrl::OnChangeVehical() {
    MissionNode* truck = CarVehicalType.Get();
    MissionNode* crane = CraneVehicalType.Get();
    if (truck && crane) {
        const bool toTruck = switchCar && switchCar->isOn();
        (toTruck ? truck : crane)->MissionStart();
    }
    FreashCtrl();
}

void CarParkUICtrl::OpenWin() {
    UnlockTypePanel::ToggleOjectActive(win, true);
    UITween::ShowTween("win", true);
}

// The first call sets the flag and later calls return at it, so a second failure does not start
// the panel's tween again.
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

// The panel stays active for another 0.5 s so that its hide tween can be seen. The wait runs on
// real time, so a stopped game clock does not hold it up.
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

// Leaves the pause panel for the win panel: the pause tween gets 1 s of real time to finish, then
// the panels are swapped in one step.
void CarParkUICtrl::OpenQuiteInPause() {
    UITween::HideTween("Pause", true);
    engine::Ref<CarParkUICtrl> self(this);
    engine::tween::DelayedCall(1.0f, [self] {
        CarParkUICtrl* ui = self.Get();
        if (!ui) return;
        UnlockTypePanel::ToggleOjectActive(ui->pause, false);
        ui->OpenWin();
    }, true, this).SetId("ClosePause");
}

void CarParkUICtrl::ShowInfo(std::string text) {
    SetText(infoText, text);
    UITween::ShowTween("ShowInfo", true);
}

void CarParkUICtrl::FreashGoodData(std::string text) { SetText(goodText, text); }

// Hides every layout before showing the stored one, so that no two layouts are active together.
void CarParkUICtrl::FreashCtrl() {
    UnlockTypePanel::ToggleOjectActive(ctrls, false);
    // Without layouts the upper bound of the clamp below would be -1, under its lower bound of 0,
    // which std::clamp does not allow.
    if (ctrls.empty()) return;
    // A stored type beyond the layouts shows the last one, a negative one the first.
    const int index = std::clamp(engine::Prefs::GetInt("CtrlType", 0), 0, static_cast<int>(ctrls.size()) - 1);
    UnlockTypePanel::ToggleOjectActive(ctrls[static_cast<size_t>(index)], true);
}

// The assigned rules object is preferred and the current instance stands in when it is unset; with
// neither, the label keeps its last text.
void CarParkUICtrl::FreashTime() {
    CarParkGameRule* rule = gameRule.Get();
    if (!rule) rule = CarParkGameRule::Instance();
    if (rule) SetText(gameTimeText, GetTimeString(rule->time));
}

// Both parts are cut off, not rounded: 125.7 gives 2 minutes and 5.7 seconds, shown as "02:05".
// Hours are not split off, so 3725 shows as "62:05".
std::string CarParkUICtrl::GetTimeString(float t) {
    const int m = engine::text::TruncToInt(t / 60.0f);
    const int s = engine::text::TruncToInt(t - 60.0f * static_cast<float>(m));
    return engine::text::Format(m, "D2") + ":" + engine::text::Format(s, "D2");
}

void CarParkUICtrl::PlayWinRewardTween(float delay) {
    UITween::SetTweenShow("winReward");
    engine::tween::DelayedCall(delay, [] { UITween::ShowTween("winReward", true); }, true, this);
}

// Pays the amount and adds it to the level's tally. The tally is added in 64 bits and held at the
// int limit, so it cannot wrap to a negative number.
void CarParkUICtrl::CreditLevelReward(int amount) {
    Main::EarnMoney(amount, false);
    nowGameGetMoney = Sum(static_cast<long long>(nowGameGetMoney) + amount);
}

// Fills the base row and the multiplied row, then either opens the choice between them or pays the
// base at once. The choice needs the caller's request, a ready reward video and the choice view
// together.
void CarParkUICtrl::SetRewardInfo(bool showCompare, int good1Price, int good1Num, int good2Price, int good2Num,
                                  float delayTweenTime) {
    // A choice still open from before is settled first: each win pays.
    SettlePendingReward();
    // The factors are widened before multiplying: a price of 100000 times 30000 pieces is 3
    // billion, beyond int, and would overflow before Sum could limit it.
    const long long p1 = good1Price, n1 = good1Num, p2 = good2Price, n2 = good2Num, k = multipleNum, x = addExtra;
    const long long total = p1 * n1 + p2 * n2;
    rewardBase.SetValue(good1Price, good1Num, Sum(p1 * n1), good2Price, good2Num, Sum(p2 * n2), Sum(total));
    // The multiplied total is addExtra plus the base total times multipleNum. With 100 x 2 and 50
    // x 1 the base is 250; a multiplier of 3 and an extra of 10 would make it 760.
    rewardAdd.SetValue(Sum(x + p1 * k), good1Num, Sum(x + p1 * n1 * k), Sum(x + p2 * k), good2Num, Sum(x + p2 * n2 * k),
                       Sum(x + total * k));
    // The choice needs its view: without one the base is paid at once instead of waiting for a choice that
    // can never be made.
    if (showCompare && RewardVideoReady() && compareRootLevel) {
        // Nothing is paid yet: both amounts are stored until GetReward picks one or
        // SettlePendingReward pays the base. ShowRateOver, which brings the NEXT and GARAGE
        // buttons, is left to GetReward on this path.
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
        // Comes after the taken row is activated, because CopyValue lets totals count up just on
        // visible labels.
        rewardGet.CopyValue(rewardBase, this);
    }
    PlayWinRewardTween(delayTweenTime);
}

// Closes the open level choice and pays it: the multiplied amount when isAdd is true, the base
// otherwise. Without an open choice it logs and pays nothing, so a repeated click is harmless.
void CarParkUICtrl::GetReward(bool isAdd) {
    if (!rewardPending_) {
        engine::Log("GetReward ignored: no reward choice is open", this);
        return;
    }
    // Cleared ahead of the payment, so that neither a second call nor a settling call can pay this
    // choice again.
    rewardPending_ = false;
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->ShowRateOver();
    UnlockTypePanel::ToggleOjectActive(compareRootLevel, false);
    UnlockTypePanel::ToggleOjectActive(rewardRootLevel, true);
    UITween::SetTweenShow("winReward");
    UITween::ShowTween("winReward", true);
    const RewardInfo& chosen = isAdd ? rewardAdd : rewardBase;
    // The video offer stays on view just when the base was taken.
    UnlockTypePanel::ToggleOjectActive(watchAdItemLevel, !isAdd);
    // Pays the numbers stored with the choice, not the label texts, so a missing label does not
    // change the payment.
    CreditLevelReward(isAdd ? pendingAdd_ : pendingBase_);
    SoundSetting::PlaySound("Buy");
    rewardGet.CopyValue(chosen, this);
    UITween::HideTween("winOverButton", true);
    UITween::ShowTween("winOverButton", true);
}

// Ends a choice nobody made, paying the base and never the multiplied amount. With closeView false
// it pays but leaves the views alone, and an open career choice stays as it is, since no money is
// owed on it.
void CarParkUICtrl::SettlePendingReward(bool closeView) {
    if (rewardPending_) {
        rewardPending_ = false;
        engine::Log("Reward choice left open: the base reward is credited", this);
        CreditLevelReward(pendingBase_);
        if (!closeView) return;
        // The choice is over: its view closes and the taken row shows what was paid.
        UnlockTypePanel::ToggleOjectActive(compareRootLevel, false);
        UnlockTypePanel::ToggleOjectActive(rewardRootLevel, true);
        rewardGet.CopyValue(rewardBase, this);
    }
    if (careerPending_ && closeView) {
        // The career base was paid per delivery already; the open choice closes as declined.
        careerPending_ = false;
        UnlockTypePanel::ToggleOjectActive(compareRootCareer, false);
        UnlockTypePanel::ToggleOjectActive(rewardRootCareer, true);
        rewardGetCareer.CopyValue(rewardBaseCareer, this);
    }
}

// The money still has to be paid, but the views may be going down with the screen, so they are not
// touched.
void CarParkUICtrl::OnDestroy() {
    SettlePendingReward(false);
    SettlePendingMoney();
}
// The system can end a paused app without another call, so held money is paid on the way into the
// pause. The call on resuming does nothing.
void CarParkUICtrl::OnApplicationPause(bool paused) {
    if (!paused) return;
    SettlePendingReward();
    SettlePendingMoney();
}
// If destruction follows, OnDestroy finds the level choice closed and the popup list empty, and
// pays nothing more.
void CarParkUICtrl::OnApplicationQuit() {
    SettlePendingReward();
    SettlePendingMoney();
}

// The career counterpart of SetRewardInfo. It takes finished totals, so the price labels get 0,
// and it credits nothing itself because the deliveries were paid as they happened.
void CarParkUICtrl::SetCareerRewardInfo(int good1Num, int good1Total, int good2Num, int good2Total,
                                        float delayTweenTime) {
    const long long t1 = good1Total, t2 = good2Total, k = multipleNum, x = addExtra;
    rewardBaseCareer.SetValue(0, good1Num, good1Total, 0, good2Num, good2Total, Sum(t1 + t2));
    rewardAddCareer.SetValue(0, good1Num, Sum(x + t1 * k), 0, good2Num, Sum(x + t2 * k), Sum(x + (t1 + t2) * k));
    careerBase_ = Sum(t1 + t2);
    // Both conditions are needed: without a video or without the view the choice could not be
    // made, so the result is shown directly.
    careerPending_ = RewardVideoReady() && compareRootCareer;
    if (!careerPending_) {
        if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->ShowRateOver();
        rewardGetCareer.CopyValue(rewardBaseCareer, this);
        UnlockTypePanel::ToggleOjectActive(compareRootCareer, false);
        UnlockTypePanel::ToggleOjectActive(rewardRootCareer, true);
    } else {
        UnlockTypePanel::ToggleOjectActive(compareRootCareer, true);
        UnlockTypePanel::ToggleOjectActive(rewardRootCareer, false);
    }
    PlayWinRewardTween(delayTweenTime);
}

// Closes the career choice. Accepting credits careerBase_ on top of what the deliveries already
// paid; declining credits nothing and leaves the video offer on view.
void CarParkUICtrl::GetCareerReward(bool isAdd) {
    if (!careerPending_) {
        engine::Log("GetCareerReward ignored: no reward choice is open", this);
        return;
    }
    // Cleared first, so a second call ends at the check above instead of crediting again.
    careerPending_ = false;
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->ShowRateOver();
    UnlockTypePanel::ToggleOjectActive(compareRootCareer, false);
    UnlockTypePanel::ToggleOjectActive(rewardRootCareer, true);
    UITween::SetTweenShow("winReward");
    UITween::ShowTween("winReward", true);
    if (isAdd) {
        UnlockTypePanel::ToggleOjectActive(watchAdItemCareer, false);
        Main::EarnMoney(careerBase_, false);
        rewardGetCareer.CopyValue(rewardAddCareer, this);
    } else {
        UnlockTypePanel::ToggleOjectActive(watchAdItemCareer, true);
        rewardGetCareer.CopyValue(rewardBaseCareer, this);
    }
    UITween::HideTween("winOverButton", true);
    UITween::ShowTween("winOverButton", true);
}

// Shows "+count" rising on the screen and pays it when the popup ends, after moneyPopupTime. Until
// then the amount is held in pendingMoney_ and in the popup list; zero and negative counts are
// ignored.
void CarParkUICtrl::ShowMoneyReward(int count) {
    if (count <= 0) return;
    pendingMoney_ = Sum(static_cast<long long>(pendingMoney_) + count);
    // The list and the timer share this one amount. Whichever pays first sets it to 0 and the
    // other then finds nothing, so the reward is paid once.
    auto entry = std::make_shared<int>(count);
    m_pendingPopups.push_back(entry);
    if (engine::ui::Text* pop = moneyPopupText.Get()) {
        pop->SetText("+" + engine::text::FormatInt(count));
        pop->gameObject()->SetActive(true);
        if (auto* rt = dynamic_cast<engine::ui::RectTransform*>(pop->transform())) {
            // The resting place is read at the first popup alone. A later popup can start while
            // the label is still raised, and reading it then would make the label climb higher
            // each time.
            if (!m_popupHomeKnown) {
                m_popupHome = rt->anchoredPosition();
                m_popupHomeKnown = true;
            }
            // Stops a rise still under way, otherwise two tweens would move the same label; the
            // new one starts again from the resting place.
            engine::tween::KillTweensOf(pop);
            rt->SetAnchoredPosition(m_popupHome);
            engine::Ref<engine::ui::RectTransform> rect(rt);
            const engine::Vector2 from = m_popupHome;
            // The label rises 60 units in a straight line: halfway through the popup time it is 30
            // above its resting place.
            engine::tween::Float(0.0f, 1.0f, moneyPopupTime, [rect, from](float f) {
                if (rect) rect->SetAnchoredPosition(from + engine::Vector2(0, 60 * f));
            }, pop).SetUpdate(true);
        }
    }
    engine::Ref<CarParkUICtrl> self(this);
    engine::tween::DelayedCall(moneyPopupTime, [self, entry] {
        CarParkUICtrl* ui = self.Get();
        // An amount of 0 means SettlePendingMoney has paid this popup already.
        if (!ui || *entry <= 0) return;
        const int amount = *entry;
        *entry = 0;
        ui->pendingMoney_ -= amount;
        // Removes by pointer, not by amount, so two popups of equal value remain separate entries.
        std::erase(ui->m_pendingPopups, entry);
        // The label is shared, so it is hidden by the last popup to end. With a popup time of 2 s
        // and rewards at 0 s and 1 s, the first timer pays at 2 s and leaves the label up; the
        // second hides it at 3 s.
        if (engine::ui::Text* pop = ui->moneyPopupText.Get(); pop && ui->m_pendingPopups.empty())
            pop->gameObject()->SetActive(false);
        Main::EarnMoney(amount, true);
        ui->nowGameGetMoney = Sum(static_cast<long long>(ui->nowGameGetMoney) + amount);
    }, true, this);
}

// Pays the open popups now in a single sum. Zeroing each shared amount turns the timers still
// running into no-ops; clearing the list alone would not stop them from paying again.
void CarParkUICtrl::SettlePendingMoney() {
    long long total = 0;
    for (const auto& entry : m_pendingPopups) {
        total += *entry;
        *entry = 0;
    }
    m_pendingPopups.clear();
    pendingMoney_ = 0;
    // With nothing open no payment call is made, so settling repeatedly has no effect.
    if (total <= 0) return;
    Main::EarnMoney(Sum(total), false);
    nowGameGetMoney = Sum(static_cast<long long>(nowGameGetMoney) + total);
}

// The stored number counts earlier ShowGuider calls for the dock, so this is true for exactly one
// value of that count.
bool CarParkUICtrl::NeedShowChangePositionToDockGuide() {
    return engine::Prefs::GetInt("ShowGuideDock", 0) == showDockIndex;
}

// The factory and the dock have separate counters, and a guide appears on the call whose count
// equals the set index: index 0 means the first call, index 2 the third.
void CarParkUICtrl::ShowGuider(bool isToFactory) {
    const char* key = isToFactory ? "ShowGuideFactory" : "ShowGuideDock";
    const bool show = isToFactory ? engine::Prefs::GetInt(key, 0) == showFactoryIndex
                                  : NeedShowChangePositionToDockGuide();
    if (show) {
        isFree = true;
        if (auto tpl = engine::Resources::Load<engine::Template>("Guide_ChangePosition")) {
            engine::GameObject* guide = engine::Instantiate(tpl);
            Guider* guider = guide ? guide->GetComponentInChildren<Guider>(true) : nullptr;
            if (guider) {
                // The guide's action sends the rules the same change-position request that the
                // screen's button stands for, looking the rules up when it runs.
                guider->SetAction([] {
                    if (CarParkGameRule* rule = CarParkGameRule::Instance())
                        rule->gameObject()->SendMessage("ChangeCarPosiiton", engine::Value(),
                                                        engine::SendMessageOptions::DontRequireReceiver);
                });
            }
        } else {
            engine::LogError("Guide template missing: Guide_ChangePosition", this);
        }
    }
    // Counted after the test and also when no guide was shown; otherwise an index above 0 would
    // never be reached.
    engine::Prefs::SetInt(key, engine::Prefs::GetInt(key, 0) + 1);
}

void CarParkUICtrl::ToggleChangerCarPositionButton(bool flag, bool showTween) {
    engine::ui::Button* button = changeCarPositionButton.Get();
    // Acts on a change alone, so repeated calls with the same flag neither advance the guide
    // counter nor restart the tween.
    if (!button || button->gameObject()->activeSelf() == flag) return;
    button->gameObject()->SetActive(flag);
    if (flag) {
        CarParkGameRule* rule = CarParkGameRule::Instance();
        TruckMissionManager* truck = rule ? rule->truckMissionManager.Get() : nullptr;
        // With a current truck mission the factory guide is due, without one the dock guide.
        ShowGuider(truck && truck->currentTruckMission);
    }
    if (showTween && flag) UITween::ShowTween(changeCarPositionTweenName, true);
    else UITween::SetTweenTarget(changeCarPositionTweenName);
}

// Creates the tip hidden under this screen and shows it after delay seconds of real time. A
// missing template is logged and gives null, so the callers' check lets a later call try again.
engine::GameObject* CarParkUICtrl::MakeLevelOneTip(const char* path, float delay) {
    auto tpl = engine::Resources::Load<engine::Template>(path);
    if (!tpl) {
        engine::LogError(std::string("Tip template missing: ") + path, this);
        return nullptr;
    }
    engine::GameObject* tip = engine::Instantiate(tpl, transform());
    if (!tip) return nullptr;
    tip->SetActive(false);
    engine::Ref<engine::GameObject> ref(tip);
    // The call carries the tip's own address as its id, which is how HideTip finds and cancels it.
    engine::tween::DelayedCall(delay, [ref] {
        if (engine::GameObject* t = ref.Get()) t->SetActive(true);
    }, true, tip).SetId(engine::tween::TweenId(static_cast<const void*>(tip)));
    return tip;
}

// The pending show is cancelled before hiding; without that, a tip hidden before its delay ran out
// would still pop up. The object and its reference are kept, so the callers do not create a second
// tip.
void CarParkUICtrl::HideTip(engine::Ref<engine::GameObject>& tip) {
    engine::GameObject* t = tip.Get();
    if (!t) return;
    engine::tween::TweenManager::Instance().Kill(engine::tween::TweenId(static_cast<const void*>(t)));
    t->SetActive(false);
}

// The button follows flag, while its tween follows showTween separately. The tip is made on level
// 1 alone, when the button is shown with its tween.
void CarParkUICtrl::ToggleReleaseCargoButton(bool flag, bool showTween) {
    if (engine::ui::Button* b = forceReleaseButton.Get(); b && b->gameObject()->activeSelf() != flag)
        b->gameObject()->SetActive(flag);
    if (flag && showTween && !forceReleaseWaterPipeTip && Main::Sington()->nowlevel() == 1)
        forceReleaseWaterPipeTip = MakeLevelOneTip("ForceReleaseWaterPipeTip", 0.5f);
    if (!flag) HideTip(forceReleaseWaterPipeTip);
    // The last tween state is remembered, so calls that repeat it leave the running tween alone.
    if (showTween != preForceReleaseButtonTweenState) {
        preForceReleaseButtonTweenState = showTween;
        if (showTween) UITween::ShowTween(forceReleaseButtonTweenName, true);
        else UITween::SetTweenTarget(forceReleaseButtonTweenName);
    }
}

// Returns whether the screen has a start button, whatever the flag, so a caller can tell if the
// player has a way to start the flow.
bool CarParkUICtrl::ToggleStartFluidButton(bool flag) {
    if (flag && !startSimulateFluidTip && Main::Sington()->nowlevel() == 1)
        startSimulateFluidTip = MakeLevelOneTip("StartSimulateFluidTip", 2.0f);
    if (!flag) HideTip(startSimulateFluidTip);
    engine::ui::Button* b = startFluidButton.Get();
    if (b && b->gameObject()->activeSelf() != flag) b->gameObject()->SetActive(flag);
    return b != nullptr;
}

// Opening fills the labels at once and pushes the mission panel 3 s later. The info group itself
// is activated by the callback handed to that panel, not here.
void CarParkUICtrl::ToggleMissionInfo(bool isOpen, float missionTime, int reward) {
    if (!isOpen) {
        UnlockTypePanel::ToggleOjectActive(hideinTruckGame, false);
        return;
    }
    SetText(missionTargetTime, GetTimeString(missionTime));
    SetText(missionReward, engine::text::FormatInt(reward));
    engine::Ref<CarParkUICtrl> self(this);
    engine::tween::DelayedCall(3.0f, [self, missionTime, reward] {
        WidgetManager* stack = WidgetManager::Instance();
        // Both the widget stack and this screen are checked again, since either may have gone
        // during the wait.
        if (!stack || !self) return;
        auto* intro = dynamic_cast<Varnel::Widget::MissionW*>(
            stack->Push(Varnel::Widget::WidgetName::MissionPanel, true, true, false, false, true));
        if (!intro) return;
        intro->SetInfo(reward, missionTime, 2, 1, [self] {
            if (CarParkUICtrl* ui = self.Get()) UnlockTypePanel::ToggleOjectActive(ui->hideinTruckGame, true);
        });
    }, true, this);
}

// The reward is rewritten on every call; the target time's colour changes just when the state
// flips, to red when beyond the target and white otherwise.
void CarParkUICtrl::ChangeInfo(int reward, bool isCurrentBeyond) {
    SetText(missionReward, engine::text::FormatInt(reward));
    if (isCurrentBeyond == isBeyond) return;
    isBeyond = isCurrentBeyond;
    if (engine::ui::Text* t = missionTargetTime.Get())
        t->color = isBeyond ? engine::Color(1, 0, 0, 1) : engine::Color(1, 1, 1, 1);
}

void CarParkUICtrl::ChangeInfo(int reward, float targetTime, float nowTime) {
    SetText(missionReward, engine::text::FormatInt(reward));
    SetText(currentTime, GetTimeString(nowTime));
    if (engine::ui::RectTransform* rt = timeRect.Get()) {
        // The scale spans twice the target time, so the target sits in the middle. With a target
        // of 120 s, 60 s gives 0.25, which on a width of 400 is 100 right of the start; 240 s and
        // more stay at the right end. A target of 0 or less also goes to the end, avoiding the
        // division.
        const float share = targetTime > 0 ? std::clamp(nowTime / (2 * targetTime), 0.0f, 1.0f) : 1.0f;
        rt->SetAnchoredPosition({startAnchorPosition.x + share * spriteWidth, currentAnchorPosition.y});
    }
}
