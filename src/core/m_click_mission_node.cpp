/*
 * Runs one step of a mission graph that waits for a key press. MissionStart records the current
 * frame, Update polls the key from a later frame on, and MissionComplete hands control to the
 * successor steps.
 */
#include "core/m_click_mission_node.h"

#include "core/park_area.h"
#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

ENGINE_COMPONENT(MClickMissionNode, MissionNode)
void MClickMissionNode::Describe(engine::TypeBuilder<MClickMissionNode>& t) { t.Field("s", &MClickMissionNode::s); }

void MClickMissionNode::MissionInit() {
    if (engine::GameObject* shown = s.Get()) shown->SetActive(false);
}

void MClickMissionNode::MissionStart() {
    MissionNode::MissionStart();
    startFrame_ = engine::Time::frameCount;
    if (engine::GameObject* shown = s.Get()) shown->SetActive(true);
}

void MClickMissionNode::MissionComplete() {
    MissionNode::MissionComplete();
    if (engine::GameObject* shown = s.Get()) shown->SetActive(false);
    // Started last: a successor that shows the same object would otherwise have it hidden again by
    // the line above.
    StartNextNodes();
}

void MClickMissionNode::Update() {
    // The press that completed the step before this one must not complete this one too in the same frame.
    if (!isActive || engine::Time::frameCount == startFrame_) return;
    if (!engine::Input::GetKeyDown(engine::KeyCode::A)) return;
    // A level without a bay gives null here, and the press alone then completes the step.
    if (const ParkArea* bay = LevelBay(); bay && !bay->succeed) {
        engine::Log("Park in the bay first: the press does not count yet", this);
        return;
    }
    MissionComplete();
}

ParkArea* MClickMissionNode::LevelBay() const {
    engine::Transform* root = transform()->root();
    return root ? root->gameObject()->GetComponentInChildren<ParkArea>(true) : nullptr;
}
