// The showroom as the player sees it at 1280x720, rendered offscreen from the shipped scene: the shown car on
// the turntable in the overview, and in the paint state the car's body in the paint just applied. With the
// environment variable GARAGE_SHOT_DIR set, the frames are also written there as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/item_record.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/data_tables.h"
#include "engine/gfx/image_io.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_host.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/text.h"
#include "metagame/garage.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vector3;

constexpr int kW = 1280, kH = 720;

struct Px {
    int r, g, b;
};

class GarageRender : public ::testing::Test {
protected:
    GarageRender() {
        const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
        engine::Resources::SetRoot(assets / "resources");
        engine::Resources::ClearCache();
        engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Input::ResetForTests();
    }
    ~GarageRender() override {
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Input::ResetForTests();
    }
    std::vector<std::uint8_t> Frame(const char* name) {
        world.Step();
        auto pixels = engine::RenderHost::ReadScreenPixels();
        if (const char* dir = std::getenv("GARAGE_SHOT_DIR"))
            engine::gfx::SavePng((fs::path(dir) / (std::string(name) + ".png")).string(), kW, kH, pixels);
        return pixels;
    }
    // The share of pixels of a colour around where the shown car's body appears (its origin is on the floor
    // under its middle; the body's sides lie up to 0.5 m above it).
    static double BodyShare(const std::vector<std::uint8_t>& rgba, Garage* g, bool (*is)(Px)) {
        GameObject* show = g->carShows[static_cast<std::size_t>(g->nowCar)].Get();
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(show->transform()->TransformPoint({0, 0.3f, 0}));
        const int cx = static_cast<int>(s.x), cy = kH - 1 - static_cast<int>(s.y);
        long hits = 0, all = 0;
        for (int y = cy - 30; y <= cy + 30; ++y)
            for (int x = cx - 150; x <= cx + 150; ++x) {
                if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
                const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
                ++all;
                if (is({rgba[i], rgba[i + 1], rgba[i + 2]})) ++hits;
            }
        return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
    }
    engine::testing::World world;
};

TEST_F(GarageRender, OverviewShowsTheCarOnTheTurntableAndThePaintStateItsNewPaint) {
    ASSERT_TRUE(engine::RenderHost::EnableHeadless(kW, kH)) << "no EGL offscreen context on this machine";
    ASSERT_TRUE(engine::Scenes::LoadNow("Garage"));
    world.RunFor(1.0);
    Garage* g = Garage::garage.Get();
    ASSERT_NE(g, nullptr);
    auto overview = Frame("garage_overview");
    const auto red = [](Px p) { return p.r > p.g + 60 && p.r > p.b + 60; };
    const auto blue = [](Px p) { return p.b > p.r + 60 && p.b > p.g + 30; };
    EXPECT_GT(BodyShare(overview, g, red), 0.3);  // car1 in its applied red
    EXPECT_LT(BodyShare(overview, g, blue), 0.02);
    // The turntable's light disc fills the floor in front of the car.
    const size_t disc = (static_cast<size_t>(470) * kW + kW / 2) * 4;
    EXPECT_GT(overview[disc], 150);

    // The paint state with a bought blue applied.
    std::shared_ptr<ItemRecord> bluePaint;
    for (const auto& p : g->GetNowCar()->paint_list.Get())
        if (p->Key == "car1_paint_blue") bluePaint = p;
    ASSERT_NE(bluePaint, nullptr);
    bluePaint->isunlock.Set(true);
    g->PaintClick();
    world.RunFor(0.6);
    g->ListControlJump(g->paintScroller(), 1);  // the player scrolls the blue into the centre and it applies
    world.RunFor(0.6);
    EXPECT_EQ(g->GetNowCar()->nowpaint.Get()->Key, "car1_paint_blue");
    EXPECT_EQ(g->currentState, GarageState::PaintCustom);
    auto paint = Frame("garage_paint");
    EXPECT_GT(BodyShare(paint, g, blue), 0.3);
    EXPECT_LT(BodyShare(paint, g, red), 0.02);

    // A locked car: its lock card with the price and the video route over the show area, no upgrade offer.
    g->BuyCarClick();
    g->OnRight();
    world.RunFor(0.6);
    Frame("garage_locked");
    GameObject* lock = GameObject::Find("Canvas/CarLock");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(GameObject::Find("Canvas/CarLock/UnlockPanel/Options/Coin") != nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/CarLock/UnlockPanel/Options/Coin/Price")
                  ->GetComponent<engine::ui::Text>()->text(), "3000");
}

}  // namespace
