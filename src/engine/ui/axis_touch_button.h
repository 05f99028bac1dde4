#pragma once
// An on-screen pedal: while its button (a Selectable on the same object) is held, the virtual axis axisName
// reads axisValue; on release the axis goes back to 0.
#include <string>

#include "engine/core/component.h"

namespace engine::ui {

class AxisTouchButton : public Component {
    ENGINE_TYPE(AxisTouchButton)
    std::string axisName = "Vertical";
    float axisValue = 1;

    bool held() const { return held_; }
    void Update() override;
    void OnDisable() override;

private:
    bool held_ = false;
};

}  // namespace engine::ui
