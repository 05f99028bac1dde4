/*
 * Watches the content of one scroll view each frame, turns a long enough pull past its end into
 * one event, and counts down the fade of a scrollbar group. Update samples the content's anchored
 * position, CheckOutRange recomputes the allowed range from the current rectangles and compares
 * the two, and the result drives a timer and a latch that are cleared together once the content is
 * back in range. The static range functions serve that check. The layout functions work out the
 * content size for a number of elements and can write it to the content.
 */
#include "ui/scroll_rect_adjust.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

ENGINE_COMPONENT(ScrollRectAdjust, engine::Component)

void ScrollRectAdjust::Describe(engine::TypeBuilder<ScrollRectAdjust>& t) {
    t.Field("scrollRect", &ScrollRectAdjust::scrollRect);
    t.Field("scrollRectRectTransform", &ScrollRectAdjust::scrollRectRectTransform);
    t.Field("contentRectTransform", &ScrollRectAdjust::contentRectTransform);
    t.Field("requestMoreContensEvent", &ScrollRectAdjust::requestMoreContensEvent);
    t.Field("minOutRangeDuration", &ScrollRectAdjust::minOutRangeDuration);
    t.Field("minOutRangeOffset", &ScrollRectAdjust::minOutRangeOffset);
    t.Field("autoHideFadeTime", &ScrollRectAdjust::autoHideFadeTime);
    t.Field("autoHideScrollInterval", &ScrollRectAdjust::autoHideScrollInterval);
    t.Field("autoHideScrollIntervalTimeLeft", &ScrollRectAdjust::autoHideScrollIntervalTimeLeft);
    t.Field("autoHideScrollbarCanvasGroup", &ScrollRectAdjust::autoHideScrollbarCanvasGroup);
    t.Method("InvokeRequestMoreContensEvent", &ScrollRectAdjust::InvokeRequestMoreContensEvent);
    t.Method("ResetAutoHideTimeLeft", &ScrollRectAdjust::ResetAutoHideTimeLeft);
    t.Method("GetItems", &ScrollRectAdjust::GetItems);
    t.Method("Reset", &ScrollRectAdjust::Reset);
}

namespace {

engine::Vector2 SizeOf(const engine::ui::RectTransform* rt) {
    if (!rt) return {0, 0};
    const engine::Rect r = rt->rect();
    return {r.width, r.height};
}

std::string RealTime() { return std::to_string(engine::Time::realtimeSinceStartup); }

}  // namespace

// --- The component

void ScrollRectAdjust::GetItems() {
    // References that are already set are kept, so a second call just fills gaps. Without a scroll
    // view the other two stay as they are.
    if (!scrollRect) scrollRect = GetComponent<engine::ui::ScrollRect>();
    engine::ui::ScrollRect* scroll = scrollRect.Get();
    if (!scroll) return;
    if (!scrollRectRectTransform) {
        engine::ui::RectTransform* view = scroll->viewport.Get();
        // A scroll view without a viewport is measured by its own rectangle.
        scrollRectRectTransform = view ? view : dynamic_cast<engine::ui::RectTransform*>(scroll->transform());
    }
    if (!contentRectTransform) contentRectTransform = scroll->content;
}

void ScrollRectAdjust::Update() {
    // Runs ahead of the scroll view check, so the fade also works where no scroll view was found.
    CheckAutoHideScrollBar();
    if (!scrollRect) return;
    if (engine::ui::RectTransform* content = contentRectTransform.Get())
        currentContentPosition = content->anchoredPosition();
    // CheckOutRange compares against currentContentPosition, so the position has to be sampled
    // first or the test would lag a frame behind.
    inOutRangeState = CheckOutRange();
    if (inOutRangeState) {
        currentOutRangeRangeTime += static_cast<float>(engine::Time::unscaledDeltaTime);
        // The latch gives one event per pull: with a duration of 0.5 it is raised in the first
        // frame whose summed time exceeds 0.5, and not again until a frame has found the content
        // back in range.
        if (!hasSendEvent && currentOutRangeRangeTime > minOutRangeDuration) InvokeRequestMoreContensEvent();
    } else {
        hasSendEvent = false;
        currentOutRangeRangeTime = 0;
    }
}

void ScrollRectAdjust::InvokeRequestMoreContensEvent() {
    // A direct call during a pull sets the latch too, and so takes the place of the timed event
    // for that pull.
    hasSendEvent = true;
    requestMoreContensEvent.Invoke();
}

bool ScrollRectAdjust::CheckOutRange() {
    engine::ui::ScrollRect* scroll = scrollRect.Get();
    const engine::ui::RectTransform* view = scrollRectRectTransform.Get();
    const engine::ui::RectTransform* content = contentRectTransform.Get();
    // A missing rectangle counts as in range, so Update clears the timer and the latch.
    if (!scroll || !view || !content) return false;
    scrollRectSize = SizeOf(view);
    contentSize = SizeOf(content);
    contentSizeOffset = {std::max(0.0f, contentSize.x - scrollRectSize.x),
                         std::max(0.0f, contentSize.y - scrollRectSize.y)};
    bool pulled = false;
    for (int axis = 0; axis < 2; ++axis) {
        // An axis that doesn't scroll is skipped and keeps the range and offsets it had before.
        if (!(axis == 0 ? scroll->horizontal : scroll->vertical)) continue;
        engine::Vector2& range = axis == 0 ? contentHorizontalPositionRange : contentVerticalPositionRange;
        float freeMove = 0, anchorShift = 0, pivotShift = 0;
        GetPositionRange(range, freeMove, anchorShift, pivotShift, GetVectorAxisValue(axis, scrollRectSize),
                         GetVectorAxisValue(axis, contentSize), GetVectorAxisValue(axis, content->anchorMin()),
                         GetVectorAxisValue(axis, content->anchorMax()), GetVectorAxisValue(axis, content->pivot()));
        (axis == 0 ? anchorPositionOffset.x : anchorPositionOffset.y) = anchorShift;
        (axis == 0 ? pivotPositionOffset.x : pivotPositionOffset.y) = pivotShift;
        // The far end is the low end of the range horizontally and the high end vertically. With a
        // vertical range of 0 to 200 and an offset of 10, a position of 210 is not yet a pull,
        // while 211 is.
        if (axis == 0 && range.x - currentContentPosition.x > minOutRangeOffset) pulled = true;
        if (axis == 1 && currentContentPosition.y - range.y > minOutRangeOffset) pulled = true;
    }
    return pulled;
}

void ScrollRectAdjust::CheckAutoHideScrollBar() {
    engine::ui::CanvasGroup* group = autoHideScrollbarCanvasGroup.Get();
    // Once the time has run out the group is left alone until ResetAutoHideTimeLeft starts a new
    // countdown.
    if (!group || !(autoHideScrollIntervalTimeLeft > 0)) return;
    autoHideScrollIntervalTimeLeft -= static_cast<float>(engine::Time::unscaledDeltaTime);
    // With an interval of 5 and a fade time of 1 the group is opaque while more than 1 second
    // remains, and has alpha 0.25 at 0.25 seconds left. The frame that takes the time to zero or
    // below clamps to 0 and so completes the fade.
    if (autoHideScrollIntervalTimeLeft > autoHideFadeTime) group->alpha = 1;
    else if (autoHideFadeTime <= 0) group->alpha = 0;
    else group->alpha = std::clamp(autoHideScrollIntervalTimeLeft / autoHideFadeTime, 0.0f, 1.0f);
}

// --- Geometry

int ScrollRectAdjust::GetScrollRectDirectionAxis(const engine::ui::ScrollRect* scroll) {
    if (!scroll) return 1;
    if (scroll->horizontal != scroll->vertical) return scroll->horizontal ? 0 : 1;
    engine::LogError(scroll->gameObject()->name() + "-> Unknow scroll Direction " + RealTime());
    return scroll->horizontal ? 0 : 1;
}

float ScrollRectAdjust::GetElementSizeValue(int axis, const engine::ui::LayoutElement* preset) {
    if (!preset) return 0;
    return axis == 0 ? preset->minWidth : preset->minHeight;
}

void ScrollRectAdjust::GetPositionRange(engine::Vector2& range, float& freeMove, float& anchorShift,
                                        float& pivotShift, float viewSize, float contentSize, float anchorMin,
                                        float anchorMax, float pivot) {
    // Content smaller than the view has no free movement, so its range shrinks to a single
    // position.
    freeMove = std::max(0.0f, contentSize - viewSize);
    // The distance from the content's anchor point to the view's centre. Stretched anchors are
    // blended by the pivot into one point.
    anchorShift = ((0.5f - anchorMax) * pivot + (0.5f - anchorMin) * (1 - pivot)) * viewSize;
    pivotShift = (pivot - 0.5f) * contentSize;
    // The first term is how far the content's centre may move from the view's centre; the two
    // shifts turn that into anchored positions. For a view of 300, content of 500 and anchors and
    // pivot at 1, freeMove is 200 and the shifts are -150 and 250, so -100 to 100 becomes 0 to
    // 200.
    range = engine::Vector2(-freeMove / 2, freeMove / 2) + engine::Vector2(anchorShift + pivotShift);
}

void ScrollRectAdjust::GetPositionRange(engine::Vector2& range, const engine::ui::RectTransform* view,
                                        const engine::ui::RectTransform* content, int axis) {
    if (!view || !content) {
        range = {0, 0};
        return;
    }
    float freeMove = 0, anchorShift = 0, pivotShift = 0;
    GetPositionRange(range, freeMove, anchorShift, pivotShift, GetVectorAxisValue(axis, SizeOf(view)),
                     GetVectorAxisValue(axis, SizeOf(content)), GetVectorAxisValue(axis, content->anchorMin()),
                     GetVectorAxisValue(axis, content->anchorMax()), GetVectorAxisValue(axis, content->pivot()));
}

bool ScrollRectAdjust::CheckAnchorPositionRange(engine::Vector2& range, float& freeMove, float& anchorShift,
                                                float& pivotShift, float current, float maxOffset, bool checkMin,
                                                float viewSize, float contentSize, float anchorMin, float anchorMax,
                                                float pivot) {
    GetPositionRange(range, freeMove, anchorShift, pivotShift, viewSize, contentSize, anchorMin, anchorMax, pivot);
    return checkMin ? maxOffset < range.x - current : maxOffset < current - range.y;
}

float ScrollRectAdjust::CaculateLayoutSize(int count, engine::ui::LayoutGroup* group,
                                           const engine::ui::LayoutElement* preset, engine::ui::ScrollRect* scroll,
                                           float additionalSize) {
    // A size needs one definite axis. With both or neither the content keeps its size, and a null
    // scroll view gives 0 without a log line.
    if (!scroll || scroll->horizontal == scroll->vertical) {
        if (scroll) GetScrollRectDirectionAxis(scroll);  // the direction error line
        return 0;
    }
    return CaculateLayoutSize(count, group, preset, GetScrollRectDirectionAxis(scroll), scroll->content.Get(),
                              additionalSize, nullptr);
}

float ScrollRectAdjust::CaculateLayoutSize(int count, engine::ui::LayoutGroup* group,
                                           const engine::ui::LayoutElement* preset, int axis,
                                           engine::ui::RectTransform* content, float additionalSize,
                                           const engine::ui::RectTransform* limitArea) {
    if (!group) {
        engine::LogError("target layoutGroup is null.  " + RealTime());
        return 0;
    }
    float size = 0;
    if (auto* grid = dynamic_cast<engine::ui::GridLayoutGroup*>(group)) {
        // A preset replaces the grid's own cell size. A grid can do without one, but the line
        // layouts below can't.
        const engine::Vector2 cell = preset ? engine::Vector2(preset->minWidth, preset->minHeight) : grid->cellSize;
        size = GetMinLayoutSize(count, cell.x, cell.y, grid, axis, additionalSize);
    } else {
        auto* line = dynamic_cast<engine::ui::HorizontalOrVerticalLayoutGroup*>(group);
        if (!preset) {
            engine::LogError("target layoutElementPreset is null.  " + RealTime());
            return 0;
        }
        const float spacing = line ? line->spacing : 0;
        // The padding is added here, so the inner call gets 0 to keep it from counting twice.
        // Three elements of 100 with spacing 10 and padding 20 give 20 + 320 = 340.
        size = GetPaddingValue(group, axis) + additionalSize +
               GetMinLayoutSize(count, GetElementSizeValue(axis, preset), spacing, 0);
    }
    if (limitArea) size = std::max(size, GetVectorAxisValue(axis, SizeOf(limitArea)));
    if (content)
        content->SetSizeWithCurrentAnchors(axis == 0 ? engine::ui::Axis::Horizontal : engine::ui::Axis::Vertical,
                                           size);
    return size;
}

float ScrollRectAdjust::GetMinLayoutSize(int count, float cellWidth, float cellHeight,
                                         engine::ui::GridLayoutGroup* grid, int axis, float additionalSize) {
    if (!grid) {
        engine::LogError("target layoutGroup is null.  " + RealTime());
        return 0;
    }
    const engine::Vector2 cell(cellWidth, cellHeight);
    // This call changes the grid as well as measuring it: the cell size is written so that the
    // grid's layout agrees with the lines counted here.
    grid->cellSize = cell;
    const int across = axis == 0 ? 1 : 0;  // lines run across the scroll axis
    auto* gridRect = dynamic_cast<const engine::ui::RectTransform*>(grid->transform());
    // The count per line depends on the grid's current size across the scroll axis, so that size
    // must be settled before the call.
    const int perLine = GetMaxElementCount(GetVectorAxisValue(across, SizeOf(gridRect)),
                                           GetVectorAxisValue(across, cell), GetVectorAxisValue(across, grid->spacing),
                                           GetPaddingValue(grid, across));
    // Rounds up so that a part-filled line counts. Seven cells of 100 × 50 with spacing 10, in an
    // unpadded grid 320 wide that scrolls vertically, fit 3 per line and make (7 + 2) / 3 = 3
    // lines, so the height is 3 × 50 + 2 × 10 = 170.
    const int lines = count <= 0 ? 0 : (count + perLine - 1) / perLine;
    return GetPaddingValue(grid, axis) + additionalSize + GetVectorAxisValue(axis, cell) * static_cast<float>(lines) +
           GetVectorAxisValue(axis, grid->spacing) * static_cast<float>(std::max(0, lines - 1));
}

float ScrollRectAdjust::GetMinLayoutSize(int count, float elementSize, float spacing, float padding) {
    return static_cast<float>(count) * elementSize + static_cast<float>(count - 1) * spacing + padding;
}

float ScrollRectAdjust::GetPaddingValue(const engine::ui::LayoutGroup* group, int axis) {
    if (!group) return 0;
    return static_cast<float>(axis == 0 ? group->padding.horizontal() : group->padding.vertical());
}

int ScrollRectAdjust::GetMaxElementCount(float layoutSize, float elementSize, float spacing, float padding) {
    const float per = elementSize + spacing;
    if (!(per > 0)) return 1;  // no element size: one per line rather than a division by zero
    // A line of n elements has n - 1 gaps, so one spacing is added to the room and each element
    // then counts with a gap of its own: (320 + 10) / 110 = 3.
    const float n = std::floor((layoutSize - padding + spacing) / per);
    // The result must not fall below 1, even for a line too narrow for one element, because
    // GetMinLayoutSize divides by it.
    if (!std::isfinite(n) || n < 1) return 1;
    // Capped ahead of the cast, since converting a float beyond the range of int is undefined.
    return n > 1e6f ? 1000000 : static_cast<int>(n);
}

float ScrollRectAdjust::CacualteNormalizedPosition(int index, int total, int perLine) {
    if (total <= 0) return 0;
    if (perLine < 1) perLine = 1;
    auto ceilDiv = [](long long a, long long b) { return a <= 0 ? 0 : (a + b - 1) / b; };
    long long line = ceilDiv(static_cast<long long>(index) + 1, perLine);
    const long long lines = ceilDiv(total, perLine);
    if (line < lines / 2) line -= 1;
    // There is at least one line here, as an empty list has returned above. The clamp covers
    // indexes outside the list.
    return std::clamp(static_cast<float>(line) / static_cast<float>(lines), 0.0f, 1.0f);
}
