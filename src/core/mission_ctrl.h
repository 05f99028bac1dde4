#pragma once
// Buttons for a mission handle: load, save and start it by hand. Nothing happens when the component starts.
#include "core/mission_handle.h"
#include "engine/core/component.h"

class MissionCtrl : public engine::Component {
    ENGINE_TYPE(MissionCtrl)
    engine::Ref<MissionHandle> missionhandle;

    // LoadNode of the handle.
    void Load();
    // SaveNodes of the handle.
    void Save();
    // InitNodes of the handle.
    void Init();
};
