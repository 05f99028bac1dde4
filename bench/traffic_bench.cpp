// NPC traffic in a city level: one frame of the first parking level (logic and physics, no rendering) with the
// traffic closed, then with 30 NPC cars driving round the player's car (the benchmark raises maxNpc to 30 and keeps
// the count topped up every 3 frames, untimed, along the lanes inside the player's traffic zone; counter "npcCars"
// the mean count), and the same 30-car frame rendered at 1280x720 offscreen (counter "fps", on wall time).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/car_park_game_rule.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_host.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "world/easy_traffic.h"
#include "world/spline_adapter.h"

namespace {

namespace fs = std::filesystem;

bool StartLevel(engine::testing::World& world) {
    const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
    engine::Resources::SetRoot(assets / "resources");
    engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
    if (!engine::Scenes::Load("ingame")) return false;
    return world.RunUntil([] { return CarParkGameRule::Instance() && engine::GameObject::Find("Level1"); }, 5) &&
           world.RunUntil([] { return engine::FindObjectOfType<EasyTrafficSystem>() != nullptr; }, 2);
}

// Tops the traffic up to `count` cars along every lane inside the player's traffic zone (every 12 m where no NPC
// car stands within 8 m), through the system's own spawn request at a stand-in spawn point.
int TopUp(EasyTrafficSystem& sys, CreatCarTrigger& point, int count) {
    sys.maxNpc = count;
    sys.canUse = true;
    sys.createProbality = 1;
    const engine::Vector3 at = engine::GameObject::Find("PlayerCar")->transform()->position();
    std::vector<NpcCar*> cars = engine::FindObjectsOfType<NpcCar>();
    for (const auto& r : sys.roads) {
        engine::Spline* lane = r.Get();
        if (!lane) continue;
        for (float d = 4; d < lane->Length() && sys.LiveCount() < count; d += 12) {
            const float tf = lane->DistanceToTF(d);
            const engine::Vector3 p = SplineAdapter::WorldPosition(lane, tf);
            if (std::abs(p.x - at.x) > 55 || std::abs(p.z - at.z) > 55 || glm::length(p - at) < 10) continue;
            bool free = true;
            for (NpcCar* c : cars) free = free && c->IsAlive() && glm::length(c->transform()->position() - p) > 8;
            if (!free) continue;
            point.transform()->SetPosition(p);
            point.transform()->SetForward(SplineAdapter::TfToForward(lane, tf));
            point.GetTarget(lane, tf);
            sys.createCarLimitLeft = -1;
            if (NpcCar* c = sys.CreatCar(&point)) cars.push_back(c);
        }
    }
    sys.createCarLimitLeft = 1e9f;  // no spawning while timed
    return sys.LiveCount();
}

void Run(benchmark::State& state, int cars, bool render) {
    engine::testing::World world;
    if (render && !engine::RenderHost::EnableHeadless(1280, 720)) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    if (!StartLevel(world)) {
        state.SkipWithError("the level did not load");
        return;
    }
    EasyTrafficSystem* sys = engine::FindObjectOfType<EasyTrafficSystem>();
    CreatCarTrigger* point = engine::GameObject::Create("BenchPoint")->AddComponent<CreatCarTrigger>();
    sys->GetRoads();
    if (cars == 0) {
        sys->canUse = false;
        sys->maxNpc = 0;
    }
    world.RunFor(1.5);
    int frames = 0;
    double live = 0;
    for (auto _ : state) {
        if (cars > 0 && frames % 3 == 0) {
            state.PauseTiming();
            TopUp(*sys, *point, cars);
            state.ResumeTiming();
        }
        world.Step(1.0 / 60);
        live += sys->LiveCount();
        ++frames;
    }
    state.counters["npcCars"] = frames ? live / frames : 0;
    if (render) {
        state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
        engine::RenderHost::Disable();
    }
}

void BM_CityLevelFrameNoTraffic(benchmark::State& state) { Run(state, 0, false); }
BENCHMARK(BM_CityLevelFrameNoTraffic)->Unit(benchmark::kMillisecond);

void BM_CityLevelFrameThirtyNpcCars(benchmark::State& state) { Run(state, 30, false); }
BENCHMARK(BM_CityLevelFrameThirtyNpcCars)->Unit(benchmark::kMillisecond);

void BM_CityLevelFrameThirtyNpcCarsRendered1280x720(benchmark::State& state) { Run(state, 30, true); }
BENCHMARK(BM_CityLevelFrameThirtyNpcCarsRendered1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

