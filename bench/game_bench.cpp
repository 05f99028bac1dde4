// Game-level costs: one frame of the first parking level (logic and physics only, with ten more driven cars of
// the fleet, then with rendering at 1280x720 offscreen), the load of each city scene and a rendered frame of each
// city's first level, a rendered garage frame, the scripted test driver winning
// the whole parking series headless (simulated frames per second of wall time) and a bus post reaching ten observers.
// Peak memory of a 60 s level run: scripts/bench-memory (runs the game under /usr/bin/time -v). Start-up to the title
// screen's first frame through the splash, logos left out.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/car_park_game_rule.h"
#include "core/game_data_extensions.h"
#include "core/main.h"
#include "engine/base/text.h"
#include "engine/data/data_tables.h"
#include "metagame/mode_info.h"
#include "support/scripted_driver.h"
#include "core/notification_center.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/render_host.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"
#include "engine/vehicle/car_controller.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "metagame/garage.h"
#include "services/splash_screen.h"

namespace {

namespace fs = std::filesystem;

class Listener : public engine::Component {
    ENGINE_TYPE(Listener)
    void Ping() { ++hits; }
    long hits = 0;
};
ENGINE_COMPONENT(Listener, engine::Component)
void Listener::Describe(engine::TypeBuilder<Listener>& t) { t.Method("Ping", &Listener::Ping); }

// Loads the level scene and runs until the level content is in.
bool StartLevel(engine::testing::World& world) {
    const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
    engine::Resources::SetRoot(assets / "resources");
    engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
    if (!engine::Scenes::Load("ingame")) return false;
    return world.RunUntil([] { return CarParkGameRule::Instance() && engine::GameObject::Find("Level1"); }, 5);
}

void BM_LevelFrameLogicAndPhysics(benchmark::State& state) {
    engine::testing::World world;
    if (!StartLevel(world)) {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_LevelFrameLogicAndPhysics)->Unit(benchmark::kMillisecond);

// The same level with ten cars of the fleet (Bus/car1..car3 and truck1 in turn) beside the player's car, all
// driven by the virtual axes in circles: their controllers, wheels, lamps and wheel models every frame.
void BM_LevelFrameTenDrivenCars(benchmark::State& state) {
    engine::testing::World world;
    if (!StartLevel(world)) {
        state.SkipWithError("the level did not load");
        return;
    }
    const char* fleet[] = {"Bus/car1", "Bus/car2", "Bus/car3", "Bus/truck1"};
    for (int i = 0; i < 10; ++i) {
        auto t = engine::Resources::Load<engine::Template>(fleet[i % 4]);
        if (!t) {
            state.SkipWithError("a fleet template did not load");
            return;
        }
        engine::GameObject* v = engine::Instantiate(*t, {-6.0f + 12.0f * static_cast<float>(i % 2), 1.2f,
                                                         -20.0f + 9.0f * static_cast<float>(i / 2)},
                                                    engine::Quaternion(1, 0, 0, 0));
        if (v == nullptr || v->GetComponent<engine::CarController>() == nullptr) {
            state.SkipWithError("a fleet vehicle has no car controller");
            return;
        }
    }
    engine::Input::SetAxis("Vertical", 0.5f);
    engine::Input::SetAxis("Horizontal", 0.6f);
    world.RunFor(1.0);
    for (auto _ : state) world.Step();
    engine::Input::ClearAxis("Vertical");
    engine::Input::ClearAxis("Horizontal");
}
BENCHMARK(BM_LevelFrameTenDrivenCars)->Unit(benchmark::kMillisecond);

void BM_LevelFrameRendered1280x720(benchmark::State& state) {
    engine::testing::World world;
    if (!engine::RenderHost::EnableHeadless(1280, 720)) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    if (!StartLevel(world)) {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state) world.Step();
    engine::RenderHost::Disable();
}
BENCHMARK(BM_LevelFrameRendered1280x720)->Unit(benchmark::kMillisecond);

// One city scene loaded beside nothing, as the garage and a level load it: building its road strips, kerbs and
// planes from their splines, its scenery and its environment (argument: 1 the park city, 2 the harbour town).
void BM_CityLoad(benchmark::State& state) {
    const std::string city = "scene" + std::to_string(state.range(0));
    engine::testing::World world;
    const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
    engine::Resources::SetRoot(assets / "resources");
    engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
    engine::DataTables::ResetForTests();
    GameDataExtensions::ResetForTests();
    Main::Sington()->GetUserData()->nowScene = city;
    for (auto _ : state) {
        if (!engine::Scenes::LoadNow(city) || !engine::GameObject::Find(city)) {
            state.SkipWithError("the city did not load");
            break;
        }
        state.PauseTiming();
        engine::DestroyImmediate(engine::GameObject::Find(city));
        world.Step();
        state.ResumeTiming();
    }
    engine::DataTables::ResetForTests();
    GameDataExtensions::ResetForTests();
}
BENCHMARK(BM_CityLoad)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first level of each city rendered at 1280x720 offscreen, every frame drawn (frames per second = 1000 / the
// time per frame; argument: the city).
void BM_CityLevelFrameRendered1280x720(benchmark::State& state) {
    const std::string city = "scene" + std::to_string(state.range(0));
    engine::testing::World world;
    if (!engine::RenderHost::EnableHeadless(1280, 720)) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    engine::DataTables::ResetForTests();
    GameDataExtensions::ResetForTests();
    Main::Sington()->GetUserData()->nowScene = city;
    if (!StartLevel(world) || !world.RunUntil([&] { return engine::GameObject::Find(city) != nullptr; }, 5)) {
        state.SkipWithError("the level did not load");
        engine::RenderHost::Disable();
        return;
    }
    world.RunFor(0.5);
    for (auto _ : state) world.Step();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    engine::RenderHost::Disable();
    engine::DataTables::ResetForTests();
    GameDataExtensions::ResetForTests();
}
BENCHMARK(BM_CityLevelFrameRendered1280x720)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The garage showroom at 1280x720 offscreen: the room, the turntable's show model, the overview panel and the top
// bar, every frame drawn.
void BM_GarageFrameRendered1280x720(benchmark::State& state) {
    engine::testing::World world;
    if (!engine::RenderHost::EnableHeadless(1280, 720)) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
    engine::Resources::SetRoot(assets / "resources");
    engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
    if (!engine::Scenes::LoadNow("Garage") || !Garage::garage.Get()) {
        state.SkipWithError("the garage did not load");
        engine::RenderHost::Disable();
        return;
    }
    world.RunFor(1.0);  // the entry tweens and the jump to the chosen car are done
    for (auto _ : state) world.Step();
    engine::RenderHost::Disable();
}
BENCHMARK(BM_GarageFrameRendered1280x720)->Unit(benchmark::kMillisecond);

// The scripted test driver plays the whole parking series of the first city headless, one level after another,
// as the series test does; "frames/s" is simulated frames per second of wall time (higher is better).
void BM_ScriptedParkingSeries(benchmark::State& state) {
    const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
    for (auto _ : state) {
        long frames = 0;
        int won = 0;
        const int levels = 14;
        for (int n = 1; n <= levels; ++n) {
            // Each level in a fresh game, as the series test plays it.
            engine::testing::World world;
            engine::Resources::SetRoot(assets / "resources");
            engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
            engine::Resources::ClearCache();
            engine::DataTables::ResetForTests();
            GameDataExtensions::ResetForTests();
            ModeInfo::GetSington()->SetNowModeType(ModeTypes::Mission);
            Main::Sington()->SetNowlevel(n);
            const std::string name = "Level" + engine::text::FormatInt(n);
            if (!engine::Scenes::Load("ingame")) break;
            const bool in = world.RunUntil(
                [&] {
                    ++frames;
                    CarParkGameRule* r = CarParkGameRule::Instance();
                    return r && r->time < 50 && engine::GameObject::Find(name) != nullptr;
                },
                5);
            CarParkGameRule* rule = CarParkGameRule::Instance();
            if (!in || !rule) break;
            const float slowest = Main::Sington()->GetNowLevelData(n)->g1st.Get();
            parksim::testing::ScriptedDriver driver;
            world.RunUntil(
                [&] {
                    ++frames;
                    driver.Tick();
                    return rule->iswin || rule->isFail || rule->time > slowest;
                },
                slowest + 10);
            driver.Release();
            if (rule->iswin) ++won;
            engine::Input::ClearAxis("Vertical");
            engine::Input::ClearAxis("Horizontal");
            engine::Resources::ClearCache();
            engine::DataTables::ResetForTests();
            GameDataExtensions::ResetForTests();
        }
        state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
        state.counters["won"] = won;
        if (won != levels) {
            state.SkipWithError("the driver did not win every level");
            return;
        }
    }
}
BENCHMARK(BM_ScriptedParkingSeries)->Unit(benchmark::kSecond)->Iterations(1);

void BM_BusPostToTenObservers(benchmark::State& state) {
    engine::testing::World world;
    NotificationCenter* bus = NotificationCenter::DefaultCenter();
    auto* sender = engine::GameObject::Create("sender")->AddComponent<Listener>();
    for (int i = 0; i < 10; ++i) bus->AddObserver(engine::GameObject::Create("l")->AddComponent<Listener>(), "Ping");
    for (auto _ : state) bus->PostNotification(sender, "Ping");
}
BENCHMARK(BM_BusPostToTenObservers);

}  // namespace

// Start-up: a fresh engine to the title screen's first rendered frame (1280x720 offscreen) through the splash
// scene: the services start, the title loads in the background and is released. The logos are left out (no
// logo, and the load asked at once instead of after the logo delay), so only the work is timed.
void BM_StartUpToTitleFirstFrame(benchmark::State& state) {
    const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
    for (auto _ : state) {
        engine::testing::World world;
        if (!engine::RenderHost::EnableHeadless(1280, 720)) {
            state.SkipWithError("no offscreen OpenGL context");
            return;
        }
        engine::Resources::SetRoot(assets / "resources");
        engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
        if (!engine::Scenes::LoadNow("Splash")) {
            state.SkipWithError("the splash scene did not load");
            return;
        }
        SplashScreen* splash = engine::FindObjectOfType<SplashScreen>();
        if (!splash) {
            state.SkipWithError("no splash screen");
            return;
        }
        splash->splashAnims.clear();
        world.Step();  // Start: services, the empty logo sequence
        splash->CancelInvoke("Load_Scene");
        splash->Load_Scene();
        const bool title = world.RunUntil(
            [] { return engine::Scenes::ActiveScene() && engine::Scenes::ActiveScene()->name() == "Cover"; }, 30);
        world.Step();  // the title's first frame
        engine::RenderHost::Disable();
        if (!title) {
            state.SkipWithError("the title screen did not appear");
            return;
        }
    }
}
BENCHMARK(BM_StartUpToTitleFirstFrame)->Unit(benchmark::kMillisecond);
