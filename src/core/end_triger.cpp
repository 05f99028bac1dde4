/*
 * Turns contacts by player-tagged colliders into a broadcast; nothing is latched, so a second
 * tagged collider posts again.
 */
#include "core/end_triger.h"

#include "core/notification_center.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

ENGINE_COMPONENT_NO_FIELDS(EndTriger, engine::Component)

void EndTriger::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject* go = other.gameObject();
    if (!go || go->tag() != "Player") return;
    NotificationCenter::DefaultCenter()->PostNotification(this, "MissionComplete");
}
