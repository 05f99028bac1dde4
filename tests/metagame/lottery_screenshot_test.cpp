// The prize wheel dialog as the player sees it, rendered offscreen at 1280x720 over a plain backdrop with the
// top bar: opened by the bar's spin button, turned by the free spin, and its prize tip. Coloured sectors with
// their prizes, the gold rim and its bulbs, the red pointer at the top and the spin buttons on the right; a
// slot that cannot be won is shaded. With PARKSIM_SHOT_DIR set, each picture is also written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/game_data_extensions.h"
#include "core/main.h"
#include "core/unlock_item_record.h"
#include "engine/core/game_object.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"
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
#include "metagame/lottery_control.h"
#include "metagame/lottery_reward.h"
#include "ui/top_bar_w.h"
#include "ui/widget_manager.h"

namespace {

namespace fs = std::filesystem;
using namespace Varnel::Widget;

// A rectangle of the picture in pixels, counted from the top left corner, with a colour test for
// its pixels. The check holds when at least minShare of them (0 to 1) pass; what names the area in
// a failure.
struct Area {
    const char* what;
    int left, top, width, height;
    std::function<bool(int r, int g, int b)> is;
    double minShare;
};

// Keeps the world, the offscreen screen and the canvas for a picture test. The resource, table and
// render state is static, so TearDown gives it back even when SetUp stops halfway.
class LotteryScreenshotTest : public ::testing::Test {
protected:
    static constexpr int kW = 1280, kH = 720;
    void SetUp() override {
        engine::Resources::SetRoot(world.resourceRoot() / "resources");
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Prefs::OpenInMemory();
        // A failed ASSERT in SetUp skips the test body but not TearDown. It stands before the
        // canvas is made, so on a machine without a context canvas stays null and no dialog is
        // built.
        ASSERT_TRUE(engine::RenderHost::EnableHeadless(kW, kH)) << "no EGL offscreen context on this machine";
        canvas = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
        scaler->uiScaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
        // The reference size equals the rendered size, so the scale is 1 and one canvas unit is
        // one pixel. The pixel rectangles checked in the test rely on this; another kW or kH would
        // move them.
        scaler->referenceResolution = {1280, 720};
        canvas->SetTag("Parent");
        auto* back = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Backdrop", canvas->transform());
        auto* rt = back->GetComponent<engine::ui::RectTransform>();
        // Anchors in opposite corners with a zero size delta stretch the backdrop over the whole
        // canvas, so pixels outside the dialog have a known blue.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        back->AddComponent<engine::ui::Image>()->color = engine::Color(0.25f, 0.45f, 0.62f, 1);
        engine::GameObject::Create("WidgetManager")->AddComponent<WidgetManager>();
    }
    void TearDown() override {
        engine::RenderHost::Disable();
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
    }
    // Reads the screen as it is now, four bytes per pixel: 1280 x 720 x 4 = 3686400 bytes. The
    // pixels are returned whether or not a picture is written, so the checks don't depend on the
    // environment variable.
    std::vector<std::uint8_t> Shot(const char* name) {
        std::vector<std::uint8_t> px = engine::RenderHost::ReadScreenPixels();
        EXPECT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));
        if (const char* dir = std::getenv("PARKSIM_SHOT_DIR"))
            engine::gfx::SavePng((fs::path(dir) / name).string(), kW, kH, px);
        return px;
    }
    // Gives the part of the area's pixels that pass its colour test; an area without pixels gives
    // 0 instead of a division by zero.
    double Share(const std::vector<std::uint8_t>& px, const Area& a) const {
        long hits = 0, all = 0;
        for (int y = a.top; y < a.top + a.height; ++y)
            for (int x = a.left; x < a.left + a.width; ++x) {
                // Rows follow each other from the top. Pixel (392, 206) starts at byte (206 x 1280
                // + 392) x 4 = 1056288; the fourth byte of each pixel is not looked at.
                const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
                ++all;
                if (a.is(px[i], px[i + 1], px[i + 2])) ++hits;
            }
        return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
    }
    static engine::testing::WorldOptions Options() {
        engine::testing::WorldOptions o;
        o.frameSeconds = 0.05;  // few frames: each one is drawn
        return o;
    }
    // Declared first, so it is built before the other members and destroyed after them. Options()
    // is static because it runs while the fixture is still being constructed.
    engine::testing::World world{Options()};
    engine::GameObject* canvas = nullptr;
};

TEST_F(LotteryScreenshotTest, TheTopBarsSpinOpensTheWheelWhichTurnsToItsPrize) {
    // The ads are gone already: the remove-ads slot is shaded.
    auto removead = GameDataExtensions::TryGetCustom<UnLockItemRecord>("removead");
    ASSERT_TRUE(removead);
    // Set before the dialog opens, so the slots are already built with the ads out of stock when
    // the first picture is taken.
    removead->goodCount = 0;
    engine::GameObject* barObject =
        engine::Instantiate(engine::Resources::Load<engine::Template>("UI/TopBar"), canvas->transform());
    ASSERT_NE(barObject, nullptr);
    world.Steps(2);
    barObject->GetComponent<TopBarW>()->dailySpinButton->_button->Press();
    world.RunFor(1);
    const auto open = Shot("wheel_open_1280x720.png");

    WidgetManager* stack = WidgetManager::Instance();
    ASSERT_NE(stack->GetTopWidget(), nullptr);
    auto* reward = stack->GetTopWidget()->GetComponent<LotteryReward>();
    ASSERT_NE(reward, nullptr);
    engine::GameObject* free = engine::GameObject::Find("Canvas/SpinPrizeWheelPanel/Card/Side/FreeSpin");
    ASSERT_NE(free, nullptr);
    free->GetComponent<engine::ui::Button>()->Press();
    // The turn takes two seconds and the prize comes one second later: one second in, the wheel is
    // in mid-turn, and at 3.4 seconds the prize tip is up. The middle picture is only saved, as
    // its angle is not checked.
    world.RunFor(1.0);
    Shot("wheel_turning_1280x720.png");
    world.RunFor(2.4);
    const auto prize = Shot("wheel_prize_1280x720.png");

    // The colour tests are wide ranges, which leaves room for blended edges. Gold and orange
    // overlap: (210, 160, 50) passes both, so they tell a painted part from the backdrop rather
    // than one from the other.
    const auto red = [](int r, int g, int b) { return r > 170 && g < 90 && b < 90; };
    const auto gold = [](int r, int g, int b) { return r > 200 && g > 150 && b < 110; };
    const auto orange = [](int r, int g, int b) { return r > 190 && g > 120 && g < 190 && b < 80; };
    const auto dark = [](int r, int g, int b) { return r < 80 && g < 90 && b < 90; };
    const auto white = [](int r, int g, int b) { return r > 215 && g > 215 && b > 215; };
    // Solid parts use small rectangles well inside the shape and a high share. The texts cover
    // little of their 440 x 470 area, so 1 percent, about 2068 white pixels, is enough there.
    const Area wheelAreas[] = {
        {"pointer over the top slot", 392, 206, 16, 14, red, 0.7},
        {"gold hub", 385, 420, 30, 30, gold, 0.8},
        {"bottom slot (500 cash) in orange", 392, 585, 16, 10, orange, 0.7},
        {"remove-ads slot shaded: the ads are gone", 318, 575, 12, 10, dark, 0.7},
        {"free spin button", 760, 400, 40, 20, orange, 0.7},
        {"slot texts in white", 180, 200, 440, 470, white, 0.01},
    };
    for (const Area& a : wheelAreas) EXPECT_GE(Share(open, a), a.minShare) << a.what;
    // The band is only 4 pixels high: 480 x 4 = 1920 pixels, of which 1536 must be gold. It is
    // looked for in the later picture, since the tip comes with the prize.
    const Area tipAreas[] = {{"reward tip band over the wheel", 400, 161, 480, 4, gold, 0.8}};
    for (const Area& a : tipAreas) EXPECT_GE(Share(prize, a), a.minShare) << a.what;
    EXPECT_EQ(reward->viewDatas.size(), 12u);
}

}  // namespace
