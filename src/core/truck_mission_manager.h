#pragma once
// The truck mode's endless loop of deliveries. Seeking: the trailer of the pickup point nearest to the truck is
// the mission arrow's and the route guidance's target. Once the truck has coupled it, the crane loads it while
// the camera watches, then a delivery target is chosen (by the stored delivery count for a new player, later at
// random among the targets not delivered to recently) and a copy of one of its bays is opened. Parking the
// trailer there pays a reward that falls with the delivery time, and fresh trailers wait at every point again.
// The number of deliveries ever made is stored under totalMissionFinishCountPrefsKey.
#include <string>
#include <vector>

#include "core/mission_handle.h"
#include "core/truck_mission_point.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}
class AnimatorViewNode;
class CargoRandomSkin;
class ChangeVehicleNode;
class CraneAnimatorNode;
class GetBodyNode;

class TruckMissionManager : public engine::Component {
    ENGINE_TYPE(TruckMissionManager)
    int totalReward = 0;                                        // money paid for deliveries since the mode started
    engine::Ref<MissionHandle> missionHandle;                   // the opening steps
    engine::Ref<engine::Transform> sourcePointStartPosition;    // the move target while no delivery runs; hidden
    float carUpOffset = 1;                                      // lift of the move action
    engine::Ref<CargoRandomSkin> cargoSkinPrefab;               // the look every load copies
    engine::Ref<GetBodyNode> preTrail;                          // the trailer coupled last
    engine::Ref<TruckMissionSourcePoint> nearstTrailPoints;     // the pickup point nearest to the truck
    std::vector<engine::Ref<TruckMissionSourcePoint>> trailPoints;
    engine::Ref<TruckMissionPoint> currentTruckMission;         // the delivery in progress, or none
    engine::Ref<TruckMissionPoint> preTruckMission;
    std::vector<engine::Ref<TruckMissionPoint>> truckMissionPoints;         // targets that may be chosen
    int cullHistoryMissionCount = 1;                                        // recent targets held back
    std::vector<engine::Ref<TruckMissionPoint>> historyTruckMissionPoints;  // held back, oldest first
    std::string totalMissionFinishCountPrefsKey = "MissionFinishCount";
    int currentFinishCount = 0;                                 // deliveries since the mode started
    engine::Ref<AnimatorViewNode> viewNode;                     // the camera cut of a pickup
    float viewDelayTime = 0.5f;
    engine::Ref<CraneAnimatorNode> craneNode;                   // the loading animation
    float craneDelayTime = 3;
    engine::Ref<ChangeVehicleNode> changeVehicleNode;           // the hand-over step of the opening
    engine::Ref<TruckMissionSourcePoint> prenearstTrailPoints;  // the nearest point of the previous frame
    int testSourcePositionIndex = 0;

    // The stored number of deliveries ever made.
    int totalMissionFinishCount() const;
    void SetTotalMissionFinishCount(int count);

    void Start() override;
    void Update() override;

    // Start of the loop and end of a delivery: pays a delivery that ran, then fresh trailers everywhere.
    void ShowTrail();
    // A trailer has just been coupled: loading, then the delivery target.
    void ShowUnlockArea();
    void ShowCraneAnimator();
    void EndShowCraneAnimator();
    // On: every pickup point gets a fresh trailer. Off: every point but the one nearest to truckPosition hides its.
    void ToogleTrail(bool flag, engine::Vector3 truckPosition);
    void FreshCargoInstance();
    void FreshCargo(CargoRandomSkin* look);

    TruckMissionSourcePoint* GetNearstPoint();
    // The entry nearest to position (the first on a tie); none for an empty list.
    static TruckMissionSourcePoint* GetNearstPoint(const std::vector<engine::Ref<TruckMissionSourcePoint>>& points,
                                                   engine::Vector3 position);

    // The level screen's move button: free once when the screen says so, otherwise through the watch dialog.
    void ChangeCarPosiiton();
    // The dialog's confirmation: the move panel, whose end moves the truck.
    void ChangePositionBackAction();
    void ChangeCarPosiiton(engine::Transform* target);
    // Puts the player's vehicle (and its trailer) at target, at least lift above where it was, facing target's
    // forward; its controller is off for 0.1 s.
    static void ChangeCarPosiiton(engine::Transform* target, float lift);

    // Developer moves: -1 or beyond the targets is the manager's own place, otherwise target i's.
    void RandomTestChangeCarPosition();
    void TestChangeCarPosition(int index);
    void TestNextCarPosition();

    // The vehicle the loop measures from: the level's player car.
    static engine::Transform* PlayerCar();

    // The target of the next delivery: by the stored delivery count while it is below the number of targets,
    // otherwise drawn among the targets not held back (the oldest held back one when none is left).
    TruckMissionPoint* ChooseTarget();

private:
    bool seeded_ = false;  // the loop has made its first trailers
};
