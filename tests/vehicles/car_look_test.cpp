// The car's look and lamps on the shipped fleet: paint and wheels from the Car row (a colour for "car" names,
// a CarTex/ texture otherwise), upgraded stats, previews that leave the stats alone, the brake squeal, the hard
// brake, the indicators and the reversing beep.
#include <gtest/gtest.h>

#include <cmath>

#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/item_record.h"
#include "core/notification_center.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture2d.h"
#include "engine/physics/rigidbody.h"
#include "vehicle_fixture.h"
#include "vehicles/car_lights_ctrl.h"
#include "vehicles/party_bus.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::Vector3;

class CarLook : public vehicletest::ShippedContent {
protected:
    std::shared_ptr<CarRecord> Row(const std::string& key) { return GameDataExtensions::TryGetCustom<CarRecord>(key); }
    std::shared_ptr<ItemRecord> Item(const std::string& key) { return GameDataExtensions::TryGetCustom<ItemRecord>(key); }
};

TEST_F(CarLook, PaintWheelsAndUpgradedStatsComeFromTheCarRow) {
    auto row = Row("car1");
    ASSERT_NE(row, nullptr);
    row->nowpaint.Set(Item("car1_paint_blue"));
    row->nowwheel.Set(Item("car1_wheel_sport"));
    row->speed.Set(80);
    row->speedAdd.Set(5);
    row->nowLevel.Set(3);
    MakeGround();
    GameObject* car = Spawn("Bus/car1", {0, 1, 0});
    ASSERT_NE(car, nullptr);
    auto* bus = car->GetComponent<PartyBus>();
    ASSERT_TRUE(bus && bus->body && bus->wheel);
    EXPECT_EQ(engine::gfx::Color32::From(bus->body->color), engine::gfx::Color32::From(Item("car1_paint_blue")->paintcolor.Get()));
    auto sport = engine::Resources::Load<engine::gfx::Texture2D>("Icon/Wheel/sport");
    EXPECT_EQ(bus->wheel->mainTexture, sport);
    auto* controller = car->GetComponent<engine::CarController>();
    EXPECT_FLOAT_EQ(controller->topSpeed(), 95.0f);                          // 80 + 5 x 3
    EXPECT_FLOAT_EQ(controller->maxSteerAngle(), row->handl.Get() + 3 * row->handlAdd.Get());

    // The garage's previews repaint only; the repaint notification brings the applied look and stats back.
    world.Step();
    row->temppaint.Set(Item("car1_paint_yellow"));
    row->nowLevel.Set(0);
    NotificationCenter::DefaultCenter()->PostNotification(nullptr, "FreashPartyBusSurface_Temp_Color");
    EXPECT_EQ(engine::gfx::Color32::From(bus->body->color), engine::gfx::Color32::From(Item("car1_paint_yellow")->paintcolor.Get()));
    EXPECT_FLOAT_EQ(controller->topSpeed(), 95.0f);
    NotificationCenter::DefaultCenter()->PostNotification(nullptr, "FreashPartyBusSurface");
    EXPECT_EQ(engine::gfx::Color32::From(bus->body->color), engine::gfx::Color32::From(Item("car1_paint_blue")->paintcolor.Get()));
    EXPECT_FLOAT_EQ(controller->topSpeed(), 80.0f);

    // A vehicle whose name lacks "car" takes the paint as a texture "CarTex/<resouce>"; none is shipped, so the
    // body is left without one (and keeps its colour). A missing row leaves everything as it is.
    car->SetName("Truck");
    bus->body->SetTexture("_MainTex", sport);
    bus->FreashPartyBusSurface();
    EXPECT_EQ(bus->body->mainTexture, nullptr);
    EXPECT_EQ(engine::gfx::Color32::From(bus->body->color), engine::gfx::Color32::From(Item("car1_paint_blue")->paintcolor.Get()));
    bus->CarName = "no_such_car";
    controller->SetTopSpeed(33);
    bus->FreashPartyBusSurface();
    EXPECT_FLOAT_EQ(controller->topSpeed(), 33.0f);
}

TEST_F(CarLook, BrakeStopsTheCarAndSquealsOnceThenTheBeepRepeatsWhileBacking) {
    MakeGround();
    GameObject* car = Spawn("Bus/car1", {0, 1, 0});
    world.RunFor(1.0);
    auto* lights = car->GetComponent<CarLightsCtrl>();
    auto* body = car->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(lights && body && lights->breakAudio);
    // Not yet armed: braking at a standstill gives no squeal.
    Input::SetAxis("Jump", 1);
    world.Step();
    EXPECT_FALSE(lights->breakAudio->isPlaying());
    Input::SetAxis("Jump", 0);
    world.Step();

    body->SetVelocity({0, 0, 10});
    world.Step();  // faster than 2: armed
    EXPECT_TRUE(lights->canBreak);
    body->SetVelocity({0, 0, 10});
    Input::SetAxis("Jump", 1);
    world.Step();
    EXPECT_LT(std::fabs(body->velocity().z), 1.0f);  // stopped that frame
    world.Step();
    EXPECT_TRUE(lights->breakAudio->isPlaying());  // the squeal, the next frame
    EXPECT_FALSE(lights->canBreak);
    EXPECT_TRUE(GameObject::Find("car1/Body/BrakeLamps"));  // lamps on while braking
    Input::SetAxis("Jump", 0);
    world.Step();
    EXPECT_FALSE(GameObject::Find("car1/Body/BrakeLamps"));

    // Indicators follow the steering while throttle is given.
    Input::SetAxis("Vertical", 0.2f);
    Input::SetAxis("Horizontal", -1);
    world.Step();
    EXPECT_TRUE(GameObject::Find("car1/Body/IndicatorL"));
    EXPECT_FALSE(GameObject::Find("car1/Body/IndicatorR"));
    Input::SetAxis("Horizontal", 0);
    Input::SetAxis("Vertical", 0);
    world.Step();
    EXPECT_FALSE(GameObject::Find("car1/Body/IndicatorL"));

    // Backing at 1.5: no beep; at 2.5: the first after 0.1 s, then every second; it ends with the backing.
    auto* rec = engine::audio::AudioSystem::Instance().recording();
    ASSERT_NE(rec, nullptr);
    rec->Clear();
    Input::SetAxis("Vertical", -1);
    for (int i = 0; i < 30; ++i) {
        body->SetVelocity({0, body->velocity().y, -1.5f});
        world.Step();
    }
    EXPECT_TRUE(rec->Starts("CarBackSound").empty());
    for (int i = 0; i < 5; ++i) {  // 5 frames of 1/60 s: not yet 0.1 s
        body->SetVelocity({0, body->velocity().y, -2.5f});
        world.Step();
    }
    EXPECT_TRUE(rec->Starts("CarBackSound").empty());
    for (int i = 0; i < 3; ++i) {
        body->SetVelocity({0, body->velocity().y, -2.5f});
        world.Step();
    }
    EXPECT_EQ(rec->Starts("CarBackSound").size(), 1u);
    for (int i = 0; i < 62; ++i) {
        body->SetVelocity({0, body->velocity().y, -2.5f});
        world.Step();
    }
    EXPECT_EQ(rec->Starts("CarBackSound").size(), 2u);
    Input::SetAxis("Vertical", 0);
    world.RunFor(2.0);
    EXPECT_EQ(rec->Starts("CarBackSound").size(), 2u);
}

}  // namespace

namespace {

// The truck's front axle turns with the steering, 10 degrees at full lock, at up to 50 degrees per second.
TEST_F(CarLook, TheTrucksFrontAxleTurnsWithTheSteering) {
    MakeGround();
    GameObject* truck = Spawn("Bus/truck1", {0, 1, 0});
    ASSERT_NE(truck, nullptr);
    world.RunFor(0.5);
    engine::Transform* axle = truck->transform()->Find("FrontAxle");
    ASSERT_NE(axle, nullptr);
    // The bar's heading about the truck's vertical, in degrees (positive: its right end toward the back).
    auto heading = [&] {
        const Vector3 bar = truck->transform()->InverseTransformDirection(axle->TransformDirection({1, 0, 0}));
        return glm::degrees(std::atan2(-bar.z, bar.x));
    };
    EXPECT_NEAR(heading(), 0.0f, 0.1f);
    Input::SetAxis("Horizontal", 1);
    world.RunFor(0.1);
    EXPECT_GT(heading(), 1.0f);
    EXPECT_LT(heading(), 9.0f);  // still turning
    world.RunFor(0.4);
    EXPECT_NEAR(heading(), 10.0f, 0.2f);
    Input::SetAxis("Horizontal", -1);
    world.RunFor(0.6);
    EXPECT_NEAR(heading(), -10.0f, 0.2f);
    Input::SetAxis("Horizontal", 0);
}

TEST_F(CarLook, DriverLeansWithTheSteeringAndHidesWithoutControl) {
    MakeGround();
    GameObject* car = Spawn("Bus/car1", {0, 1, 0});
    world.RunFor(0.5);
    GameObject* driver = GameObject::Find("car1/Body/Driver");
    ASSERT_NE(driver, nullptr);
    auto* animator = driver->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->IsInState("IdleDrive"));  // steering exactly 0
    Input::SetAxis("Horizontal", 1);
    world.RunFor(0.3);
    EXPECT_TRUE(animator->IsInState("DriveTurnRight"));
    const float armR = GameObject::Find("car1/Body/Driver/ArmR")->transform()->localEulerAngles().x;
    EXPECT_NEAR(armR, 40.0f, 0.5f);
    Input::SetAxis("Horizontal", -1);
    world.RunFor(0.3);
    EXPECT_TRUE(animator->IsInState("DriveTurnLeft"));
    Input::SetAxis("Horizontal", 0);
    world.RunFor(0.3);
    EXPECT_TRUE(animator->IsInState("IdleDrive"));
    const Vector3 scale = driver->transform()->localScale();
    car->GetComponent<engine::CarController>()->SetPlayerInput(false);
    world.Step();
    EXPECT_NEAR(driver->transform()->localScale().x, scale.x * 0.01f, 1e-6f);
    car->GetComponent<engine::CarController>()->SetPlayerInput(true);
    world.Step();
    EXPECT_NEAR(driver->transform()->localScale().x, scale.x, 1e-6f);
}

}  // namespace
