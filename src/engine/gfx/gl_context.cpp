/*
 * Creates OpenGL 3.3 core contexts, either offscreen through EGL or in an SDL2 window, and tracks
 * which one is current on each thread. Both factories build the native handles first, then hand
 * them to a GlContext that registers its id, makes itself current and cleans up in its destructor
 * if a later step fails. A mutex-guarded registry maps ids to live contexts, so a GPU object that
 * remembers only an id can have its GL names deleted in the context that owns them. Headless
 * contexts draw into their own framebuffer object, which needs the context current whenever it is
 * built or deleted.
 */
#include "engine/gfx/gl_context.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/base/log.h"
#include "engine/gfx/gl_internal.h"

namespace engine::gfx {
namespace {

// GL currency is per thread, so this is too. MakeCurrent sets it and the destructor clears it;
// switching contexts behind MakeCurrent's back would leave it stale.
thread_local GlContext* tCurrent = nullptr;
// Starts at 1 because 0 means "no context". Ids are not reused, so an id kept after its context
// died cannot match a newer context, as a reused address could.
std::atomic<std::uint64_t> gNextId{1};

// Live contexts by id, so destructors of GPU objects can find the context their names belong to.
std::mutex gRegistryMutex;
// Call only with gRegistryMutex held. The function-local static is built on first use, so it does
// not depend on the initialisation order of other globals.
std::map<std::uint64_t, GlContext*>& Registry() {
    static std::map<std::uint64_t, GlContext*> registry;
    return registry;
}

// A null ctx removes the entry; the destructor uses this form.
void Register(std::uint64_t id, GlContext* ctx) {
    std::lock_guard lock(gRegistryMutex);
    if (ctx != nullptr) {
        Registry()[id] = ctx;
    } else {
        Registry().erase(id);
    }
}

// Call right after the failing EGL call: eglGetError reports the latest call on this thread and
// resets the code. EGL_BAD_ALLOC, for example, reads "eglMakeCurrent failed (EGL error 0x3003)".
std::string EglErrorText(const char* what) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + buf + ")";
}

// Opens and initialises an EGL display: Mesa's surfaceless platform first, the default display second.
EGLDisplay OpenDisplay(bool& surfaceless) {
    // Querying EGL_NO_DISPLAY lists the client extensions, which are known before any display is
    // open. The platform entry point may be used only if they name it.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (epoxy_extension_in_string(clientExt, "EGL_MESA_platform_surfaceless") &&
        (epoxy_extension_in_string(clientExt, "EGL_EXT_platform_base") ||
         epoxy_extension_in_string(clientExt, "EGL_KHR_platform_base"))) {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) {
            surfaceless = true;
            return d;
        }
    }
    // Reached both when the surfaceless extensions are absent and when that display fails to
    // initialise.
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) {
        surfaceless = false;
        return d;
    }
    return EGL_NO_DISPLAY;
}

}  // namespace

// Looks the id up and switches to its context only if another one is current. Id 0, an id whose
// context is gone and a failed switch all return without calling fn, so callers must not rely on
// fn having run.
void internal::RunInContext(std::uint64_t contextId, const std::function<void()>& fn) {
    if (contextId == 0) return;
    GlContext* owner = nullptr;
    {
        // The lock covers only the lookup. The mutex is not recursive, so holding it while fn runs
        // would deadlock if fn created or destroyed a context, since both go through Register.
        std::lock_guard lock(gRegistryMutex);
        auto it = Registry().find(contextId);
        if (it != Registry().end()) owner = it->second;
    }
    if (owner == nullptr) return;
    GlContext* previous = tCurrent;
    if (previous != owner && !owner->MakeCurrent()) return;
    fn();
    if (previous != nullptr && previous != owner) previous->MakeCurrent();
}

GlContext* GlContext::Current() { return tCurrent; }

std::uint64_t CurrentContextId() { return tCurrent != nullptr ? tCurrent->Id() : 0; }

std::unique_ptr<GlContext> GlContext::CreateHeadless(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        LogError("GlContext: headless size " + std::to_string(width) + "x" + std::to_string(height) + " is invalid");
        return nullptr;
    }
    bool surfaceless = false;
    EGLDisplay display = OpenDisplay(surfaceless);
    if (display == EGL_NO_DISPLAY) {
        LogError("GlContext: no EGL display (neither surfaceless nor default); is Mesa's EGL driver installed?");
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        LogError("GlContext: " + EglErrorText("eglBindAPI(EGL_OPENGL_API)"));
        return nullptr;
    }
    // The first pass asks for a config that can back a pbuffer, needed below when the driver
    // cannot bind a context without a surface. The second pass (0) drops that demand.
    const EGLint surfaceTypes[] = {EGL_PBUFFER_BIT, 0};
    EGLConfig config = nullptr;
    EGLint count = 0;
    for (EGLint surfaceType : surfaceTypes) {
        const EGLint attribs[] = {EGL_SURFACE_TYPE, surfaceType == 0 ? EGL_DONT_CARE : surfaceType,
                                  EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_NONE};
        if (eglChooseConfig(display, attribs, &config, 1, &count) && count > 0) break;
        if (surfaceless && surfaceType == 0) break;
    }
    if (count <= 0) {
        LogError("GlContext: no EGL config with desktop OpenGL support");
        return nullptr;
    }
    const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, ctxAttribs);
    if (context == EGL_NO_CONTEXT) {
        LogError("GlContext: " + EglErrorText("eglCreateContext(OpenGL 3.3 core)"));
        return nullptr;
    }
    // With EGL_KHR_surfaceless_context the surface stays EGL_NO_SURFACE. Otherwise a 1x1 pbuffer
    // exists just to make the context bindable; its size does not matter because drawing goes to
    // the offscreen framebuffer.
    EGLSurface surface = EGL_NO_SURFACE;
    const bool canSurfaceless =
        epoxy_extension_in_string(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    if (!canSurfaceless) {
        const EGLint pbAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, pbAttribs);
        if (surface == EGL_NO_SURFACE) {
            LogError("GlContext: " + EglErrorText("eglCreatePbufferSurface"));
            // No GlContext owns the handle yet, so it is destroyed by hand here.
            eglDestroyContext(display, context);
            return nullptr;
        }
    }
    // From here on the object owns the handles: each later "return nullptr" runs the destructor,
    // which unregisters the id and frees the surface and context.
    std::unique_ptr<GlContext> ctx(new GlContext());
    ctx->headless_ = true;
    ctx->id_ = gNextId++;
    ctx->eglDisplay_ = display;
    ctx->eglContext_ = context;
    ctx->eglSurface_ = surface;
    Register(ctx->id_, ctx.get());
    if (!ctx->MakeCurrent()) return nullptr;
    // epoxy reports the version as major * 10 + minor, so 3.3 is 33. It asks the current context,
    // hence the check comes after MakeCurrent.
    if (epoxy_gl_version() < 33) {
        LogError("GlContext: the EGL driver gave OpenGL " + std::to_string(epoxy_gl_version()) + ", 3.3 is needed");
        return nullptr;
    }
    if (!ctx->CreateOffscreenFramebuffer(width, height)) return nullptr;
    return ctx;
}

std::unique_ptr<GlContext> GlContext::CreateWindow(const std::string& title, int width, int height, bool resizable,
                                                   bool vsync) {
    // SDL counts initialisations per subsystem. Each failure path below pays this one back with
    // SDL_QuitSubSystem, until the GlContext exists and its destructor does so.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogError(std::string("GlContext: cannot open a window (no display?): ") + SDL_GetError());
        return nullptr;
    }
    // Without a display SDL falls back to its offscreen driver; that is no window, unless asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    // With the variable unset, the "offscreen" driver is refused; with SDL_VIDEODRIVER=offscreen
    // the names match and the window is created.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        (asked == nullptr || std::strcmp(asked, driver) != 0)) {
        LogError("GlContext: cannot open a window: no display (SDL fell back to its '" + std::string(driver) +
                 "' driver); run headless instead");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The attributes must be set before SDL_CreateWindow, since the window's pixel format is
    // chosen from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Anti-aliased edges where the machine allows: a 4x multisampled window on a graphics card; a plain one where
    // that fails and on a software rasteriser (which would shade every pixel four times on the CPU).
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    SDL_GLContext gl = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    // The renderer name can be read only while a context is current, so the trial context is bound
    // first.
    if (gl != nullptr && SDL_GL_MakeCurrent(window, gl) == 0) {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string rasteriser = name != nullptr ? name : "";
        if (rasteriser.find("llvmpipe") != std::string::npos || rasteriser.find("softpipe") != std::string::npos ||
            rasteriser.find("swrast") != std::string::npos) {
            // Unbind before deleting, then null gl so that the plain-window path below runs.
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(gl);
            gl = nullptr;
        }
    }
    // Taken when the window, its context or the renderer check failed. The window is replaced too,
    // because its multisampled pixel format is fixed at creation.
    if (gl == nullptr) {
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        gl = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    }
    if (window == nullptr) {
        LogError(std::string("GlContext: SDL_CreateWindow failed: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (gl == nullptr) {
        LogError(std::string("GlContext: no OpenGL 3.3 core context for the window: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<GlContext> ctx(new GlContext());
    ctx->headless_ = false;
    ctx->id_ = gNextId++;
    ctx->window_ = window;
    ctx->sdlContext_ = gl;
    Register(ctx->id_, ctx.get());
    // On failure the destructor releases the context, the window and the SDL subsystem.
    if (!ctx->MakeCurrent()) return nullptr;
    // The swap interval applies to the current context, so this follows MakeCurrent. A refusal is
    // only a warning, and only if vsync was requested.
    if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0 && vsync) {
        LogWarning(std::string("GlContext: vsync not available: ") + SDL_GetError());
    }
    return ctx;
}

GlContext::~GlContext() {
    // Unregister first, so RunInContext can no longer find this context while it is being torn
    // down.
    Register(id_, nullptr);
    GlContext* previous = tCurrent;
    if (headless_) {
        if (eglContext_ != nullptr) {
            auto display = static_cast<EGLDisplay>(eglDisplay_);
            // The framebuffer and renderbuffer names belong to this context, so it must be current
            // while they are deleted.
            eglMakeCurrent(display, static_cast<EGLSurface>(eglSurface_), static_cast<EGLSurface>(eglSurface_),
                           static_cast<EGLContext>(eglContext_));
            DestroyOffscreenFramebuffer();
            // EGL defers destroying a context that is still current; unbinding it first lets
            // eglDestroyContext free it at once.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (eglSurface_ != nullptr) eglDestroySurface(display, static_cast<EGLSurface>(eglSurface_));
            eglDestroyContext(display, static_cast<EGLContext>(eglContext_));
            // The display stays initialised: other contexts of this process may share it.
        }
    } else {
        // The context goes before the window it was created for, and the subsystem reference last.
        if (sdlContext_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext_));
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    tCurrent = nullptr;
    // Destroying this context unbound whatever was current; give the thread back the one it had.
    if (previous != nullptr && previous != this) previous->MakeCurrent();
}

// tCurrent changes only after the native call succeeds, so a failed switch leaves the earlier
// record in place.
bool GlContext::MakeCurrent() {
    if (headless_) {
        auto surface = static_cast<EGLSurface>(eglSurface_);
        if (!eglMakeCurrent(static_cast<EGLDisplay>(eglDisplay_), surface, surface,
                            static_cast<EGLContext>(eglContext_))) {
            LogError("GlContext: " + EglErrorText("eglMakeCurrent"));
            return false;
        }
    } else if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(sdlContext_)) != 0) {
        LogError(std::string("GlContext: SDL_GL_MakeCurrent failed: ") + SDL_GetError());
        return false;
    }
    tCurrent = this;
    return true;
}

// Headless, this context stays current afterwards; the one that was current before is not
// restored.
void GlContext::SwapBuffers() {
    if (!headless_) {
        SDL_GL_SwapWindow(window_);
        return;
    }
    // Offscreen there is no swap to end the frame: finish it here, or the driver keeps queueing every frame's
    // commands and stream buffers (memory grows without bound over a long run).
    MakeCurrent();
    glFinish();
}

// A window is measured in drawable pixels, which can exceed its size in screen units on a high-DPI
// display: 800 units at 2x scale give 1600. Resize passes screen units for a window.
int GlContext::Width() const {
    if (headless_) return width_;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlContext::Height() const {
    if (headless_) return height_;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void GlContext::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        LogError("GlContext: resize to " + std::to_string(width) + "x" + std::to_string(height) + " refused");
        return;
    }
    if (!headless_) {
        SDL_SetWindowSize(window_, width, height);
        return;
    }
    // Reallocating would discard the image, so an unchanged size keeps it.
    if (width == width_ && height == height_) return;
    GlContext* previous = tCurrent;
    MakeCurrent();
    // The framebuffer is rebuilt, not resized: its contents are lost and its name may change, so
    // callers should ask DefaultFramebuffer() again.
    DestroyOffscreenFramebuffer();
    CreateOffscreenFramebuffer(width, height);
    if (previous != nullptr && previous != this) previous->MakeCurrent();
}

// Reads the context current on the thread, so this one must be current for the text to describe
// it.
std::string GlContext::Description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("OpenGL ") + (version ? version : "?") + " / " + (renderer ? renderer : "?");
}

// Needs this context current. On success the new framebuffer stays bound and the size is recorded;
// on failure the names are deleted and width_ and height_ keep their old values.
bool GlContext::CreateOffscreenFramebuffer(int width, int height) {
    glGenFramebuffers(1, &defaultFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFbo_);
    glGenRenderbuffers(1, &colorRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    // Depth and stencil share one renderbuffer, attached to the combined attachment point.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogError("GlContext: offscreen framebuffer " + std::to_string(width) + "x" + std::to_string(height) +
                 " incomplete (status " + std::to_string(status) + ")");
        DestroyOffscreenFramebuffer();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void GlContext::DestroyOffscreenFramebuffer() {
    if (defaultFbo_ != 0) glDeleteFramebuffers(1, &defaultFbo_);
    if (colorRb_ != 0) glDeleteRenderbuffers(1, &colorRb_);
    if (depthRb_ != 0) glDeleteRenderbuffers(1, &depthRb_);
    // Zeroed names make a repeated call harmless: after a failed CreateOffscreenFramebuffer has
    // cleaned up, the destructor calls this again and deletes nothing.
    defaultFbo_ = colorRb_ = depthRb_ = 0;
}

}  // namespace engine::gfx
