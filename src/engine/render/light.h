#pragma once
// Light: a directional light shining along its object's forward. The first enabled light of an active object
// lights the scene (colour x intensity, plus RenderSettings::ambientLight).
#include "engine/base/math.h"
#include "engine/core/component.h"

namespace engine {

enum class LightType { Directional };

class Light : public Component {
    ENGINE_TYPE(Light)
    Light();
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;

    // The light that lights the scene now, or nullptr.
    static Light* Active();
};

}  // namespace engine
