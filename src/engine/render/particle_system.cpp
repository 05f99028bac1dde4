#include "engine/render/particle_system.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

ENGINE_COMPONENT(ParticleSystem, Component)

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("simulationSpeed", &ParticleSystem::simulationSpeed);
}

void ParticleSystem::Awake() {
    if (playOnAwake) playing_ = true;
}

void ParticleSystem::Update() {
    if (playing_) time_ += Time::deltaTime * simulationSpeed;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    if (restart) time_ = 0;
    time_ += static_cast<double>(t) * simulationSpeed;
    if (!withChildren) return;
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (p != this) p->Simulate(t, false, restart);
}

void ParticleSystem::Play(bool withChildren) {
    playing_ = true;
    if (!withChildren) return;
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->playing_ = true;
}

void ParticleSystem::Stop(bool withChildren) {
    playing_ = false;
    if (!withChildren) return;
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->playing_ = false;
}

}  // namespace engine
