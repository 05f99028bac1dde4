#pragma once
// Overrides the layout sizes of its object (values < 0 leave them to the object's other components) or
// takes the object out of its parent's layout.
#include "engine/core/component.h"
#include "engine/ui/layout.h"

namespace engine::ui {

class LayoutElement : public Component, public ILayoutElement {
    ENGINE_TYPE(LayoutElement)
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    int priority = 1;

    float GetMinSize(int axis) const override { return axis == 0 ? minWidth : minHeight; }
    float GetPreferredSize(int axis) const override { return axis == 0 ? preferredWidth : preferredHeight; }
    float GetFlexibleSize(int axis) const override { return axis == 0 ? flexibleWidth : flexibleHeight; }
    int layoutPriority() const override { return priority; }
};

}  // namespace engine::ui
