#pragma once
// The spin engine of the prize lottery and its three movements. LotteryBaseControl holds the slots, draws the
// winning slot by the slots' weights (one row forced at the prize count it names), runs a movement and raises
// the reward event delayInvokeRewardTime seconds (real time) after the movement stops. The movements:
// - LotteryWheelControl turns a wheel (slot i at -angle * i) to offset + angle * target + extra laps;
// - LotteryAxisMoveControl runs the slots past a pointer along one axis, wrapping them round like a reel;
// - LotteryFrameMoveControl leaves the slots in place and steps a highlight frame from slot to slot.
// A drawn prize is never lost: when the control goes away, or the application pauses or quits, while a spin or
// its reward delay is still running, the reward event is raised at once for the drawn slot (and not again).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/curves.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/record_registry.h"
#include "engine/scene/event_binding.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_event.h"
#include "metagame/lottery_element.h"

namespace engine::ui {
class CanvasGroup;
}

// The events of a spin: its start, each slot reaching the pointer, and the reward.
struct LotteryEvents {
    engine::EventBinding startEvent;
    engine::ui::UiEvent<LotteryBaseElement*> knotItemEvent;
    engine::ui::UiEvent<LotteryBaseElement*> rewardItemEvent;
};

class LotteryBaseControl : public engine::Component {
    ENGINE_TYPE(LotteryBaseControl)

    static constexpr const char* kBusyError = "Please Wait for finish Action before start new action";

    LotteryEvents callbackEvents;
    engine::Ref<engine::Transform> itemsParent;
    engine::Ref<LotteryBaseElement> itemTemplate;
    LotteryBaseElement::Views items;
    std::vector<engine::Vector3> actionRateList;  // per slot: start, end and width of its share of [0, 1]
    LotteryViewData::List viewDatas;
    int targetElementIndex = -1;
    engine::Ref<LotteryBaseElement> preElement, currentElement;
    float duration = 2;
    // The movement's ease; Curve means tweenAnimationCurve.
    engine::tween::Ease tweenType = engine::tween::Ease::OutSine;
    engine::AnimationCurve tweenAnimationCurve;
    float delayInvokeRewardTime = 1;

    engine::EventBinding startEventBinding() const { return callbackEvents.startEvent; }
    void SetStartEventBinding(engine::EventBinding b) { callbackEvents.startEvent = std::move(b); }
    engine::EventBinding knotItemEventBinding() const { return callbackEvents.knotItemEvent.binding; }
    void SetKnotItemEventBinding(engine::EventBinding b) { callbackEvents.knotItemEvent.binding = std::move(b); }
    engine::EventBinding rewardItemEventBinding() const { return callbackEvents.rewardItemEvent.binding; }
    void SetRewardItemEventBinding(engine::EventBinding b) { callbackEvents.rewardItemEvent.binding = std::move(b); }

    bool inAction() const { return inAction_; }
    // A drawn prize whose reward event has not been raised yet (spinning or in the reward delay).
    bool rewardPending() const { return rewardPending_; }

    void Update() override;
    void OnDestroy() override { SettlePendingReward(); }
    void OnApplicationPause(bool paused) override {
        if (paused) SettlePendingReward();
    }
    void OnApplicationQuit() override { SettlePendingReward(); }

    // Takes a copy of the list, builds or reuses the slot views (each given its record), checks every slot's
    // availability, recomputes the weights and lays the slots out.
    void SetDatas(const LotteryViewData::List& datas);
    // Refused with an error line while a spin runs (or its reward is still due); else aims at forceRewardIndex,
    // or at a weighted draw when it is -1, and runs the movement.
    void StartAction(int forceRewardIndex = -1);
    // The movement ends: the spin is over; the reward event follows delayInvokeRewardTime later (real time).
    void Finish();
    // The slot view at the pointer, or null.
    LotteryBaseElement* GetCurrentPointElement();
    virtual int GetCurrentPointElementIndex() { return -1; }
    // Availability of a record (in stock, or its replacement is) and of a slot.
    virtual bool CheckAvailable(LotteryViewData& data);
    bool CheckAvailable(LotteryBaseElement* element);
    // Every slot: its marks and, when unavailable, weight 0.
    void CheckAvailable();
    // The weight rows over viewDatas for the prize count n (the first record with repeatbility n is forced; a
    // forced row of weight 0 falls back to the normal weights).
    void FreshProbabilityList();
    void FreshProbabilityList(int rewardCount);
    // The first slot whose row holds a uniform draw r in [0, 1] (start <= r < end), or -1.
    int GetRandomActionListIndex();
    int GetActionListIndex(float r) const;
    // The movement's ease or curve on a tween.
    void SetEase(engine::tween::TweenHandle& tween) const;
    void SetALllUnchoosed();
    // Raises the reward event now for a prize still due (see the header note).
    void SettlePendingReward();

    virtual void ApplyLayout() {}

protected:
    virtual void ExcuteAction();
    // The slot a target of -1 stops on (the last one), else the target.
    int StopIndex() const;
    // The view of a slot index, or null.
    LotteryBaseElement* ElementAt(int index) const;

private:
    void RaiseReward();
    bool inAction_ = false;
    bool rewardPending_ = false;
    engine::tween::TweenHandle m_rewardDelay;
};

struct WheelColorData {
    std::vector<engine::Color> bgColor;
    static void Describe(engine::RecordBuilder<WheelColorData>& r);
};

class LotteryWheelControl : public LotteryBaseControl {
    ENGINE_TYPE(LotteryWheelControl)

    float selectorRotationOffset = 0;
    float elementAngleValue = 30;
    engine::Ref<engine::Transform> rotationRoot;
    int additionRoundCount = 2;
    std::vector<WheelColorData> wheelColorDatas;

    void ApplyLayout() override;
    int GetCurrentPointElementIndex() override;
    // The wheel angle that brings a slot to the pointer (with the extra laps).
    float TargetAngle(int index) const;

protected:
    void ExcuteAction() override;
};

class LotteryAxisMoveControl : public LotteryBaseControl {
    ENGINE_TYPE(LotteryAxisMoveControl)

    // 0 left to right, 1 right to left (x); 2 bottom to top, 3 top to bottom (y).
    int moveDirection = 1;
    engine::Ref<engine::Transform> axisMoveRoot, centerPivot, minLimit, maxLimit, tempPivot;
    float elementOffset = 200;
    int additionRoundCount = 2;
    bool keepClampItemPosition = true;

    static constexpr const char* kTempPivotName = "LotteryAxisMoveControl_TempPivot";

    bool IsHorizontal() const { return moveDirection == 0 || moveDirection == 1; }
    // +1 for directions 1 and 3, -1 for 0 and 2.
    float Sign() const { return (moveDirection == 1 || moveDirection == 3) ? 1.0f : -1.0f; }
    // The axis component set to elementOffset * count * (S for a slot, -S otherwise); returns the local position.
    engine::Vector3 SetPosition(engine::Transform* t, float count, bool isElement);
    engine::Vector3 SetPosition(engine::Vector3 v, float count, bool isElement) const;
    void SetPosition(engine::Transform* t, float value);
    engine::Vector3 SetPosition(engine::Vector3 v, float value) const;
    void AdjustPosition(engine::Transform* t, float delta);
    engine::Vector3 AdjustPosition(engine::Vector3 v, float delta) const;
    float GetPosition(float count, bool isElement) const;
    float GetPosition(engine::Vector3 v) const;
    // The slot whose view is nearest the target in world space (the first on ties), -1 for none.
    int GetNearstItems(engine::Transform* target) const;
    void ClampItemPositions();

    void Start() override;
    void Update() override;
    void ApplyLayout() override;
    int GetCurrentPointElementIndex() override;

    // The local position of a transform (a UI rect's anchored position) and its setter.
    static engine::Vector3 LocalOf(const engine::Transform* t);
    static void SetLocalOf(engine::Transform* t, engine::Vector3 v);

protected:
    void ExcuteAction() override;
};

class LotteryFrameMoveControl : public LotteryBaseControl {
    ENGINE_TYPE(LotteryFrameMoveControl)

    std::vector<engine::Ref<engine::Transform>> itemPositionParents;
    std::vector<engine::Ref<engine::Transform>> itemPositions;
    bool clockwise = true;
    float frameShowTweenDuration = 0.5f;
    float frameHideTweenDuration = 0.1f;
    engine::Ref<engine::ui::CanvasGroup> frameCanvasGroup;
    bool skipUnavailableItems = true;
    int additionRoundCount = 2;
    float tempDuration = 0;
    int preValue = 0, targetValue = 0;

    int moveDirection() const { return clockwise ? 1 : -1; }
    // Every child (active or not) of each parent, in order.
    void GetItemPositions();
    void HidePositions();
    void ShowFrame(int slot, std::function<void()> callback);
    void FadeFrame(float alpha, float duration, std::function<void()> callback);
    void HideFrame(std::function<void()> callback) { FadeFrame(0, frameHideTweenDuration, std::move(callback)); }
    // The index wrapped into 0 .. slot count - 1 (0 without slots).
    int ClampElementIndex(int index) const;
    void CheckChangeElement();
    int GetNearstItems(engine::Transform* target) const;
    // Slots the frame has shown during the running spin, in order.
    const std::vector<int>& visited() const { return m_visited; }

    void Start() override;
    void ApplyLayout() override;
    int GetCurrentPointElementIndex() override;

protected:
    void ExcuteAction() override;

private:
    engine::tween::TweenHandle m_fade, m_wait;
    std::vector<int> m_visited;
};
