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
    engine::GameObject* trailer = body.Get();
    if (!marker || !trailer) {
        engine::LogError("ConnectBodyToTruck: no parked vehicle or no body to connect", this);
        return;
    }
    engine::Transform* vehicle = marker->transform()->root();
    engine::Transform* connect = nullptr;
    for (int i = 0; i < vehicle->childCount() && !connect; ++i)
        if (vehicle->GetChild(i)->gameObject()->name() == "Connect") connect = vehicle->GetChild(i);
    if (!connect) {
        engine::LogError("ConnectBodyToTruck: " + vehicle->gameObject()->name() + " has no child \"Connect\"", this);
        return;
    }
    trailer->transform()->SetPosition(connect->position());
    if (engine::CharacterJoint* joint = trailer->GetComponent<engine::CharacterJoint>())
        joint->SetConnectedBody(vehicle->gameObject()->GetComponent<engine::Rigidbody>());
    else
        engine::LogError("ConnectBodyToTruck: " + trailer->name() + " has no character joint", this);
    if (PartyBus* bus = vehicle->gameObject()->GetComponent<PartyBus>()) bus->nowConnetBody = trailer;
    if (engine::Rigidbody* rb = trailer->GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(false);
}
