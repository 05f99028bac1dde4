#pragma once
// LineRenderer: a polyline through `positions` (world space, or the object's local space when useWorldSpace is
// false) drawn as camera-facing strips of `width` world units, optionally closed (loop).
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
    ENGINE_TYPE(LineRenderer)
    std::vector<Vector3> positions;
    float width = 0.1f;
    Color color = Color::White();
    bool loop = false;
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPosition(int index, Vector3 p);
    // The points in world space.
    std::vector<Vector3> WorldPositions() const;

    bool ComputeBounds(gfx::Bounds& out) const override;
    void Submit(gfx::Renderer& renderer, const Vector3& cameraPosition) override;
};

}  // namespace engine
