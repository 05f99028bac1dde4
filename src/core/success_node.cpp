/*
 * Starting this step also finishes it: MissionStart runs the base start, posts the notification
 * and calls MissionComplete before returning, so nothing is waited for.
 */
#include "core/success_node.h"

#include "core/notification_center.h"
#include "engine/core/game_object.h"

ENGINE_COMPONENT_NO_FIELDS(SuccessNode, MissionNode)

void SuccessNode::MissionStart() {
    MissionNode::MissionStart();
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->PostNotification(this, "MissionComplete");
    MissionComplete();
}

void SuccessNode::MissionComplete() {
    MissionNode::MissionComplete();
    StartNextNodes();
    gameObject()->SetActive(false);
}
