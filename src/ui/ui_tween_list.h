#pragma once
// UITweenList plays groups of tweens one after another (a panel whose buttons fly in one by one and out again in
// reverse order); UITBtnTrigger shows or hides the tweens of some names on a click, press or release. Templates
// place both and bind StartShowTweens / StartHideTweens and the delayed forms to buttons and animation events.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/event_data.h"
#include "ui/ui_tween.h"

namespace engine {
template <class T>
class RecordBuilder;
}

namespace Varnel::Widget {

class UITweenList : public engine::Component {
    ENGINE_TYPE(UITweenList)

    // One group of the sequence: its tweens start together, delayTime after the group's slot (the delay adds
    // to every later group too).
    struct TweenElement {
        float delayTime = 0;
        std::vector<engine::Ref<UITween>> items;
        // Some tween of the group is present and its object active itself and in the hierarchy.
        bool CheckIfActiveItems() const;
        static void Describe(engine::RecordBuilder<TweenElement>& r);
    };
    // The operations applied to one group.
    using TweenEventMethod = void (*)(const UITween::TweenList& items, bool ignorePreState);
    using TweenStateMethod = void (*)(const UITween::TweenList& items);

    bool isAutoPlay = false;
    bool ignoreInactiveItemDelay = true;
    bool ignoreTimeScale = true;
    float showInterval = 0.3f;
    float hideInterval = 0.3f;
    bool hideElemntWithReverOrder = true;
    std::vector<TweenElement> elementList;
    std::vector<TweenElement> elementHideList;

    void Start() override;
    void Update() override;

    // Jumps every group to its show-start values, then starts the show sequence; returns its total time.
    float ShowTweens();
    // Starts the hide sequence (the show sequence reversed when hideElemntWithReverOrder); returns its time.
    float HideTweens();
    // Schedule the show (hide) sequence `delay` seconds of unscaled time later, replacing a pending one.
    void ShowTweens(float delay);
    void HideTweens(float delay);
    void StartShowTweens() { ShowTweens(); }
    void StartHideTweens() { HideTweens(); }
    void SetTweensInitShow();
    void SetTweenInitHide();

    bool delayPending() const { return delayToShow || delayToHide; }

private:
    // Starts `groups` at interval slots; returns the start of the slot after the last played group.
    float StartSequence(TweenEventMethod method, const std::vector<TweenElement>& groups, float interval) const;
    void RebuildHideList();
    static void ForEachGroup(const std::vector<TweenElement>& groups, TweenStateMethod method);

    bool delayToShow = false;
    bool delayToHide = false;
    float delayLeft = -1;
};

class UITBtnTrigger : public engine::Component,
                      public engine::ui::IPointerClickHandler,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler {
    ENGINE_TYPE(UITBtnTrigger)

    enum class UITweenButtonEventType : std::int32_t { OnClick = 0, OnUp = 1, OnDown = 2 };

    UITweenButtonEventType type = UITweenButtonEventType::OnClick;
    bool useShow = true;
    std::vector<std::string> ids{std::string()};

    void OnPointerClick(const engine::ui::PointerEventData& e) override;
    void OnPointerDown(const engine::ui::PointerEventData& e) override;
    void OnPointerUp(const engine::ui::PointerEventData& e) override;
    // Shows (or hides) the tweens of every name in ids, in order.
    void Trigger();
};

}  // namespace Varnel::Widget

ENGINE_ENUM_NAMES(Varnel::Widget::UITBtnTrigger::UITweenButtonEventType, "OnClick", "OnUp", "OnDown");
