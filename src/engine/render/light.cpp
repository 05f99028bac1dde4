/*
 * Keeps the living lights in construction order, added by the constructor and removed by the
 * destructor, and Active takes the first usable one.
 */
#include "engine/render/light.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"

ENGINE_ENUM_NAMES(engine::LightType, "Directional");

namespace engine {
namespace {
std::vector<Light*>& Live() {
    // Never deleted, so a light destroyed during program exit can still remove itself.
    static auto* v = new std::vector<Light*>();
    return *v;
}
}  // namespace

ENGINE_COMPONENT(Light, Component)
void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("type", &Light::type);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
}

Light::Light() { Live().push_back(this); }

Light::~Light() {
    auto& v = Live();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Light* Light::Active() {
    for (Light* l : Live())
        if (l->gameObject() != nullptr && l->isActiveAndEnabled() && !l->IsDestroyPending()) return l;
    return nullptr;
}

}  // namespace engine
