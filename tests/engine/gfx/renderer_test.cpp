#include "engine/gfx/renderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/log.h"
#include "engine/gfx/gl_context.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "gfx_test_util.h"

namespace {

using namespace engine;
using namespace engine::gfx;
using gfxtest::At;
using gfxtest::Near;
using gfxtest::Rgba;

const Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);
constexpr Rgba kGreyPx{128, 128, 128, 255};

// A perspective camera at (0, 0, -3) looking along +z.
void LookFromFront(Renderer& r, float aspect = 1.0f) {
    const Vector3 eye(0, 0, -3);
    r.SetCamera(glm::lookAtLH(eye, Vector3(0, 0, 0), Vector3(0, 1, 0)),
                glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.1f, 100.0f), eye);
}

struct CubeCase {
    const char* name;
    ShaderKind kind;
    Vector3 lightDirection;
    bool fog;
    Rgba centre;
};

void PrintTo(const CubeCase& c, std::ostream* os) { *os << c.name; }

class CubeShading : public ::testing::TestWithParam<CubeCase> {};

TEST_P(CubeShading, RedCubeAtCentreGreyAtCorners) {
    GFX_REQUIRE_CONTEXT(ctx, 64, 64);
    const CubeCase& c = GetParam();
    Renderer r(*ctx);
    ASSERT_TRUE(r.IsValid());
    SceneLighting lighting;
    lighting.lightDirection = c.lightDirection;
    lighting.ambient = Color(0.2f, 0.2f, 0.2f);
    lighting.fog = c.fog;
    lighting.fogColor = Color(0, 0, 1);
    lighting.fogStart = 0.0f;
    lighting.fogEnd = 1.0f;
    r.SetLighting(lighting);
    const Mesh cube = Mesh::Cube();
    Material m(c.kind);
    m.color = Color::Red();
    r.BeginFrame(nullptr, ClearFlags::ColorAndDepth, kGrey);
    LookFromFront(r);
    r.DrawMesh(cube, 0, m, Matrix4x4(1.0f));
    const auto px = r.ReadPixels(0, 0, 64, 64);
    ASSERT_EQ(px.size(), 64u * 64u * 4u);
    EXPECT_TRUE(Near(At(px, 64, 32, 32), c.centre, 3));
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) {
        EXPECT_TRUE(Near(At(px, 64, x, y), kGreyPx, 1)) << "corner " << x << "," << y;
    }
    EXPECT_EQ(r.Stats().drawCalls, 1);
    EXPECT_EQ(r.Stats().triangles, 12);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CubeShading,
    ::testing::Values(CubeCase{"Unlit", ShaderKind::Unlit, {0, 0, 1}, false, {255, 0, 0, 255}},
                      // Light travelling away from the camera hits the visible face head-on: ambient + 1, clamped.
                      CubeCase{"LitFacingLight", ShaderKind::Lit, {0, 0, 1}, false, {255, 0, 0, 255}},
                      // Light from behind the cube leaves the visible face with the ambient term only.
                      CubeCase{"LitFromBehind", ShaderKind::Lit, {0, 0, -1}, false, {51, 0, 0, 255}},
                      // Fog that is complete at 1 m turns everything at 2.5 m into the fog colour.
                      CubeCase{"FoggedUnlit", ShaderKind::Unlit, {0, 0, 1}, true, {0, 0, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CullCase {
    const char* name;
    CullMode cull;
    bool seesCube;
};

void PrintTo(const CullCase& c, std::ostream* os) { *os << c.name; }

class InsideCube : public ::testing::TestWithParam<CullCase> {};

// A camera inside a cube faces only its inside (back) faces: culled by default, visible when culling is off or
// reversed. The visible cases prove the faces really are in view.
TEST_P(InsideCube, BackFacesAreCulled) {
    GFX_REQUIRE_CONTEXT(ctx, 32, 32);
    Renderer r(*ctx);
    const Mesh cube = Mesh::Cube();
    Material m(ShaderKind::Unlit);
    m.color = Color::Red();
    m.cull = GetParam().cull;
    r.BeginFrame(nullptr, ClearFlags::ColorAndDepth, kGrey);
    r.SetCamera(glm::lookAtLH(Vector3(0), Vector3(0, 0, 1), Vector3(0, 1, 0)),
                glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.1f, 100.0f), Vector3(0));
    r.DrawMesh(cube, 0, m, glm::scale(Matrix4x4(1.0f), Vector3(4.0f)));
    const auto px = r.ReadPixels(0, 0, 32, 32);
    const Rgba want = GetParam().seesCube ? Rgba{255, 0, 0, 255} : kGreyPx;
    EXPECT_TRUE(Near(At(px, 32, 16, 16), want, 1));
}

INSTANTIATE_TEST_SUITE_P(Modes, InsideCube,
                         ::testing::Values(CullCase{"Back", CullMode::Back, false},
                                           CullCase{"Off", CullMode::Off, true},
                                           CullCase{"Front", CullMode::Front, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An orthographic camera into a render texture: a quad in the upper right quadrant of the view shows up there in the
// read-back image (x right, y up, rows top-down).
TEST(RendererTarget, OrthographicIntoRenderTexture) {
    GFX_REQUIRE_CONTEXT(ctx, 16, 16);
    Renderer r(*ctx);
    RenderTexture rt(32, 32);
    const Mesh quad = Mesh::Quad();
    Material green(ShaderKind::Unlit);
    green.color = Color::Green();
    r.BeginFrame(&rt, ClearFlags::ColorAndDepth, Color::Blue());
    EXPECT_EQ(r.TargetWidth(), 32);
    const Vector3 eye(0, 0, -5);
    r.SetCamera(glm::lookAtLH(eye, Vector3(0), Vector3(0, 1, 0)), glm::orthoLH_NO(-2.f, 2.f, -2.f, 2.f, 0.1f, 10.f),
                eye);
    Matrix4x4 model = glm::translate(Matrix4x4(1.0f), Vector3(1, 1, 0));
    model = glm::scale(model, Vector3(2, 2, 1));
    r.DrawMesh(quad, 0, green, model);
    const auto px = r.ReadRenderTexture(rt);
    ASSERT_EQ(px.size(), 32u * 32u * 4u);
    EXPECT_TRUE(Near(At(px, 32, 24, 8), {0, 255, 0, 255}, 1));   // upper right
    EXPECT_TRUE(Near(At(px, 32, 8, 8), {0, 0, 255, 255}, 1));    // upper left
    EXPECT_TRUE(Near(At(px, 32, 24, 24), {0, 0, 255, 255}, 1));  // lower right
}

// What a camera drew into a render texture can be shown by a material (minimap, photo preview).
TEST(RendererTarget, RenderTextureSamplesAsTexture) {
    GFX_REQUIRE_CONTEXT(ctx, 32, 32);
    Renderer r(*ctx);
    auto rt = std::make_shared<RenderTexture>(8, 8);
    r.BeginFrame(rt.get(), ClearFlags::ColorAndDepth, Color(1, 1, 0));
    r.EndFrame();
    const Mesh quad = Mesh::Quad();
    Material show(ShaderKind::Unlit);
    show.mainTexture = rt;
    r.BeginFrame(nullptr, ClearFlags::ColorAndDepth, kGrey);
    LookFromFront(r);
    r.DrawMesh(quad, 0, show, Matrix4x4(1.0f));
    const auto px = r.ReadPixels(0, 0, 32, 32);
    EXPECT_TRUE(Near(At(px, 32, 16, 16), {255, 255, 0, 255}, 1));
    EXPECT_TRUE(Near(At(px, 32, 0, 0), kGreyPx, 1));
}

// Two cameras share one target: the second clears and draws only inside its viewport.
TEST(RendererTarget, ViewportClearKeepsOtherPixels) {
    GFX_REQUIRE_CONTEXT(ctx, 32, 32);
    Renderer r(*ctx);
    r.BeginFrame(nullptr, ClearFlags::ColorAndDepth, Color::Red());
    r.BeginFrame(nullptr, Rect{16, 0, 16, 32}, ClearFlags::ColorAndDepth, Color::Green());
    const auto px = r.ReadPixels(0, 0, 32, 32);
    EXPECT_TRUE(Near(At(px, 32, 4, 16), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(px, 32, 28, 16), {0, 255, 0, 255}, 0));
}

TEST(RendererTarget, ReadPixelsOutsideTargetIsAnError) {
    GFX_REQUIRE_CONTEXT(ctx, 16, 16);
    Renderer r(*ctx);
    LogCapture log;
    r.BeginFrame(nullptr, ClearFlags::ColorAndDepth, kGrey);
    EXPECT_TRUE(r.ReadPixels(8, 8, 16, 16).empty());
    EXPECT_TRUE(r.ReadPixels(0, 0, 0, 4).empty());
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "ReadPixels"));
    EXPECT_EQ(r.ReadPixels(8, 8, 8, 8).size(), 8u * 8u * 4u);
}

// Transparent draws are blended back-to-front whatever order they were queued in.
TEST(RendererQueues, TransparentDrawsSortBackToFront) {
    GFX_REQUIRE_CONTEXT(ctx, 32, 32);
    Renderer r(*ctx);
    const Mesh quad = Mesh::Quad();
    Material nearRed(ShaderKind::Unlit), farBlue(ShaderKind::Unlit);
    nearRed.color = Color(1, 0, 0, 0.5f);
    nearRed.SetTransparent(true);
    farBlue.color = Color(0, 0, 1, 1);
    farBlue.SetTransparent(true);
    r.BeginFrame(nullptr, ClearFlags::ColorAndDepth, Color::Black());
    LookFromFront(r);
    r.DrawMesh(quad, 0, nearRed, glm::translate(Matrix4x4(1.0f), Vector3(0, 0, -1)));
    r.DrawMesh(quad, 0, farBlue, glm::translate(Matrix4x4(1.0f), Vector3(0, 0, 1)));
    const auto px = r.ReadPixels(0, 0, 32, 32);
    EXPECT_TRUE(Near(At(px, 32, 16, 16), {128, 0, 128, 255}, 2));
}

// An opaque cube hides a line behind it; the line shows where nothing covers it.
TEST(RendererQueues, LinesAreDepthTestedCameraFacingStrips) {
    GFX_REQUIRE_CONTEXT(ctx, 64, 64);
    Renderer r(*ctx);
    const Mesh cube = Mesh::Cube();
    Material grey(ShaderKind::Unlit);
    grey.color = Color::Black();
    r.BeginFrame(nullptr, ClearFlags::ColorAndDepth, kGrey);
    LookFromFront(r);
    const std::vector<Vector3> points = {{-3, 0, 1}, {3, 0, 1}};
    r.DrawLines(points, 0.2f, Color::Green());
    r.DrawMesh(cube, 0, grey, Matrix4x4(1.0f));
    const auto px = r.ReadPixels(0, 0, 64, 64);
    EXPECT_TRUE(Near(At(px, 64, 32, 32), {0, 0, 0, 255}, 1));   // behind the cube
    EXPECT_TRUE(Near(At(px, 64, 4, 32), {0, 255, 0, 255}, 1));  // beside it
    EXPECT_TRUE(Near(At(px, 64, 4, 8), kGreyPx, 1));            // above the line
}

// Changing a mesh after it was drawn re-uploads it.
TEST(RendererQueues, ChangedMeshIsReuploaded) {
    GFX_REQUIRE_CONTEXT(ctx, 32, 32);
    Renderer r(*ctx);
    Mesh cube = Mesh::Cube();
    Material red(ShaderKind::Unlit);
    red.color = Color::Red();
    auto centre = [&] {
        r.BeginFrame(nullptr, ClearFlags::ColorAndDepth, kGrey);
        LookFromFront(r);
        r.DrawMesh(cube, 0, red, Matrix4x4(1.0f));
        return At(r.ReadPixels(0, 0, 32, 32), 32, 16, 16);
    };
    EXPECT_TRUE(Near(centre(), {255, 0, 0, 255}, 1));
    auto moved = cube.vertices();
    for (auto& v : moved) v.x += 100.0f;
    cube.SetVertices(moved);
    EXPECT_TRUE(Near(centre(), kGreyPx, 1));
}

TEST(RendererQueues, InvalidMeshDrawsNothingAndLogs) {
    GFX_REQUIRE_CONTEXT(ctx, 16, 16);
    Renderer r(*ctx);
    LogCapture log;
    Mesh broken;
    broken.name = "broken";
    broken.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    broken.SetTriangles({0, 1, 7});
    Material m(ShaderKind::Unlit);
    r.BeginFrame(nullptr, ClearFlags::ColorAndDepth, kGrey);
    LookFromFront(r);
    r.DrawMesh(broken, 0, m, Matrix4x4(1.0f));
    r.DrawMesh(broken, 3, m, Matrix4x4(1.0f));
    r.EndFrame();
    EXPECT_EQ(r.Stats().drawCalls, 0);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "'broken' cannot be drawn: submesh 0 index 7 is out of range"));
}

class Batch2D : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_ = gfxtest::SharedContext();
        if (ctx_ == nullptr) {
            if (gfxtest::InCi()) FAIL() << "no headless GL context (EGL) although CI=true";
            GTEST_SKIP() << "no headless GL context (EGL) on this machine";
        }
        ctx_->Resize(32, 32);
        r_ = std::make_unique<Renderer>(*ctx_);
        r_->BeginFrame(nullptr, ClearFlags::ColorAndDepth, kGrey);
    }
    Rgba Px(int x, int yFromTop) { return At(r_->ReadPixels(0, 0, 32, 32), 32, x, yFromTop); }

    GlContext* ctx_ = nullptr;
    std::unique_ptr<Renderer> r_;
};

TEST_F(Batch2D, HalfTransparentQuadBlendsAtItsAlpha) {
    r_->Begin2D(32, 32);
    r_->DrawQuad({0, 0, 32, 32}, {0, 0, 1, 1}, nullptr, Color(1, 0, 0, 0.5f));
    r_->End2D();
    // 0.5 x red + 0.5 x grey.
    EXPECT_TRUE(Near(Px(16, 16), {191, 64, 64, 255}, 2));
}

struct ClipCase {
    const char* name;
    float screen;  // 2D units across the 32-pixel target
    Rect clip;     // in 2D units; always the pixel square 8..24
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class Batch2DClip : public Batch2D, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(Batch2DClip, PixelsOutsideTheClipStayUntouched) {
    const ClipCase& c = GetParam();
    r_->Begin2D(c.screen, c.screen);
    r_->DrawQuad({0, 0, c.screen, c.screen}, {0, 0, 1, 1}, nullptr, Color::Blue(), c.clip);
    r_->End2D();
    const auto px = r_->ReadPixels(0, 0, 32, 32);
    EXPECT_TRUE(Near(At(px, 32, 16, 16), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(At(px, 32, 8, 8), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(At(px, 32, 23, 23), {0, 0, 255, 255}, 0));
    for (auto [x, y] : {std::pair{7, 16}, {24, 16}, {16, 7}, {16, 24}, {0, 0}, {31, 31}}) {
        EXPECT_TRUE(Near(At(px, 32, x, y), kGreyPx, 0)) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, Batch2DClip,
                         ::testing::Values(ClipCase{"Pixels", 32.0f, Rect{8, 8, 16, 16}},
                                           ClipCase{"HalfScale", 16.0f, Rect{4, 4, 8, 8}}),
                         [](const auto& info) { return std::string(info.param.name); });

// uv (0, 0) is the texture's lower-left pixel; uv rectangles pick sub-images.
TEST_F(Batch2D, TexturedQuadSamplesInUvOrder) {
    Texture2D tex(2, 2);
    tex.SetFilterMode(FilterMode::Point);
    tex.SetPixel32(0, 0, {255, 0, 0, 255});    // lower left
    tex.SetPixel32(1, 0, {0, 255, 0, 255});    // lower right
    tex.SetPixel32(0, 1, {0, 0, 255, 255});    // upper left
    tex.SetPixel32(1, 1, {255, 255, 0, 255});  // upper right
    tex.Apply();
    r_->Begin2D(32, 32);
    r_->DrawQuad({0, 0, 16, 32}, {0, 0, 1, 1}, &tex, Color::White());
    r_->DrawQuad({16, 0, 16, 32}, {0.5f, 0.5f, 0.5f, 0.5f}, &tex, Color::White());  // upper right texel only
    r_->End2D();
    const auto px = r_->ReadPixels(0, 0, 32, 32);
    EXPECT_TRUE(Near(At(px, 32, 2, 30), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(px, 32, 14, 30), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(At(px, 32, 2, 2), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(At(px, 32, 24, 16), {255, 255, 0, 255}, 0));
}

// Text glyphs: the texture's alpha masks the colour; its rgb does not matter.
TEST_F(Batch2D, AlphaMaskUsesTextureAlphaOnly) {
    Texture2D mask(2, 1);
    mask.SetFilterMode(FilterMode::Point);
    mask.SetPixel32(0, 0, {255, 255, 255, 0});
    mask.SetPixel32(1, 0, {0, 0, 0, 255});
    mask.Apply();
    r_->Begin2D(32, 32);
    r_->DrawQuad({0, 0, 32, 32}, {0, 0, 1, 1}, &mask, Color::Green(), std::nullopt, QuadMode::AlphaMask);
    r_->End2D();
    const auto px = r_->ReadPixels(0, 0, 32, 32);
    EXPECT_TRUE(Near(At(px, 32, 4, 16), kGreyPx, 0));
    EXPECT_TRUE(Near(At(px, 32, 28, 16), {0, 255, 0, 255}, 0));
}

// Rotated quads and free triangles land where their corners say.
TEST_F(Batch2D, CornersAndTriangles) {
    r_->Begin2D(32, 32);
    // A diamond around the centre.
    r_->DrawQuadCorners({Vector2(16, 4), Vector2(4, 16), Vector2(16, 28), Vector2(28, 16)},
                        {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}, nullptr, Color::Red());
    // A triangle in the lower-left corner.
    const std::vector<Vertex2D> tri = {{{0, 0}, {0, 0}, Color::Blue()},
                                       {{0, 6}, {0, 0}, Color::Blue()},
                                       {{6, 0}, {0, 0}, Color::Blue()}};
    r_->DrawTexturedTriangles(tri, nullptr);
    r_->End2D();
    const auto px = r_->ReadPixels(0, 0, 32, 32);
    EXPECT_TRUE(Near(At(px, 32, 16, 16), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(px, 32, 5, 5), kGreyPx, 0));            // outside the diamond, upper left
    EXPECT_TRUE(Near(At(px, 32, 1, 30), {0, 0, 255, 255}, 0));  // inside the triangle (lower left)
    EXPECT_TRUE(Near(At(px, 32, 30, 30), kGreyPx, 0));
}

// A second context can come and go; GPU objects used in both are remade where they are drawn.
TEST(RendererContexts, SecondContextAndSharedTexture) {
    GFX_REQUIRE_CONTEXT(ctx, 16, 16);
    auto tex = std::make_shared<Texture2D>(1, 1);
    tex->SetPixel32(0, 0, {0, 255, 0, 255});
    tex->Apply();
    const Mesh quad = Mesh::Quad();
    Material m(ShaderKind::Unlit);
    m.mainTexture = tex;
    auto draw = [&](GlContext& c) {
        Renderer r(c);
        r.BeginFrame(nullptr, ClearFlags::ColorAndDepth, kGrey);
        LookFromFront(r);
        r.DrawMesh(quad, 0, m, Matrix4x4(1.0f));
        return At(r.ReadPixels(0, 0, 16, 16), 16, 8, 8);
    };
    {
        auto second = GlContext::CreateHeadless(16, 16);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->IsHeadless());
        EXPECT_EQ(second->SdlWindow(), nullptr);
        EXPECT_EQ(GlContext::Current(), second.get());
        EXPECT_TRUE(Near(draw(*second), {0, 255, 0, 255}, 0));
    }
    ctx->MakeCurrent();
    EXPECT_TRUE(Near(draw(*ctx), {0, 255, 0, 255}, 0));
}

}  // namespace
