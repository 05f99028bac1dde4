#pragma once
// A trigger volume around the playable area: when a collider of the player's vehicle (an object tagged
// "Player") enters it, "OutSide" is posted on the default bus with this trigger as sender; the level rules
// make it a crash.
#include "engine/core/component.h"

class OutSideTriger : public engine::Component {
    ENGINE_TYPE(OutSideTriger)
    // Posts "OutSide" when the entering collider's object is tagged "Player".
    void OnTriggerEnter(engine::Collider& other) override;
};
