#pragma once
// NPC traffic: cars that live only inside the traffic zone, the trigger object named "CarMainTrigger" that travels
// with the player's vehicle. Spawn points (`CreatCarTrigger`, template "CarTriggerPoint") stand every
// `creatPointDistance` metres along the lanes and are made while the city is authored; when the zone reaches a free
// point, `EasyTrafficSystem` may place a car there (probability, interval and limit). An `NpcCar` is moved by its
// transform from control point to control point, takes a random linked lane at each lane end, keeps to the ground,
// brakes for obstacles ahead, stands still after a collision and removes itself when it leaves the zone.
// Decorative groups (`EnvirenmentNpcItems`) are shown only near the camera (`EnvirenmentNpcManager`).
// `TrafficPointInfo` lists the control points that may follow a control point (used by the AI car).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"
#include "engine/spline/spline.h"

namespace engine {
class Camera;
class Collider;
class Rigidbody;
class Template;
class Transform;
}  // namespace engine
class CreatCarTrigger;
class NpcCar;

// The control points that may follow this one.
class TrafficPointInfo : public engine::Component {
    ENGINE_TYPE(TrafficPointInfo)
    std::vector<engine::Ref<engine::SplineControlPoint>> nextSegments;

    // A uniform random entry; nullptr when there is none.
    engine::SplineControlPoint* GetNextTarget() const;
    engine::Spline* GetNextPath() const;
};

class EasyTrafficSystem : public engine::Component {
    ENGINE_TYPE(EasyTrafficSystem)
    bool inActiveRoadAfterInit = false;
    engine::Ref<engine::Transform> roadsParent;
    std::vector<engine::Ref<engine::Spline>> roads;
    std::vector<engine::Ref<engine::Spline>> forbiddenNpcRoads;
    std::vector<std::shared_ptr<engine::Template>> npcPrefabLists;
    std::vector<engine::Ref<NpcCar>> npcInstanceList;
    int maxNpc = 10;
    bool canUse = false;
    float creatPointDistance = 10;
    engine::Ref<engine::Transform> carTriggerPointParent;
    float createProbality = 0.3f;
    float createCarIntervalLimit = 1;
    float createCarLimitLeft = -1;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // A spawn request from a spawn point; the car placed, or nullptr when refused.
    NpcCar* CreatCar(CreatCarTrigger* point);
    void SetCanUse() { canUse = true; }
    void SetAllRoadNoActive();
    void GetRoads();
    void ClearPoints();
    // Rebuilds the spawn points along every lane under this object that is not forbidden (authoring).
    void CreatPoints();
    // Removes the spawn points on forbidden lanes and the links into them (authoring).
    void CullForbiddenNpcRoads();
    void CullForbiddenNpcRoads(std::vector<engine::Ref<engine::SplineControlPoint>>& nextPoints) const;
    bool IsForbidden(const engine::Spline* road) const;
    int LiveCount();

    int requests = 0;  // spawn requests heard (tests, benchmark)

private:
    int loadedListener_ = -1;
};

// A spawn point: a trigger that knows the cars inside it.
class CreatCarTrigger : public engine::Component {
    ENGINE_TYPE(CreatCarTrigger)
    engine::Ref<EasyTrafficSystem> rootSystem;
    engine::Ref<engine::SplineControlPoint> target;
    std::vector<engine::Ref<engine::GameObject>> occupyCars;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // target = the first control point of the spline, in order, whose tf is at least tf (unchanged when none).
    void GetTarget(engine::Spline* road, float tf);
    void ClearEmpty();
};

enum class NpcCarState : int { run = 0, hit = 1, pause = 2 };

class NpcCar : public engine::Component {
    ENGINE_TYPE(NpcCar)
    engine::Ref<engine::SplineControlPoint> target;
    engine::Ref<engine::Transform> ray;
    float rayDistance = 0.5f;
    float speed = 5;
    float hitSleepTime = 5;
    std::uint32_t groundLayer = 0;
    engine::Ref<engine::Collider> detectedBarrier;
    std::uint32_t barrierLayer = 0;
    NpcCarState state = NpcCarState::run;
    float nowSpeed = 0;
    std::vector<engine::Ref<engine::Transform>> wheels;
    engine::Vector3 wheelDirection{1, 0, 0};
    float wheelRadiu = -1;
    float wheelRotationSpeed = 100;
    float thresholdDistance = 6;
    float rotationLerpSpeed = 5;
    engine::RaycastHit hit;
    engine::Vector3 point1{0.0f}, point2{0.0f};

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnTriggerExit(engine::Collider& other) override;

    // One frame of driving.
    void Run();
    bool DetectBarrier();
    bool DetectReachTarget();
    void ChangeToRun() { state = NpcCarState::run; }
    void Pause() {}
    void Hit() {}
    // The speed step: towards 0 at 30 m/s^2 with an obstacle, else towards `speed` at 3 m/s^2.
    static float NextSpeed(float now, float cruise, bool barrier, float dt);

private:
    engine::Ref<engine::Rigidbody> body_;
};

// A decorative group shown only near the camera.
class EnvirenmentNpcItems : public engine::Component {
    ENGINE_TYPE(EnvirenmentNpcItems)
    engine::Ref<engine::Transform> pivot;
    std::vector<engine::Ref<engine::GameObject>> items;

    void Start() override { AddToItemsManager(); }
    void AddToItemsManager();
    void Reset();
};

class EnvirenmentNpcManager : public engine::Component {
    ENGINE_TYPE(EnvirenmentNpcManager)
    static inline engine::Ref<EnvirenmentNpcManager> _instance;
    engine::Ref<engine::Camera> targetCamera;
    engine::Ref<engine::Transform> targetPivot;
    float maxShowDistance = 100;
    engine::Vector3 offset{0.0f};
    std::vector<engine::Ref<EnvirenmentNpcItems>> npcItemsList;

    static EnvirenmentNpcManager* GetInstance() { return _instance.Get(); }
    void Awake() override { _instance = this; }
    void Update() override;
    void AddItem(EnvirenmentNpcItems* items);
    void CheckItems();
    static void ToggleItems(EnvirenmentNpcItems* items, bool flag);
    static void ToggleItems(engine::GameObject* item, bool flag);
};

ENGINE_ENUM_NAMES(NpcCarState, "run", "hit", "pause");
