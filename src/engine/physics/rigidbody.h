#pragma once
// A rigid body on its object: the object's transform follows the body after each physics step, and setting the
// transform moves (teleports) the body. Colliders on this object and below it (down to the next body) form its
// compound shape. Velocities read and write the Bullet body directly, so changes are visible at once.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class PhysicsWorld;
class Collider;
class Joint;

class Rigidbody : public Component {
    ENGINE_TYPE(Rigidbody)
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float m);                      // clamped to >= 1e-7
    // Linear drag: v <- v * max(0, 1 - drag * dt) every step (Bullet's own damping is off).
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    // RigidbodyConstraints flags; all six frozen acts as kinematic.
    int constraints() const { return constraints_; }
    void SetConstraints(int flags);
    // Moves by physics only when neither kinematic nor fully frozen.
    bool isDynamic() const;

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;            // radians per second, world space
    void SetAngularVelocity(Vector3 w);
    // Centre of mass in the object's local space; automatic (volume-weighted colliders) until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 c);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    // Pose of the body (its object's world pose). Setting teleports the body and its object.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    // Kinematic: moves there during the next step (pushing dynamic bodies). Dynamic: teleports.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    void AddForce(Vector3 f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 f, ForceMode mode = ForceMode::Force);  // f in body space
    void AddTorque(Vector3 t, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 t, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 f, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // Velocity of the body at a world point (linear + angular contribution).
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    void Sleep();
    bool IsSleeping() const;
    void WakeUp();

    // The Bullet body (always exists; in the dynamics world while this component is enabled and active).
    btRigidBody* bulletBody() const { return body_.get(); }
    // Hooks run every physics step after the sync and before the simulation (vehicle forces). Returns an id.
    int AddStepHook(std::function<void(Rigidbody&, float dt)> fn);
    void RemoveStepHook(int id);
    // Colliders currently attached (non-trigger and trigger).
    const std::vector<Collider*>& attachedColliders() const { return colliders_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    void ApplyFlags();           // kinematic, gravity, freeze factors onto the Bullet body
    void ApplyMassProperties();  // mass, inertia from the compound
    Vector3 ComOffset() const;   // centre of mass in body space currently applied

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    int constraints_ = 0;
    bool comSet_ = false;
    Vector3 com_{0, 0, 0};       // explicit, or the automatic one computed at the last rebuild

    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    bool inWorld_ = false;
    bool shapeDirty_ = true;
    bool flagsDirty_ = true;
    std::vector<Collider*> colliders_;
    Vector3 writtenPos_{0};      // the transform pose at the last sync (changes mean a teleport)
    Quaternion writtenRot_{1, 0, 0, 0};
    bool hasWritten_ = false;
    bool hasMoveTarget_ = false;
    Vector3 movePos_{0};
    Quaternion moveRot_{1, 0, 0, 0};
    Vector3 comApplied_{0};      // centre-of-mass offset (scaled, body space) of the Bullet frame
    Vector3 preVelocity_{0};     // before the last step (relative velocity of collisions)
    Vector3 preAngular_{0};
    Vector3 preCom_{0};
    struct Hook { int id; std::function<void(Rigidbody&, float)> fn; };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
};

}  // namespace engine
