#pragma once
// Geometry of scroll views: the scroll axis (0 horizontal, 1 vertical), the size preset of an element along an
// axis, and the range of anchored positions a content may take inside its view.
//
// This version has the static geometry; the component's own pull-to-load and scrollbar fading come later.
#include "engine/base/math.h"
#include "engine/core/component.h"

namespace engine::ui {
class LayoutElement;
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

class ScrollRectAdjust : public engine::Component {
    ENGINE_TYPE(ScrollRectAdjust)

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
};
