/*
 * Lets a MissionHandle be driven by hand: each registered method forwards to its counterpart on
 * the referenced handle and does nothing when the reference is empty.
 */
#include "core/mission_ctrl.h"

ENGINE_COMPONENT(MissionCtrl, engine::Component)
void MissionCtrl::Describe(engine::TypeBuilder<MissionCtrl>& t) {
    t.Field("missionhandle", &MissionCtrl::missionhandle);
    t.Method("Load", &MissionCtrl::Load);
    t.Method("Save", &MissionCtrl::Save);
    t.Method("Init", &MissionCtrl::Init);
}

void MissionCtrl::Load() {
    if (MissionHandle* h = missionhandle.Get()) h->LoadNode();
}

void MissionCtrl::Save() {
    if (MissionHandle* h = missionhandle.Get()) h->SaveNodes();
}

void MissionCtrl::Init() {
    if (MissionHandle* h = missionhandle.Get()) h->InitNodes();
}
