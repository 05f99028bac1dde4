#include "vehicles/party_bus.h"

#include "engine/core/game_object.h"
#include "engine/gfx/material.h"

ENGINE_COMPONENT(PartyBus, engine::Component)
void PartyBus::Describe(engine::TypeBuilder<PartyBus>& t) {
    t.Field("body", &PartyBus::body);
    t.Field("wheel", &PartyBus::wheel);
    t.Field("CarName", &PartyBus::CarName);
    t.Field("canFresh", &PartyBus::canFresh);
    t.Field("nowConnetBody", &PartyBus::nowConnetBody);
    t.Field("isUseFreshSurface", &PartyBus::isUseFreshSurface);
}
