// Template instantiation and scene loading costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"

namespace {

// Measures building object trees from JSON, once as a template and once as a scene. A fixture
// writes the generated files to a temporary directory, and each benchmark points the engine at
// them before its loop. This component gives every object in those files a plain value to fill in,
// and some of them a reference to another object's component.
class BenchPart : public engine::Component {
    ENGINE_TYPE(BenchPart)
    float value = 0;
    engine::Ref<BenchPart> link;
};
ENGINE_COMPONENT(BenchPart, engine::Component)
void BenchPart::Describe(engine::TypeBuilder<BenchPart>& t) {
    // These names are the JSON keys that Tree writes, so a rename has to be made in both places.
    t.Field("value", &BenchPart::value);
    t.Field("link", &BenchPart::link);
}

// One object with `children` children of 9 grandchildren each; every object carries a part linked to the first child.
std::string Tree(const std::string& name, int children) {
    std::string s = "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"BenchPart\", \"value\": 1}], \"children\": [";
    for (int i = 0; i < children; ++i) {
        s += i ? "," : "";
        // Only the children write a link; the root and the grandchildren leave it out. The link in
        // c0 names c0 itself.
        s += "{\"name\": \"c" + std::to_string(i) + "\", \"transform\": {\"position\": [1, 2, 3]}, \"components\": ["
             "{\"type\": \"BenchPart\", \"value\": 2, \"link\": {\"$ref\": \"c0\", \"$component\": \"BenchPart\"}}],"
             " \"children\": [";
        for (int k = 0; k < 9; ++k)
            s += std::string(k ? "," : "") + "{\"name\": \"g" + std::to_string(k) +
                 "\", \"components\": [{\"type\": \"BenchPart\", \"value\": 3}]}";
        s += "]}";
    }
    return s + "]}";
}

struct Fixture {
    std::filesystem::path dir;
    Fixture() {
        // The process id keeps benchmark processes running at the same time out of each other's
        // files.
        dir = std::filesystem::temp_directory_path() / ("parksim-scene-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "resources");
        std::filesystem::create_directories(dir / "scenes");
        // 1 + 20 * 10 = 201 objects.
        std::ofstream(dir / "resources" / "Tree.template.json") << Tree("Tree", 20);
        // 10 roots of 1 + 20 * 10 objects = 2,010 objects.
        std::string scene = "{\"objects\": [";
        for (int r = 0; r < 10; ++r) scene += std::string(r ? "," : "") + Tree("Root" + std::to_string(r), 20);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(dir / "scenes" / "Big.scene.json") << scene << "]}";
        std::ofstream(dir / "scenes" / "build.json") << "{\"scenes\": [\"Big\"]}";
    }
    ~Fixture() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, which matters inside
        // a destructor.
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_InstantiateTemplate200(benchmark::State& state) {
    Fixture f;
    engine::testing::World world;
    engine::Resources::SetRoot(f.dir / "resources");
    // Loaded once, outside the loop, so file reading and parsing here are not timed.
    auto t = engine::Resources::Load<engine::Template>("Tree");
    for (auto _ : state) {
        engine::GameObject* go = engine::Instantiate(t);
        benchmark::DoNotOptimize(go);
        // Destroying the copy is part of the timed work, and stops copies from piling up between
        // iterations.
        engine::DestroyImmediate(go);
    }
    state.SetItemsProcessed(state.iterations() * 201);
}
BENCHMARK(BM_InstantiateTemplate200);

void BM_LoadScene2000(benchmark::State& state) {
    Fixture f;
    engine::testing::World world;
    engine::Resources::SetRoot(f.dir / "resources");
    engine::Scenes::SetBuildListPath(f.dir / "scenes" / "build.json");
    for (auto _ : state) {
        bool ok = engine::Scenes::LoadNow("Big");
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * 2010);
}
BENCHMARK(BM_LoadScene2000);

}  // namespace
