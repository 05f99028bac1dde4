/*
 * Measures and places the children of horizontal and vertical layout groups. CalcAlongAxis sums or
 * maximises the children's sizes into cached totals, which a parent group can read in turn;
 * SetChildrenAlongAxis then divides the group's real size using those totals. The totals for an
 * axis must therefore be computed before that axis is placed, as LayoutUtility::RunLayout does.
 * Both steps get child sizes from ChildSizes, so measuring and placing agree.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine::ui {

ENGINE_COMPONENT(LayoutGroup, engine::Component)
ENGINE_COMPONENT(HorizontalOrVerticalLayoutGroup, engine::ui::LayoutGroup)
ENGINE_COMPONENT_NO_FIELDS(HorizontalLayoutGroup, engine::ui::HorizontalOrVerticalLayoutGroup)
ENGINE_COMPONENT_NO_FIELDS(VerticalLayoutGroup, engine::ui::HorizontalOrVerticalLayoutGroup)

void LayoutGroup::Describe(TypeBuilder<LayoutGroup>& t) {
    t.Property("padding", &LayoutGroup::paddingVector, &LayoutGroup::SetPaddingVector);
    t.Field("childAlignment", &LayoutGroup::childAlignment);
}

void HorizontalOrVerticalLayoutGroup::Describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
    t.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    t.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    t.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    t.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    t.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

Vector4 LayoutGroup::paddingVector() const {
    return {float(padding.left), float(padding.right), float(padding.top), float(padding.bottom)};
}

// Rounds to whole pixels, halves away from zero; NaN and infinity become 0, since they have no
// integer value.
void LayoutGroup::SetPaddingVector(Vector4 v) {
    auto toInt = [](float f) { return std::isfinite(f) ? static_cast<int>(std::lround(f)) : 0; };
    padding = {toInt(v.x), toInt(v.y), toInt(v.z), toInt(v.w)};
}

RectTransform* LayoutGroup::rect() const { return dynamic_cast<RectTransform*>(transform()); }

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (Transform* c : transform()->children()) {
        auto* rc = dynamic_cast<RectTransform*>(c);
        if (!rc || !rc->gameObject()->activeInHierarchy() || LayoutUtility::IgnoresLayout(*rc)) continue;
        out.push_back(rc);
    }
    return out;
}

// Reads the anchor as a 3 by 3 grid, row by row, and gives 0, 0.5 or 1. Value 5 is column 2, row
// 1: 1 horizontally, 0.5 vertically.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Returns the leading padding plus the aligned share of the spare space. With width 200, padding
// 10 left and 20 right, and 100 required, 70 is spare, so centring starts at 10 + 35 = 45. Content
// that is too large makes the spare space negative and, unless alignment is 0, moves the start
// back.
float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    RectTransform* rt = rect();
    const Rect r = rt ? rt->rect() : Rect{};
    const float available = axis == 0 ? r.width : r.height;
    const float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    Vector2 amin = child.anchorMin(), amax = child.anchorMax();
    // Both anchors meet at the left or top edge, so sizeDelta is the actual size on this axis and
    // the position no longer depends on the parent's size.
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
    child.SetAnchorMin(amin);
    child.SetAnchorMax(amax);
    Vector2 sd = child.sizeDelta();
    sd[axis] = size;
    child.SetSizeDelta(sd);
    Vector2 ap = child.anchoredPosition();
    // pos runs right or down from that edge, while y grows upward, hence the signs. With pos 10,
    // size 40 and pivot 0.5, x is 30 and y is -30.
    ap[axis] = axis == 0 ? pos + size * child.pivot().x : -pos - size * (1 - child.pivot().y);
    child.SetAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, child.sizeDelta()[axis]);
}

// Keeping preferred at least min makes the divisor in SetChildrenAlongAxis positive whenever the
// two differ.
void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = std::max(min, preferred);
    totalFlexible_[axis] = flexible;
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control, bool expand,
                                                 float& min, float& pref, float& flex) const {
    // An uncontrolled child keeps its own size, so min and preferred are equal; forced expansion
    // can still widen the slot around it.
    if (!control) {
        min = pref = child.sizeDelta()[axis];
        flex = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = LayoutUtility::GetPreferredSize(child, axis);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (expand) flex = std::max(flex, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPref = combinedPadding, totalFlex = 0;
    // True on the axis across the line of children, where the largest child counts instead of the
    // sum. Three children of 50 with spacing 10 and padding 20 need 190 along the line and 70
    // across it.
    const bool alongOther = isVertical ^ (axis == 1);
    auto kids = Children();
    for (size_t i = 0; i < kids.size(); ++i) {
        float min, pref, flex;
        ChildSizes(*kids[i], axis, control, expand, min, pref, flex);
        if (alongOther) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPref = std::max(pref + combinedPadding, totalPref);
            totalFlex = std::max(flex, totalFlex);
        } else {
            totalMin += min + (i > 0 ? spacing : 0);
            totalPref += pref + (i > 0 ? spacing : 0);
            totalFlex += flex;
        }
    }
    SetTotals(axis, totalMin, totalPref, totalFlex);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectTransform* rt = rect();
    if (!rt) return;
    const Rect r = rt->rect();
    const float size = axis == 0 ? r.width : r.height;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool alongOther = isVertical ^ (axis == 1);
    auto kids = Children();
    if (alongOther) {
        const float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* c : kids) {
            float min, pref, flex;
            ChildSizes(*c, axis, control, expand, min, pref, flex);
            // The upper bound is never below min, as std::clamp requires. With size 200 and
            // padding 20, a child of min 50 and preferred 100 gets 100, or 180 when flexible.
            const float required = std::clamp(inner, min, flex > 0 ? std::max(min, size) : std::max(min, pref));
            const float start = StartOffset(axis, required);
            if (control) SetChildAlongAxis(*c, axis, start, required);
            else SetChildAlongAxis(*c, axis, start + (required - c->sizeDelta()[axis]) * alignment);
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float flexMultiplier = 0;
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    const float surplus = size - GetPreferredSize(axis);
    if (surplus > 0) {
        // StartOffset adds the padding itself, so it is taken off here. Alignment matters only if
        // no child is flexible; otherwise the surplus is shared by weight: 100 spare over a total
        // weight of 2 adds 50 per unit.
        if (GetFlexibleSize(axis) == 0) pos = StartOffset(axis, GetPreferredSize(axis) - pad);
        else flexMultiplier = surplus / GetFlexibleSize(axis);
    }
    float minMaxLerp = 0;
    // Between the minimum and preferred totals, children grow in step: size 150 between 100 and
    // 200 gives 0.5. The test avoids dividing by zero. Below the minimum the factor is 0, so
    // children keep their minimum and run past the edge.
    if (GetMinSize(axis) != GetPreferredSize(axis))
        minMaxLerp = std::clamp((size - GetMinSize(axis)) / (GetPreferredSize(axis) - GetMinSize(axis)), 0.0f, 1.0f);
    for (RectTransform* c : kids) {
        float min, pref, flex;
        ChildSizes(*c, axis, control, expand, min, pref, flex);
        float childSize = min + (pref - min) * minMaxLerp + flex * flexMultiplier;
        if (control) SetChildAlongAxis(*c, axis, pos, childSize);
        else SetChildAlongAxis(*c, axis, pos + (childSize - c->sizeDelta()[axis]) * alignment);
        pos += childSize + spacing;
    }
}

}  // namespace engine::ui
