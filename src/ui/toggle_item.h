#pragma once
// One transform value (anchored position, world or local position, world or local Euler angles, local scale)
// moved between a shown and a hidden value: every frame it travels toward the value of its current state at
// that state's speed on real time; the withoutTween forms jump.
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine::ui {
class RectTransform;
}

class ToggleItem : public engine::Component {
    ENGINE_TYPE(ToggleItem)

    enum class ItemType { AnchoredPosition3D = 0, Position = 1, EulerAngle = 2, LocalPosition = 3,
                          LocalEulerAngle = 4, LocalScale = 5 };

    engine::Ref<engine::ui::RectTransform> _tweenItemRectRoot;  // cache of tweenItemRoot as a UI rectangle
    engine::Ref<engine::Transform> tweenItemRoot;               // the transform moved
    ItemType itemType = ItemType::AnchoredPosition3D;
    engine::Vector3 showValue{0, 0, 0}, hideValue{0, 0, 0};
    float showSpeed = 500;   // units per second toward showValue
    float hideSpeed = 0;     // units per second toward hideValue; <= 0: showSpeed
    bool inShowing = false;  // the wanted state
    engine::Vector3 _cacheValue{0, 0, 0};  // the last value read or written

    engine::ui::RectTransform* tweenItemRectRoot();
    engine::Vector3 targetValue() const { return inShowing ? showValue : hideValue; }
    float targetSpeed() const { return inShowing ? showSpeed : (hideSpeed > 0 ? hideSpeed : showSpeed); }
    engine::Vector3 nowValue();
    void SetNowValue(engine::Vector3 value);

    void Toggle(bool flag);
    void Toggle(bool flag, bool withoutTween);
    void ToggleInverse();
    void ToggleInverse(bool withoutTween);
    void SetToShowValue();
    void SetToHideValue();
    // Store the current value as the shown / hidden one.
    void GetShowValue();
    void GetHideValue();
    // Moves toward the target (at once with withoutTween).
    void FreshItem(bool withoutTween);

    static void Toggle(const std::vector<engine::Ref<ToggleItem>>& items, bool flag, bool withoutTween);
    static void ToggleItemState(ToggleItem* item, bool flag, bool withoutTween);

    void Update() override;
};

ENGINE_ENUM_NAMES(ToggleItem::ItemType, "AnchoredPosition3D", "Position", "EulerAngle", "LocalPosition",
                  "LocalEulerAngle", "LocalScale");
