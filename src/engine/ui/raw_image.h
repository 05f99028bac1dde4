#pragma once
// Draws a texture (or white) over its rect with a chosen uv rectangle.
#include <memory>

#include "engine/gfx/texture2d.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class RawImage : public Graphic {
    ENGINE_TYPE(RawImage)
    std::shared_ptr<gfx::Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};

    bool Populate(UiGeometry& out) override;
    // Sets the rect to the texture's pixel size.
    void SetNativeSize() override;
    // uvRect as a Vector4 (x, y, width, height) for templates.
    Vector4 uvRectVector() const { return {uvRect.x, uvRect.y, uvRect.width, uvRect.height}; }
    void SetUvRectVector(Vector4 v) { uvRect = {v.x, v.y, v.z, v.w}; }
};

}  // namespace engine::ui
