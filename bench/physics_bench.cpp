// Physics benchmarks: a city-sized static world with moving bodies, ray casts, and many triggers with movers.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/world.h"

namespace {
using namespace engine;

// Builds box scenes and times physics steps of 0.02 s and batches of ray casts against them.
// StaticBox makes a collider with no Rigidbody; BuildCity reuses it for its moving bodies and adds
// the Rigidbody afterwards. The scene goes into the testing::World opened first in each benchmark,
// and PhysicsWorld::Current() is fetched once the scene is built.
GameObject* StaticBox(Vector3 pos, Vector3 size, bool trigger = false) {
    GameObject* go = GameObject::Create("Static");
    go->transform()->SetPosition(pos);
    auto* b = go->AddComponent<BoxCollider>();
    b->SetSize(size);
    b->SetIsTrigger(trigger);
    return go;
}

// 2,000 static boxes (a 45 x 45 grid of buildings on a ground slab) and 50 falling or driving bodies.
void BuildCity(int dynamicCount) {
    // The slab is 1 high and centred at -0.5, so its top is y = 0. The buildings, 10 high and
    // centred at 5, stand exactly on it.
    StaticBox({0, -0.5f, 0}, {1000, 1, 1000});
    for (int i = 0; i < 2000; ++i)
        StaticBox({(i % 45) * 20.0f - 450, 5, (i / 45) * 20.0f - 450}, {8, 10, 8});
    for (int i = 0; i < dynamicCount; ++i) {
        GameObject* go = StaticBox({(i % 10) * 20.0f + 10, 1.0f + (i / 10) * 2.0f, 10}, {2, 1, 4});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(1000);
        rb->SetVelocity({0, 0, 5});
    }
}

void BM_StepCity(benchmark::State& state) {
    testing::World world;
    BuildCity(50);
    PhysicsWorld* pw = PhysicsWorld::Current();
    pw->Step(0.02f);
    for (auto _ : state) pw->Step(0.02f);
}
BENCHMARK(BM_StepCity)->Unit(benchmark::kMicrosecond);

void BM_Raycasts1000(benchmark::State& state) {
    testing::World world;
    BuildCity(50);
    // The world is stepped once and then left alone, so each timed pass casts the same 1000 rays
    // into the same scene.
    PhysicsWorld::Current()->Step(0.02f);
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < 1000; ++i) {
            RaycastHit hit;
            const Vector3 o((i % 40) * 22.5f - 450, 20, (i / 40) * 35.0f - 450);
            // From y = 20 this slanted ray meets the ground after about 21 units, well inside the
            // limit of 50, so a ray that misses the buildings still has the slab to hit.
            hits += Physics::Raycast(o, {0.3f, -1, 0.2f}, &hit, 50) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_Raycasts1000)->Unit(benchmark::kMicrosecond);

// 200 trigger volumes on a grid, 20 kinematic movers with a trigger marker each sweeping across them.
void BM_Triggers200Movers20(benchmark::State& state) {
    testing::World world;
    StaticBox({0, -0.5f, 0}, {500, 1, 500});
    // Columns and rows are 6 apart and the boxes 4 wide, which leaves gaps of 2, so a mover keeps
    // leaving one trigger and entering the next.
    for (int i = 0; i < 200; ++i) StaticBox({(i % 20) * 6.0f, 1, (i / 20) * 6.0f}, {4, 2, 4}, true);
    std::vector<Rigidbody*> movers;
    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("Mover");
        go->transform()->SetPosition({0, 1, i * 3.0f});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        GameObject* marker = GameObject::Create("Marker", go->transform());
        auto* box = marker->AddComponent<BoxCollider>();
        box->SetSize({1, 1, 2});
        box->SetIsTrigger(true);
        movers.push_back(rb);
    }
    PhysicsWorld* pw = PhysicsWorld::Current();
    float x = 0;
    for (auto _ : state) {
        // The sweep runs past the last column, whose far edge is at x = 116, and then jumps back
        // to 0 after about 1200 steps.
        x = x > 120 ? 0 : x + 0.1f;
        for (size_t i = 0; i < movers.size(); ++i) movers[i]->MovePosition({x, 1, i * 3.0f});
        pw->Step(0.02f);
    }
}
BENCHMARK(BM_Triggers200Movers20)->Unit(benchmark::kMicrosecond);

}  // namespace
