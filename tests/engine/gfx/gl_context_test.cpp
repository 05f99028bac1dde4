#include "engine/gfx/gl_context.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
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
    EXPECT_NE(ctx->DefaultFramebuffer(), 0u);
    EXPECT_NE(ctx->Description().find("OpenGL"), std::string::npos);
    ctx->SwapBuffers();  // a no-op headless
    LogCapture log;
    ctx->Resize(0, 10);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "resize to 0x10 refused"));
    EXPECT_EQ(ctx->Width(), 40);
}

TEST(GlContext, InvalidHeadlessSizesAreRefused) {
    LogCapture log;
    for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {20000, 10}}) {
        EXPECT_EQ(GlContext::CreateHeadless(w, h), nullptr) << w << "x" << h;
    }
    EXPECT_EQ(log.Count("is invalid"), 3);
}

}  // namespace
