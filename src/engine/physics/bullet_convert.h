#pragma once
// Internal: conversions between engine math and Bullet, the tags stored in collision objects' user index, and the
// ray test every engine ray goes through.
#include <btBulletDynamicsCommon.h>

#include "engine/base/math.h"

namespace engine::physics_detail {

enum ObjectKind { kStatic = 1, kGhost = 2, kBody = 3, kProbe = 4, kQuery = 5 };

inline btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeTransform(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

// btCollisionWorld::rayTest, except that boxes outside bodies (static colliders, triggers) are hit exactly: Bullet's
// convex ray cast drifts by centimetres on large boxes and can miss them. Their hits reach `cb` with world normals.
void RayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& cb);

}  // namespace engine::physics_detail
