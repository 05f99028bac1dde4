// Frame cost of rendering at 1280x720 offscreen: the demo scene, and a scene of 2,000 lit boxes.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderer.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_host.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"

namespace {

// Times whole frames of two scenes, one loaded from the project's assets and one built in code,
// both drawn offscreen. Each function creates the world, turns on headless rendering and fills the
// scene before its timed loop, so setup stays out of the result. Inside the loop a world step is
// followed by a pixel read. A setup step that reports failure marks the run as skipped and returns
// before the loop.
void BM_DemoSceneFrame(benchmark::State& state) {
    engine::testing::World world;
    if (!engine::RenderHost::EnableHeadless(1280, 720)) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    // Both paths start from PARKSIM_SOURCE_DIR rather than from the working directory.
    engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
    engine::Scenes::SetBuildListPath(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "scenes" / "build.json");
    if (!engine::Scenes::LoadNow("Demo")) {
        state.SkipWithError("Demo scene did not load");
        return;
    }
    for (auto _ : state) {
        world.Step();
        // Reading one pixel waits for the GPU, so the time covers the whole frame's drawing.
        benchmark::DoNotOptimize(engine::RenderHost::Renderer()->ReadPixels(0, 0, 1, 1));
    }
}
BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMillisecond);

void BM_TwoThousandBoxesFrame(benchmark::State& state) {
    engine::testing::World world;
    if (!engine::RenderHost::EnableHeadless(1280, 720)) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto* camGo = engine::GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 40, -60});
    camGo->transform()->SetEulerAngles({35, 0, 0});
    camGo->AddComponent<engine::Camera>();
    engine::GameObject::Create("Sun")->AddComponent<engine::Light>()->transform()->SetEulerAngles({50, 30, 0});
    std::shared_ptr<engine::gfx::Material> mats[4];
    const engine::Color colors[4] = {engine::Color::Red(), engine::Color::Green(), engine::Color::Blue(),
                                     engine::Color::Gray()};
    for (int i = 0; i < 4; ++i) {
        mats[i] = std::make_shared<engine::gfx::Material>(engine::gfx::ShaderKind::Lit);
        mats[i]->color = colors[i];
    }
    for (int i = 0; i < 2000; ++i) {
        auto* go = engine::GameObject::Create("Box");
        // Rows of 50 boxes, two units apart: x runs from -50 to 48, and z from -20 to 58 over 40
        // rows. Box 1237 is column 37 of row 24, so it stands at x 24, z 28.
        go->transform()->SetPosition({static_cast<float>(i % 50) * 2.0f - 50.0f, 0.5f,
                                      static_cast<float>(i / 50) * 2.0f - 20.0f});
        go->AddComponent<engine::MeshFilter>()->SetMeshName("Cube");
        // The boxes share four material objects, 500 boxes to each. As 50 is not a multiple of
        // four, each row starts two colours further on.
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mats[i % 4]);
    }
    for (auto _ : state) {
        world.Step();
        benchmark::DoNotOptimize(engine::RenderHost::Renderer()->ReadPixels(0, 0, 1, 1));
    }
}
BENCHMARK(BM_TwoThousandBoxesFrame)->Unit(benchmark::kMillisecond);

}  // namespace
