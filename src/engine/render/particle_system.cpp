/*
 * Simulates and draws two line-based effects: short-lived particles and a trail behind a moving
 * object. Particles are aged, moved, removed and emitted once per Update, while the trail records
 * its object's position in LateUpdate. Both keep world-space points, so what is already placed
 * stays behind when the object moves. ComputeBounds and Submit only read those points, and
 * ComputeBounds returns false when there is nothing to draw.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/gfx/renderer.h"

namespace engine {

ENGINE_COMPONENT(ParticleSystem, Renderer)
void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("streak", &ParticleSystem::streak);
    t.Field("spread", &ParticleSystem::spread);
    t.Field("gravity", &ParticleSystem::gravity);
    t.Field("drag", &ParticleSystem::drag);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    // The two ends of a range in particles per second, accepted in either order.
    t.Field("rateOverTime", &ParticleSystem::rateOverTime);
    t.Field("color", &ParticleSystem::color);
    t.Field("direction", &ParticleSystem::direction);
    t.Method("Play", &ParticleSystem::Play);
    t.Method("Stop", &ParticleSystem::Stop);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() { playing_ = true; }
void ParticleSystem::Stop() {
    playing_ = false;
    // Drops the unspent fraction of a particle; live ones remain and age out in Simulate.
    pending_ = 0;
}

float ParticleSystem::Random01() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        // The clamp makes heavy drag stop a particle instead of reversing it: drag 2 with dt 0.6
        // gives -0.2, taken as 0.
        p.velocity *= std::max(0.0f, 1 - drag * dt);
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    // Runs before emission so that expired particles free room under maxParticles in the same
    // step, and before the playing_ test so that a stopped system still empties.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!playing_) return;
    rateAge_ += dt;
    // A drawn rate is held for about a second; a negative rateNow_ forces a new draw.
    if (rateNow_ < 0 || rateAge_ >= 1) {
        rateAge_ = 0;
        const float lo = std::min(rateOverTime.x, rateOverTime.y), hi = std::max(rateOverTime.x, rateOverTime.y);
        rateNow_ = lo + (hi - lo) * Random01();
    }
    // Fractions carry over between frames: 30 per second at dt 0.05 adds 1.5, so one particle is
    // due now and 0.5 waits.
    pending_ += std::max(0.0f, rateNow_) * dt;
    const Vector3 origin = transform()->position();
    const Vector3 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vector3(0, 0, 1);
    while (pending_ >= 1) {
        pending_ -= 1;
        // The debt is already paid here, so a full system discards particles rather than saving
        // them for a later burst.
        if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) continue;
        // a direction inside the cone around `dir`
        const float a = glm::radians(spread) * std::sqrt(Random01()), b = 6.2831853f * Random01();
        // Crossing with an axis nearly parallel to dir would give a vector too short to normalize,
        // so steep directions use x instead of y.
        Vector3 side = std::fabs(dir.y) < 0.9f ? glm::normalize(glm::cross(dir, Vector3(0, 1, 0)))
                                               : glm::normalize(glm::cross(dir, Vector3(1, 0, 0)));
        const Vector3 up = glm::cross(side, dir);
        // Tilts dir by a, at angle b around it. With spread 30, a draw of 0.25 has root 0.5, so a
        // is 15 degrees; the root keeps directions from crowding the centre.
        const Vector3 local = dir * std::cos(a) + (side * std::cos(b) + up * std::sin(b)) * std::sin(a);
        Particle p;
        p.position = origin;
        p.velocity = transform()->TransformDirection(local) * startSpeed;
        // The floor keeps the age / life division in Submit away from zero.
        p.life = std::max(0.01f, startLifetime);
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() { Simulate(static_cast<float>(Time::deltaTime)); }

bool ParticleSystem::ComputeBounds(gfx::Bounds& out) const {
    if (particles_.empty()) return false;
    Vector3 lo = particles_.front().position, hi = lo;
    for (const Particle& p : particles_) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
    }
    const Vector3 pad(startSize + std::fabs(startSpeed) * streak + 0.1f);
    out = {(lo + hi) * 0.5f, (hi - lo) * 0.5f + pad};
    return true;
}

void ParticleSystem::Submit(gfx::Renderer& renderer, const Vector3&) {
    for (const Particle& p : particles_) {
        const float fade = 1 - p.age / p.life;
        Color c = color;
        c.a *= fade;
        Vector3 tail = p.position - p.velocity * streak;
        // A slow particle would have almost no length, so it gets a vertical segment of half its
        // size.
        if (glm::length(tail - p.position) < startSize * 0.5f) tail = p.position - Vector3(0, startSize * 0.5f, 0);
        const Vector3 pts[2] = {tail, p.position};
        renderer.DrawLines(pts, startSize, c, false);
    }
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(TrailRenderer, Renderer)
void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
    t.Field("time", &TrailRenderer::time);
    t.Field("width", &TrailRenderer::width);
    t.Field("color", &TrailRenderer::color);
    t.Field("emitting", &TrailRenderer::emitting);
}

// Without this, a re-enabled trail could be joined to where it was before.
void TrailRenderer::OnEnable() { points_.clear(); }

void TrailRenderer::LateUpdate() {
    const double now = Time::time;
    while (!points_.empty() && now - points_.front().at > time) points_.pop_front();
    // Expiry above still runs when emission is off, so the old trail shrinks away.
    if (!emitting) return;
    // Moves of 0.05 or less only refresh the newest point's time, which keeps times rising from
    // front to back as the expiry loop needs.
    const Vector3 p = transform()->position();
    if (points_.empty() || glm::length(points_.back().position - p) > 0.05f) points_.push_back({p, now});
    else points_.back().at = now;
    while (points_.size() > 512) points_.pop_front();
}

bool TrailRenderer::ComputeBounds(gfx::Bounds& out) const {
    if (points_.size() < 2) return false;
    Vector3 lo = points_.front().position, hi = lo;
    for (const Point& p : points_) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
    }
    out = {(lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3(width)};
    return true;
}

void TrailRenderer::Submit(gfx::Renderer& renderer, const Vector3&) {
    if (points_.size() < 2) return;
    std::vector<Vector3> pts;
    pts.reserve(points_.size());
    for (const Point& p : points_) pts.push_back(p.position);
    renderer.DrawLines(pts, width, color, false);
}

}  // namespace engine
