/*
 * Draws a sprite by stretching a shared unit quad to the sprite's size and placing it by its
 * pivot. Model builds that matrix, and both culling and drawing use it, so the bounds always match
 * the picture. Submit refills the material from the public fields each time, so changes to them
 * show at the next draw. Without a sprite there are no bounds and no draw.
 */
#include "engine/render/sprite_renderer.h"


#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/gfx/renderer.h"
#include "engine/render/bounds_util.h"
#include "engine/render/mesh_filter.h"

namespace engine {

ENGINE_COMPONENT(SpriteRenderer, Renderer)
void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite);
    t.Field("color", &SpriteRenderer::color);
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
    t.Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

// Needs a sprite; both callers check for one first.
Matrix4x4 SpriteRenderer::Model() const {
    const Rect r = sprite->rect();
    // Guards the division: a value of 0 or less counts as 100, so 64 pixels become 0.64 units.
    const float ppu = sprite->pixelsPerUnit() > 0 ? sprite->pixelsPerUnit() : 100.0f;
    const Vector2 size(r.width / ppu, r.height / ppu);
    const Vector2 pivot = sprite->pivot();
    // The quad is 1 x 1 about the origin; move it so the pivot sits on the object's origin.
    Matrix4x4 m = transform()->localToWorldMatrix();
    // With pivot (0.5, 0) and a height of 2 the shift is (0, 1), so the quad spans y from 0 to 2
    // and its bottom edge sits on the origin.
    m = glm::translate(m, Vector3((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0.0f));
    // The scale acts on the quad before the shift, so a flip mirrors the picture about its own
    // centre and the covered area stays put.
    m = glm::scale(m, Vector3(size.x * (flipX ? -1.0f : 1.0f), size.y * (flipY ? -1.0f : 1.0f), 1.0f));
    return m;
}

bool SpriteRenderer::ComputeBounds(gfx::Bounds& out) const {
    if (!sprite) return false;
    out = render_detail::TransformBounds(gfx::Bounds{Vector3(0.0f), Vector3(0.5f, 0.5f, 0.0f)}, Model());
    return true;
}

void SpriteRenderer::Submit(gfx::Renderer& renderer, const Vector3&) {
    if (!sprite) return;
    static const std::shared_ptr<gfx::Mesh> quad = MeshFilter::BuiltinMesh("Quad");
    // The material is a member because the draw is only queued here and must still find it when
    // the renderer flushes.
    drawMaterial_.shader = gfx::ShaderKind::Sprite;
    drawMaterial_.color = color;
    drawMaterial_.mainTexture = sprite->texture();
    const Rect uv = sprite->uvRect();
    drawMaterial_.mainTextureScale = {uv.width, uv.height};
    drawMaterial_.mainTextureOffset = {uv.x, uv.y};
    drawMaterial_.cull = gfx::CullMode::Off;
    // Order 0 lands 500 above the transparent queue, -500 exactly on it and 500 at 1000 above.
    // Orders past those limits are clamped and tie with the limit.
    drawMaterial_.renderQueue = gfx::kRenderQueueTransparent + std::clamp(sortingOrder, -500, 500) + 500;
    renderer.DrawMesh(*quad, 0, drawMaterial_, Model());
}

}  // namespace engine
