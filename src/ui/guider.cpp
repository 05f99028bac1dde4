/*
 * Keeps the newest hint in a shared reference, replacing the older one in Awake.
 */
#include "ui/guider.h"

#include "engine/core/game_object.h"

ENGINE_COMPONENT(Guider, engine::Component)

void Guider::Describe(engine::TypeBuilder<Guider>& t) { t.Method("OnActionButtonClicked", &Guider::OnActionButtonClicked); }

void Guider::Awake() {
    if (Guider* older = instance.Get(); older && older != this) engine::Destroy(older->gameObject());
    instance = this;
}

void Guider::OnActionButtonClicked() {
    // Runs before the hint is destroyed; without an action the button just closes it.
    if (backAction) backAction();
    engine::Destroy(gameObject());
}
