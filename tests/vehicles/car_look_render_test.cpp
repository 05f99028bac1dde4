// The applied paint and wheels are what the player sees: the shipped car rendered offscreen from its left side
// shows its body in the applied paint and its wheels' rims in the applied wheel look.
#include <gtest/gtest.h>

#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/item_record.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_host.h"
#include "vehicle_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

struct Px {
    int r, g, b;
};

class CarLookRender : public vehicletest::ShippedContent {
protected:
    static constexpr int kW = 320, kH = 180;
    Px At(const std::vector<std::uint8_t>& rgba, Vector3 screen) {
        const int x = static_cast<int>(screen.x), y = kH - 1 - static_cast<int>(screen.y);  // rows top-down
        const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

TEST_F(CarLookRender, BodyShowsThePaintAndTheRimsTheWheelLook) {
    ASSERT_TRUE(engine::RenderHost::EnableHeadless(kW, kH)) << "no EGL offscreen context on this machine";
    auto row = GameDataExtensions::TryGetCustom<CarRecord>("car1");
    row->nowpaint.Set(GameDataExtensions::TryGetCustom<ItemRecord>("car1_paint_blue"));
    row->nowwheel.Set(GameDataExtensions::TryGetCustom<ItemRecord>("car1_wheel_sport"));
    MakeGround();
    GameObject* car = Spawn("Bus/car1", {0, 0.6f, 0});
    ASSERT_NE(car, nullptr);
    auto* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({-7, 0.6f, 0});
    camObj->transform()->SetEulerAngles({0, 90, 0});  // looking along +x at the car's left side
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color(0.5f, 0.5f, 0.5f, 1);
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({40, 60, 0});
    sun->AddComponent<engine::Light>();
    world.RunFor(1.0);
    world.Step();
    const auto pixels = engine::RenderHost::ReadScreenPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kW * kH * 4));

    // The body's side below the windows: blue paint (#2A5BD6), lit.
    const Vector3 side = car->transform()->TransformPoint({-0.86f, 0.1f, 0.4f});
    const Px body = At(pixels, cam->WorldToScreenPoint(side));
    EXPECT_GT(body.b, body.r + 60) << body.r << "," << body.g << "," << body.b;
    EXPECT_GT(body.b, body.g + 30) << body.r << "," << body.g << "," << body.b;
    // The front wheel's hub: the sport look's gold (#ECBE28), not the standard silver.
    auto* wheel = GameObject::Find("car1/WheelModels/WheelFLModel");
    ASSERT_NE(wheel, nullptr);
    const Vector3 hub = wheel->transform()->TransformPoint({-0.2f, 0, 0});
    const Px rim = At(pixels, cam->WorldToScreenPoint(hub));
    EXPECT_GT(rim.r, rim.b + 60) << rim.r << "," << rim.g << "," << rim.b;
    EXPECT_GT(rim.g, rim.b + 30) << rim.r << "," << rim.g << "," << rim.b;
}

}  // namespace
