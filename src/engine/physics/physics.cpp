/*
 * Answers ray, sphere-sweep and overlap queries against the current engine's PhysicsWorld and
 * forwards global physics settings to it. A query gets the world through Ready, which syncs stale
 * transforms, then hands Bullet a ray or a temporary shape. For casts, a callback filters in two
 * stages: by object kind before the shape test, then by the collider's layer and trigger state on
 * each result. Rays take their own broadphase walk so that boxes outside bodies are solved
 * analytically. Without a current world, queries find nothing, setters do nothing and getters
 * return defaults.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace physics_detail {

namespace {

// Exact ray against a box (slabs in the box's frame); false when the segment misses it or starts inside it.
bool RayBox(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& to, float& fraction,
            btVector3& normal) {
    const btTransform inv = pose.inverse();
    const btVector3 a = inv * from;
    // The direction is left unnormalised, so the slab parameters below are fractions of the whole
    // segment, the unit Bullet uses for hit fractions.
    const btVector3 d = inv * to - a;
    float tMin = 0, tMax = 1;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this pair of faces cannot cross them and would divide by almost
        // zero. It either misses outright or is not limited by this axis.
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        // With half 1, start -3 and direction 4, t0 is (-1+3)/4 = 0.5 and t1 is (1+3)/4 = 1, so
        // the ray enters the low face halfway along and the normal sign is -1.
        float t0 = (-half[i] - a[i]) / d[i];
        float t1 = (half[i] - a[i]) / d[i];
        float s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // The entry point is the latest of the three slab entries, and its axis gives the face
        // that was hit. Because tMin starts at 0 and the test is strict, a start inside or exactly
        // on the box leaves axis at -1.
        if (t0 > tMin) {
            tMin = t0;
            axis = i;
            sign = s;
        }
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return false;
    }
    if (axis < 0) return false;  // the ray starts inside
    btVector3 nLocal(0, 0, 0);
    nLocal[axis] = sign;
    normal = pose.getBasis() * nLocal;
    fraction = tMin;
    return true;
}

// Broadphase walk: boxes outside bodies exactly, every other shape through Bullet's own ray test.
struct ExactRayWalk : btBroadphaseRayCallback {
    btCollisionWorld::RayResultCallback* cb = nullptr;
    btVector3 from, to;
    btTransform fromT, toT;
    bool process(const btBroadphaseProxy* proxy) override {
        // No hit can be nearer than fraction 0, so remaining proxies need no test. RayCallback
        // leaves the closest fraction alone when it collects all hits, so this does not cut that
        // mode short.
        if (cb->m_closestHitFraction == 0) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb->needsCollision(obj->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        // A body's collider is found through the child index that Bullet's compound test reports,
        // so bodies take the route below. A box handled here passes null shape info, because
        // ColliderOf needs no child index for a static or ghost object.
        if (obj->getUserIndex() != kBody && shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const auto* box = static_cast<const btBoxShape*>(shape);
            float f;
            btVector3 n;
            if (RayBox(obj->getWorldTransform(), box->getHalfExtentsWithMargin(), from, to, f, n) &&
                f <= cb->m_closestHitFraction) {
                btCollisionWorld::LocalRayResult r(obj, nullptr, n, f);
                cb->addSingleResult(r, true);
            }
            return true;
        }
        btCollisionWorld::rayTestSingle(fromT, toT, obj, shape, obj->getWorldTransform(), *cb);
        return true;
    }
};

}  // namespace

// The two points must differ, since the direction is normalised. Ray rejects zero directions and
// non-positive distances before it gets here.
void RayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& cb) {
    ExactRayWalk walk;
    walk.cb = &cb;
    walk.from = from;
    walk.to = to;
    walk.fromT.setIdentity();
    walk.fromT.setOrigin(from);
    walk.toT.setIdentity();
    walk.toT.setOrigin(to);
    const btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
        // A zero component gets a huge finite inverse instead of infinity, which could turn into
        // NaN when the broadphase multiplies it by zero. The sign tells that test which side of a
        // bounding box the ray meets first.
        walk.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        walk.m_signs[i] = walk.m_rayDirectionInverse[i] < 0;
    }
    // With a unit direction this is the segment's length: from (0,0,0) to (0,3,4) it is 1.8 + 3.2
    // = 5.
    walk.m_lambda_max = dir.dot(to - from);
    world.getBroadphase()->rayTest(from, to, walk);
}

}  // namespace physics_detail

using namespace physics_detail;

namespace {

PhysicsWorld* Ready() {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (w) w->SyncIfStale();
    return w;
}

bool HitTriggers(PhysicsWorld& w, QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
}

// For a compound shape Bullet stores the child index in m_triangleIndex.
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : 0; }

RaycastHit MakeHit(Collider* c, Vector3 point, Vector3 normal, float distance) {
    RaycastHit h;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.transform = c->transform();
    return h;
}

// Ray results filtered per collider (layer, trigger switch); keeps the nearest, or every hit.
struct RayCallback : btCollisionWorld::RayResultCallback {
    PhysicsWorld* world;
    uint32_t mask;
    bool triggers;
    // True keeps the nearest hit of each collider, false only the single nearest hit.
    bool all;
    btVector3 from, to;
    float length;
    std::vector<RaycastHit> hits;

    // Layers cannot be decided here, because one body may carry colliders on several layers. That
    // check waits until addSingleResult knows the collider.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const int kind = obj->getUserIndex();
        if (kind == kGhost && !triggers) return false;
        return kind == kStatic || kind == kGhost || kind == kBody;
    }
    // The returned fraction tells Bullet how far the ray still matters. Returning 1 keeps farther
    // hits coming, while returning the closest fraction lets it skip them.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = world->ColliderOf(r.m_collisionObject,
                                        r.m_collisionObject->getUserIndex() == kBody ? ChildIndexOf(r.m_localShapeInfo) : -1);
        // A filtered collider must not shorten the ray, or it would hide whatever lies behind it.
        if (!c || !world->Passes(*c, mask, triggers)) return all ? btScalar(1) : m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const btVector3 p = from.lerp(to, r.m_hitFraction);
        RaycastHit h = MakeHit(c, FromBt(p), FromBt(n.normalized()), r.m_hitFraction * length);
        if (all) {
            // A concave shape can report several hits for one collider, so only its nearest is
            // kept.
            auto it = std::find_if(hits.begin(), hits.end(), [c](const RaycastHit& x) { return x.collider == c; });
            if (it == hits.end()) hits.push_back(h);
            else if (h.distance < it->distance) *it = h;
            m_collisionObject = r.m_collisionObject;
            return 1;
        }
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            hits.assign(1, h);
        }
        return m_closestHitFraction;
    }
};

// Keeps the nearest accepted hit of a swept shape. The hit field is meaningful only when found is
// true.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    PhysicsWorld* world;
    uint32_t mask;
    bool triggers;
    float length;
    bool found = false;
    RaycastHit hit;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const int kind = obj->getUserIndex();
        if (kind == kGhost && !triggers) return false;
        return kind == kStatic || kind == kGhost || kind == kBody;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = world->ColliderOf(r.m_hitCollisionObject, r.m_hitCollisionObject->getUserIndex() == kBody
                                                                    ? ChildIndexOf(r.m_localShapeInfo)
                                                                    : -1);
        if (!c || !world->Passes(*c, mask, triggers)) return m_closestHitFraction;
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        // For convex sweeps Bullet gives m_hitPointLocal in world space despite its name, so it is
        // not transformed. The distance is how far the sphere's centre travelled, not how far the
        // contact point lies from the origin.
        hit = MakeHit(c, FromBt(r.m_hitPointLocal), FromBt(n.normalized()), r.m_hitFraction * length);
        found = true;
        return m_closestHitFraction;
    }
};

// An infinite distance would give an infinite or NaN end point, so it is capped at a finite
// length.
float Finite(float d) { return std::isfinite(d) ? d : 1e6f; }

std::vector<RaycastHit> Ray(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask,
                            QueryTriggerInteraction q, bool all) {
    PhysicsWorld* w = Ready();
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN distance is rejected too.
    if (!w || len < 1e-12f || !(maxDistance > 0)) return {};
    // Normalising keeps distances in world units: direction (0,0,2) with maxDistance 5 ends 5
    // units away, not 10.
    const Vector3 dir = direction / len;
    const float dist = Finite(maxDistance);
    RayCallback cb;
    cb.world = w;
    cb.mask = mask;
    cb.triggers = HitTriggers(*w, q);
    cb.all = all;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * dist);
    cb.length = dist;
    RayTest(*w->dynamicsWorld(), cb.from, cb.to, cb);
    // When all hits are collected they arrive in broadphase order, which says nothing about
    // distance.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return std::move(cb.hits);
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction q) {
    auto hits = Ray(origin, direction, maxDistance, layerMask, q, false);
    if (hits.empty()) return false;
    if (hit) *hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction q) {
    return Ray(origin, direction, maxDistance, layerMask, q, true);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit* hit, uint32_t layerMask, QueryTriggerInteraction q) {
    const Vector3 d = end - start;
    const float len = glm::length(d);
    if (len < 1e-9f) return false;
    // Ray normalises d again, so passing its length as the maximum distance makes the ray end
    // exactly at the end point.
    return Raycast(start, d, hit, len, layerMask, q);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                         uint32_t layerMask, QueryTriggerInteraction q) {
    PhysicsWorld* w = Ready();
    const float len = glm::length(direction);
    if (!w || len < 1e-12f || !(radius > 0) || !(maxDistance > 0)) return false;
    const Vector3 dir = direction / len;
    const float dist = Finite(maxDistance);
    btSphereShape sphere(radius);
    SweepCallback cb;
    cb.world = w;
    cb.mask = layerMask;
    cb.triggers = HitTriggers(*w, q);
    cb.length = dist;
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
    w->dynamicsWorld()->convexSweepTest(&sphere, from, to, cb);
    if (!cb.found) return false;
    if (hit) *hit = cb.hit;
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction q) {
    PhysicsWorld* w = Ready();
    if (!w || !(radius > 0)) return {};
    btSphereShape sphere(radius);
    float pose[16];
    // Overlap takes the pose as a column-major OpenGL matrix and reads it back the same way.
    btTransform(btQuaternion::getIdentity(), ToBt(center)).getOpenGLMatrix(pose);
    return w->Overlap(sphere, pose, layerMask, HitTriggers(*w, q));
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                           uint32_t layerMask, QueryTriggerInteraction q) {
    PhysicsWorld* w = Ready();
    if (!w) return {};
    // Negative extents are mirrored and zero ones raised to a tiny thickness, so a flat box still
    // has a volume to test.
    const Vector3 half = glm::max(glm::abs(halfExtents), Vector3(1e-4f));
    btBoxShape box(ToBt(half));
    // The margin is a fifth of the smallest half extent, at most 0.04: a half extent of 0.1 gives
    // 0.02, while 0.5 would give 0.1 and is capped.
    box.setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.2f));
    float pose[16];
    MakeTransform(center, glm::normalize(orientation)).getOpenGLMatrix(pose);
    return w->Overlap(box, pose, layerMask, HitTriggers(*w, q));
}

bool Physics::CheckSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggerInteraction q) {
    return !OverlapSphere(center, radius, layerMask, q).empty();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (auto* w = PhysicsWorld::Current()) w->IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    auto* w = PhysicsWorld::Current();
    // Without a world no layer pair counts as ignored.
    return w && w->GetIgnoreLayerCollision(a, b);
}
Vector3 Physics::gravity() {
    auto* w = PhysicsWorld::Current();
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}
void Physics::SetGravity(Vector3 g) {
    if (auto* w = PhysicsWorld::Current()) w->SetGravity(g);
}
bool Physics::queriesHitTriggers() {
    auto* w = PhysicsWorld::Current();
    // Defaults to true without a world.
    return !w || w->queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool on) {
    if (auto* w = PhysicsWorld::Current()) w->queriesHitTriggers = on;
}
void Physics::SyncTransforms() {
    if (auto* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace engine
