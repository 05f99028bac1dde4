#pragma once
// Queries and settings of the current engine's physics world. Layer masks are 32-bit (bit n = layer n);
// QueryTriggerInteraction::UseGlobal follows queriesHitTriggers (default: triggers are hit). The first query of a
// frame or step (and any query after a physics setter) syncs moved transforms; a transform moved later in the same
// frame is seen after SyncTransforms(). Disabled colliders and inactive objects are never hit.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/physics_types.h"

namespace engine {

struct Physics {
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t DefaultRaycastLayers = 0xFFFFFFFBu;  // all but layer 2 ("Ignore Raycast")
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // First hit along the ray (direction need not be unit length); false when nothing is hit.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit = nullptr, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, one hit each, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                              uint32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // First hit on the segment from start to end.
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit* hit = nullptr,
                         uint32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // First hit of a sphere swept along the ray (colliders already overlapping the start are not reported).
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit = nullptr,
                           float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere / box (exact shape test), in collider id order.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, uint32_t layerMask = AllLayers,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                             Quaternion orientation = Quaternion(1, 0, 0, 0),
                                             uint32_t layerMask = AllLayers,
                                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 center, float radius, uint32_t layerMask = AllLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Layer collision matrix of the current world (all layers collide by default).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);
    // Pushes pending transform changes into the physics world now.
    static void SyncTransforms();
};

}  // namespace engine
