#pragma once
// The free ride's check points: one collectable check point at a time stands at the candidate point nearest to
// the player's car, unless that point was collected recently (the last checkConflictCount collections are
// barred); driving through it pays a small random reward and the check point moves on. The manager also keeps
// the free ride's spawn points: the index of the one nearest to the car is stored, and a ride starts there.
#include <string>
#include <vector>

#include "core/notification_center.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
class GameObject;
class Template;
class Transform;
}  // namespace engine
class RandomObjectInHand;

class FreeModeCheckPointManager : public engine::Component {
    ENGINE_TYPE(FreeModeCheckPointManager)
    static constexpr const char* CarSpawnPointIndexKey = "CarSpawnPointIndex";

    int totalReward = 0;                              // money paid by check points since the ride started
    engine::Vector2 pointRewardRange{50, 100};        // reward drawn from [x, y)
    engine::Ref<engine::Transform> player;            // the player's car, once it exists
    int triggerInCount = 0;                           // check points collected since the ride started
    std::shared_ptr<engine::Template> freeModeCheckPointPrefab;
    engine::Ref<engine::Transform> pointPositionParent;  // parent of the candidate points (authoring)
    std::vector<engine::Ref<engine::Transform>> allPointList;
    engine::Ref<engine::GameObject> currentCheckPoint;
    engine::Ref<RandomObjectInHand> randomItem;
    int checkConflictCount = 2;
    std::vector<engine::Ref<engine::Transform>> conflictPointPosition;  // recently collected, oldest first
    engine::Ref<engine::Transform> currentNearstPoint, preNearstPoint;
    std::vector<engine::Ref<engine::Transform>> carSpawnPoints;

    // The manager of the running scene, set when it starts.
    static inline engine::Ref<FreeModeCheckPointManager> single;

    // Hides the candidates, listens for "TriggerCheckPoint" and puts the car at the stored spawn point.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SearchNearstPoint();
    void SearchNearstPoint(engine::Vector3 position);
    static engine::Transform* SearchNearstPoint(engine::Vector3 position,
                                                const std::vector<engine::Ref<engine::Transform>>& points);
    static int SearchNearstPointIndex(engine::Vector3 position,
                                      const std::vector<engine::Ref<engine::Transform>>& points);
    void TriggerCheckPoint(const NotificationCenter::Notification& n);
    // False when the point is barred already; otherwise bars it (dropping the oldest beyond the limit).
    bool AddToConflict(engine::Transform* point);
    void CreateNearstCheckPoint(engine::Transform* point);
    void GetAllPointPosition();

    static void SaveCarSpwanPointIndex();
    void SetSpwanPointIndex();
    // The stored spawn point (index clamped to the list); none without spawn points.
    engine::Transform* GetTargetSpawnPoint();
    // Puts the player's car at the stored spawn point; without spawn points it stays where it was placed.
    void PlaceCarAtSpawnPoint();

private:
    bool IsBarred(engine::Transform* point) const;
};

// On a trigger: posts `message` on the default bus when a vehicle of the layer targetLayerName drives in.
class MessageTrigger : public engine::Component {
    ENGINE_TYPE(MessageTrigger)
    std::string targetLayerName;
    std::string message;
    std::string eatSound = "Checkpoint";
    std::shared_ptr<engine::Template> eatEffect;
    engine::Ref<RandomObjectInHand> randomObject;

    // Enabled, the collider's root on the target layer, and the collider not itself a trigger.
    bool TriggerCondition(engine::Collider& other) const;
    void OnTriggerEnter(engine::Collider& other) override;
};
