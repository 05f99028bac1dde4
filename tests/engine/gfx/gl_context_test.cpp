/*
 * Covers the creation of GL contexts, headless and windowed. The headless tests check the reported
 * size, the framebuffer and the refusal of bad sizes; the window tests steer SDL through
 * environment variables that ScopedEnv sets before CreateWindow and puts back at the end of the
 * test. LogCapture is created ahead of the call whose messages are looked up in it. The window
 * tests skip when CreateWindow's outcome shows that the machine's video setup does not fit them.
 */
#include "engine/gfx/gl_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/gfx/renderer.h"
#include "gfx_test_util.h"

namespace {

using namespace engine;
using namespace engine::gfx;

TEST(GlContext, HeadlessSizeAndResize) {
    GFX_REQUIRE_CONTEXT(ctx, 40, 30);
    EXPECT_TRUE(ctx->IsHeadless());
    EXPECT_EQ(ctx->SdlWindow(), nullptr);
    EXPECT_EQ(ctx->Width(), 40);
    EXPECT_EQ(ctx->Height(), 30);
    // In OpenGL, name 0 is the framebuffer the window system supplies, so a non-zero name means
    // headless drawing goes to a framebuffer object.
    EXPECT_NE(ctx->DefaultFramebuffer(), 0u);
    EXPECT_NE(ctx->Description().find("OpenGL"), std::string::npos);
    ctx->SwapBuffers();  // a no-op headless
    LogCapture log;
    ctx->Resize(0, 10);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "resize to 0x10 refused"));
    // A refused resize leaves the old size in force.
    EXPECT_EQ(ctx->Width(), 40);
}

TEST(GlContext, InvalidHeadlessSizesAreRefused) {
    LogCapture log;
    // std::pair on the first element fixes the list's element type; the bare braces after it
    // convert to that type.
    for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {20000, 10}}) {
        EXPECT_EQ(GlContext::CreateHeadless(w, h), nullptr) << w << "x" << h;
    }
    EXPECT_EQ(log.Count("is invalid"), 3);
}

}  // namespace

namespace {

using namespace engine;
using namespace engine::gfx;

// Sets or clears environment variables for one scope.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
        for (auto [name, value] : vars) {
            const char* old = std::getenv(name);
            // Copied into a string because a later setenv or unsetenv may invalidate the pointer
            // from getenv. nullopt records "was not set", which differs from set but empty.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        }
    }
    ~ScopedEnv() {
        for (auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(GlContextWindow, NoDisplayIsAClearError) {
    // SDL_VIDEODRIVER is cleared too, or a driver chosen in the caller's environment could open a
    // window without a display.
    ScopedEnv env({{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}});
    LogCapture log;
    auto ctx = GlContext::CreateWindow("parksim", 64, 48, false, false);
    if (ctx != nullptr) GTEST_SKIP() << "this machine has a video device SDL can open without a display";
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "cannot open a window"));
}

// The window path on SDL's offscreen driver: same renderer, drawable size, read-back of the back buffer.
TEST(GlContextWindow, OffscreenDriverWindowRenders) {
    ScopedEnv env({{"SDL_VIDEODRIVER", "offscreen"}});
    auto ctx = GlContext::CreateWindow("parksim", 48, 32, true, false);
    if (ctx == nullptr) GTEST_SKIP() << "SDL's offscreen driver has no GL here";
    EXPECT_FALSE(ctx->IsHeadless());
    EXPECT_NE(ctx->SdlWindow(), nullptr);
    EXPECT_EQ(ctx->Width(), 48);
    EXPECT_EQ(ctx->Height(), 32);
    {
        // The inner scope destroys the renderer while ctx still exists and before the shared
        // context is made current.
        Renderer r(*ctx);
        r.BeginFrame(nullptr, ClearFlags::ColorAndDepth, Color::Green());
        // Read before SwapBuffers: the back buffer's contents are undefined after a swap.
        const auto px = r.ReadPixels(0, 0, 48, 32);
        ASSERT_EQ(px.size(), 48u * 32u * 4u);
        EXPECT_TRUE(gfxtest::Near(gfxtest::At(px, 48, 10, 10), {0, 255, 0, 255}, 0));
        ctx->SwapBuffers();
    }
    // The shared headless context stays usable afterwards.
    if (auto* shared = gfxtest::SharedContext()) {
        EXPECT_TRUE(shared->MakeCurrent());
    }
}

}  // namespace
