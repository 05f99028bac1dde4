/*
 * Runs ray-cast wheels under rigid bodies. Enabling a wheel puts it in the current engine's list,
 * and a physics step callback works through that list in two passes. The first casts the rays,
 * applies spring and damper force and stores each contact and load; the second turns the stored
 * contact, with torque, brake and steering, into tyre forces and a new spin. The passes cannot be
 * merged, because a wheel's share of its body's mass depends on the loads of the body's other
 * wheels. Pose, rpm and ground-hit queries read what the last step left behind.
 */
#include "engine/vehicle/wheel_collider.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/wheel_system.h"

namespace engine {
using namespace physics_detail;

namespace {

constexpr float kTwoPi = 6.28318530717958647f;

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// The nearest non-trigger collider along a ray that is not part of `self` (the wheel's own body).
struct WheelRay : btCollisionWorld::RayResultCallback {
    PhysicsWorld* world = nullptr;
    const btCollisionObject* self = nullptr;
    btVector3 from, to;
    float length = 0;
    bool found = false;
    RaycastHit hit;

    // Replaces Bullet's own group and mask test, so this is the whole broadphase filter: the
    // wheel's own body is dropped, and only objects tagged kStatic or kBody go on to the narrow
    // phase. Layer checks wait until Offer, where the collider is known.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return false;
        const int kind = obj->getUserIndex();
        return kind == kStatic || kind == kBody;
    }
    // Records a hit at `fraction` with a world normal when it is the nearest so far.
    void Offer(const btCollisionObject* obj, int childIndex, float fraction, const btVector3& normal) {
        Collider* c = world->ColliderOf(obj, childIndex);
        // A refused collider must leave before m_closestHitFraction is lowered; otherwise it would
        // hide the ground behind it.
        if (!c || !world->Passes(*c, Physics::DefaultRaycastLayers, false)) return;
        if (fraction > m_closestHitFraction) return;
        m_closestHitFraction = fraction;
        m_collisionObject = obj;
        hit.point = FromBt(from.lerp(to, fraction));
        hit.normal = FromBt(normal.normalized());
        hit.distance = fraction * length;
        hit.collider = c;
        hit.rigidbody = c->attachedRigidbody();
        found = true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const bool compound = r.m_collisionObject->getUserIndex() == kBody;
        const int child = compound ? (r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0) : -1;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Offer(r.m_collisionObject, child, r.m_hitFraction, n);
        return m_closestHitFraction;
    }
};

// Null covers three cases: no collider, the wheel's own body, and a body that is not dynamic.
// Callers then take the ground as standing still and apply no reaction force.
Rigidbody* DynamicOther(Collider* c, const Rigidbody& self) {
    Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
    return rb && rb != &self && rb->isDynamic() ? rb : nullptr;
}

}  // namespace

// ---- friction curve ----

float WheelFrictionCurve::Evaluate(float slip) const {
    // With the default curve a slip of 0.2 lies on the rise, 1.0 * 0.2 / 0.4 = 0.5, and 0.6 lies
    // halfway down the fall, 1.0 - 0.5 * 0.5 = 0.75. The sign is dropped, so callers add the
    // direction themselves.
    slip = std::fabs(slip);
    float v;
    if (slip <= extremumSlip) {
        v = extremumSlip > 0 ? extremumValue * slip / extremumSlip : extremumValue;
    } else if (slip < asymptoteSlip) {
        const float t = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
        v = extremumValue + (asymptoteValue - extremumValue) * t;
    } else {
        v = asymptoteValue;
    }
    return std::max(0.0f, v * stiffness);
}

// ---- registration ----

ENGINE_RECORD(WheelFrictionCurve)
void WheelFrictionCurve::Describe(RecordBuilder<WheelFrictionCurve>& r) {
    r.Field("extremumSlip", &WheelFrictionCurve::extremumSlip);
    r.Field("extremumValue", &WheelFrictionCurve::extremumValue);
    r.Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip);
    r.Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue);
    r.Field("stiffness", &WheelFrictionCurve::stiffness);
}

ENGINE_COMPONENT(WheelCollider, Component)

void WheelCollider::Describe(TypeBuilder<WheelCollider>& t) {
    t.Field("radius", &WheelCollider::radius);
    t.Field("suspensionDistance", &WheelCollider::suspensionDistance);
    t.Field("spring", &WheelCollider::spring);
    t.Field("damper", &WheelCollider::damper);
    t.Field("targetPosition", &WheelCollider::targetPosition);
    t.Field("mass", &WheelCollider::mass);
    t.Field("rollingResistance", &WheelCollider::rollingResistance);
    t.Field("forwardFriction", &WheelCollider::forwardFriction);
    t.Field("sidewaysFriction", &WheelCollider::sidewaysFriction);
    t.Property("forwardCurve", &WheelCollider::forwardCurve, &WheelCollider::SetForwardCurve);
    t.Property("sidewaysCurve", &WheelCollider::sidewaysCurve, &WheelCollider::SetSidewaysCurve);
    t.Property("forwardStiffness", &WheelCollider::forwardStiffness, &WheelCollider::SetForwardStiffness);
    t.Property("sidewaysStiffness", &WheelCollider::sidewaysStiffness, &WheelCollider::SetSidewaysStiffness);
    t.Field("motorTorque", &WheelCollider::motorTorque);
    t.Field("brakeTorque", &WheelCollider::brakeTorque);
    t.Field("steerAngle", &WheelCollider::steerAngle);
}

WheelCollider::WheelCollider() = default;
WheelCollider::~WheelCollider() = default;

Vector4 WheelCollider::forwardCurve() const {
    const auto& c = forwardFriction;
    return {c.extremumSlip, c.extremumValue, c.asymptoteSlip, c.asymptoteValue};
}
// The vector has no room for stiffness, which keeps its value; the sideways setter works the same
// way.
void WheelCollider::SetForwardCurve(Vector4 v) {
    forwardFriction.extremumSlip = v.x;
    forwardFriction.extremumValue = v.y;
    forwardFriction.asymptoteSlip = v.z;
    forwardFriction.asymptoteValue = v.w;
}
Vector4 WheelCollider::sidewaysCurve() const {
    const auto& c = sidewaysFriction;
    return {c.extremumSlip, c.extremumValue, c.asymptoteSlip, c.asymptoteValue};
}
void WheelCollider::SetSidewaysCurve(Vector4 v) {
    sidewaysFriction.extremumSlip = v.x;
    sidewaysFriction.extremumValue = v.y;
    sidewaysFriction.asymptoteSlip = v.z;
    sidewaysFriction.asymptoteValue = v.w;
}

void WheelCollider::OnEnable() {
    if (WheelSystem* s = WheelSystem::Current()) s->Add(this);
}

// The contact is dropped, but omega_ and spinAngle_ stay, so a wheel enabled again goes on from
// its former spin.
void WheelCollider::OnDisable() {
    if (WheelSystem* s = WheelSystem::Current()) s->Remove(this);
    ClearContact();
}

Rigidbody* WheelCollider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    hit.collider = hitCollider_.Get();
    return true;
}

float WheelCollider::rpm() const { return omega_ * 60.0f / kTwoPi; }

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    // An airborne wheel has compression_ 0 and hangs at full travel; with 0.3 m of suspension and
    // 0.2 compressed it sits 0.1 m below the object. The inner max keeps the clamp's upper bound
    // valid when suspensionDistance is negative.
    const float travel = std::clamp(suspensionDistance - compression_, 0.0f, std::max(0.0f, suspensionDistance));
    position = t->position() - glm::normalize(t->up()) * travel;
    // The rightmost factor acts first: the wheel spins about its axle, then the axle is steered,
    // then the object's rotation applies. With the two angles swapped, the steer axis would roll
    // with the wheel.
    rotation = t->rotation() * glm::angleAxis(steerAngle * kDeg2Rad, Vector3(0, 1, 0)) *
               glm::angleAxis(spinAngle_, Vector3(1, 0, 0));
}

void WheelCollider::ClearContact() {
    grounded_ = false;
    hit_ = WheelHit{};
    hitCollider_ = nullptr;
    load_ = 0;
    compression_ = 0;
}

// ---- stepping ----

float WheelCollider::StepSuspension(Rigidbody& body, float dt) {
    PhysicsWorld* world = PhysicsWorld::Current();
    const Transform* t = transform();
    Vector3 up = t->up();
    const float upLen = glm::length(up);
    // An up vector of almost no length cannot be normalised, so world up is used instead. The axis
    // is kept in up_ because StepFriction steers about it.
    up = upLen > 1e-6f ? up / upLen : Vector3(0, 1, 0);
    up_ = up;
    const float travel = std::max(0.0f, suspensionDistance);
    const float r = std::max(0.0f, radius);
    const float length = travel + r;
    if (!world || length <= 0 || dt <= 0) {
        ClearContact();
        return 0;
    }
    WheelRay ray;
    ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    ray.world = world;
    ray.self = body.bulletBody();
    const Vector3 origin = t->position();
    ray.from = ToBt(origin);
    ray.to = ToBt(origin - up * length);
    ray.length = length;
    RayTest(*world->dynamicsWorld(), ray.from, ray.to, ray);  // exact on static boxes: flat ground feels flat
    if (!ray.found) {
        ClearContact();
        return 0;
    }
    // With radius 0.35 and travel 0.3, a hit at 0.45 puts the centre 0.1 below the object, so
    // compression_ is 0.2. A hit at 0.25 gives centre -0.1: compression_ stops at 0.3 and the
    // remaining 0.1 goes into bump.
    const float centre = ray.hit.distance - r;  // origin to wheel centre along the down axis
    compression_ = std::clamp(travel - centre, 0.0f, travel);
    const float bump = std::max(0.0f, -centre);  // pressed beyond full compression
    Rigidbody* other = DynamicOther(ray.hit.collider, body);
    Vector3 vRel = body.GetPointVelocity(ray.hit.point);
    if (other) vRel -= other->GetPointVelocity(ray.hit.point);
    const float compressSpeed = -glm::dot(vRel, up);
    // For a compression of 0.2 at rest, the default spring relaxes at 0.5 * 0.3 = 0.15, which
    // leaves 35000 * 0.05 = 1750 N. Below 0.15 the spring term turns negative.
    float force = spring * (compression_ - std::clamp(targetPosition, 0.0f, 1.0f) * travel) + damper * compressSpeed;
    if (bump > 0) force += 10.0f * spring * bump;
    // The ground can push but not pull. A strong rebound ends at 0, and the wheel then counts as
    // grounded with no load.
    force = std::max(0.0f, force);
    const Vector3 f = ray.hit.normal * force;
    body.AddForceAtPosition(f, ray.hit.point);
    if (other) other->AddForceAtPosition(-f, ray.hit.point);

    grounded_ = true;
    hit_.point = ray.hit.point;
    hit_.normal = ray.hit.normal;
    hit_.force = force;
    hit_.collider = ray.hit.collider;
    hitCollider_ = ray.hit.collider;
    hitDistance_ = ray.hit.distance;
    load_ = force;
    return force;
}

void WheelCollider::StepFriction(Rigidbody& body, float dt, float share, Vector3 gravity) {
    const float r = std::max(0.01f, radius);
    const float inertia = std::max(1e-3f, 0.5f * std::max(0.0f, mass) * r * r);
    const float brake = std::max(0.0f, brakeTorque) + std::max(0.0f, rollingResistance) * load_ * r;

    if (!grounded_ || load_ <= 0) {
        // Without load, motor and brake act on the wheel alone. The brake can take the spin to 0
        // but not through it: with free = 2 and dw = 3 the result is 0, not -1.
        const float free = omega_ + dt * motorTorque / inertia;
        const float dw = dt * brake / inertia;
        omega_ = std::fabs(free) <= dw ? 0.0f : free - Sign(free) * dw;
        hit_.forwardSlip = 0;
        hit_.sidewaysSlip = 0;
        spinAngle_ = std::fmod(spinAngle_ + omega_ * dt, kTwoPi);
        if (spinAngle_ < 0) spinAngle_ += kTwoPi;
        return;
    }

    const Transform* t = transform();
    const Vector3 n = hit_.normal;
    Vector3 fwd = glm::angleAxis(steerAngle * kDeg2Rad, up_) * t->forward();
    // Taking out the normal part lays the steered direction flat on the ground, so the tyre forces
    // do not add to the suspension push.
    fwd -= n * glm::dot(fwd, n);
    const float fl = glm::length(fwd);
    if (fl < 1e-5f) return;  // the wheel points into the ground: no rolling direction
    fwd /= fl;
    const Vector3 side = glm::normalize(glm::cross(n, fwd));

    Collider* ground = hitCollider_.Get();
    Rigidbody* other = DynamicOther(ground, body);
    Vector3 vRel = body.GetPointVelocity(hit_.point);
    if (other) vRel -= other->GetPointVelocity(hit_.point);
    const float vLong = glm::dot(vRel, fwd);
    const float vLat = glm::dot(vRel, side);
    const float load = load_;

    // Longitudinal: the wheel and the body's share at the contact as one pair. First the rolling solution (rim
    // speed equals ground speed after the step, brake acting against the spin), or locked by the brake; the tyre
    // sticks while that force is within the curve's peak, otherwise it slides with the curve's force at the slip.
    const WheelFrictionCurve& fc = forwardFriction;
    const float gF = glm::dot(gravity, fwd);
    const float peakF = fc.extremumValue * fc.stiffness * load;
    const float m = std::max(share, 1e-3f);
    // Solves for the force f at which rim speed after the step, r * (omega_ + dt * (motorTorque -
    // brakeSign * brake - f * r) / inertia), equals ground speed after it, vLong + dt * (f / m +
    // gF). With r 0.35, inertia 1.225, m 300, steady rolling on the level, no brake and 400 N m of
    // motor torque, f is 114.3 / 0.1033, about 1106 N; the rest of the torque spins up the wheel.
    auto rolling = [&](float brakeSign, float& wOut) {
        const float f = (omega_ * r - vLong + dt * r * (motorTorque - brakeSign * brake) / inertia - dt * gF) /
                        (dt * (r * r / inertia + 1.0f / m));
        wOut = (vLong + dt * (f / m + gF)) / r;
        return f;
    };
    float fx = 0;
    float w = omega_;
    bool solved = false;
    const float brakeSign = Sign(omega_);
    if (brakeSign != 0) {
        fx = rolling(brakeSign, w);
        solved = !(brake > 0 && w * brakeSign <= 0);  // the brake would turn the wheel back: it locks instead
    }
    if (!solved) {
        // lockForce brings the ground speed to 0 within the step, and holdTorque is what the brake
        // must take up to keep the spin at 0. For a standing wheel with gF = -2, m 300, r 0.35 and
        // no motor, lockForce is 600 N and holdTorque -210 N m, so a brake of 210 or more holds.
        const float lockForce = -m * (vLong / dt + gF);
        const float holdTorque = motorTorque - lockForce * r + inertia * omega_ / dt;
        if (std::fabs(holdTorque) <= brake) {
            fx = lockForce;
            w = 0;
        } else {
            fx = rolling(Sign(holdTorque), w);
        }
    }
    float slip = 0;
    if (std::fabs(fx) > peakF) {
        // Sliding: the curve's force at the present slip, the spin integrated under it.
        slip = omega_ * r - vLong;
        const float dir = slip != 0 ? Sign(slip) : Sign(fx);
        // Raising the slip to at least extremumSlip keeps a tyre that has broken loose off the
        // rising part of the curve, where a small slip would give almost no force.
        fx = dir * fc.Evaluate(std::max(std::fabs(slip), fc.extremumSlip)) * load;
        const float free = omega_ + dt * (motorTorque - fx * r) / inertia;
        const float dw = dt * brake / inertia;
        w = std::fabs(free) <= dw ? 0.0f : free - Sign(free) * dw;
        slip = w * r - vLong;
    }

    // Lateral: the force that stops the sideways slide this step (gravity across included), up to the peak below
    // the extremum slip and the curve's value above it.
    const WheelFrictionCurve& sc = sidewaysFriction;
    // With m 300, vLat 0.1 and dt 0.02 on the level, -1500 N stops the slide in one step; a load
    // of 2943 N with a peak of 1.0 allows that in full.
    const float neededY = -m * (vLat / dt + glm::dot(gravity, side));
    const float limitY =
        std::fabs(vLat) < sc.extremumSlip ? sc.extremumValue * sc.stiffness * load : sc.Evaluate(vLat) * load;
    float fy = std::clamp(neededY, -limitY, limitY);

    // Combined slip: the pair stays inside the friction ellipse of the two peaks.
    const float capX = std::max(1e-6f, fc.extremumValue * fc.stiffness * load);
    const float capY = std::max(1e-6f, sc.extremumValue * sc.stiffness * load);
    // Each force may fit its own limit while the two together are too much: both at their peak
    // give e = 2, and both are then scaled by 0.707.
    const float e = (fx / capX) * (fx / capX) + (fy / capY) * (fy / capY);
    if (e > 1) {
        const float s = 1.0f / std::sqrt(e);
        fx *= s;
        fy *= s;
    }
    const Vector3 force = fwd * fx + side * fy;
    body.AddForceAtPosition(force, hit_.point);
    if (other) other->AddForceAtPosition(-force, hit_.point);

    omega_ = w;
    hit_.forwardSlip = slip;
    hit_.sidewaysSlip = vLat;
    spinAngle_ = std::fmod(spinAngle_ + omega_ * dt, kTwoPi);
    if (spinAngle_ < 0) spinAngle_ += kTwoPi;
}

// ---- the per-engine system ----

namespace {
// Built on the first call, so the map exists however early the module registrar below, itself a
// global, leads to its use. The engine is the key, so each engine has its own wheel list.
std::map<const Engine*, WheelSystem*>& Systems() {
    static std::map<const Engine*, WheelSystem*> m;
    return m;
}
struct Installed {
    WheelSystem* system = nullptr;
    int callback = 0;
};
std::map<const Engine*, Installed>& Installs() {
    static std::map<const Engine*, Installed> m;
    return m;
}

// Installs after the physics world (order 10) so its step callback can be registered there.
const EngineModuleRegistrar kVehicleModule({"vehicle", 20,
    [](Engine& e) {
        auto* s = new WheelSystem();
        Installed inst;
        inst.system = s;
        if (PhysicsWorld* w = PhysicsWorld::Of(e)) inst.callback = w->AddStepCallback([s](float dt) { s->Step(dt); });
        else LogError("Vehicles: no physics world in this engine; wheels will not move");
        Installs()[&e] = inst;
        Systems()[&e] = s;
    },
    [](Engine& e) {
        auto it = Installs().find(&e);
        if (it == Installs().end()) return;
        // The callback holds a bare pointer to the system, so it has to go before the delete.
        if (PhysicsWorld* w = PhysicsWorld::Of(e); w && it->second.callback) w->RemoveStepCallback(it->second.callback);
        delete it->second.system;
        Installs().erase(it);
        Systems().erase(&e);
    }});
}  // namespace

WheelSystem* WheelSystem::Current() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    auto it = Systems().find(e);
    return it == Systems().end() ? nullptr : it->second;
}

// A wheel listed twice would be stepped twice and push its body twice, so a repeated Add is
// ignored.
void WheelSystem::Add(WheelCollider* w) {
    for (const auto& r : wheels_)
        if (r.Get() == w) return;
    wheels_.emplace_back(w);
}

void WheelSystem::Remove(WheelCollider* w) {
    std::erase_if(wheels_, [w](const Ref<WheelCollider>& r) { return r.Get() == w || !r; });
}

void WheelSystem::Step(float dt) {
    if (dt <= 0) return;
    struct Item {
        WheelCollider* wheel;
        Rigidbody* body;
        float load;
    };
    std::vector<Item> items;
    items.reserve(wheels_.size());
    std::unordered_map<Rigidbody*, float> totals;
    // Snapshot: a hook may enable or disable wheels while this runs.
    const std::vector<Ref<WheelCollider>> snapshot = wheels_;
    for (const auto& ref : snapshot) {
        WheelCollider* w = ref.Get();
        if (!w || !w->isActiveAndEnabled()) continue;
        Rigidbody* body = w->attachedRigidbody();
        if (!body || !body->isActiveAndEnabled()) {
            LogWarningLimited("WheelCollider.NoBody", "WheelCollider '" + w->gameObject()->name() +
                                                          "' has no enabled Rigidbody above it; it does nothing", w);
            continue;
        }
        float load = 0;
        Engine::SafeCall(w, "WheelCollider suspension", [&] { load = w->StepSuspension(*body, dt); });
        items.push_back({w, body, load});
        totals[body] += load;
    }
    PhysicsWorld* world = PhysicsWorld::Current();
    const Vector3 g = world ? world->gravity() : Vector3(0, -9.81f, 0);
    for (const Item& it : items) {
        const float total = totals[it.body];
        // A 1200 kg body with wheel loads of 4000, 4000, 2000 and 2000 N gives shares of 400, 400,
        // 200 and 200 kg. With no load at all the share is 0, which also avoids dividing by zero.
        const float share = total > 0 ? it.body->mass() * it.load / total : 0.0f;
        // StepFriction cancels gravity along the ground, so a body that ignores gravity must pass
        // zero or its tyres would resist a pull that is not there.
        const Vector3 gravity = it.body->useGravity() ? g : Vector3(0);
        Engine::SafeCall(it.wheel, "WheelCollider friction", [&] { it.wheel->StepFriction(*it.body, dt, share, gravity); });
    }
}

}  // namespace engine
