// Particles and trails: emission follows its rate and the particle cap, stopping ends emission while the live
// particles finish their lives, a range rate stays within its bounds, and a trail keeps only its recent places.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/testing/world.h"

namespace {

using engine::GameObject;

TEST(ParticleSystem, EmitsAtItsRateUpToTheCapAndDiesOutWhenStopped) {
    engine::testing::World world;
    auto* ps = GameObject::Create("Spray")->AddComponent<engine::ParticleSystem>();
    ps->startLifetime = 2;
    ps->maxParticles = 1000;
    ps->SetEmissionRate(20);
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->particleCount(), 0);  // not playing
    ps->Play();
    for (int i = 0; i < 50; ++i) ps->Simulate(0.02f);  // one second
    EXPECT_NEAR(ps->particleCount(), 20, 1);
    ps->maxParticles = 25;
    for (int i = 0; i < 50; ++i) ps->Simulate(0.02f);
    EXPECT_EQ(ps->particleCount(), 25);  // capped
    ps->Stop();
    ps->Simulate(1.0f);
    EXPECT_GT(ps->particleCount(), 0);  // the live ones go on
    ps->Simulate(1.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(ParticleSystem, ARangeRateStaysWithinItsBoundsAndZeroEmitsNothing) {
    engine::testing::World world;
    auto* ps = GameObject::Create("Smoke")->AddComponent<engine::ParticleSystem>();
    ps->startLifetime = 100;
    ps->maxParticles = 100000;
    ps->SetEmissionRate(10, 30);
    ps->Play();
    for (int i = 0; i < 500; ++i) ps->Simulate(0.02f);  // ten seconds
    EXPECT_GE(ps->particleCount(), 100 - 2);
    EXPECT_LE(ps->particleCount(), 300 + 2);
    auto* idle = GameObject::Create("Idle")->AddComponent<engine::ParticleSystem>();
    idle->SetEmissionRate(0);
    idle->Play();
    for (int i = 0; i < 100; ++i) idle->Simulate(0.02f);
    EXPECT_EQ(idle->particleCount(), 0);
}

TEST(TrailRenderer, KeepsOnlyThePlacesOfItsTime) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("Tip");
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    for (int i = 0; i < 30; ++i) {
        go->transform()->SetPosition({static_cast<float>(i), 0, 0});
        world.Step(0.05);
    }
    // 0.5 s at 20 frames a second: about ten places
    EXPECT_GE(trail->positionCount(), 9);
    EXPECT_LE(trail->positionCount(), 12);
    trail->emitting = false;
    world.Steps(20, 0.05);
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
