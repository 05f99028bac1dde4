/*
 * Renders small scenes to a 64 by 48 offscreen screen and checks the pixels read back, along with
 * the camera, GUI, culling and material state around them. HeadlessRender tests share one cycle:
 * the body sets up cameras and objects, Frame steps the world and copies the screen into pixels_,
 * and Screen reads that copy, so a change shows only after another Frame. The other tests create
 * just a World and query the objects. Image rows run from the top down but screen coordinates from
 * the bottom up, hence the conversions with kH - 1 - y.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/gfx/image_io.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/render/camera.h"
#include "engine/render/gui.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_host.h"
#include "engine/render/render_settings.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "render_test_support.h"

namespace {

using engine::Camera;
using engine::Color;
using engine::GameObject;
using engine::RenderHost;
using engine::Vector3;
using rendertest::Describe;
using rendertest::MakeCamera;
using rendertest::Near;
using rendertest::PixelAt;

constexpr int kW = 64, kH = 48;
// Differs from black, the colour of a screen no camera has drawn on, so a grey pixel shows that
// the camera cleared it.
const Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// An OnGui overlay as a fade would draw it: one texture over the whole screen.
class ScreenFader : public engine::Component {
    ENGINE_TYPE(ScreenFader)
    std::shared_ptr<engine::gfx::Texture2D> texture;
    float alpha = 0.5f;
    // Asks for the screen size on each call, so the rect fits whatever screen is current.
    // `texture` may stay null: the test without a context still expects a record for it.
    void OnGui() override {
        engine::gui::DrawTexture({0, 0, static_cast<float>(RenderHost::ScreenWidth()),
                                  static_cast<float>(RenderHost::ScreenHeight())},
                                 texture, Color(1, 1, 1, alpha));
    }
};
ENGINE_COMPONENT_NO_FIELDS(ScreenFader, engine::Component)

// Counts visibility messages.
class VisibilityProbe : public engine::Component {
    ENGINE_TYPE(VisibilityProbe)
    int becameVisible = 0, becameInvisible = 0;
    // These override nothing; Describe registers them under their names so that the messages can
    // reach them.
    void OnBecameVisible() { ++becameVisible; }
    void OnBecameInvisible() { ++becameInvisible; }
};
ENGINE_COMPONENT(VisibilityProbe, engine::Component)
void VisibilityProbe::Describe(engine::TypeBuilder<VisibilityProbe>& t) {
    t.Method("OnBecameVisible", &VisibilityProbe::OnBecameVisible);
    t.Method("OnBecameInvisible", &VisibilityProbe::OnBecameInvisible);
}

class HeadlessRender : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so a machine without
    // EGL reports failures, not skips. `world` is a member and already exists at this point.
    void SetUp() override {
        ASSERT_TRUE(RenderHost::EnableHeadless(kW, kH)) << "no EGL offscreen context on this machine";
    }
    rendertest::Rgba Screen(int x, int y) { return PixelAt(pixels_, kW, x, y); }
    void Frame() {
        world.Step();
        pixels_ = RenderHost::ReadScreenPixels();
        // Four bytes a pixel: 64 * 48 * 4 = 12,288. The empty result given without a context would
        // fail here.
        ASSERT_EQ(pixels_.size(), static_cast<size_t>(kW * kH * 4));
    }
    engine::testing::World world;
    std::vector<std::uint8_t> pixels_;
};

TEST_F(HeadlessRender, RedCubeBeforeGreyBackground) {
    MakeCamera(Vector3(0, 0, -5), kGrey);
    // The cube reaches from -1 to 1 on each axis, so its front face is 4 units from the camera. It
    // must cover the centre pixel (32, 24) and leave the corners free.
    rendertest::MakeCube(Vector3(0, 0, 0), Vector3(2, 2, 2), Color::Red());
    Frame();
    EXPECT_TRUE(Near(Screen(kW / 2, kH / 2), Color::Red())) << Describe(Screen(kW / 2, kH / 2));
    for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}})
        EXPECT_TRUE(Near(Screen(x, y), kGrey)) << x << "," << y << " " << Describe(Screen(x, y));
}

TEST_F(HeadlessRender, ObjectRightOfTheCameraDrawsOnTheRightOfTheScreen) {
    // Left-handed: +x is right on screen when looking along +z; +y is up.
    MakeCamera(Vector3(0, 0, -10), Color::Black());
    rendertest::MakeCube(Vector3(3, 2, 0), Vector3(1, 1, 1), Color::Green());
    Camera* cam = Camera::allCameras().front();
    // The middle of the screen is (32, 24), so a point right of and above the view axis must
    // exceed both. z is the depth along the view: from -10 to 0 makes 10.
    const Vector3 s = cam->WorldToScreenPoint(Vector3(3, 2, 0));
    EXPECT_GT(s.x, kW / 2.0f);
    EXPECT_GT(s.y, kH / 2.0f);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
    Frame();
    // Screen y is bottom-up, image rows top-down.
    const auto p = Screen(static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y));
    EXPECT_TRUE(Near(p, Color::Green())) << Describe(p);
}

TEST_F(HeadlessRender, OrthographicCameraIntoRenderTexture) {
    auto target = std::make_shared<engine::gfx::RenderTexture>(32, 32);
    Camera* cam = MakeCamera(Vector3(0, 0, -5), Color::Blue(), "Ortho");
    cam->orthographic = true;
    cam->orthographicSize = 1.0f;  // the view spans x, y in [-1, 1]
    // The target is square, so the half-height of 1 is also the half-width. With a target set, the
    // camera leaves the screen alone.
    cam->targetTexture = target;
    // Covers the left half of the view exactly.
    rendertest::MakeCube(Vector3(-0.5f, 0, 0), Vector3(1, 2, 1), Color::Green());
    Frame();
    const auto rt = RenderHost::ReadRenderTexture(*target);
    ASSERT_EQ(rt.size(), 32u * 32u * 4u);
    // Column x has its centre at (x + 0.5) / 16 - 1, so the cube's edge at 0 falls between columns
    // 15 and 16: 13 is at -0.16 and green, 18 at 0.16 and blue. The cube is as high as the view,
    // so rows near both ends must agree.
    for (int y : {1, 16, 30}) {
        EXPECT_TRUE(Near(PixelAt(rt, 32, 2, y), Color::Green())) << Describe(PixelAt(rt, 32, 2, y));
        EXPECT_TRUE(Near(PixelAt(rt, 32, 13, y), Color::Green())) << Describe(PixelAt(rt, 32, 13, y));
        EXPECT_TRUE(Near(PixelAt(rt, 32, 18, y), Color::Blue())) << Describe(PixelAt(rt, 32, 18, y));
        EXPECT_TRUE(Near(PixelAt(rt, 32, 30, y), Color::Blue())) << Describe(PixelAt(rt, 32, 30, y));
    }
    // No camera draws on the screen: it stays black.
    EXPECT_TRUE(Near(Screen(kW / 2, kH / 2), Color::Black()));
    // Rendering on demand works for a disabled camera too.
    cam->SetEnabled(false);
    target->name = "photo";
    // With the new background, red can only come from the Render call below, as no world step runs
    // in between. Pixel (30, 30) is in the half the cube leaves free.
    cam->backgroundColor = Color::Red();
    cam->Render();
    EXPECT_TRUE(Near(PixelAt(RenderHost::ReadRenderTexture(*target), 32, 30, 30), Color::Red()));
}

TEST_F(HeadlessRender, CamerasDrawInDepthOrderAndViewportsSplitTheScreen) {
    // Made before the left camera but given a greater depth, so creation order and drawing order
    // differ and allCameras has to sort.
    Camera* right = MakeCamera(Vector3(0, 0, -5), Color::Blue(), "Right");
    // x, y, width and height as fractions of the screen: 0.5 of 64 starts this half at column 32.
    right->rect = {0.5f, 0, 0.5f, 1};
    right->depth = 1;
    Camera* left = MakeCamera(Vector3(0, 0, -5), Color::Red(), "Left");
    left->rect = {0, 0, 0.5f, 1};
    // A full-screen overlay camera that only clears depth, drawn last, keeps both halves.
    Camera* overlay = MakeCamera(Vector3(0, 0, -5), Color::Green(), "Overlay");
    // If colour were cleared too, the green background would cover both halves.
    overlay->clearFlags = engine::CameraClearFlags::Depth;
    overlay->depth = 5;
    Frame();
    EXPECT_TRUE(Near(Screen(4, kH / 2), Color::Red())) << Describe(Screen(4, kH / 2));
    EXPECT_TRUE(Near(Screen(kW - 4, kH / 2), Color::Blue())) << Describe(Screen(kW - 4, kH / 2));
    auto order = Camera::allCameras();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], left);
    EXPECT_EQ(order[1], right);
    EXPECT_EQ(order[2], overlay);
}

TEST_F(HeadlessRender, SkyboxClearUsesTheSkyColourAndLightingShadesLitFaces) {
    Camera* cam = MakeCamera(Vector3(0, 0, -5), Color::Black());
    cam->clearFlags = engine::CameraClearFlags::Skybox;
    engine::RenderSettings::skyColor = Color(0.2f, 0.4f, 0.6f, 1);
    // Without ambient light nothing lights the face in the first frame, and in the second the
    // Light is the only source.
    engine::RenderSettings::ambientLight = Color(0, 0, 0, 1);
    auto* cube = rendertest::MakeCube(Vector3(0, 0, 0), Vector3(2, 2, 2), Color::White());
    cube->sharedMaterial()->shader = engine::gfx::ShaderKind::Lit;
    Frame();
    EXPECT_TRUE(Near(Screen(0, 0), Color(0.2f, 0.4f, 0.6f))) << Describe(Screen(0, 0));
    // No light and no ambient: the lit face is black.
    EXPECT_TRUE(Near(Screen(kW / 2, kH / 2), Color::Black())) << Describe(Screen(kW / 2, kH / 2));
    // A light shining straight at the face (along +z) lights it fully.
    auto* light = GameObject::Create("Sun")->AddComponent<engine::Light>();
    light->color = Color(1, 0.5f, 0.25f);
    Frame();
    EXPECT_TRUE(Near(Screen(kW / 2, kH / 2), Color(1, 0.5f, 0.25f), 10)) << Describe(Screen(kW / 2, kH / 2));
}

TEST_F(HeadlessRender, GuiTextureCoversTheScreenAtItsAlpha) {
    MakeCamera(Vector3(0, 0, -5), Color::Black());
    auto* fader = GameObject::Create("Fade")->AddComponent<ScreenFader>();
    fader->texture = std::make_shared<engine::gfx::Texture2D>(4, 4);  // white
    fader->alpha = 0.5f;
    Frame();
    ASSERT_EQ(engine::gui::FrameRecords().size(), 1u);
    // White at half alpha over black gives 0.5 * 1 + 0.5 * 0 = 0.5. Two opposite corners and the
    // centre stand for the whole screen.
    for (auto [x, y] : {std::pair{0, 0}, {kW / 2, kH / 2}, {kW - 1, kH - 1}}) {
        EXPECT_TRUE(Near(Screen(x, y), Color(0.5f, 0.5f, 0.5f), 3)) << Describe(Screen(x, y));
    }
    fader->alpha = 1.0f;
    Frame();
    EXPECT_TRUE(Near(Screen(kW / 2, kH / 2), Color::White(), 1));
    // A frame without the overlay leaves no record and no overlay.
    fader->gameObject()->SetActive(false);
    Frame();
    EXPECT_TRUE(engine::gui::FrameRecords().empty());
    EXPECT_TRUE(Near(Screen(kW / 2, kH / 2), Color::Black()));
}

TEST_F(HeadlessRender, UiTextLeavesTextColouredPixelsOnlyInsideItsRect) {
    MakeCamera(Vector3(0, 0, -5), Color::Black());
    auto* canvasGo = GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
    canvasGo->AddComponent<engine::ui::Canvas>();
    auto* textGo = GameObject::CreateWithTransform<engine::ui::RectTransform>("Label", canvasGo->transform());
    auto* rt = static_cast<engine::ui::RectTransform*>(textGo->transform());
    // Anchors and pivot at the parent's lower left corner turn position and size into a plain
    // rect: x from 4 to 44, y from 4 to 28, counted from the bottom.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({4, 4});
    rt->SetSizeDelta({40, 24});
    auto* text = textGo->AddComponent<engine::ui::Text>();
    text->SetText("WWW");
    text->fontSize = 18;
    text->color = Color::Green();
    Frame();
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const auto p = Screen(x, y);
            // The background is black and the text green, so green of 100 or more marks a text
            // pixel; fainter ones at the glyph edges enter neither count.
            if (p.g < 100) continue;
            const int sy = kH - 1 - y;  // screen y, bottom-up
            if (x >= 4 && x < 44 && sy >= 4 && sy < 28) ++inside;
            else ++outside;
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

// Developer text from OnGui.
class GuiLabeller : public engine::Component {
    ENGINE_TYPE(GuiLabeller)
    void OnGui() override {
        // Covers x from 8 to 56 and y from 8 to 38, the bounds the pixel loop in the test uses.
        engine::gui::Label({8, 8, 48, 30}, "Hi!", Color::Red(), 20);
        // y from 44 to 48 is the top of the 48-high screen, image rows 0 to 3, clear of the label.
        engine::gui::DrawRect({0, 44, 10, 4}, Color::Blue());
    }
};
ENGINE_COMPONENT_NO_FIELDS(GuiLabeller, engine::Component)

TEST_F(HeadlessRender, GuiLabelDrawsTextInsideItsRectAndRectsFill) {
    MakeCamera(Vector3(0, 0, -5), Color::Black());
    GameObject::Create("Dev")->AddComponent<GuiLabeller>();
    Frame();
    ASSERT_EQ(engine::gui::FrameRecords().size(), 2u);
    EXPECT_EQ(engine::gui::FrameRecords()[0].text, "Hi!");
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Blue has no red in it, so the filled rect isn't counted as stray label pixels.
            if (Screen(x, y).r < 100) continue;
            const int sy = kH - 1 - y;
            if (x >= 8 && x < 56 && sy >= 8 && sy < 38) ++inside;
            else ++outside;
        }
    }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(Near(Screen(2, 1), Color::Blue())) << Describe(Screen(2, 1));  // screen y 46: inside the rect
}

// Culling: the mask and per-layer distances decide what each camera draws; isVisible follows.
struct CullCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    int layer;
    // Bit n stands for layer n; -1 has every bit set.
    int cullingMask;
    // 0 means no limit for the layer: the cases with 0 at distance 5 can still be visible.
    float layerCullDistance;  // for the object's layer
    float distance;           // camera to object
    bool visible;
};

class Culling : public ::testing::TestWithParam<CullCase> {};

TEST_P(Culling, DecidesVisibility) {
    const CullCase& c = GetParam();
    engine::testing::World world;
    // Moving the camera back along z makes c.distance the distance to the cube's centre.
    Camera* cam = MakeCamera(Vector3(0, 0, -c.distance), Color::Black());
    cam->cullingMask = c.cullingMask;
    cam->layerCullDistances[static_cast<size_t>(c.layer)] = c.layerCullDistance;
    auto* cube = rendertest::MakeCube(Vector3(0, 0, 0), Vector3(1, 1, 1), Color::Red());
    cube->gameObject()->SetLayer(c.layer);
    world.Step();
    EXPECT_EQ(cube->isVisible(), c.visible);
}

// ~(1 << 8) clears only layer 8's bit and 1 << 8 sets only that one. At distance 10 the cube
// passes a layer limit of 20 and fails one of 8. In the last case neither mask nor layer limit
// excludes anything, so the distance of 2000 itself has to hide the cube.
INSTANTIATE_TEST_SUITE_P(
    Cases, Culling,
    ::testing::Values(CullCase{"EverythingNear", 0, -1, 0, 5, true},
                      CullCase{"LayerNotInMask", 8, ~(1 << 8), 0, 5, false},
                      CullCase{"OnlyItsLayerInMask", 8, 1 << 8, 0, 5, true},
                      CullCase{"WithinLayerDistance", 3, -1, 20, 10, true},
                      CullCase{"BeyondLayerDistance", 3, -1, 8, 10, false},
                      CullCase{"BeyondFarPlane", 0, -1, 0, 2000, false}),
    [](const ::testing::TestParamInfo<CullCase>& i) { return std::string(i.param.name); });

TEST_F(HeadlessRender, ExcludedObjectsAreNotDrawn) {
    Camera* cam = MakeCamera(Vector3(0, 0, -10), kGrey);
    cam->cullingMask = ~(1 << 9);
    // From z = -10 even the front face of the layer 4 cube, at z = -1, is 9 units away and so
    // beyond 5. The layer 9 cube is dropped by the mask instead.
    cam->layerCullDistances[4] = 5;
    auto* hidden = rendertest::MakeCube(Vector3(-2, 0, 0), Vector3(2, 2, 2), Color::Red(), "Hidden");
    hidden->gameObject()->SetLayer(9);
    auto* far = rendertest::MakeCube(Vector3(2, 0, 0), Vector3(2, 2, 2), Color::Blue(), "Far");
    far->gameObject()->SetLayer(4);
    Frame();
    // Gives the columns where the cubes would appear; both are at the camera's height, so the
    // middle row crosses them.
    const Vector3 a = cam->WorldToScreenPoint(Vector3(-2, 0, 0)), b = cam->WorldToScreenPoint(Vector3(2, 0, 0));
    EXPECT_TRUE(Near(Screen(static_cast<int>(a.x), kH / 2), kGrey));
    EXPECT_TRUE(Near(Screen(static_cast<int>(b.x), kH / 2), kGrey));
    // Lifting the limit brings the cube into view, which shows that the grey before came from
    // culling and not from sampling the wrong place.
    cam->layerCullDistances[4] = 0;
    Frame();
    EXPECT_TRUE(Near(Screen(static_cast<int>(b.x), kH / 2), Color::Blue()));
}

// Without a GL context: nothing is drawn, but records, queries and visibility work.
TEST(RenderWithoutContext, RecordsQueriesAndVisibilityWork) {
    engine::testing::World world;
    // The test has to start without a context, so one enabled by an earlier test must be gone by
    // now.
    EXPECT_FALSE(RenderHost::HasContext());
    auto* fader = GameObject::Create("Fade")->AddComponent<ScreenFader>();
    fader->alpha = 0.25f;
    Camera* cam = MakeCamera(Vector3(0, 0, -5), kGrey, "Main");
    // Camera::main finds the camera by this tag and passes over a disabled one, as the end of the
    // test checks.
    cam->gameObject()->SetTag("MainCamera");
    auto* cube = rendertest::MakeCube(Vector3(0, 0, 0), Vector3(1, 1, 1), Color::Red());
    auto* probe = cube->gameObject()->AddComponent<VisibilityProbe>();
    world.Step();
    ASSERT_EQ(engine::gui::FrameRecords().size(), 1u);
    EXPECT_EQ(engine::gui::FrameRecords()[0].kind, engine::gui::GuiRecordKind::Texture);
    EXPECT_FLOAT_EQ(engine::gui::FrameRecords()[0].color.a, 0.25f);
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_TRUE(cube->isVisible());
    // One message for each change: the first step makes the cube visible, and the second, with the
    // cube behind the camera, makes it invisible.
    EXPECT_EQ(probe->becameVisible, 1);
    cube->transform()->SetPosition(Vector3(0, 0, -20));  // behind the camera
    world.Step();
    EXPECT_FALSE(cube->isVisible());
    EXPECT_EQ(probe->becameInvisible, 1);
    EXPECT_TRUE(RenderHost::ReadScreenPixels().empty());
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraMath, ScreenAndWorldPointsRoundTrip) {
    engine::testing::World world;
    engine::ui::Screen::SetSize(800, 600);
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera(Vector3(1, 2, -3), Color::Black());
        cam->orthographic = ortho;
        // With the camera turned and away from the origin, the round trip has to undo rotation and
        // translation as well as projection.
        cam->transform()->SetEulerAngles(Vector3(20, 30, 0));
        for (Vector3 p : {Vector3(0, 0, 5), Vector3(4, -1, 9), Vector3(-3, 2, 2)}) {
            const Vector3 s = cam->WorldToScreenPoint(p);
            // s.z carries the depth; without it a screen position would fix only a ray, not a
            // point.
            const Vector3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f) << (ortho ? "ortho " : "perspective ") << s.x << "," << s.y;
        }
        // The centre ray goes along the camera's forward from its near plane.
        const auto ray = cam->ScreenPointToRay({400, 300});
        EXPECT_NEAR(glm::dot(ray.direction, cam->transform()->forward()), 1.0f, 1e-4f);
        // 0.3 is the near plane distance expected of a camera whose planes were not set here.
        EXPECT_NEAR(glm::length(ray.origin - (cam->transform()->position() + cam->transform()->forward() * 0.3f)),
                    0.0f, 1e-4f);
        const Vector3 v = cam->WorldToViewportPoint(cam->ViewportToWorldPoint(Vector3(0.25f, 0.75f, 7)));
        EXPECT_NEAR(v.x, 0.25f, 1e-4f);
        EXPECT_NEAR(v.y, 0.75f, 1e-4f);
        EXPECT_NEAR(v.z, 7.0f, 1e-4f);
        // Destroyed at once so that the next pass starts without this camera.
        engine::DestroyImmediate(cam->gameObject());
    }
}

TEST(RenderComponents, TemplatesSetMeshByNameAndMaterialsByAsset) {
    engine::testing::World world;
    const auto root = world.dataDir() / "res";
    std::filesystem::create_directories(root / "Materials");
    std::ofstream(root / "Materials" / "Red.material.json") << R"({"shader": "Unlit", "color": [1, 0, 0, 1]})";
    std::ofstream(root / "Materials" / "Bad.material.json") << R"({"shader": "Glossy"})";
    std::ofstream(root / "Materials" / "NoPicture.material.json") << R"({"textureFilter": "Point"})";
    // This material lacks a texture as well, yet the error expected below is about the filter's
    // name, so the name has to be checked first.
    std::ofstream(root / "Materials" / "Blurry.material.json") << R"({"textureFilter": "Trilinear"})";
    {
        const std::uint8_t px[4] = {255, 0, 0, 255};
        ASSERT_TRUE(engine::gfx::SavePng((root / "Palette.png").string(), 1, 1, px));
    }
    std::ofstream(root / "Materials" / "Palette.material.json")
        << R"({"texture": "Palette", "textureFilter": "Point"})";
    // The root is static state that outlives this test, so the last statement sets it to the
    // source tree's resources again.
    engine::Resources::SetRoot(root);
    auto* go = GameObject::Create("Box");
    auto* filter = go->AddComponent<engine::MeshFilter>();
    EXPECT_TRUE(engine::SetFieldByName(*filter, "mesh", engine::Value("Sphere")));
    EXPECT_EQ(filter->meshName(), "Sphere");
    // The result is true even for an unknown name, so only the log and the unchanged mesh tell of
    // the failure.
    EXPECT_TRUE(engine::SetFieldByName(*filter, "mesh", engine::Value("Teapot")));  // logged, mesh kept
    EXPECT_TRUE(world.log().Contains("unknown built-in mesh \"Teapot\""));
    EXPECT_EQ(filter->meshName(), "Sphere");
    auto red = engine::Resources::Load<engine::gfx::Material>("Materials/Red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->shader, engine::gfx::ShaderKind::Unlit);
    EXPECT_EQ(red->color, Color::Red());
    EXPECT_EQ(engine::Resources::Load<engine::gfx::Material>("Materials/Bad"), nullptr);
    EXPECT_TRUE(world.log().Contains("Bad.material.json: \"shader\" must be one of"));
    // A palette's texture is sampled point by point when its material says so; a filter without a texture or of
    // another name is refused.
    auto palette = engine::Resources::Load<engine::gfx::Material>("Materials/Palette");
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(palette->mainTexture, nullptr);
    EXPECT_EQ(palette->mainTexture->filterMode(), engine::gfx::FilterMode::Point);
    EXPECT_EQ(engine::Resources::Load<engine::gfx::Material>("Materials/NoPicture"), nullptr);
    EXPECT_TRUE(world.log().Contains("NoPicture.material.json: \"textureFilter\" needs a \"texture\""));
    EXPECT_EQ(engine::Resources::Load<engine::gfx::Material>("Materials/Blurry"), nullptr);
    EXPECT_TRUE(world.log().Contains("Blurry.material.json: \"textureFilter\" must be Point or Bilinear"));
    // A renderer's own material copy leaves the shared one alone.
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(red);
    r->SetColor(Color::Blue());
    EXPECT_EQ(red->color, Color::Red());
    EXPECT_EQ(r->color(), Color::Blue());
    // "Renderer" finds every kind of renderer by type name.
    auto* line = GameObject::Create("Line")->AddComponent<engine::LineRenderer>();
    line->positions = {Vector3(0, 0, 0), Vector3(2, 0, 0)};
    // The two are the MeshRenderer on Box and this LineRenderer: a base type's name also matches
    // the types derived from it.
    EXPECT_EQ(engine::FindObjectsOfType("Renderer").size(), 2u);
    EXPECT_NEAR(line->bounds().center.x, 1.0f, 1e-5f);
    engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
}

}  // namespace
