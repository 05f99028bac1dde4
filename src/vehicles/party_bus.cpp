/*
 * Carries a vehicle's saved row over to its two materials and its car controller. Each refresh
 * passes the same gate, canFresh and an existing row, before it reads the record and hands the
 * paint or wheel item to a shared helper. Awake applies the look once and Start then registers for
 * three notifications named like the methods exposed in Describe; both depend on
 * isUseFreshSurface. Only the full refresh reaches the controller.
 */
#include "vehicles/party_bus.h"

#include <algorithm>

#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/item_record.h"
#include "core/notification_center.h"
#include "engine/core/game_object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture2d.h"
#include "engine/scene/resources.h"
#include "engine/vehicle/car_controller.h"

ENGINE_COMPONENT(PartyBus, engine::Component)
void PartyBus::Describe(engine::TypeBuilder<PartyBus>& t) {
    t.Field("body", &PartyBus::body);
    t.Field("wheel", &PartyBus::wheel);
    t.Field("CarName", &PartyBus::CarName);
    t.Field("canFresh", &PartyBus::canFresh);
    t.Field("nowConnetBody", &PartyBus::nowConnetBody);
    t.Field("isUseFreshSurface", &PartyBus::isUseFreshSurface);
    t.Method("FreashPartyBusSurface", &PartyBus::FreashPartyBusSurface);
    t.Method("FreashPartyBusSurface_Temp_Color", &PartyBus::FreashPartyBusSurface_Temp_Color);
    t.Method("FreashPartyBusSurface_Temp_Wheel", &PartyBus::FreashPartyBusSurface_Temp_Wheel);
}

namespace {
// The texture at a resource path; none when it is missing (the material then has no texture).
std::shared_ptr<engine::gfx::Texture2D> TextureAt(const std::string& path) {
    if (!engine::Resources::IsValidPath(path) || !engine::Resources::Exists<engine::gfx::Texture2D>(path))
        return nullptr;
    return engine::Resources::Load<engine::gfx::Texture2D>(path);
}
}  // namespace

void PartyBus::Awake() {
    if (isUseFreshSurface) FreashPartyBusSurface();
}

void PartyBus::Start() {
    if (!isUseFreshSurface) return;
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter())
        for (const char* n : {"FreashPartyBusSurface", "FreashPartyBusSurface_Temp_Color",
                              "FreashPartyBusSurface_Temp_Wheel"})
            bus->AddObserver(this, n);
}

// Looks through the key list before the record is asked for, so an unknown CarName ends a refresh
// early and the present look stays.
bool PartyBus::HasRow() const {
    const auto keys = GameDataExtensions::GetKeysList(CarRecord::kTable);
    return std::find(keys.begin(), keys.end(), CarName) != keys.end();
}

void PartyBus::Paint(const std::shared_ptr<ItemRecord>& paint) {
    if (!body || !paint) return;
    // A case-sensitive search anywhere in the object's name, not in CarName: "racecar2" takes the
    // colour, "Car2" the texture.
    if (gameObject()->name().find("car") != std::string::npos) body->SetColor("_Color", paint->paintcolor.Get());
    else body->SetTexture("_MainTex", TextureAt("CarTex/" + paint->resouce.Get()));
}

void PartyBus::Wheels(const std::shared_ptr<ItemRecord>& wheels) {
    if (!wheel || !wheels) return;
    wheel->SetTexture("_MainTex", TextureAt("Icon/" + wheels->resouce.Get()));
}

void PartyBus::FreashPartyBusSurface() {
    if (!canFresh || !HasRow()) return;
    auto car = GameDataExtensions::TryGetCustom<CarRecord>(CarName);
    if (!car) return;
    Paint(car->nowpaint.Get());
    Wheels(car->nowwheel.Get());
    // Worked out from the base values each time, so repeated refreshes do not add up: handl 30,
    // handlAdd 2 and level 3 give 36 however often this runs. Without a controller the stats are
    // skipped.
    if (engine::CarController* c = GetComponent<engine::CarController>()) {
        const float level = static_cast<float>(car->nowLevel.Get());
        c->SetMaxSteerAngle(car->handl.Get() + car->handlAdd.Get() * level);
        c->SetTopSpeed(car->speed.Get() + car->speedAdd.Get() * level);
    }
}

void PartyBus::FreashPartyBusSurface_Temp_Color() {
    if (!canFresh || !HasRow()) return;
    // Nothing is written to the row, so the next full refresh paints from nowpaint again.
    if (auto car = GameDataExtensions::TryGetCustom<CarRecord>(CarName)) Paint(car->temppaint.Get());
}

void PartyBus::FreashPartyBusSurface_Temp_Wheel() {
    if (!canFresh || !HasRow()) return;
    if (auto car = GameDataExtensions::TryGetCustom<CarRecord>(CarName)) Wheels(car->tempwheel.Get());
}
