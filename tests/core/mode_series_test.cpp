// The truck mode and the free ride on the shipped content, played by the scripted driver through the virtual
// axes only: five deliveries in a row (each trailer backed onto, coupled by its joint, towed and parked in the
// delivery bay, each paid by the delivery-time rule) and five free-ride check points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/scripted_driver.h"
#include "../support/shipped_content.h"
#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/free_mode_check_point_manager.h"
#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/main.h"
#include "core/scene_data_record.h"
#include "core/smooth_follow.h"
#include "core/truck_mission_manager.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"
#include "engine/render/render_settings.h"
#include "engine/input/input.h"
#include "engine/physics/joint.h"
#include "engine/render/camera.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/widget_manager.h"
#include "metagame/mode_info.h"
#include "vehicles/party_bus.h"

namespace {

namespace fs = std::filesystem;
using parksim::testing::ScriptedDriver;

// Plays whole game modes in a simulated world and checks what the player ends up with. The mode is
// chosen before the ingame scene is loaded, and the world then runs until the mode's objects
// exist, as the managers and the car are not taken for granted right after the load. In the two
// driven tests the wait condition itself ticks the driver and watches the manager, keeping a tally
// that is compared with the manager's total and later with the player's money. The tests share the
// game's singletons, stored preferences and input axes, so the fixture sets up and clears what
// would carry over.
class ModeSeriesTest : public ::testing::Test {
protected:
    // The world member is constructed before this body runs, so the content is chosen with the
    // world already in place.
    ModeSeriesTest() {
        parksim::testing::UseShippedContent();
    }
    // This body runs before the world member is destroyed. The axes are cleared here as well as by
    // the driver, so a held throttle or steering value cannot reach the next test, even if this
    // one ended early.
    ~ModeSeriesTest() override {
        parksim::testing::ClearLoadedContent();
        engine::Input::ClearAxis("Vertical");
        engine::Input::ClearAxis("Horizontal");
    }

    // Gives the ground position for traces and failure messages: x and z to one decimal, without
    // the height. A transform at (-12, 0.6, 20) reads "-12.0, 20.0". Null is accepted, so callers
    // can pass a step or trailer that may not exist.
    static std::string Where(engine::Transform* t) {
        if (!t) return "nowhere";
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.1f, %.1f", t->position().x, t->position().z);
        return buf;
    }

    engine::testing::World world;
};

// The free ride, the truck deliveries and the pipe levels are laid out on the first city's streets: with the
// harbour town chosen they play there, in its own look, while the parking levels play in the chosen city.
TEST_F(ModeSeriesTest, ModesWithContentOfTheFirstCityPlayThereWhicheverCityIsChosen) {
    // The city each mode must play in while scene2 is the chosen one.
    struct Row {
        ModeTypes mode;
        const char* city;
    };
    // Mission is the only row that follows the choice. It comes first, so the Free row also shows
    // that scene2 is gone after the next load.
    const Row rows[] = {{ModeTypes::Mission, "scene2"}, {ModeTypes::Free, "scene1"}, {ModeTypes::Truck, "scene1"},
                        {ModeTypes::Crane, "scene1"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.mode));
        ModeInfo::GetSington()->SetNowModeType(r.mode);
        // Set again for each row, so a row does not depend on what the previous load left in the
        // user data.
        Main::Sington()->GetUserData()->nowScene = "scene2";
        Main::Sington()->SetNowlevel(1);
        EXPECT_EQ(Main::Sington()->LevelCity(), r.city);
        ASSERT_TRUE(engine::Scenes::Load("ingame"));
        // Both the city's root object and the rule must exist before anything is looked up; the
        // limit of 5 turns a missing city into a failure instead of an endless wait.
        ASSERT_TRUE(world.RunUntil([&] { return engine::GameObject::Find(r.city) && CarParkGameRule::Instance(); }, 5));
        world.RunFor(0.5);
        // The other city must be absent, not merely unused: for a row expecting scene1 the lookup
        // of scene2 has to give null.
        EXPECT_EQ(engine::GameObject::Find(std::string(r.city) == "scene1" ? "scene2" : "scene1"), nullptr);
        // The city's own sky and ambient light, whichever city was chosen.
        auto row = GameDataExtensions::TryGetCustom<SceneDataRecord>(r.city);
        // The expected colour comes from the record of the city played, not of the city chosen, so
        // a look taken from the wrong city fails unless both share a colour.
        ASSERT_TRUE(row);
        const engine::Color ambient = engine::RenderSettings::ambientLight;
        EXPECT_NEAR(ambient.r, row->skyColor.Get().r, 1e-3f);
        EXPECT_NEAR(ambient.b, row->skyColor.Get().b, 1e-3f);
        // The player is still in the harbour town afterwards.
        EXPECT_EQ(Main::Sington()->GetUserData()->nowScene.Get(), "scene2");
    }
}

// Follows each mission from start to end by watching the manager's current mission, and works out
// the pay itself from the last clock value seen.
TEST_F(ModeSeriesTest, ScriptedDriverMakesFiveDeliveriesInARow) {
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Truck);
    ASSERT_TRUE(engine::Scenes::Load("ingame"));
    ASSERT_TRUE(world.RunUntil([] { return engine::FindObjectOfType<TruckMissionManager>() != nullptr; }, 5));
    auto* manager = engine::FindObjectOfType<TruckMissionManager>();
    CarParkGameRule* rule = CarParkGameRule::Instance();
    ASSERT_NE(rule, nullptr);
    // The driver needs a car and the manager a trailer place to offer, so the run does not begin
    // before both are there.
    ASSERT_TRUE(world.RunUntil([&] { return manager->nearstTrailPoints && ScriptedDriver::Car(); }, 5));
    engine::CarController* truck = ScriptedDriver::Car();
    ASSERT_EQ(truck->gameObject()->name(), "Truck");
    ASSERT_EQ(rule->userCar.Get(), truck) << "the truck is the mode's player car";
    // The pay is checked as a gain over this amount, so the test does not depend on what the
    // player starts with.
    const int moneyBefore = Main::Sington()->GetUserData()->money.Get();

    ScriptedDriver driver;
    int delivered = 0, expectedTotal = 0;
    float lastClock = 0;
    // Null between missions. Comparing it with the manager's current mission is how the start and
    // the end of a delivery are recognised.
    TruckMissionPoint* running = nullptr;
    engine::GameObject* towed = nullptr;
    engine::Vector3 pickedAt(0);
    float towedFarthest = 0;
    bool jointSeen = false;
    // The condition does the work: each call ticks the driver first, then looks at the resulting
    // state. It relies on the current mission being null for at least one call between two
    // deliveries; otherwise the change would be read as a new start and the finished one not
    // counted.
    const bool done = world.RunUntil(
        [&] {
            driver.Tick();
            // Printed only when the environment variable is set, and then once in 30 frames, to
            // keep long runs readable.
            if (std::getenv("PARKSIM_DRIVER_TRACE") && engine::Time::frameCount % 30 == 0) {
                std::printf("truck %s v %.2f thr %.2f steer %.2f input %d enabled %d yaw %.0f\n", Where(truck->transform()).c_str(),
                            truck->forwardSpeed(), engine::Input::GetAxis("Vertical"), engine::Input::GetAxis("Horizontal"),
                            truck->playerInput(), truck->enabled(), truck->transform()->eulerAngles().y);
            }
            if (TruckMissionPoint* m = manager->currentTruckMission.Get()) {
                // A mission not seen before has begun: remember its trailer and where it stood, as
                // the base for the towing distance.
                if (m != running) {
                    running = m;
                    towed = manager->preTrail ? TruckMissionSourcePoint::CoupledBody(manager->preTrail.Get()) : nullptr;
                    if (towed) pickedAt = towed->transform()->position();
                    if (std::getenv("PARKSIM_DRIVER_TRACE"))
                        std::printf("towing %s at %s\n", towed ? towed->name().c_str() : "none", Where(towed ? towed->transform() : nullptr).c_str());
                }
                // Sampled for as long as the mission lasts, because its end is noticed only once
                // the current mission is already null. The last sample is the time used for the
                // expected pay.
                lastClock = rule->time;
                if (towed) {
                    auto* joint = towed->GetComponent<engine::CharacterJoint>();
                    auto* bus = truck->GetComponent<PartyBus>();
                    // The coupling counts when all of this is true in the same call: the joint
                    // holds the truck's own body, the truck names this trailer as the connected
                    // one, and the trailer is moved by physics. Once seen it stays noted until the
                    // delivery ends, since the trailer is let go at some point.
                    if (joint && joint->connectedBody() == truck->rigidbody() && bus && bus->nowConnetBody.Get() == towed &&
                        !towed->GetComponent<engine::Rigidbody>()->isKinematic())
                        jointSeen = true;
                    // Keeps the greatest straight-line distance from the pick-up place, so coming
                    // nearer again does not lower it: distances of 4, 12 and 7 leave 12, which
                    // passes the limit of 10 below.
                    towedFarthest = std::max(towedFarthest, glm::distance(towed->transform()->position(), pickedAt));
                }
            } else if (running) {
                // Delivered: paid by the delivery time.
                expectedTotal += running->GetRewardValue(lastClock);
                ++delivered;
                // Compared after each delivery, so a wrong amount is reported for the delivery
                // that caused it. Payments of 300 and 250 would have to show as 300, then 550.
                EXPECT_EQ(manager->totalReward, expectedTotal) << "delivery " << delivered;
                EXPECT_TRUE(jointSeen) << "delivery " << delivered << ": the trailer was never coupled by its joint";
                EXPECT_GT(towedFarthest, 10.0f) << "delivery " << delivered << ": the trailer was not towed";
                // Back to the state between missions. Without the reset, a joint or a long tow
                // from this delivery would let the next one pass unearned, and the same mission
                // point given again would not be seen as new.
                running = nullptr;
                jointSeen = false;
                towedFarthest = 0;
                if (std::getenv("PARKSIM_DRIVER_TRACE"))
                    std::printf("delivery %d at %.1f s of clock, total %d\n", delivered, lastClock, manager->totalReward);
            }
            return delivered >= 5;
        },
        5 * 240);
    // Let go before the assertion, which leaves the test at once when it fails.
    driver.Release();
    // Used for the failure message alone; it may be null, hence the fallbacks.
    MissionNode* step = ScriptedDriver::Step();
    ASSERT_TRUE(done) << delivered << " deliveries; step " << (step ? step->gameObject()->name() : "none")
                      << " at " << Where(step ? step->transform() : nullptr) << ", truck at "
                      << Where(truck->transform());
    EXPECT_EQ(manager->currentFinishCount, 5);
    // The count must also be in the stored preferences; the 0 is what a missing key would read as.
    EXPECT_EQ(engine::Prefs::GetInt("MissionFinishCount", 0), 5);
    world.RunFor(3);  // the last money pop-up lands
    // The player's money must have grown by the test's own tally, so this also ties the wallet to
    // the delivery-time rule.
    EXPECT_EQ(Main::Sington()->GetUserData()->money.Get(), moneyBefore + expectedTotal);
}

// The driver is given its goal by the test here, since between check points the ride has no
// current one and the car must first reach a candidate place.
TEST_F(ModeSeriesTest, ScriptedDriverCollectsFiveFreeRideCheckPoints) {
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Free);
    ASSERT_TRUE(engine::Scenes::Load("ingame"));
    ASSERT_TRUE(world.RunUntil([] { return FreeModeCheckPointManager::single.Get() != nullptr; }, 5));
    FreeModeCheckPointManager* manager = FreeModeCheckPointManager::single.Get();
    ASSERT_TRUE(world.RunUntil([&] { return manager->currentCheckPoint && ScriptedDriver::Car(); }, 5));
    const int moneyBefore = Main::Sington()->GetUserData()->money.Get();
    ScriptedDriver driver;
    driver.directRange = 30;  // farther off, along the route guidance's path
    // The check point when there is one, else the nearest candidate the ride does not bar.
    // The way there is the route guidance's path along the roads (the game offers it; the ride does not ask).
    engine::Transform* routed = nullptr;
    // Asks for guidance only when the target changes. The goal is asked for again and again while
    // driving, and without this guard the navigation would be added anew each time.
    auto route = [&routed](engine::Transform* to) {
        if (to == routed) return;
        routed = to;
        CarParkGameRule::Instance()->AddNavigation(to);
    };
    // Returns true with the goal filled in, or false when there is nowhere to go. It holds a copy
    // of the route helper, which still refers to the local target above, so that local must
    // outlive the driver's use of it.
    driver.goalOverride = [manager, route](engine::Vector3& goal) {
        if (engine::GameObject* cp = manager->currentCheckPoint.Get()) {
            goal = cp->transform()->position();
            route(cp->transform());
            return true;
        }
        engine::CarController* car = ScriptedDriver::Car();
        engine::Transform* chosen = nullptr;
        float best = 1e9f;
        for (auto& p : manager->allPointList) {
            engine::Transform* t = p.Get();
            bool barred = false;
            // A candidate is barred when the manager lists the very same transform as conflicting;
            // positions are not compared.
            for (auto& c : manager->conflictPointPosition) barred = barred || c.Get() == t;
            if (!t || barred) continue;
            // Ahead of the car first: turning round costs more than a longer way on.
            const engine::Vector3 to = t->position() - car->transform()->position();
            const engine::Vector3 ahead = car->transform()->forward();
            // A negative dot product on the ground plane means the place lies behind, which adds
            // 80 to its distance. A place 50 ahead costs 50 and one 20 behind costs 100, so the
            // farther one ahead wins.
            const float d = glm::length(to) + (to.x * ahead.x + to.z * ahead.z < 0 ? 80.0f : 0.0f);
            if (d < best) best = d, goal = t->position(), chosen = t;
        }
        if (chosen) route(chosen);
        // With all candidates empty or barred nothing was chosen, and the goal is left as it was
        // passed in.
        return chosen != nullptr;
    };
    int lastCount = 0, paid = 0;
    const bool done = world.RunUntil(
        [&] {
            driver.Tick();
            if (std::getenv("PARKSIM_DRIVER_TRACE") && engine::Time::frameCount % 60 == 0) {
                engine::Transform* c = ScriptedDriver::Car()->transform();
                engine::GameObject* cp = manager->currentCheckPoint.Get();
                std::printf("car %s cp %s\n", Where(c).c_str(), cp ? Where(cp->transform()).c_str() : "-");
            }
            // A changed count marks a newly collected check point. Its reward is the growth of the
            // total since the last one: from 60 to 135 it is 75, inside the allowed 50 to 99.
            if (manager->triggerInCount != lastCount) {
                const int r = manager->totalReward - paid;
                EXPECT_GE(r, 50);
                EXPECT_LT(r, 100);
                paid = manager->totalReward;
                lastCount = manager->triggerInCount;
            }
            return manager->triggerInCount >= 5;
        },
        300);
    driver.Release();
    ASSERT_TRUE(done) << manager->triggerInCount << " check points; car at " << Where(ScriptedDriver::Car()->transform());
    world.RunFor(3);
    // The wallet is compared after a pause, as the money is not expected to be complete at the
    // moment of the last check point.
    EXPECT_EQ(Main::Sington()->GetUserData()->money.Get(), moneyBefore + manager->totalReward);
    // The ride leaves a spawn point index behind; the last test in this fixture covers how a
    // stored index is used.
    EXPECT_TRUE(engine::Prefs::HasKey(FreeModeCheckPointManager::CarSpawnPointIndexKey));
}

// The level screen's move button: free the first time the screen says so (straight to the move panel, whose end
// puts the truck at the manager's start place), otherwise through the watch dialog; FINISH shows the deliveries.
TEST_F(ModeSeriesTest, MoveBackIsFreeOnceThenAsksAndFinishShowsTheDeliveries) {
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Truck);
    ASSERT_TRUE(engine::Scenes::Load("ingame"));
    ASSERT_TRUE(world.RunUntil([] { return engine::FindObjectOfType<TruckMissionManager>() != nullptr; }, 5));
    auto* manager = engine::FindObjectOfType<TruckMissionManager>();
    CarParkGameRule* rule = CarParkGameRule::Instance();
    ASSERT_TRUE(world.RunUntil([&] { return manager->nearstTrailPoints && ScriptedDriver::Car(); }, 5));
    engine::Transform* truck = ScriptedDriver::Car()->transform();
    EXPECT_TRUE(engine::GameObject::Find("Canvas/FinishButton")->activeSelf());
    // The mode buttons stand from the top slot down: without the vehicle switch, move back takes the first slot.
    {
        // Anything other than a UI rectangle gives -1000, which matches neither expected slot and
        // so fails the comparison. The object itself must exist.
        auto y = [](const char* path) {
            auto* rect = dynamic_cast<engine::ui::RectTransform*>(engine::GameObject::Find(path)->transform());
            return rect ? rect->anchoredPosition().y : -1000.0f;
        };
        EXPECT_FALSE(engine::GameObject::Find("Canvas/SwitchCar"));
        EXPECT_FLOAT_EQ(y("Canvas/ChangePositionButton"), 190.0f);
        EXPECT_FLOAT_EQ(y("Canvas/FinishButton"), 110.0f);
    }
    // The truck's driving view stands farther back than a car's, the one it is driven in.
    SmoothFollow* camera = rule->followCamera.Get();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->ReturnCamera("Camera1"), nullptr);
    // The view is checked twice: here as the stored entry of that name, and below as the data the
    // camera is following with.
    EXPECT_FLOAT_EQ(camera->ReturnCamera("Camera1")->distance, 15.0f);
    ASSERT_TRUE(camera->nowFollowData.has_value());
    EXPECT_EQ(camera->nowFollowData->name, "Camera1");
    EXPECT_FLOAT_EQ(camera->nowFollowData->distance, 15.0f);
    // Its view draws traffic cars only within 150 m.
    auto* eye = camera->GetComponentInChildren<engine::Camera>();
    ASSERT_NE(eye, nullptr);
    EXPECT_FLOAT_EQ(eye->LayerCullDistance(engine::Layers::NameToLayer("NpcCar")), 150.0f);
    // The other layer stays at 0, showing that the traffic limit was not simply set for all
    // layers.
    EXPECT_FLOAT_EQ(eye->LayerCullDistance(engine::Layers::NameToLayer("Building")), 0.0f);
    // Puts the truck at a set place by hand, so the move back starts from a known position.
    truck->SetPosition(engine::Vector3(-12, 0.6, 20));
    world.RunFor(1);
    // The free move is granted by hand. The call must use it up at once, before the world runs
    // another frame.
    rule->uiCtrl->isFree = true;
    rule->ChangeCarPosiiton();
    EXPECT_FALSE(rule->uiCtrl->isFree);
    auto* stack = Varnel::Widget::WidgetManager::Instance();
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(stack->GetTopWidget(), nullptr);
    EXPECT_EQ(stack->GetTopWidget()->Id(), Varnel::Widget::WidgetName::ChangePositionAnimation);
    // Waits for the panel to do the move; 2.5 leaves room for the truck not resting exactly on the
    // start place.
    ASSERT_TRUE(world.RunUntil([&] { return glm::distance(truck->position(), manager->sourcePointStartPosition->position()) < 2.5f; }, 15))
        << "truck at " << Where(truck);
    EXPECT_EQ(InfoWindowsCtrl::sington.Get(), nullptr) << "the free move opens no dialog";
    // Not free any more: the dialog asks first.
    rule->ChangeCarPosiiton();
    world.RunFor(0.5);
    ASSERT_NE(InfoWindowsCtrl::sington.Get(), nullptr);
    // The dialog is dismissed without an answer, so it does not stand in the way of the result
    // panel.
    InfoWindowsCtrl::ClearInfo();
    world.RunFor(0.5);

    // The results are written straight into the manager instead of being played; the panel must
    // show this count of 2 as "x2".
    manager->currentFinishCount = 2;
    manager->totalReward = 1700;
    rule->ExitMission();
    world.RunFor(1);
    auto text = [](const char* path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        return go ? go->GetComponent<engine::ui::Text>()->text() : std::string("(none)");
    };
    EXPECT_EQ(text("Canvas/ResultPanel/Card/Reward/RewardRoot/Row1/Num"), "x2");
}

TEST_F(ModeSeriesTest, TheFreeRideStartsAtTheStoredSpawnPoint) {
    // Stored before the load, because the ride picks its start place while the scene is being set
    // up.
    engine::Prefs::SetInt(FreeModeCheckPointManager::CarSpawnPointIndexKey, 2);
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Free);
    ASSERT_TRUE(engine::Scenes::Load("ingame"));
    ASSERT_TRUE(world.RunUntil([] { return FreeModeCheckPointManager::single.Get() != nullptr; }, 5));
    world.RunFor(0.5);
    FreeModeCheckPointManager* manager = FreeModeCheckPointManager::single.Get();
    // Index 2 needs at least three places; the assertion guards the element access below.
    ASSERT_GE(manager->carSpawnPoints.size(), 3u);
    const engine::Vector3 spawn = manager->carSpawnPoints[2]->position();
    EXPECT_LT(glm::distance(ScriptedDriver::Car()->transform()->position(), spawn), 2.0f)
        << "car at " << Where(ScriptedDriver::Car()->transform());
    EXPECT_TRUE(CarParkGameRule::Instance()->craneTruckVehicleType) << "the crane truck to switch to";
}

}  // namespace
