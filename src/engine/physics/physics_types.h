#pragma once
// Plain types of the physics module: force modes, freeze flags, contact and ray-hit records.
// Pointers in these records are valid for the duration of the callback or query that produced them.
#include <vector>

#include "engine/base/math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How AddForce / AddTorque interpret their vector.
enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// Whether a query reports trigger colliders; UseGlobal reads Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Freeze flags of Rigidbody::constraints (world axes); all six frozen makes the body act as kinematic.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 2;
    static constexpr int FreezePositionY = 4;
    static constexpr int FreezePositionZ = 8;
    static constexpr int FreezeRotationX = 16;
    static constexpr int FreezeRotationY = 32;
    static constexpr int FreezeRotationZ = 64;
    static constexpr int FreezePosition = 14;
    static constexpr int FreezeRotation = 112;
    static constexpr int FreezeAll = 126;
};

// One point of a collision, as seen by the receiver: the normal points from the other collider toward this one.
struct ContactPoint {
    Vector3 point{0};
    Vector3 normal{0};
    float separation = 0;          // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Stay/Exit receive: the other side of the pair and the contacts of this step.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body (nullptr for static colliders)
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;
    Vector3 relativeVelocity{0};       // other body's velocity minus this body's, before the step, at the first contact
    Vector3 impulse{0};                // total impulse the solver applied this step (along the contact normals)
    std::vector<ContactPoint> contacts;  // empty on exit
    int contactCount() const { return static_cast<int>(contacts.size()); }
};

// One hit of a ray or shape cast.
struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

// An axis-aligned box in world space.
struct Bounds {
    Vector3 min{0};
    Vector3 max{0};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
};

}  // namespace engine
