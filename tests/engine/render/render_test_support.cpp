/*
 * Builds small scenes from real engine objects and reads back image bytes to judge them. Flat
 * makes the material that MakeCube puts on its renderer, and MakeCamera adds the view. PixelAt
 * turns bytes into an Rgba, which Near compares with a colour and Describe turns into text.
 */
#include "render_test_support.h"

#include <cmath>
#include <cstdlib>

#include "engine/render/mesh_filter.h"

namespace rendertest {

Rgba PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    // Reading past the end gives -1 in each channel, a value no byte can hold. At width 4, pixel
    // (1, 2) starts at byte (2 * 4 + 1) * 4 = 36, so the image needs at least 40 bytes.
    if (i + 3 >= rgba.size()) return {-1, -1, -1, -1};
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool Near(const Rgba& p, const engine::Color& c, int tolerance) {
    // Rounds to the nearest byte: 0.5 gives 127.5 and so 128, which at tolerance 6 accepts 122 to
    // 134. Alpha takes no part in the comparison.
    auto ch = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(p.r - ch(c.r)) <= tolerance && std::abs(p.g - ch(c.g)) <= tolerance &&
           std::abs(p.b - ch(c.b)) <= tolerance;
}

std::string Describe(const Rgba& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
           std::to_string(p.a) + ")";
}

std::shared_ptr<engine::gfx::Material> Flat(const engine::Color& c) {
    auto m = std::make_shared<engine::gfx::Material>(engine::gfx::ShaderKind::Unlit);
    m->color = c;
    return m;
}

engine::Camera* MakeCamera(engine::Vector3 position, const engine::Color& background, std::string name) {
    auto* go = engine::GameObject::Create(std::move(name));
    go->transform()->SetPosition(position);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    return cam;
}

engine::MeshRenderer* MakeCube(engine::Vector3 position, engine::Vector3 scale, const engine::Color& c,
                               std::string name) {
    auto* go = engine::GameObject::Create(std::move(name));
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<engine::MeshFilter>()->SetMeshName("Cube");
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(Flat(c));
    return r;
}

}  // namespace rendertest
