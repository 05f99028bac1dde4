// The parking series of both cities on the shipped content, NPC traffic on where the city has it: the scripted driver,
// steering only through the virtual axes and waiting for traffic in its way, wins every level within its slowest star
// limit, and the stars, the money and the next level's
// unlock are stored afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../support/scripted_driver.h"
#include "../support/shipped_content.h"
#include "core/automatic_stop.h"
#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/main.h"
#include "core/smooth_follow.h"
#include "engine/base/text.h"
#include "engine/data/data_tables.h"
#include "engine/input/input.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "metagame/mode_info.h"
#include "vehicles/cargo_handling.h"
#include "vehicles/crane_control.h"
#include "world/easy_traffic.h"

namespace {

namespace fs = std::filesystem;

// The loads on a ship's deck: its slots holding a cargo that lies on the hull (above the water, within its length).
int DeckLoads(engine::GameObject* ship) {
    if (!ship) return 0;
    int n = 0;
    const engine::Vector3 at = ship->transform()->position();
    for (CargoZoneInVehicle* slot : ship->transform()->GetComponentsInChildren<CargoZoneInVehicle>(true)) {
        Cargocontrol* cargo = slot->currentCargo.Get();
        if (!cargo) continue;
        const engine::Vector3 p = cargo->transform()->position();
        if (std::hypot(p.x - at.x, p.z - at.z) < 12.0f && p.y > at.y + 0.5f) ++n;
    }
    return n;
}
using parksim::testing::ScriptedDriver;
constexpr int kLevels = 15;        // the first city's series
constexpr int kScene2Levels = 14;  // the harbour town's (the last two sail its ship)

class ParkingSeriesBase : public ::testing::Test {
protected:
    ParkingSeriesBase() {
        parksim::testing::UseShippedContent();
    }
    ~ParkingSeriesBase() override {
        parksim::testing::ClearLoadedContent();
        engine::Input::ClearAxis("Vertical");
        engine::Input::ClearAxis("Horizontal");
    }

    // Loads level n, lets the driver play it (after tweak has changed the car, when given) and checks the win and
    // what it stored.
    void Play(int n, const std::function<void(engine::CarController&)>& tweak = {}) {
        ModeInfo::GetSington()->SetNowModeType(ModeTypes::Mission);
        Main* main = Main::Sington();
        main->GetUserData()->nowScene = city;
        if (!chosen.empty()) {
            auto row = GameDataExtensions::TryGetCustom<CarRecord>(chosen);
            ASSERT_NE(row, nullptr) << chosen;
            row->isunlock.Set(true);
            main->GetUserData()->nowLoader.Set(chosen);
        }
        main->SetNowlevel(n);
        const std::string name = "Level" + engine::text::FormatInt(n);
        ASSERT_TRUE(engine::Scenes::Load("ingame"));
        ASSERT_TRUE(world.RunUntil(
            [&] {
                CarParkGameRule* r = CarParkGameRule::Instance();
                return r && r->time < 50 && engine::GameObject::Find(name) != nullptr;
            },
            5));
        CarParkGameRule* rule = CarParkGameRule::Instance();
        const int moneyBefore = main->GetUserData()->money.Get();
        auto data = main->GetNowLevelData(n);
        const float slowest = data->g1st.Get();
        const int starMoney = data->money.Get();
        engine::CarController* car = ScriptedDriver::Car();
        ASSERT_NE(car, nullptr);
        if (!chosen.empty()) {
            const VehicleType* type = car->GetComponent<VehicleType>();
            ASSERT_TRUE(type && type->vehicleTypeId == chosen) << name << ": the chosen " << chosen << " is not driven";
        }
        if (tweak) tweak(*car);
        // Half a second in, the chase camera is behind the car, looking along it, wherever the level placed it.
        world.RunFor(0.5);
        car = ScriptedDriver::Car();
        ASSERT_NE(car, nullptr);
        if (SmoothFollow* cam = rule->followCamera.Get(); cam && cam->AnchorPoint) {
            const engine::Vector3 back = cam->AnchorPoint->position() - car->transform()->position();
            const engine::Vector3 ahead = car->transform()->forward();
            EXPECT_LT(back.x * ahead.x + back.z * ahead.z, -3.0f) << name << ": the camera does not start behind the car (view " << cam->currentCameraName() << ")";
        }

        const bool busStop = engine::GameObject::Find(name + "/BusStop") != nullptr;
        engine::GameObject* dockObject = engine::GameObject::Find(name + "/BusDock");
        AutomaticStop* dock = dockObject ? dockObject->GetComponent<AutomaticStop>() : nullptr;
        bool docked = false;  // the stop pulled the bus onto its bay
        engine::GameObject* gateArm = engine::GameObject::Find(name + "/BayGate/Arm");
        float gateLift = 0;  // the most the bay gate's arm rose, degrees
        engine::GameObject* ship = engine::GameObject::Find(name + "/Ship");
        bool sailed = false;  // control was on the ship at some frame
        engine::GameObject* hook = engine::GameObject::Find(name + "/QuayCrane/Hook");
        const float hookTop = hook ? hook->transform()->localPosition().y : 0;  // where the crane's hook hangs
        float hookLow = hookTop;  // the lowest it came
        int cargoWhileHookUp = 0;  // the most deck loads seen before it had come down
        ScriptedDriver driver;
        int npcMet = 0;  // most NPC cars alive at once
        const bool over = world.RunUntil(
            [&] {
                driver.Tick();
                docked = docked || (dock && dock->inTweening);
                if (gateArm) gateLift = std::max(gateLift, gateArm->transform()->localEulerAngles().z);
                sailed = sailed || (ship && ScriptedDriver::Driven() == ship);
                if (hook) {
                    hookLow = std::min(hookLow, hook->transform()->localPosition().y);
                    if (hookLow > hookTop - 1.0f) cargoWhileHookUp = std::max(cargoWhileHookUp, DeckLoads(ship));
                }
                npcMet = std::max(npcMet, static_cast<int>(engine::FindObjectsOfType<NpcCar>().size()));
                return rule->iswin || rule->isFail || rule->time > slowest;
            },
            slowest + 10);
        driver.Release();
        // Traced: each bay's state at the end (what held a parking back).
        if (std::getenv("PARKSIM_DRIVER_TRACE"))
            for (ParkArea* a : engine::FindObjectsOfType<ParkArea>()) {
                std::string sides;
                for (auto& side : a->Sides)
                    if (side && side->hitCount) sides += " " + side->gameObject()->name();
                std::printf("bay %s: centre %d, touched%s, speed %.3f, held %.2f s\n", a->gameObject()->name().c_str(),
                            a->center ? a->center->hitCount : -1, sides.empty() ? " none" : sides.c_str(),
                            a->targetSpeed, a->time);
            }
        engine::GameObject* driven = ScriptedDriver::Driven();
        MissionNode* step = ScriptedDriver::Step();
        ASSERT_TRUE(over && rule->iswin) << name << ": not won; clock " << rule->time << " s, fail " << rule->isFail
                                         << ", step " << (step ? step->gameObject()->name() : "none")
                                         << ", vehicle " << (driven ? driven->name() : "none") << " at "
                                         << (driven ? driven->transform()->position().x : 0) << ", "
                                         << (driven ? driven->transform()->position().z : 0);
        EXPECT_LT(rule->time, slowest);
        if (std::getenv("PARKSIM_DRIVER_TRACE"))
            std::printf("%s won at %.1f s (limits %.0f/%.0f/%.0f), %d escapes, up to %d NPC cars, %d frames waiting\n",
                        name.c_str(), rule->time, data->g1st.Get(), data->g2st.Get(), data->g3st.Get(), driver.escapes,
                        npcMet, driver.waits);

        // A level with a bus stop: its passengers boarded (the stop is gone once everyone is in).
        if (busStop) {
            EXPECT_EQ(engine::GameObject::Find(name + "/BusStop"), nullptr) << "nobody boarded the bus";
            EXPECT_TRUE(docked) << "the bus was not docked at its stop";
            EXPECT_GT(gateLift, 70.0f) << "the bay gate did not open for the bus";
        }

        // A level with a trailer: it was towed and left in the drop-off bay, standing (kinematic) and uncoupled.
        if (engine::GameObject* trailer = engine::GameObject::Find(name + "/Trailer")) {
            auto* drop = engine::FindObjectOfType<UnlockBodyNode>(true);
            ASSERT_NE(drop, nullptr);
            const engine::Vector3 d = trailer->transform()->position() - drop->transform()->position();
            EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 7.0f) << "trailer at " << trailer->transform()->position().z;
            EXPECT_TRUE(trailer->GetComponent<engine::Rigidbody>()->isKinematic());
            EXPECT_EQ(trailer->GetComponent<engine::CharacterJoint>()->connectedBody(), nullptr);
        }

        // A ship level: control went to the ship, which lies moored in the berth by the pier. Where the quay crane
        // stands, its hook came down to the deck and the deck holds its two loads, none before the hook came down;
        // elsewhere the deck stays empty.
        if (ship) {
            EXPECT_TRUE(sailed) << "control never passed to the ship";
            if (hook) {
                EXPECT_LT(hookLow, hookTop - 5.0f) << "the crane's hook never came down to the deck";
                EXPECT_EQ(cargoWhileHookUp, 0) << "the deck was loaded before the crane's hook came down";
                EXPECT_EQ(DeckLoads(ship), 2) << "the crane did not load the ship's deck";
                // The loads came down under the hook's spreader, not beside it.
                const engine::Vector3 h = hook->transform()->position();
                for (CargoZoneInVehicle* slot : ship->transform()->GetComponentsInChildren<CargoZoneInVehicle>(true))
                    if (Cargocontrol* cargo = slot->currentCargo.Get()) {
                        const engine::Vector3 p = cargo->transform()->position();
                        EXPECT_LT(std::fabs(p.x - h.x), 0.5f) << "a load lies beside the crane's hook";
                        EXPECT_LT(std::fabs(p.z - h.z), 3.5f) << "a load lies beyond the crane's spreader";
                    }
            } else {
                EXPECT_EQ(DeckLoads(ship), 0);
            }
            engine::GameObject* berth = engine::GameObject::Find(city + "/Harbour/Berth");
            ASSERT_NE(berth, nullptr);
            const engine::Vector3 d = ship->transform()->position() - berth->transform()->position();
            EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 4.0f) << "ship at " << ship->transform()->position().x
                                                              << ", " << ship->transform()->position().z;
        }

        auto after = main->GetNowLevelData(n);
        const int stars = after->nowStars.Get();
        EXPECT_GE(stars, 1);
        EXPECT_TRUE(after->isCompleted.Get());
        // The stars' money and the check points' rewards, all counted in the level's takings.
        const int taken = rule->uiCtrl->nowGameGetMoney;
        EXPECT_EQ(main->GetUserData()->money.Get(), moneyBefore + taken);
        EXPECT_GE(taken, stars * starMoney);
        if (n < (city == "scene1" ? kLevels : kScene2Levels)) {
            EXPECT_TRUE(main->GetNowLevelData(n + 1)->isunlock.Get());
        }
        // The level was played in its own city.
        EXPECT_NE(engine::GameObject::Find(city), nullptr) << "the city " << city << " is not loaded";
    }

    engine::testing::World world;
    std::string city = "scene1";
    std::string chosen;  // the car chosen in the garage; empty: the level's own
};

class ParkingSeriesTest : public ParkingSeriesBase, public ::testing::WithParamInterface<int> {};

TEST_P(ParkingSeriesTest, ScriptedDriverWinsTheLevelWithinItsSlowestStarLimit) { Play(GetParam()); }

// The driver steers by what the car does, not by a replay: with less steering lock and a lower top speed, or
// more lock and a higher one, it still wins.
class ParkingSeriesOtherCarTest : public ParkingSeriesTest {};

TEST_P(ParkingSeriesOtherCarTest, ScriptedDriverCopesWithAnotherSteeringLockAndTopSpeed) {
    const int n = GetParam();
    Play(n, [n](engine::CarController& car) {
        car.SetMaxSteerAngle(n % 2 ? 25.0f : 45.0f);
        car.SetTopSpeed(n % 2 ? 60.0f : 160.0f);
    });
}

// The other cars the garage sells, chosen before the level: their own steering lock, top speed and size.
struct ChosenSeriesCase {
    const char* city;
    const char* car;
    int level;
};
class ParkingSeriesChosenCarTest : public ParkingSeriesBase, public ::testing::WithParamInterface<ChosenSeriesCase> {};

TEST_P(ParkingSeriesChosenCarTest, ScriptedDriverWinsTheLevelInTheChosenCar) {
    city = GetParam().city;
    chosen = GetParam().car;
    Play(GetParam().level);
}

// The harbour town's series.
class ParkingSeriesScene2Test : public ParkingSeriesTest {
protected:
    ParkingSeriesScene2Test() { city = "scene2"; }
};

TEST_P(ParkingSeriesScene2Test, ScriptedDriverWinsTheLevelWithinItsSlowestStarLimit) { Play(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Scene2, ParkingSeriesScene2Test, ::testing::Range(1, kScene2Levels + 1),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });
INSTANTIATE_TEST_SUITE_P(Scene1, ParkingSeriesTest, ::testing::Range(1, kLevels + 1),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });
std::vector<ChosenSeriesCase> ChosenSeriesCases() {
    std::vector<ChosenSeriesCase> cases;
    for (const char* car : {"car2", "car3"}) {
        for (int n : {2, 5, 8, 13}) cases.push_back({"scene1", car, n});
        for (int n : {3, 6, 9, 12}) cases.push_back({"scene2", car, n});
    }
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Cars, ParkingSeriesChosenCarTest, ::testing::ValuesIn(ChosenSeriesCases()),
                         [](const ::testing::TestParamInfo<ChosenSeriesCase>& i) {
                             return std::string(i.param.city) + "_" + i.param.car + "_Level" + std::to_string(i.param.level);
                         });
INSTANTIATE_TEST_SUITE_P(Scene1, ParkingSeriesOtherCarTest, ::testing::Values(3, 6, 9, 12),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
