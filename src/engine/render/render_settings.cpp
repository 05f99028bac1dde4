/*
 * Holds the reset values of the global render settings, works out the sky's clear colour, and
 * copies a scene component's values into the globals. The copy is one-way and happens when the
 * component is enabled or Apply is called, so later edits to its fields need another Apply. With
 * several such components, the last one applied wins.
 */
#include "engine/render/render_settings.h"

#include <algorithm>

#include "engine/gfx/material.h"

namespace engine {

// These values repeat the initialisers in the header; change both together, or a restarted engine
// begins with other settings than the first one.
void RenderSettings::Reset() {
    ambientLight = {0.35f, 0.35f, 0.38f, 1.0f};
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    skyColor = {0.53f, 0.70f, 0.88f, 1.0f};
    skybox.reset();
    skyTopColor = {0.53f, 0.70f, 0.88f, 0.0f};
    shadows = false;
    shadowDistance = 60.0f;
    shadowStrength = 0.65f;
}

Color RenderSettings::SkyClearColor() {
    if (!skybox) return skyColor;
    const float exposure = skybox->GetFloat("_Exposure", 1.0f);
    const Color tint = skybox->color;
    // Clamped per channel: with exposure 1.5 a tint of 0.4 gives 0.6, while 0.8 gives 1.2 and is
    // cut to 1. The sky material's alpha is not used.
    auto channel = [exposure](float c) { return std::clamp(c * exposure, 0.0f, 1.0f); };
    return {channel(tint.r), channel(tint.g), channel(tint.b), 1.0f};
}

// A new setting needs a field in the component, a line in Describe under the name that content
// uses, and a line in Apply.
ENGINE_COMPONENT(SceneRenderSettings, Component)
void SceneRenderSettings::Describe(TypeBuilder<SceneRenderSettings>& t) {
    t.Field("ambientLight", &SceneRenderSettings::ambientLight);
    t.Field("fog", &SceneRenderSettings::fog);
    t.Field("fogColor", &SceneRenderSettings::fogColor);
    t.Field("fogStartDistance", &SceneRenderSettings::fogStartDistance);
    t.Field("fogEndDistance", &SceneRenderSettings::fogEndDistance);
    t.Field("skyColor", &SceneRenderSettings::skyColor);
    t.Field("skyTopColor", &SceneRenderSettings::skyTopColor);
    t.Field("shadows", &SceneRenderSettings::shadows);
    t.Field("shadowDistance", &SceneRenderSettings::shadowDistance);
    t.Field("shadowStrength", &SceneRenderSettings::shadowStrength);
    t.Method("Apply", &SceneRenderSettings::Apply);
}

// The skybox material is not among the copied values, so it stays as it was. Nothing is restored
// when the component is disabled.
void SceneRenderSettings::Apply() const {
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::skyColor = skyColor;
    RenderSettings::skyTopColor = skyTopColor;
    RenderSettings::shadows = shadows;
    RenderSettings::shadowDistance = shadowDistance;
    RenderSettings::shadowStrength = shadowStrength;
}

}  // namespace engine
