#pragma once
// A trigger zone that pulls a player vehicle into a stop pose: when a collider of a vehicle tagged "Player" (the
// outermost tagged object above the collider: a scene root, or a vehicle a level template carries) enters and no
// pull runs, the vehicle is turned at once to StopPosition's heading, stopped, taken out
// of control and moved over 1 s (real time) to StopPosition's x and z at its own height; then control returns and
// a coupled trailer body, carried along under the vehicle, turns over 0.5 s to StopPosition's rotation.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

class AutomaticStop : public engine::Component {
    ENGINE_TYPE(AutomaticStop)
    engine::Ref<engine::Transform> StopPosition;
    bool inTweening = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void StartTween(engine::Transform* root);
    void FinishTween(engine::Transform* root);
};
