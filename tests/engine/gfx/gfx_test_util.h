#pragma once
// Shared headless GL context for the renderer tests, and pixel helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/gfx/gl_context.h"

namespace gfxtest {

// One context for the whole test program (nullptr when EGL cannot make one).
inline engine::gfx::GlContext* SharedContext() {
    static std::unique_ptr<engine::gfx::GlContext> ctx = engine::gfx::GlContext::CreateHeadless(64, 64);
    if (ctx) ctx->MakeCurrent();
    return ctx.get();
}

inline bool InCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

struct Rgba {
    int r, g, b, a;
};

// Pixel (x, y) with y counted from the top row, of top-down RGBA8 rows.
inline Rgba At(const std::vector<std::uint8_t>& px, int width, int x, int yFromTop) {
    const std::size_t i = (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

inline ::testing::AssertionResult Near(Rgba got, Rgba want, int tolerance) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b)) {
        return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                             << want.r << ", " << want.g << ", " << want.b << ") +-" << tolerance;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace gfxtest

// Declares `ctx` (the shared context sized width x height) or skips / fails the test when EGL has no context:
// with CI=true a missing context is a failure.
#define GFX_REQUIRE_CONTEXT(ctx, width, height)                                                \
    engine::gfx::GlContext* ctx = gfxtest::SharedContext();                                    \
    if (ctx == nullptr) {                                                                      \
        if (gfxtest::InCi()) FAIL() << "no headless GL context (EGL) although CI=true";       \
        GTEST_SKIP() << "no headless GL context (EGL) on this machine";                        \
    }                                                                                          \
    ctx->Resize(width, height)
