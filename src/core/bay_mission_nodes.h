#pragma once
// The mission steps that end in a parking bay: park there (ParkCarNode), pick a trailer body up there
// (GetBodyNode) or leave the coupled body there (UnlockBodyNode). Each hides its bay until it runs, then shows
// it, and completes once the bay reports a finished parking (its succeed flag). While it runs, the first time a
// vehicle part enters the bay's centre the step lines the vehicle under control up with the bay: control off,
// a 1 s move (game time) to the bay centre's x and z at its own height and a 1 s turn to the bay's rotation, then
// velocity zero and control as it was. A coupled trailer body rides along under the vehicle during the move.
#include "core/mission_node.h"
#include "engine/core/object.h"

class ParkArea;

// The once-per-step line-up of the vehicle under control with a bay (shared by the three bay steps).
struct BaySnap {
    // Snaps when the bay's centre is hit and latch is false; sets latch. A vehicle without a car controller
    // is not snapped (the latch is still set).
    static void Run(ParkArea* bay, bool& latch);
};

class ParkCarNode : public MissionNode {
    ENGINE_TYPE(ParkCarNode)
    engine::Ref<ParkArea> parckAre;
    bool isStoping = false;  // the bay snap has run

    void MissionInit() override;
    // Guidance to the step, bay shown.
    void MissionStart() override;
    // Guidance cleared, bay hidden, base completion, successors.
    void MissionComplete() override;
    void Update() override;
    void Auto();
};

class GetBodyNode : public MissionNode {
    ENGINE_TYPE(GetBodyNode)
    engine::Ref<ParkArea> parkAre;
    bool skipParkCar = false;  // coupled without driving: no camera change, light or sound
    bool isStoping = false;

    void MissionInit() override;
    // Guidance only in the numbered-level mode; bay shown.
    void MissionStart() override;
    // Cameras and "BodyConnect" for the coupled body (unless skipParkCar), bay hidden, completion, successors.
    void MissionComplete() override;
    void Update() override;
    void Auto();
};

class UnlockBodyNode : public MissionNode {
    ENGINE_TYPE(UnlockBodyNode)
    engine::Ref<ParkArea> parckAre;
    bool isStoping = false;

    void MissionInit() override;
    void MissionStart() override;
    // "BodyConnect", views "Camera1" then "CarBack", bay hidden, completion, successors, then UnlockBody.
    void MissionComplete() override;
    void Update() override;
    void Auto();
    // The vehicle parked in the bay leaves its coupled body there: joint cleared, body kinematic,
    // nowConnetBody cleared. The vehicle is the one in the bay's centre, or the one that was there when the step
    // completed (hiding the bay lets its triggers forget what was inside).
    void UnlockBody();

private:
    engine::Ref<engine::Transform> parkedMarker_;
};
