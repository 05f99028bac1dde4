#pragma once
// ParticleSystem: a small emitter of points that fly from the object along its local forward direction (spread
// in a cone), slow down, rise or fall and fade over their lifetime, drawn as short camera-facing streaks.
// Emission is a rate over time, a constant or a range picked anew each second; at most maxParticles live at
// once. Play starts emitting, Stop ends it (live particles finish their life). Runs on game time.
// TrailRenderer: a fading streak behind the moving object: the places it passed in the last `time` seconds.
#include <deque>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
    ENGINE_TYPE(ParticleSystem)
    bool playOnAwake = false;
    float startLifetime = 1.0f;       // seconds
    float startSpeed = 2.0f;          // m/s along the emission direction (negative: backward)
    float startSize = 0.2f;           // streak width
    float streak = 0.1f;              // seconds of motion a streak shows (its length = speed × streak)
    float spread = 15.0f;             // cone half-angle, degrees
    float gravity = 0.0f;             // m/s², downward (negative: rising)
    float drag = 0.5f;                // speed lost per second, as a share
    int maxParticles = 100;
    Vector2 rateOverTime{10.0f, 10.0f};  // emission per second: the range min..max (equal: constant)
    Color color = Color::White();
    Vector3 direction{0.0f, 0.0f, 1.0f};  // local emission direction

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Sets a constant emission rate, or a range.
    void SetEmissionRate(float rate) { rateOverTime = Vector2(rate, rate); }
    void SetEmissionRate(float minRate, float maxRate) { rateOverTime = Vector2(minRate, maxRate); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Advances the particles by dt seconds (the frame update calls it with the game frame time).
    void Simulate(float dt);

    void Awake() override;
    void Update() override;
    bool ComputeBounds(gfx::Bounds& out) const override;
    void Submit(gfx::Renderer& renderer, const Vector3& cameraPosition) override;

private:
    struct Particle {
        Vector3 position, velocity;
        float age = 0, life = 1;
    };
    std::vector<Particle> particles_;
    bool playing_ = false;
    float pending_ = 0;        // particles owed to the rate
    float rateNow_ = -1;       // the rate picked for this second
    float rateAge_ = 0;
    unsigned seed_ = 12345u;
    float Random01();
};

class TrailRenderer : public Renderer {
    ENGINE_TYPE(TrailRenderer)
    float time = 1.0f;      // seconds a passed place stays in the trail
    float width = 0.2f;
    Color color = Color::White();
    bool emitting = true;   // new places are added

    // Forgets every place.
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }

    void OnEnable() override;
    void LateUpdate() override;
    bool ComputeBounds(gfx::Bounds& out) const override;
    void Submit(gfx::Renderer& renderer, const Vector3& cameraPosition) override;

private:
    struct Point {
        Vector3 position;
        double at;
    };
    std::deque<Point> points_;
};

}  // namespace engine
