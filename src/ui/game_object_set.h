#pragma once
// Object switches bound in templates: events run when it starts, flipping its object's active state, and
// destroying its object (after a delay of game time, or restoring the normal game speed first).
#include "engine/core/component.h"
#include "engine/core/value.h"
#include "engine/scene/event_binding.h"

class GameObjectSet : public engine::Component {
    ENGINE_TYPE(GameObjectSet)

    engine::EventBinding startEvents;

    void ToggleActive();
    // Destroys its object after `delay` seconds of game time.
    void Destroy(float delay);
    // Destroys its object now.
    void Destroy();
    // Sets the game time scale back to 1, then destroys its object.
    void DestroyRecovyTime();

    void Start() override;

private:
    void DestroyBound(const engine::Value& delay);
};
