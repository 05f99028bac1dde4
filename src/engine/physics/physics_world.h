#pragma once
// The per-engine physics world: one Bullet dynamics world per Engine, the registry of bodies, colliders and joints,
// the fixed step (sync from transforms, step hooks, simulation, write-back, trigger and collision callbacks) and the
// settings behind engine::Physics (gravity, layer collision matrix, whether queries hit triggers).
//
// Contact delivery rule: a callback for collider C goes to the components of C's object and, when C is a child of
// its Rigidbody's object, also to the components of the body's object (each object once). Receivers are started,
// enabled components of active objects that are not being destroyed. Triggers and colliders of the same body never
// pair. A collider disabled, deactivated or destroyed while touching produces its exits at once (not while a scene
// unloads). Events of a step go out after it in the order exits, enters, stays, each sorted by collider ids.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;

namespace engine {

class Engine;
class Collider;
class Rigidbody;
class Joint;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine (nullptr without one).
    static PhysicsWorld* Current();
    static PhysicsWorld* Of(const Engine& engine);

    btDiscreteDynamicsWorld* dynamicsWorld() const { return world_.get(); }
    // Runs one fixed step of dt seconds (the engine's Physics phase calls this).
    void Step(float dt);
    // Pushes transform changes (moved objects, re-parenting, new or changed colliders) into Bullet now.
    void SyncTransforms();
    // Syncs unless nothing can have changed since the last sync (queries call this).
    void SyncIfStale();
    long stepCount() const { return stepCount_; }

    // Callbacks run every step after the sync and before the simulation (vehicle code); returns an id.
    int AddStepCallback(std::function<void(float dt)> fn, int order = 0);
    void RemoveStepCallback(int id);
    // Callbacks run every step after the simulation and the write-back, before contact callbacks.
    int AddPostStepCallback(std::function<void(float dt)> fn, int order = 0);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    uint32_t LayerCollisionMask(int layer) const;  // layers that `layer` collides with
    bool queriesHitTriggers = true;

    // Internal registration (components call these from their enable/disable hooks).
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    void MarkStructureDirty() { structureDirty_ = true; }
    uint64_t NextVersion() { return ++versionCounter_; }

    // Internal queries shared with engine::Physics.
    // The collider behind a collision object (child index for compounds), or nullptr.
    Collider* ColliderOf(const btCollisionObject* obj, int childIndex) const;
    // Colliders whose shapes overlap `shape` posed at `pose` (exact test), filtered by layer mask and triggers.
    std::vector<Collider*> Overlap(const btCollisionShape& shape, const float* pose16, uint32_t layerMask,
                                   bool hitTriggers);
    bool Passes(const Collider& c, uint32_t layerMask, bool hitTriggers) const;

private:
    struct PairRec {
        Ref<Collider> a, b;     // a has the lower instance id (the trigger first for trigger pairs)
        std::vector<ContactPoint> contacts;  // collisions: from a's side
        Vector3 relVel{0};
        Vector3 impulse{0};
    };
    struct CacheRec { uint64_t va = 0, vb = 0; bool overlap = false; };
    struct Callback { int id; int order; std::function<void(float)> fn; };
    using Key = std::pair<int, int>;

    void SyncBodies();
    void SyncColliders();
    void SyncCollider(Collider& c);
    void RebuildBody(Rigidbody& b);
    void SyncJoints();
    void AttachCollider(Collider& c, Rigidbody* body);
    void RemoveObjectOf(Collider& c);
    void UpdateFilters();
    void WriteBack();
    void ComputeTriggers(std::vector<std::pair<int, Key>>& events);
    void ComputeCollisions(std::vector<std::pair<int, Key>>& events);
    void CheckJointBreaks();
    bool ExactOverlap(btCollisionObject& a, btCollisionObject& b);
    void PoseProbe(Collider& c);
    void Deliver(int kind, bool trigger, const PairRec& rec);
    void DeliverTrigger(int kind, Collider& self, Collider& other);
    void DeliverCollision(int kind, Collider& self, Collider& other, const PairRec& rec, bool selfIsA);
    void DropPairsOf(Collider& c);

    Engine& engine_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Joint*> joints_;
    std::vector<Callback> stepCallbacks_, postCallbacks_;
    int nextCallbackId_ = 1;
    std::map<Key, PairRec> triggerPairs_, collisionPairs_;
    std::map<Key, CacheRec> overlapCache_;
    std::vector<PairRec> pendingTriggerExits_, pendingCollisionExits_;
    Vector3 gravity_{0, -9.81f, 0};
    uint32_t layerMatrix_[32];
    bool filtersDirty_ = false;
    bool structureDirty_ = true;
    long stepCount_ = 0;
    long syncedFrame_ = -1;
    long syncedFixed_ = -1;
    uint64_t versionCounter_ = 0;
    uint64_t bodyEpoch_ = 1;
    bool stepping_ = false;

    friend class Rigidbody;
    friend class Collider;
};

}  // namespace engine
