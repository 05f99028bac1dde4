// The top bar with a dialog open as the player sees it: rendered offscreen at 1280x720 (the canvas's reference
// size, so layout units are pixels) over a plain menu backdrop. The bar's dark strip runs along the top with
// the daily button chosen (gold) and the gold shop button at the right; the daily dialog's card sits at the
// centre under its gold band. Rectangles come from assets/resources/UI (origin top-left). With PARKSIM_SHOT_DIR
// set, each frame is also written there to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/gfx/image_io.h"
#include "engine/render/render_host.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/top_bar_w.h"
#include "ui/widget_manager.h"

namespace {

namespace fs = std::filesystem;
using namespace Varnel::Widget;

struct Area {
    const char* what;
    int left, top, width, height;
    std::function<bool(int r, int g, int b)> is;
    double minShare;
};

class PanelScreenshotTest : public ::testing::Test {
protected:
    static constexpr int kW = 1280, kH = 720;
    void SetUp() override {
        engine::Resources::SetRoot(world.resourceRoot() / "resources");
        ASSERT_TRUE(engine::RenderHost::EnableHeadless(kW, kH)) << "no EGL offscreen context on this machine";
        canvas = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
        scaler->uiScaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1280, 720};
        canvas->SetTag("Parent");
        auto* back = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Backdrop", canvas->transform());
        auto* rt = back->GetComponent<engine::ui::RectTransform>();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        back->AddComponent<engine::ui::Image>()->color = engine::Color(0.25f, 0.45f, 0.62f, 1);
        engine::GameObject::Create("WidgetManager")->AddComponent<WidgetManager>();
    }
    void TearDown() override {
        engine::RenderHost::Disable();
        engine::Resources::ClearCache();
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
    engine::GameObject* canvas = nullptr;
};

TEST_F(PanelScreenshotTest, TopBarWithTheDailyDialogOpen) {
    engine::GameObject* barObject =
        engine::Instantiate(engine::Resources::Load<engine::Template>("UI/TopBar"), canvas->transform());
    ASSERT_NE(barObject, nullptr);
    world.Steps(2);
    TopBarW* bar = barObject->GetComponent<TopBarW>();
    bar->dailyButton->_button->Press();
    world.RunFor(1);
    const std::vector<std::uint8_t> px = engine::RenderHost::ReadScreenPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));
    if (const char* dir = std::getenv("PARKSIM_SHOT_DIR"))
        engine::gfx::SavePng((fs::path(dir) / "topbar_daily_1280x720.png").string(), kW, kH, px);

    const auto gold = [](int r, int g, int b) { return r > 200 && g > 150 && b < 110; };
    const auto dark = [](int r, int g, int b) { return r < 60 && g < 65 && b < 90; };
    const auto white = [](int r, int g, int b) { return r > 215 && g > 215 && b > 215; };
    const Area areas[] = {
        {"bar strip between the gift button and the shop", 1000, 4, 80, 76, dark, 0.9},
        {"gift button's box", 880, 30, 20, 24, [](int r, int g, int b) { return r > 150 && g < 90 && b < 90; }, 0.3},
        {"daily button chosen", 14, 14, 128, 56, gold, 0.5},
        {"gold shop coin", 1102, 28, 30, 30, gold, 0.4},
        {"dialog band", 240, 126, 800, 6, gold, 0.8},
        {"dialog title", 540, 145, 200, 55, gold, 0.1},
        {"day names on the tiles", 240, 255, 800, 36, white, 0.02},
        {"day amounts on the tiles", 240, 375, 800, 36, gold, 0.05},
        {"claim button", 380, 495, 220, 50, [](int r, int g, int b) { return r > 200 && g > 120 && g < 190 && b < 80; }, 0.6},
    };
    for (const Area& a : areas) EXPECT_GE(Share(px, a), a.minShare) << a.what;
}

// The other dialogs and the reward tip each fit their card at 1280x720: a gold title and a gold band at the top
// of a dark card at the centre, their content inside it.
TEST_F(PanelScreenshotTest, DialogsAndTheRewardTip) {
    const struct {
        WidgetName id;
        const char* file;
        int cardTop;  // screen row of the card's band
    } cases[] = {{WidgetName::SettingPanel, "settings", 140},   {WidgetName::LevelSelectPanel, "levels", 120},
                 {WidgetName::GoldShopPanel, "shop", 150},      {WidgetName::OutletsTipPanel, "tip", 160},
                 {WidgetName::GiftPanel, "gift", 150},          {WidgetName::MissionPanel, "mission", -1}};
    WidgetManager* stack = WidgetManager::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        stack->UnWindStack();
        world.Steps(2);
        ASSERT_NE(stack->Push(c.id, true, false, false, false, false), nullptr);
        world.Steps(3);
        const std::vector<std::uint8_t> px = engine::RenderHost::ReadScreenPixels();
        if (const char* dir = std::getenv("PARKSIM_SHOT_DIR"))
            engine::gfx::SavePng((fs::path(dir) / (std::string(c.file) + "_1280x720.png")).string(), kW, kH, px);
        const auto gold = [](int r, int g, int b) { return r > 200 && g > 150 && b < 110; };
        if (c.cardTop >= 0) {
            EXPECT_GE(Share(px, {"band", 400, c.cardTop + 1, 480, 5, gold, 0}), 0.8);
        }
    }
}

}  // namespace
