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
    static inline Color skyColor{0.53f, 0.70f, 0.88f, 1.0f};  // what Skybox clears show without a skybox
    // The sky material: with one, Skybox clears show its colour times its "_Exposure" (1 when it has none).
    static inline std::shared_ptr<gfx::Material> skybox;
    // The colour a Skybox clear shows now.
    static Color SkyClearColor();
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

    void OnEnable() override { Apply(); }
    // Copies these values into RenderSettings.
    void Apply() const;
};

}  // namespace engine
