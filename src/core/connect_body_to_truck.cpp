/*
 * Hitches a waiting body to whichever vehicle owns the parking marker. References and components
 * are checked before the first change, so a refused call leaves both objects as they were.
 */
#include "core/connect_body_to_truck.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "vehicles/party_bus.h"

ENGINE_COMPONENT(ConnectBodyToTruck, engine::Component)
void ConnectBodyToTruck::Describe(engine::TypeBuilder<ConnectBodyToTruck>& t) {
    t.Field("body", &ConnectBodyToTruck::body);
    t.Method("ParkOK", &ConnectBodyToTruck::ParkOK);
}

void ConnectBodyToTruck::ParkOK(engine::GameObject* marker) {
    engine::GameObject* b = body.Get();
    if (!marker || !b) return;
    engine::GameObject* vehicle = marker->transform()->root()->gameObject();
    auto* vehicleBody = vehicle->GetComponent<engine::Rigidbody>();
    auto* joint = b->GetComponent<engine::CharacterJoint>();
    auto* bodyRigid = b->GetComponent<engine::Rigidbody>();
    if (!vehicleBody || !joint || !bodyRigid) {
        engine::LogError("ConnectBodyToTruck: vehicle body or trailer joint missing", this);
        return;
    }
    // Only direct children are searched and the first match wins. Just the position is copied, so
    // the body keeps its own rotation.
    for (engine::Transform* c : vehicle->transform()->children())
        if (c->gameObject()->name() == "Connect") {
            b->transform()->SetPosition(c->position());
            break;
        }
    // The joint is attached after the move and physics is released last, so the body is not
    // simulated before it is in place and held.
    joint->SetConnectedBody(vehicleBody);
    if (auto* bus = vehicle->GetComponent<PartyBus>()) bus->nowConnetBody = b;
    bodyRigid->SetIsKinematic(false);
}
