#pragma once
// Advances a promotion carousel by itself while nobody touches the screen: after actionIntervalAfterPointUp
// seconds without a touch it steps a paged list one page (through its page select) or scrolls a plain scroll view
// by one element, then again every actionIntervalAfterPreAction seconds, bouncing (Yoyo) or jumping back
// (Restart) at the ends, and raises addtionActionAfterAutoAction after each step. Any touch (on the desktop a held
// mouse button) restarts the wait.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"
#include "promotion/promot_scroll_list_page_select.h"

namespace Quillet {

class EmptyTouchAutoActionDeal : public engine::Component {
    ENGINE_TYPE(EmptyTouchAutoActionDeal)

public:
    using LoopType = engine::tween::LoopType;

    engine::Ref<engine::ui::Text> testInfo;
    bool ignoreTimeScale = true;
    float detectTouchDelay = 0;
    float detectTouchDelayLeft = 0;
    float actionIntervalAfterPointUp = 2;
    float actionIntervalAfterPreAction = 1;
    float nextActionTimeLeft = -1;
    engine::ui::UiEvent<> addtionActionAfterAutoAction;
    engine::EventBinding addtionActionBinding() const { return addtionActionAfterAutoAction.binding; }
    void SetAddtionActionBinding(engine::EventBinding b) { addtionActionAfterAutoAction.binding = std::move(b); }
    int moveDirection = 1;
    LoopType moveLoopType = LoopType::Restart;
    int maxPageOffset = 0;
    engine::Ref<PromotScrollListPageSelect> pageSelect;
    engine::Ref<engine::ui::ScrollRect> scrollRect;
    int elementOffset = 100;
    float scrollContentTweenDuration = 0.5f;
    bool alwayCaculatePositionRange = false;
    engine::ui::Axis scrollAxis = engine::ui::Axis::Horizontal;
    engine::Vector2 contentPositionRange{0, 0};
    engine::tween::TweenHandle preTweener;

    static int currentScreenTouchCount();
    float deltaTime() const;

    void TriggerAutoAction();
    void CheckTriggePageStepAction();
    void CheckTriggerScrollRectScrollContent();
    void CaculateScrollRectContentPositionRange();
    void FreshTestInfo();
    // The authoring set-up: the page select or scroll view below, and a scroll step of one element.
    void CheckPageSelectOrScrollItemInfo();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float ResetTime() const;
};

}  // namespace Quillet
