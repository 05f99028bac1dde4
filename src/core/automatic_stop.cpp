/*
 * Catches a vehicle that enters a trigger and pulls it into a stop pose. The trigger handler picks
 * the vehicle and starts the pull, and the move's completion callback ends it. inTweening is true
 * between the two, so further colliders of the same vehicle do not start a second pull.
 */
#include "core/automatic_stop.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/object_tweens.h"
#include "engine/vehicle/car_controller.h"
#include "vehicles/party_bus.h"

ENGINE_COMPONENT(AutomaticStop, engine::Component)
void AutomaticStop::Describe(engine::TypeBuilder<AutomaticStop>& t) {
    t.Field("StopPosition", &AutomaticStop::StopPosition);
    t.Field("inTweening", &AutomaticStop::inTweening);
}

void AutomaticStop::OnTriggerEnter(engine::Collider& other) {
    if (inTweening || !StopPosition) return;
    // The vehicle is the outermost object tagged "Player" above the collider: the root itself when the vehicle
    // is a root of the scene, the vehicle under the level's root when a level template carries it.
    engine::Transform* vehicle = nullptr;
    // The walk does not stop at the first match: a higher "Player" object overwrites a lower one,
    // so the outermost wins.
    for (engine::Transform* t = other.transform(); t != nullptr; t = t->parent())
        if (t->gameObject()->CompareTag("Player")) vehicle = t;
    if (vehicle) StartTween(vehicle);
}

void AutomaticStop::StartTween(engine::Transform* root) {
    engine::Transform* stop = StopPosition.Get();
    if (!root || !stop) return;
    inTweening = true;
    const engine::Vector3 p = stop->position();
    // The callback runs a second later, when either object may be gone, so it holds references and
    // checks both again.
    engine::Ref<engine::Transform> rootRef(root);
    engine::Ref<AutomaticStop> self(this);
    engine::tween::Move(root, engine::Vector3(p.x, root->position().y, p.z), 1.0f)
        .SetUpdate(true)
        .OnComplete([self, rootRef] {
            if (AutomaticStop* s = self.Get()) s->FinishTween(rootRef.Get());
        });
    // The turn comes before the coupled body is attached below, so the body is not swung round
    // with it.
    root->SetRotation(engine::LookRotation(stop->forward()));
    if (auto* rb = root->gameObject()->GetComponent<engine::Rigidbody>()) {
        // Speed left in the rigidbody would work against the move.
        rb->SetVelocity(engine::Vector3(0, 0, 0));
        rb->SetAngularVelocity(engine::Vector3(0, 0, 0));
    }
    if (auto* bus = root->gameObject()->GetComponent<PartyBus>())
        if (engine::GameObject* body = bus->nowConnetBody.Get()) body->transform()->SetParent(root, true);
    if (auto* car = root->gameObject()->GetComponent<engine::CarController>()) car->SetPlayerInput(false);
}

void AutomaticStop::FinishTween(engine::Transform* root) {
    // Cleared before the null check, so a vehicle destroyed during the pull does not leave the
    // zone blocked.
    inTweening = false;
    if (!root) return;
    if (auto* bus = root->gameObject()->GetComponent<PartyBus>())
        if (engine::GameObject* body = bus->nowConnetBody.Get()) {
            // Detached first, so the turn that follows belongs to the body alone.
            body->transform()->SetParent(nullptr, true);
            if (engine::Transform* stop = StopPosition.Get())
                engine::tween::RotateQuaternion(body->transform(), stop->rotation(), 0.5f);
        }
    if (auto* car = root->gameObject()->GetComponent<engine::CarController>()) car->SetPlayerInput(true);
}
