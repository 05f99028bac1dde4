#pragma once
// Joints between this object's Rigidbody and `connectedBody` (nullptr: a fixed point in the world). The connected
// anchor is taken from the poses at the moment the joint connects, so connecting never jerks the bodies. Changing
// any field (the connected body too) rebuilds the constraint at the next physics sync. A joint whose breakForce is
// exceeded breaks: it receives "OnJointBreak" by message (with the force) and is destroyed.
#include <limits>
#include <memory>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"

class btTypedConstraint;

namespace engine {

class PhysicsWorld;

class Joint : public Component {
    ENGINE_TYPE(Joint)
    Joint();
    ~Joint() override;

    Rigidbody* connectedBody() const { return connected_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    // Anchor in this object's local space; axis (local) of hinges and of the character joint's twist.
    Vector3 anchor() const { return anchor_; }
    void SetAnchor(Vector3 a);
    Vector3 axis() const { return axis_; }
    void SetAxis(Vector3 a);
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float f);
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);
    // The Bullet constraint while connected (nullptr before the first sync or without a body).
    btTypedConstraint* bulletConstraint() const { return constraint_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Internal: builds the constraint between A (own body) and B (connected, or the world's fixed body).
    virtual std::unique_ptr<btTypedConstraint> BuildConstraint(void* bodyA, void* bodyB, const float* frameA,
                                                               const float* frameB) = 0;
    void MarkDirty();
    // Template access to the connected body (a Rigidbody reference).
    Ref<Rigidbody> connectedRef() const { return connected_; }
    void SetConnectedRef(Ref<Rigidbody> r) { SetConnectedBody(r.Get()); }

protected:
    Ref<Rigidbody> connected_;
    Vector3 anchor_{0, 0, 0};
    Vector3 axis_{1, 0, 0};
    float breakForce_ = std::numeric_limits<float>::infinity();
    bool enableCollision_ = false;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
    const void* builtA_ = nullptr;   // btRigidBody* pair the constraint was built for
    const void* builtB_ = nullptr;
    bool dirty_ = true;
};

// Holds the two bodies in their relative pose at connection.
class FixedJoint : public Joint {
    ENGINE_TYPE(FixedJoint)
    std::unique_ptr<btTypedConstraint> BuildConstraint(void* a, void* b, const float* fa, const float* fb) override;
};

struct JointLimits {
    float min = 0;  // degrees
    float max = 0;
};
struct JointMotor {
    float targetVelocity = 0;  // degrees per second
    float force = 0;           // newton metres
};

// Rotation about `axis` through `anchor`, with optional limits and motor.
class HingeJoint : public Joint {
    ENGINE_TYPE(HingeJoint)
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool on);
    JointLimits limits() const { return limits_; }
    void SetLimits(JointLimits l);
    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool on);
    JointMotor motor() const { return motor_; }
    void SetMotor(JointMotor m);
    // Field access for templates (degrees, degrees per second, newton metres).
    float limitMin() const { return limits_.min; }
    void SetLimitMin(float v) { SetLimits({v, limits_.max}); }
    float limitMax() const { return limits_.max; }
    void SetLimitMax(float v) { SetLimits({limits_.min, v}); }
    float motorTargetVelocity() const { return motor_.targetVelocity; }
    void SetMotorTargetVelocity(float v) { SetMotor({v, motor_.force}); }
    float motorForce() const { return motor_.force; }
    void SetMotorForce(float v) { SetMotor({motor_.targetVelocity, v}); }
    // Current hinge angle in degrees (0 when not connected).
    float angle() const;
    std::unique_ptr<btTypedConstraint> BuildConstraint(void* a, void* b, const float* fa, const float* fb) override;

private:
    void ApplyLimitsAndMotor();
    bool useLimits_ = false;
    JointLimits limits_;
    bool useMotor_ = false;
    JointMotor motor_;
};

// A ball joint with swing and twist limits (trailer couplings): twist about `axis`, swing cones about the others.
class CharacterJoint : public Joint {
    ENGINE_TYPE(CharacterJoint)
    float twistLimit() const { return twistLimit_; }   // +- degrees about the axis
    void SetTwistLimit(float deg);
    float swing1Limit() const { return swing1Limit_; }  // degrees
    void SetSwing1Limit(float deg);
    float swing2Limit() const { return swing2Limit_; }
    void SetSwing2Limit(float deg);
    std::unique_ptr<btTypedConstraint> BuildConstraint(void* a, void* b, const float* fa, const float* fb) override;

private:
    float twistLimit_ = 20.0f;
    float swing1Limit_ = 45.0f;
    float swing2Limit_ = 45.0f;
};

}  // namespace engine
