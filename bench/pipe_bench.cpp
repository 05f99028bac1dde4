// The water run through the largest pipe level's network (PipeMission9: seven pieces, a junction and a cross,
// twelve channels): the level is built from its layout records with every task slot filled, then each iteration
// joins the pieces, starts the water and steps 1/60 s frames until the End piece's channel is full. The reported
// time per frame (the "ms_per_frame" counter) is the flow update: the fill tweens and the water meshes they
// rebuild, plus the frame's fixed engine cost, which bench_core's empty-frame benchmark shows on its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "vehicles/pipe_mission_manager.h"

namespace {

void BM_PipeWaterRunLargestLevel(benchmark::State& state) {
    engine::testing::World world;
    auto tpl = engine::Resources::Load<engine::Template>("PipeMission/PipeMission9");
    if (!tpl) {
        state.SkipWithError("PipeMission/PipeMission9 not found");
        return;
    }
    engine::GameObject* go = engine::Instantiate(tpl);
    auto* pipes = go->GetComponent<PipeMissionManager>();
    world.Step();
    pipes->Load();
    for (const auto& s : pipes->waterPipeSetters) {
        s->isFinish = true;
        s->CreateWaterPipe();
    }
    world.Steps(2);
    WaterPipeSegment* end = pipes->endSegment->waterPipeInstance.Get();
    long frames = 0;
    double ms = 0;
    for (auto _ : state) {
        pipes->StartFluid();
        const auto t0 = std::chrono::steady_clock::now();
        while (end->pipeDirections.front()->FillFraction() < 1.0f) {
            world.Step(1.0 / 60.0);
            ++frames;
        }
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["ms_per_frame"] = frames > 0 ? ms / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_PipeWaterRunLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace
