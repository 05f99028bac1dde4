#pragma once
// Sets the scale factor of the root canvas on its object: a constant factor, or one that scales a reference
// resolution to the screen. Scaled to the screen, Expand (the default) keeps the whole reference rectangle on
// screen (the smaller of the width and height factors: a wider screen shows more canvas across, a taller one more
// down); MatchWidthOrHeight matches width (0), height (1) or between them in log space.
#include "engine/core/component.h"
#include "engine/base/math.h"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { Expand, MatchWidthOrHeight };

class CanvasScaler : public Component {
    ENGINE_TYPE(CanvasScaler)
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;

    // The factor for a screen of that size.
    float ComputeScale(int screenWidth, int screenHeight) const;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");
ENGINE_ENUM_NAMES(engine::ui::ScreenMatchMode, "Expand", "MatchWidthOrHeight");
