#pragma once
// Mirrors a toggle on two graphics: `on` is enabled exactly while the toggle is on, `off` while it is off.
#include "engine/core/component.h"

namespace engine::ui {
class Graphic;
class Toggle;
}

class ONOFF : public engine::Component {
    ENGINE_TYPE(ONOFF)

    engine::Ref<engine::ui::Graphic> on, off;
    engine::Ref<engine::ui::Toggle> toggle;  // taken from the own object when the component starts

    void Start() override;
    void Update() override;
};
