#pragma once
// A computer-driven car that follows one spline (`path`) by chasing a target point it moves `stepDistance` further
// along the path each time it comes within 3 m; at the path's end it takes a random following path named by the
// `TrafficPointInfo` on the path's last control point. It stops for people, animals, vehicles and solid obstacles
// inside its trigger (pushed on by physics) and resumes 4 s after its trigger is clear, once it stands on the
// ground. In ghost mode its model and collider are off and only its distance along the path advances.
#include <cstdint>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/spline/spline.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

class AICar : public engine::Component {
    ENGINE_TYPE(AICar)
    engine::Ref<engine::Spline> path;
    float nowTF = 0;
    float speed = 3;
    float steerSpeed = 100;
    int dir = 1;
    bool isRun = true;
    engine::Vector3 targetPosition{0.0f};
    float totleDistance = 0;
    float nowDistance = 0;
    float stepDistance = 3;
    bool isGhost = false;
    engine::Ref<engine::GameObject> carModel;
    engine::Vector3 vec3{0.0f};
    double lastTime = 0;
    int triggerNumber = 0;
    bool debug = false;
    std::uint32_t groundLayer = 0;
    std::vector<engine::Ref<engine::Transform>> wheels;
    engine::Ref<engine::Rigidbody> aiRigidbody;
    engine::Ref<engine::Collider> aiCollider;

    void Start() override;
    void Update() override { AICtrl(); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;

    void CheckComponent();
    void GetNextTarget();
    void GetNextPath();
    void AICtrl();
    void SetGhost(bool isOpen);
    void GhostMove();
    engine::Vector3 NowPosition();
    // Whether a collider inside the trigger blocks the car.
    static bool TriggerCondition(const engine::Collider& other);
    void ReBack();
    // Degrees to turn about the car's own vertical this frame for a target at `local` (the car's own space).
    static float SteerDegrees(engine::Vector3 local, float steerSpeed, float dt);

private:
    void PlaceOnPath();
    engine::Vector3 PathPosition(float tf) const;
};
