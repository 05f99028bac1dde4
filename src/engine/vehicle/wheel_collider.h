#pragma once
// A ray-cast wheel on a rigid body: suspension spring and damper, tyre friction from slip, motor and brake torque,
// steering. The wheel belongs to the nearest Rigidbody up its hierarchy and pushes it at the ground contact point
// every physics step (before the simulation). The ray starts at the wheel object's position, points along the
// object's down axis and is suspensionDistance + radius long; the body's own colliders and triggers are never hit.
//
// Slips are sliding speeds at the contact in m/s: forward = wheel rim speed - ground speed along the tyre,
// sideways = ground speed across the tyre. Below the extremum slip the tyre sticks (static friction up to
// extremumValue x load x stiffness, so a braked car holds on a slope); above it the force follows the curve
// from the extremum to the asymptote, then stays flat.
#include <cstdint>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/record_registry.h"
#include "engine/core/object.h"

namespace engine {

class Collider;
class Rigidbody;

// Friction (as a multiple of the wheel load) over slip: rises to the extremum, falls to the asymptote, stays flat.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;  // multiplies the whole curve
    bool operator==(const WheelFrictionCurve&) const = default;
    // The friction coefficient at |slip| (stiffness included).
    float Evaluate(float slip) const;
    static void Describe(RecordBuilder<WheelFrictionCurve>& r);
};

// The ground contact of the last step.
struct WheelHit {
    Vector3 point{0};
    Vector3 normal{0, 1, 0};
    float forwardSlip = 0;   // m/s, positive when the rim runs faster than the ground (traction)
    float sidewaysSlip = 0;  // m/s, positive when the ground slides to the wheel's right
    float force = 0;         // suspension force along the normal, newtons
    Collider* collider = nullptr;  // valid until the next physics step
};

class WheelCollider : public Component {
    ENGINE_TYPE(WheelCollider)
    WheelCollider();
    ~WheelCollider() override;

    float radius = 0.35f;               // metres
    float suspensionDistance = 0.3f;    // travel from fully compressed (wheel centre at the object) to fully extended
    float spring = 35000;               // N/m
    float damper = 4500;                // N per m/s of compression speed
    float targetPosition = 0.5f;        // 0..1 of the travel (from full extension) where the spring is relaxed
    float mass = 20;                    // kg; the wheel's spin inertia is mass * radius^2 / 2
    float rollingResistance = 0.015f;   // rolling drag as a fraction of the load
    WheelFrictionCurve forwardFriction{};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0;              // N m, positive drives forward
    float brakeTorque = 0;              // N m, >= 0
    float steerAngle = 0;               // degrees about the wheel's up axis, positive turns right

    // Friction curves read and written whole; stiffness alone (the usual tuning knob).
    WheelFrictionCurve GetForwardFriction() const { return forwardFriction; }
    void SetForwardFriction(WheelFrictionCurve c) { forwardFriction = c; }
    WheelFrictionCurve GetSidewaysFriction() const { return sidewaysFriction; }
    void SetSidewaysFriction(WheelFrictionCurve c) { sidewaysFriction = c; }
    float forwardStiffness() const { return forwardFriction.stiffness; }
    void SetForwardStiffness(float s) { forwardFriction.stiffness = s; }
    float sidewaysStiffness() const { return sidewaysFriction.stiffness; }
    void SetSidewaysStiffness(float s) { sidewaysFriction.stiffness = s; }
    // The curve points as (extremumSlip, extremumValue, asymptoteSlip, asymptoteValue) for content.
    Vector4 forwardCurve() const;
    void SetForwardCurve(Vector4 v);
    Vector4 sidewaysCurve() const;
    void SetSidewaysCurve(Vector4 v);

    // True when the ray touched ground in the last step.
    bool isGrounded() const { return grounded_; }
    // The contact of the last step; false (hit untouched) when airborne.
    bool GetGroundHit(WheelHit& hit) const;
    // World pose of the wheel model: suspension travel, steer and spin included.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // Wheel spin in revolutions per minute (positive rolling forward).
    float rpm() const;
    // Spin in radians per second.
    float angularVelocity() const { return omega_; }
    // Suspension compression of the last step, 0 (extended) .. suspensionDistance.
    float compression() const { return compression_; }
    // The body the wheel pushes (nearest Rigidbody up the hierarchy), or nullptr.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // Internal (the per-engine wheel system): the two halves of one physics step.
    // Ray and suspension; returns the load (0 when airborne).
    float StepSuspension(Rigidbody& body, float dt);
    // Spin and tyre forces; `share` is the body mass carried by this wheel, `gravity` the body's gravity.
    void StepFriction(Rigidbody& body, float dt, float share, Vector3 gravity);

private:
    void ClearContact();

    bool grounded_ = false;
    WheelHit hit_{};
    Ref<Collider> hitCollider_;
    float hitDistance_ = 0;
    float compression_ = 0;
    float omega_ = 0;        // rad/s
    float spinAngle_ = 0;    // radians, kept in [0, 2 pi)
    float load_ = 0;
    Vector3 up_{0, 1, 0};    // suspension axis at the last step (world)
};

}  // namespace engine
