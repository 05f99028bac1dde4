// The developer stands of the ship and the machines, loaded from the developer scene list: the ship sails out
// with the throttle, throws its bow waves, sounds its horn and stays inside the fenced basin; the quad is boarded
// with V and driven, the helicopter lifts off after ten seconds of E.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/notification_center.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "vehicles/cargo_handling.h"
#include "vehicles/secondary_vehicles.h"
#include "vehicles/ship.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Input;

class MachineScenes : public ::testing::Test {
protected:
    // A build list of the developer scenes, beside copies of them, in the world's data folder.
    MachineScenes() {
        const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
        engine::Resources::SetRoot(assets / "resources");
        engine::Resources::ClearCache();
        Input::ResetForTests();
        std::ifstream in(assets / "scenes" / "build.dev.json");
        const nlohmann::json dev = nlohmann::json::parse(in);
        const fs::path dir = world.dataDir() / "scenes";
        fs::create_directories(dir);
        for (const auto& name : dev.at("scenes")) {
            const std::string n = name.get<std::string>();
            devScenes.push_back(n);
            fs::copy_file(assets / "scenes" / (n + ".scene.json"), dir / (n + ".scene.json"),
                          fs::copy_options::overwrite_existing);
        }
        std::ofstream(dir / "build.json") << nlohmann::json{{"scenes", devScenes}}.dump();
        engine::Scenes::SetBuildListPath(dir / "build.json");
    }
    ~MachineScenes() override {
        Input::ResetForTests();
        engine::Scenes::ResetBuildListPath();
        engine::Resources::ClearCache();
    }
    GameObject* LoadAndFind(const std::string& scene, const std::string& object) {
        EXPECT_TRUE(std::count(devScenes.begin(), devScenes.end(), scene)) << scene << " is not a developer scene";
        engine::Scenes::Load(scene);
        const bool found = world.RunUntil([&] { return GameObject::Find(object) != nullptr; }, 5);
        EXPECT_TRUE(found) << object;
        return found ? GameObject::Find(object) : nullptr;
    }
    engine::testing::World world;
    std::vector<std::string> devScenes;
};

TEST_F(MachineScenes, TheShipSailsOutHornsAndStaysInsideTheHarbour) {
    GameObject* ship = LoadAndFind("Harbour", "Ship");
    ASSERT_NE(ship, nullptr);
    auto* boat = ship->GetComponent<BoatController>();
    auto* horn = ship->GetComponent<ShipSirenControl>();
    ASSERT_TRUE(boat && horn);
    EXPECT_FLOAT_EQ(boat->MovementSpeed, 0);  // the template's start drive
    // A mission loads one of its deck slots.
    auto* slots = ship->GetComponent<CargoZoneInVehicleRandom>();
    ASSERT_NE(slots, nullptr);
    slots->CreateRandomCargo(0, 1);
    world.Step();
    int loaded = 0;
    for (auto* slot : ship->GetComponentsInChildren<CargoZoneInVehicle>())
        if (!slot->IsEmpty()) ++loaded;
    EXPECT_EQ(loaded, 1);
    const float z0 = ship->transform()->position().z;
    Input::SetAxis("Vertical", 1);
    world.RunFor(6);
    EXPECT_GT(boat->MovementSpeed, 10.0f);
    EXPECT_GT(ship->transform()->position().z, z0 + 20);
    EXPECT_GE(horn->hornCount, 1);
    auto* bow = GameObject::Find("Ship/Effects/BowWaveL")->GetComponent<engine::ParticleSystem>();
    EXPECT_TRUE(bow->isPlaying());
    EXPECT_GT(bow->particleCount(), 0);
    EXPECT_NEAR(ship->transform()->eulerAngles().x, 0, 0.5);  // kept upright
    // Full ahead toward the east fence for a long while: the basin holds the ship.
    ship->GetComponent<engine::Rigidbody>()->SetRotation(engine::EulerToQuaternion({0, 90, 0}));
    ship->transform()->SetEulerAngles({0, 90, 0});
    world.RunFor(40);
    EXPECT_LT(ship->transform()->position().x, 121.0f);
    // Crane work hides the fence, any other control shows it again.
    auto* fence = GameObject::Find("Fence/FenceE")->GetComponent<engine::BoxCollider>();
    NotificationCenter::DefaultCenter()->PostNotification(nullptr, "HideCityWaterSroundCollider");
    EXPECT_FALSE(fence->enabled());
    NotificationCenter::DefaultCenter()->PostNotification(nullptr, "ShowCityWaterSroundCollider");
    EXPECT_TRUE(fence->enabled());
    EXPECT_EQ(GameObject::Find("StartSplash"), nullptr);  // the short-lived splash is gone
}

TEST_F(MachineScenes, TheQuadIsBoardedWithVAndTheHelicopterLiftsOffAfterTenSeconds) {
    GameObject* quad = LoadAndFind("Machines", "Quad");
    ASSERT_NE(quad, nullptr);
    auto* machine = quad->GetComponent<VehicleController>();
    ASSERT_TRUE(machine && machine->IsInitialized());
    world.RunFor(0.5);
    Input::SetAxis("Vertical", 1);
    const float z0 = quad->transform()->position().z;
    world.RunFor(1);
    EXPECT_NEAR(quad->transform()->position().z, z0, 0.3f);  // nobody on board
    Input::InjectKey(engine::KeyCode::V, true);
    world.Step();
    Input::InjectKey(engine::KeyCode::V, false);
    EXPECT_TRUE(world.RunUntil([&] { return machine->isCanUse; }, 3));  // while the screen is dark
    world.RunFor(3);
    EXPECT_GT(quad->transform()->position().z, z0 + 3);
    Input::SetAxis("Vertical", 0);

    auto* heli = GameObject::Find("Helicopter")->GetComponent<Helicopter>();
    const float y0 = heli->transform()->position().y;
    Input::SetAxis("LeftVertical", -1);
    world.RunFor(9.5);
    EXPECT_EQ(heli->state, 0);
    EXPECT_TRUE(world.RunUntil([&] { return heli->state == 1; }, 1.0));
    world.RunFor(2);
    EXPECT_GT(heli->transform()->position().y, y0 + 3);
}

}  // namespace
