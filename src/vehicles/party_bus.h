#pragma once
// The look and upgraded stats of a player vehicle from its "Car" row. This version carries the fields only:
// the level reads it as a cached part of the player's car.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
namespace gfx {
class Material;
}
}  // namespace engine

class PartyBus : public engine::Component {
    ENGINE_TYPE(PartyBus)
    std::shared_ptr<engine::gfx::Material> body;      // the paint material
    std::shared_ptr<engine::gfx::Material> wheel;     // the wheel material
    std::string CarName = "car1";                     // the vehicle's row key in "Car"
    bool canFresh = true;                             // repainting allowed
    engine::Ref<engine::GameObject> nowConnetBody;    // the body or trailer now coupled
    bool isUseFreshSurface = true;                    // paint on creation and follow repaint posts
};
