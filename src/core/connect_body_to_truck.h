#pragma once
// On a bay: once a vehicle has parked there ("ParkOK" with its parking marker), couples `body` (a trailer or
// load body with a rigid body and a character joint) to the vehicle: the body goes to the vehicle's "Connect"
// point, its joint holds it to the vehicle's rigid body, it becomes the vehicle's PartyBus.nowConnetBody and is
// no longer kinematic.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

class ConnectBodyToTruck : public engine::Component {
    ENGINE_TYPE(ConnectBodyToTruck)
    engine::Ref<engine::GameObject> body;

    // Couples `body` to the root vehicle of the marker. A vehicle without a "Connect" child keeps the body where
    // it stands; without a rigid body on the vehicle or a joint on the body nothing is coupled (logged).
    void ParkOK(engine::GameObject* marker);
};
