/*
 * Carries out an automatic step whenever the screen has gone untouched for long enough, such as
 * turning a page or sliding a scroll list by one element. Update runs the countdown, refills it
 * while a touch is held and calls TriggerAutoAction when it runs out. That method refills the
 * countdown, moves whichever targets are set and then invokes the additional action. Both movers
 * share moveDirection and moveLoopType, so a Yoyo turn in one also changes the direction of the
 * other. CheckPageSelectOrScrollItemInfo fills in the targets and the step size from the child
 * objects.
 */
#include "promotion/empty_touch_auto_action_deal.h"

#include <algorithm>
#include <cmath>

#include "engine/base/text.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "ui/scroll_rect_adjust.h"
#include "ui/tween_enum_names.h"

namespace Quillet {

ENGINE_COMPONENT(EmptyTouchAutoActionDeal, engine::Component)

void EmptyTouchAutoActionDeal::Describe(engine::TypeBuilder<EmptyTouchAutoActionDeal>& t) {
    t.Field("testInfo", &EmptyTouchAutoActionDeal::testInfo);
    t.Field("ignoreTimeScale", &EmptyTouchAutoActionDeal::ignoreTimeScale);
    t.Field("detectTouchDelay", &EmptyTouchAutoActionDeal::detectTouchDelay);
    t.Field("actionIntervalAfterPointUp", &EmptyTouchAutoActionDeal::actionIntervalAfterPointUp);
    t.Field("actionIntervalAfterPreAction", &EmptyTouchAutoActionDeal::actionIntervalAfterPreAction);
    // Registered as a property, so a write goes through SetAddtionActionBinding; the fields around
    // it are bound straight to their members.
    t.Property("addtionActionAfterAutoAction", &EmptyTouchAutoActionDeal::addtionActionBinding,
               &EmptyTouchAutoActionDeal::SetAddtionActionBinding);
    t.Field("moveDirection", &EmptyTouchAutoActionDeal::moveDirection);
    t.Field("moveLoopType", &EmptyTouchAutoActionDeal::moveLoopType);
    t.Field("maxPageOffset", &EmptyTouchAutoActionDeal::maxPageOffset);
    t.Field("pageSelect", &EmptyTouchAutoActionDeal::pageSelect);
    t.Field("scrollRect", &EmptyTouchAutoActionDeal::scrollRect);
    t.Field("elementOffset", &EmptyTouchAutoActionDeal::elementOffset);
    t.Field("scrollContentTweenDuration", &EmptyTouchAutoActionDeal::scrollContentTweenDuration);
    t.Field("alwayCaculatePositionRange", &EmptyTouchAutoActionDeal::alwayCaculatePositionRange);
    t.Field("scrollAxis", &EmptyTouchAutoActionDeal::scrollAxis);
    t.Method("TriggerAutoAction", &EmptyTouchAutoActionDeal::TriggerAutoAction);
    t.Method("CheckPageSelectOrScrollItemInfo", &EmptyTouchAutoActionDeal::CheckPageSelectOrScrollItemInfo);
}

int EmptyTouchAutoActionDeal::currentScreenTouchCount() {
    const int touches = engine::Input::touchCount();
    // The mouse: the left button already counts as touch 0; a held right button counts one more.
    return touches + (engine::Input::GetMouseButton(1) ? 1 : 0);
}

// With ignoreTimeScale set, the countdown goes on while the game's time is slowed or stopped.
float EmptyTouchAutoActionDeal::deltaTime() const {
    return static_cast<float>(ignoreTimeScale ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime);
}

// The wait after a touch. Zero or less in actionIntervalAfterPointUp means no separate wait, so
// the interval between automatic actions is used.
float EmptyTouchAutoActionDeal::ResetTime() const {
    return actionIntervalAfterPointUp > 0 ? actionIntervalAfterPointUp : actionIntervalAfterPreAction;
}

void EmptyTouchAutoActionDeal::Start() {
    detectTouchDelayLeft = detectTouchDelay;
    nextActionTimeLeft = ResetTime();
}

// The tween moves the content, not this component, so it has to be stopped here explicitly.
void EmptyTouchAutoActionDeal::OnDestroy() { preTweener.Kill(); }

void EmptyTouchAutoActionDeal::Update() {
    const float dt = deltaTime();
    if (detectTouchDelayLeft > 0) detectTouchDelayLeft -= dt;
    if (currentScreenTouchCount() == 0) {
        nextActionTimeLeft -= dt;
        // The overshoot is not carried over: a countdown at -0.006 triggers and then restarts from
        // the full interval.
        if (nextActionTimeLeft < 0) TriggerAutoAction();
    } else {
        // Refilled on every touched frame, so the wait is counted from the moment the last touch
        // ends.
        nextActionTimeLeft = ResetTime();
    }
    FreshTestInfo();
}

void EmptyTouchAutoActionDeal::FreshTestInfo() {
    engine::ui::Text* t = testInfo.Get();
    if (!t) return;
    using engine::text::Format;
    using engine::text::FormatFloat;
    t->SetText(gameObject()->name() + " -> TouchDelay " + FormatFloat(detectTouchDelay) + " -> DelayLeft " +
               Format(detectTouchDelayLeft, "F1") + " -> AfterPointUp " + FormatFloat(actionIntervalAfterPointUp) +
               "\n-> actionInterval " + FormatFloat(actionIntervalAfterPreAction) + " -> nextTimeLeft " +
               Format(nextActionTimeLeft, "F1") + ", Count1 " + std::to_string(currentScreenTouchCount()));
}

void EmptyTouchAutoActionDeal::TriggerAutoAction() {
    // Must come before the scroll step, which limits its tween to nextActionTimeLeft. Left for
    // later, the limit would be the spent, negative countdown and the content would jump.
    nextActionTimeLeft = actionIntervalAfterPreAction;
    if (pageSelect) CheckTriggePageStepAction();
    if (scrollRect) CheckTriggerScrollRectScrollContent();
    addtionActionAfterAutoAction.Invoke(this);
}

void EmptyTouchAutoActionDeal::CheckTriggePageStepAction() {
    PromotScrollListPageSelect* s = pageSelect.Get();
    if (!s) return;
    // The last page this may step forward to: 5 pages with a maxPageOffset of 1 give index 3.
    const int last = s->maxPage() - 1 - maxPageOffset;
    const int now = s->nowPage();
    bool atEnd = false;
    if (moveDirection == -1) {
        if (now != 0) s->PageStep(-1);
        else atEnd = true;
    } else if (moveDirection == 1) {
        if (now < last) s->PageStep(1);
        else atEnd = true;
    } else {
        // Other values go to PageStep as they are, with no end check and therefore no looping.
        s->PageStep(moveDirection);
    }
    if (!atEnd) return;
    if (moveLoopType == LoopType::Yoyo) {
        moveDirection = -moveDirection;
        // The turn and the first step back happen in the same trigger, so no interval passes
        // without movement.
        s->PageStep(moveDirection);
    } else {
        // Wraps to the opposite end: from page 0 going back to last, from last going forward to
        // page 0.
        s->SetAndClampNowPageIndex(now != 0 ? 0 : last);
    }
}

// Measures how far the content can travel along its scroll axis; x is then used as the low end and
// y as the high end. Without a scroll rect or content the old range stays. A scroll rect with no
// viewport is measured by its own rectangle.
void EmptyTouchAutoActionDeal::CaculateScrollRectContentPositionRange() {
    engine::ui::ScrollRect* s = scrollRect.Get();
    if (!s || !s->content) return;
    const int axis = ::ScrollRectAdjust::GetScrollRectDirectionAxis(s);
    scrollAxis = axis == 0 ? engine::ui::Axis::Horizontal : engine::ui::Axis::Vertical;
    engine::ui::RectTransform* view = s->viewport ? s->viewport.Get() : s->GetComponent<engine::ui::RectTransform>();
    ::ScrollRectAdjust::GetPositionRange(contentPositionRange, view, s->content.Get(), axis);
}

void EmptyTouchAutoActionDeal::CheckTriggerScrollRectScrollContent() {
    engine::ui::ScrollRect* s = scrollRect.Get();
    if (!s || !s->content) return;
    const float len2 = contentPositionRange.x * contentPositionRange.x + contentPositionRange.y * contentPositionRange.y;
    // A range of almost zero length counts as not measured yet. Otherwise the stored one is
    // reused, so content that changes size needs alwayCaculatePositionRange.
    if (alwayCaculatePositionRange || len2 < 1e-10f) CaculateScrollRectContentPositionRange();
    // Has to come before the position is read, so that the new step does not start from the middle
    // of the previous one.
    preTweener.Complete();
    engine::ui::RectTransform* content = s->content.Get();
    const bool horizontal = scrollAxis == engine::ui::Axis::Horizontal;
    const float a = horizontal ? content->anchoredPosition().x : content->anchoredPosition().y;
    const float lo = contentPositionRange.x, hi = contentPositionRange.y;
    const float step = static_cast<float>(elementOffset);
    float target = 0;
    // With a range of -300 to 0, a step of 120 and direction -1, content at -250 aims for -370 and
    // is clamped to -300. The next trigger finds it at the end: Yoyo turns round and aims for
    // -180, other loop types go to 0.
    const bool atEnd = (moveDirection == -1 && a <= lo) || (moveDirection == 1 && a >= hi);
    if (atEnd) {
        if (moveLoopType == LoopType::Yoyo) {
            moveDirection = -moveDirection;
            target = a + static_cast<float>(moveDirection) * step;
        } else {
            target = a <= lo ? hi : lo;
        }
    } else {
        target = a + static_cast<float>(moveDirection) * step;
    }
    // std::clamp needs its bounds in order, which min and max ensure even if the measured range is
    // reversed.
    target = std::clamp(target, std::min(lo, hi), std::max(lo, hi));
    // The slide must not outlast the wait for the next action: a duration of 0.5 with 0.3 left
    // becomes 0.3.
    const float duration = std::max(0.0f, std::min(scrollContentTweenDuration, nextActionTimeLeft));
    // Starts from the current position, so the coordinate across the scroll axis is kept.
    engine::Vector2 end = content->anchoredPosition();
    (horizontal ? end.x : end.y) = target;
    preTweener = engine::tween::Prop(content, &engine::ui::RectTransform::anchoredPosition,
                                     &engine::ui::RectTransform::SetAnchoredPosition, end, duration);
    preTweener.SetUpdate(ignoreTimeScale);
}

// Finds what to drive among the children. A page selector wins and ends the search; otherwise the
// first scroll rect is taken, and the step becomes the size of one element plus the gap to the
// next.
void EmptyTouchAutoActionDeal::CheckPageSelectOrScrollItemInfo() {
    if (auto* p = GetComponentInChildren<PromotScrollListPageSelect>(true)) {
        pageSelect = p;
        return;
    }
    auto* s = GetComponentInChildren<engine::ui::ScrollRect>(true);
    if (!s) return;
    scrollRect = s;
    const int axis = ::ScrollRectAdjust::GetScrollRectDirectionAxis(s);
    scrollAxis = axis == 0 ? engine::ui::Axis::Horizontal : engine::ui::Axis::Vertical;
    engine::ui::RectTransform* content = s->content.Get();
    if (!content) return;
    if (auto* grid = content->GetComponent<engine::ui::GridLayoutGroup>()) {
        const float v = axis == 0 ? grid->cellSize.x + grid->spacing.x : grid->cellSize.y + grid->spacing.y;
        // The fraction is cut off: a cell of 100.5 with a spacing of 10 gives 110.
        elementOffset = static_cast<int>(v);
        return;
    }
    float spacing = 0;
    if (auto* g = content->GetComponent<engine::ui::HorizontalOrVerticalLayoutGroup>()) spacing = g->spacing;
    float size = 0;
    // Only the first child is measured, so the step fits lists whose elements are all the same
    // size. Its LayoutElement is preferred to its current rectangle. With no children the step is
    // the spacing alone.
    if (content->childCount() > 0) {
        engine::Transform* first = content->GetChild(0);
        if (auto* le = first->gameObject()->GetComponent<engine::ui::LayoutElement>())
            size = ::ScrollRectAdjust::GetElementSizeValue(axis, le);
        else if (auto* rt = dynamic_cast<engine::ui::RectTransform*>(first))
            size = axis == 0 ? rt->rect().width : rt->rect().height;
    }
    elementOffset = static_cast<int>(spacing + size);
}

}  // namespace Quillet
