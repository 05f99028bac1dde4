#pragma once
// Draws a sprite (or white) over its rect: Simple (optionally keeping the sprite's aspect), Sliced (nine parts
// from the sprite border; corners keep their size) or Filled (a part of the sprite by fillAmount, horizontally,
// vertically or radially around a corner, an edge's middle or the centre).
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// fillOrigin values: Horizontal 0 Left, 1 Right; Vertical 0 Bottom, 1 Top; Radial90 0 BottomLeft, 1 TopLeft,
// 2 TopRight, 3 BottomRight; Radial180 0 Bottom, 1 Left, 2 Top, 3 Right; Radial360 0 Bottom, 1 Right, 2 Top, 3 Left.

class Image : public Graphic {
    ENGINE_TYPE(Image)
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;

    // Sets the rect to the sprite's native pixel size (anchors collapsed to anchorMin).
    void SetNativeSize() override;
    bool Populate(UiGeometry& out) override;
    float GetPreferredSize(int axis) const override;
    float GetMinSize(int) const override { return 0; }

private:
    void FillLinear(UiGeometry& out, Rect r, Rect uv) const;
    void FillRadial(UiGeometry& out, Rect r, Rect uv) const;
    void Sliced(UiGeometry& out, Rect r, Rect uv) const;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::ImageType, "Simple", "Sliced", "Filled");
ENGINE_ENUM_NAMES(engine::ui::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");
