#pragma once
// The places of the truck mode: a delivery target (TruckMissionPoint: its reward rule, the place the move action
// puts the truck during its delivery, and the bay variants a delivery copies) and a pickup point
// (TruckMissionSourcePoint: the trailer placed in the scene as the model of the trailers waiting there, and the
// live one with its load).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CargoRandomSkin;
class GetBodyNode;
class UnlockBodyNode;

class TruckMissionPoint : public engine::Component {
    ENGINE_TYPE(TruckMissionPoint)
    float missionTime = 120;       // seconds paid in full
    int maxReward = 1000;
    int minReward = 500;
    float timeDecreaseRatio = 10;  // money less per second beyond missionTime
    engine::Ref<engine::Transform> sourcePointStartPosition;  // where the move action puts the truck; hidden
    engine::Ref<UnlockBodyNode> unlockAreaInstance;           // the live delivery bay, or none
    std::vector<engine::Ref<UnlockBodyNode>> unlockAreaPrefabs;  // bay variants in the scene; hidden at start

    void Start() override;
    // maxReward - timeDecreaseRatio * (t - missionTime), kept within [minReward, maxReward], truncated.
    int GetRewardValue(float t) const;
    // On: a bay copy (of a variant drawn at random, beside it) when there is none, shown. Off: the copy hidden.
    void ToggleUnlockArea(bool flag);
};

class TruckMissionSourcePoint : public engine::Component {
    ENGINE_TYPE(TruckMissionSourcePoint)
    engine::Ref<GetBodyNode> trailInstance;  // the live trailer waiting here, or none
    engine::Ref<GetBodyNode> trailPrefab;    // the model of the copies; hidden at start
    engine::Ref<CargoRandomSkin> cargoSkin;
    engine::Ref<CargoRandomSkin> cargoSkinInstance;  // the load on the live trailer

    void Start() override;
    // On: the trailer waiting here is replaced by a fresh copy of trailPrefab. Both: the trailer shown or hidden
    // as flag says, its load hidden, and it can be coupled only while shown.
    void ToogleTrail(bool flag);
    // Shows or hides the load of the live trailer.
    void ToggleCargo(bool flag);
    // The body a trailer step couples (its bay's ConnectBodyToTruck.body), or none.
    static engine::GameObject* CoupledBody(GetBodyNode* trailer);
    // Destroys a trailer: its coupled body and the step object.
    static void DestoryTrail(GetBodyNode* trailer);
};
