#pragma once
// Joint rigs: the moving parts of the work machines (slewing body, arm, telescope, cord, outriggers, struts).
//
// A joint item drives one number, its value, between actionLimit.x (lower) and actionLimit.y (upper): the
// active-axis component (x if xAxis, else y if yAxis, else z) of actionCurrentValue, which a subclass writes to
// itemRoot as a local position (MoveLocalItem), local scale (ScaleLocalItem) or local Euler rotation
// (RotateLocalItem); a LineItem shares a length out over a chain of joints and a TowardSupportItem is a strut
// that points at its target.
//
// Driving a joint:
//   - held control: SetActionDirection(d, d * FLT_MAX) with d = -1, 0, +1; the value moves at actionSpeed per
//     second and stops at a limit (the direction stays set, so releasing is SetActionDirection(0)).
//   - targeted move: SetTargetValue(v) / SetPercentValue(p, false); the joint ends on the target and calls
//     EndAction. A target within one step is reached at once (and ends in that call); `immediately` jumps
//     there without signalling an end.
//   - begun action: BeginAction(percent, callback) moves the joint and its subJointItem moves together and calls
//     the callback once (then forgets it) when all of them have arrived.
// Joints step every frame on game time (Normal), every frame on real time (IgnoreTimeScale) or every physics
// step (Fixed). After each value change a joint refreshes its connectedItems; a joint with relatives
// (checkFreshRelativeList) never steps itself and only follows them.
//
// Percent of a value: (v - lower) / length, cut to two decimals toward zero in single precision (33.33 for
// 3.33333 of 0..10); equal limits read 0 at the lower limit and 100 above it.
//
// Scripting: a JointItemSequenceAction plays JointItemConfigure steps (item, targetPercent, targetTime) one after
// the other, each with an optional JointItemParallelAction begun beside it and never waited for; it fires
// finishEvent and its callback once at the end. A step without an item counts as finished at once.
// JointItemTargetPercentControl maps one percentage (a slider, buttons) onto a list of joints.
#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/ui/ui_event.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Slider;
}
}  // namespace engine

namespace JointItems {

enum class UpdateType { Normal = 0, IgnoreTimeScale = 1, Fixed = 2 };

class JointItem;
class JointItemSequenceAction;

// Told with the joint's own object when a begun action has finished (a missing step reports nullptr).
using JointEndCallback = std::function<void(engine::GameObject*)>;

// One scripted step: move `item` to `targetPercent` (0..100), taking `targetTime` seconds for the full range.
struct JointItemConfigure {
    engine::Ref<JointItem> item;
    float targetPercent = 1;
    float targetTime = 1;

    void Init() const;
    // Sets the item's speed from targetTime (kept when targetTime is 0) and begins its action; without an item
    // the callback is told at once.
    void BeginAction(const JointEndCallback& callback) const;
    static void Describe(engine::RecordBuilder<JointItemConfigure>& r);
};

// A group begun beside one step of a sequence: a nested sequence (restarted) and loose steps (no callbacks).
struct JointItemParallelAction {
    engine::Ref<JointItemSequenceAction> sequenceAction;
    std::vector<JointItemConfigure> parallelAction;

    void BeginAction() const;
    static void Describe(engine::RecordBuilder<JointItemParallelAction>& r);
};

class JointItem : public engine::Component {
    ENGINE_TYPE(JointItem)
public:
    engine::Ref<engine::Transform> itemRoot;  // the moved transform (the own one when left empty)
    int actionDirection = 0;
    engine::Vector3 actionCurrentValue{0};
    engine::Vector2 actionLimit{0};
    float actionSpeed = 0;
    float targetValue = 0;
    bool xAxis = false, yAxis = false, zAxis = false;
    UpdateType updateType = UpdateType::Normal;
    JointEndCallback endActionCallBack;
    bool autoFreshItem = false;
    std::vector<engine::Ref<JointItem>> connectedItems;
    std::vector<JointItemConfigure> subJointItem;
    std::vector<engine::GameObject*> subJointItemFinishObjects;
    std::vector<engine::Ref<JointItem>> checkFreshRelativeList;
    std::vector<float> checkFreshRelativeValueList;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Authoring reset: itemRoot becomes the own transform, then Init.
    virtual void Reset();
    virtual void Init() {}
    virtual void FreshItem();
    void FreshItem(bool ignorePreState);
    bool CheckNeedFreshItem();
    void FreshConnectedItem();
    // Clamps `value` onto [min(low, high), max(low, high)] when it passed that end in the direction of motion.
    virtual bool CheckEndActionFlag(float& value, float low, float high);
    void StepAction(int direction);
    void BeginAction(float percent, JointEndCallback callback);
    void EndAction();
    virtual void SetActionDirection(int direction, float newTarget);
    void SetActionDirection(int direction) { SetActionDirection(direction, targetValue); }
    void FinishItem(engine::GameObject* finished);
    virtual void SetTargetValue(float value, bool immediately);
    void SetTargetValue(float value) { SetTargetValue(value, true); }
    virtual void SetCurrentValue(float value);

    float GetCurrentValue() const;
    float Length() const;
    float GetPercentValue() const { return GetPercentFromValue(GetCurrentValue()); }
    float GetPercentFromValue(float value) const;
    float GetValueFromPercent(float percent) const;
    void SetPercentValue(float percent, bool immediately) { SetTargetValue(GetValueFromPercent(percent), immediately); }
    void SetPercentValue(float percent) { SetPercentValue(percent, true); }
    int CompareWithCurrentValue(float value) const;
    bool InActionState() const;
    void RecaculateActionSpeed(float duration);
    void LocalScalePositionToNormalScale(engine::Vector3& v) const;
    // One step of motion on the joint's clock (speed x the frame, real-frame or fixed-step time).
    float StepLength() const;

protected:
    float& ActiveAxis(engine::Vector3& v) const;
    float ActiveAxis(const engine::Vector3& v) const;
    // Clamps the value into the limits (lower first) and stores it on the active axis.
    void StoreClamped(float value);
    engine::Transform* Root() const;
};

class RotateLocalItem : public JointItem {
    ENGINE_TYPE(RotateLocalItem)
public:
    bool unlimit = false;

    void ToggleUnlimit(bool on) { unlimit = on; }
    // A full circle (length exactly 360) that turns endlessly.
    bool CheckRotationLoop() const;
    bool CheckEndActionFlag(float& value, float low, float high) override;
    void SetActionDirection(int direction, float newTarget) override;
    using JointItem::SetActionDirection;
    void SetTargetValue(float value, bool immediately) override;
    using JointItem::SetTargetValue;
    void SetCurrentValue(float value) override;

private:
    float Wrap(float value) const;
};

class LineItem : public JointItem {
    ENGINE_TYPE(LineItem)
public:
    engine::Ref<engine::Transform> targetConnect;
    engine::Vector3 targetPointLocalPosition{0};
    float initLength = 0;

    void Init() override { CaculateLineItemLimit(); }
    void FreshItem() override;
    using JointItem::FreshItem;
    void SetCurrentValue(float value) override;
    float GetDistance();
    // Limits: initLength to initLength + the lengths of the connected segments.
    void CaculateLineItemLimit();
};

class TowardSupportItem : public JointItem {
    ENGINE_TYPE(TowardSupportItem)
public:
    engine::Ref<engine::Transform> targetConnect;
    bool rotationAdjust = false;
    engine::Vector3 rotationAdjustValue{0};

    void Reset() override;
    void Init() override { FreshItem(); }
    void FreshItem() override;
    using JointItem::FreshItem;
    // Looks at the target keeping the own up, turns by rotationAdjustValue if asked, and gives the target the
    // same world rotation.
    void TowardLookAtForward();
};

class JointItemSequenceAction : public engine::Component {
    ENGINE_TYPE(JointItemSequenceAction)
public:
    bool inSequenceActionState = false;
    engine::ui::UiEvent<> begineEvent;
    engine::ui::UiEvent<> finishEvent;
    std::function<void()> sequenceActionCallBack;
    std::vector<JointItemConfigure> sequenceAction;
    std::vector<JointItemParallelAction> sequenceActionSynchronization;
    std::vector<engine::GameObject*> currentActionList;

    // Ignored while running. A sequence without steps finishes at once.
    void BeginSequenceAction(std::function<void()> callback);
    void BeginSequenceAction() { BeginSequenceAction(nullptr); }
    void Init();
    void ExecuteIndexAction(int index);
    void SequenceActionFinish(engine::GameObject* finished);
    // Plays the steps backwards, each parallel group still beside its step.
    void ReverseSequence();

    engine::EventBinding begineEventBinding() const { return begineEvent.binding; }
    void SetBegineEventBinding(engine::EventBinding b) { begineEvent.binding = std::move(b); }
    engine::EventBinding finishEventBinding() const { return finishEvent.binding; }
    void SetFinishEventBinding(engine::EventBinding b) { finishEvent.binding = std::move(b); }

private:
    void Finish();
};

class JointItemTargetPercentControl : public engine::Component {
    ENGINE_TYPE(JointItemTargetPercentControl)
public:
    float targetPercentValue = 0;
    float currentPercentValue = 0;
    std::vector<engine::Ref<JointItem>> itemList;
    bool immediatelyFlag = false;
    bool reverseSliderValue = false;

    void Start() override;
    void Update() override;
    // Authoring: every joint item on this object and below it.
    void GetJointItems();
    void SetTargetPercentValue(float percent, bool immediately);
    void SetTargetPercentValue() { SetTargetPercentValue(currentPercentValue, immediatelyFlag); }
    void SetSpeedByTime(float seconds);
    void OnSliderValueControl(engine::ui::Slider* slider);
    void SetActionDirection(int direction);
};

}  // namespace JointItems

class MoveLocalItem : public JointItems::JointItem {
    ENGINE_TYPE(MoveLocalItem)
public:
    void Init() override;
    void SetCurrentValue(float value) override;
};

class ScaleLocalItem : public JointItems::JointItem {
    ENGINE_TYPE(ScaleLocalItem)
public:
    engine::Ref<engine::Transform> targetConnect;
    engine::Vector3 targetPointLocalPosition{0};
    float unitLength = 1;

    void Reset() override;
    void Init() override;
    void FreshItem() override;
    using JointItem::FreshItem;
    void SetCurrentValue(float value) override;
    // Authoring: targetConnect = the child named as this object + "Target", else the parent's child of that name.
    void AutoFindTarget();
    float GetDistance();
    // Authoring: unitLength from the current distance and scale.
    void CaculateUnitLength();
};

ENGINE_ENUM_NAMES(JointItems::UpdateType, "Normal", "IgnoreTimeScale", "Fixed");
