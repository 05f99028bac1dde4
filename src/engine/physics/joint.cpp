/*
 * Implements the joint components and creates the Bullet constraint behind each kind. Most setters
 * store a value and mark the joint dirty, which asks the world for a rebuild at its next sync
 * through the subclass's BuildConstraint. Hinge limits and motor are the exception: they are
 * written straight into the live constraint. BuildConstraint receives its bodies as untyped
 * pointers and its frames as float matrices, and the joint's x axis is the main axis of both
 * frames.
 */
#include "engine/physics/joint.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
using namespace physics_detail;

namespace {
// Expects 16 floats in OpenGL's column-major layout, with the translation in the last column.
btTransform FromGl(const float* m) {
    btTransform t;
    t.setFromOpenGLMatrix(m);
    return t;
}
}  // namespace

ENGINE_COMPONENT(Joint, engine::Component)
void Joint::Describe(TypeBuilder<Joint>& t) {
    t.Property("connectedBody", &Joint::connectedRef, &Joint::SetConnectedRef);
    t.Property("anchor", &Joint::anchor, &Joint::SetAnchor);
    t.Property("axis", &Joint::axis, &Joint::SetAxis);
    t.Property("breakForce", &Joint::breakForce, &Joint::SetBreakForce);
    t.Property("enableCollision", &Joint::enableCollision, &Joint::SetEnableCollision);
}

Joint::Joint() = default;
Joint::~Joint() {
    // Only the base part still exists here, so the removal must not call BuildConstraint.
    if (world_) world_->RemoveJoint(this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connected_ = body;
    MarkDirty();
}
void Joint::SetAnchor(Vector3 a) {
    anchor_ = a;
    MarkDirty();
}
void Joint::SetAxis(Vector3 a) {
    axis_ = a;
    MarkDirty();
}
void Joint::SetBreakForce(float f) {
    breakForce_ = f;
    MarkDirty();
}
void Joint::SetEnableCollision(bool on) {
    enableCollision_ = on;
    MarkDirty();
}
void Joint::MarkDirty() {
    // The flag is kept even without a world, so changes made while the joint is disabled are not
    // lost.
    dirty_ = true;
    if (world_) world_->MarkStructureDirty();
}

void Joint::OnEnable() {
    // Without a current world the joint stays unregistered and has no constraint.
    if (auto* w = PhysicsWorld::Current()) w->AddJoint(this);
}
void Joint::OnDisable() {
    if (world_) world_->RemoveJoint(this);
}
void Joint::OnDestroy() {
    if (world_) world_->RemoveJoint(this);
}

// ---- fixed ----

ENGINE_COMPONENT_NO_FIELDS(FixedJoint, engine::Joint)

std::unique_ptr<btTypedConstraint> FixedJoint::BuildConstraint(void* a, void* b, const float* fa, const float* fb) {
    // A cast from void* does no adjustment, so callers must pass pointers that were btRigidBody*
    // when they were converted.
    return std::make_unique<btFixedConstraint>(*static_cast<btRigidBody*>(a), *static_cast<btRigidBody*>(b),
                                               FromGl(fa), FromGl(fb));
}

// ---- hinge ----

ENGINE_COMPONENT(HingeJoint, engine::Joint)
void HingeJoint::Describe(TypeBuilder<HingeJoint>& t) {
    // The two limits are separate properties, and each setter passes the other's current value
    // along, so they can be loaded in either order. The motor's two values work the same way.
    t.Property("useLimits", &HingeJoint::useLimits, &HingeJoint::SetUseLimits);
    t.Property("limitMin", &HingeJoint::limitMin, &HingeJoint::SetLimitMin);
    t.Property("limitMax", &HingeJoint::limitMax, &HingeJoint::SetLimitMax);
    t.Property("useMotor", &HingeJoint::useMotor, &HingeJoint::SetUseMotor);
    t.Property("motorTargetVelocity", &HingeJoint::motorTargetVelocity, &HingeJoint::SetMotorTargetVelocity);
    t.Property("motorForce", &HingeJoint::motorForce, &HingeJoint::SetMotorForce);
}

void HingeJoint::SetUseLimits(bool on) {
    useLimits_ = on;
    ApplyLimitsAndMotor();
}
void HingeJoint::SetLimits(JointLimits l) {
    limits_ = l;
    ApplyLimitsAndMotor();
}
void HingeJoint::SetUseMotor(bool on) {
    useMotor_ = on;
    ApplyLimitsAndMotor();
}
void HingeJoint::SetMotor(JointMotor m) {
    motor_ = m;
    ApplyLimitsAndMotor();
}

// Updates a connected hinge in place, without a rebuild.
void HingeJoint::ApplyLimitsAndMotor() {
    auto* h = static_cast<btHingeConstraint*>(bulletConstraint());
    // Before the joint connects, the stored values are enough, since BuildConstraint reads them.
    if (!h) return;
    // Bullet works in radians: -45 to 45 degrees becomes about -0.785 to 0.785. Equal limits hold
    // the hinge at that one angle.
    if (useLimits_) h->setLimit(limits_.min * kDeg2Rad, limits_.max * kDeg2Rad);
    else h->setLimit(1, -1);  // low above high: free
    // Bullet limits the motor by impulse per step, not by torque, hence the product with the step
    // length: a force of 100 at a step of 0.02 s allows 2 per step.
    h->enableAngularMotor(useMotor_, motor_.targetVelocity * kDeg2Rad,
                          motor_.force * static_cast<float>(Time::fixedDeltaTime));
    // A sleeping body would not respond to the new motor or limits until something else woke it.
    if (auto* a = &h->getRigidBodyA()) a->activate(true);
}

float HingeJoint::angle() const {
    auto* h = static_cast<btHingeConstraint*>(bulletConstraint());
    // A connected hinge can also stand at 0, so the result doesn't tell whether the joint is
    // connected.
    return h ? h->getHingeAngle() * kRad2Deg : 0.0f;
}

std::unique_ptr<btTypedConstraint> HingeJoint::BuildConstraint(void* a, void* b, const float* fa, const float* fb) {
    // Bullet hinges turn about the frames' z axis; ours turn about x (the joint axis).
    btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    // A quarter turn about y carries (0, 0, 1) to (1, 0, 0). Multiplied on the right, it turns
    // each frame about its own origin, so Bullet's z lands on the joint axis and the anchor stays
    // put.
    auto h = std::make_unique<btHingeConstraint>(*static_cast<btRigidBody*>(a), *static_cast<btRigidBody*>(b),
                                                 FromGl(fa) * toZ, FromGl(fb) * toZ, false);
    btHingeConstraint* raw = h.get();
    // ApplyLimitsAndMotor can't be used yet, because it works on constraint_, which doesn't hold
    // this hinge. Changes to the conversions must be made in both places. With limits off nothing
    // is set, as a new Bullet hinge turns freely.
    if (useLimits_) raw->setLimit(limits_.min * kDeg2Rad, limits_.max * kDeg2Rad);
    raw->enableAngularMotor(useMotor_, motor_.targetVelocity * kDeg2Rad,
                            motor_.force * static_cast<float>(Time::fixedDeltaTime));
    return h;
}

// ---- character (ball with swing and twist limits) ----

ENGINE_COMPONENT(CharacterJoint, engine::Joint)
void CharacterJoint::Describe(TypeBuilder<CharacterJoint>& t) {
    t.Property("twistLimit", &CharacterJoint::twistLimit, &CharacterJoint::SetTwistLimit);
    t.Property("swing1Limit", &CharacterJoint::swing1Limit, &CharacterJoint::SetSwing1Limit);
    t.Property("swing2Limit", &CharacterJoint::swing2Limit, &CharacterJoint::SetSwing2Limit);
}

void CharacterJoint::SetTwistLimit(float deg) {
    // The limit is a half range, so 180 degrees each way already covers the full turn.
    twistLimit_ = std::clamp(deg, 0.0f, 180.0f);
    MarkDirty();
}
void CharacterJoint::SetSwing1Limit(float deg) {
    swing1Limit_ = std::clamp(deg, 0.0f, 180.0f);
    MarkDirty();
}
void CharacterJoint::SetSwing2Limit(float deg) {
    swing2Limit_ = std::clamp(deg, 0.0f, 180.0f);
    MarkDirty();
}

std::unique_ptr<btTypedConstraint> CharacterJoint::BuildConstraint(void* a, void* b, const float* fa,
                                                                   const float* fb) {
    // Bullet's cone-twist constraint twists about the frames' x axis, so unlike the hinge it needs
    // no extra rotation.
    auto c = std::make_unique<btConeTwistConstraint>(*static_cast<btRigidBody*>(a), *static_cast<btRigidBody*>(b),
                                                     FromGl(fa), FromGl(fb));
    // Bullet takes both swings first and the twist last. Each is raised to at least half a degree
    // here only: a limit of 0 still reads back as 0, but the constraint gets about 0.0087 radians.
    c->setLimit(std::max(swing1Limit_, 0.5f) * kDeg2Rad, std::max(swing2Limit_, 0.5f) * kDeg2Rad,
                std::max(twistLimit_, 0.5f) * kDeg2Rad);
    return c;
}

}  // namespace engine
