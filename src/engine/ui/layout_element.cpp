/*
 * Answers how large a UI object wants to be by asking its active layout elements, and runs the
 * pass that applies those sizes. For each axis, CalcInputs walks the subtree bottom-up so that
 * elements can cache their sizes, then SetLayouts walks it top-down so that controllers can place
 * children from them. The horizontal axis is finished before the vertical one begins, because
 * heights may depend on widths.
 */
#include "engine/ui/layout_element.h"

#include <algorithm>
#include <climits>

#include "engine/core/game_object.h"

namespace engine::ui {

ENGINE_COMPONENT(LayoutElement, engine::Component)

void LayoutElement::Describe(TypeBuilder<LayoutElement>& t) {
    t.Field("ignoreLayout", &LayoutElement::ignoreLayout);
    t.Field("minWidth", &LayoutElement::minWidth);
    t.Field("minHeight", &LayoutElement::minHeight);
    t.Field("preferredWidth", &LayoutElement::preferredWidth);
    t.Field("preferredHeight", &LayoutElement::preferredHeight);
    t.Field("flexibleWidth", &LayoutElement::flexibleWidth);
    t.Field("flexibleHeight", &LayoutElement::flexibleHeight);
    t.Field("layoutPriority", &LayoutElement::priority);
}

namespace {

enum class Which { Min, Preferred, Flexible };

// The highest priority with an opinion wins even when its value is smaller; equal priorities take
// the larger value. With 100 at priority 1 and 150 at priority 0 the result is 100. Without any
// opinion the result is 0.
float Property(const RectTransform& rt, int axis, Which which) {
    GameObject* go = rt.gameObject();
    if (!go) return 0;
    float value = 0;
    int best = INT_MIN;
    for (auto& c : go->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e || !c->isActiveAndEnabled()) continue;
        const float v = which == Which::Min ? e->GetMinSize(axis)
                        : which == Which::Preferred ? e->GetPreferredSize(axis) : e->GetFlexibleSize(axis);
        // The negated test skips NaN as well as negative values.
        if (!(v >= 0)) continue;
        const int p = e->layoutPriority();
        if (p > best) { best = p; value = v; }
        else if (p == best) value = std::max(value, v);
    }
    return value;
}

void CalcInputs(Transform& t, int axis) {
    GameObject* go = t.gameObject();
    if (!go || !go->activeInHierarchy()) return;
    for (Transform* c : t.children()) CalcInputs(*c, axis);
    for (auto& c : go->components())
        if (auto* e = dynamic_cast<ILayoutElement*>(c.get()); e && c->isActiveAndEnabled()) e->CalculateLayoutInput(axis);
}

void SetLayouts(Transform& t, int axis) {
    GameObject* go = t.gameObject();
    if (!go || !go->activeInHierarchy()) return;
    std::vector<ILayoutController*> ctl;
    for (auto& c : go->components())
        if (auto* l = dynamic_cast<ILayoutController*>(c.get()); l && c->isActiveAndEnabled()) ctl.push_back(l);
    // Controllers with a lower order run first, so a fitter has sized the object before a group on
    // it reads the rect; the stable sort keeps component order among equals.
    std::stable_sort(ctl.begin(), ctl.end(),
                     [](auto* a, auto* b) { return a->controllerOrder() < b->controllerOrder(); });
    for (auto* l : ctl) l->SetLayout(axis);
    auto kids = t.children();
    for (Transform* c : kids) SetLayouts(*c, axis);
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rt, int axis) { return Property(rt, axis, Which::Min); }
// A minimum of 120 with a preferred size of 100 gives 120.
float LayoutUtility::GetPreferredSize(const RectTransform& rt, int axis) {
    return std::max(Property(rt, axis, Which::Min), Property(rt, axis, Which::Preferred));
}
float LayoutUtility::GetFlexibleSize(const RectTransform& rt, int axis) { return Property(rt, axis, Which::Flexible); }

bool LayoutUtility::IgnoresLayout(const RectTransform& rt) {
    GameObject* go = rt.gameObject();
    if (!go) return true;
    for (auto* le : go->GetComponents<LayoutElement>())
        if (le->isActiveAndEnabled() && le->ignoreLayout) return true;
    return false;
}

void LayoutUtility::RunLayout(RectTransform& root) {
    for (int axis = 0; axis < 2; ++axis) {
        CalcInputs(root, axis);
        SetLayouts(root, axis);
    }
}

}  // namespace engine::ui
