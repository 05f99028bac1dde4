#include "vehicles/party_bus.h"

#include "engine/core/game_object.h"

ENGINE_COMPONENT(PartyBus, engine::Component)
void PartyBus::Describe(engine::TypeBuilder<PartyBus>& t) {
    t.Field("CarName", &PartyBus::CarName);
    t.Field("canFresh", &PartyBus::canFresh);
    t.Field("nowConnetBody", &PartyBus::nowConnetBody);
    t.Field("isUseFreshSurface", &PartyBus::isUseFreshSurface);
}
