#pragma once
// A particle system's clock: it plays on game time (its own Update) and can be advanced by hand (Simulate), which is
// what components that keep effects moving while the game is paused need. The engine draws no particles yet; the
// system keeps its simulated time and play state for the components and tools that drive it.
#include "engine/core/component.h"

namespace engine {

class ParticleSystem : public Component {
    ENGINE_TYPE(ParticleSystem)
public:
    bool playOnAwake = true;
    float simulationSpeed = 1;

    bool isPlaying() const { return playing_; }
    // Seconds the system has run since it (re)started.
    double time() const { return time_; }
    // Advances by t seconds; restart first goes back to 0; withChildren also advances the systems below.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);

    void Awake() override;
    void Update() override;

private:
    bool playing_ = false;
    double time_ = 0;
};

}  // namespace engine
