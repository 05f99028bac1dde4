#pragma once
// SpriteRenderer: a sprite as a camera-independent quad in the object's XY plane (size = sprite pixels / pixels per
// unit, placed by the sprite's pivot), tinted by colour, mirrored by flipX/flipY, transparent, no face culling.
// Higher sortingOrder draws later (over lower ones).
#include <memory>

#include "engine/gfx/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
    ENGINE_TYPE(SpriteRenderer)
    std::shared_ptr<ui::Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    bool ComputeBounds(gfx::Bounds& out) const override;
    void Submit(gfx::Renderer& renderer, const Vector3& cameraPosition) override;

private:
    Matrix4x4 Model() const;
    gfx::Material drawMaterial_{gfx::ShaderKind::Sprite};
};

}  // namespace engine
