/*
 * Encloses a transformed box without visiting its eight corners: absolute matrix terms give the
 * largest reach along each world axis.
 */
#include "engine/render/bounds_util.h"

#include <cmath>

namespace engine::render_detail {

gfx::Bounds TransformBounds(const gfx::Bounds& local, const Matrix4x4& m) {
    const Vector3 c = Vector3(m * Vector4(local.center, 1.0f));
    Vector3 e(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * local.extents[j];
    return {c, e};
}

}  // namespace engine::render_detail
