#pragma once
// Layout interfaces and queries. Components that have a size of their own (Text, Image, layout groups,
// LayoutElement) implement ILayoutElement; components that set sizes and positions (layout groups,
// ContentSizeFitter) implement ILayoutController. The layout pass of a canvas runs per axis: horizontal first
// (inputs bottom-up, then controllers top-down), then vertical, so heights can depend on widths.
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Computes cached sizes for an axis (0 horizontal, 1 vertical); children are done first.
    virtual void CalculateLayoutInput(int /*axis*/) {}
    // Sizes on an axis; a negative value means "no opinion".
    virtual float GetMinSize(int axis) const = 0;
    virtual float GetPreferredSize(int axis) const = 0;
    virtual float GetFlexibleSize(int axis) const = 0;
    // The highest priority with an opinion wins (LayoutElement 1, others 0).
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    // Sets sizes or positions on an axis (0 horizontal, 1 vertical).
    virtual void SetLayout(int axis) = 0;
    // Fitters run before groups on the same object.
    virtual int controllerOrder() const { return 1; }
};

struct LayoutUtility {
    // Min, preferred (at least min) and flexible size of the object of a rect on an axis.
    static float GetMinSize(const RectTransform& rt, int axis);
    static float GetPreferredSize(const RectTransform& rt, int axis);
    static float GetFlexibleSize(const RectTransform& rt, int axis);
    // True when a LayoutElement on the object asks to be left out of its parent's layout.
    static bool IgnoresLayout(const RectTransform& rt);
    // Runs the two-axis layout pass on a subtree.
    static void RunLayout(RectTransform& root);
};

}  // namespace engine::ui
