#pragma once
// Shows the player's money in a UI text: refreshed 0.01 s after start, then every 0.5 s (game time).
#include "engine/core/component.h"
#include "engine/core/object.h"

class Coins : public engine::Component {
    ENGINE_TYPE(Coins)
    void Start() override;
    // Writes the user's money in decimal into text (its "text" field).
    void Refresh();

    engine::Ref<engine::Component> text;  // a UI text component
};
