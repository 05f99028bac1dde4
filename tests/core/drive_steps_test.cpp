// The driving and vehicle steps on small worlds: the bay snap (once per step, trailer body carried along), the
// check point reward, placing and handing over vehicles, coupling and releasing a trailer body, the pull-in zone
// and the mission arrow's visibility and tilt.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/automatic_stop.h"
#include "core/bay_mission_nodes.h"
#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/connect_body_to_truck.h"
#include "core/game_data_extensions.h"
#include "core/main.h"
#include "core/mission_arrow.h"
#include "core/mission_handle.h"
#include "core/park_area.h"
#include "core/vehicle_mission_nodes.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/data_tables.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/vehicle/car_controller.h"
#include "vehicles/party_bus.h"
#include "vehicles/vehicle_type.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Fixture that builds a small world by hand: a floor, a rule object, a screen and one player car.
// Each mission test then hangs step objects under a MissionHandle, sets their fields and calls
// InitNodes, which starts the first step. After that the test moves the car or sets a bay's flag
// and advances the world, so that the steps react through the shared rule instance. The wiring
// must come before InitNodes, as a step may start and even finish inside that call.
class DriveStepsTest : public ::testing::Test {
protected:
    // The world member is built before this body runs, so objects can be created here. Caches and
    // tables are reset first, so nothing loaded by an earlier test is carried over.
    DriveStepsTest() {
        engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        GameObject* ground = GameObject::Create("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0 and it reaches 200 units
        // each way. The car's y = 0.6 and the bays' y = 0 are measured from that surface.
        ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vector3(400, 1, 400));
        // The level: only the fields the steps read (its creation hook is never run here).
        GameObject* holder = GameObject::Create("Rules");
        // The object has to be inactive before the component is added, or the creation hook would
        // run on a level that has none of its content.
        holder->SetActive(false);
        rule = holder->AddComponent<CarParkGameRule>();
        ui = GameObject::Create("Screen")->AddComponent<CarParkUICtrl>();
        rule->uiCtrl = ui;
        // With the hook skipped nothing else registers this rule, so the instance is set by hand.
        CarParkGameRule::instnce = rule;
        car = AddCar("PlayerCar", Vector3(0, 0.6f, -20));
        rule->userCar = car;
        rule->currentVehicleType = car->GetComponent<VehicleType>();
    }
    // This body runs before the world member is destroyed. Clearing the static instance here keeps
    // the next test from finding a pointer to a rule that is gone.
    ~DriveStepsTest() override {
        CarParkGameRule::instnce = nullptr;
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
    }

    // Makes a vehicle the steps accept as the player's. The name serves both as object name and as
    // vehicle type id, and a second call gives a second vehicle, as the hand-over test does with
    // its bus.
    engine::CarController* AddCar(const std::string& name, Vector3 at) {
        engine::CarController* c = engine::CreateCarRig(name, at);
        GameObject* go = c->gameObject();
        go->SetTag("Player");
        auto* v = go->AddComponent<VehicleType>();
        v->vehicleTypeId = name;
        go->AddComponent<PartyBus>();
        // The marker's name matters: the check point test below shows that a touch by "ParkCube"
        // is paid and one by another name is not. It is a flat trigger, 1.7 by 4.0, moving with
        // the car as its child.
        GameObject* marker = GameObject::Create("ParkCube");
        marker->transform()->SetParent(go->transform(), false);
        marker->transform()->SetLocalPosition(Vector3(0, 0.3f, 0));
        auto* box = marker->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize(Vector3(1.7f, 0.4f, 4.0f));
        return c;
    }

    // A step object under a handle at the pose, with a bay of the shipped template as its child.
    template <class Node>
    Node* AddBayStep(MissionHandle* handle, Vector3 at, float yaw, ParkArea** bayOut) {
        // Only creates the bay and hands it back through bayOut; the caller must still store it in
        // the step's own field, whose name differs between the step types.
        GameObject* go = GameObject::Create("Step");
        go->transform()->SetParent(handle->transform(), false);
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(Vector3(0, yaw, 0));
        GameObject* bayGo = engine::Instantiate(engine::Resources::Load<engine::Template>("Park/ParkArea"),
                                                go->transform());
        // Clears whatever pose the template carries, so the bay takes exactly the position and yaw
        // of the step.
        bayGo->transform()->SetLocalPosition(Vector3(0, 0, 0));
        bayGo->transform()->SetLocalEulerAngles(Vector3(0, 0, 0));
        *bayOut = bayGo->GetComponent<ParkArea>();
        // The step component is added last, when its object already has its pose and its bay
        // child.
        Node* node = go->AddComponent<Node>();
        return node;
    }

    MissionHandle* NewHandle() { return GameObject::Create("Mission")->AddComponent<MissionHandle>(); }

    // Teleports the car and stops its travel; otherwise the speed from before the jump would carry
    // it away from the spot being tested.
    void Place(engine::CarController* c, Vector3 p, float yaw = 0) {
        c->transform()->SetPosition(p);
        c->transform()->SetEulerAngles(Vector3(0, yaw, 0));
        if (auto* rb = c->rigidbody()) rb->SetVelocity(Vector3(0, 0, 0));
    }

    // Declared first, so it is constructed before the other members and outlives the destructor
    // body. The pointers below refer to objects living in it and are not deleted by the fixture.
    engine::testing::World world;
    CarParkGameRule* rule = nullptr;
    CarParkUICtrl* ui = nullptr;
    engine::CarController* car = nullptr;
};

TEST_F(DriveStepsTest, ParkStepShowsItsBayLinesTheCarUpOnceAndCompletesOnTheParking) {
    MissionHandle* handle = NewHandle();
    ParkArea* bay = nullptr;
    auto* step = AddBayStep<ParkCarNode>(handle, Vector3(10, 0, 0), 90, &bay);
    // Must be set before InitNodes, which starts this step since it is the only one.
    step->parckAre = bay;
    handle->InitNodes();
    world.Step();
    EXPECT_TRUE(step->isActive);
    EXPECT_TRUE(bay->gameObject()->activeSelf());
    EXPECT_EQ(rule->navigationTarget.Get(), step->transform());

    // A trailer body coupled to the car rides along during the line-up and is let go afterwards.
    GameObject* body = GameObject::Create("Trailer");
    // A bare object without body or joint is enough here, because only its parent is checked: the
    // car during the line-up, none afterwards.
    car->GetComponent<PartyBus>()->nowConnetBody = body;
    car->SetPlayerInput(true);
    // The pose is 1 and 1.5 units off the bay's centre and 10 degrees off its yaw of 90, so the
    // checks after the line-up can tell a real correction from a car that was already in place.
    Place(car, Vector3(11, 0.6f, 1.5f), 80);  // half in the bay, a little askew
    world.Step();
    world.Step();
    EXPECT_TRUE(step->isStoping);
    EXPECT_FALSE(car->playerInput());
    EXPECT_EQ(body->transform()->parent(), car->transform());
    // Long enough for the whole line-up; control comes back to the player only at its end.
    world.RunFor(1.2);
    EXPECT_TRUE(car->playerInput());
    EXPECT_EQ(body->transform()->parent(), nullptr);
    EXPECT_NEAR(car->transform()->position().x, 10.0f, 0.1f);
    EXPECT_NEAR(car->transform()->position().z, 0.0f, 0.1f);
    EXPECT_NEAR(car->transform()->eulerAngles().y, 90.0f, 1.0f);

    // Out of the bay and back in: no second line-up.
    Place(car, Vector3(10, 0.6f, 15));
    world.Steps(3);
    // The yaw of 60 is the evidence: a second line-up would turn the car towards 90 and take the
    // input away, while here both stay as they were.
    Place(car, Vector3(11, 0.6f, 1.0f), 60);
    world.Steps(3);
    EXPECT_TRUE(car->playerInput());
    EXPECT_NEAR(car->transform()->eulerAngles().y, 60.0f, 1.0f);

    // Sets the bay's result directly instead of waiting for a real parking, so only the step's
    // reaction is tested: it ends, hides its bay and clears the navigation target.
    bay->succeed = true;
    world.Step();
    EXPECT_FALSE(step->isActive);
    EXPECT_FALSE(bay->gameObject()->activeSelf());
    EXPECT_EQ(rule->navigationTarget.Get(), nullptr);
}

TEST_F(DriveStepsTest, CheckPointPaysOnceForAParkingMarkerWhileItRuns) {
    // The reward varies between 50 and 99, so a fixed seed makes each run draw the same amount.
    engine::Random::Seed(7);
    MissionHandle* handle = NewHandle();
    GameObject* go = GameObject::Create("Point");
    go->transform()->SetParent(handle->transform(), false);
    go->transform()->SetPosition(Vector3(0, 1, 20));
    go->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* point = go->AddComponent<GuidePointNode>();
    GameObject* view = GameObject::Create("Look");
    point->view = view;
    GameObject* wait = GameObject::Create("Wait");  // a first step that keeps the point idle
    wait->transform()->SetParent(handle->transform(), false);
    // Steps run in sibling order. Moving this one to the front makes InitNodes start it instead of
    // the point, which is what the first case needs.
    wait->transform()->SetSiblingIndex(0);
    wait->AddComponent<MissionNode>();
    handle->InitNodes();
    EXPECT_FALSE(view->activeSelf());
    auto money = [] { return Main::Sington()->GetUserData()->money.Get(); };
    const int before = money();

    struct Case {
        const char* name;
        bool running;
        bool pays;
    };
    // Kept across the cases so the point is started just once. The second case touches it with the
    // wrong name, the third is paid and ends it, and the fourth repeats the right name on a
    // finished point and gets nothing.
    bool started = false;
    for (const Case& c : {Case{"ParkCube", false, false}, Case{"Bumper", true, false}, Case{"ParkCube", true, true},
                          Case{"ParkCube", true, false}}) {
        SCOPED_TRACE(c.name);
        if (c.running && !started) {
            point->MissionStart();
            started = true;
        }
        GameObject* other = GameObject::Create(c.name);
        other->transform()->SetPosition(Vector3(0, 1, 20));
        other->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        // Kinematic, so the object stays at the point's height instead of falling out of the
        // trigger before the steps have run.
        other->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        const int was = money();
        world.Steps(2);
        // Waiting is needed for the unpaid cases too: checked earlier, the money would be
        // unchanged even if a reward were on its way.
        world.RunFor(ui->moneyPopupTime + 0.2);  // the reward is credited once its pop-up has flown
        if (c.pays) {
            EXPECT_GE(money() - was, 50);
            EXPECT_LE(money() - was, 99);
            EXPECT_FALSE(point->isActive);
            EXPECT_FALSE(view->activeSelf());
        } else {
            EXPECT_EQ(money(), was);
        }
        // Removed and stepped once, so the next case starts with an empty trigger and its object
        // counts as a new entry.
        engine::Destroy(other);
        world.Step();
    }
    EXPECT_GT(money(), before);
}

TEST_F(DriveStepsTest, PlacingTheCarMovesTheLevelsCarAndTheHandOverGivesControl) {
    MissionHandle* handle = NewHandle();
    GameObject* placeGo = GameObject::Create("Place");
    placeGo->transform()->SetParent(handle->transform(), false);
    placeGo->transform()->SetPosition(Vector3(30, 0.6f, 40));
    placeGo->transform()->SetEulerAngles(Vector3(0, 180, 0));
    auto* place = placeGo->AddComponent<SetCarPositionNode>();
    engine::CarController* bus = AddCar("Bus", Vector3(-30, 0.6f, 0));
    bus->SetPlayerInput(false);
    GameObject* changeGo = GameObject::Create("Change");
    changeGo->transform()->SetParent(handle->transform(), false);
    auto* change = changeGo->AddComponent<ChangeVehicleNode>();
    change->targetVehicleType = bus->GetComponent<VehicleType>();
    car->SetPlayerInput(true);
    // Counted before the steps run, to show that placing moves the existing car and does not
    // create a second one.
    const size_t cars = engine::FindObjectsOfType<engine::CarController>().size();

    handle->InitNodes();
    world.Step();
    EXPECT_TRUE(place->isActive);
    // A short run covers both steps: placing finishes by itself and the hand-over follows without
    // any input from the test.
    world.RunFor(0.15);
    EXPECT_EQ(engine::FindObjectsOfType<engine::CarController>().size(), cars);  // nothing created
    EXPECT_EQ(place->placed(), car->gameObject());
    EXPECT_NEAR(car->transform()->position().x, 30.0f, 0.2f);
    EXPECT_NEAR(car->transform()->position().z, 40.0f, 0.2f);
    EXPECT_NEAR(car->transform()->eulerAngles().y, 180.0f, 1.0f);
    // The hand-over ran right after: the bus has control, the car none.
    EXPECT_FALSE(change->isActive);
    EXPECT_EQ(rule->currentVehicleType.Get(), bus->GetComponent<VehicleType>());
    EXPECT_TRUE(bus->playerInput());
    EXPECT_FALSE(car->playerInput());
}

TEST_F(DriveStepsTest, TrailerIsCoupledWithoutDrivingAndLeftInTheUnloadBay) {
    GameObject* trailer = GameObject::Create("Trailer");
    trailer->transform()->SetPosition(Vector3(0, 0.8f, -26));
    // Kinematic while it stands alone. Coupling turns this off so the joint can pull the trailer,
    // and the release turns it on again, which leaves it standing in the bay.
    trailer->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    trailer->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2, 1, 5));
    auto* joint = trailer->AddComponent<engine::CharacterJoint>();
    // The coupling point sits 5 behind the car's origin: with the car at z = -20 it is at z = -25,
    // inside the front half of the trailer, which spans -28.5 to -23.5.
    GameObject* hitch = GameObject::Create("Connect");
    hitch->transform()->SetParent(car->transform(), false);
    hitch->transform()->SetLocalPosition(Vector3(0, 0.2f, -5));

    MissionHandle* handle = NewHandle();
    GameObject* forceGo = GameObject::Create("Force");
    forceGo->transform()->SetParent(handle->transform(), false);
    auto* force = forceGo->AddComponent<ForceToConnectFouNode>();
    force->connectVehicleType = car->GetComponent<VehicleType>();
    ParkArea* getBay = nullptr;
    auto* get = AddBayStep<GetBodyNode>(handle, Vector3(0, 0, -20), 0, &getBay);
    get->parkAre = getBay;
    // The trailer to fetch is named by a component on the bay object, not by the step itself.
    getBay->gameObject()->AddComponent<ConnectBodyToTruck>()->body = trailer;
    ParkArea* dropBay = nullptr;
    auto* drop = AddBayStep<UnlockBodyNode>(handle, Vector3(0, 0, 60), 0, &dropBay);
    drop->parckAre = dropBay;
    handle->InitNodes();

    // No world step has run since InitNodes, so these checks show that the force step and the body
    // step both finish inside that call, with the trailer coupled and the car not moved by the
    // test.
    EXPECT_TRUE(world.log().Contains("Find Target Next Node"));
    EXPECT_TRUE(world.log().Contains(" Set Connect Target Next Node Finish"));
    EXPECT_FALSE(force->isActive);
    EXPECT_FALSE(get->isActive);
    EXPECT_TRUE(get->skipParkCar);
    EXPECT_TRUE(drop->isActive);  // started by the body step, not by the force step
    EXPECT_TRUE(force->nextNodes.empty());
    EXPECT_EQ(car->GetComponent<PartyBus>()->nowConnetBody.Get(), trailer);
    EXPECT_EQ(joint->connectedBody(), car->rigidbody());
    EXPECT_FALSE(trailer->GetComponent<engine::Rigidbody>()->isKinematic());

    // The car tows the trailer on along its axis; the trailer follows.
    world.RunFor(0.5);
    Place(car, Vector3(0, 0.6f, 60));
    world.Steps(3);
    world.RunFor(1.2);  // the line-up
    // The flag is set only after the line-up has had its time; the step then undoes the coupling
    // on all sides: the car's reference, the joint and the trailer's body.
    dropBay->succeed = true;
    world.Step();
    EXPECT_FALSE(drop->isActive);
    EXPECT_EQ(car->GetComponent<PartyBus>()->nowConnetBody.Get(), nullptr);
    EXPECT_EQ(joint->connectedBody(), nullptr);
    EXPECT_TRUE(trailer->GetComponent<engine::Rigidbody>()->isKinematic());
}

TEST_F(DriveStepsTest, ForceStepWithoutATrailerStepJustGoesOn) {
    MissionHandle* handle = NewHandle();
    GameObject* forceGo = GameObject::Create("Force");
    forceGo->transform()->SetParent(handle->transform(), false);
    // The step after this one is a plain MissionNode, so there is no trailer step to find. That is
    // logged and the mission goes on rather than getting stuck.
    forceGo->AddComponent<ForceToConnectFouNode>();
    GameObject* nextGo = GameObject::Create("Next");
    nextGo->transform()->SetParent(handle->transform(), false);
    auto* next = nextGo->AddComponent<MissionNode>();
    handle->InitNodes();
    EXPECT_TRUE(world.log().Contains("Can not findd Next Node Connect body"));
    EXPECT_TRUE(next->isActive);
}

TEST_F(DriveStepsTest, PullInZoneStopsThePlayerAndGivesControlBack) {
    GameObject* stop = GameObject::Create("Stop");
    stop->transform()->SetPosition(Vector3(5, 0, 10));
    stop->transform()->SetEulerAngles(Vector3(0, 90, 0));
    GameObject* zone = GameObject::Create("Zone");
    // The zone lies where the fixture puts the car, so the pull starts without any driving.
    zone->transform()->SetPosition(Vector3(0, 1, -20));
    zone->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* pull = zone->AddComponent<AutomaticStop>();
    pull->StopPosition = stop->transform();
    car->SetPlayerInput(true);
    world.Steps(2);
    EXPECT_TRUE(pull->inTweening);
    EXPECT_FALSE(car->playerInput());
    // The heading is already that of the stop after two steps, while the position is checked only
    // once the tween has ended.
    EXPECT_NEAR(car->transform()->eulerAngles().y, 90.0f, 1.0f);
    world.RunFor(1.2);
    EXPECT_FALSE(pull->inTweening);
    EXPECT_TRUE(car->playerInput());
    EXPECT_NEAR(car->transform()->position().x, 5.0f, 0.3f);
    EXPECT_NEAR(car->transform()->position().z, 10.0f, 0.3f);

    // A vehicle a level carries (under an untagged level root) is pulled too, the vehicle and not the level.
    GameObject* level = GameObject::Create("Level");
    // Passing true keeps the car's world pose when it gets its new parent.
    car->transform()->SetParent(level->transform(), true);
    car->transform()->SetPosition(Vector3(0, 1, 30));
    GameObject* zone2 = GameObject::Create("Zone2");
    zone2->transform()->SetPosition(Vector3(0, 1, 30));
    zone2->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* pull2 = zone2->AddComponent<AutomaticStop>();
    pull2->StopPosition = stop->transform();
    world.Steps(2);
    ASSERT_TRUE(pull2->inTweening);
    world.RunFor(1.2);
    EXPECT_NEAR(car->transform()->position().z, 10.0f, 0.3f);
    // The level root stays at the origin, which shows that the pull moved the tagged vehicle and
    // not the topmost object above it.
    EXPECT_EQ(level->transform()->position(), Vector3(0, 0, 0));
}

TEST_F(DriveStepsTest, ArrowRidesTheCarPointsAtTheStepAndHidesByDistance) {
    MissionHandle* handle = NewHandle();
    GameObject* stepGo = GameObject::Create("Step");
    stepGo->transform()->SetParent(handle->transform(), false);
    stepGo->AddComponent<MissionNode>();
    handle->InitNodes();
    GameObject* rider = GameObject::Create("Rider");
    auto* arrow = GameObject::Create("Arrow")->AddComponent<MissionArrow>();
    arrow->target = rider->transform();
    arrow->SetMissionHandle(handle);
    arrow->alwayShowInFarState = false;

    struct Case {
        float distance;
        bool stepActive;
        bool shown;
    };
    // The distances bracket both limits: the arrow appears between 9.9 and 10.5 and goes away
    // between 129 and 131. The last case is well within range, but its step is inactive, so the
    // arrow is hidden.
    for (const Case& c : {Case{5, true, false}, Case{9.9f, true, false}, Case{10.5f, true, true}, Case{60, true, true},
                          Case{129, true, true}, Case{131, true, false}, Case{60, false, false}}) {
        SCOPED_TRACE(c.distance);
        stepGo->SetActive(c.stepActive);
        // If height counted, the 9.9 case would be about 10.34 away, since the square root of 9.9
        // squared plus 3 squared is 10.34.
        stepGo->transform()->SetPosition(Vector3(c.distance, 3, 0));  // height does not count
        world.Step();
        // Hiding is done by scale and not by switching the object off, so the arrow goes on
        // following the rider while hidden, as the next check confirms in every case.
        EXPECT_EQ(arrow->transform()->localScale().x, c.shown ? 1.0f : 0.0f);
        EXPECT_EQ(arrow->transform()->position(), rider->transform()->position());
    }
    stepGo->SetActive(true);
    arrow->alwayShowInFarState = true;
    world.Step();
    EXPECT_EQ(arrow->transform()->localScale().x, 1.0f);  // far, but shown
    // Turning show off wins over alwayShowInFarState, which is still on here.
    arrow->show = false;
    world.Step();
    EXPECT_EQ(arrow->transform()->localScale().x, 0.0f);

    // Tilt: the rider heading the arrow's way pitches by value1; at right angles it rolls by value2.
    const engine::Vector2 same = MissionArrow::Tilt(Vector3(0, 0, 1), Vector3(0, -0.3f, 2), 15, 20);
    EXPECT_NEAR(same.x, 15.0f, 1e-3f);
    EXPECT_NEAR(same.y, 0.0f, 1e-3f);
    // At 90 degrees the pitch is gone and the full 20 of roll is left.
    const engine::Vector2 right = MissionArrow::Tilt(Vector3(1, 0, 0), Vector3(0, 0, 1), 15, 20);
    EXPECT_NEAR(right.x, 0.0f, 1e-3f);
    EXPECT_NEAR(right.y, 20.0f, 1e-3f);
    const engine::Vector2 none = MissionArrow::Tilt(Vector3(0, 1, 0), Vector3(0, 0, 1), 15, 20);
    EXPECT_NEAR(none.x, 15.0f, 1e-3f);  // a vertical heading counts as zero: angle 0
    // The arrow points at the step (yaw only) plus its offset: the step east of the rider gives yaw 90.
    arrow->show = true;
    // Zeroed so the check at the end proves that the arrow rewrites the offset itself: the rider
    // at yaw 90 heads straight for the step in the east, so one frame gives a pitch of 15.
    arrow->angleOffset = Vector3(0, 0, 0);
    rider->transform()->SetEulerAngles(Vector3(0, 90, 0));
    stepGo->transform()->SetPosition(Vector3(50, 0, 0));
    world.Step();
    EXPECT_NEAR(arrow->transform()->eulerAngles().y, 90.0f, 0.5f);
    EXPECT_NEAR(arrow->angleOffset.x, 15.0f, 0.1f);
}

}  // namespace
