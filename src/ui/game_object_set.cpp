/*
 * Actions on the component's own object, registered by name so that bindings can call them. The
 * ways to destroy it all end in the Destroy without a parameter: directly, through a delayed
 * Invoke, or after the time scale is reset.
 */
#include "ui/game_object_set.h"

#include "core/time_manager.h"
#include "engine/core/game_object.h"

ENGINE_COMPONENT(GameObjectSet, engine::Component)

void GameObjectSet::Describe(engine::TypeBuilder<GameObjectSet>& t) {
    t.Field("startEvents", &GameObjectSet::startEvents);
    t.Method("ToggleActive", &GameObjectSet::ToggleActive);
    // Bound without an argument it destroys at once; with a number, after that many seconds.
    t.Method("Destroy", &GameObjectSet::DestroyBound);
    t.Method("DestroyRecovyTime", &GameObjectSet::DestroyRecovyTime);
}

void GameObjectSet::Start() {
    if (!startEvents.empty()) startEvents.Invoke();
}

void GameObjectSet::ToggleActive() { gameObject()->SetActive(!gameObject()->activeSelf()); }

void GameObjectSet::Destroy(float delay) {
    if (delay <= 0) {
        Destroy();
        return;
    }
    Invoke([this] { Destroy(); }, delay, "Destroy");
}

void GameObjectSet::Destroy() { engine::Destroy(gameObject()); }

void GameObjectSet::DestroyRecovyTime() {
    // The time scale is not part of this object, so it would stay changed after the object is
    // gone.
    TimeManager::SetScale(1);
    Destroy();
}

void GameObjectSet::DestroyBound(const engine::Value& delay) {
    // Null and values that do not convert to a number both mean destroying at once.
    const auto seconds = delay.IsNull() ? std::nullopt : delay.ToFloat();
    if (seconds) Destroy(static_cast<float>(*seconds));
    else Destroy();
}
