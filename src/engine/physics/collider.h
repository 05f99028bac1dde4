#pragma once
// Colliders: the abstract Collider and its shapes (box, sphere, capsule, triangle mesh / convex hull).
// A collider belongs to the nearest Rigidbody up its hierarchy (a child shape of that body's compound, at its pose
// relative to the body, scaled by the object's lossy scale); without one it is static. A trigger collider is always
// its own ghost object, never part of a compound. Shape fields are properties: setting one rebuilds the shape at the
// next physics sync.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
    ENGINE_TYPE(Collider)
    Collider();
    ~Collider() override;

    // Trigger colliders report overlaps (OnTrigger*) and never push bodies.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    // Offset of the shape in the object's local space (scaled with the object).
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    // The body this collider is part of (nearest Rigidbody up the hierarchy), or nullptr when static.
    Rigidbody* attachedRigidbody() const;
    // World-space bounding box of the shape at the current transform.
    Bounds bounds() const;
    // The collider's layer is its object's layer.
    int layer() const;
    // Closest point on the shape's bounds to `p` (world space).
    Vector3 ClosestPointOnBounds(Vector3 p) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Internal: builds the Bullet shape with the lossy scale baked in (centre not included); forceConvex on bodies
    // that move and on triggers.
    virtual std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale, bool forceConvex) = 0;
    // Internal: approximate volume at that scale (mass distribution of automatic centres of mass).
    virtual float Volume(Vector3 scale) const = 0;
    // Internal: the shape has to be rebuilt (a shape field changed).
    void MarkShapeDirty();

protected:
    bool isTrigger_ = false;
    Vector3 center_{0, 0, 0};

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;                               // index in the world's collider list
    std::unique_ptr<btCollisionShape> shape_;     // built shape (scale baked in)
    std::unique_ptr<btCollisionObject> object_;   // static object, trigger ghost, or probe of a body child
    bool objectInWorld_ = false;
    bool objectIsGhost_ = false;
    Rigidbody* body_ = nullptr;                   // attached body (non-trigger children live in its compound)
    std::vector<const Transform*> chain_;         // ancestors at the last attachment check
    uint64_t bodyEpoch_ = 0;
    Matrix4x4 lastWorld_{0.0f};                   // world matrix at the last pose sync
    Vector3 builtScale_{0, 0, 0};
    bool builtTrigger_ = false;
    int builtLayer_ = -1;
    bool shapeDirty_ = true;
    uint64_t version_ = 0;                        // changes whenever its world shape or pose may have changed
    float childLocal_[16] = {};                   // pose relative to the body's centre-of-mass frame (column major)
};

// A box of `size` around the centre.
class BoxCollider : public Collider {
    ENGINE_TYPE(BoxCollider)
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s);
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale, bool forceConvex) override;
    float Volume(Vector3 scale) const override;

private:
    Vector3 size_{1, 1, 1};
};

// A sphere; the radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
    ENGINE_TYPE(SphereCollider)
    float radius() const { return radius_; }
    void SetRadius(float r);
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale, bool forceConvex) override;
    float Volume(Vector3 scale) const override;

private:
    float radius_ = 0.5f;
};

// A capsule along local axis `direction` (0 = x, 1 = y, 2 = z); height includes both caps.
class CapsuleCollider : public Collider {
    ENGINE_TYPE(CapsuleCollider)
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int d);
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale, bool forceConvex) override;
    float Volume(Vector3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// Triangles of a mesh: a static triangle mesh, or their convex hull when `convex` (required on moving bodies and
// for triggers; a non-convex mesh there is used as its hull, with a warning).
class MeshCollider : public Collider {
    ENGINE_TYPE(MeshCollider)
    ~MeshCollider() override;
    // Replaces the triangles (indices in threes into vertices, local space). Bad indices are refused with an error.
    void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    bool convex() const { return convex_; }
    void SetConvex(bool on);
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale, bool forceConvex) override;
    float Volume(Vector3 scale) const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<uint32_t> indices_;
    bool convex_ = false;
    bool warned_ = false;
};

}  // namespace engine
