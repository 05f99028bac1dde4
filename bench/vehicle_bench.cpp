// Vehicle benchmarks: 100 cars on four ray-cast wheels each, driving (throttle and steering) for 10 s of game time.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/testing/world.h"
#include "engine/vehicle/car_controller.h"

namespace {

void BM_HundredCarsTenSeconds(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::testing::World world;
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->AddComponent<engine::BoxCollider>()->SetSize({2000, 1, 2000});
        ground->transform()->SetPosition({0, -0.5f, 0});
        for (int i = 0; i < 100; ++i) {
            const float x = static_cast<float>(i % 10) * 12.0f - 54.0f;
            const float z = static_cast<float>(i / 10) * 40.0f - 180.0f;
            engine::CarController* car = engine::CreateCarRig("Car", {x, 0.6f, z});
            car->SetPlayerInput(false);
            car->SetScriptedInput(static_cast<float>(i % 5 - 2) * 0.25f, i % 7 == 0 ? -1.0f : 1.0f, false);
        }
        world.Step(0.02);
        state.ResumeTiming();
        for (int f = 0; f < 500; ++f) world.Step(0.02);  // one fixed step per frame: 10 s of game time
    }
    state.counters["wheel_steps_per_s"] =
        benchmark::Counter(100.0 * 4 * 500, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HundredCarsTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace
