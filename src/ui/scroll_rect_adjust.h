#pragma once
// Sits on a scroll view: raises requestMoreContensEvent once when the player pulls the content past its far end
// and holds it there (pull-to-load), and fades a scrollbar group out some seconds after the last reset. Its
// statics are the geometry of scroll views: the scroll axis (0 horizontal, 1 vertical), the size preset of an
// element, the range of anchored positions a content may take inside its view, the content size that holds a
// number of equal elements in a line or grid layout, and a normalized scroll position for an element's line.
// All timing is on unscaled time.
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/scene/event_binding.h"

namespace engine::ui {
class CanvasGroup;
class LayoutElement;
class LayoutGroup;
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

class ScrollRectAdjust : public engine::Component {
    ENGINE_TYPE(ScrollRectAdjust)

    engine::Ref<engine::ui::ScrollRect> scrollRect;
    engine::Ref<engine::ui::RectTransform> scrollRectRectTransform;
    engine::Ref<engine::ui::RectTransform> contentRectTransform;
    bool hasSendEvent = false;
    engine::EventBinding requestMoreContensEvent;
    bool inOutRangeState = false;
    float minOutRangeDuration = 0.5f;
    float currentOutRangeRangeTime = 0;
    float minOutRangeOffset = 10;
    engine::Vector2 scrollRectSize{0, 0}, contentSize{0, 0};
    engine::Vector2 contentSizeOffset{0, 0};
    engine::Vector2 contentHorizontalPositionRange{0, 0}, contentVerticalPositionRange{0, 0};
    engine::Vector2 currentContentPosition{0, 0};
    engine::Vector2 anchorPositionOffset{0, 0}, pivotPositionOffset{0, 0};
    float autoHideFadeTime = 1;
    float autoHideScrollInterval = 5;
    float autoHideScrollIntervalTimeLeft = 0;
    engine::Ref<engine::ui::CanvasGroup> autoHideScrollbarCanvasGroup;

    // Template defaults left unset: the scroll view on this object, its rectangle and content.
    void Reset() { GetItems(); }
    void Awake() override { GetItems(); }
    void Update() override;
    void InvokeRequestMoreContensEvent();
    // Shows the scrollbar group for autoHideScrollInterval seconds again (the last autoHideFadeTime fading).
    void ResetAutoHideTimeLeft() { autoHideScrollIntervalTimeLeft = autoHideScrollInterval; }
    // Looks up the scroll view, its rectangle and its content where they are missing.
    void GetItems();
    // Whether the content is pulled past its far end by more than minOutRangeOffset on a scrolling axis.
    bool CheckOutRange();
    void CheckAutoHideScrollBar();

    // 0 when only horizontal scrolling is on, 1 when only vertical; both or neither log an error and give 0
    // (both) or 1 (neither).
    static int GetScrollRectDirectionAxis(const engine::ui::ScrollRect* scroll);
    static float GetVectorAxisValue(int axis, engine::Vector2 v) { return axis == 0 ? v.x : v.y; }
    // The preset's minimum width (axis 0) or height (axis 1); 0 without a preset.
    static float GetElementSizeValue(int axis, const engine::ui::LayoutElement* preset);
    // The lowest (x) and highest (y) anchored position of content along the axis.
    static void GetPositionRange(engine::Vector2& range, const engine::ui::RectTransform* view,
                                 const engine::ui::RectTransform* content, int axis);
    static void GetPositionRange(engine::Vector2& range, float& freeMove, float& anchorShift, float& pivotShift,
                                 float viewSize, float contentSize, float anchorMin, float anchorMax, float pivot);
    // The range as above, then whether the position is more than maxOffset past the low end (checkMin) or the
    // high end.
    static bool CheckAnchorPositionRange(engine::Vector2& range, float& freeMove, float& anchorShift,
                                         float& pivotShift, float current, float maxOffset, bool checkMin,
                                         float viewSize, float contentSize, float anchorMin, float anchorMax,
                                         float pivot);
    // The content size along the scroll view's axis that holds `count` elements, applied to its content; 0 when
    // the view scrolls both ways or neither.
    static float CaculateLayoutSize(int count, engine::ui::LayoutGroup* group, const engine::ui::LayoutElement* preset,
                                    engine::ui::ScrollRect* scroll, float additionalSize);
    // The same along `axis`; the result is at least the limit area's size and is applied to `content` (when set).
    static float CaculateLayoutSize(int count, engine::ui::LayoutGroup* group, const engine::ui::LayoutElement* preset,
                                    int axis, engine::ui::RectTransform* content, float additionalSize,
                                    const engine::ui::RectTransform* limitArea);
    // A grid's size along `axis` for `count` cells of the given size.
    static float GetMinLayoutSize(int count, float cellWidth, float cellHeight, engine::ui::GridLayoutGroup* grid,
                                  int axis, float additionalSize);
    // count × size + (count − 1) × spacing + padding.
    static float GetMinLayoutSize(int count, float elementSize, float spacing, float padding);
    // left + right (axis 0) or top + bottom (axis 1) padding; 0 without a group.
    static float GetPaddingValue(const engine::ui::LayoutGroup* group, int axis);
    // How many elements fit in a line: floor((size − padding + spacing) / (element + spacing)), at least 1.
    static int GetMaxElementCount(float layoutSize, float elementSize, float spacing, float padding);
    // A normalized scroll position in [0, 1] for the line of element `index`; 0 for an empty list.
    static float CacualteNormalizedPosition(int index, int total, int perLine);
};
