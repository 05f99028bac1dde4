// Route guidance as the player sees it in a parking level, rendered offscreen at 1280x720: the route to the
// current step lies on the road as blue legs and runs on the minimap as a blue line, and on the big map once the
// player opens it; clearing the guidance takes both away. With PARKSIM_SHOT_DIR set, the frames are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/car_park_game_rule.h"
#include "core/game_data_extensions.h"
#include "core/main.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/data_tables.h"
#include "engine/gfx/image_io.h"
#include "engine/render/render_host.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "metagame/mode_info.h"
#include "world/mini_map.h"
#include "world/traffic_navigation.h"

namespace {

namespace fs = std::filesystem;

// The route's colour (Materials/RouteLine and the map legs: 0.16, 0.58, 1.0).
bool RouteBlue(int r, int g, int b) { return r < 80 && g > 115 && g < 185 && b > 225; }

class RouteDisplayScreenshotTest : public ::testing::Test {
protected:
    static constexpr int kW = 1280, kH = 720;
    void SetUp() override {
        const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
        engine::Resources::SetRoot(assets / "resources");
        engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        ModeInfo::GetSington()->SetNowModeType(ModeTypes::Mission);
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
        EXPECT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));
        if (const char* dir = std::getenv("PARKSIM_SHOT_DIR"))
            engine::gfx::SavePng((fs::path(dir) / (name + ".png")).string(), kW, kH, px);
        return px;
    }
    // Route-coloured pixels inside a rectangle given from the top left.
    static int Count(const std::vector<std::uint8_t>& px, int left, int top, int w, int h) {
        int n = 0;
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) {
                const size_t i = (static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 4;  // rows bottom up
                if (RouteBlue(px[i], px[i + 1], px[i + 2])) ++n;
            }
        return n;
    }
    engine::testing::World world;
};

TEST_F(RouteDisplayScreenshotTest, TheRouteLiesOnTheRoadAndRunsOnTheSmallAndTheBigMap) {
    ASSERT_TRUE(engine::RenderHost::EnableHeadless(kW, kH)) << "no EGL offscreen context on this machine";
    Main::Sington()->SetNowlevel(1);
    ASSERT_TRUE(engine::Scenes::Load("ingame"));
    ASSERT_TRUE(world.RunUntil([] { return engine::GameObject::Find("Level1") != nullptr; }, 5));
    world.RunFor(2.5);
    CarParkGameRule* rules = CarParkGameRule::Instance();
    ASSERT_NE(rules, nullptr);
    TrafficNavigation* nav = TrafficNavigation::GetInstance();
    ASSERT_NE(nav, nullptr);
    ASSERT_EQ(nav->targetNavigationList.size(), 1u) << "the level leads to its first step";
    TrafficNavigationPath* route = nav->targetNavigationList.front().get();
    ASSERT_GE(route->crossPath.worldPathPoints.size(), 2u);

    // minimap: 16..206 across, 256..446 down (ingame.scene.json); the 3D view is everything right of it
    const auto on = Shot("route_level1");
    const int road = Count(on, 260, 200, kW - 260, kH - 200);
    const int small = Count(on, 20, 260, 182, 182);
    EXPECT_GT(road, 400) << "route legs on the road";
    EXPECT_GT(small, 40) << "route line on the minimap";

    MiniMap* map = rules->miniMap.Get();
    ASSERT_NE(map, nullptr);
    map->OpenBigMap();
    world.RunUntil([&] { return map->IsInOpen() && !map->isInTweening(); }, 3);
    const auto big = Shot("route_level1_big_map");
    // the big map: 900 x 600 at (190, 60)
    EXPECT_GT(Count(big, 190, 60, 900, 600), 3 * small / 2) << "the big map shows the line larger";
    map->CloseBigMap();
    world.RunUntil([&] { return !map->IsInOpen() && !map->isInTweening(); }, 3);

    rules->ClearNavigations();
    const auto off = Shot("route_cleared");
    EXPECT_LT(Count(off, 260, 200, kW - 260, kH - 200), road / 20) << "cleared from the road";
    EXPECT_LT(Count(off, 20, 260, 182, 182), small / 10 + 1) << "cleared from the minimap";
}

}  // namespace
