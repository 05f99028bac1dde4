// The level's tap-to-close tip as the player sees it at 1280x720 over a plain backdrop: a dark card at the
// centre under a gold band, the gold heading, the white hint inside the card. With PARKSIM_SHOT_DIR set, the
// frame is also written there to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/tip.h"
#include "engine/core/game_object.h"
#include "engine/gfx/image_io.h"
#include "engine/render/render_host.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

// Renders the tip prefab offscreen for a few frames, reads the frame back as four bytes a pixel,
// and measures what share of the pixels in fixed rectangles passes a colour test. Comparing shares
// with thresholds, not exact pixels, leaves room for glyph shapes and soft edges. The headless
// host is enabled before the canvas is built, and the frames run before the readback.
constexpr int kW = 1280, kH = 720;

// The rectangle must lie inside the kW x kH frame, since the indices are not checked; an empty one
// gives 0 instead of dividing by zero.
double Share(const std::vector<std::uint8_t>& px, int left, int top, int width, int height, bool (*is)(int, int, int)) {
    long hits = 0, all = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            // Rows are kW pixels wide with the top row first: pixel (400, 221) starts at byte (221
            // * 1280 + 400) * 4 = 1133120.
            const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
            ++all;
            if (is(px[i], px[i + 1], px[i + 2])) ++hits;
        }
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
}

TEST(TipScreenshot, TheTipCardSitsAtTheCentreWithItsTextInside) {
    engine::testing::World world;
    engine::Resources::SetRoot(world.resourceRoot() / "resources");
    ASSERT_TRUE(engine::RenderHost::EnableHeadless(kW, kH)) << "no EGL offscreen context on this machine";
    auto* canvas = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
    scaler->uiScaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
    // Equal to the screen size, so the scale is 1 and canvas units match the pixel coordinates
    // checked below.
    scaler->referenceResolution = {1280, 720};
    auto* back = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Backdrop", canvas->transform());
    auto* rt = back->GetComponent<engine::ui::RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    // About (64, 115, 158) in bytes, so the backdrop passes neither colour test.
    back->AddComponent<engine::ui::Image>()->color = engine::Color(0.25f, 0.45f, 0.62f, 1);

    engine::GameObject* tip = engine::Instantiate(engine::Resources::Load<engine::Template>("UI/Tips/Tip"), canvas->transform());
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->GetComponent<Tip>(), nullptr);
    world.Steps(3);
    const std::vector<std::uint8_t> px = engine::RenderHost::ReadScreenPixels();
    // Share indexes by this size, so a short buffer has to end the test here.
    ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));
    if (const char* dir = std::getenv("PARKSIM_SHOT_DIR"))
        engine::gfx::SavePng((std::filesystem::path(dir) / "tip_1280x720.png").string(), kW, kH, px);

    // The blue limits keep the two tests apart: below 110 for gold, above 200 for white.
    const auto gold = [](int r, int g, int b) { return r > 200 && g > 150 && b < 110; };
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    // Card 640 x 280 at the centre: rows 220-500, columns 320-960 (origin top-left).
    EXPECT_GE(Share(px, 400, 221, 480, 5, gold), 0.8) << "band";
    // Glyphs fill little of their box, so 5% of 160 x 50 asks for just 400 gold pixels.
    EXPECT_GE(Share(px, 560, 250, 160, 50, gold), 0.05) << "heading";
    EXPECT_GE(Share(px, 340, 320, 600, 90, white), 0.02) << "hint";
    // Same rows as the hint, but columns 100-300, left of the card's edge at 320; fewer than 18 of
    // 18000 pixels may be white.
    EXPECT_LT(Share(px, 100, 320, 200, 90, white), 0.001) << "no text outside the card";
    engine::RenderHost::Disable();
    engine::Resources::ClearCache();
}

}  // namespace
