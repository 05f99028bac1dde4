#pragma once
// A keyboard step for trying mission graphs out: shows `s` while it runs and completes on a press of the A key.
#include "core/mission_node.h"
#include "engine/core/game_object.h"

class MClickMissionNode : public MissionNode {
    ENGINE_TYPE(MClickMissionNode)
    engine::Ref<engine::GameObject> s;  // shown while the step runs

    // Hides `s`; the object keeps its name.
    void MissionInit() override;
    // The base start, then shows `s`.
    void MissionStart() override;
    // The base completion, hides `s`, then starts the successors.
    void MissionComplete() override;
    // While running, a press of A completes the step (a press in the frame the step started does not count).
    void Update() override;

private:
    long startFrame_ = -1;
};
