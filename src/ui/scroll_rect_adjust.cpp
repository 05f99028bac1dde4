#include "ui/scroll_rect_adjust.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

ENGINE_COMPONENT(ScrollRectAdjust, engine::Component)

void ScrollRectAdjust::Describe(engine::TypeBuilder<ScrollRectAdjust>&) {}

int ScrollRectAdjust::GetScrollRectDirectionAxis(const engine::ui::ScrollRect* scroll) {
    if (!scroll) return 1;
    if (scroll->horizontal != scroll->vertical) return scroll->horizontal ? 0 : 1;
    engine::LogError(scroll->gameObject()->name() + "-> Unknow scroll Direction " +
                     std::to_string(engine::Time::realtimeSinceStartup));
    return scroll->horizontal ? 0 : 1;
}

float ScrollRectAdjust::GetElementSizeValue(int axis, const engine::ui::LayoutElement* preset) {
    if (!preset) return 0;
    return axis == 0 ? preset->minWidth : preset->minHeight;
}

void ScrollRectAdjust::GetPositionRange(engine::Vector2& range, float& freeMove, float& anchorShift,
                                        float& pivotShift, float viewSize, float contentSize, float anchorMin,
                                        float anchorMax, float pivot) {
    freeMove = std::max(0.0f, contentSize - viewSize);
    anchorShift = ((0.5f - anchorMax) * pivot + (0.5f - anchorMin) * (1 - pivot)) * viewSize;
    pivotShift = (pivot - 0.5f) * contentSize;
    range = engine::Vector2(-freeMove / 2, freeMove / 2) + engine::Vector2(anchorShift + pivotShift);
}

void ScrollRectAdjust::GetPositionRange(engine::Vector2& range, const engine::ui::RectTransform* view,
                                        const engine::ui::RectTransform* content, int axis) {
    if (!view || !content) {
        range = {0, 0};
        return;
    }
    float freeMove = 0, anchorShift = 0, pivotShift = 0;
    GetPositionRange(range, freeMove, anchorShift, pivotShift,
                     GetVectorAxisValue(axis, {view->rect().width, view->rect().height}),
                     GetVectorAxisValue(axis, {content->rect().width, content->rect().height}),
                     GetVectorAxisValue(axis, content->anchorMin()), GetVectorAxisValue(axis, content->anchorMax()),
                     GetVectorAxisValue(axis, content->pivot()));
}
