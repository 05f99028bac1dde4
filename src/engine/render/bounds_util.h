#pragma once
// Internal: bounding-box helpers of the render module.
#include "engine/base/math.h"
#include "engine/gfx/mesh.h"

namespace engine::render_detail {

// The world AABB of a local box under a matrix.
gfx::Bounds TransformBounds(const gfx::Bounds& local, const Matrix4x4& m);

}  // namespace engine::render_detail
