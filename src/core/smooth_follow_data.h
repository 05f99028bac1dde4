#pragma once
// One view of the chase camera: how far behind and at which angles the camera sits, how softly each part
// follows, and which extras (jump pitch, drift, shake, wall pull) it uses. Stored with the scene; the camera
// works on a copy of the view it selected.
#include <cstdint>
#include <string>

#include "engine/base/math.h"
#include "engine/core/record_registry.h"

// How the rig's angles follow the target.
enum class CameraMotionType {
    Axle3LerpMode = 0,       // each Euler angle follows on its own
    AxleSingleLerpMode = 1,  // the whole rotation follows as one
};
ENGINE_ENUM_NAMES(CameraMotionType, "Axle3LerpMode", "AxleSingleLerpMode");

struct SmoothFollowData {
    std::string name = "Camera";
    CameraMotionType motionType = CameraMotionType::Axle3LerpMode;
    float distance = 10.0f;                   // anchor behind the rig along its -z
    float distanceDamping = 1.0f;             // rate at which the anchor follows its goal (per second)
    engine::Vector3 rotationVec3Damping{1, 1, 1};  // per-axis angle rate (mode 0); 0 = hold a world angle
    float singleRotationDamping = 1.0f;       // whole-rotation rate (mode 1)
    bool usePositionDamping = false;
    engine::Vector3 positionDamping{0, 0, 0};  // per-axis lag rate in the target's frame; 0 = no lag
    bool useJumpRoateEffect = false;          // pitch with the target's vertical speed
    bool useShake = false;
    bool useLineRotate = false;               // drift angleOffset by rotateSpeed
    bool useLineMove = false;                 // drift positionOffset by lineMoveSpeed
    engine::Vector3 rotateSpeed{0, 0, 0};
    engine::Vector3 lineMoveSpeed{0, 0, 0};
    float jumpRotateValue = 1.0f;             // degrees of pitch per unit of vertical speed
    float jumpMaxAngle = 20.0f;
    float jumpMinAngle = -20.0f;
    engine::Vector3 positionOffset{0, 0, 0};  // added to (0, 0, -distance)
    engine::Vector3 angleOffset{0, 0, 0};     // Euler degrees added to the target's
    bool isDetectWall = false;                // pull the camera in front of walls
    uint32_t cullLayer = 0;                   // layer mask of what counts as a wall

    static void Describe(engine::RecordBuilder<SmoothFollowData>& r);
};
