// The speed read-out: values from the car controller and the body, its three lines on the GUI pass.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/gui.h"
#include "engine/testing/world.h"
#include "engine/ui/screen.h"
#include "engine/vehicle/car_controller.h"
#include "tools/inspection_tools.h"

namespace {

using namespace engine;

TEST(RigidbodyInfos, ShowsTheBodySpeedInKmhWithOneDecimal) {
    engine::testing::World world;
    ui::Screen::SetSize(800, 600);
    auto* go = GameObject::Create("Car");
    auto* body = go->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    auto* info = go->AddComponent<RigidbodyInfos>();
    info->Reset();
    EXPECT_EQ(info->targetRigidbody.Get(), body);
    EXPECT_FALSE(info->targetCar) << "no controller on the object";
    body->SetVelocity({3, 0, 4});  // 5 m/s = 18 km/h
    world.Step();
    EXPECT_EQ(info->RealSpeedLine(), "Real Speed:18.0");
    EXPECT_EQ(info->SpeedLine(), "V2 Speed:0.0");
    std::vector<std::string> labels;
    for (const auto& r : gui::FrameRecords())
        if (r.kind == gui::GuiRecordKind::Label) labels.push_back(r.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"V2 Speed:0.0", "V2 Max Speed:0.0", "Real Speed:18.0"}));
    info->showGUIInfo = false;
    world.Step();
    EXPECT_TRUE(gui::FrameRecords().empty());
}

}  // namespace
