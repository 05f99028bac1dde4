/*
 * Puts an engine component in front of one Bullet body and its compound shape. Velocities, forces
 * and sleep act on the Bullet body at once, while position and rotation go through the object's
 * transform. Mass, gravity, constraint and shape settings are only stored, with flagsDirty_ or
 * shapeDirty_ raised and the world told of the change; ApplyFlags carries the stored flags into
 * Bullet. For a body that is not dynamic, the force methods do nothing and the Move methods record
 * a target.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {
using namespace physics_detail;

ENGINE_COMPONENT(Rigidbody, engine::Component)
void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Property("mass", &Rigidbody::mass, &Rigidbody::SetMass);
    t.Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag);
    t.Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag);
    t.Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
    t.Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
    t.Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints);
    t.Property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::SetCenterOfMass);
    t.Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
    t.Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
    t.Method("Sleep", &Rigidbody::Sleep);
    t.Method("WakeUp", &Rigidbody::WakeUp);
}

Rigidbody::Rigidbody() {
    compound_ = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), btVector3(1, 1, 1));
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(kBody);
}

// world_ is null when the body was never registered, as when OnEnable found no current world;
// removal goes by world_ because another engine may be current by then.
Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    if (auto* w = PhysicsWorld::Current()) w->AddBody(this);
}
void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}
void Rigidbody::OnDestroy() {
    if (world_) world_->RemoveBody(this);
}

namespace {
void Dirty(PhysicsWorld* w) {
    if (w) w->MarkStructureDirty();
}
}  // namespace

void Rigidbody::SetMass(float m) {
    // Bullet takes mass 0 as static, so the stored mass stays positive: SetMass(-2) stores 1e-7.
    mass_ = std::max(m, 1e-7f);
    flagsDirty_ = true;
    Dirty(world_);
}
// No flag is raised here because drag does not go through Bullet: ApplyFlags sets Bullet's own
// damping to zero.
void Rigidbody::SetDrag(float d) { drag_ = std::max(0.0f, d); }
void Rigidbody::SetAngularDrag(float d) { angularDrag_ = std::max(0.0f, d); }
void Rigidbody::SetIsKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    flagsDirty_ = true;
    shapeDirty_ = true;  // mesh children switch between triangle mesh and hull
    Dirty(world_);
}
void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    flagsDirty_ = true;
    Dirty(world_);
}
void Rigidbody::SetConstraints(int flags) {
    // Read before constraints_ changes: freezing the last free axis, or releasing one of six,
    // switches a non-kinematic body between dynamic and not, which needs new shapes, while other
    // changes need only the flags.
    const bool wasDynamic = isDynamic();
    constraints_ = flags & RigidbodyConstraints::FreezeAll;
    flagsDirty_ = true;
    if (wasDynamic != isDynamic()) shapeDirty_ = true;
    Dirty(world_);
}
bool Rigidbody::isDynamic() const {
    return !isKinematic_ && (constraints_ & RigidbodyConstraints::FreezeAll) != RigidbodyConstraints::FreezeAll;
}

Vector3 Rigidbody::velocity() const { return FromBt(body_->getLinearVelocity()); }
void Rigidbody::SetVelocity(Vector3 v) {
    body_->setLinearVelocity(ToBt(v));
    if (v != Vector3(0)) body_->activate(true);
}
Vector3 Rigidbody::angularVelocity() const { return FromBt(body_->getAngularVelocity()); }
void Rigidbody::SetAngularVelocity(Vector3 w) {
    body_->setAngularVelocity(ToBt(w));
    if (w != Vector3(0)) body_->activate(true);
}

Vector3 Rigidbody::centerOfMass() const { return com_; }
void Rigidbody::SetCenterOfMass(Vector3 c) {
    com_ = c;
    comSet_ = true;
    shapeDirty_ = true;
    Dirty(world_);
}
void Rigidbody::ResetCenterOfMass() {
    // com_ keeps its old value until a rebuild computes the automatic centre, so centerOfMass()
    // does not change at once.
    comSet_ = false;
    shapeDirty_ = true;
    Dirty(world_);
}
Vector3 Rigidbody::worldCenterOfMass() const { return transform()->TransformPoint(com_); }
Vector3 Rigidbody::ComOffset() const { return comApplied_; }

Vector3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::SetPosition(Vector3 p) {
    transform()->SetPosition(p);
    Dirty(world_);
}
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::SetRotation(Quaternion q) {
    transform()->SetRotation(q);
    Dirty(world_);
}
void Rigidbody::MovePosition(Vector3 p) {
    if (isDynamic()) {
        SetPosition(p);
        return;
    }
    // Position and rotation targets share hasMoveTarget_, so the first of the two calls fills the
    // other half from the transform; a MoveRotation after MovePosition then keeps movePos_ instead
    // of overwriting it.
    if (!hasMoveTarget_) moveRot_ = transform()->rotation();
    movePos_ = p;
    hasMoveTarget_ = true;
}
void Rigidbody::MoveRotation(Quaternion q) {
    if (isDynamic()) {
        SetRotation(q);
        return;
    }
    if (!hasMoveTarget_) movePos_ = transform()->position();
    moveRot_ = glm::normalize(q);
    hasMoveTarget_ = true;
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (!isDynamic()) return;
    body_->activate(true);
    const btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(v); break;
        // Scaling by mass cancels Bullet's division by it: with mass 2, an acceleration of 5
        // becomes a force of 10 and speeds the body up by 5 per second.
        case ForceMode::Acceleration: body_->applyCentralForce(v * mass_); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange:
            // setLinearVelocity ignores the freeze factors that Bullet's force and impulse calls
            // apply, so they are multiplied in here to keep frozen axes still.
            body_->setLinearVelocity(body_->getLinearVelocity() + v * body_->getLinearFactor());
            break;
    }
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (!isDynamic()) return;
    body_->activate(true);
    const btVector3 v = ToBt(t);
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(v); break;
        case ForceMode::Impulse: body_->applyTorqueImpulse(v); break;
        case ForceMode::Acceleration: {
            // Torque is inertia times angular acceleration, so the world inertia tensor is
            // recovered by inverting Bullet's stored inverse.
            btMatrix3x3 inv = body_->getInvInertiaTensorWorld();
            if (std::abs(inv.determinant()) > 1e-12f) body_->applyTorque(inv.inverse() * v);
            break;
        }
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + v * body_->getAngularFactor());
            break;
    }
}

void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 worldPoint, ForceMode mode) {
    if (!isDynamic()) return;
    body_->activate(true);
    const btVector3 rel = ToBt(worldPoint) - body_->getCenterOfMassPosition();
    const btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force: body_->applyForce(v, rel); break;
        case ForceMode::Acceleration: body_->applyForce(v * mass_, rel); break;
        case ForceMode::Impulse: body_->applyImpulse(v, rel); break;
        case ForceMode::VelocityChange: body_->applyImpulse(v * mass_, rel); break;
    }
}

// Adds angular velocity cross offset to the linear velocity. Despite the Bullet name, the offset
// is in world axes: with no linear velocity, a spin of (0, 2, 0) gives (0, 0, -2) at offset (1, 0,
// 0).
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return FromBt(body_->getVelocityInLocalPoint(ToBt(worldPoint) - body_->getCenterOfMassPosition()));
}

void Rigidbody::Sleep() {
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->forceActivationState(ISLAND_SLEEPING);
}
bool Rigidbody::IsSleeping() const { return body_->getActivationState() == ISLAND_SLEEPING; }
void Rigidbody::WakeUp() {
    // Only a dynamic body is forced to ACTIVE_TAG, since forcing would take DISABLE_DEACTIVATION
    // away from a kinematic one; activate() respects that state and also resets the sleep timer.
    if (isDynamic()) body_->forceActivationState(ACTIVE_TAG);
    body_->activate(true);
}

int Rigidbody::AddStepHook(std::function<void(Rigidbody&, float)> fn) {
    const int id = nextHookId_++;
    hooks_.push_back({id, std::move(fn)});
    return id;
}
void Rigidbody::RemoveStepHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
                 hooks_.end());
}

void Rigidbody::ApplyFlags() {
    btRigidBody& b = *body_;
    const Vector3 g = world_ ? world_->gravity() : Vector3(0, -9.81f, 0);
    if (isDynamic()) {
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        ApplyMassProperties();
        // A plain setActivationState cannot leave DISABLE_DEACTIVATION, so a body that was
        // kinematic is forced active and can sleep again.
        if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
    } else {
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Zero mass makes the body immovable for contacts, and DISABLE_DEACTIVATION below keeps it
        // from falling asleep between moves.
        b.setMassProps(0, btVector3(0, 0, 0));
        b.updateInertiaTensor();
        b.forceActivationState(DISABLE_DEACTIVATION);
    }
    if (useGravity_) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(ToBt(g));
    } else {
        // The flag stops Bullet from putting world gravity on the body when it is added to the
        // world, which would undo the zero set here.
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    const int c = constraints_;
    b.setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                                c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                c & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
    b.setAngularFactor(btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                 c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                 c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
    b.setDamping(0, 0);
}

void Rigidbody::ApplyMassProperties() {
    // With no child shapes the inertia is that of a unit cube, mass / 6, so mass 3 gives 0.5 per
    // axis.
    btVector3 inertia(1, 1, 1);
    if (compound_->getNumChildShapes() > 0) compound_->calculateLocalInertia(mass_, inertia);
    else inertia = btVector3(1, 1, 1) * (mass_ / 6.0f);
    // Bullet reads zero inertia as an axis that cannot turn, so each axis keeps a small positive
    // value.
    inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
    body_->setMassProps(mass_, inertia);
    body_->updateInertiaTensor();
}

}  // namespace engine
