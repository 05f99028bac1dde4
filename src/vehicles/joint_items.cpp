/*
 * Drives mechanical joints that hold one value on one axis between two limits, and chains them
 * into linked and timed motion. Setting a target picks a direction; the update calls then step the
 * value until the target is reached, where the joint stops and reports through its stored
 * callback. Subclasses turn the value into an angle, a position, a scale or the extension of
 * several sections, and bring their connected joints up to date afterwards. Sequences use the
 * report to start their next step, and the percent controller sends one percentage to a list of
 * joints.
 */
#include "vehicles/joint_items.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/slider.h"

namespace JointItems {
namespace {

// The smallest positive float (a denormal): the "approximately zero" tests of the authoring helpers use it.
constexpr float kSmallest = std::numeric_limits<float>::denorm_min();

// The relative part is always smaller than a non-zero v, so the tiny fixed bound decides: just
// zero and a few denormals pass. A time of 0.000001 still counts as a real time.
bool ApproximatelyZero(float v) {
    return std::fabs(v) < std::max(0.000001f * std::fabs(v), kSmallest * 8);
}

float Sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
ENGINE_RECORD(JointItemConfigure)
void JointItemConfigure::Describe(engine::RecordBuilder<JointItemConfigure>& r) {
    r.Field("item", &JointItemConfigure::item);
    r.Field("targetPercent", &JointItemConfigure::targetPercent);
    r.Field("targetTime", &JointItemConfigure::targetTime);
}

void JointItemConfigure::Init() const {
    if (JointItem* j = item.Get()) j->Init();
}

void JointItemConfigure::BeginAction(const JointEndCallback& callback) const {
    JointItem* j = item.Get();
    if (j == nullptr) {
        // A step whose joint is missing counts as done, so the sequence it belongs to goes on.
        if (callback) callback(nullptr);
        return;
    }
    // The time is meant for the full range, not for the distance left: a range of 90 in 3 s gives
    // speed 30, and a move over half of it takes 1.5 s. A zero time keeps the joint's own speed.
    // The speed is set first because BeginAction compares the distance with one step.
    if (!ApproximatelyZero(targetTime)) j->actionSpeed = std::fabs(j->Length() / targetTime);
    j->BeginAction(targetPercent, callback);
}

ENGINE_RECORD(JointItemParallelAction)
void JointItemParallelAction::Describe(engine::RecordBuilder<JointItemParallelAction>& r) {
    r.Field("sequenceAction", &JointItemParallelAction::sequenceAction);
    r.Field("parallelAction", &JointItemParallelAction::parallelAction);
}

void JointItemParallelAction::BeginAction() const {
    if (JointItemSequenceAction* s = sequenceAction.Get()) {
        // Clearing the flag lets a sequence that is already running start again; otherwise
        // BeginSequenceAction would return at once.
        s->inSequenceActionState = false;
        s->BeginSequenceAction(nullptr);
    }
    // Started without a callback, so nothing waits for these joints to arrive.
    for (const JointItemConfigure& c : parallelAction) c.BeginAction(nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(JointItem, engine::Component)
void JointItem::Describe(engine::TypeBuilder<JointItem>& t) {
    t.Field("itemRoot", &JointItem::itemRoot);
    t.Field("actionDirection", &JointItem::actionDirection);
    t.Field("actionCurrentValue", &JointItem::actionCurrentValue);
    t.Field("actionLimit", &JointItem::actionLimit);
    t.Field("actionSpeed", &JointItem::actionSpeed);
    t.Field("targetValue", &JointItem::targetValue);
    t.Field("xAxis", &JointItem::xAxis);
    t.Field("yAxis", &JointItem::yAxis);
    t.Field("zAxis", &JointItem::zAxis);
    t.Field("updateType", &JointItem::updateType);
    t.Field("autoFreshItem", &JointItem::autoFreshItem);
    t.Field("connectedItems", &JointItem::connectedItems);
    t.Field("subJointItem", &JointItem::subJointItem);
    t.Field("checkFreshRelativeList", &JointItem::checkFreshRelativeList);
    // The casts pick one overload by its parameter list, as the bare name would be ambiguous.
    t.Method("SetPercentValue", static_cast<void (JointItem::*)(float)>(&JointItem::SetPercentValue));
    t.Method("SetTargetValue", static_cast<void (JointItem::*)(float)>(&JointItem::SetTargetValue));
    t.Method("SetActionDirection", static_cast<void (JointItem::*)(int)>(&JointItem::SetActionDirection));
    t.Method("RecaculateActionSpeed", &JointItem::RecaculateActionSpeed);
    t.Method("FreshItem", static_cast<void (JointItem::*)()>(&JointItem::FreshItem));
}

void JointItem::Awake() {
    if (!itemRoot) itemRoot = transform();
}

void JointItem::Start() { Init(); }

void JointItem::Update() {
    // This and FixedUpdate test opposite cases, so a joint is stepped by one of them and never by
    // both; StepLength picks the matching time.
    if (updateType != UpdateType::Fixed && actionDirection != 0) StepAction(actionDirection);
}

void JointItem::FixedUpdate() {
    if (updateType == UpdateType::Fixed && actionDirection != 0) StepAction(actionDirection);
}

void JointItem::Reset() {
    itemRoot = transform();
    Init();
}

// Falls back to the own transform when itemRoot is unset or destroyed, so callers need no null
// test.
engine::Transform* JointItem::Root() const {
    engine::Transform* t = itemRoot.Get();
    return t ? t : transform();
}

// The first ticked axis wins in the order x, y, z, and z is also the choice when none is ticked.
float& JointItem::ActiveAxis(engine::Vector3& v) const { return xAxis ? v.x : yAxis ? v.y : v.z; }
float JointItem::ActiveAxis(const engine::Vector3& v) const { return xAxis ? v.x : yAxis ? v.y : v.z; }

float JointItem::GetCurrentValue() const { return ActiveAxis(actionCurrentValue); }
float JointItem::Length() const { return std::fabs(actionLimit.y - actionLimit.x); }

// Cuts the result down to hundredths: with limits 0 to 90 a value of 30 gives 3333 and so 33.33.
// At the upper limit it is exactly 100, which the end tests in SetActionDirection and
// InActionState compare against.
float JointItem::GetPercentFromValue(float value) const {
    const float lower = actionLimit.x;
    const float length = Length();
    // An empty range has no ratio, so the value counts as fully beyond the lower limit or not at
    // all.
    if (length == 0) return value > lower ? 100.0f : 0.0f;
    const float r = (value - lower) / length;
    if (r < 0) return 0;
    const float p = std::min(r, 1.0f) * 10000.0f;
    return static_cast<float>(static_cast<int>(p)) / 100.0f;
}

// With limits -30 to 90, 25 percent gives -30 + 0.25 * 120 = 0. Percentages outside 0 to 100 end
// at the limits.
float JointItem::GetValueFromPercent(float percent) const {
    return actionLimit.x + std::clamp(percent, 0.0f, 100.0f) / 100.0f * Length();
}

// The sign of actionSpeed is kept, so a negative speed makes direction 1 move the value down.
float JointItem::StepLength() const {
    switch (updateType) {
        case UpdateType::Normal: return actionSpeed * static_cast<float>(engine::Time::deltaTime);
        case UpdateType::IgnoreTimeScale: return actionSpeed * static_cast<float>(engine::Time::unscaledDeltaTime);
        case UpdateType::Fixed: return actionSpeed * static_cast<float>(engine::Time::fixedDeltaTime);
    }
    return 0;
}

// Gives the direction that brings the value closer, with differences up to 0.01 counting as
// arrived. A negative speed flips it: from 10 to 20 at speed -5 the answer is -1, and -1 * -5
// moves up.
int JointItem::CompareWithCurrentValue(float value) const {
    const float current = GetCurrentValue();
    int d = 0;
    if (std::fabs(current - value) > 0.01f) d = current < value ? 1 : -1;
    return actionSpeed < 0 ? -d : d;
}

// A joint standing at either end counts as idle even while a direction is still set.
bool JointItem::InActionState() const {
    const float p = GetPercentValue();
    return actionDirection != 0 && p != 0 && p != 100;
}

// Takes the time for the whole range and needs a non-zero duration, since it divides by it.
void JointItem::RecaculateActionSpeed(float duration) { actionSpeed = std::fabs(Length() / duration); }

// Undoes the division by the root's own scale in InverseTransformPoint: at scale 2 a point 6 units
// away reads 3 locally and becomes 6 again.
void JointItem::LocalScalePositionToNormalScale(engine::Vector3& v) const { v *= Root()->localScale(); }

void JointItem::FreshItem() { FreshConnectedItem(); }

void JointItem::FreshItem(bool ignorePreState) {
    // The check comes last and is skipped when one of the flags already forces a refresh, so its
    // remembered values are not updated then.
    if (ignorePreState || autoFreshItem || CheckNeedFreshItem()) FreshItem();
}

bool JointItem::CheckNeedFreshItem() {
    // New entries start with a value no joint is expected to hold, so their first check reports a
    // change.
    while (checkFreshRelativeValueList.size() < checkFreshRelativeList.size())
        checkFreshRelativeValueList.push_back(std::numeric_limits<float>::max());
    bool changed = false;
    for (size_t i = 0; i < checkFreshRelativeList.size(); ++i) {
        const JointItem* r = checkFreshRelativeList[i].Get();
        if (r == nullptr) continue;
        const float v = r->GetCurrentValue();
        if (v != checkFreshRelativeValueList[i]) {
            checkFreshRelativeValueList[i] = v;
            // The loop goes on after the first change so that every new value is remembered;
            // stopping here would report the others as changes again next time.
            changed = true;
        }
    }
    return changed;
}

void JointItem::FreshConnectedItem() {
    // Works on a copy, because a refreshed joint may reach code that edits the list during the
    // loop.
    const auto snapshot = connectedItems;
    for (const auto& c : snapshot)
        if (JointItem* j = c.Get()) j->FreshItem();
}

// Reports an end only when the value is at or past a bound and still moving outward, and then sets
// it exactly on that bound. The bounds may come in either order.
bool JointItem::CheckEndActionFlag(float& value, float low, float high) {
    const float lo = std::min(low, high), hi = std::max(low, high);
    const float m = StepLength() * static_cast<float>(actionDirection);
    if (value <= lo && m < 0) {
        value = lo;
        return true;
    }
    if (value >= hi && m > 0) {
        value = hi;
        return true;
    }
    return false;
}

void JointItem::StepAction(int direction) {
    // A joint that depends on others is not stepped by its own speed; it is refreshed when one of
    // them has moved.
    if (!checkFreshRelativeList.empty()) {
        FreshItem(false);
        return;
    }
    float value = GetCurrentValue() + StepLength() * static_cast<float>(direction);
    // The target splits the range in two, so it is the upper bound of the first test and the lower
    // bound of the second. With limits 0 to 90 and target 60, a step up to 60.5 is caught by the
    // first and a step down to 59.5 by the second; both become 60.
    if (CheckEndActionFlag(value, actionLimit.x, targetValue) || CheckEndActionFlag(value, targetValue, actionLimit.y))
        EndAction();
    SetCurrentValue(value);
}

// Writes the active axis alone. The other two components keep their values, which lets subclasses
// apply the whole vector to the transform.
void JointItem::StoreClamped(float value) {
    if (value < actionLimit.x) value = actionLimit.x;
    else if (value > actionLimit.y) value = actionLimit.y;
    ActiveAxis(actionCurrentValue) = value;
}

// The base joint just stores the number; subclasses override this to move something.
void JointItem::SetCurrentValue(float value) { StoreClamped(value); }

void JointItem::EndAction() {
    SetActionDirection(0, targetValue);
    FinishItem(gameObject());
}

void JointItem::FinishItem(engine::GameObject* finished) {
    if (!endActionCallBack) return;
    subJointItemFinishObjects.push_back(finished);
    // The joint's own end counts as one report beside those of its sub joints: with two sub joints
    // the third report releases the callback.
    if (subJointItemFinishObjects.size() < subJointItem.size() + 1) return;
    // Told once: a later end of this joint (a close target, a percentage driver) must not repeat it.
    JointEndCallback callback = std::move(endActionCallBack);
    // A moved-from function has no guaranteed state, so it is emptied explicitly, and before the
    // call, so that the callback may start a new action with its own callback.
    endActionCallBack = nullptr;
    callback(gameObject());
}

// Repeating the present direction and target changes nothing, and a stop leaves targetValue as it
// was. A new target in the same direction goes through the end test again.
void JointItem::SetActionDirection(int direction, float newTarget) {
    if (direction == actionDirection) {
        if (direction == 0 || newTarget == targetValue) return;
    } else if (direction == 0) {
        actionDirection = 0;
        return;
    }
    const float p = GetPercentValue();
    const float s = Sign(actionSpeed);
    // The product with the sign of the speed is the real sense of motion. Moving up from 100
    // percent or down from 0 percent is refused, and the old target is then kept.
    if ((direction * s > 0 && p == 100.0f) || (direction * s < 0 && p == 0.0f)) direction = 0;
    actionDirection = direction;
    if (direction != 0) targetValue = newTarget;
}

void JointItem::SetTargetValue(float value, bool immediately) {
    // Reports from an earlier action must not count toward this one.
    subJointItemFinishObjects.clear();
    targetValue = value;
    // Less than one step away there is nothing left to animate, so the value is set directly and
    // the action ends here.
    const bool close = std::fabs(value - GetCurrentValue()) < std::fabs(StepLength());
    if (close || immediately) {
        SetCurrentValue(value);
        // An immediate jump from further away stays silent: it neither stops a running direction
        // nor calls the callback.
        if (close) EndAction();
        return;
    }
    const int direction = CompareWithCurrentValue(value);
    SetActionDirection(direction, value);
    // Catches very slow joints: at a step of 0.002 a distance of 0.005 is not close, yet it lies
    // inside the 0.01 tolerance and gives no direction. Without this the callback would never
    // come.
    if (direction == 0) EndAction();
}

void JointItem::BeginAction(float percent, JointEndCallback callback) {
    // Stored before the target is set, because SetTargetValue may end the action at once and needs
    // it.
    endActionCallBack = std::move(callback);
    // Writing the value back pulls it inside the limits and applies it before the motion starts.
    SetCurrentValue(GetCurrentValue());
    // Has to come before the sub joints start, since it clears the list that their reports are
    // collected in.
    SetTargetValue(GetValueFromPercent(percent), false);
    // The callback holds a reference that is checked on use, so a late report does nothing once
    // this joint is destroyed.
    const engine::Ref<JointItem> self(this);
    const auto subs = subJointItem;
    for (const JointItemConfigure& c : subs)
        c.BeginAction([self](engine::GameObject* finished) {
            if (JointItem* j = self.Get()) j->FinishItem(finished);
        });
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(RotateLocalItem, JointItem)
void RotateLocalItem::Describe(engine::TypeBuilder<RotateLocalItem>& t) {
    t.Field("unlimit", &RotateLocalItem::unlimit);
    t.Method("ToggleUnlimit", &RotateLocalItem::ToggleUnlimit);
}

// The limits must span exactly 360, as 0 to 360 or -180 to 180 do.
bool RotateLocalItem::CheckRotationLoop() const { return unlimit && Length() == 360.0f; }

// Brings the angle into one turn from the lower limit. With limits -180 to 180, 190 becomes -170;
// -190 first leaves a remainder of -10, which is raised to 350 and gives 170.
float RotateLocalItem::Wrap(float value) const {
    float m = std::fmod(value - actionLimit.x, 360.0f);
    if (m < 0) m += 360.0f;
    return actionLimit.x + m;
}

bool RotateLocalItem::CheckEndActionFlag(float& value, float low, float high) {
    if (CheckRotationLoop()) {
        // An endless turn has no bound to reach, so it goes on until its direction is set to 0.
        value = Wrap(value);
        return false;
    }
    return JointItem::CheckEndActionFlag(value, low, high);
}

void RotateLocalItem::SetActionDirection(int direction, float newTarget) {
    // SetTargetValue stores the target before it comes here, so the two are equal and the joint
    // can stop there. A direct call with another target, such as the far one of the percent
    // controller, turns a full circle into endless rotation.
    if (Length() == 360.0f && newTarget != targetValue) unlimit = true;
    if (CheckRotationLoop() && direction != 0) {
        // A full circle has no end to refuse: a turntable standing at its lower limit turns either way.
        if (direction == actionDirection && newTarget == targetValue) return;
        actionDirection = direction;
        targetValue = newTarget;
        return;
    }
    JointItem::SetActionDirection(direction, newTarget);
}

void RotateLocalItem::SetTargetValue(float value, bool immediately) {
    // A motion to a given angle must be able to end, which the endless mode would prevent. An
    // immediate jump leaves the mode alone.
    if (!immediately) unlimit = false;
    JointItem::SetTargetValue(value, immediately);
}

void RotateLocalItem::SetCurrentValue(float value) {
    // Wrapped before the clamp: with limits 0 to 360, 370 becomes 10, while clamping first would
    // hold it at 360.
    if (CheckRotationLoop()) value = Wrap(value);
    StoreClamped(value);
    Root()->SetLocalEulerAngles(actionCurrentValue);
    // Comes after the rotation, because connected joints may measure or aim from the new pose.
    FreshConnectedItem();
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(LineItem, JointItem)
void LineItem::Describe(engine::TypeBuilder<LineItem>& t) {
    t.Field("targetConnect", &LineItem::targetConnect);
    t.Field("targetPointLocalPosition", &LineItem::targetPointLocalPosition);
    t.Field("initLength", &LineItem::initLength);
}

// The line is shortest with its sections drawn in and longest with them all out: an initLength of
// 2 and two sections of 1.5 give limits 2 and 5.
void LineItem::CaculateLineItemLimit() {
    actionLimit = {initLength, initLength};
    for (const auto& c : connectedItems)
        if (const JointItem* j = c.Get()) actionLimit.y += j->Length();
}

float LineItem::GetDistance() {
    engine::Transform* target = targetConnect.Get();
    if (target == nullptr) return 0;
    // Measured from the root in its local frame and then scaled back, so the root's own scale does
    // not change the length.
    targetPointLocalPosition = Root()->InverseTransformPoint(target->position());
    LocalScalePositionToNormalScale(targetPointLocalPosition);
    const float d = glm::length(targetPointLocalPosition);
    engine::Log(gameObject()->name() + " Distance " + engine::text::FormatFloat(d), this);
    return d;
}

void LineItem::FreshItem() {
    if (targetConnect) SetCurrentValue(GetDistance());
}

void LineItem::SetCurrentValue(float value) {
    StoreClamped(value);
    // The share of the extension is passed to the sections alike: with limits 2 to 5 a length of
    // 3.5 is 50 percent, and each section goes at once to the middle of its own range.
    const float q = std::clamp(GetPercentValue(), 0.0f, 100.0f) / 100.0f;
    const auto snapshot = connectedItems;
    for (const auto& c : snapshot)
        if (JointItem* j = c.Get()) j->SetTargetValue(j->GetValueFromPercent(q * 100.0f), true);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(TowardSupportItem, JointItem)
void TowardSupportItem::Describe(engine::TypeBuilder<TowardSupportItem>& t) {
    t.Field("targetConnect", &TowardSupportItem::targetConnect);
    t.Field("rotationAdjust", &TowardSupportItem::rotationAdjust);
    t.Field("rotationAdjustValue", &TowardSupportItem::rotationAdjustValue);
}

void TowardSupportItem::Reset() {
    std::string name = gameObject()->name();
    // Replaces the first "Root" alone, so "ArmRoot" looks for a sibling "ArmTarget". A name
    // without it is searched for unchanged.
    if (const size_t at = name.find("Root"); at != std::string::npos) name.replace(at, 4, "Target");
    if (engine::Transform* parent = transform()->parent()) {
        for (engine::Transform* sibling : parent->children())
            if (sibling != transform() && sibling->gameObject()->name() == name) {
                targetConnect = sibling;
                break;
            }
    }
    JointItem::Reset();
}

void TowardSupportItem::TowardLookAtForward() {
    engine::Transform* target = targetConnect.Get();
    if (target == nullptr) return;
    engine::Transform* root = Root();
    // Looking along its own up keeps the roll it already has, as far as the new direction allows.
    root->LookAt(target->position(), root->up());
    if (rotationAdjust) root->Rotate(rotationAdjustValue, engine::Space::Self);
    // The far end takes the final rotation, adjustment included, so that both halves stay in line.
    target->SetRotation(root->rotation());
}

void TowardSupportItem::FreshItem() {
    TowardLookAtForward();
    FreshConnectedItem();
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(JointItemSequenceAction, engine::Component)
void JointItemSequenceAction::Describe(engine::TypeBuilder<JointItemSequenceAction>& t) {
    t.Property("begineEvent", &JointItemSequenceAction::begineEventBinding, &JointItemSequenceAction::SetBegineEventBinding);
    t.Property("finishEvent", &JointItemSequenceAction::finishEventBinding, &JointItemSequenceAction::SetFinishEventBinding);
    t.Field("sequenceAction", &JointItemSequenceAction::sequenceAction);
    t.Field("sequenceActionSynchronization", &JointItemSequenceAction::sequenceActionSynchronization);
    t.Method("BeginSequenceAction", static_cast<void (JointItemSequenceAction::*)()>(&JointItemSequenceAction::BeginSequenceAction));
    t.Method("ReverseSequence", &JointItemSequenceAction::ReverseSequence);
    t.Method("Init", &JointItemSequenceAction::Init);
}

// A start during a running sequence is ignored, and its callback is dropped with it.
void JointItemSequenceAction::BeginSequenceAction(std::function<void()> callback) {
    if (inSequenceActionState) return;
    begineEvent.Invoke(this);
    currentActionList.clear();
    sequenceActionCallBack = std::move(callback);
    // Set before the first step, since a step may finish inside ExecuteIndexAction and its report
    // is ignored while the flag is off.
    inSequenceActionState = true;
    if (sequenceAction.empty()) {
        Finish();
        return;
    }
    ExecuteIndexAction(0);
}

void JointItemSequenceAction::Init() {
    for (const JointItemConfigure& c : sequenceAction) c.Init();
}

// Starts the step and the parallel group of the same index. Only the step reports back, so the
// group never holds up the sequence.
void JointItemSequenceAction::ExecuteIndexAction(int index) {
    if (index < 0) return;
    const auto i = static_cast<size_t>(index);
    if (i < sequenceAction.size()) {
        const engine::Ref<JointItemSequenceAction> self(this);
        // A copy, because the step can finish at once and its callbacks may reorder the list while
        // it is still in use.
        const JointItemConfigure step = sequenceAction[i];
        step.BeginAction([self](engine::GameObject* finished) {
            if (JointItemSequenceAction* s = self.Get()) s->SequenceActionFinish(finished);
        });
    }
    if (i < sequenceActionSynchronization.size()) {
        const JointItemParallelAction group = sequenceActionSynchronization[i];
        group.BeginAction();
    }
}

void JointItemSequenceAction::SequenceActionFinish(engine::GameObject* finished) {
    // A report after the end (or before any start) would finish the sequence a second time.
    if (sequenceAction.empty() || !inSequenceActionState) return;
    currentActionList.push_back(finished);
    if (currentActionList.size() < sequenceAction.size()) {
        // The number of reports is also the index of the next step: after the first of three it is
        // 1, and the third leads to Finish.
        ExecuteIndexAction(static_cast<int>(currentActionList.size()));
        return;
    }
    Finish();
}

void JointItemSequenceAction::Finish() {
    // The flag is still set here, so a listener that starts this sequence again is ignored. The
    // callback below runs after it is cleared and can start it.
    finishEvent.Invoke(this);
    inSequenceActionState = false;
    // Moved out before the call, so that a restart from inside the callback can store a new one.
    std::function<void()> callback = std::move(sequenceActionCallBack);
    sequenceActionCallBack = nullptr;
    if (callback) callback();
}

void JointItemSequenceAction::ReverseSequence() {
    // Empty groups fill the gaps so that each group stays with its step. With three steps and one
    // group, the group moves from index 0 to 2 together with its step.
    while (sequenceActionSynchronization.size() < sequenceAction.size())
        sequenceActionSynchronization.emplace_back();
    std::reverse(sequenceAction.begin(), sequenceAction.end());
    std::reverse(sequenceActionSynchronization.begin(), sequenceActionSynchronization.end());
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(JointItemTargetPercentControl, engine::Component)
void JointItemTargetPercentControl::Describe(engine::TypeBuilder<JointItemTargetPercentControl>& t) {
    t.Field("targetPercentValue", &JointItemTargetPercentControl::targetPercentValue);
    t.Field("currentPercentValue", &JointItemTargetPercentControl::currentPercentValue);
    t.Field("itemList", &JointItemTargetPercentControl::itemList);
    t.Field("immediatelyFlag", &JointItemTargetPercentControl::immediatelyFlag);
    t.Field("reverseSliderValue", &JointItemTargetPercentControl::reverseSliderValue);
    t.Method("SetTargetPercentValue", static_cast<void (JointItemTargetPercentControl::*)()>(
                                          &JointItemTargetPercentControl::SetTargetPercentValue));
    t.Method("SetSpeedByTime", &JointItemTargetPercentControl::SetSpeedByTime);
    t.Method("OnSliderValueControl", &JointItemTargetPercentControl::OnSliderValueControl);
    t.Method("SetActionDirection", &JointItemTargetPercentControl::SetActionDirection);
}

void JointItemTargetPercentControl::Start() {
    for (const auto& r : itemList)
        if (JointItem* j = r.Get()) {
            // Init comes first because it reads the present pose into the stored vector; run
            // afterwards, it could replace the value just set.
            j->Init();
            j->SetTargetValue(j->GetValueFromPercent(targetPercentValue), true);
        }
}

void JointItemTargetPercentControl::Update() {
    // Writing targetPercentValue is enough to move the joints; the next update notices the
    // difference.
    if (targetPercentValue != currentPercentValue) SetTargetPercentValue(targetPercentValue, immediatelyFlag);
}

void JointItemTargetPercentControl::GetJointItems() {
    itemList.clear();
    for (JointItem* j : GetComponentsInChildren<JointItem>(true)) itemList.emplace_back(j);
}

void JointItemTargetPercentControl::SetTargetPercentValue(float percent, bool immediately) {
    // The raw percentage is stored, not the clamped one. For 120 the joints go to 100 percent, but
    // a stored 100 would differ from the target in every update and send it again.
    currentPercentValue = percent;
    const float fraction = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    for (const auto& r : itemList)
        if (JointItem* j = r.Get()) j->SetTargetValue(j->GetValueFromPercent(fraction * 100.0f), immediately);
}

// Gives every joint the speed for its own range, so they cover their ranges in the same time: in 3
// s a range of 90 gets speed 30 and one of 1.5 gets 0.5.
void JointItemTargetPercentControl::SetSpeedByTime(float seconds) {
    for (const auto& r : itemList)
        if (JointItem* j = r.Get()) j->actionSpeed = std::fabs(j->Length() / seconds);
}

void JointItemTargetPercentControl::OnSliderValueControl(engine::ui::Slider* slider) {
    if (slider == nullptr) return;
    // The slider's value is taken as a percentage as it stands. Reversed, a maximum of 100 and a
    // value of 30 give 70.
    targetPercentValue = reverseSliderValue ? slider->maxValue - slider->value() : slider->value();
}

void JointItemTargetPercentControl::SetActionDirection(int direction) {
    for (const auto& r : itemList)
        if (JointItem* j = r.Get()) {
            // The target lies far outside the limits, so with a positive speed the joint does not
            // arrive; its stored value is held at the limit until the direction changes.
            if (direction != 0) j->SetActionDirection(direction, static_cast<float>(direction) * FLT_MAX);
            else j->SetActionDirection(0, j->targetValue);
        }
}

}  // namespace JointItems

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(MoveLocalItem, JointItems::JointItem)
void MoveLocalItem::Describe(engine::TypeBuilder<MoveLocalItem>&) {}

// Reads all three coordinates, so that writing the vector back later leaves the two inactive axes
// in place.
void MoveLocalItem::Init() { actionCurrentValue = Root()->localPosition(); }

void MoveLocalItem::SetCurrentValue(float value) {
    StoreClamped(value);
    Root()->SetLocalPosition(actionCurrentValue);
    // Passed on after the move, so that connected joints measure from the new position.
    FreshConnectedItem();
}

ENGINE_COMPONENT(ScaleLocalItem, JointItems::JointItem)
void ScaleLocalItem::Describe(engine::TypeBuilder<ScaleLocalItem>& t) {
    t.Field("targetConnect", &ScaleLocalItem::targetConnect);
    t.Field("targetPointLocalPosition", &ScaleLocalItem::targetPointLocalPosition);
    t.Field("unitLength", &ScaleLocalItem::unitLength);
}

void ScaleLocalItem::Reset() {
    JointItem::Reset();
    AutoFindTarget();
}

void ScaleLocalItem::Init() { actionCurrentValue = Root()->localScale(); }

void ScaleLocalItem::AutoFindTarget() {
    const std::string name = gameObject()->name() + "Target";
    engine::Transform* found = transform()->Find(name);
    if (found == nullptr && transform()->parent()) found = transform()->parent()->Find(name);
    // A failed search leaves an earlier target in place.
    if (found) targetConnect = found;
}

float ScaleLocalItem::GetDistance() {
    engine::Transform* target = targetConnect.Get();
    if (target == nullptr) return 0;
    targetPointLocalPosition = Root()->InverseTransformPoint(target->position());
    // Multiplying by the scale makes the distance independent of the present stretch, so a refresh
    // does not feed on its own result.
    LocalScalePositionToNormalScale(targetPointLocalPosition);
    return glm::length(targetPointLocalPosition);
}

void ScaleLocalItem::CaculateUnitLength() {
    actionCurrentValue = Root()->localScale();
    const float v = GetCurrentValue();
    // Finds the length at scale 1: a distance of 3 at scale 1.5 gives 2. FreshItem then turns a
    // distance of 5 into scale 2.5. A zero scale leaves unitLength as it was.
    if (std::fabs(v) > std::numeric_limits<float>::denorm_min()) unitLength = GetDistance() / v;
}

void ScaleLocalItem::FreshItem() {
    // A zero scale would make the local frame singular; measure from scale 1.
    if (GetCurrentValue() == 0) SetCurrentValue(1);
    // Without a target or a measured unit length there is no scale to derive, so the present one
    // stays.
    if (!targetConnect || unitLength == 0) return;
    SetCurrentValue(GetDistance() / unitLength);
}

void ScaleLocalItem::SetCurrentValue(float value) {
    StoreClamped(value);
    Root()->SetLocalScale(actionCurrentValue);
    FreshConnectedItem();
}
