/*
 * Runs one Bullet world per Engine and mirrors the scene's colliders, bodies and joints in it.
 * Registration only stores pointers and sets dirty flags; SyncTransforms later builds or moves the
 * Bullet objects. Step syncs, simulates, writes poses back, works out trigger and collision pairs,
 * then delivers their messages. A trigger or a collider without a body is its own Bullet object,
 * whereas a solid collider on a body is a child of the body's compound and keeps a separate probe
 * for exact tests. Version stamps on colliders let trigger tests reuse earlier results.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace engine {
using namespace physics_detail;

namespace {

std::unordered_map<const Engine*, PhysicsWorld*>& Worlds() {
    // Allocated once and not deleted, so lookups still work while other static objects are being
    // destroyed.
    static auto* m = new std::unordered_map<const Engine*, PhysicsWorld*>();
    return *m;
}

enum EventKind { kEnter = 0, kStay = 1, kExit = 2 };

// Broadphase pairs only between a moving body and anything that is not a trigger, honouring the layer matrix.
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
        if (!a || !b) return false;
        // Trigger pairs are found by ComputeTriggers through its own bounding-box lookups, so they
        // need no broadphase pair or contact manifold.
        if (a->getUserIndex() == kGhost || b->getUserIndex() == kGhost) return false;
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        // Both sides must accept the other's group. For bodies these are unions over all solid
        // colliders, so ChildPairAllowed narrows the result later for compounds.
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    }
};

// Child shapes of compounds carry their Collider: the layer matrix applies per collider, not per body.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<Collider*>(s0 ? s0->getUserPointer() : nullptr);
    auto* b = static_cast<Collider*>(s1 ? s1->getUserPointer() : nullptr);
    // A shape without a Collider behind it cannot be judged by layer, so the pair stays allowed.
    if (!a || !b) return true;
    // Bullet's hook is a plain function without a context argument, so the world has to be looked
    // up through the current engine.
    PhysicsWorld* w = PhysicsWorld::Current();
    return !w || !w->GetIgnoreLayerCollision(a->layer(), b->layer());
}

// Gathers the objects whose bounding boxes meet the tested box. These are only candidates and
// still need an exact test; out must be set before use.
struct CandidateCollector : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct OverlapResult : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet may also report points where the shapes are still apart, so only zero or negative
        // distance counts as overlap.
        if (cp.getDistance() <= 0) hit = true;
        return 0;
    }
};

// Compares bits, not values. A harmless difference such as 0 against -0 only costs one redundant
// pose update.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(&a, &b, sizeof(Matrix4x4)) == 0; }

// Pose of a collider's shape in world space (centre included, no scale).
btTransform WorldPoseOf(const Collider& c) {
    const Transform* t = c.transform();
    // The centre is scaled through TransformPoint, but the pose itself carries no scale because
    // BuildShape receives the scale separately.
    return MakeTransform(t->TransformPoint(c.center()), t->rotation());
}

// Components without an enabled flag qualify as soon as they have started and are not about to be
// destroyed.
bool Receives(const Component& c) {
    return c.started() && !c.IsDestroyPending() && (!c.HasEnabledFlag() || c.enabled());
}

}  // namespace

struct PhysicsWorld::Impl {
    // The dispatcher keeps a pointer to config, so config must be declared first and is destroyed
    // after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    OverlapFilter filter;
    // Scratch buffer that ComputeTriggers clears for each trigger; its contents mean nothing
    // between lookups.
    std::vector<btCollisionObject*> candidates;
    std::vector<Ref<Component>> receivers;
};

// ---- per-engine installation ----

static EngineModuleRegistrar physicsModule({"physics", 10,
    [](Engine& e) {
        auto* w = new PhysicsWorld(e);
        Worlds()[&e] = w;
        e.AddSystem(Phase::Physics, [w] { w->Step(static_cast<float>(Time::deltaTime)); });
    },
    [](Engine& e) {
        auto it = Worlds().find(&e);
        if (it == Worlds().end()) return;
        // The map entry is erased only after the destructor has run, so the world can still be
        // looked up during its own teardown.
        delete it->second;
        Worlds().erase(it);
    }});

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::Current();
    return e ? Of(*e) : nullptr;
}

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) {
    auto it = Worlds().find(&engine);
    return it == Worlds().end() ? nullptr : it->second;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    world_ = std::make_unique<btDiscreteDynamicsWorld>(&impl_->dispatcher, &impl_->broadphase, &impl_->solver,
                                                       &impl_->config);
    world_->setGravity(ToBt(gravity_));
    world_->getPairCache()->setOverlapFilterCallback(&impl_->filter);
    // Bullet then refreshes the bounds of active objects only. Code here that moves an object
    // itself must therefore call updateSingleAabb, or the broadphase would look for it at its old
    // place.
    world_->setForceUpdateAllAabbs(false);
    // These hooks are global variables shared by all worlds. Installing them again changes
    // nothing, since each world sets the same function.
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    // One row per layer, one bit per other layer; all bits set means that all layers collide.
    for (uint32_t& row : layerMatrix_) row = 0xFFFFFFFFu;
}

PhysicsWorld::~PhysicsWorld() {
    // Constraints refer to Bullet bodies, so they leave the world before the bodies do. Joints,
    // colliders and rigidbodies are not owned here; their back pointers are cleared so that none
    // points at a deleted world.
    for (Joint* j : joints_) {
        if (j->constraint_) world_->removeConstraint(j->constraint_.get());
        j->constraint_.reset();
        j->world_ = nullptr;
    }
    for (Collider* c : colliders_) {
        RemoveObjectOf(*c);
        c->world_ = nullptr;
        c->body_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        if (b->inWorld_) world_->removeRigidBody(b->body_.get());
        b->inWorld_ = false;
        b->world_ = nullptr;
        while (b->compound_->getNumChildShapes() > 0) b->compound_->removeChildShapeByIndex(0);
        b->colliders_.clear();
    }
    // The Bullet world uses the dispatcher, broadphase and solver inside impl_, so it must be
    // destroyed while they still exist.
    world_.reset();
}

// ---- settings ----

void PhysicsWorld::SetGravity(Vector3 g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (Rigidbody* b : bodies_) {
        if (b->useGravity_) b->body_->setGravity(ToBt(g));
        // A sleeping body would otherwise stay at rest under the new gravity.
        b->body_->activate(true);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        LogError("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
                 std::to_string(b));
        return;
    }
    // Both rows change so that the matrix stays symmetric: ignoring layers 3 and 5 clears bit 5 in
    // row 3 and bit 3 in row 5.
    if (ignore) {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    } else {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    }
    // Objects already in the world still carry masks made from the old matrix. The first flag has
    // UpdateFilters refresh them, the second makes the next query sync even within the same frame.
    filtersDirty_ = true;
    structureDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // An out-of-range layer counts as not ignored, in line with LayerCollisionMask, which returns
    // all bits for it.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMatrix_[a] & (1u << b)) == 0;
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return layer >= 0 && layer < 32 ? layerMatrix_[layer] : 0xFFFFFFFFu;
}

int PhysicsWorld::AddStepCallback(std::function<void(float)> fn, int order) {
    // Step and post-step callbacks draw ids from one counter, so an id names a single callback and
    // RemoveStepCallback can search both lists with it.
    const int id = nextCallbackId_++;
    stepCallbacks_.push_back({id, order, std::move(fn)});
    // A stable sort keeps registration order among equals: callbacks added with orders 0, 10, 0
    // run first, third, second.
    std::stable_sort(stepCallbacks_.begin(), stepCallbacks_.end(),
                     [](const Callback& a, const Callback& b) { return a.order < b.order; });
    return id;
}

int PhysicsWorld::AddPostStepCallback(std::function<void(float)> fn, int order) {
    const int id = nextCallbackId_++;
    postCallbacks_.push_back({id, order, std::move(fn)});
    std::stable_sort(postCallbacks_.begin(), postCallbacks_.end(),
                     [](const Callback& a, const Callback& b) { return a.order < b.order; });
    return id;
}

void PhysicsWorld::RemoveStepCallback(int id) {
    auto drop = [id](std::vector<Callback>& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [id](const Callback& c) { return c.id == id; }), v.end());
    };
    drop(stepCallbacks_);
    drop(postCallbacks_);
}

// ---- registration ----

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->world_ == this) return;
    c->world_ = this;
    // The slot remembers the collider's index, so RemoveCollider needs no search.
    c->slot_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    c->shapeDirty_ = true;
    // An empty chain cannot match a real ancestry, so the next sync is forced to look for the
    // collider's body.
    c->chain_.clear();
    c->body_ = nullptr;
    c->version_ = NextVersion();
    structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->world_ != this) return;
    // The object must leave the world and the shape must leave the compound while the collider
    // still knows its body; otherwise Bullet would keep pointers to them.
    RemoveObjectOf(*c);
    if (Rigidbody* b = c->body_) {
        if (c->shape_) b->compound_->removeChildShape(c->shape_.get());
        b->colliders_.erase(std::remove(b->colliders_.begin(), b->colliders_.end(), c), b->colliders_.end());
        b->shapeDirty_ = true;
        c->body_ = nullptr;
    }
    const int slot = c->slot_;
    if (slot >= 0 && slot < static_cast<int>(colliders_.size()) && colliders_[slot] == c) {
        // The last collider fills the gap: removing A from [A, B, C] gives [C, B], with C's slot
        // set to 0. The order of colliders_ is therefore not stable.
        colliders_[slot] = colliders_.back();
        colliders_[slot]->slot_ = slot;
        colliders_.pop_back();
    }
    c->slot_ = -1;
    c->world_ = nullptr;
    c->chain_.clear();
    structureDirty_ = true;
    // Comes last because it may send exit messages. Handlers then find the collider already
    // unregistered and the lists consistent.
    DropPairsOf(*c);
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    if (b->world_ == this) return;
    b->world_ = this;
    b->slot_ = static_cast<int>(bodies_.size());
    bodies_.push_back(b);
    b->shapeDirty_ = true;
    b->flagsDirty_ = true;
    // Makes RebuildBody place the Bullet body from the Transform instead of keeping its current
    // frame.
    b->hasWritten_ = false;
    // Colliders compare this counter with their own copy, so a new body makes all of them search
    // for their nearest body again, even where the hierarchy itself did not change.
    ++bodyEpoch_;
    structureDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (b->world_ != this) return;
    for (Joint* j : joints_) {
        // A constraint must not outlive its place beside either body. The joint is marked dirty so
        // that SyncJoints can build it anew once its own body is in the world.
        if (j->constraint_ && (j->builtA_ == b->body_.get() || j->builtB_ == b->body_.get())) {
            world_->removeConstraint(j->constraint_.get());
            j->constraint_.reset();
            j->builtA_ = j->builtB_ = nullptr;
            j->dirty_ = true;
        }
    }
    // The colliders stay registered. At the next sync they attach to another body further up the
    // hierarchy or become static objects.
    for (Collider* c : b->colliders_) {
        if (c->shape_) b->compound_->removeChildShape(c->shape_.get());
        c->body_ = nullptr;
        c->chain_.clear();
        c->shapeDirty_ = true;
    }
    b->colliders_.clear();
    if (b->inWorld_) world_->removeRigidBody(b->body_.get());
    b->inWorld_ = false;
    const int slot = b->slot_;
    if (slot >= 0 && slot < static_cast<int>(bodies_.size()) && bodies_[slot] == b) {
        bodies_[slot] = bodies_.back();
        bodies_[slot]->slot_ = slot;
        bodies_.pop_back();
    }
    b->slot_ = -1;
    b->world_ = nullptr;
    ++bodyEpoch_;
    structureDirty_ = true;
}

void PhysicsWorld::AddJoint(Joint* j) {
    if (j->world_ == this) return;
    j->world_ = this;
    j->dirty_ = true;
    joints_.push_back(j);
    structureDirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint* j) {
    if (j->world_ != this) return;
    // The constraint is taken out of the world before it is destroyed, since Bullet holds only a
    // raw pointer to it.
    if (j->constraint_) world_->removeConstraint(j->constraint_.get());
    j->constraint_.reset();
    j->builtA_ = j->builtB_ = nullptr;
    joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
    j->world_ = nullptr;
}

// Ends only the membership in the world; the Bullet object lives on in the collider. Calling it
// again does nothing.
void PhysicsWorld::RemoveObjectOf(Collider& c) {
    if (c.object_ && c.objectInWorld_) world_->removeCollisionObject(c.object_.get());
    c.objectInWorld_ = false;
}

// ---- sync ----

void PhysicsWorld::SyncIfStale() {
    if (structureDirty_ || syncedFrame_ != Time::frameCount || syncedFixed_ != engine_.fixedStepCount())
        SyncTransforms();
}

void PhysicsWorld::SyncTransforms() {
    // Must run first, because it sets the layer and flag markers that the collider and body passes
    // below act on.
    if (filtersDirty_) UpdateFilters();
    SyncColliders();
    for (Rigidbody* b : bodies_)
        if (b->shapeDirty_ || b->flagsDirty_ || !b->inWorld_) RebuildBody(*b);
    SyncBodies();
    for (Collider* c : colliders_) {
        // Poses of static objects and ghosts (body children follow their body).
        if (!c->object_ || (c->body_ && !c->isTrigger_)) continue;
        // The world matrix also reflects moves of any ancestor, which a check of the local pose
        // would miss.
        const Matrix4x4& m = c->transform()->localToWorldMatrix();
        if (SameMatrix(m, c->lastWorld_)) continue;
        c->lastWorld_ = m;
        c->object_->setWorldTransform(WorldPoseOf(*c));
        if (c->objectInWorld_) world_->updateSingleAabb(c->object_.get());
        // A new version invalidates the cached trigger results of this collider.
        c->version_ = NextVersion();
    }
    SyncJoints();
    structureDirty_ = false;
    syncedFrame_ = Time::frameCount;
    syncedFixed_ = engine_.fixedStepCount();
}

void PhysicsWorld::UpdateFilters() {
    filtersDirty_ = false;
    for (Collider* c : colliders_)
        if (c->objectInWorld_) c->builtLayer_ = -1;  // re-added below with the new mask
    // Bullet stores group and mask when an object is added. The flag sends each body through
    // RebuildBody, which removes and adds it again.
    for (Rigidbody* b : bodies_) b->flagsDirty_ = true;
}

void PhysicsWorld::SyncColliders() {
    // Index loop: attaching may not add or remove colliders, but keep it robust.
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
}

// Brings one collider up to date in dependent stages: its body, its layer, its shape and object,
// and lastly its pose inside the body's compound. The body comes first because it decides whether
// the collider stands alone or becomes a child.
void PhysicsWorld::SyncCollider(Collider& c) {
    Transform* tr = c.transform();
    // Attachment: the nearest registered body up the hierarchy, re-evaluated when the ancestry or the body set
    // changed.
    bool chainSame = c.bodyEpoch_ == bodyEpoch_;
    if (chainSame) {
        size_t i = 0;
        for (const Transform* t = tr; t; t = t->parent(), ++i)
            if (i >= c.chain_.size() || c.chain_[i] != t) { chainSame = false; break; }
        // Catches a path that became shorter but otherwise matches: a stored chain of C, P, G
        // against the present C, P leaves i at 2 and not 3.
        if (chainSame && i != c.chain_.size()) chainSame = false;
    }
    if (!chainSame) {
        c.chain_.clear();
        Rigidbody* found = nullptr;
        for (const Transform* t = tr; t; t = t->parent()) {
            // The walk goes on to the root even after a body is found, because a later change
            // anywhere above must be noticed too.
            c.chain_.push_back(t);
            if (!found)
                if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->world_ == this) found = rb;
        }
        c.bodyEpoch_ = bodyEpoch_;
        if (found != c.body_) AttachCollider(c, found);
    }
    const int layer = c.layer();
    if (layer != c.builtLayer_) {
        // A body's mask is a union over its colliders, so the body has to be added again as a
        // whole. A stand-alone object is re-added here with its new group; layer 3, for instance,
        // gives group 8.
        if (c.body_ && !c.isTrigger_) c.body_->flagsDirty_ = true;
        else if (c.objectInWorld_) {
            world_->removeCollisionObject(c.object_.get());
            world_->addCollisionObject(c.object_.get(), static_cast<int>(1u << layer),
                                       static_cast<int>(c.objectIsGhost_ ? 0u : LayerCollisionMask(layer)));
        }
        c.builtLayer_ = layer;
    }
    if (c.isTrigger_ != c.builtTrigger_) c.shapeDirty_ = true;
    const Vector3 scale = tr->lossyScale();
    // The tolerance keeps rounding noise in the computed scale from rebuilding the shape on each
    // sync.
    if (!c.shapeDirty_ && glm::any(glm::greaterThan(glm::abs(scale - c.builtScale_), Vector3(1e-5f))))
        c.shapeDirty_ = true;
    if (c.shapeDirty_) {
        c.shapeDirty_ = false;
        // World and compound hold raw pointers, so both let go before the object and the shape are
        // destroyed. The object goes first because it points at the shape.
        RemoveObjectOf(c);
        if (c.body_ && c.shape_) c.body_->compound_->removeChildShape(c.shape_.get());
        c.object_.reset();
        c.shape_.reset();
        // Bullet's triangle-mesh shapes are meant for static geometry, so BuildShape is asked for
        // a convex shape for triggers and dynamic bodies.
        const bool convex = c.isTrigger_ || (c.body_ && c.body_->isDynamic());
        c.shape_ = c.BuildShape(scale, convex);
        // ChildPairAllowed and ColliderOf find their way from a Bullet shape back to its collider
        // through this pointer.
        c.shape_->setUserPointer(&c);
        c.builtScale_ = scale;
        c.builtTrigger_ = c.isTrigger_;
        c.builtLayer_ = layer;
        if (c.isTrigger_) {
            auto ghost = std::make_unique<btGhostObject>();
            ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
            c.object_ = std::move(ghost);
            c.objectIsGhost_ = true;
        } else {
            c.object_ = std::make_unique<btCollisionObject>();
            c.object_->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            c.objectIsGhost_ = false;
        }
        c.object_->setCollisionShape(c.shape_.get());
        c.object_->setUserPointer(&c);
        c.object_->setWorldTransform(WorldPoseOf(c));
        c.lastWorld_ = tr->localToWorldMatrix();
        // A trigger gets its own world object even when it belongs to a body, because the body's
        // compound holds only solid shapes.
        if (c.isTrigger_ || !c.body_) {
            c.object_->setUserIndex(c.isTrigger_ ? kGhost : kStatic);
            world_->addCollisionObject(c.object_.get(), static_cast<int>(1u << layer),
                                       static_cast<int>(c.isTrigger_ ? 0u : LayerCollisionMask(layer)));
            c.objectInWorld_ = true;
        } else {
            c.object_->setUserIndex(kProbe);  // stand-alone copy for exact trigger and overlap tests
            // RebuildBody will add the new shape to the compound; until then the body has no child
            // for this collider.
            c.body_->shapeDirty_ = true;
        }
        c.version_ = NextVersion();
    }
    // Children of a body: pose relative to the body from local poses only (stable while nothing moves).
    if (c.body_ && !c.isTrigger_) {
        const Transform* bodyTr = c.body_->transform();
        Vector3 p = c.center();
        Quaternion q(1, 0, 0, 0);
        for (const Transform* t = tr; t && t != bodyTr; t = t->parent()) {
            // Climbs one level at a time. A centre of (0.5,0,0) on an object at (1,0,0) with scale
            // 2 and no rotation lands at 1 + 2 * 0.5 = 2 in its parent.
            p = t->localPosition() + t->localRotation() * (t->localScale() * p);
            q = t->localRotation() * q;
        }
        p = bodyTr->localScale() * p;  // the body frame is unscaled; lossy scale of the body's own object
        // Adds the scale of the body's ancestors. With parent scale 3 and body scale 2 the lossy
        // scale is 6, so the factor is 6 / 2 = 3 and p is scaled by 6 in total. The floor prevents
        // a division by zero.
        if (bodyTr->parent()) p = (bodyTr->lossyScale() / glm::max(glm::abs(bodyTr->localScale()), Vector3(1e-6f))) * p;
        // Bullet's body frame sits at the centre of mass, not at the Transform's origin, so child
        // poses are stored relative to that centre.
        btTransform local = MakeTransform(p - c.body_->comApplied_, q);
        float gl[16];
        local.getOpenGLMatrix(gl);
        if (std::memcmp(gl, c.childLocal_, sizeof gl) != 0) {
            std::memcpy(c.childLocal_, gl, sizeof gl);
            btCompoundShape& comp = *c.body_->compound_;
            for (int i = 0; i < comp.getNumChildShapes(); ++i)
                if (comp.getChildShape(i) == c.shape_.get()) {
                    comp.updateChildTransform(i, local, true);
                    // An automatic centre of mass depends on where the children are, so moving one
                    // requires a rebuild; an explicit centre does not.
                    c.body_->shapeDirty_ = c.body_->shapeDirty_ || !c.body_->comSet_;
                    break;
                }
            c.version_ = NextVersion();
        }
    }
}

void PhysicsWorld::AttachCollider(Collider& c, Rigidbody* body) {
    // The old body loses the shape and is marked for rebuild, because its mass centre and
    // collision mask may have depended on it.
    if (Rigidbody* old = c.body_) {
        if (c.shape_) old->compound_->removeChildShape(c.shape_.get());
        old->colliders_.erase(std::remove(old->colliders_.begin(), old->colliders_.end(), &c), old->colliders_.end());
        old->shapeDirty_ = true;
    }
    c.body_ = body;
    if (body) {
        body->colliders_.push_back(&c);
        body->shapeDirty_ = true;
    }
    // A real pose matrix ends in 1, so zeros cannot equal one and the next comparison is bound to
    // write the new child pose.
    std::memset(c.childLocal_, 0, sizeof c.childLocal_);
    c.shapeDirty_ = true;  // static object <-> compound child
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
    btRigidBody* rb = b.body_.get();
    // Bullet sorts a body by static state and stores its group and mask when it is added, so
    // changes to these only count after removing and adding it again.
    if (b.inWorld_) world_->removeRigidBody(rb);
    b.inWorld_ = false;
    const Transform* tr = b.transform();
    if (b.shapeDirty_) {
        // Make sure every attached collider has a current shape first.
        for (Collider* c : b.colliders_)
            if (c->shapeDirty_ || !c->shape_) SyncCollider(*c);
        while (b.compound_->getNumChildShapes() > 0) b.compound_->removeChildShapeByIndex(0);
        // Centre of mass: explicit, or volume-weighted centres of the solid colliders.
        Vector3 com(0);
        if (b.comSet_) {
            // The explicit centre is given in the body's local units, while Bullet's frame is
            // unscaled.
            com = b.com_ * tr->lossyScale();
        } else {
            float total = 0;
            for (Collider* c : b.colliders_) {
                if (c->isTrigger_ || !c->shape_) continue;
                btTransform local;
                local.setFromOpenGLMatrix(c->childLocal_);
                // The floor gives a collider without volume a tiny weight, so the total cannot be
                // zero once a solid collider was counted. Volumes 1 at x = 0 and 3 at x = 4 put
                // the centre at 12 / 4 = 3.
                const float v = std::max(c->Volume(c->builtScale_), 1e-6f);
                // Stored child poses are relative to the previous centre of mass. Adding that
                // centre returns them to the body's origin before averaging.
                com += (FromBt(local.getOrigin()) + b.comApplied_) * v;
                total += v;
            }
            if (total > 0) com /= total;
            const Vector3 s = glm::max(glm::abs(tr->lossyScale()), Vector3(1e-6f));
            b.com_ = com / s;
        }
        // Children must stay where they are in the scene while the centre moves. A child at 5 from
        // the body's origin is stored as 4 with the centre at 1, and becomes 4 - 2 = 2 when the
        // centre moves to 3.
        const Vector3 shift = com - b.comApplied_;
        b.comApplied_ = com;
        for (Collider* c : b.colliders_) {
            if (c->isTrigger_ || !c->shape_) continue;
            btTransform local;
            local.setFromOpenGLMatrix(c->childLocal_);
            local.setOrigin(local.getOrigin() - ToBt(shift));
            local.getOpenGLMatrix(c->childLocal_);
            b.compound_->addChildShape(local, c->shape_.get());
        }
        b.compound_->recalculateLocalAabb();
        rb->setCollisionShape(b.compound_.get());
        b.shapeDirty_ = false;
        b.flagsDirty_ = true;
        b.hasWritten_ = false;  // re-pose the Bullet frame with the new centre of mass
    }
    if (b.flagsDirty_) {
        b.ApplyFlags();
        b.flagsDirty_ = false;
    }
    uint32_t group = 0, mask = 0;
    for (Collider* c : b.colliders_) {
        if (c->isTrigger_) continue;
        // Colliders on layers 1 and 3 give group 2 + 8 = 10, so the broadphase accepts the body if
        // any of its solid colliders might collide.
        group |= 1u << c->layer();
        mask |= LayerCollisionMask(c->layer());
    }
    // Without solid colliders the body takes the layer of its own object, and the check below
    // turns its contact response off.
    if (group == 0) {
        group = 1u << b.gameObject()->layer();
        mask = LayerCollisionMask(b.gameObject()->layer());
    }
    if (b.compound_->getNumChildShapes() == 0) rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    else rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A rebuild that only touched flags or masks keeps Bullet's current frame, so it does not
    // disturb a body in motion.
    if (!b.hasWritten_) {
        const btTransform frame = MakeTransform(tr->position(), tr->rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(b.comApplied_));
        rb->setWorldTransform(frame);
        // Without this, Bullet's interpolated pose would still describe the place the body was at
        // before.
        rb->setInterpolationWorldTransform(frame);
        b.writtenPos_ = tr->position();
        b.writtenRot_ = tr->rotation();
        b.hasWritten_ = true;
    }
    world_->addRigidBody(rb, static_cast<int>(group), static_cast<int>(mask));
    // Has to follow addRigidBody, which assigns the world's gravity to the body.
    if (!b.useGravity_) rb->setGravity(btVector3(0, 0, 0));
    b.inWorld_ = true;
    for (Collider* c : b.colliders_) c->version_ = NextVersion();
}

void PhysicsWorld::SyncBodies() {
    for (Rigidbody* b : bodies_) {
        if (!b->inWorld_) continue;
        btRigidBody* rb = b->body_.get();
        const Transform* tr = b->transform();
        const btTransform com(btQuaternion::getIdentity(), ToBt(b->comApplied_));
        // A non-dynamic body with a pending move goes to its target in Bullet now, while its
        // Transform follows in WriteBack after the simulation. The target stays set until then.
        if (b->hasMoveTarget_ && !b->isDynamic()) {
            rb->setWorldTransform(MakeTransform(b->movePos_, b->moveRot_) * com);
            world_->updateSingleAabb(rb);
            for (Collider* c : b->colliders_) c->version_ = NextVersion();
            continue;
        }
        const Vector3 pos = tr->position();
        const Quaternion rot = tr->rotation();
        // The written pose is the one physics itself last put into the Transform. Only a
        // difference means that other code moved the object; otherwise Bullet's own state stays in
        // charge.
        if (pos == b->writtenPos_ && rot == b->writtenRot_) continue;
        const btTransform frame = MakeTransform(pos, rot) * com;
        rb->setWorldTransform(frame);
        if (b->isDynamic()) {
            rb->setInterpolationWorldTransform(frame);
            // A sleeping body moved by hand must wake up, or it could hang in the air at its new
            // place.
            rb->activate(true);
        }
        world_->updateSingleAabb(rb);
        b->writtenPos_ = pos;
        b->writtenRot_ = rot;
        for (Collider* c : b->colliders_) c->version_ = NextVersion();
    }
}

void PhysicsWorld::SyncJoints() {
    for (Joint* j : joints_) {
        Rigidbody* own = j->GetComponent<Rigidbody>();
        btRigidBody* a = own && own->inWorld_ ? own->body_.get() : nullptr;
        Rigidbody* other = j->connected_.Get();
        // Without a usable connected body the joint is anchored to Bullet's shared immovable body,
        // that is, to the world.
        btRigidBody* b = other && other->inWorld_ ? other->body_.get() : &btTypedConstraint::getFixedBody();
        if (!a) {
            if (j->constraint_) world_->removeConstraint(j->constraint_.get());
            j->constraint_.reset();
            continue;
        }
        // Body addresses are compared as well, so a joint is rebuilt when its connected body
        // enters or leaves the world.
        if (!j->dirty_ && j->constraint_ && j->builtA_ == a && j->builtB_ == b) continue;
        if (j->constraint_) world_->removeConstraint(j->constraint_.get());
        j->constraint_.reset();
        const Transform* tr = j->transform();
        Vector3 x = tr->TransformDirection(glm::length(j->axis_) > 1e-6f ? glm::normalize(j->axis_) : Vector3(1, 0, 0));
        x = glm::normalize(x);
        // The helper must not be parallel to x, or the cross product would vanish. For x = (0,1,0)
        // the second choice gives z = (0,0,-1) and y = (1,0,0), a right-handed frame.
        const Vector3 helper = std::fabs(x.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
        const Vector3 z = glm::normalize(glm::cross(x, helper));
        const Vector3 y = glm::cross(z, x);
        // The constructor takes its values row by row, so writing them this way puts the three
        // axes into the columns.
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        const btTransform world(basis, ToBt(tr->TransformPoint(j->anchor_)));
        // The same world frame is expressed in both bodies, so the pose at the time of building
        // becomes the joint's rest pose.
        const btTransform fa = a->getWorldTransform().inverse() * world;
        const btTransform fb = b->getWorldTransform().inverse() * world;
        float ga[16], gb[16];
        fa.getOpenGLMatrix(ga);
        fb.getOpenGLMatrix(gb);
        j->constraint_ = j->BuildConstraint(a, b, ga, gb);
        if (!j->constraint_) continue;
        // Bullet compares impulses, not forces: a force of 1000 with a fixed step of 0.02 s gives
        // a threshold of 20. An infinite break force leaves Bullet's default, which does not
        // break.
        if (std::isfinite(j->breakForce_))
            j->constraint_->setBreakingImpulseThreshold(j->breakForce_ * static_cast<float>(Time::fixedDeltaTime));
        // The second argument turns off collisions between the two linked bodies.
        world_->addConstraint(j->constraint_.get(), !j->enableCollision_);
        a->activate(true);
        if (b != &btTypedConstraint::getFixedBody()) b->activate(true);
        j->builtA_ = a;
        j->builtB_ = b;
        j->dirty_ = false;
    }
}

// ---- step ----

void PhysicsWorld::Step(float dt) {
    // The flag blocks re-entry, so a callback or hook that calls Step again has no effect.
    if (dt <= 0 || stepping_) return;
    stepping_ = true;
    ++stepCount_;
    SyncTransforms();
    for (auto cb : stepCallbacks_) Engine::SafeCall(nullptr, "physics step callback", [&] { cb.fn(dt); });
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        for (auto h : b->hooks_) Engine::SafeCall(b, "Rigidbody step hook", [&] { h.fn(*b, dt); });
    }
    // Callbacks and hooks may have added, removed or changed components, and the simulation must
    // see that in this very step.
    if (structureDirty_) SyncTransforms();
    for (Rigidbody* b : bodies_) {
        if (!b->inWorld_) continue;
        btRigidBody* rb = b->body_.get();
        // The solver is about to change these velocities. ComputeCollisions needs the values from
        // before the step to report the speed of impact.
        b->preVelocity_ = FromBt(rb->getLinearVelocity());
        b->preAngular_ = FromBt(rb->getAngularVelocity());
        b->preCom_ = FromBt(rb->getCenterOfMassPosition());
        if (b->isDynamic() && rb->isActive()) {
            // Drag 2 with a step of 0.02 s keeps 0.96 of the velocity. The clamp at 0 stops a
            // large drag from reversing the motion.
            rb->setLinearVelocity(rb->getLinearVelocity() * std::max(0.0f, 1.0f - b->drag_ * dt));
            rb->setAngularVelocity(rb->getAngularVelocity() * std::max(0.0f, 1.0f - b->angularDrag_ * dt));
        }
    }
    // With zero substeps Bullet advances once by exactly dt, without collecting leftover time or
    // interpolating.
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    // Ghost poses after the write-back (triggers on moving bodies).
    for (Collider* c : colliders_) {
        // These triggers may have moved with their body just now, and ComputeTriggers below must
        // test them at the new pose.
        if (!c->objectIsGhost_ || !c->objectInWorld_) continue;
        const Matrix4x4& m = c->transform()->localToWorldMatrix();
        if (SameMatrix(m, c->lastWorld_)) continue;
        c->lastWorld_ = m;
        c->object_->setWorldTransform(WorldPoseOf(*c));
        world_->updateSingleAabb(c->object_.get());
        c->version_ = NextVersion();
    }
    for (auto cb : postCallbacks_) Engine::SafeCall(nullptr, "physics post-step callback", [&] { cb.fn(dt); });
    std::vector<std::pair<int, Key>> triggerEvents, collisionEvents;
    ComputeTriggers(triggerEvents);
    ComputeCollisions(collisionEvents);
    CheckJointBreaks();
    stepping_ = false;
    if (engine_.isUnloadingScene()) return;
    // Exits were removed from the pair maps already; their records travel in exitRecs_.
    auto run = [&](std::vector<std::pair<int, Key>>& events, std::map<Key, PairRec>& pairs,
                   std::vector<PairRec>& exits, bool trigger) {
        for (const PairRec& r : exits) Deliver(kExit, trigger, r);
        // After the exits come all enters, then all stays.
        for (int kind : {kEnter, kStay})
            for (auto& [k, key] : events) {
                if (k != kind) continue;
                // A handler called earlier may have removed a collider, and DropPairsOf then
                // already erased the pair and sent its exit.
                auto it = pairs.find(key);
                if (it == pairs.end()) continue;
                // A handler may erase this map entry while the message is being delivered, so
                // Deliver works on a copy.
                PairRec copy = it->second;
                Deliver(kind, trigger, copy);
            }
    };
    // The exits move into local lists before any handler runs, so the members are empty again for
    // the next step.
    auto trigExits = std::move(pendingTriggerExits_);
    pendingTriggerExits_.clear();
    auto colExits = std::move(pendingCollisionExits_);
    pendingCollisionExits_.clear();
    run(triggerEvents, triggerPairs_, trigExits, true);
    run(collisionEvents, collisionPairs_, colExits, false);
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : bodies_) {
        if (!b->inWorld_) continue;
        Transform* tr = b->transform();
        btRigidBody* rb = b->body_.get();
        if (b->hasMoveTarget_) {
            // The target is used up by one step, even if the body has become dynamic in the
            // meantime.
            b->hasMoveTarget_ = false;
            if (!b->isDynamic()) {
                tr->SetPositionAndRotation(b->movePos_, b->moveRot_);
                // Reads the pose back because the Transform may return slightly different values
                // than were set. SyncBodies compares exactly and would take the rounding for an
                // outside move.
                b->writtenPos_ = tr->position();
                b->writtenRot_ = tr->rotation();
                continue;
            }
        }
        // A sleeping body keeps its Transform and its versions, so cached trigger results for its
        // colliders stay valid.
        if (!b->isDynamic() || !rb->isActive()) continue;
        const btTransform& w = rb->getWorldTransform();
        const Quaternion rot = glm::normalize(FromBt(w.getRotation()));
        // Bullet's origin is the centre of mass, so the rotated offset is subtracted to get back
        // to the object's own origin.
        const Vector3 pos = FromBt(w.getOrigin()) - rot * b->comApplied_;
        tr->SetPositionAndRotation(pos, rot);
        b->writtenPos_ = tr->position();
        b->writtenRot_ = tr->rotation();
        for (Collider* c : b->colliders_) c->version_ = NextVersion();
    }
}

// Places a body collider's stand-alone copy where the compound child is now. Nothing else keeps
// that copy current while the body moves, so it has to be called right before an exact test.
void PhysicsWorld::PoseProbe(Collider& c) {
    if (!c.body_ || c.isTrigger_ || !c.object_) return;
    btTransform local;
    local.setFromOpenGLMatrix(c.childLocal_);
    c.object_->setWorldTransform(c.body_->body_->getWorldTransform() * local);
}

namespace {
// Whether two oriented boxes overlap (the separating-axis test over the 15 axes of a box pair).
bool BoxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb) {
    const btMatrix3x3& A = ta.getBasis();
    const btMatrix3x3& B = tb.getBasis();
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    btScalar R[3][3], AR[3][3];
    const btScalar eps = btScalar(1e-6);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // R holds the cosines between the axes of A and B, which lets the whole test run in
            // A's frame.
            R[i][j] = A.getColumn(i).dot(B.getColumn(j));
            AR[i][j] = btFabs(R[i][j]) + eps;
        }
    btScalar t[3];
    // Offset between the centres along A's axes. For aligned boxes of half extent 1, an offset of
    // 2 reaches 1 + 1 and separates them, while 1.9 does not.
    for (int i = 0; i < 3; ++i) t[i] = d.dot(A.getColumn(i));
    // face axes: boxes that only touch (faces flush) do not overlap
    for (int i = 0; i < 3; ++i)
        if (btFabs(t[i]) >= ha[i] + hb[0] * btFabs(R[i][0]) + hb[1] * btFabs(R[i][1]) + hb[2] * btFabs(R[i][2]))
            return false;
    for (int j = 0; j < 3; ++j) {
        const btScalar tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (btFabs(tj) >= ha[0] * btFabs(R[0][j]) + ha[1] * btFabs(R[1][j]) + ha[2] * btFabs(R[2][j]) + hb[j])
            return false;
    }
    // edge axes (with a little slack where edges are nearly parallel)
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The axis is the cross product of A's axis i and B's axis j, so only the other two
            // extents of each box contribute. For nearly parallel edges it shrinks to almost
            // nothing, and eps keeps rounding from reporting a false gap.
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = ha[i1] * AR[i2][j] + ha[i2] * AR[i1][j];
            const btScalar rb = hb[j1] * AR[i][j2] + hb[j2] * AR[i][j1];
            if (btFabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    return true;
}
}  // namespace

bool PhysicsWorld::ExactOverlap(btCollisionObject& a, btCollisionObject& b) {
    // Two boxes (trigger volumes, spawn points and car bodies are mostly boxes): the exact box test, no narrowphase
    const btCollisionShape* sa = a.getCollisionShape();
    const btCollisionShape* sb = b.getCollisionShape();
    if (sa && sb && sa->getShapeType() == BOX_SHAPE_PROXYTYPE && sb->getShapeType() == BOX_SHAPE_PROXYTYPE)
        return BoxesOverlap(a.getWorldTransform(), static_cast<const btBoxShape*>(sa)->getHalfExtentsWithMargin(),
                            b.getWorldTransform(), static_cast<const btBoxShape*>(sb)->getHalfExtentsWithMargin());
    // Other pairs go through Bullet's narrowphase. It takes the two objects directly, so probes
    // and query objects need not be in the world.
    OverlapResult r;
    world_->contactPairTest(&a, &b, r);
    return r.hit;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* obj, int childIndex) const {
    if (!obj) return nullptr;
    const int kind = obj->getUserIndex();
    if (kind == kBody) {
        // A body's user pointer is its Rigidbody, not a collider, so the collider has to come from
        // the compound's child.
        auto* b = static_cast<Rigidbody*>(obj->getUserPointer());
        const btCompoundShape& comp = *b->compound_;
        if (comp.getNumChildShapes() == 0) return nullptr;
        // Falls back to the first child when Bullet gives no usable index, such as -1.
        if (childIndex < 0 || childIndex >= comp.getNumChildShapes()) childIndex = 0;
        return static_cast<Collider*>(comp.getChildShape(childIndex)->getUserPointer());
    }
    if (kind == kStatic || kind == kGhost || kind == kProbe) return static_cast<Collider*>(obj->getUserPointer());
    return nullptr;
}

bool PhysicsWorld::Passes(const Collider& c, uint32_t layerMask, bool hitTriggers) const {
    if (c.isTrigger_ && !hitTriggers) return false;
    return (layerMask & (1u << c.layer())) != 0;
}

// Works out which trigger pairs overlap now and compares them with triggerPairs_ from the step
// before. New pairs become enter events, known ones stay events, and vanished ones wait in
// pendingTriggerExits_.
void PhysicsWorld::ComputeTriggers(std::vector<std::pair<int, Key>>& events) {
    std::map<Key, PairRec> current;
    std::map<Key, CacheRec> cache;
    auto& cands = impl_->candidates;
    auto test = [&](Collider& t, Collider& o, btCollisionObject& to, btCollisionObject& oo) {
        // Two triggers find each other from both sides, so their key is ordered by id: 7 and 4
        // give (4, 7) either way, and the second find is dropped. In a trigger and solid pair the
        // trigger comes first.
        Key key = t.objectIsGhost_ && o.objectIsGhost_
                      ? Key(std::min(t.GetInstanceID(), o.GetInstanceID()), std::max(t.GetInstanceID(), o.GetInstanceID()))
                      : Key(t.GetInstanceID(), o.GetInstanceID());
        if (current.count(key)) return;
        // Versions are kept in key order, so a cached result matches whichever side found the
        // pair.
        const uint64_t va = key.first == t.GetInstanceID() ? t.version_ : o.version_;
        const uint64_t vb = key.first == t.GetInstanceID() ? o.version_ : t.version_;
        bool overlap;
        auto it = overlapCache_.find(key);
        if (it != overlapCache_.end() && it->second.va == va && it->second.vb == vb) overlap = it->second.overlap;
        else overlap = ExactOverlap(to, oo);
        // Only pairs tested in this step go into the new cache, so entries of distant or destroyed
        // colliders disappear by themselves.
        cache[key] = {va, vb, overlap};
        if (!overlap) return;
        PairRec rec;
        rec.a = key.first == t.GetInstanceID() ? &t : &o;
        rec.b = key.first == t.GetInstanceID() ? &o : &t;
        current.emplace(key, std::move(rec));
    };
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* t = colliders_[i];
        if (!t->objectIsGhost_ || !t->objectInWorld_) continue;
        btVector3 mn, mx;
        t->object_->getCollisionShape()->getAabb(t->object_->getWorldTransform(), mn, mx);
        cands.clear();
        CandidateCollector cc;
        cc.out = &cands;
        impl_->broadphase.aabbTest(mn, mx, cc);
        std::vector<btCollisionObject*> local = cands;
        for (btCollisionObject* obj : local) {
            if (obj == t->object_.get()) continue;
            const int kind = obj->getUserIndex();
            if (kind == kBody) {
                auto* b = static_cast<Rigidbody*>(obj->getUserPointer());
                // A trigger does not react to solid colliders of its own body.
                if (b == t->body_) continue;
                for (Collider* o : b->colliders_) {
                    // Triggers on that body are world objects of their own and arrive through the
                    // other branch.
                    if (o->isTrigger_ || !o->object_) continue;
                    PoseProbe(*o);
                    btVector3 omn, omx;
                    o->object_->getCollisionShape()->getAabb(o->object_->getWorldTransform(), omn, omx);
                    // The body's bounds enclose all its children, so each child's own box is
                    // checked before the costlier exact test.
                    if (!TestAabbAgainstAabb2(mn, mx, omn, omx)) continue;
                    test(*t, *o, *t->object_, *o->object_);
                }
            } else if (kind == kStatic || kind == kGhost) {
                auto* o = static_cast<Collider*>(obj->getUserPointer());
                if (o->body_ && o->body_ == t->body_) continue;
                test(*t, *o, *t->object_, *obj);
            }
        }
    }
    overlapCache_ = std::move(cache);
    for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
        if (!current.count(it->first)) {
            pendingTriggerExits_.push_back(it->second);
            it = triggerPairs_.erase(it);
        } else ++it;
    }
    for (auto& [key, rec] : current) {
        const bool had = triggerPairs_.count(key) != 0;
        events.push_back({had ? kStay : kEnter, key});
        triggerPairs_[key] = rec;
    }
}

// Builds the current collision pairs from Bullet's contact manifolds and sorts them into enter,
// stay and exit just as ComputeTriggers does. One pair can collect contacts from several points or
// manifolds.
void PhysicsWorld::ComputeCollisions(std::vector<std::pair<int, Key>>& events) {
    std::map<Key, PairRec> current;
    btDispatcher* d = world_->getDispatcher();
    const int n = d->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // Manifolds keep points for a while after the shapes part; gaps up to 0.01 still count
            // as contact.
            if (pt.getDistance() > 0.01f) continue;
            Collider* ca = ColliderOf(oa, pt.m_index0);
            Collider* cb = ColliderOf(ob, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            // Ordering by id makes the key independent of which body Bullet lists first.
            const bool aFirst = ca->GetInstanceID() < cb->GetInstanceID();
            Collider* first = aFirst ? ca : cb;
            Collider* second = aFirst ? cb : ca;
            const Key key(first->GetInstanceID(), second->GetInstanceID());
            PairRec& rec = current[key];
            const Vector3 normalA = FromBt(pt.m_normalWorldOnB);  // points from B toward A
            ContactPoint cp;
            cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // The record is written from the view of the first collider, with normals pointing
            // toward it. DeliverCollision mirrors it for the other side.
            cp.normal = aFirst ? normalA : -normalA;
            cp.separation = pt.getDistance();
            cp.thisCollider = first;
            cp.otherCollider = second;
            // Only the first contact sets the pair's colliders and its relative velocity.
            if (rec.contacts.empty()) {
                rec.a = first;
                rec.b = second;
                auto vel = [&](Collider* c) {
                    Rigidbody* b = c->body_;
                    if (!b) return Vector3(0);
                    // Velocity of the body at the contact point, including spin: angular velocity
                    // (0,0,2) at offset (1,0,0) adds (0,2,0).
                    return b->preVelocity_ + glm::cross(b->preAngular_, cp.point - b->preCom_);
                };
                rec.relVel = vel(second) - vel(first);
            }
            // Sums only the impulses along the normals; friction is not part of it.
            rec.impulse += cp.normal * pt.getAppliedImpulse();
            rec.contacts.push_back(cp);
        }
    }
    for (auto it = collisionPairs_.begin(); it != collisionPairs_.end();) {
        if (!current.count(it->first)) {
            PairRec r = it->second;
            // An exit has no current contact points, so the old ones are not passed on.
            r.contacts.clear();
            pendingCollisionExits_.push_back(std::move(r));
            it = collisionPairs_.erase(it);
        } else ++it;
    }
    for (auto& [key, rec] : current) {
        const bool had = collisionPairs_.count(key) != 0;
        events.push_back({had ? kStay : kEnter, key});
        collisionPairs_[key] = std::move(rec);
    }
}

void PhysicsWorld::CheckJointBreaks() {
    std::vector<Joint*> broken;
    // Bullet disables a constraint once its breaking threshold is exceeded. The joints are
    // collected first because the message below may change joints_.
    for (Joint* j : joints_)
        if (j->constraint_ && !j->constraint_->isEnabled()) broken.push_back(j);
    for (Joint* j : broken) {
        // The handler may destroy the joint itself; the reference then turns empty and Destroy is
        // not called again.
        Ref<Joint> ref(j);
        world_->removeConstraint(j->constraint_.get());
        j->constraint_.reset();
        j->builtA_ = j->builtB_ = nullptr;
        if (GameObject* go = j->gameObject())
            go->SendMessage("OnJointBreak", Value(static_cast<double>(j->breakForce_)),
                            SendMessageOptions::DontRequireReceiver);
        if (ref) Destroy(ref.Get());
    }
}

// ---- delivery ----

void PhysicsWorld::DropPairsOf(Collider& c) {
    const int id = c.GetInstanceID();
    // The records leave the maps before any message is sent, so a handler that removes more
    // colliders does not disturb these loops.
    std::vector<PairRec> trig, col;
    for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
        if (it->first.first == id || it->first.second == id) {
            trig.push_back(it->second);
            it = triggerPairs_.erase(it);
        } else ++it;
    }
    for (auto it = collisionPairs_.begin(); it != collisionPairs_.end();) {
        if (it->first.first == id || it->first.second == id) {
            PairRec r = it->second;
            r.contacts.clear();
            col.push_back(std::move(r));
            it = collisionPairs_.erase(it);
        } else ++it;
    }
    // While a scene unloads the maps are still tidied, but no messages go out.
    if (engine_.isUnloadingScene()) return;
    for (const PairRec& r : trig) Deliver(kExit, true, r);
    for (const PairRec& r : col) Deliver(kExit, false, r);
}

void PhysicsWorld::Deliver(int kind, bool trigger, const PairRec& rec) {
    Collider* a = rec.a.Get();
    Collider* b = rec.b.Get();
    // If either collider is already gone, nobody is told, not even about an exit.
    if (!a || !b) return;
    if (trigger) {
        DeliverTrigger(kind, *a, *b);
        // The first side's handlers may have destroyed a collider, so both references are checked
        // again.
        if (rec.a && rec.b) DeliverTrigger(kind, *b, *a);
    } else {
        DeliverCollision(kind, *a, *b, rec, true);
        if (rec.a && rec.b) DeliverCollision(kind, *b, *a, rec, false);
    }
}

namespace {
// Objects that hear about collider c: its own and its body's (when different).
int ReceiverObjects(Collider& c, Rigidbody* body, GameObject* out[2]) {
    int n = 0;
    if (GameObject* go = c.gameObject()) out[n++] = go;
    // The body's object is added only when it differs from the collider's, or its components would
    // hear each event twice.
    if (body && body->gameObject() && body->gameObject() != c.gameObject()) out[n++] = body->gameObject();
    return n;
}
}  // namespace

void PhysicsWorld::DeliverTrigger(int kind, Collider& self, Collider& other) {
    GameObject* objs[2];
    const int n = ReceiverObjects(self, self.body_ ? self.body_ : nullptr, objs);
    Ref<Collider> otherRef(&other);
    std::vector<Ref<GameObject>> targets(objs, objs + n);
    for (auto& tref : targets) {
        GameObject* go = tref.Get();
        if (!go || !go->activeInHierarchy() || go->IsDestroyPending()) continue;
        // A snapshot of weak references, since a handler may add or destroy components while the
        // list is being walked.
        std::vector<Ref<Component>> comps;
        comps.reserve(go->components().size());
        for (auto& c : go->components()) comps.emplace_back(c.get());
        for (auto& cref : comps) {
            Component* comp = cref.Get();
            // Resolved again before each call, because the previous handler may have destroyed the
            // other collider.
            Collider* o = otherRef.Get();
            if (!o) return;
            if (!comp || !Receives(*comp)) continue;
            if (kind == kEnter) Engine::SafeCall(comp, "OnTriggerEnter", [&] { comp->OnTriggerEnter(*o); });
            else if (kind == kStay) Engine::SafeCall(comp, "OnTriggerStay", [&] { comp->OnTriggerStay(*o); });
            else Engine::SafeCall(comp, "OnTriggerExit", [&] { comp->OnTriggerExit(*o); });
        }
    }
}

void PhysicsWorld::DeliverCollision(int kind, Collider& self, Collider& other, const PairRec& rec, bool selfIsA) {
    Collision col;
    col.collider = &other;
    col.rigidbody = other.body_;
    col.gameObject = other.gameObject();
    col.transform = other.transform();
    // The record holds the second collider's velocity minus the first's, which already is "other
    // minus self" for the first. The second side needs the opposite sign, and likewise for the
    // impulse.
    col.relativeVelocity = selfIsA ? rec.relVel : -rec.relVel;
    col.impulse = selfIsA ? rec.impulse : -rec.impulse;
    col.contacts = rec.contacts;
    if (!selfIsA)
        for (ContactPoint& cp : col.contacts) {
            cp.normal = -cp.normal;
            std::swap(cp.thisCollider, cp.otherCollider);
        }
    GameObject* objs[2];
    const int n = ReceiverObjects(self, self.body_, objs);
    Ref<Collider> otherRef(&other);
    std::vector<Ref<GameObject>> targets(objs, objs + n);
    for (auto& tref : targets) {
        GameObject* go = tref.Get();
        if (!go || !go->activeInHierarchy() || go->IsDestroyPending()) continue;
        std::vector<Ref<Component>> comps;
        comps.reserve(go->components().size());
        for (auto& c : go->components()) comps.emplace_back(c.get());
        for (auto& cref : comps) {
            Component* comp = cref.Get();
            // The collision record holds plain pointers to the other collider, so delivery stops
            // as soon as that collider is gone.
            if (!otherRef) return;
            if (!comp || !Receives(*comp)) continue;
            if (kind == kEnter) Engine::SafeCall(comp, "OnCollisionEnter", [&] { comp->OnCollisionEnter(col); });
            else if (kind == kStay) Engine::SafeCall(comp, "OnCollisionStay", [&] { comp->OnCollisionStay(col); });
            else Engine::SafeCall(comp, "OnCollisionExit", [&] { comp->OnCollisionExit(col); });
        }
    }
}

// ---- overlap queries ----

std::vector<Collider*> PhysicsWorld::Overlap(const btCollisionShape& shape, const float* pose16, uint32_t layerMask,
                                             bool hitTriggers) {
    // The probe lives on the stack and is not added to the world, so it cannot show up among its
    // own candidates.
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    btTransform pose;
    pose.setFromOpenGLMatrix(pose16);
    probe.setWorldTransform(pose);
    probe.setUserIndex(kQuery);
    btVector3 mn, mx;
    shape.getAabb(pose, mn, mx);
    // A local list instead of the shared scratch buffer, so a query does not disturb the one
    // ComputeTriggers uses.
    std::vector<btCollisionObject*> cands;
    CandidateCollector cc;
    cc.out = &cands;
    impl_->broadphase.aabbTest(mn, mx, cc);
    std::vector<Collider*> out;
    for (btCollisionObject* obj : cands) {
        const int kind = obj->getUserIndex();
        if (kind == kBody) {
            auto* b = static_cast<Rigidbody*>(obj->getUserPointer());
            for (Collider* o : b->colliders_) {
                // The cheap filters run before the probe is posed and tested.
                if (o->isTrigger_ || !o->object_ || !Passes(*o, layerMask, hitTriggers)) continue;
                PoseProbe(*o);
                if (ExactOverlap(probe, *o->object_)) out.push_back(o);
            }
        } else if (kind == kStatic || kind == kGhost) {
            auto* o = static_cast<Collider*>(obj->getUserPointer());
            if (Passes(*o, layerMask, hitTriggers) && ExactOverlap(probe, *obj)) out.push_back(o);
        }
    }
    // Sorting by id makes the result independent of broadphase order and puts duplicates side by
    // side, which std::unique relies on.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace engine
