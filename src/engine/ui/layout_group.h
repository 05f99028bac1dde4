#pragma once
// Layout groups place their active children (those not ignoring layout) inside their rect minus padding.
// HorizontalLayoutGroup / VerticalLayoutGroup line them up with spacing; with childControl* they set the
// children's sizes from min / preferred / flexible sizes, with childForceExpand* the spare space is shared.
// Children are anchored to the top-left of the group when placed.
#include <vector>

#include "engine/core/component.h"
#include "engine/font/text_layout.h"
#include "engine/ui/text_enums.h"
#include "engine/ui/layout.h"

namespace engine::ui {

// Padding in pixels: left, right, top, bottom.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
    ENGINE_TYPE(LayoutGroup)
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float GetMinSize(int axis) const override { return totalMin_[axis]; }
    float GetPreferredSize(int axis) const override { return totalPreferred_[axis]; }
    float GetFlexibleSize(int axis) const override { return totalFlexible_[axis]; }
    // Padding as a Vector4 (left, right, top, bottom) for templates.
    Vector4 paddingVector() const;
    void SetPaddingVector(Vector4 v);

protected:
    RectTransform* rect() const;
    std::vector<RectTransform*> Children() const;  // active, not ignoring layout, in order
    float AlignmentOnAxis(int axis) const;
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    void SetTotals(int axis, float min, float preferred, float flexible);
    void SetLayout(int) override {}

    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    ENGINE_TYPE(HorizontalOrVerticalLayoutGroup)
    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    void ChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min, float& pref,
                    float& flex) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_TYPE(HorizontalLayoutGroup)
    void CalculateLayoutInput(int axis) override { CalcAlongAxis(axis, false); }
    void SetLayout(int axis) override { SetChildrenAlongAxis(axis, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_TYPE(VerticalLayoutGroup)
    void CalculateLayoutInput(int axis) override { CalcAlongAxis(axis, true); }
    void SetLayout(int axis) override { SetChildrenAlongAxis(axis, true); }
};

}  // namespace engine::ui

