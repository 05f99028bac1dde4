#pragma once
// A lens flare: a soft glow of its colour drawn over the scene (the GUI pass) where the main camera sees its
// object, sized by brightness (size pixels at brightness 1). Nothing is drawn behind the camera, at brightness 0
// or while disabled.
#include <memory>

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace engine {
namespace gfx {
class Texture2D;
}

class LensFlare : public Component {
    ENGINE_TYPE(LensFlare)
    float brightness = 1;
    Color color = Color::White();
    float size = 64;  // screen pixels at brightness 1

    void OnGui() override;

private:
    static std::shared_ptr<gfx::Texture2D> Glow();
};

}  // namespace engine
