#pragma once
// Keeps at most one of its toggles on; without allowSwitchOff exactly one stays on (the first one is turned on
// at start when none is).
#include <vector>

#include "engine/core/component.h"

namespace engine::ui {

class Toggle;

class ToggleGroup : public Component {
    ENGINE_TYPE(ToggleGroup)
    bool allowSwitchOff = false;

    // Turns every other toggle off after `on` was turned on.
    void NotifyToggleOn(Toggle& on, bool notify = true);
    bool AnyTogglesOn() const;
    // The toggles that are on (enabled members only).
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    void RegisterToggle(Toggle& t);
    void UnregisterToggle(Toggle& t);
    // Turns the first toggle on when none is and switching off is not allowed.
    void EnsureValidState();
    void Start() override { EnsureValidState(); }

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
