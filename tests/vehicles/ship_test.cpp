// The ship's drive (ramp, hover at the limit, astern limit, the cut for a standing hull, decay and brake), its
// propulsion and turning in and out of the water, the reversed steering astern, the tilt limit, the hand-over
// through its vehicle identity, the horn schedule with the music duck, the streak pick, the harbour fence and the
// barrier.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/car_park_game_rule.h"
#include "core/notification_center.h"
#include "core/smooth_follow.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/sounds.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/vehicle/car_controller.h"
#include "vehicles/vehicle_type_camera_list.h"
#include "vehicles/ship.h"
#include "vehicles/vehicle_type.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Steps the boat by hand on a hull without gravity. Most tests call Step() without stepping the
// world, so the velocity read afterwards holds just what the boat did to it.
class Ship : public ::testing::Test {
protected:
    Ship() {
        GameObject* go = GameObject::Create("Ship");
        // The body is added before the controller, so it is already on the object when the
        // controller is created.
        body = go->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        boat = go->AddComponent<BoatController>();
    }
    // Runs frames of dt with the inputs; `hold` puts the hull's velocity back every frame (a hull held by a quay).
    void Drive(int frames, float steer, float throttle, bool brake, float dt, const Vector3* hold = nullptr) {
        // The velocity is put back before every step, not once, because the boat's own push would
        // otherwise make a held hull start to move.
        for (int i = 0; i < frames; ++i) {
            if (hold) body->SetVelocity(*hold);
            boat->Step(steer, throttle, brake, dt);
        }
    }
    engine::testing::World world;
    engine::Rigidbody* body = nullptr;
    BoatController* boat = nullptr;
};

TEST_F(Ship, TheDriveRampsHoversAtItsLimitsAndNeverLeadsAStandingHull) {
    // The two held velocities choose the case: at 0 the hull counts as standing and the drive is
    // cut to 5, at 1 it counts as moving and the drive may build up.
    const Vector3 still(0, 0, 0), moving(0, 0, 1);
    EXPECT_FLOAT_EQ(boat->MovementSpeed, 1400);  // the built-in start value
    Drive(1, 0, 1, false, 0.1f, &still);
    EXPECT_FLOAT_EQ(boat->MovementSpeed, 5);  // cut to 5 at once
    Drive(30, 0, 1, false, 0.1f, &still);      // stuck against a quay: it stays at 5
    EXPECT_FLOAT_EQ(boat->MovementSpeed, 5);
    // Ten frames of 0.1 s make one second, so 5 + 10 = 15.
    Drive(10, 0, 1, false, 0.1f, &moving);     // 10 a second
    EXPECT_NEAR(boat->MovementSpeed, 15, 1e-3);
    // Thirty seconds are far more than the 8.5 needed from 15 to 100. One frame changes the drive
    // by 10 x 0.1 = 1, and it hovers around the limit, hence the band from 99 to 101.
    Drive(300, 0, 1, false, 0.1f, &moving);    // up to 100, then hovering there
    EXPECT_GE(boat->MovementSpeed, 99.0f);
    EXPECT_LE(boat->MovementSpeed, 101.0f);
    boat->MovementSpeed = 0;
    Drive(300, 0, -1, false, 0.1f, &moving);   // astern stops at -50
    EXPECT_GE(boat->MovementSpeed, -51.0f);
    EXPECT_LE(boat->MovementSpeed, -49.0f);
    boat->MovementSpeed = 0;
    // The cut works astern as well: against a standing hull the drive stops at -5, the mirror of
    // the 5 ahead.
    Drive(1, 0, -1, false, 0.1f, &still);
    Drive(5, 0, -1, false, 0.1f, &still);
    EXPECT_FLOAT_EQ(boat->MovementSpeed, -5);
}

TEST_F(Ship, ReleasedTheDriveDecaysAndTheBrakeDoublesItAndSlowsTheHull) {
    boat->MovementSpeed = 50;
    // One step of a whole second shows the rates directly: released, 50 - 10 = 40; braked, 40 - 20
    // = 20, even though the throttle is at full.
    Drive(1, 0, 0, false, 1.0f, nullptr);
    EXPECT_FLOAT_EQ(boat->MovementSpeed, 40);
    Drive(1, 0, 1, true, 1.0f, nullptr);  // throttle with the brake is braking
    EXPECT_FLOAT_EQ(boat->MovementSpeed, 20);
    boat->MovementSpeed = 0;
    // Beyond taking drive away, the brake slows the hull itself: 5 - 10 x 0.1 = 4. The drive is
    // set to 0 first, so no push mixes into the result.
    body->SetVelocity({0, 0, 5});
    boat->Step(0, 0, true, 0.1f);
    EXPECT_NEAR(body->velocity().z, 4.0f, 1e-4);  // 10 per second squared
    body->SetVelocity({0, 0, 0.5f});  // below the turning speed: not braked
    boat->Step(0, 0, true, 0.1f);
    EXPECT_NEAR(body->velocity().z, 0.5f, 1e-4);
}

// The push equals the drive times the time, 20 x 0.1 = 2, and drops to nothing at height 0.5,
// where a quarter of the turning remains. Astern the same steering turns the other way. A drive of
// 0.5 still pushes, by 0.05, but does not turn the hull.
TEST_F(Ship, PropulsionAndTurningInAndOutOfTheWater) {
    struct Row {
        float height, drive, steer;
        float push;      // forward speed gained in 0.1 s
        float yawRate;   // degrees per second gained in 0.1 s
    };
    for (const Row& row : {Row{0, 20, 1, 2.0f, 2.0f}, Row{0, -20, 1, -2.0f, -2.0f}, Row{0.5f, 20, 1, 0, 0.5f},
                           Row{0, 0.5f, 1, 0.05f, 0}}) {
        SCOPED_TRACE(testing::Message() << "height " << row.height << " drive " << row.drive);
        boat->transform()->SetPosition({0, row.height, 0});
        boat->transform()->SetRotation(engine::Quaternion(1, 0, 0, 0));
        // The pose is set on the transform and on the body, so both agree whichever one the step
        // reads, and nothing is left over from the row before.
        body->SetPosition({0, row.height, 0});
        body->SetRotation(engine::Quaternion(1, 0, 0, 0));
        // A forward speed of 1 keeps the hull from counting as standing, which would cut the drive
        // of 20 to 5. It is subtracted again when the push is checked.
        body->SetVelocity({0, 0, 1});
        body->SetAngularVelocity({0, 0, 0});
        boat->MovementSpeed = row.drive;
        // The throttle is tiny but not zero. At zero the drive would decay by 10 x 0.1 = 1 in this
        // step and could miss the 0.02 tolerance, while 0.0001 adds next to nothing. Its sign
        // follows the drive.
        boat->Step(row.steer, row.drive > 0 ? 0.0001f : -0.0001f, false, 0.1f);
        EXPECT_NEAR(body->velocity().z - 1, row.push, 0.02f);
        EXPECT_NEAR(glm::degrees(body->angularVelocity().y), row.yawRate, 1e-3);
    }
}

// A roll of 20 is under the limit of 45 and is stored; 50 is over it, so the hull goes back to the
// stored rotation, heading 30 and roll 20, and not to level.
TEST_F(Ship, AHullTiltedToTheLimitSnapsBackToItsLastGoodRotation) {
    boat->MovementSpeed = 0;
    boat->transform()->SetEulerAngles({0, 30, 20});
    boat->Step(0, 0, false, 0.02f);  // under 45: remembered
    boat->transform()->SetEulerAngles({0, 30, 50});
    boat->Step(0, 0, false, 0.02f);
    const Vector3 e = boat->transform()->eulerAngles();
    EXPECT_NEAR(e.y, 30, 0.01);
    EXPECT_NEAR(e.z, 20, 0.01);
}

TEST_F(Ship, TheVehicleIdentityHandsTheShipOverAndHoldsOrStraightensIt) {
    boat->MovementSpeed = 0;
    auto* id = boat->gameObject()->AddComponent<VehicleType>();
    // The identity has found the boat on its own object as soon as it is added, without a world
    // step.
    EXPECT_EQ(id->targetShip.Get(), boat);
    EXPECT_EQ(id->Rigid(), body);
    EXPECT_EQ(id->CameraTarget(false), boat->transform());
    id->ToggleVehicleType(false, false);
    EXPECT_FALSE(boat->canControl);
    EXPECT_FALSE(id->canControl());
    // Without control the ship must stay where it is: a horizontal speed of 5, from 3 and 4, is
    // gone after one step.
    body->SetVelocity({3, -1, 4});
    body->SetAngularVelocity({0, 1, 0});
    world.Step();
    EXPECT_NEAR(glm::length(Vector3(body->velocity().x, 0, body->velocity().z)), 0, 1e-4);
    id->ToggleVehicleType(true, false);
    EXPECT_TRUE(id->canControl());
    boat->transform()->SetEulerAngles({10, 70, 15});
    // Update() is called directly, so no physics step disturbs the pose. With control the pitch of
    // 10 and the roll of 15 are taken out and the heading of 70 is kept.
    id->Update();
    const Vector3 e = boat->transform()->eulerAngles();
    EXPECT_NEAR(e.y, 70, 0.01);
    // Adding 360 and taking the remainder folds an angle reported as 360 onto 0 before it is
    // compared.
    EXPECT_NEAR(std::fmod(e.x + 360, 360), 0, 0.01);
    EXPECT_NEAR(std::fmod(e.z + 360, 360), 0, 0.01);
}

TEST_F(Ship, TheHornSoundsAtOnceThenEveryIntervalAndDucksTheMusic) {
    auto* siren = boat->gameObject()->AddComponent<ShipSirenControl>();
    siren->targetShip = boat;
    siren->sirenLoopInterval = 3;
    // With a horn of 1 s every 3 s, the first one ends well before the second begins, so the music
    // can be checked both during and after it.
    siren->sirenLength = 1;
    boat->canControl = false;
    world.RunFor(1.0);
    EXPECT_EQ(siren->hornCount, 0);  // only while the ship is driven
    boat->canControl = true;
    world.Step();
    EXPECT_EQ(siren->hornCount, 1);
    auto& music = engine::audio::Sounds::Playlist();
    world.RunFor(0.5);
    EXPECT_NEAR(music.volume(), 0, 1e-3);  // ducked
    world.RunFor(1.0);
    EXPECT_NEAR(music.volume(), 1, 1e-3);  // back
    // 0.5 + 1.0 + 1.7 = 3.2 s since the first horn, just past the interval of 3, so the second has
    // begun.
    world.RunFor(1.7);
    EXPECT_EQ(siren->hornCount, 2);
    // With the music switched off it stays off after a horn.
    engine::audio::Sounds::SetMusicVolume(0);
    music.SetVolume(0);
    // The third horn starts about 6 s after the first, and this run ends near 6.4. The next 1.5 s
    // outlast the horn but end before a fourth. The volume must then return to the player's
    // setting of 0 and not to 1.
    world.RunFor(3.2);
    EXPECT_EQ(siren->hornCount, 3);
    world.RunFor(1.5);
    EXPECT_NEAR(music.volume(), 0, 1e-3);
}

// An empty list gives -1 and a single entry gives 0. With three entries the pick is 0 or 1. In 200
// draws an even pick among three would almost surely hit index 2, so a change to the range shows
// up here.
TEST(ShipStreaks, ThePickNeverChoosesTheLastOfSeveral) {
    EXPECT_EQ(WindLineControl::RandomPick(0), -1);
    EXPECT_EQ(WindLineControl::RandomPick(1), 0);
    for (int i = 0; i < 200; ++i) {
        const int p = WindLineControl::RandomPick(3);
        ASSERT_GE(p, 0);
        ASSERT_LT(p, 2);
    }
}

TEST_F(Ship, TheHarbourFenceFollowsTheNotificationsAndABarrierTurnsSolidForThePlayer) {
    GameObject* fence = GameObject::Create("Fence");
    auto* wall = fence->AddComponent<engine::BoxCollider>();
    auto* water = fence->AddComponent<CityWaterSroundCollider>();
    water->targetMeshCollider = wall;
    world.Step();  // it registers when it starts
    NotificationCenter::DefaultCenter()->PostNotification(nullptr, "HideCityWaterSroundCollider");
    EXPECT_FALSE(wall->enabled());
    NotificationCenter::DefaultCenter()->PostNotification(nullptr, "ShowCityWaterSroundCollider");
    EXPECT_TRUE(wall->enabled());
    // The city's fence outlives the scene whose bus it first heard: the next scene's bus reaches it too.
    engine::Destroy(NotificationCenter::DefaultCenter()->gameObject());
    // Lets the destruction take effect, so that the next DefaultCenter() call returns a new bus
    // and not the old one.
    world.Step();
    NotificationCenter* next = NotificationCenter::DefaultCenter();
    // The fence needs a frame to notice the new bus and register with it. A notification posted
    // before that would not reach it.
    world.Step();
    next->PostNotification(nullptr, "HideCityWaterSroundCollider");
    EXPECT_FALSE(wall->enabled());
    next->PostNotification(nullptr, "ShowCityWaterSroundCollider");
    EXPECT_TRUE(wall->enabled());

    GameObject* barrier = GameObject::Create("Barrier");
    GameObject* part = GameObject::Create("Part", barrier->transform());
    auto* solid = part->AddComponent<engine::BoxCollider>();
    solid->SetEnabled(false);
    auto* item = barrier->AddComponent<BarrierItem>();
    // The collider is on a child and disabled, and it is still collected. It has to be, since
    // enabling it later is the barrier's whole effect.
    item->InitCollider();
    ASSERT_EQ(item->itemColliders.size(), 1u);
    GameObject* other = GameObject::Create("Rock");
    engine::Collision hit;
    hit.gameObject = other;
    // The collision is made by hand with nothing but the object that hit. The untagged rock
    // changes nothing; the same object tagged "Player" sets hasHit and enables the child's
    // collider.
    item->OnCollisionEnter(hit);
    EXPECT_FALSE(item->hasHit);
    EXPECT_FALSE(solid->enabled());
    other->SetTag("Player");
    item->OnCollisionEnter(hit);
    EXPECT_TRUE(item->hasHit);
    EXPECT_TRUE(solid->enabled());
}

// Uses its own world instead of the fixture, because the ship comes from the real template in the
// asset folder and not from code.
TEST(ShipHandOver, TheLevelHandsControlFromTheCarToTheShipAndBack) {
    engine::testing::World world;
    engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
    // The cache is cleared at the start and at the end, so templates loaded under another root are
    // not used here, and those loaded here do not reach later tests.
    engine::Resources::ClearCache();
    GameObject* holder = GameObject::Create("Rules");
    holder->SetActive(false);  // the level's hand-over without loading a level
    auto* rules = holder->AddComponent<CarParkGameRule>();
    // The rules object is inactive, so the test hands it the camera and the list of views that a
    // hand-over works with.
    rules->followCamera = GameObject::Create("ChaseCamera")->AddComponent<SmoothFollow>();
    rules->cameraList = GameObject::Create("Views")->AddComponent<VehicleTypeCameraList>();
    GameObject* carObject = GameObject::Create("Car");
    auto* controller = carObject->AddComponent<engine::CarController>();
    auto* car = carObject->AddComponent<VehicleType>();
    car->vehicleTypeId = "Car";
    auto tpl = engine::Resources::Load<engine::Template>("Vehicles/Ship");
    ASSERT_TRUE(tpl);
    GameObject* shipObject = engine::Instantiate(tpl, Vector3(0, 0, 40), engine::Quaternion(1, 0, 0, 0));
    auto* ship = shipObject->GetComponent<VehicleType>();
    auto* boat = shipObject->GetComponent<BoatController>();
    ASSERT_TRUE(ship && boat);
    EXPECT_EQ(ship->vehicleTypeId, "ship1");
    ship->ToggleVehicleType(false, false);  // placed without control, as a mission places it
    world.Step();

    // The car comes first, so the later change to the ship really takes control away from
    // something. After each change one vehicle has control and the other does not.
    rules->ChangeVehicle(car, false, 0);
    EXPECT_TRUE(controller->playerInput());
    EXPECT_FALSE(boat->canControl);
    rules->ChangeVehicle(ship, false, 0);
    EXPECT_EQ(rules->currentVehicleType.Get(), ship);
    EXPECT_TRUE(boat->canControl);
    EXPECT_FALSE(controller->playerInput());
    // The chase camera follows the hand-over and targets the ship's root transform.
    EXPECT_EQ(rules->followCamera->target.Get(), shipObject->transform());
    auto* horn = shipObject->GetComponent<ShipSirenControl>();
    world.Steps(3);
    EXPECT_EQ(horn->hornCount, 1);  // the horn greets the new skipper
    rules->ChangeVehicle(car, false, 0);
    EXPECT_FALSE(boat->canControl);
    world.RunFor(1.0);
    // With control back at the car the horn stays silent, so the count remains at the single
    // greeting.
    EXPECT_EQ(horn->hornCount, 1);
    engine::Resources::ClearCache();
}

}  // namespace
