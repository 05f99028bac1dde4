#pragma once
// The help screen: shows its panel (tween "Help") when enabled; back goes to the title, play to the garage.
#include "engine/core/component.h"

class HelpCtrl : public engine::Component {
    ENGINE_TYPE(HelpCtrl)

    // Plays the show tween "Help".
    void OnEnable() override;
    // Changes to the title scene "Cover".
    void OnBack();
    // Changes to the garage "Garage".
    void OnPlay();
};
