#pragma once
// Scene-wide render settings (one set, reset to defaults when an engine starts), and the SceneRenderSettings
// component through which a scene file sets them (copied in when it is enabled).
#include <memory>

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace engine {
namespace gfx {
class Material;
}

struct RenderSettings {
    static inline Color ambientLight{0.35f, 0.35f, 0.38f, 1.0f};
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    static inline Color skyColor{0.53f, 0.70f, 0.88f, 1.0f};  // what Skybox clears show at the horizon without a skybox
    // The sky material: with one, Skybox clears show its colour times its "_Exposure" (1 when it has none).
    static inline std::shared_ptr<gfx::Material> skybox;
    // The colour a Skybox clear shows now.
    static Color SkyClearColor();
    // The sky above: a Skybox clear blends from skyColor at mid-screen to this at the top (alpha 0: plain sky).
    static inline Color skyTopColor{0.53f, 0.70f, 0.88f, 0.0f};
    static inline bool shadows = false;          // the sun (the active light) casts shadows
    static inline float shadowDistance = 60.0f;  // metres around the view that the shadows cover
    static inline float shadowStrength = 0.65f;  // how much of the sun a shadow takes away
    // Back to the defaults above.
    static void Reset();
};

class SceneRenderSettings : public Component {
    ENGINE_TYPE(SceneRenderSettings)
    Color ambientLight = RenderSettings::ambientLight;
    bool fog = false;
    Color fogColor = RenderSettings::fogColor;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    Color skyColor = RenderSettings::skyColor;
    Color skyTopColor = RenderSettings::skyTopColor;
    bool shadows = false;
    float shadowDistance = 60.0f;
    float shadowStrength = 0.65f;

    void OnEnable() override { Apply(); }
    // Copies these values into RenderSettings.
    void Apply() const;
};

}  // namespace engine
