#pragma once
// Internal: the per-engine state of the render module.
#include <memory>

#include "engine/gfx/gl_context.h"
#include "engine/gfx/renderer.h"

namespace engine {
class Engine;
}

namespace engine::render_detail {

struct HostState {
    std::unique_ptr<gfx::GlContext> context;
    std::unique_ptr<gfx::Renderer> renderer;
};

// The state of an engine / of the current engine (nullptr when the module is not installed there).
HostState* StateOf(const Engine* e);
HostState* CurrentState();
HostState& Install(Engine& e);
void Uninstall(Engine& e);

}  // namespace engine::render_detail
