#pragma once
// An OpenGL 3.3 core context: headless (EGL, drawing into an offscreen framebuffer) or an SDL2 window.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine::gfx {

class GlContext {
public:
    // Creates an offscreen context (EGL surfaceless, or a pbuffer on the default display) drawing into a
    // framebuffer of width x height. Logs an error and returns nullptr when no EGL driver can make one.
    static std::unique_ptr<GlContext> CreateHeadless(int width, int height);
    // Opens an SDL2 window with a GL 3.3 core context. Logs an error and returns nullptr without a display (SDL's
    // offscreen/dummy drivers count as none unless SDL_VIDEODRIVER names them).
    static std::unique_ptr<GlContext> CreateWindow(const std::string& title, int width, int height, bool resizable,
                                                   bool vsync);
    // The context current on this thread (made by this class), or nullptr.
    static GlContext* Current();

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes this context current on the calling thread; false (and a log line) on failure.
    bool MakeCurrent();
    // Presents the back buffer (window); a no-op headless.
    void SwapBuffers();
    // Drawable size in pixels (window: as the OS reports it now; headless: the offscreen framebuffer).
    int Width() const;
    int Height() const;
    // Headless: reallocates the offscreen framebuffer; window: resizes the window.
    void Resize(int width, int height);
    bool IsHeadless() const { return headless_; }
    // The SDL window, or nullptr headless.
    SDL_Window* SdlWindow() const { return window_; }
    // The framebuffer that "no target" draws into (0 for a window, the offscreen framebuffer headless).
    unsigned int DefaultFramebuffer() const { return defaultFbo_; }
    // A process-unique id; GPU objects remember it so they are re-created in another context.
    std::uint64_t Id() const { return id_; }
    // "OpenGL <version> / <renderer>" for logs.
    std::string Description() const;

private:
    GlContext() = default;
    bool CreateOffscreenFramebuffer(int width, int height);
    void DestroyOffscreenFramebuffer();

    bool headless_ = true;
    std::uint64_t id_ = 0;
    int width_ = 0, height_ = 0;
    unsigned int defaultFbo_ = 0, colorRb_ = 0, depthRb_ = 0;
    // EGL handles (headless), kept opaque here.
    void* eglDisplay_ = nullptr;
    void* eglContext_ = nullptr;
    void* eglSurface_ = nullptr;
    // SDL (window).
    SDL_Window* window_ = nullptr;
    void* sdlContext_ = nullptr;
};

// The id of the context current on this thread, or 0.
std::uint64_t CurrentContextId();

}  // namespace engine::gfx
