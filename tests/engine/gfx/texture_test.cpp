/*
 * Checks how a texture stores, samples and replaces its pixels. Pixels are set and read with the
 * bottom row first, while the top-down export flips the rows. Refused input is checked through the
 * return value, the captured log and the size left in place.
 */
#include "engine/gfx/texture2d.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/gfx/image_io.h"
#include "engine/gfx/render_texture.h"

namespace {

using namespace engine;
using namespace engine::gfx;

TEST(Texture2D, PixelsAreBottomUpAndSized) {
    Texture2D t(3, 2);
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.GetPixels32().size(), 6u);
    EXPECT_EQ(t.GetPixel32(2, 1), (Color32{255, 255, 255, 255}));
    std::vector<Color> px(6, Color::Black());
    // The index is y * width + x, so (2, 1) in a texture 3 wide is 1 * 3 + 2 = 5.
    px[5] = Color::Red();  // last = upper right
    ASSERT_TRUE(t.SetPixels(px));
    EXPECT_EQ(t.GetPixel32(2, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(t.GetPixel32(99, 99), (Color32{255, 0, 0, 255}));  // reads clamp
    const auto top = t.ToRgbaTopDown();
    // Four bytes per pixel: the third pixel starts at 2 * 4 = 8, red first.
    EXPECT_EQ(top[8], 255);  // first row of the image is the upper one; its last pixel is red
    EXPECT_EQ(top[9], 0);
}

TEST(Texture2D, BilinearSampling) {
    Texture2D t(2, 1);
    t.SetPixel32(0, 0, {0, 0, 0, 255});
    t.SetPixel32(1, 0, {255, 255, 255, 255});
    EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 1e-4f);
    EXPECT_NEAR(t.GetPixelBilinear(0.0f, 0.5f).r, 0.0f, 1e-4f);  // edge texel centres clamp
    EXPECT_NEAR(t.GetPixelBilinear(1.0f, 0.5f).r, 1.0f, 1e-4f);
    // Texel centres lie at u 0.25 and 0.75, so 0.375 is a quarter of the way from black to white.
    EXPECT_NEAR(t.GetPixelBilinear(0.375f, 0.5f).r, 0.25f, 1e-4f);
}

TEST(Texture2D, BadInputIsRefusedWithAnError) {
    LogCapture log;
    Texture2D t(2, 2);
    t.name = "icon";
    EXPECT_FALSE(t.SetPixels32(std::vector<Color32>(3)));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "SetPixels got 3 pixels, needs 4"));
    const std::vector<std::uint8_t> junk = {1, 2, 3};
    EXPECT_FALSE(t.LoadImage(junk));
    EXPECT_EQ(t.width(), 2);  // unchanged
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "'icon': LoadImage"));
    EXPECT_EQ(Texture2D::FromMemory(junk, "CarTex/red"), nullptr);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "'CarTex/red'"));
    EXPECT_FALSE(t.Resize(kMaxImageSide + 1, 4));
    // The constructor clamps each side into 1 to kMaxImageSide, where Resize above refuses the
    // call.
    Texture2D huge(kMaxImageSide + 5, 0);
    EXPECT_EQ(huge.width(), kMaxImageSide);
    EXPECT_EQ(huge.height(), 1);
    RenderTexture rt(0, 10);
    EXPECT_EQ(rt.width(), 1);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "RenderTexture"));
}

TEST(Texture2D, LoadImageReplacesSize) {
    std::vector<std::uint8_t> px(5 * 4 * 4, 200);
    const auto png = EncodePng(5, 4, px);
    Texture2D t(1, 1);
    ASSERT_TRUE(t.LoadImage(png));
    EXPECT_EQ(t.width(), 5);
    EXPECT_EQ(t.height(), 4);
    // (4, 3) is the last pixel of the new size.
    EXPECT_EQ(t.GetPixel32(4, 3), (Color32{200, 200, 200, 200}));
}

}  // namespace
