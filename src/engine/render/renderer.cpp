/*
 * Keeps the list of live renderers, which constructors and destructors maintain and the render
 * pass walks, and turns changes of visibility into messages to the object.
 */
#include "engine/render/renderer.h"


#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {
std::vector<Renderer*>& Live() {
    // Never freed, so a renderer destroyed late at exit can still take itself off the list.
    static auto* v = new std::vector<Renderer*>();
    return *v;
}
}  // namespace

ENGINE_COMPONENT(Renderer, Component)
void Renderer::Describe(TypeBuilder<Renderer>&) {}

Renderer::Renderer() { Live().push_back(this); }

Renderer::~Renderer() {
    auto& v = Live();
    // remove keeps the order of the others, so All() stays in creation order.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<Renderer*>& Renderer::All() { return Live(); }

gfx::Bounds Renderer::bounds() const {
    gfx::Bounds b;
    // With nothing to draw, the zero box sits at the object's position, or at the world origin
    // without a transform.
    if (!ComputeBounds(b)) return gfx::Bounds{transform() ? transform()->position() : Vector3(0.0f), Vector3(0.0f)};
    return b;
}

void Renderer::SetVisible(bool visible) {
    if (visible == visible_) return;
    // Stored before the message goes out, so a receiver that asks isVisible gets the new state.
    visible_ = visible;
    if (gameObject() != nullptr)
        gameObject()->SendMessage(visible ? "OnBecameVisible" : "OnBecameInvisible", Value(),
                                  SendMessageOptions::DontRequireReceiver);
}

}  // namespace engine
