#pragma once
// A trigger volume at the level's goal: when a collider of the player's vehicle (an object tagged "Player")
// enters it, "MissionComplete" is posted on the default bus with this trigger as sender.
#include "engine/core/component.h"

class EndTriger : public engine::Component {
    ENGINE_TYPE(EndTriger)
    void OnTriggerEnter(engine::Collider& other) override;
};
