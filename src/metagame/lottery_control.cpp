/*
 * Picks a prize slot by weight, moves a wheel, reel or frame to it and then reports what it
 * stopped on. SetDatas must come first: it pairs records and views by index and builds the weight
 * rows. StartAction turns a draw or a forced index into targetElementIndex and calls the
 * movement's ExcuteAction, which checks its parts, lets the base version raise the start event and
 * set the flags, then starts motion that ends in Finish. Two flags carry the state: inAction_
 * covers the movement, while rewardPending_ lasts until the reward event is raised. Update polls
 * the pointer while inAction_ is set.
 */
#include "metagame/lottery_control.h"

#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/euler.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "metagame/lottery_reward.h"
#include "ui/tween_enum_names.h"

// ---------------------------------------------------------------------------------------- LotteryBaseControl

ENGINE_COMPONENT(LotteryBaseControl, engine::Component)
void LotteryBaseControl::Describe(engine::TypeBuilder<LotteryBaseControl>& t) {
    t.Property("startEvent", &LotteryBaseControl::startEventBinding, &LotteryBaseControl::SetStartEventBinding);
    t.Property("knotItemEvent", &LotteryBaseControl::knotItemEventBinding,
               &LotteryBaseControl::SetKnotItemEventBinding);
    t.Property("rewardItemEvent", &LotteryBaseControl::rewardItemEventBinding,
               &LotteryBaseControl::SetRewardItemEventBinding);
    t.Field("itemsParent", &LotteryBaseControl::itemsParent);
    t.Field("itemTemplate", &LotteryBaseControl::itemTemplate);
    t.Field("items", &LotteryBaseControl::items);
    t.Field("duration", &LotteryBaseControl::duration);
    t.Field("tweenType", &LotteryBaseControl::tweenType);
    t.Field("tweenAnimationCurve", &LotteryBaseControl::tweenAnimationCurve);
    t.Field("delayInvokeRewardTime", &LotteryBaseControl::delayInvokeRewardTime);
    t.Method("StartAction", static_cast<void (LotteryBaseControl::*)(int)>(&LotteryBaseControl::StartAction));
    t.Method("SetALllUnchoosed", &LotteryBaseControl::SetALllUnchoosed);
}

// Compares the slot at the pointer with the one seen on the previous call. The first slot of a
// spin is recorded without an event, because preElement is still null then. If the pointer loses
// its slot, the event carries null.
void LotteryBaseControl::Update() {
    if (!inAction_) return;
    LotteryBaseElement* now = GetCurrentPointElement();
    currentElement = now;
    if (now != preElement.Get()) {
        if (preElement.Get()) callbackEvents.knotItemEvent.Invoke(this, now);
        preElement = now;
    }
}

// The order matters: views need their records before availability can be checked, and that check
// takes the record by non-const reference, so the weights are read after it. The layout comes last
// because it places the finished views.
void LotteryBaseControl::SetDatas(const LotteryViewData::List& datas) {
    viewDatas = datas;
    LotteryBaseElement::CreateViews(items, itemsParent.Get(), itemTemplate.Get(), viewDatas);
    CheckAvailable();
    FreshProbabilityList();
    ApplyLayout();
}

void LotteryBaseControl::StartAction(int forceRewardIndex) {
    // rewardPending_ outlives inAction_ by the reward delay, so both are tested; otherwise a new
    // spin could overwrite the target of a prize not yet announced.
    if (inAction_ || rewardPending_) {
        engine::LogError(kBusyError, this);
        return;
    }
    // A draw that matches no row also yields -1, which the movements and StopIndex resolve to the
    // last slot. A forced index is not range checked here; it wraps, so 10 among 8 slots stops on
    // slot 2.
    targetElementIndex = forceRewardIndex == -1 ? GetRandomActionListIndex() : forceRewardIndex;
    ExcuteAction();
}

// The overrides call this after their own checks, so a refused spin raises no start event and
// leaves both flags clear.
void LotteryBaseControl::ExcuteAction() {
    callbackEvents.startEvent.Invoke();
    inAction_ = true;
    rewardPending_ = true;
    preElement = nullptr;
    currentElement = nullptr;
}

// Clearing inAction_ stops the polling in Update, while rewardPending_ stays set through the
// delay. The callback holds a Ref and tests it, since the control may be gone when the delay ends.
void LotteryBaseControl::Finish() {
    inAction_ = false;
    engine::Ref<LotteryBaseControl> self(this);
    m_rewardDelay.Kill();
    m_rewardDelay = engine::tween::DelayedCall(delayInvokeRewardTime, [self] {
        if (LotteryBaseControl* c = self.Get()) c->RaiseReward();
    }, true, this);
}

void LotteryBaseControl::RaiseReward() {
    if (!rewardPending_) return;
    // Cleared before the event is raised, so a listener may call StartAction from inside it
    // without being refused.
    rewardPending_ = false;
    callbackEvents.rewardItemEvent.Invoke(this, GetCurrentPointElement());
}

// Raises the event early and drops the delayed call. During a movement inAction_ stays set, so
// after a pause StartAction is still refused until the movement reaches Finish.
void LotteryBaseControl::SettlePendingReward() {
    if (!rewardPending_) return;
    m_rewardDelay.Kill();
    // While the movement still runs, the pointer is not on the drawn slot yet.
    LotteryBaseElement* element = inAction_ ? ElementAt(StopIndex()) : GetCurrentPointElement();
    rewardPending_ = false;
    callbackEvents.rewardItemEvent.Invoke(this, element);
}

// Predicts where the movement will stop, from the target alone. With 8 slots, -1 gives 7, 3 gives
// 3 and 10 gives 2.
int LotteryBaseControl::StopIndex() const {
    const int n = static_cast<int>(viewDatas.size());
    if (n == 0) return -1;
    return targetElementIndex < 0 ? n - 1 : engine::text::PositiveMod(targetElementIndex, n);
}

// Accepts the -1 that the pointer lookups return for "none", so callers can pass their result
// straight in. The Ref itself may also be empty, which gives null as well.
LotteryBaseElement* LotteryBaseControl::ElementAt(int index) const {
    if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
    return items[static_cast<size_t>(index)].Get();
}

LotteryBaseElement* LotteryBaseControl::GetCurrentPointElement() { return ElementAt(GetCurrentPointElementIndex()); }

bool LotteryBaseControl::CheckAvailable(LotteryViewData& data) { return LotteryViewData::CheckAvailable(data); }

// A view without a record counts as unavailable. The record test goes through the virtual
// overload, so a subclass can change the rule for one record and have it apply here.
bool LotteryBaseControl::CheckAvailable(LotteryBaseElement* element) {
    return element && element->data && CheckAvailable(*element->data);
}

void LotteryBaseControl::CheckAvailable() {
    for (size_t i = 0; i < viewDatas.size() && i < items.size(); ++i) {
        LotteryBaseElement* view = items[i].Get();
        if (!view) continue;
        const bool available = CheckAvailable(view);
        view->SetAvailable(available);
        if (available) view->FreshItem();  // a replacement prize shows its own icon and text
    }
}

void LotteryBaseControl::FreshProbabilityList() {
    // The prize count that can force a row comes from the daily reward state and is read at this
    // moment; the rows do not follow later changes until they are rebuilt.
    FreshProbabilityList(DailyLotteryReward::HasGotRewardIndex());
}

// Lays the weights end to end and scales them to a total of 1. Weights 1, 3, 0, 4 give the ranges
// 0 to 0.125, 0.125 to 0.5, 0.5 to 0.5 and 0.5 to 1. If slot 1 is forced, the other widths become
// 0 and its range is 0 to 1.
void LotteryBaseControl::FreshProbabilityList(int rewardCount) {
    actionRateList.clear();
    int forced = -1;
    for (size_t i = 0; i < viewDatas.size(); ++i)
        if (viewDatas[i] && viewDatas[i]->repeatbility == rewardCount) {
            forced = static_cast<int>(i);
            break;
        }
    // A forced row whose prize cannot be won (weight 0) gives way to the normal weights.
    if (forced >= 0 && !(viewDatas[static_cast<size_t>(forced)]->probability > 0)) forced = -1;
    float start = 0;
    for (size_t i = 0; i < viewDatas.size(); ++i) {
        // A null record still gets a row, of width 0, because the row index is later used as the
        // slot index.
        const float p = viewDatas[i] ? viewDatas[i]->probability : 0.0f;
        const float w = forced < 0 ? p : (static_cast<int>(i) == forced ? p : 0.0f);
        actionRateList.emplace_back(start, start + w, w);
        start += w;
    }
    const float total = start;
    // The negated comparison also catches a NaN total, which "total <= 0" would let through;
    // isfinite catches infinity. Rows of zeros hold no draw, so the lookup returns -1.
    if (!(total > 0) || !std::isfinite(total)) {
        if (!viewDatas.empty()) engine::LogWarning("Lottery: no slot has a weight, the last slot wins every spin", this);
        for (auto& row : actionRateList) row = engine::Vector3(0);
        return;
    }
    for (auto& row : actionRateList) row /= total;
}

int LotteryBaseControl::GetRandomActionListIndex() { return GetActionListIndex(engine::Random::Value()); }

// The half-open test makes a zero-width row impossible to hit and gives a shared border to the
// later row. With the ranges 0.125 to 0.5, 0.5 to 0.5 and 0.5 to 1, a draw of 0.5 takes the last
// of them. A draw of exactly 1 lies outside the rows and returns -1.
int LotteryBaseControl::GetActionListIndex(float r) const {
    for (size_t i = 0; i < actionRateList.size(); ++i)
        if (actionRateList[i].x <= r && r < actionRateList[i].y) return static_cast<int>(i);
    return -1;
}

void LotteryBaseControl::SetEase(engine::tween::TweenHandle& tween) const {
    if (tweenType == engine::tween::Ease::Curve) tween.SetEase(tweenAnimationCurve);
    else tween.SetEase(tweenType);
}

void LotteryBaseControl::SetALllUnchoosed() {
    for (auto& v : items)
        if (LotteryBaseElement* e = v.Get()) e->SetChoose(false);
}

// --------------------------------------------------------------------------------------- LotteryWheelControl

ENGINE_RECORD(WheelColorData)
void WheelColorData::Describe(engine::RecordBuilder<WheelColorData>& r) { r.Field("bgColor", &WheelColorData::bgColor); }

// Slots are laid out at negative angles and the root turns by the matching positive angle, which
// cancels it. With 8 slots, slot 3 sits at -135 degrees and comes to the pointer when the root is
// at 135 plus the offset.
ENGINE_COMPONENT(LotteryWheelControl, LotteryBaseControl)
void LotteryWheelControl::Describe(engine::TypeBuilder<LotteryWheelControl>& t) {
    t.Field("selectorRotationOffset", &LotteryWheelControl::selectorRotationOffset);
    t.Field("elementAngleValue", &LotteryWheelControl::elementAngleValue);
    t.Field("rotationRoot", &LotteryWheelControl::rotationRoot);
    t.Field("additionRoundCount", &LotteryWheelControl::additionRoundCount);
    t.Field("wheelColorDatas", &LotteryWheelControl::wheelColorDatas);
}

void LotteryWheelControl::ApplyLayout() {
    const int n = static_cast<int>(viewDatas.size());
    // This is an integer division, so 7 slots get 51 degrees, not 51.43. TargetAngle and the
    // pointer lookup use the same step, which keeps the stop angle and the slot read from it in
    // agreement.
    elementAngleValue = n > 0 ? static_cast<float>(360 / n) : 0.0f;
    for (int i = 0; i < n && i < static_cast<int>(items.size()); ++i) {
        auto* slot = dynamic_cast<LotteryWheelElement*>(items[static_cast<size_t>(i)].Get());
        if (!slot) continue;
        slot->SetAngleView(elementAngleValue);
        slot->transform()->SetLocalEulerAngles({0, 0, -elementAngleValue * static_cast<float>(i)});
        // The colour sets repeat round the wheel: with 3 sets, slot 4 uses set 1.
        if (!wheelColorDatas.empty())
            slot->SetColorView(wheelColorDatas[static_cast<size_t>(i) % wheelColorDatas.size()].bgColor);
    }
}

// With 8 slots, no offset and 2 extra laps, slot 3 gives 135 + 720 = 855 degrees. Index -1 gives
// 675, the same position as 315, which is slot 7.
float LotteryWheelControl::TargetAngle(int index) const {
    return selectorRotationOffset + elementAngleValue * static_cast<float>(index) +
           static_cast<float>(additionRoundCount) * 360.0f;
}

void LotteryWheelControl::ExcuteAction() {
    engine::Transform* root = rotationRoot.Get();
    // Tested before the base call; a step of 0 would also leave the pointer lookup without an
    // index.
    if (!(elementAngleValue > 0) || !root) {
        engine::LogError("The prize wheel has no slots or no turning part: no spin", this);
        return;
    }
    LotteryBaseControl::ExcuteAction();
    engine::Ref<LotteryWheelControl> self(this);
    // The angle is an absolute end value above 360, so the rotate mode has to keep the whole laps
    // instead of reducing them.
    engine::tween::TweenHandle turn = engine::tween::LocalRotate(root, {0, 0, TargetAngle(targetElementIndex)}, duration,
                                                                 engine::tween::RotateMode::FastBeyond360);
    SetEase(turn);
    turn.SetUpdate(false).OnComplete([self] {
        if (LotteryWheelControl* c = self.Get()) c->Finish();
    });
}

// Inverts TargetAngle and rounds to the nearest slot, so the reading changes halfway between two
// slots. With 8 slots, 350 degrees is 7.78 steps, rounds to 8 and wraps to 0. An offset can make
// the value negative: 0 degrees with offset 45 gives -1, which wraps to 7.
int LotteryWheelControl::GetCurrentPointElementIndex() {
    const int n = static_cast<int>(viewDatas.size());
    engine::Transform* root = rotationRoot.Get();
    if (n == 0 || !root || !(elementAngleValue > 0)) return -1;
    const double a = (static_cast<double>(root->localEulerAngles().z) - selectorRotationOffset) / elementAngleValue;
    return engine::text::PositiveMod(static_cast<int>(engine::text::RoundHalfEven(a)), n);
}

// ------------------------------------------------------------------------------------- LotteryAxisMoveControl

ENGINE_COMPONENT(LotteryAxisMoveControl, LotteryBaseControl)
void LotteryAxisMoveControl::Describe(engine::TypeBuilder<LotteryAxisMoveControl>& t) {
    t.Field("moveDirection", &LotteryAxisMoveControl::moveDirection);
    t.Field("axisMoveRoot", &LotteryAxisMoveControl::axisMoveRoot);
    t.Field("centerPivot", &LotteryAxisMoveControl::centerPivot);
    t.Field("minLimit", &LotteryAxisMoveControl::minLimit);
    t.Field("maxLimit", &LotteryAxisMoveControl::maxLimit);
    t.Field("tempPivot", &LotteryAxisMoveControl::tempPivot);
    t.Field("elementOffset", &LotteryAxisMoveControl::elementOffset);
    t.Field("additionRoundCount", &LotteryAxisMoveControl::additionRoundCount);
    t.Field("keepClampItemPosition", &LotteryAxisMoveControl::keepClampItemPosition);
}

// UI rects are read by anchored position, so layout offsets are in the same units that SetLocalOf
// writes. A null transform reads as zero.
engine::Vector3 LotteryAxisMoveControl::LocalOf(const engine::Transform* t) {
    if (!t) return engine::Vector3(0);
    if (auto* rect = dynamic_cast<const engine::ui::RectTransform*>(t))
        return {rect->anchoredPosition().x, rect->anchoredPosition().y, t->localPosition().z};
    return t->localPosition();
}

void LotteryAxisMoveControl::SetLocalOf(engine::Transform* t, engine::Vector3 v) {
    if (!t) return;
    // A UI rect takes just x and y here; its depth stays as it was.
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(t)) rect->SetAnchoredPosition({v.x, v.y});
    else t->SetLocalPosition(v);
}

// Replaces the coordinate on the movement axis and keeps the others, so a reel can sit anywhere
// across that axis.
engine::Vector3 LotteryAxisMoveControl::SetPosition(engine::Vector3 v, float value) const {
    if (IsHorizontal()) v.x = value;
    else v.y = value;
    return v;
}

engine::Vector3 LotteryAxisMoveControl::SetPosition(engine::Vector3 v, float count, bool isElement) const {
    return SetPosition(v, GetPosition(count, isElement));
}

engine::Vector3 LotteryAxisMoveControl::SetPosition(engine::Transform* t, float count, bool isElement) {
    const engine::Vector3 p = SetPosition(LocalOf(t), count, isElement);
    SetLocalOf(t, p);
    return p;
}

void LotteryAxisMoveControl::SetPosition(engine::Transform* t, float value) { SetLocalOf(t, SetPosition(LocalOf(t), value)); }

engine::Vector3 LotteryAxisMoveControl::AdjustPosition(engine::Vector3 v, float delta) const {
    return SetPosition(v, GetPosition(v) + delta);
}

void LotteryAxisMoveControl::AdjustPosition(engine::Transform* t, float delta) {
    SetLocalOf(t, AdjustPosition(LocalOf(t), delta));
}

// Slots and root get opposite signs so that they cancel. With direction 1 and offset 200, slot 3
// lies at +600 and the root for count 3 at -600, which brings slot 3 to the root's starting point.
float LotteryAxisMoveControl::GetPosition(float count, bool isElement) const {
    return elementOffset * count * (isElement ? Sign() : -Sign());
}

float LotteryAxisMoveControl::GetPosition(engine::Vector3 v) const { return IsHorizontal() ? v.x : v.y; }

// Compares world positions because the slots move with the root while the target may have another
// parent. Views beyond the record count are ignored.
int LotteryAxisMoveControl::GetNearstItems(engine::Transform* target) const {
    if (!target) return -1;
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < items.size() && i < viewDatas.size(); ++i) {
        const LotteryBaseElement* e = items[i].Get();
        if (!e) continue;
        const float d = glm::length(e->transform()->position() - target->position());
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int LotteryAxisMoveControl::GetCurrentPointElementIndex() { return GetNearstItems(centerPivot.Get()); }

// Prepares the helper transform that ClampItemPositions uses as a ruler. It shares the pointer's
// parent, so both are scaled alike. If tempPivot is unset, no wrapping happens before this has
// run.
void LotteryAxisMoveControl::Start() {
    if (!tempPivot.Get()) {
        engine::GameObject* go = engine::GameObject::Create(kTempPivotName);
        tempPivot = go->transform();
    }
    engine::Transform* pivot = tempPivot.Get();
    if (engine::Transform* center = centerPivot.Get()) {
        pivot->SetParent(center->parent(), false);
        SetLocalOf(pivot, LocalOf(center));
    }
    SetPosition(pivot, 0.0f);
}

void LotteryAxisMoveControl::Update() {
    LotteryBaseControl::Update();
    if (keepClampItemPosition) ClampItemPositions();
}

void LotteryAxisMoveControl::ApplyLayout() {
    const int n = static_cast<int>(viewDatas.size());
    // (1 - n) / 2 is an integer division: 7 and 8 slots both give 3, so with offset 200 the limits
    // are -600 and 600.
    const float x = std::fabs(elementOffset * static_cast<float>((1 - n) / 2));
    SetPosition(minLimit.Get(), -x);
    SetPosition(maxLimit.Get(), x);
    for (int i = 0; i < n && i < static_cast<int>(items.size()); ++i)
        if (LotteryBaseElement* e = items[static_cast<size_t>(i)].Get())
            SetPosition(e->transform(), static_cast<float>(i), true);
    // The slots were placed in one run starting at the origin; this folds the far end back. With 7
    // slots and offset 200, those at 800, 1000 and 1200 move to -600, -400 and -200, at scale 1
    // with the root at 0.
    ClampItemPositions();
}

// Moves slots that have left the window to its other side by whole strip lengths. Tests are made
// in world units and shifts in local units, so length and strip describe the same distance in two
// scales.
void LotteryAxisMoveControl::ClampItemPositions() {
    engine::Transform* pivot = tempPivot.Get();
    engine::Transform* center = centerPivot.Get();
    engine::Transform* lo = minLimit.Get();
    engine::Transform* hi = maxLimit.Get();
    const int n = static_cast<int>(viewDatas.size());
    if (!pivot || !center || !lo || !hi || n == 0) return;
    // Puts the helper one slot away from 0, so its world distance to centerPivot is one slot's
    // spacing when centerPivot lies at 0 on the axis.
    SetPosition(pivot, 1.0f, false);
    const float length = glm::length(pivot->position() - center->position()) * static_cast<float>(n);
    const float strip = std::fabs(elementOffset * static_cast<float>(n));
    // Both branches divide by length, so a zero or NaN scale ends here.
    if (!(length > 0)) return;
    const float min = GetPosition(lo->position());
    const float max = GetPosition(hi->position());
    for (int i = 0; i < n && i < static_cast<int>(items.size()); ++i) {
        LotteryBaseElement* e = items[static_cast<size_t>(i)].Get();
        if (!e) continue;
        engine::Transform* t = e->transform();
        float f = GetPosition(t->position());
        if (f > max) {
            // A slot may be several strips away after a long move. With a strip of 1400 and a
            // limit of 600, one at 3600 is first brought back two strips to 800, and the next test
            // then moves it to -600.
            if (f - max > length) {
                AdjustPosition(t, -strip * std::trunc((f - max) / length));
                f = GetPosition(t->position());
            }
            // The slot moves if it lands inside the lower limit; otherwise it waits just outside.
            // With 8 slots and offset 200, one at 800 would land at -800, beyond -600, so it
            // stays.
            if (f - length >= min) AdjustPosition(t, -strip);
        } else if (f < min) {
            if (f - min < -length) {
                AdjustPosition(t, strip * std::trunc((min - f) / length));
                f = GetPosition(t->position());
            }
            if (f + length <= max) AdjustPosition(t, strip);
        }
    }
}

void LotteryAxisMoveControl::ExcuteAction() {
    engine::Transform* root = axisMoveRoot.Get();
    const int n = static_cast<int>(viewDatas.size());
    if (!root || n == 0) {
        engine::LogError("The prize reel has no slots or no moving part: no spin", this);
        return;
    }
    // Brings the root back near its origin with the same slot at the pointer, so distances do not
    // grow from spin to spin. The index is read before the root moves, and the slots are laid out
    // after it because wrapping depends on world positions.
    SetPosition(root, static_cast<float>(std::max(0, GetCurrentPointElementIndex())), false);
    ApplyLayout();
    LotteryBaseControl::ExcuteAction();
    // With 7 slots, direction 1, offset 200, target 3 and 2 laps, the end is -(3 + 14) * 200 =
    // -3400. That is 17 slots along, and 17 modulo 7 is slot 3 again. A target of -1 gives 13,
    // which is slot 6.
    const float end = -Sign() * elementOffset * static_cast<float>(targetElementIndex + additionRoundCount * n);
    engine::Ref<LotteryAxisMoveControl> self(this);
    engine::Ref<engine::Transform> rootRef(root);
    // The control and the root are held by separate Refs because either may be destroyed while the
    // tween runs. The last callback wraps the slots during the movement even when
    // keepClampItemPosition is off.
    engine::tween::TweenHandle move = engine::tween::Float(
        [self, rootRef] {
            const LotteryAxisMoveControl* c = self.Get();
            return c && rootRef.Get() ? c->GetPosition(LocalOf(rootRef.Get())) : 0.0f;
        },
        [self, rootRef](float v) {
            if (LotteryAxisMoveControl* c = self.Get()) c->SetPosition(rootRef.Get(), v);
        },
        end, duration,
        [self](float) {
            if (LotteryAxisMoveControl* c = self.Get()) c->ClampItemPositions();
        },
        this);
    SetEase(move);
    move.SetUpdate(false).OnComplete([self] {
        if (LotteryAxisMoveControl* c = self.Get()) c->Finish();
    });
}

// ------------------------------------------------------------------------------------ LotteryFrameMoveControl

ENGINE_COMPONENT(LotteryFrameMoveControl, LotteryBaseControl)
void LotteryFrameMoveControl::Describe(engine::TypeBuilder<LotteryFrameMoveControl>& t) {
    t.Field("itemPositionParents", &LotteryFrameMoveControl::itemPositionParents);
    t.Field("itemPositions", &LotteryFrameMoveControl::itemPositions);
    t.Field("clockwise", &LotteryFrameMoveControl::clockwise);
    t.Field("frameShowTweenDuration", &LotteryFrameMoveControl::frameShowTweenDuration);
    t.Field("frameHideTweenDuration", &LotteryFrameMoveControl::frameHideTweenDuration);
    t.Field("frameCanvasGroup", &LotteryFrameMoveControl::frameCanvasGroup);
    t.Field("skipUnavailableItems", &LotteryFrameMoveControl::skipUnavailableItems);
    t.Field("additionRoundCount", &LotteryFrameMoveControl::additionRoundCount);
    t.Method("GetItemPositions", &LotteryFrameMoveControl::GetItemPositions);
}

// Flattens the parents' children into one list whose index is the slot index, so the order of
// parents and children decides the path of the frame. ApplyLayout does not call this; it uses the
// list as it stands.
void LotteryFrameMoveControl::GetItemPositions() {
    itemPositions.clear();
    for (auto& p : itemPositionParents)
        if (engine::Transform* parent = p.Get())
            for (engine::Transform* child : parent->children()) itemPositions.emplace_back(child);
}

void LotteryFrameMoveControl::HidePositions() {
    for (auto& p : itemPositionParents)
        if (engine::Transform* parent = p.Get()) parent->gameObject()->SetActive(false);
}

void LotteryFrameMoveControl::Start() {
    HidePositions();
    if (engine::ui::CanvasGroup* frame = frameCanvasGroup.Get()) frame->alpha = 0;
}

// Copies world position and rotation, so views and places may have different parents. Views
// without a matching place stay where they are.
void LotteryFrameMoveControl::ApplyLayout() {
    for (size_t i = 0; i < items.size() && i < itemPositions.size(); ++i) {
        LotteryBaseElement* e = items[i].Get();
        engine::Transform* place = itemPositions[i].Get();
        if (e && place) e->transform()->SetPositionAndRotation(place->position(), place->rotation());
    }
}

int LotteryFrameMoveControl::ClampElementIndex(int index) const {
    const int n = static_cast<int>(viewDatas.size());
    return n > 0 ? engine::text::PositiveMod(index, n) : 0;
}

int LotteryFrameMoveControl::GetNearstItems(engine::Transform* target) const {
    if (!target) return -1;
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < items.size() && i < viewDatas.size(); ++i) {
        const LotteryBaseElement* e = items[i].Get();
        if (!e) continue;
        const float d = glm::length(e->transform()->position() - target->position());
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// The frame itself is the pointer, and its position counts even while it is faded out.
int LotteryFrameMoveControl::GetCurrentPointElementIndex() {
    engine::ui::CanvasGroup* frame = frameCanvasGroup.Get();
    return frame ? GetNearstItems(frame->transform()) : -1;
}

// A new fade replaces the running one, since both would write the same alpha. Without a frame, or
// with a duration of 0 or less, the callback runs at once, so the chain of steps continues without
// a visible frame.
void LotteryFrameMoveControl::FadeFrame(float alpha, float fadeDuration, std::function<void()> callback) {
    m_fade.Kill(false);
    engine::ui::CanvasGroup* frame = frameCanvasGroup.Get();
    if (frame && fadeDuration > 0) {
        engine::Ref<engine::ui::CanvasGroup> ref(frame);
        m_fade = engine::tween::Float(
            [ref] { return ref.Get() ? ref->alpha : 0.0f; },
            [ref](float a) {
                if (engine::ui::CanvasGroup* g = ref.Get()) g->alpha = a;
            },
            alpha, fadeDuration, {}, this);
        m_fade.SetEase(engine::tween::Ease::Linear).SetUpdate(false).OnComplete([callback] {
            if (callback) callback();
        });
        return;
    }
    if (frame) frame->alpha = alpha;
    if (callback) callback();
}

void LotteryFrameMoveControl::ShowFrame(int slot, std::function<void()> callback) {
    LotteryBaseElement* view = ElementAt(slot);
    if (engine::ui::CanvasGroup* frame = frameCanvasGroup.Get(); frame && view)
        frame->transform()->SetPositionAndRotation(view->transform()->position(), view->transform()->rotation());
    // Cleared before the new slot is chosen: with a single slot both are the same view, and the
    // reverse order would leave it unchosen.
    if (LotteryBaseElement* behind = ElementAt(ClampElementIndex(slot - moveDirection()))) behind->SetChoose(false);
    if (view) view->SetChoose(true);
    m_visited.push_back(slot);
    FadeFrame(1, frameShowTweenDuration, std::move(callback));
}

void LotteryFrameMoveControl::ExcuteAction() {
    const int n = static_cast<int>(viewDatas.size());
    if (n == 0) {
        engine::LogError("The prize frame has no slots: no spin", this);
        return;
    }
    LotteryBaseControl::ExcuteAction();
    m_visited.clear();
    preValue = std::max(0, GetCurrentPointElementIndex());
    // Both values count steps without wrapping, which keeps the laps. With 8 slots, target 3 and 2
    // laps, this is 19 clockwise or -13 the other way; both wrap to slot 3.
    targetValue = targetElementIndex + additionRoundCount * n * moveDirection();
    ShowFrame(ClampElementIndex(preValue), nullptr);
    m_visited.clear();  // the starting slot is where the frame already was
    CheckChangeElement();
}

// Takes one step, then hides the frame, shows it on the new slot, waits and calls itself again. At
// or past the target it hides the frame and calls Finish. An emptied record list also ends the
// spin.
void LotteryFrameMoveControl::CheckChangeElement() {
    engine::Ref<LotteryFrameMoveControl> self(this);
    const bool shortOfTarget = clockwise ? preValue < targetValue : preValue > targetValue;
    if (!shortOfTarget || viewDatas.empty()) {
        HideFrame([self] {
            if (LotteryFrameMoveControl* c = self.Get()) c->Finish();
        });
        return;
    }
    preValue += moveDirection();
    int slot = ClampElementIndex(preValue);
    if (skipUnavailableItems) {
        const LotteryBaseElement* view = ElementAt(slot);
        // One step jumps over at most one unavailable slot; the slot after it is taken without
        // another test.
        if (view && !view->isAvailable) {
            preValue += moveDirection();
            slot = ClampElementIndex(preValue);
        }
    }
    // Progress towards the target, used to look up the curve: step 10 of 19 gives 0.53, and -5 of
    // -13 gives 0.38. A start on the other side of zero gives a negative value, which is clamped
    // to 0. A target of 0 counts as complete, avoiding the division.
    float ratio = targetValue != 0 ? static_cast<float>(preValue) / static_cast<float>(targetValue) : 1.0f;
    ratio = std::fmin(1.0f, std::fmax(0.0f, ratio));
    // Here duration scales the pause on one slot, not the length of the whole spin, and the curve
    // applies whatever tweenType says. With duration 2, a curve value of 0.05 pauses for 0.1
    // seconds.
    tempDuration = duration * tweenAnimationCurve.Evaluate(ratio);
    HideFrame([self, slot] {
        LotteryFrameMoveControl* c = self.Get();
        if (!c) return;
        c->ShowFrame(slot, [self] {
            LotteryFrameMoveControl* c2 = self.Get();
            if (!c2) return;
            // The curve may dip below zero, so the wait is held at 0 or more. Going through a
            // delayed call also keeps the steps from nesting when both fades have no duration.
            c2->m_wait = engine::tween::DelayedCall(std::max(0.0f, c2->tempDuration), [self] {
                if (LotteryFrameMoveControl* c3 = self.Get()) c3->CheckChangeElement();
            }, true, c2);
        });
    });
}
