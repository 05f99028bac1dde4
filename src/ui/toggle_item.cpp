/*
 * Moves one transform value in a straight line between two stored ends. Toggle records the wanted
 * state and calls FreshItem, which Update then repeats each frame; it reads the value through
 * nowValue, computes one step and writes it through SetNowValue. Both accessors share _cacheValue,
 * which lets Euler angles be tracked continuously instead of being read back from the transform.
 */
#include "ui/toggle_item.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

ENGINE_COMPONENT(ToggleItem, engine::Component)

void ToggleItem::Describe(engine::TypeBuilder<ToggleItem>& t) {
    t.Field("tweenItemRoot", &ToggleItem::tweenItemRoot);
    t.Field("itemType", &ToggleItem::itemType);
    t.Field("showValue", &ToggleItem::showValue);
    t.Field("hideValue", &ToggleItem::hideValue);
    t.Field("showSpeed", &ToggleItem::showSpeed);
    t.Field("hideSpeed", &ToggleItem::hideSpeed);
    t.Field("inShowing", &ToggleItem::inShowing);
    t.Method("Toggle", static_cast<void (ToggleItem::*)(bool)>(&ToggleItem::Toggle));
    t.Method("ToggleInverse", static_cast<void (ToggleItem::*)()>(&ToggleItem::ToggleInverse));
    t.Method("SetToShowValue", &ToggleItem::SetToShowValue);
    t.Method("SetToHideValue", &ToggleItem::SetToHideValue);
}

engine::ui::RectTransform* ToggleItem::tweenItemRectRoot() {
    // The cast runs once and its result is kept while that rectangle lives. For a plain transform
    // it yields null, and the callers fall back to the local position.
    if (!_tweenItemRectRoot) _tweenItemRectRoot = dynamic_cast<engine::ui::RectTransform*>(tweenItemRoot.Get());
    return _tweenItemRectRoot.Get();
}

engine::Vector3 ToggleItem::nowValue() {
    engine::Transform* t = tweenItemRoot.Get();
    if (!t) return {0, 0, 0};
    const engine::Vector3 zero{0, 0, 0};
    switch (itemType) {
        case ItemType::AnchoredPosition3D:
            if (engine::ui::RectTransform* rect = tweenItemRectRoot()) _cacheValue = rect->anchoredPosition3D();
            else _cacheValue = t->localPosition();
            break;
        case ItemType::Position: _cacheValue = t->position(); break;
        // A turn in progress goes on from the cached angles: read back, they would lie in [0, 360).
        case ItemType::EulerAngle:
            // A zero cache counts as not yet read, so the transform is asked again. Otherwise the
            // cache wins: halfway from 0 to -90 it holds -45, where a read-back of 315 would send
            // the turn the long way round. A rotation set from elsewhere therefore goes unnoticed
            // while the cache is non-zero.
            if (_cacheValue == zero) _cacheValue = t->eulerAngles();
            break;
        case ItemType::LocalPosition: _cacheValue = t->localPosition(); break;
        case ItemType::LocalEulerAngle:
            if (_cacheValue == zero) _cacheValue = t->localEulerAngles();
            break;
        case ItemType::LocalScale: _cacheValue = t->localScale(); break;
        default:
            engine::LogError("Unknow Type", this);
            _cacheValue = zero;
    }
    return _cacheValue;
}

void ToggleItem::SetNowValue(engine::Vector3 value) {
    engine::Transform* t = tweenItemRoot.Get();
    if (!t) return;
    // Cached as given, before the transform can normalize the angles, because nowValue continues
    // Euler turns from this number.
    _cacheValue = value;
    switch (itemType) {
        case ItemType::AnchoredPosition3D:
            if (engine::ui::RectTransform* rect = tweenItemRectRoot()) rect->SetAnchoredPosition3D(value);
            else t->SetLocalPosition(value);
            break;
        case ItemType::Position: t->SetPosition(value); break;
        case ItemType::EulerAngle: t->SetEulerAngles(value); break;
        case ItemType::LocalPosition: t->SetLocalPosition(value); break;
        case ItemType::LocalEulerAngle: t->SetLocalEulerAngles(value); break;
        case ItemType::LocalScale: t->SetLocalScale(value); break;
        default: engine::LogError("Unknow Type", gameObject());
    }
}

void ToggleItem::FreshItem(bool withoutTween) {
    if (!tweenItemRoot) return;
    const engine::Vector3 target = targetValue();
    if (withoutTween) {
        SetNowValue(target);
        return;
    }
    const engine::Vector3 now = nowValue();
    const engine::Vector3 d = target - now;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Unscaled time keeps the movement running while game time is paused. At speed 500 and a 0.02
    // s frame the step is 10 units.
    const float step = targetSpeed() * static_cast<float>(engine::Time::unscaledDeltaTime);
    // Landing exactly on the target prevents overshoot: with 8 units left and a step of 10, the
    // target itself is written. At rest this branch still writes the target every frame.
    if (distance <= step || distance == 0) SetNowValue(target);
    else if (step > 0) SetNowValue(now + d * (step / distance));
}

void ToggleItem::Toggle(bool flag) { Toggle(flag, false); }
void ToggleItem::Toggle(bool flag, bool withoutTween) {
    inShowing = flag;
    // Without a jump this already takes one step, in addition to the one Update makes.
    FreshItem(withoutTween);
}
void ToggleItem::ToggleInverse() { ToggleInverse(false); }
void ToggleItem::ToggleInverse(bool withoutTween) { Toggle(!inShowing, withoutTween); }
void ToggleItem::SetToShowValue() { Toggle(true, true); }
void ToggleItem::SetToHideValue() { Toggle(false, true); }
// Captures the value without changing the state. While showing, this also makes the current value
// the target, so a movement in progress ends here.
void ToggleItem::GetShowValue() { showValue = nowValue(); }
void ToggleItem::GetHideValue() { hideValue = nowValue(); }

void ToggleItem::Toggle(const std::vector<engine::Ref<ToggleItem>>& items, bool flag, bool withoutTween) {
    for (const auto& i : items) ToggleItemState(i.Get(), flag, withoutTween);
}

void ToggleItem::ToggleItemState(ToggleItem* item, bool flag, bool withoutTween) {
    if (item) item->Toggle(flag, withoutTween);
}

void ToggleItem::Update() { FreshItem(false); }
