// A parking level drives the car chosen in the garage, on the shipped content: the level scene's own car gives way to
// the chosen one, painted with its applied paint and tuned to its upgrade level, and the rules, the chase camera and
// the mission arrow follow it, in the free ride too; a locked or unknown choice keeps the level's own car.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/car_park_game_rule.h"
#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/item_record.h"
#include "core/main.h"
#include "core/mission_arrow.h"
#include "core/smooth_follow.h"
#include "engine/core/game_object.h"
#include "engine/data/data_tables.h"
#include "engine/gfx/material.h"
#include "engine/input/input.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/vehicle/car_controller.h"
#include "metagame/mode_info.h"
#include "vehicles/party_bus.h"
#include "vehicles/vehicle_type.h"

namespace {

namespace fs = std::filesystem;

struct ChosenCase {
    const char* car;     // the garage's choice
    bool unlocked;       // owned by the player
    const char* paint;   // its applied paint (an item of its paint list)
    int upgrade;         // its upgrade level
    const char* city;
    const char* driven;  // the car the level drives
    ModeTypes mode = ModeTypes::Mission;
};

void PrintTo(const ChosenCase& c, std::ostream* os) {
    *os << c.car << (c.unlocked ? "" : " (locked)") << " with " << c.paint << " at upgrade " << c.upgrade << " in "
        << c.city;
}

class ChosenCarTest : public ::testing::TestWithParam<ChosenCase> {
protected:
    ChosenCarTest() {
        const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
        engine::Resources::SetRoot(assets / "resources");
        engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
    }
    ~ChosenCarTest() override {
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Input::ClearAxis("Vertical");
    }
    engine::testing::World world;
};

TEST_P(ChosenCarTest, TheLevelDrivesTheChosenCarWithItsPaintAndUpgrades) {
    const ChosenCase& c = GetParam();
    Main* main = Main::Sington();
    auto row = GameDataExtensions::TryGetCustom<CarRecord>(c.car);
    auto paint = GameDataExtensions::TryGetCustom<ItemRecord>(c.paint);
    ASSERT_TRUE(row && paint);
    row->isunlock.Set(c.unlocked);
    paint->isunlock.Set(true);
    row->nowpaint.Set(paint);
    row->nowLevel.Set(c.upgrade);
    main->GetUserData()->nowLoader.Set(c.car);
    main->GetUserData()->nowScene.Set(c.city);
    ModeInfo::GetSington()->SetNowModeType(c.mode);
    main->SetNowlevel(1);
    const std::string content = c.mode == ModeTypes::Free ? "FreeRide" : "Level1";

    ASSERT_TRUE(engine::Scenes::Load("ingame"));
    ASSERT_TRUE(world.RunUntil(
        [&] {
            CarParkGameRule* r = CarParkGameRule::Instance();
            return r && r->time < 50 && engine::GameObject::Find(content) != nullptr;
        },
        5));
    CarParkGameRule* rule = CarParkGameRule::Instance();
    engine::CarController* car = rule->userCar.Get();
    ASSERT_NE(car, nullptr);
    VehicleType* type = car->GetComponent<VehicleType>();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->vehicleTypeId, c.driven);
    EXPECT_EQ(rule->currentVehicleType.Get(), type);
    EXPECT_EQ(type->targetVehicle.Get(), car);
    // One player car stands in the level.
    std::vector<std::string> players;
    for (VehicleType* v : engine::FindObjectsOfType<VehicleType>())
        if (v->gameObject()->CompareTag("Player") && v->vehicleTypeId.rfind("car", 0) == 0) players.push_back(v->vehicleTypeId);
    EXPECT_EQ(players, std::vector<std::string>{c.driven});
    // The camera and the arrow ride on it.
    ASSERT_NE(rule->followCamera.Get(), nullptr);
    EXPECT_EQ(rule->followCamera->target.Get(), car->transform());
    auto* arrow = engine::FindObjectOfType<MissionArrow>();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->target.Get(), car->transform());

    if (std::string(c.driven) == c.car) {
        // Its applied paint and its upgraded steering and top speed.
        PartyBus* look = car->GetComponent<PartyBus>();
        ASSERT_TRUE(look && look->body);
        const engine::Color want = paint->paintcolor.Get();
        const engine::Color got = look->body->GetColor("_Color");
        EXPECT_NEAR(got.r, want.r, 1e-3f);
        EXPECT_NEAR(got.g, want.g, 1e-3f);
        EXPECT_NEAR(got.b, want.b, 1e-3f);
        EXPECT_FLOAT_EQ(car->maxSteerAngle(), row->handl.Get() + row->handlAdd.Get() * c.upgrade);
        EXPECT_FLOAT_EQ(car->topSpeed(), row->speed.Get() + row->speedAdd.Get() * c.upgrade);
    }

    // The throttle moves it.
    world.RunFor(0.5);
    const engine::Vector3 start = car->transform()->position();
    engine::Input::SetAxis("Vertical", 1);
    world.RunFor(1.5);
    engine::Input::SetAxis("Vertical", 0);
    const engine::Vector3 moved = car->transform()->position() - start;
    EXPECT_GT(moved.x * moved.x + moved.z * moved.z, 4.0f) << c.driven << " did not drive";
}

INSTANTIATE_TEST_SUITE_P(
    Cars, ChosenCarTest,
    ::testing::Values(ChosenCase{"car1", true, "car1_paint_blue", 0, "scene1", "car1"},
                      ChosenCase{"car2", true, "car2_paint_yellow", 2, "scene1", "car2"},
                      ChosenCase{"car3", true, "car3_paint_red", 5, "scene1", "car3"},
                      ChosenCase{"car3", true, "car3_paint_yellow", 1, "scene2", "car3"},
                      ChosenCase{"car3", false, "car3_paint_yellow", 0, "scene1", "car1"},
                      ChosenCase{"car2", true, "car2_paint_red", 0, "scene1", "car2", ModeTypes::Free}),
    [](const ::testing::TestParamInfo<ChosenCase>& i) {
        return std::string(i.param.car) + (i.param.unlocked ? "" : "Locked") + "In" + i.param.city +
               (i.param.mode == ModeTypes::Free ? "FreeRide" : "");
    });

}  // namespace
