#pragma once
// The look and upgraded stats of a player vehicle (and of the garage's show models) from its "Car" row: the
// applied paint (a colour for vehicles whose object name contains "car", else a texture "CarTex/" + the paint's
// resource), the applied wheels (texture "Icon/" + the wheel's resource) and, on a driven vehicle, steering lock
// handl + handlAdd x nowLevel and top speed speed + speedAdd x nowLevel. The garage's previews repaint without
// touching the stats.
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
class ItemRecord;

class PartyBus : public engine::Component {
    ENGINE_TYPE(PartyBus)
    std::shared_ptr<engine::gfx::Material> body;      // the paint material
    std::shared_ptr<engine::gfx::Material> wheel;     // the wheel material
    std::string CarName = "car1";                     // the vehicle's row key in "Car"
    bool canFresh = true;                             // repainting allowed
    engine::Ref<engine::GameObject> nowConnetBody;    // the body or trailer now coupled
    bool isUseFreshSurface = true;                    // paint on creation and follow repaint posts

    // Applied paint, wheels and upgraded stats (nothing without canFresh or the row).
    void FreashPartyBusSurface();
    // The previewed paint / wheels; stats untouched.
    void FreashPartyBusSurface_Temp_Color();
    void FreashPartyBusSurface_Temp_Wheel();

    void Awake() override;
    void Start() override;

private:
    void Paint(const std::shared_ptr<ItemRecord>& paint);
    void Wheels(const std::shared_ptr<ItemRecord>& wheels);
    bool HasRow() const;
};
