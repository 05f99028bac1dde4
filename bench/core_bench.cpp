// Object-model costs: per-frame component updates, weak-handle checks, world-pose updates,
// whole-scene queries, SendMessage, field writes by name, and routine resumption.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/testing/world.h"

namespace {

// Measures the object model with one small component as the workload. Its Update, its endless
// routine and the members it registers by name are each driven by a different benchmark below.
// Each benchmark opens its own testing::World before it creates objects, builds its scene untimed,
// and then repeats a single operation or a whole world step.
class Spinner : public engine::Component {
    ENGINE_TYPE(Spinner)
    void Update() override { angle += 1.0f; }
    void Hit(int v) { angle += static_cast<float>(v); }
    float angle = 0;
    engine::Routine Loop() {
        // The loop has no exit, so a started routine is still waiting after every frame and the
        // number to resume does not shrink during the run.
        for (;;) co_await engine::NextFrame{};
    }
};
ENGINE_COMPONENT(Spinner, engine::Component)
void Spinner::Describe(engine::TypeBuilder<Spinner>& t) {
    // SetFieldByName and SendMessage below pass these same strings, so a rename here has to be
    // made there too.
    t.Field("angle", &Spinner::angle);
    t.Method("Hit", &Spinner::Hit);
}

void BM_Update10000Components(benchmark::State& state) {
    engine::testing::World world;
    for (int i = 0; i < 10000; ++i) engine::GameObject::Create("s")->AddComponent<Spinner>();
    // This untimed step keeps first-frame work for the new components out of the measurement.
    world.Step();
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_Update10000Components);

void BM_RefCheck(benchmark::State& state) {
    engine::testing::World world;
    engine::Ref<engine::GameObject> ref(engine::GameObject::Create("r"));
    for (auto _ : state) benchmark::DoNotOptimize(ref.Get());
}
BENCHMARK(BM_RefCheck);

void BM_WorldPoseOf1000ObjectTree(benchmark::State& state) {
    engine::testing::World world;
    engine::Transform* root = engine::GameObject::Create("root")->transform();
    std::vector<engine::Transform*> all{root};
    for (int i = 1; i < 1000; ++i) {
        // Parent i / 4 gives a shallow tree: nodes 4 to 7 hang under node 1, and node 999 reaches
        // the root through 249, 62, 15 and 3.
        auto* t = engine::GameObject::Create("n", all[static_cast<size_t>(i / 4)])->transform();
        t->SetLocalPosition({1, 0, 0});
        t->SetLocalEulerAngles({0, 10, 0});
        all.push_back(t);
    }
    float a = 0;
    for (auto _ : state) {
        // Turning the root changes the world pose of every node below it, so the reads that follow
        // cannot all reuse last pass's result.
        root->SetLocalEulerAngles({0, a += 1, 0});
        for (auto* t : all) benchmark::DoNotOptimize(t->position());
    }
}
BENCHMARK(BM_WorldPoseOf1000ObjectTree);

// A whole-scene query over 1000 objects, four children each (what the UI's per-frame canvas search costs).
void BM_FindObjectsOfTypeIn1000ObjectTree(benchmark::State& state) {
    engine::testing::World world;
    std::vector<engine::Transform*> all{engine::GameObject::Create("root")->transform()};
    for (int i = 1; i < 1000; ++i) {
        auto* go = engine::GameObject::Create("n", all[static_cast<size_t>(i / 4)]);
        // Only i = 100, 200 up to 900 match, so the query has nine Spinners to find among 1000
        // objects.
        if (i % 100 == 0) go->AddComponent<Spinner>();
        all.push_back(go->transform());
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine::FindObjectsOfType<Spinner>());
}
BENCHMARK(BM_FindObjectsOfTypeIn1000ObjectTree);

void BM_SendMessageTo5Components(benchmark::State& state) {
    engine::testing::World world;
    auto* go = engine::GameObject::Create("m");
    for (int i = 0; i < 5; ++i) go->AddComponent<Spinner>();
    for (auto _ : state) go->SendMessage("Hit", engine::Value(1));
}
BENCHMARK(BM_SendMessageTo5Components);

void BM_SetFieldByName(benchmark::State& state) {
    engine::testing::World world;
    auto* s = engine::GameObject::Create("f")->AddComponent<Spinner>();
    for (auto _ : state) engine::SetFieldByName(*s, "angle", engine::Value(2.5));
}
BENCHMARK(BM_SetFieldByName);

void BM_Resume10000Routines(benchmark::State& state) {
    engine::testing::World world;
    auto* s = engine::GameObject::Create("r")->AddComponent<Spinner>();
    // All the routines belong to one Spinner, so a step pays for a single Update beside the 10000
    // resumptions.
    for (int i = 0; i < 10000; ++i) s->StartRoutine(s->Loop());
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_Resume10000Routines);

}  // namespace
