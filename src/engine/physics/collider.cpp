/*
 * Turns collider fields into Bullet shapes and keeps the physics world told of what changed.
 * Setters only store a value and mark the shape dirty; the building is done in each subclass's
 * BuildShape, which gets the scale from its caller. Enabling registers the collider with the
 * current world, while disabling, destroying or deleting it takes it out again. The dirty flag and
 * the world pointer are the state these paths share, and queries made between syncs have to allow
 * for both.
 */
#include "engine/physics/collider.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
using namespace physics_detail;

namespace {
Vector3 AbsV(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxC(Vector3 v) { return std::max(v.x, std::max(v.y, v.z)); }
}  // namespace

ENGINE_COMPONENT(Collider, engine::Component)
void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
    t.Property("center", &Collider::center, &Collider::SetCenter);
}

// Defined here because the header only forward-declares the Bullet types held by unique_ptr, and
// they must be complete where those members are destroyed.
Collider::Collider() = default;

Collider::~Collider() {
    // The derived part is already gone at this point, so the removal must not call BuildShape or
    // Volume on this collider.
    if (world_) world_->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool on) {
    // Setting the same value again costs no rebuild; the other setters have no such check.
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    MarkShapeDirty();
}

void Collider::SetCenter(Vector3 c) {
    center_ = c;
    MarkShapeDirty();
}

void Collider::MarkShapeDirty() {
    // The old shape_ stays in place until it is replaced, so code that reads it must test this
    // flag first. Without a world the flag simply stays set.
    shapeDirty_ = true;
    if (world_) world_->MarkStructureDirty();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (world_) {
        // body_ is a cached result, so pending changes are synced before it is read.
        world_->SyncIfStale();
        return body_;
    }
    // Not registered (disabled): report what it would attach to.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

int Collider::layer() const { return gameObject() ? gameObject()->layer() : 0; }

Bounds Collider::bounds() const {
    Transform* tr = transform();
    if (!tr) return {};
    auto* self = const_cast<Collider*>(this);
    std::unique_ptr<btCollisionShape> temp;
    const btCollisionShape* shape = shape_.get();
    // A cached shape is used only if it matches the current fields and scale. Otherwise a
    // temporary one is measured and dropped on return, leaving shape_ for the sync to replace. For
    // a non-convex mesh trigger this build can also log the hull warning.
    if (!shape || shapeDirty_ || builtScale_ != tr->lossyScale()) {
        temp = self->BuildShape(tr->lossyScale(), isTrigger_);
        shape = temp.get();
    }
    btVector3 mn, mx;
    // BuildShape leaves the centre out, so it is added here as the shape's position;
    // TransformPoint also applies the object's scale to it. The rotation goes in separately, and
    // the scale is already in the shape.
    shape->getAabb(MakeTransform(tr->TransformPoint(center_), tr->rotation()), mn, mx);
    return {FromBt(mn), FromBt(mx)};
}

Vector3 Collider::ClosestPointOnBounds(Vector3 p) const {
    const Bounds b = bounds();
    // A point inside the box comes back unchanged, since clamping works on each axis alone.
    return glm::clamp(p, b.min, b.max);
}

void Collider::OnEnable() {
    // With no current world the collider stays unregistered, and attachedRigidbody then searches
    // the hierarchy instead.
    if (auto* w = PhysicsWorld::Current()) w->AddCollider(this);
}
void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}
void Collider::OnDestroy() {
    if (world_) world_->RemoveCollider(this);
}

// ---- box ----

ENGINE_COMPONENT(BoxCollider, engine::Collider)
void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) { t.Property("size", &BoxCollider::size, &BoxCollider::SetSize); }

void BoxCollider::SetSize(Vector3 s) {
    size_ = s;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(Vector3 scale, bool) {
    // Bullet takes half extents. The absolute value handles mirrored scales, and the floor keeps a
    // flat box from having zero thickness: size 1 at scale (2, -1, 0) gives (1, 0.5, 0.0001).
    Vector3 half = glm::max(AbsV(size_ * scale) * 0.5f, Vector3(1e-4f));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    const float smallest = std::min(half.x, std::min(half.y, half.z));
    // The margin shrinks with thin boxes so that it never exceeds a fifth of the smallest half
    // extent: 0.5 gives the cap of 0.04, while 0.05 gives 0.01.
    box->setMargin(std::min(0.04f, smallest * 0.2f));
    return box;
}

float BoxCollider::Volume(Vector3 scale) const {
    const Vector3 s = AbsV(size_ * scale);
    return s.x * s.y * s.z;
}

// ---- sphere ----

ENGINE_COMPONENT(SphereCollider, engine::Collider)
void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(Vector3 scale, bool) {
    // Bullet spheres can't be stretched, so one axis decides: radius 0.5 at scale (1, -3, 2)
    // becomes 1.5.
    return std::make_unique<btSphereShape>(std::max(1e-4f, std::fabs(radius_) * MaxC(AbsV(scale))));
}

float SphereCollider::Volume(Vector3 scale) const {
    const float r = std::fabs(radius_) * MaxC(AbsV(scale));
    // The factor is 4/3 pi. The minimum radius of BuildShape is not applied here, so a zero radius
    // has zero volume.
    return 4.18879f * r * r * r;
}

// ---- capsule ----

ENGINE_COMPONENT(CapsuleCollider, engine::Collider)
void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
    t.Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight);
    t.Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    MarkShapeDirty();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    MarkShapeDirty();
}
void CapsuleCollider::SetDirection(int d) {
    // A bad value is refused and the old axis kept. The range matters because CapsuleDims takes
    // any other number as z, while BuildShape takes it as y.
    if (d < 0 || d > 2) {
        LogError("CapsuleCollider direction must be 0, 1 or 2, got " + std::to_string(d), this);
        return;
    }
    direction_ = d;
    MarkShapeDirty();
}

namespace {
// Shared by BuildShape and Volume so that both describe the same capsule. The radius follows the
// larger of the two scales across the axis, the height follows the scale along it.
void CapsuleDims(float radius, float height, int dir, Vector3 scale, float& r, float& cyl) {
    const Vector3 s = AbsV(scale);
    const float axis = dir == 0 ? s.x : dir == 1 ? s.y : s.z;
    const float across = dir == 0 ? std::max(s.y, s.z) : dir == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    r = std::max(1e-4f, std::fabs(radius) * across);
    // Bullet's capsule height leaves out the caps, so both are subtracted. Radius 0.5 and height 2
    // along y at scale (1, 2, 3) give r = 1.5 and cyl = 4 - 3 = 1. At scale (3, 1, 1) it would be
    // 2 - 3, so cyl is 0 and a sphere remains.
    cyl = std::max(0.0f, std::fabs(height) * axis - 2 * r);
}
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(Vector3 scale, bool) {
    float r, cyl;
    CapsuleDims(radius_, height_, direction_, scale, r, cyl);
    if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
    if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
    return std::make_unique<btCapsuleShape>(r, cyl);
}

float CapsuleCollider::Volume(Vector3 scale) const {
    float r, cyl;
    CapsuleDims(radius_, height_, direction_, scale, r, cyl);
    // Cylinder plus the two caps, which together make one full sphere.
    return 3.14159265f * r * r * cyl + 4.18879f * r * r * r;
}

// ---- mesh ----

ENGINE_COMPONENT(MeshCollider, engine::Collider)
void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
    t.Property("convex", &MeshCollider::convex, &MeshCollider::SetConvex);
}

MeshCollider::~MeshCollider() = default;

namespace {
// A triangle-mesh shape that owns its triangles.
struct OwnedMeshShape : btBvhTriangleMeshShape {
    // Bullet keeps only a pointer to the triangles, so they must live as long as the shape. The
    // base is initialised before the member, so m.get() is read before m is moved from.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m) : btBvhTriangleMeshShape(m.get(), true), mesh(std::move(m)) {}
    std::unique_ptr<btTriangleMesh> mesh;
};
}  // namespace

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    // All checks come before the first assignment, so a refused mesh leaves the previous one
    // whole. BuildShape relies on them and indexes without testing. An empty index list is
    // accepted.
    if (indices.size() % 3 != 0) {
        LogError("MeshCollider on '" + name() + "': index count " + std::to_string(indices.size()) +
                     " is not a multiple of 3; mesh refused",
                 this);
        return;
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= vertices.size()) {
            LogError("MeshCollider on '" + name() + "': index " + std::to_string(i) + " = " +
                         std::to_string(indices[i]) + " is out of range (" + std::to_string(vertices.size()) +
                         " vertices); mesh refused",
                     this);
            return;
        }
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    MarkShapeDirty();
}

void MeshCollider::SetConvex(bool on) {
    convex_ = on;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(Vector3 scale, bool forceConvex) {
    if (indices_.empty()) return std::make_unique<btEmptyShape>();
    if (convex_ || forceConvex) {
        // The flag limits the warning to once per collider, however often the shape is rebuilt.
        if (!convex_ && forceConvex && !warned_) {
            warned_ = true;
            LogWarning("MeshCollider on '" + name() + "' is not convex but is a trigger or on a moving body; "
                       "its convex hull is used",
                       this);
        }
        auto hull = std::make_unique<btConvexHullShape>();
        // Walking the indices leaves out vertices that no triangle uses. Passing false puts off
        // the bounding box update, so recalcLocalAabb must follow the loop.
        for (uint32_t i : indices_) hull->addPoint(ToBt(vertices_[i] * scale), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.005f);
        return hull;
    }
    // The first argument selects 32-bit indices, matching indices_.
    auto tri = std::make_unique<btTriangleMesh>(true, false);
    for (size_t i = 0; i + 2 < indices_.size(); i += 3)
        tri->addTriangle(ToBt(vertices_[indices_[i]] * scale), ToBt(vertices_[indices_[i + 1]] * scale),
                         ToBt(vertices_[indices_[i + 2]] * scale), false);
    return std::make_unique<OwnedMeshShape>(std::move(tri));
}

float MeshCollider::Volume(Vector3 scale) const {
    if (vertices_.empty()) return 0;
    Vector3 mn(1e30f), mx(-1e30f);
    for (const Vector3& v : vertices_) {
        // Scaling before comparing keeps the box right when a negative scale swaps the two ends.
        mn = glm::min(mn, v * scale);
        mx = glm::max(mx, v * scale);
    }
    const Vector3 s = mx - mn;
    // This is the volume of the bounding box, not of the mesh. The floor gives flat meshes some
    // weight: a 2 by 2 quad counts as 0.004.
    return std::max(s.x, 1e-3f) * std::max(s.y, 1e-3f) * std::max(s.z, 1e-3f);
}

}  // namespace engine
