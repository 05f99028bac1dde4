#pragma once
// Sizes its own rect to the min or preferred size of its object's layout elements (Text, a layout group),
// per axis.
#include "engine/core/component.h"
#include "engine/ui/layout.h"

namespace engine::ui {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component, public ILayoutController {
    ENGINE_TYPE(ContentSizeFitter)
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(int axis) override;
    int controllerOrder() const override { return 0; }
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::FitMode, "Unconstrained", "MinSize", "PreferredSize");
