// Frame cost of the renderer: 2,000 lit cubes at 1280x720 into the headless context.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/gfx/gl_context.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/renderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using namespace engine;
using namespace engine::gfx;

// Measures a full frame made of many separate draws that share one cube mesh and one material. The
// model matrices are built before timing starts, so the loop covers only the frame itself: begin,
// camera, draws, end, then a one-pixel readback. Without a headless context it reports an error
// and stops.
void BM_DrawCubes(benchmark::State& state) {
    auto ctx = GlContext::CreateHeadless(1280, 720);
    if (!ctx) {
        state.SkipWithError("no headless GL context");
        return;
    }
    // Locals are destroyed in reverse order, so the material, the mesh and the renderer all go
    // before the context they were made under.
    Renderer renderer(*ctx);
    const Mesh cube = Mesh::Cube();
    Material material(ShaderKind::Lit);
    material.color = Color(0.8f, 0.3f, 0.2f);
    const int count = static_cast<int>(state.range(0));
    std::vector<Matrix4x4> models;
    models.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Rows hold 50 cubes. With 2000 cubes there are 40 rows, x runs from -37.5 to 36 after
        // scaling, and z from 5 to 63.5, in front of the camera at z = -10.
        const float x = static_cast<float>(i % 50) - 25.0f;
        const float z = static_cast<float>(i / 50) * 1.5f + 5.0f;
        models.push_back(glm::translate(Matrix4x4(1.0f), Vector3(x * 1.5f, -2.0f, z)));
    }
    const Vector3 eye(0, 4, -10);
    const Matrix4x4 view = glm::lookAtLH(eye, Vector3(0, 0, 20), Vector3(0, 1, 0));
    const Matrix4x4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 1280.0f / 720.0f, 0.3f, 1000.0f);
    for (auto _ : state) {
        renderer.BeginFrame(nullptr, ClearFlags::ColorAndDepth, Color(0.4f, 0.6f, 0.9f));
        renderer.SetCamera(view, proj, eye);
        for (const auto& m : models) renderer.DrawMesh(cube, 0, material, m);
        renderer.EndFrame();
        // Wait for the GPU so the time covers the drawing, not just the submission.
        auto px = renderer.ReadPixels(640, 360, 1, 1);
        benchmark::DoNotOptimize(px);
    }
    state.counters["draws"] = renderer.Stats().drawCalls;
}
BENCHMARK(BM_DrawCubes)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
