// The title screen as the player sees it: an offscreen run of the Cover scene at 1280x720 (the canvas's reference
// size, so layout units are pixels) shows the title in its colour and each button in its own, once the entrance
// tween has ended. Rectangles come from assets/scenes/Cover.scene.json (centre anchors; screen origin top-left).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app_process.h"
#include "engine/gfx/image_io.h"

namespace {
namespace fs = std::filesystem;

struct Box {
    const char* name;
    int centreX, centreY;  // layout position relative to the screen centre, y up
    int width, height;
    int r, g, b;           // the colour authored for it
    double minShare;       // share of the rectangle's pixels that must carry that colour
};

// Share of pixels in the box within `tolerance` of its colour (per channel).
double ColourShare(const engine::gfx::Image& img, const Box& box, int tolerance) {
    const int left = img.width / 2 + box.centreX - box.width / 2;
    const int top = img.height / 2 - box.centreY - box.height / 2;
    long hits = 0, all = 0;
    for (int y = top; y < top + box.height; ++y)
        for (int x = left; x < left + box.width; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
            ++all;
            if (std::abs(img.rgba[i] - box.r) <= tolerance && std::abs(img.rgba[i + 1] - box.g) <= tolerance &&
                std::abs(img.rgba[i + 2] - box.b) <= tolerance)
                ++hits;
        }
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
}

TEST(CoverScreenshot, TitleAndButtonsShowInTheirColours) {
    ASSERT_TRUE(fs::exists(apptest::AppBinary())) << apptest::AppBinary();
    apptest::TempDir tmp;
    const fs::path shot = tmp.path() / "cover.png";
    const apptest::ProcessResult r =
        apptest::RunApp({"--headless", "--scene", "Cover", "--frames", "60", "--screenshot", shot.string(),
                         "--width", "1280", "--height", "720", "--data-dir", (tmp.path() / "data").string()},
                        tmp.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto img = engine::gfx::LoadImageFile(shot.string());
    ASSERT_TRUE(img.has_value());
    ASSERT_EQ(img->width, 1280);
    ASSERT_EQ(img->height, 720);

    const Box boxes[] = {
        // The title's glyphs cover part of its rectangle; the rest is background.
        {"Title", 0, 170, 900, 150, 255, 209, 64, 0.05},
        // Buttons: the face colour everywhere but under the white label.
        {"PlayButton", 0, -40, 340, 96, 46, 184, 79, 0.75},
        {"HelpButton", -95, -160, 170, 72, 51, 120, 224, 0.75},
        {"SettingButton", 95, -160, 170, 72, 237, 140, 33, 0.75},
    };
    for (const Box& box : boxes) EXPECT_GE(ColourShare(*img, box, 24), box.minShare) << box.name;
    // The settings panel starts closed: its dark face is nowhere over the buttons.
    const Box panel{"SettingPanel", 0, -40, 340, 96, 23, 28, 43, 0};
    EXPECT_LT(ColourShare(*img, panel, 6), 0.05);
}

}  // namespace
