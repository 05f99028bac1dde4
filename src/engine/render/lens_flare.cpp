/*
 * Projects the object's position through the main camera and records one tinted square centred on
 * that point. The glow picture is built on first use and then shared by all flares, so colour and
 * size come from the draw call alone.
 */
#include "engine/render/lens_flare.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/gfx/texture2d.h"
#include "engine/render/camera.h"
#include "engine/render/gui.h"

namespace engine {

ENGINE_COMPONENT(LensFlare, Component)
void LensFlare::Describe(TypeBuilder<LensFlare>& t) {
    t.Field("brightness", &LensFlare::brightness);
    t.Field("color", &LensFlare::color);
    t.Field("size", &LensFlare::size);
}

std::shared_ptr<gfx::Texture2D> LensFlare::Glow() {
    static const std::shared_ptr<gfx::Texture2D> glow = [] {
        constexpr int n = 32;
        auto t = std::make_shared<gfx::Texture2D>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
                // Falls from 1 at the centre to 0 at radius 1, and the clamp keeps the corners at
                // 0. Squaring softens the edge: halfway out a is 0.5 and alpha is 63.
                const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                t->SetPixel32(x, y, {255, 255, 255, static_cast<std::uint8_t>(a * a * 255)});
            }
        t->Apply();
        return t;
    }();
    return glow;
}

void LensFlare::OnGui() {
    const Camera* cam = Camera::main();
    if (cam == nullptr || brightness <= 0) return;
    const Vector3 s = cam->WorldToScreenPoint(transform()->position());
    // A point behind the camera can still project to some x and y, so depth decides.
    if (s.z <= 0) return;
    const float side = size * brightness;
    gui::DrawTexture({s.x - side / 2, s.y - side / 2, side, side}, Glow(), color);
}

}  // namespace engine
