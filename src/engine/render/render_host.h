#pragma once
// The GL side of the current engine: the context rendering goes to (an app window or a headless offscreen
// framebuffer) and the renderer on it. Without a context (test worlds that do not ask for one) the render pass
// draws nothing, but visibility, GUI records and camera queries still work.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
namespace gfx {
class GlContext;
class Renderer;
class RenderTexture;
}  // namespace gfx

class RenderHost {
public:
    // Creates an offscreen (EGL) context of width x height for the current engine; false (logged) when none can
    // be made.
    static bool EnableHeadless(int width, int height);
    // Renders into this context (a window or headless one) from now on; the host owns it until the engine ends.
    static bool UseContext(std::unique_ptr<gfx::GlContext> context);
    // Drops the renderer and context.
    static void Disable();
    static bool HasContext();
    static gfx::GlContext* Context();
    static gfx::Renderer* Renderer();
    // Screen size in pixels: the context's drawable, else ui::Screen's size.
    static int ScreenWidth();
    static int ScreenHeight();
    // Resizes the headless framebuffer (a window resizes itself) and the UI screen.
    static void Resize(int width, int height);
    // Presents the frame of a window — the app calls it after each engine frame (headless: nothing to do, the
    // GUI pass ends an offscreen frame).
    static void Present();
    // RGBA8 pixels of the screen as last drawn, rows top-down; empty without a context.
    static std::vector<std::uint8_t> ReadScreenPixels();
    // RGBA8 pixels of a render texture, rows top-down; empty without a context.
    static std::vector<std::uint8_t> ReadRenderTexture(gfx::RenderTexture& texture);
};

}  // namespace engine
