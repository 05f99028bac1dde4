/*
 * Runs the groups of a UITweenList as timed sequences and lets a UITBtnTrigger show or hide tweens
 * by name. A show first jumps elementList to its start values, a hide first refreshes
 * elementHideList, and both then go through StartSequence, which turns group order and delays into
 * start times and hands later groups to the tween library. The float overloads only record a
 * request in delayToShow, delayToHide and delayLeft; Update counts it down and then calls the
 * immediate form.
 */
#include "ui/ui_tween_list.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/record_registry.h"
#include "engine/core/time.h"
#include "engine/tween/tween_manager.h"

namespace Varnel::Widget {

ENGINE_COMPONENT(UITweenList, engine::Component)

using TweenElement = UITweenList::TweenElement;
ENGINE_RECORD(TweenElement)

void TweenElement::Describe(engine::RecordBuilder<TweenElement>& r) {
    r.Field("delayTime", &TweenElement::delayTime);
    r.Field("items", &TweenElement::items);
}

void UITweenList::Describe(engine::TypeBuilder<UITweenList>& t) {
    t.Field("isAutoPlay", &UITweenList::isAutoPlay);
    t.Field("ignoreInactiveItemDelay", &UITweenList::ignoreInactiveItemDelay);
    t.Field("ignoreTimeScale", &UITweenList::ignoreTimeScale);
    t.Field("showInterval", &UITweenList::showInterval);
    t.Field("hideInterval", &UITweenList::hideInterval);
    t.Field("hideElemntWithReverOrder", &UITweenList::hideElemntWithReverOrder);
    t.Field("elementList", &UITweenList::elementList);
    t.Field("elementHideList", &UITweenList::elementHideList);
    t.Method("StartShowTweens", &UITweenList::StartShowTweens);
    t.Method("StartHideTweens", &UITweenList::StartHideTweens);
    // ShowTweens and HideTweens are overloaded, so the cast picks the delayed form;
    // StartShowTweens and StartHideTweens expose the immediate one.
    t.Method("ShowTweens", static_cast<void (UITweenList::*)(float)>(&UITweenList::ShowTweens));
    t.Method("HideTweens", static_cast<void (UITweenList::*)(float)>(&UITweenList::HideTweens));
    t.Method("SetTweensInitShow", &UITweenList::SetTweensInitShow);
    t.Method("SetTweenInitHide", &UITweenList::SetTweenInitHide);
}

bool TweenElement::CheckIfActiveItems() const {
    // An empty group, or one whose tweens are all gone, yields false and so counts as inactive.
    return std::any_of(items.begin(), items.end(), [](const engine::Ref<UITween>& t) {
        const UITween* tween = t.Get();
        return tween && tween->gameObject()->activeSelf() && tween->gameObject()->activeInHierarchy();
    });
}

void UITweenList::Start() {
    if (isAutoPlay) ShowTweens();
}

void UITweenList::Update() {
    if (!delayToShow && !delayToHide) return;
    delayLeft -= static_cast<float>(engine::Time::unscaledDeltaTime);
    if (delayLeft > 0) return;
    delayLeft = -1;
    if (delayToShow) {
        // The flag is cleared before the call, so a new delayed request made while the sequence
        // starts is kept for later frames.
        delayToShow = false;
        ShowTweens();
    } else {
        delayToHide = false;
        HideTweens();
    }
}

float UITweenList::StartSequence(TweenEventMethod method, const std::vector<TweenElement>& groups,
                                 float interval) const {
    // A negative interval would let later groups start before earlier ones, so it counts as 0.
    interval = std::max(interval, 0.0f);
    int count = 0;
    float sum = 0;
    for (const TweenElement& group : groups) {
        // A skipped group takes no slot and adds no delay, so the next one moves up into its
        // place; its tweens are not started either. The test is made now, not when the group's
        // turn comes.
        if (ignoreInactiveItemDelay && !group.CheckIfActiveItems()) continue;
        sum += group.delayTime;
        // With interval 0.3 and delays 0, 0.5 and 0 the groups start at 0, 0.3 + 0.5 = 0.8 and 0.6
        // + 0.5 = 1.1, and the result is 0.5 + 0.9 = 1.4. The first one runs inside this call.
        const float start = interval * static_cast<float>(count) + sum;
        if (start > 0) {
            // The call belongs to the tween library: it outlives the list, and its captured tweens read as
            // absent once destroyed.
            UITween::TweenList items = group.items;
            engine::tween::DelayedCall(start, [method, items] { method(items, true); }, ignoreTimeScale);
        } else {
            method(group.items, true);
        }
        ++count;
    }
    return sum + interval * static_cast<float>(count);
}

void UITweenList::RebuildHideList() {
    // With the flag on, the hide list is overwritten at each hide, so its own content counts only
    // with the flag off. Groups keep their delayTime when reversed.
    if (!hideElemntWithReverOrder) return;
    elementHideList.assign(elementList.rbegin(), elementList.rend());
}

void UITweenList::ForEachGroup(const std::vector<TweenElement>& groups, TweenStateMethod method) {
    // A copy: a jump's event may edit the list.
    const std::vector<TweenElement> snapshot = groups;
    for (const TweenElement& group : snapshot) method(group.items);
}

float UITweenList::ShowTweens() {
    SetTweensInitShow();
    return StartSequence([](const UITween::TweenList& items, bool pre) { UITween::ShowTween(items, pre); },
                         elementList, showInterval);
}

float UITweenList::HideTweens() {
    RebuildHideList();
    return StartSequence([](const UITween::TweenList& items, bool pre) { UITween::HideTween(items, pre); },
                         elementHideList, hideInterval);
}

void UITweenList::ShowTweens(float delay) {
    delayToShow = true;
    delayToHide = false;
    delayLeft = delay;
}

void UITweenList::HideTweens(float delay) {
    delayToHide = true;
    delayToShow = false;
    delayLeft = delay;
}

void UITweenList::SetTweensInitShow() {
    ForEachGroup(elementList, [](const UITween::TweenList& items) { UITween::SetTweenShow(items); });
}

void UITweenList::SetTweenInitHide() {
    // Rebuilt first so that the jump covers the same groups, in the same order, as a following
    // HideTweens.
    RebuildHideList();
    ForEachGroup(elementHideList, [](const UITween::TweenList& items) { UITween::SetTweenTarget(items); });
}

// ---- UITBtnTrigger ----

ENGINE_COMPONENT(UITBtnTrigger, engine::Component)

void UITBtnTrigger::Describe(engine::TypeBuilder<UITBtnTrigger>& t) {
    t.Field("type", &UITBtnTrigger::type);
    t.Field("useShow", &UITBtnTrigger::useShow);
    t.Field("ids", &UITBtnTrigger::ids);
    t.Method("Trigger", &UITBtnTrigger::Trigger);
}

void UITBtnTrigger::OnPointerClick(const engine::ui::PointerEventData&) {
    if (type == UITweenButtonEventType::OnClick) Trigger();
}

void UITBtnTrigger::OnPointerDown(const engine::ui::PointerEventData&) {
    if (type == UITweenButtonEventType::OnDown) Trigger();
}

void UITBtnTrigger::OnPointerUp(const engine::ui::PointerEventData&) {
    if (type == UITweenButtonEventType::OnUp) Trigger();
}

void UITBtnTrigger::Trigger() {
    // The string views passed below point into this copy, so a tween event that edits ids cannot
    // invalidate them.
    const std::vector<std::string> names = ids;
    for (const std::string& id : names) {
        if (useShow) UITween::ShowTween(std::string_view(id), true);
        else UITween::HideTween(std::string_view(id), true);
    }
}

}  // namespace Varnel::Widget
