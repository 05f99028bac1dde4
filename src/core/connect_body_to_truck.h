#pragma once
// On a bay where a truck picks up its trailer or body: when the truck has parked ("ParkOK" with its parking
// marker), `body` is moved to the truck's "Connect" point, its character joint is coupled to the truck's rigid
// body, it becomes the truck's connected body and its rigid body turns dynamic, so driving pulls it.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

class ConnectBodyToTruck : public engine::Component {
    ENGINE_TYPE(ConnectBodyToTruck)
    engine::Ref<engine::GameObject> body;  // the trailer or body: a rigid body with a character joint

    void ParkOK(engine::GameObject* marker);
};
