// The first level as the player sees it: an offscreen run of the level scene at 1280x720 (the canvas's
// reference size, so layout units are pixels) after 3 s shows the chase camera looking at the red player car on
// the dark avenue, the green city ground beside it, the sky above, and the clock's white digits on its dark
// panel at the top centre. Rectangles come from assets/scenes/ingame.scene.json (screen origin top-left).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app_process.h"
#include "engine/gfx/image_io.h"

namespace {
namespace fs = std::filesystem;

struct Area {
    const char* what;
    int left, top, width, height;               // screen pixels, origin top-left
    std::function<bool(int r, int g, int b)> is;  // the colour looked for
    double minShare;                            // share of the area's pixels that must have it
};

double Share(const engine::gfx::Image& img, const Area& a) {
    long hits = 0, all = 0;
    for (int y = a.top; y < a.top + a.height; ++y)
        for (int x = a.left; x < a.left + a.width; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
            ++all;
            if (a.is(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2])) ++hits;
        }
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
}

TEST(LevelScreenshot, CameraShowsTheCarInTheCityAndTheHudShowsTheClock) {
    ASSERT_TRUE(fs::exists(apptest::AppBinary())) << apptest::AppBinary();
    apptest::TempDir tmp;
    const fs::path shot = tmp.path() / "level.png";
    const apptest::ProcessResult r =
        apptest::RunApp({"--headless", "--scene", "ingame", "--frames", "180", "--screenshot", shot.string(),
                         "--width", "1280", "--height", "720", "--data-dir", (tmp.path() / "data").string()},
                        tmp.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The city came in beside the level and the level content was loaded.
    EXPECT_NE(r.err.find("Scene loaded: scene1"), std::string::npos) << r.err;
    auto img = engine::gfx::LoadImageFile(shot.string());
    ASSERT_TRUE(img.has_value());
    ASSERT_EQ(img->width, 1280);
    ASSERT_EQ(img->height, 720);

    const auto red = [](int r, int g, int b) { return r > 140 && g < 70 && b < 70; };
    const auto green = [](int r, int g, int b) { return g > r + 30 && g > b + 30; };
    const auto sky = [](int r, int g, int b) { return b > 180 && b > r + 30 && b >= g; };
    const auto asphalt = [](int r, int g, int b) { return r < 90 && g < 90 && b < 90 && r > 25; };
    const auto white = [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; };
    const auto panel = [](int r, int g, int b) { return r < 70 && g < 75 && b < 90; };
    const Area areas[] = {
        // The camera looks at the car: its body (below the glass band) fills the middle of the screen.
        {"car", 590, 355, 100, 55, red, 0.6},
        // The road runs below the car, grass lies to the right of it beyond the pavement, the sky is above the
        // skyline.
        {"road", 500, 560, 280, 80, asphalt, 0.6},
        {"grass", 1000, 270, 200, 50, green, 0.6},
        {"sky", 560, 100, 160, 50, sky, 0.6},
        // The clock: white digits on a dark panel (200 x 64, 16 px below the top edge, centred).
        {"clock digits", 560, 24, 160, 48, white, 0.05},
        {"clock panel", 540, 16, 200, 64, panel, 0.4},
        // The minimap below the mission panel (190 x 190 at 16, 256): the city picture's grass and the player's
        // yellow marker in its middle, on the avenue.
        {"minimap grass", 24, 264, 174, 174, green, 0.35},
        {"minimap streets", 24, 264, 174, 174, asphalt, 0.05},
        {"minimap player", 104, 344, 12, 12, [](int r, int g, int b) { return r > 200 && g > 160 && b < 80; }, 0.8},
    };
    for (const Area& a : areas) EXPECT_GE(Share(*img, a), a.minShare) << a.what;
}

}  // namespace
