// The shared dialog as the player sees it over the running level: rendered offscreen at 1280x720 (the canvas's
// reference size, so layout units are pixels), the cash question shows its blue title bar with the white title
// and the cash badge, the white message on the dark card, YES in green and NO in red side by side, and no OK.
// Rectangles come from assets/resources/Dialog.template.json (card 760 x 440 at the centre; origin top-left).
// With PARKSIM_SHOT_DIR set, the frame is also written there as dialog_1280x720.png to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/car_park_game_rule.h"
#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "engine/core/game_object.h"
#include "engine/data/data_tables.h"
#include "engine/gfx/image_io.h"
#include "engine/render/render_host.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"

namespace {

namespace fs = std::filesystem;

struct Area {
    const char* what;
    int left, top, width, height;
    std::function<bool(int r, int g, int b)> is;
    double minShare, maxShare;
};

class DialogScreenshotTest : public ::testing::Test {
protected:
    static constexpr int kW = 1280, kH = 720;
    void SetUp() override {
        const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
        engine::Resources::SetRoot(assets / "resources");
        engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        ASSERT_TRUE(engine::RenderHost::EnableHeadless(kW, kH)) << "no EGL offscreen context on this machine";
    }
    void TearDown() override {
        InfoWindowsCtrl::ClearInfo();
        engine::RenderHost::Disable();
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
    }
    double Share(const std::vector<std::uint8_t>& px, const Area& a) const {
        long hits = 0, all = 0;
        for (int y = a.top; y < a.top + a.height; ++y)
            for (int x = a.left; x < a.left + a.width; ++x) {
                const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
                ++all;
                if (a.is(px[i], px[i + 1], px[i + 2])) ++hits;
            }
        return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
    }
    engine::testing::World world;
};

TEST_F(DialogScreenshotTest, CashQuestionOverTheLevelShowsTitleMessageAndBothButtons) {
    ASSERT_TRUE(engine::Scenes::Load("ingame"));
    ASSERT_TRUE(world.RunUntil([] { return engine::GameObject::Find("Level1") != nullptr; }, 5));
    world.RunFor(2);
    engine::GameObject* rule = CarParkGameRule::Instance()->gameObject();
    ASSERT_NE(InfoWindowsCtrl::AddInfo(rule, InfoWindowsCtrl::changeCarPositionBySpendCash, "ChangePositionBackAction",
                                       false, ""),
              nullptr);
    world.Steps(2);
    const std::vector<std::uint8_t> px = engine::RenderHost::ReadScreenPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));
    if (const char* dir = std::getenv("PARKSIM_SHOT_DIR"))
        engine::gfx::SavePng((fs::path(dir) / "dialog_1280x720.png").string(), kW, kH, px);

    const auto blue = [](int r, int g, int b) { return b > 170 && b > r + 80 && g > 80 && g < 150; };
    const auto white = [](int r, int g, int b) { return r > 215 && g > 215 && b > 215; };
    const auto card = [](int r, int g, int b) { return r < 40 && g < 45 && b < 60; };
    const auto green = [](int r, int g, int b) { return g > 140 && g > r + 60 && g > b + 60; };
    const auto red = [](int r, int g, int b) { return r > 170 && r > g + 90 && r > b + 90; };
    const auto orange = [](int r, int g, int b) { return r > 200 && g > 110 && g < 170 && b < 70; };
    const Area areas[] = {
        {"title bar", 780, 150, 140, 64, blue, 0.9, 1},
        {"title text", 560, 160, 160, 44, white, 0.05, 0.6},
        {"cash badge", 290, 162, 156, 40, orange, 0.5, 1},
        {"card", 280, 250, 40, 180, card, 0.9, 1},
        {"message text", 330, 260, 620, 140, white, 0.02, 0.5},
        {"YES", 372, 470, 236, 80, green, 0.6, 1},
        {"NO", 672, 470, 236, 80, red, 0.6, 1},
        {"no OK between them", 615, 472, 50, 76, green, 0, 0.02},
    };
    for (const Area& a : areas) {
        const double share = Share(px, a);
        EXPECT_GE(share, a.minShare) << a.what;
        EXPECT_LE(share, a.maxShare) << a.what;
    }
}

}  // namespace
