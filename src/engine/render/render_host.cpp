/*
 * Keeps one context and renderer pair per engine in a map, and lets the static RenderHost calls
 * act on the pair of whichever engine is current. Install must have run for that engine before a
 * context can be set; until then look-ups give nullptr and UseContext refuses. The renderer is
 * built on a reference to the context, so wherever both are dropped the renderer goes first. Size
 * queries prefer the context and fall back to the UI screen.
 */
#include "engine/render/render_host.h"

#include <map>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/gfx/gl_context.h"
#include "engine/gfx/renderer.h"
#include "engine/render/render_host_state.h"
#include "engine/render/render_settings.h"
#include "engine/ui/screen.h"

namespace engine {
namespace render_detail {
namespace {
// The map is allocated once and never freed, so it stays usable while other static objects are
// being destroyed at exit.
std::map<const Engine*, std::unique_ptr<HostState>>& States() {
    static auto* m = new std::map<const Engine*, std::unique_ptr<HostState>>();
    return *m;
}
}  // namespace

HostState* StateOf(const Engine* e) {
    auto it = States().find(e);
    return it != States().end() ? it->second.get() : nullptr;
}
HostState* CurrentState() { return StateOf(Engine::Current()); }
// Installing again for the same engine replaces its state, which drops the old renderer and
// context. The returned reference is valid until the next Install or Uninstall of that engine.
HostState& Install(Engine& e) {
    auto& s = States()[&e];
    s = std::make_unique<HostState>();
    return *s;
}
void Uninstall(Engine& e) {
    auto it = States().find(&e);
    if (it == States().end()) return;
    // The state leaves the map before it is torn down, so a look-up made during the teardown finds
    // nullptr rather than a half-destroyed state.
    std::unique_ptr<HostState> s = std::move(it->second);
    States().erase(it);
    s->renderer.reset();
    s->context.reset();
}
}  // namespace render_detail

using render_detail::CurrentState;

bool RenderHost::EnableHeadless(int width, int height) {
    auto ctx = gfx::GlContext::CreateHeadless(width, height);
    if (!ctx) return false;
    return UseContext(std::move(ctx));
}

// Ownership passes in by value: when the call returns false the given context is destroyed, and
// after a failed shader build the previous context is gone too.
bool RenderHost::UseContext(std::unique_ptr<gfx::GlContext> context) {
    render_detail::HostState* s = CurrentState();
    if (s == nullptr || !context) {
        LogError("RenderHost: no engine is running, or no context was given");
        return false;
    }
    s->renderer.reset();
    s->context = std::move(context);
    // The context has to be current before the renderer is constructed, because the renderer
    // builds its shader with GL calls.
    s->context->MakeCurrent();
    s->renderer = std::make_unique<gfx::Renderer>(*s->context);
    if (!s->renderer->IsValid()) {
        LogError("RenderHost: the built-in shader did not build; nothing will be drawn");
        s->renderer.reset();
        s->context.reset();
        return false;
    }
    // The UI screen follows the new drawable at once, so layout and rendering agree on the size.
    ui::Screen::SetSize(s->context->Width(), s->context->Height());
    return true;
}

void RenderHost::Disable() {
    render_detail::HostState* s = CurrentState();
    if (s == nullptr) return;
    s->renderer.reset();
    s->context.reset();
}

bool RenderHost::HasContext() {
    render_detail::HostState* s = CurrentState();
    return s != nullptr && s->renderer != nullptr;
}

gfx::GlContext* RenderHost::Context() {
    render_detail::HostState* s = CurrentState();
    return s != nullptr ? s->context.get() : nullptr;
}

gfx::Renderer* RenderHost::Renderer() {
    render_detail::HostState* s = CurrentState();
    return s != nullptr ? s->renderer.get() : nullptr;
}

int RenderHost::ScreenWidth() {
    if (gfx::GlContext* c = Context()) return c->Width();
    return ui::Screen::width();
}

int RenderHost::ScreenHeight() {
    if (gfx::GlContext* c = Context()) return c->Height();
    return ui::Screen::height();
}

void RenderHost::Resize(int width, int height) {
    // A size below one pixel is ignored and the old size stays in force.
    if (width < 1 || height < 1) return;
    if (gfx::GlContext* c = Context(); c != nullptr && c->IsHeadless()) c->Resize(width, height);
    ui::Screen::SetSize(width, height);
}

void RenderHost::Present() {
    // An offscreen frame already ended (with its finish) in the GUI pass; only a window has a swap left to do.
    if (gfx::GlContext* c = Context(); c != nullptr && !c->IsHeadless()) c->SwapBuffers();
}

std::vector<std::uint8_t> RenderHost::ReadScreenPixels() {
    gfx::Renderer* r = Renderer();
    if (r == nullptr) return {};
    // Selects the screen as the target without clearing it, so the read below gets the last drawn
    // image and the target size is that of the screen, not of a render texture.
    r->BeginFrame(nullptr, gfx::ClearFlags::None, Color::Black());
    return r->ReadPixels(0, 0, r->TargetWidth(), r->TargetHeight());
}

std::vector<std::uint8_t> RenderHost::ReadRenderTexture(gfx::RenderTexture& texture) {
    gfx::Renderer* r = Renderer();
    if (r == nullptr) return {};
    return r->ReadRenderTexture(texture);
}

}  // namespace engine
