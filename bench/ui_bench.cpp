// UI costs: one frame's canvas work for a level HUD (clock, star row, best time, pause button, goods counter,
// control hint, and the hidden pause, win and fail panels) in a scene that also holds 1000 plain objects (the
// city): the layout pass of every canvas and the draw list built from it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::RectTransform;

RectTransform* Box(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::CreateWithTransform<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

engine::ui::Text* Label(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                        const std::string& text, int fontSize) {
    auto* t = Box(name, parent, anchor, pos, size)->gameObject()->AddComponent<engine::ui::Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    return t;
}

// The level HUD beside a city of 1000 objects; returns the world ready for frames.
void BuildLevel() {
    for (int i = 0; i < 1000; ++i) GameObject::Create("CityPart");
    GameObject* canvas = GameObject::CreateWithTransform<RectTransform>("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
    scaler->uiScaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    engine::Transform* root = canvas->transform();
    Box("Pause", root, {0, 1}, {52, -48}, {72, 64})->gameObject()->AddComponent<engine::ui::Image>();
    Box("ClockBack", root, {0.5f, 1}, {0, -48}, {200, 64})->gameObject()->AddComponent<engine::ui::Image>();
    Label("Clock", root, {0.5f, 1}, {0, -48}, {200, 64}, "00:12", 48);
    RectTransform* stars = Box("Stars", root, {0.5f, 1}, {200, -36}, {150, 40});
    auto* row = stars->gameObject()->AddComponent<engine::ui::HorizontalLayoutGroup>();
    row->spacing = 10;
    for (int i = 0; i < 3; ++i)
        Box("Star", stars, {0, 0}, {0, 0}, {40, 40})->gameObject()->AddComponent<engine::ui::Image>();
    Label("BestTime", root, {0.5f, 1}, {200, -70}, {150, 24}, "00:40", 20);
    Label("Goods", root, {1, 1}, {-100, -48}, {160, 40}, "3/3", 28);
    Label("Hint", root, {0.5f, 0}, {0, 29}, {1000, 30},
          "Arrow keys: drive   Space: handbrake   Stop in the bay until its bar fills, then press A to finish", 20);
    for (const char* panel : {"PausePanel", "WinPanel", "FailPanel"}) {
        RectTransform* p = Box(panel, root, {0.5f, 0.5f}, {0, 0}, {640, 420});
        p->gameObject()->AddComponent<engine::ui::Image>();
        Label("Title", p, {0.5f, 1}, {0, -40}, {600, 60}, panel, 40);
        p->gameObject()->SetActive(false);
    }
}

// One frame's canvas work: the layout of every canvas, then the draw list.
void BM_LevelHudLayoutAndDrawList(benchmark::State& state) {
    engine::testing::World world;
    BuildLevel();
    world.Step();
    size_t commands = 0;
    for (auto _ : state) {
        engine::ui::Canvas::ForceUpdateCanvases();
        auto list = engine::ui::BuildDrawList(1280, 720);
        commands = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_LevelHudLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// A whole frame of that level (input and pointer events, layout, draw list) with nothing else running.
void BM_LevelHudFrame(benchmark::State& state) {
    engine::testing::World world;
    BuildLevel();
    world.Step();
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_LevelHudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
