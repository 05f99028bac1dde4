#pragma once
// Position, rotation and scale of an object in the hierarchy. Left-handed, y up, z forward.
// Euler angles (x, y, z) in degrees: rotation = Ry * Rx * Rz about the parent's axes; read back in [0, 360).
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
    ENGINE_TYPE(Transform)
    bool HasEnabledFlag() const override { return false; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents (nullptr = scene root). Keeps the world pose when worldPositionStays. Refuses itself or a
    // descendant as parent (logged, returns false).
    bool SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Direct child by name, or a path of names "a/b/c" below this transform; nullptr when none.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    void DetachChildren();

    // Local pose.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(Vector3 euler);

    // World pose.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 euler);
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    void SetForward(Vector3 f);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const;         // rotation only
    Vector3 InverseTransformDirection(Vector3 d) const;
    Vector3 TransformVector(Vector3 v) const;            // rotation and scale
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 euler, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform& target, Vector3 worldUp = Vector3(0, 1, 0)) { LookAt(target.position(), worldUp); }

    // Set whenever the pose changes; cleared by whoever reads it.
    bool hasChanged = true;

protected:
    // Called after the parent changed (UI rects recompute here).
    virtual void OnParentChanged() {}
    // Called when this transform's local or world pose changed.
    virtual void OnPoseChanged() {}

private:
    friend class GameObject;
    friend class Engine;
    void MarkWorldDirty();
    void RemoveChild(Transform* child);

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4x4 world_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool worldDirty_ = true;
};

// Euler convention helpers (degrees).
Quaternion EulerToQuaternion(Vector3 eulerDegrees);
Vector3 QuaternionToEuler(Quaternion q);  // each angle in [0, 360)
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3(0, 1, 0));
// Signed smallest difference b - a in (-180, 180].
float DeltaAngle(float a, float b);
float Repeat360(float angle);  // into [0, 360)

}  // namespace engine
