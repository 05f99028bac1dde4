#pragma once
// A keyboard step for trying mission graphs out: shows `s` while it runs and completes on a press of the A key.
// In a level that holds a parking bay, the press counts only once that bay has parked the vehicle.
#include "core/mission_node.h"
#include "engine/core/game_object.h"

class ParkArea;

class MClickMissionNode : public MissionNode {
    ENGINE_TYPE(MClickMissionNode)
    engine::Ref<engine::GameObject> s;  // shown while the step runs

    // Hides `s`; the object keeps its name.
    void MissionInit() override;
    // The base start, then shows `s`.
    void MissionStart() override;
    // The base completion, hides `s`, then starts the successors.
    void MissionComplete() override;
    // While running, a press of A completes the step (a press in the frame the step started does not count, nor
    // one while the bay of the step's level has not parked the vehicle yet).
    void Update() override;

    // The parking bay of the level this step belongs to (under the same root object), or none.
    ParkArea* LevelBay() const;

private:
    long startFrame_ = -1;
};
