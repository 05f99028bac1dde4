// The level screen as the player sees it, rendered offscreen at 1280x720 (the canvas's reference size, so layout
// units are pixels; origin top-left; rectangles from assets/scenes/ingame.scene.json): the running level's clock
// at the top centre with the stars and the next limit beside it and the pause button at the top left; the win
// panel with its three star slots, the taken reward row (money counted up in gold) and its three buttons; the
// fail panel with RETRY and GARAGE. The same screens still fit at 2400x1080 and 1280x960 (the canvas keeps its
// whole reference frame on screen): the win card's buttons stay on screen. With PARKSIM_SHOT_DIR set, the frames are written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/game_data_extensions.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/data_tables.h"
#include "engine/gfx/image_io.h"
#include "engine/render/render_host.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace {

namespace fs = std::filesystem;

struct Area {
    const char* what;
    int left, top, width, height;  // at 1280x720
    std::function<bool(int r, int g, int b)> is;
    double minShare;
};

bool White(int r, int g, int b) { return r > 215 && g > 215 && b > 215; }
bool Gold(int r, int g, int b) { return r > 200 && g > 150 && b < 110; }
bool Dark(int r, int g, int b) { return r < 70 && g < 75 && b < 95; }
bool Green(int r, int g, int b) { return g > 120 && g > r + 50 && g > b + 50; }
bool Blue(int r, int g, int b) { return b > 160 && b > r + 60 && b > g + 20; }
bool Red(int r, int g, int b) { return r > 190 && g < 120 && b < 120; }
bool Orange(int r, int g, int b) { return r > 190 && g > 90 && g < 150 && b < 80; }

class LevelScreensScreenshotTest : public ::testing::Test {
protected:
    void Open(int w, int h) {
        width = w;
        height = h;
        const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
        engine::Resources::SetRoot(assets / "resources");
        engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        ASSERT_TRUE(engine::RenderHost::EnableHeadless(w, h)) << "no EGL offscreen context on this machine";
        ASSERT_TRUE(engine::Scenes::Load("ingame"));
        ASSERT_TRUE(world.RunUntil([] { return engine::GameObject::Find("Level1") != nullptr; }, 5));
        world.RunFor(2.5);
        rules = CarParkGameRule::Instance();
        ASSERT_NE(rules, nullptr);
    }
    void TearDown() override {
        engine::Time::timeScale = 1;
        engine::RenderHost::Disable();
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
    }
    std::vector<std::uint8_t> Shot(const std::string& name) {
        world.Steps(2);
        std::vector<std::uint8_t> px = engine::RenderHost::ReadScreenPixels();
        EXPECT_EQ(px.size(), static_cast<size_t>(width * height * 4));
        if (const char* dir = std::getenv("PARKSIM_SHOT_DIR"))
            engine::gfx::SavePng((fs::path(dir) / (name + ".png")).string(), width, height, px);
        return px;
    }
    double Share(const std::vector<std::uint8_t>& px, const Area& a) const {
        long hits = 0, all = 0;
        for (int y = a.top; y < a.top + a.height; ++y)
            for (int x = a.left; x < a.left + a.width; ++x) {
                const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
                ++all;
                if (a.is(px[i], px[i + 1], px[i + 2])) ++hits;
            }
        return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
    }
    void Check(const std::vector<std::uint8_t>& px, std::initializer_list<Area> areas) const {
        for (const Area& a : areas) EXPECT_GE(Share(px, a), a.minShare) << a.what;
    }
    engine::testing::World world;
    CarParkGameRule* rules = nullptr;
    int width = 0, height = 0;
};

TEST_F(LevelScreensScreenshotTest, HudShowsClockStarsAndPause) {
    Open(1280, 720);
    CarParkUICtrl* ui = rules->uiCtrl.Get();
    ui->FreashGoodData("Loads 2/5");
    ui->ShowMoneyReward(75);
    for (const auto& o : ui->hideinTruckGame) o->SetActive(true);
    ui->ToggleMissionInfo(true, 90, 800);
    ui->ChangeInfo(800, 90, 30);
    const auto px = Shot("hud_1280x720");
    Check(px, {
                  {"clock panel", 545, 20, 190, 56, Dark, 0.4},
                  {"clock digits", 560, 24, 160, 48, White, 0.05},
                  {"stars", 700, 22, 130, 34, Gold, 0.08},
                  {"next limit", 760, 52, 120, 24, White, 0.03},
                  {"pause button", 18, 18, 68, 60, Dark, 0.3},
                  {"loads counter beside the control switch", 212, 28, 150, 40, White, 0.05},
                  {"money pop-up under the clock", 580, 100, 120, 50, Gold, 0.05},
                  {"delivery reward", 60, 100, 120, 40, Gold, 0.05},
              });
    EXPECT_EQ(ui->moneyPopupText->text(), "+75");
}

TEST_F(LevelScreensScreenshotTest, WinPanelShowsStarsRewardAndButtons) {
    Open(1280, 720);
    rules->time = 10;  // all three stars
    rules->ShowWinUI();
    world.RunFor(4);
    const auto px = Shot("win_1280x720");
    Check(px, {
                  {"card", 302, 100, 20, 520, Dark, 0.9},
                  {"title", 420, 140, 440, 50, Gold, 0.1},
                  {"three stars", 510, 230, 260, 60, Gold, 0.2},
                  {"reward row", 345, 362, 590, 76, Dark, 0.5},
                  {"reward total", 750, 375, 120, 50, Gold, 0.1},
                  {"next button", 340, 528, 170, 60, Green, 0.5},
                  {"replay button", 555, 528, 170, 60, Orange, 0.5},
                  {"garage button", 770, 528, 170, 60, Blue, 0.5},
              });
    // The taken row shows what was paid: new stars, money per star and the counted-up total.
    const RewardInfo& got = rules->uiCtrl->rewardGet;
    EXPECT_EQ(got.good1Num->text(), "x3");
    EXPECT_EQ(got.rewardTotal->text(), rules->uiCtrl->rewardBase.rewardTotal->text());
    EXPECT_NE(got.rewardTotal->text(), "0");
}

TEST_F(LevelScreensScreenshotTest, FailPanelShowsRetryAndGarage) {
    Open(1280, 720);
    rules->ShowFail();
    world.RunFor(1);
    const auto px = Shot("fail_1280x720");
    Check(px, {
                  {"card", 330, 180, 20, 360, Dark, 0.9},
                  {"caption", 470, 215, 340, 50, Red, 0.1},
                  {"retry button", 420, 428, 200, 64, Orange, 0.5},
                  {"garage button", 660, 428, 200, 64, Blue, 0.5},
              });
}

// The result of a truck or free ride with its rows (deliveries, check points, total), and the win card's choice
// view: TAKE with the plain total beside WATCH VIDEO with the larger one.
TEST_F(LevelScreensScreenshotTest, ResultPanelAndTheRewardChoice) {
    Open(1280, 720);
    CarParkUICtrl* ui = rules->uiCtrl.Get();
    ui->OpenResult();
    ui->SetCareerRewardInfo(3, 240, 2, 150, 0);
    world.RunFor(2.5);
    const auto result = Shot("result_1280x720");
    Check(result, {
                      {"caption", 500, 140, 280, 50, White, 0.05},
                      {"total row", 345, 382, 590, 48, [](int r, int g, int b) { return r < 70 && g < 60 && b < 40; }, 0.5},
                      {"total", 740, 386, 120, 40, Gold, 0.1},
                      {"deliveries paid", 740, 250, 100, 32, Gold, 0.05},
                      {"replay button", 425, 528, 200, 64, Blue, 0.5},
                      {"garage button", 665, 528, 200, 64, Orange, 0.5},
                  });
    EXPECT_EQ(ui->rewardGetCareer.rewardTotal->text(), "390");
    EXPECT_EQ(ui->rewardGetCareer.good1Total->text(), "240");
    EXPECT_EQ(ui->rewardGetCareer.good2Num->text(), "x2");
    ui->result->SetActive(false);

    ui->multipleNum = 2;
    ui->OpenWin();
    ui->rewardBase.SetValue(50, 3, 150, 0, 10, 0, 150);
    ui->rewardAdd.SetValue(100, 3, 300, 0, 10, 0, 300);
    ui->compareRootLevel->SetActive(true);
    ui->rewardRootLevel->SetActive(false);
    world.RunFor(0.6);
    engine::GameObject::Find("Reward")->GetComponent<engine::ui::CanvasGroup>()->alpha = 1;
    const auto choice = Shot("win_choice_1280x720");
    // No video is ready in this world: the video choice shows dimmed.
    const auto slate = [](int r, int g, int b) { return b > r + 30 && b > g && b < 140; };
    const auto dimGreen = [](int r, int g, int b) { return g > r + 30 && g > b + 20 && g < 140; };
    Check(choice, {
                      {"take button", 360, 440, 260, 6, slate, 0.9},
                      {"take total", 480, 400, 70, 34, Gold, 0.08},
                      {"video button", 660, 440, 260, 6, dimGreen, 0.9},
                      {"video total", 780, 400, 70, 34, Gold, 0.08},
                  });
}

class OtherSizes : public LevelScreensScreenshotTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(OtherSizes, WinPanelStaysOnScreen) {
    const auto [w, h] = GetParam();
    Open(w, h);
    rules->time = 10;
    rules->ShowWinUI();
    world.RunFor(4);
    const auto px = Shot("win_" + std::to_string(w) + "x" + std::to_string(h));
    // The canvas keeps its whole 1280x720 frame on screen (the smaller of the two factors): the card's row of
    // buttons is inside the frame.
    const float k = std::min(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f);
    const int cy = h / 2, cx = w / 2;
    const int buttonsTop = cy + static_cast<int>(170 * k), buttonsH = static_cast<int>(56 * k);
    ASSERT_LT(buttonsTop + buttonsH, h);
    Check(px, {{"replay button", cx - static_cast<int>(80 * k), buttonsTop, static_cast<int>(160 * k), buttonsH, Orange,
                0.4},
               {"reward total", cx + static_cast<int>(110 * k), cy + static_cast<int>(15 * k),
                static_cast<int>(120 * k), static_cast<int>(50 * k), Gold, 0.1}});
}

INSTANTIATE_TEST_SUITE_P(LevelScreens, OtherSizes, ::testing::Values(std::pair{2400, 1080}, std::pair{1280, 960}));

}  // namespace
