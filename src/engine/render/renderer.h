#pragma once
// engine::Renderer: base of the components that draw in the world (MeshRenderer, SpriteRenderer, LineRenderer).
// Look-ups by the type name "Renderer" find all of them. The render pass asks each one for its world bounds
// (culling) and lets it queue its draws; isVisible tells whether any camera drew it in the last frame. On a change
// of visibility the object gets the messages "OnBecameVisible" / "OnBecameInvisible" (no receiver needed).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/gfx/mesh.h"

namespace engine {
namespace gfx {
class Renderer;
}

class Renderer : public Component {
    ENGINE_TYPE(Renderer)
    Renderer();
    ~Renderer() override;

    // World-space axis-aligned bounds of what it draws (zero box when it draws nothing).
    gfx::Bounds bounds() const;
    // True when a camera drew (or, without a GL context, would have drawn) it in the last frame.
    bool isVisible() const { return visible_; }
    // Every live renderer, in creation order (removed ones skipped).
    static const std::vector<Renderer*>& All();

    // For the render pass: the world bounds; false when there is nothing to draw.
    virtual bool ComputeBounds(gfx::Bounds& out) const = 0;
    // For the render pass: queues the draws; what it passes must live until the renderer flushes.
    virtual void Submit(gfx::Renderer& renderer, const Vector3& cameraPosition) = 0;

    // Internal: visibility bookkeeping of the render pass.
    bool seenThisFrame = false;
    void SetVisible(bool visible);

private:
    bool visible_ = false;
};

}  // namespace engine
