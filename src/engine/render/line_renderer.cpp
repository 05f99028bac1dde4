/*
 * Converts the stored points to world space for both the bounds and the drawing, so the two agree
 * on where the line lies.
 */
#include "engine/render/line_renderer.h"


#include <algorithm>

#include "engine/core/transform.h"
#include "engine/gfx/renderer.h"

namespace engine {

ENGINE_COMPONENT(LineRenderer, Renderer)
void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
    t.Field("positions", &LineRenderer::positions);
    t.Field("width", &LineRenderer::width);
    t.Field("color", &LineRenderer::color);
    t.Field("loop", &LineRenderer::loop);
    t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0) return;
    // With 2 points, setting index 4 grows the list to 5; points 2 and 3 are filler until they are
    // set.
    if (static_cast<size_t>(index) >= positions.size()) positions.resize(static_cast<size_t>(index) + 1);
    positions[static_cast<size_t>(index)] = p;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const Vector3& p : positions) out.push_back(transform()->TransformPoint(p));
    return out;
}

bool LineRenderer::ComputeBounds(gfx::Bounds& out) const {
    // A single point makes no segment; Submit uses the same limit.
    if (positions.size() < 2) return false;
    const std::vector<Vector3> pts = WorldPositions();
    Vector3 lo = pts.front(), hi = pts.front();
    for (const Vector3& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Half the width goes on every axis because the strips turn with the camera. Points (0, 0, 0)
    // and (4, 0, 0) with width 0.2 give centre x 2 and half-sizes 2.1, 0.1 and 0.1.
    const Vector3 pad(std::max(width, 0.0f) * 0.5f);
    out = {(lo + hi) * 0.5f, (hi - lo) * 0.5f + pad};
    return true;
}

void LineRenderer::Submit(gfx::Renderer& renderer, const Vector3&) {
    if (positions.size() < 2) return;
    const std::vector<Vector3> pts = WorldPositions();
    renderer.DrawLines(pts, width, color, loop);
}

}  // namespace engine
