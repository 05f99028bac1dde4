/*
 * Stores each pose relative to its parent and derives the world pose on demand. Setters write the
 * local fields, converting world values through the parent first, then mark the whole subtree
 * dirty. World getters go through localToWorldMatrix, which rebuilds a dirty cache from the
 * parent's matrix, refreshing dirty ancestors on the way. Code that writes a local field or
 * parent_ directly must therefore call MarkWorldDirty afterwards, or later reads return the old
 * pose.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"

namespace engine {

ENGINE_COMPONENT(Transform, Component)
void Transform::Describe(TypeBuilder<Transform>& t) {
    // Bound to setters rather than fields, so a value set by name also invalidates the world
    // cache. Local and world names write the same local state, so the last one applied wins.
    t.Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    t.Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
    t.Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation);
    t.Property("localScale", &Transform::localScale, &Transform::SetLocalScale);
    t.Property("position", &Transform::position, &Transform::SetPosition);
    t.Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles);
}

// fmod keeps the sign of its input, so -90 stays -90 and then becomes 270, while 725 gives 5.
float Repeat360(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which is outside the
    // range.
    if (r >= 360.0f) r -= 360.0f;
    // Values a hair below 360 from float noise read as 0.
    if (r > 359.9999f) r = 0.0f;
    return r;
}

// From 350 to 10 the raw difference is -340, which wraps to 20. A half turn either way returns
// +180.
float DeltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The rightmost factor acts first: roll about z, then pitch about x, then yaw about y.
// QuaternionToEuler extracts in this same order, so the two must change together.
Quaternion EulerToQuaternion(Vector3 e) {
    const Quaternion qy = glm::angleAxis(e.y * kDeg2Rad, Vector3(0, 1, 0));
    const Quaternion qx = glm::angleAxis(e.x * kDeg2Rad, Vector3(1, 0, 0));
    const Quaternion qz = glm::angleAxis(e.z * kDeg2Rad, Vector3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vector3 QuaternionToEuler(Quaternion q) {
    const glm::mat4 m = glm::mat4_cast(glm::normalize(q));
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(m, y, x, z);
    return {Repeat360(x * kRad2Deg), Repeat360(y * kRad2Deg), Repeat360(z * kRad2Deg)};
}

// Builds an orthonormal basis from two cross products; with up = y and forward = z, right comes
// out as x. A near-zero forward gives the identity rotation.
Quaternion LookRotation(Vector3 forward, Vector3 up) {
    if (glm::length(forward) < 1e-6f) return Quaternion(1, 0, 0, 0);
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // forward parallel to up: pick any perpendicular right
        r = glm::cross(Vector3(0, 0, 1), f);
        // Reached when forward lies along z as well as along up, where the z-based cross product
        // also vanishes.
        if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local x, y, z in world space
    return glm::normalize(glm::quat_cast(m));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Unlinks one side only; the caller has to update the child's parent_.
void Transform::RemoveChild(Transform* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

// A new child is appended as the last sibling. Passing the current parent returns at once, with
// sibling order unchanged and no hooks called.
bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return true;
    if (newParent && newParent->IsChildOf(this)) {
        LogError("Cannot make an object its own descendant's child: " + name(), this);
        return false;
    }
    // Captured before relinking, because these getters read through parent_ and would otherwise
    // mix in the new parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    GameObject* go = gameObject();
    if (go) go->WillChangeParent(newParent);
    if (parent_) parent_->RemoveChild(this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (go) go->DidChangeParent();
    if (worldPositionStays) {
        if (parent_) {
            const Quaternion pr = parent_->rotation();
            localRotation_ = glm::normalize(glm::inverse(pr) * wr);
            const Vector3 ps = parent_->lossyScale();
            // Divides per axis: world scale 6 under a parent scale of 2 gives 3. A zero parent
            // axis yields 0 instead of dividing by zero.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
            MarkWorldDirty();
            localPosition_ = parent_->InverseTransformPoint(wp);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local pose is kept, since the new parent changes the world pose. It
    // also covers the local position written after the earlier mark, as a pose hook may have
    // rebuilt the cache in between.
    MarkWorldDirty();
    OnParentChanged();
    return true;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (parent_) list = &parent_->children_;
    else if (GameObject* go = gameObject()) return go->RootIndex();
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        if (GameObject* go = gameObject()) go->SetRootIndex(index);
        return;
    }
    auto& list = parent_->children_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so the index counts the remaining siblings: with three children,
    // two remain and 2 is the last place.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

// Under a parent, the clamp in SetSiblingIndex turns this large index into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes the first child with a matching name at each level and doesn't backtrack: if two children
// are called "a" and only the second has "b", "a/b" finds nothing. An empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->name() == part) { next = c; break; }
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
    // SetParent erases from children_, so the loop has to walk a copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

// Descends even if this node is already dirty, so that hasChanged and OnPoseChanged reach every
// descendant. An OnPoseChanged override must not add or remove children in the lists being walked
// here.
void Transform::MarkWorldDirty() {
    hasChanged = true;
    worldDirty_ = true;
    OnPoseChanged();
    for (Transform* c : children_) c->MarkWorldDirty();
}

void Transform::SetLocalPosition(Vector3 p) { localPosition_ = p; MarkWorldDirty(); }
void Transform::SetLocalRotation(Quaternion q) { localRotation_ = glm::normalize(q); MarkWorldDirty(); }
void Transform::SetLocalScale(Vector3 s) { localScale_ = s; MarkWorldDirty(); }
Vector3 Transform::localEulerAngles() const { return QuaternionToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(Vector3 e) { SetLocalRotation(EulerToQuaternion(e)); }

// Scale applies first, then rotation, then translation. The method is const yet writes the mutable
// cache, and the returned reference shows later rebuilds, so copy the matrix to keep a snapshot.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(Matrix4x4(1.0f), localScale_);
        if (parent_) {
            world_ = parent_->localToWorldMatrix() * local;
            // Tracked apart from the matrix, whose axes also carry scale and possibly shear.
            worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        worldDirty_ = false;
    }
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::SetPosition(Vector3 p) {
    if (parent_) localPosition_ = parent_->InverseTransformPoint(p);
    else localPosition_ = p;
    MarkWorldDirty();
}

Quaternion Transform::rotation() const {
    // Called for its side effect of refreshing worldRotation_.
    localToWorldMatrix();
    return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
    q = glm::normalize(q);
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    MarkWorldDirty();
}

Vector3 Transform::eulerAngles() const { return QuaternionToEuler(rotation()); }
void Transform::SetEulerAngles(Vector3 e) { SetRotation(EulerToQuaternion(e)); }

// Multiplies local scales per axis and ignores rotation, so under a rotated, unevenly scaled
// parent it only approximates the matrix's real scale.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

// Marks the subtree twice; the first pose hook sees the new rotation with the old position.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetRotation(q);
    SetPosition(p);
}

void Transform::SetForward(Vector3 f) { SetRotation(LookRotation(f, Vector3(0, 1, 0))); }

Vector3 Transform::TransformPoint(Vector3 p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.0f));
}
Vector3 Transform::TransformDirection(Vector3 d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(Vector3 d) const { return glm::inverse(rotation()) * d; }
// With w = 0 the translation column drops out; TransformPoint uses w = 1 to include it.
Vector3 Transform::TransformVector(Vector3 v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.0f)); }
Vector3 Transform::InverseTransformVector(Vector3 v) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(v, 0.0f));
}

// Self moves along this object's own axes but in world units, because TransformDirection ignores
// scale.
void Transform::Translate(Vector3 d, Space relativeTo) {
    if (relativeTo == Space::Self) SetPosition(position() + TransformDirection(d));
    else SetPosition(position() + d);
}

void Transform::Rotate(Vector3 euler, Space relativeTo) {
    const Quaternion q = EulerToQuaternion(euler);
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world axes.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    if (glm::length(axis) < 1e-9f) return;
    const Quaternion q = glm::angleAxis(angle * kDeg2Rad, glm::normalize(axis));
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

// Orbits the position, then turns the object by the same amount: at (1, 0, 0), 90 degrees about y
// through the origin leads to (0, 0, -1). A near-zero axis changes nothing.
void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    if (glm::length(axis) < 1e-9f) return;
    const Quaternion q = glm::angleAxis(angle * kDeg2Rad, glm::normalize(axis));
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 d = worldPoint - position();
    // A target at this position gives no direction, so the current rotation stays.
    if (glm::length(d) < 1e-9f) return;
    SetRotation(LookRotation(d, worldUp));
}

}  // namespace engine
