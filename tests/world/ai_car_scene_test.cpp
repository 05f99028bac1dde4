// The developer test scene of the AI cars (listed in assets/scenes/build.dev.json): over a minute of game time
// both cars keep to the loop road and go round it again at its end; the faster one stops behind the slower one
// and drives on afterwards. With PARKSIM_SHOT_DIR set, an offscreen frame at 1280x720 is written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/image_io.h"
#include "engine/render/render_host.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "world/ai_car.h"
#include "world/spline_adapter.h"

namespace {

namespace fs = std::filesystem;

TEST(AICarScene, TwoCarsGoRoundTheLoopAndTheFastOneWaitsBehind) {
    engine::testing::World world;
    const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
    engine::Resources::SetRoot(assets / "resources");
    engine::Scenes::SetBuildListPath(assets / "scenes" / "build.dev.json");
    const bool shots = std::getenv("PARKSIM_SHOT_DIR") != nullptr && engine::RenderHost::EnableHeadless(1280, 720);
    ASSERT_TRUE(engine::Scenes::LoadNow("AICarDemo"));
    AICar* fast = engine::GameObject::Find("FastCar")->GetComponent<AICar>();
    AICar* slow = engine::GameObject::Find("SlowCar")->GetComponent<AICar>();
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(slow, nullptr);
    engine::Spline* loop = engine::GameObject::Find("Loop")->GetComponent<engine::Spline>();
    int stops = 0, laps = 0;
    bool wasRunning = true, resumed = false;
    float lastTf = 0;
    float farthest = 0;
    for (int f = 0; f < 60 * 70; ++f) {
        world.Step(1.0 / 60);
        if (wasRunning && !fast->isRun) ++stops;
        if (!wasRunning && fast->isRun) resumed = true;
        wasRunning = fast->isRun;
        if (fast->nowTF + 0.5f < lastTf) ++laps;
        lastTf = fast->nowTF;
        for (AICar* c : {fast, slow}) {
            engine::Vector3 near(0.0f);
            SplineAdapter::GetNearestPointTF(loop, c->transform()->position(), &near);
            engine::Vector3 d = near - c->transform()->position();
            d.y = 0;
            farthest = std::max(farthest, glm::length(d));
        }
        if (shots && f == 60 * 6) {
            world.Steps(2);
            engine::gfx::SavePng((fs::path(std::getenv("PARKSIM_SHOT_DIR")) / "ai_car_scene.png").string(), 1280, 720,
                                 engine::RenderHost::ReadScreenPixels());
        }
    }
    if (shots) engine::RenderHost::Disable();
    EXPECT_GE(stops, 1) << "the fast car caught up and stopped";
    EXPECT_TRUE(resumed) << "and drove on";
    EXPECT_GE(laps, 1) << "the loop's end leads round again";
    EXPECT_LT(farthest, 3.5f) << "both keep to the road";
    engine::Resources::ClearCache();
}

}  // namespace
