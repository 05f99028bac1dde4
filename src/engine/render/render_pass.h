#pragma once
// Internal: the render pass of the current engine (render_system.cpp).
namespace engine {
class Camera;
}

namespace engine::render_detail {

// Renders one camera into its target now (no-op without a GL context); visibility flags are left alone.
void RenderCameraNow(Camera& camera);

}  // namespace engine::render_detail
