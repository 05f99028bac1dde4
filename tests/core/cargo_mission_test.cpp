// The cargo step and the bay coupling: the drop zone moves onto a slot of the target vehicle, takes the load's
// type (0 without a load), completes once the bay reports a parking and leaves the slot full or empty; a step
// without a fitting slot says so and goes no further; the coupling hangs the bay's cargo on the disc or takes the
// disc's cargo off.
#include <gtest/gtest.h>

#include "core/cargo_mission.h"
#include "core/park_area.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/world.h"
#include "engine/vehicle/car_controller.h"
#include "vehicles/cargo_handling.h"
#include "vehicles/crane_control.h"
#include "vehicles/vehicle_type.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Exercises the cargo step and the coupling on trucks, loads and discs built in code, with no
// scene file. Step wires a mission node to a bay and to a following node; the tests then call
// MissionInit before MissionStart and stand in for the player by setting bay->succeed or calling
// ParkOK. New objects get a world step before they are used, so that their components have
// started. The list of vehicle cargo zones is static and shared by the tests.
class CargoMissionTest : public ::testing::Test {
protected:
    // The list outlives a test, so it is emptied on both sides: a zone left from another test
    // could otherwise be picked as a slot or point at a destroyed object.
    CargoMissionTest() { CargoZoneInVehicle::truckCargoZoneList().clear(); }
    ~CargoMissionTest() override { CargoZoneInVehicle::truckCargoZoneList().clear(); }

    VehicleType* Truck() {
        GameObject* go = GameObject::Create("Truck");
        // A kinematic body ignores gravity, so the truck stays at the origin and the height checks
        // can be tight.
        go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<engine::CarController>();
        auto* type = go->AddComponent<VehicleType>();
        type->vehicleTypeId = "Truck";
        return type;
    }
    Cargocontrol* Cargo(int type, float height) {
        GameObject* go = GameObject::Create("good");
        go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* c = go->AddComponent<Cargocontrol>();
        c->cargoType = type;
        // The height goes into y, the value by which the drop zone and the disc's trigger are
        // shifted.
        c->cargoSize = {1, height, 2};
        return c;
    }
    // Gives the bay back through the reference and leaves the following node in next. With unload
    // false the step lifts a load from the vehicle.
    CargoAreaMissionNode* Step(VehicleType* target, bool unload, ParkArea*& bay) {
        GameObject* bayGo = GameObject::Create("DropZone");
        bay = bayGo->AddComponent<ParkArea>();
        // Sits on the bay's own object, where MissionInit finds it for connectCargo.
        bayGo->AddComponent<ConnectCargoToDisc>();
        auto* node = GameObject::Create("Cargo")->AddComponent<CargoAreaMissionNode>();
        node->nodeName = "Cargo";
        node->inVehicleArea = true;
        node->targetVehileType = target;
        node->unloadToCargoArea = unload;
        node->parkAre = bay;
        next = GameObject::Create("Next")->AddComponent<MissionNode>();
        node->nextNodes.emplace_back(next);
        return node;
    }
    engine::testing::World world;
    // Set by Step; it becomes active when the step under test completes.
    MissionNode* next = nullptr;
};

TEST_F(CargoMissionTest, LiftingFromASlotCompletesOnParkingAndEmptiesTheSlot) {
    VehicleType* truck = Truck();
    auto* slot = GameObject::Create("Slot", truck->transform())->AddComponent<CargoZoneInVehicle>();
    slot->transform()->SetLocalPosition({0, 1, -2});
    Cargocontrol* load = Cargo(2, 1.5f);
    world.Step();
    // Filled after a step, once slot and load have started, so the slot holds a load of type 2 and
    // height 1.5 when the mission looks for one.
    slot->SetCargo(load);
    ParkArea* bay = nullptr;
    CargoAreaMissionNode* node = Step(truck, false, bay);
    world.Step();
    node->MissionInit();
    EXPECT_EQ(node->connectCargo.Get(), bay->GetComponent<ConnectCargoToDisc>());
    // The bay is hidden by MissionInit and shown by MissionStart, so it cannot be used before its
    // step begins.
    EXPECT_FALSE(bay->gameObject()->activeSelf());
    node->MissionStart();
    EXPECT_EQ(node->targetCargoZone.Get(), slot);
    EXPECT_EQ(node->transform()->parent(), slot->transform());
    // The truck is at the origin and the slot 1 above it, so the zone ends at 1 + 1.5 = 2.5.
    EXPECT_NEAR(node->transform()->position().y, 1 + 1.5f, 1e-4);  // raised by the load's height
    EXPECT_EQ(node->connectCargo->targetCargo.Get(), load);
    // Taken from the load's cargoType, not from a setting on the bay.
    EXPECT_EQ(bay->targetParkType, 2);
    EXPECT_TRUE(bay->gameObject()->activeSelf());
    // The step must not complete on its own while nothing is parked.
    world.Steps(3);
    EXPECT_TRUE(node->isActive);
    bay->succeed = true;  // any cargo parks, whatever the bay type
    world.Step();
    EXPECT_FALSE(node->isActive);
    EXPECT_FALSE(bay->gameObject()->activeSelf());
    EXPECT_TRUE(slot->isEmpty);
    EXPECT_TRUE(next->isActive);
}

TEST_F(CargoMissionTest, WithoutASlotTheStepSaysSoAndStops) {
    VehicleType* truck = Truck();
    ParkArea* bay = nullptr;
    // This truck has no CargoZoneInVehicle at all, so the search for a slot comes back empty.
    CargoAreaMissionNode* node = Step(truck, true, bay);
    world.Step();
    node->MissionInit();
    node->MissionStart();
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Error : can not find target vehilce cargo area zone"));
    // The bay stays as MissionInit left it, hidden, so the player is not sent to a place that
    // leads nowhere.
    EXPECT_FALSE(bay->gameObject()->activeSelf());
}

TEST_F(CargoMissionTest, CouplingHangsTheCargoOnTheDiscAndTakesItOff) {
    GameObject* crane = GameObject::Create("Crane");
    auto* disc = GameObject::Create("Disc", crane->transform())->AddComponent<DiscControl>();
    GameObject* adjust = GameObject::Create("Adjust", disc->transform());
    // Connect hangs under Adjust, so turning Adjust turns the load with it, while the trigger zone
    // hangs from the disc itself and does not turn.
    GameObject* connect = GameObject::Create("Connect", adjust->transform());
    GameObject* zone = GameObject::Create("CargoArea", disc->transform());
    disc->cargoRotationAdjustRoot = adjust->transform();
    disc->cargoConnectRoot = connect->transform();
    disc->cargoAreaTrigger = zone->transform();
    // ParkOK gets only this marker; the disc has to be found from it through the parents.
    GameObject* marker = GameObject::Create("ParkCube", disc->transform());
    Cargocontrol* load = Cargo(0, 1.2f);
    load->transform()->SetPosition({5, 0, 5});
    // A turned load away from the origin makes both the move and the taken-over angle visible.
    load->transform()->SetEulerAngles({0, 40, 0});
    auto* coupling = GameObject::Create("Bay")->AddComponent<ConnectCargoToDisc>();
    coupling->targetCargo = load;
    world.Step();
    coupling->ParkOK(marker);
    EXPECT_EQ(coupling->targetDisc.Get(), disc);
    EXPECT_EQ(disc->currentCargo.Get(), load);
    EXPECT_EQ(load->transform()->parent(), connect->transform());
    // The load gives up its place at (5, 0, 5) and sits exactly on the connect root.
    EXPECT_EQ(load->transform()->localPosition(), Vector3(0));
    // The load's 40 degrees are passed to the adjust root, since the load itself now follows its
    // parent.
    EXPECT_NEAR(adjust->transform()->eulerAngles().y, 40, 1e-3);
    // The trigger drops by the load's height, from 0 to -1.2, to the underside of the hanging
    // load.
    EXPECT_NEAR(zone->transform()->position().y, -1.2f, 1e-4);
    EXPECT_TRUE(load->cargoRigidbody->isKinematic());

    // An unloading mission takes it off the disc into the bay's cargo root.
    auto* mission = GameObject::Create("Unload")->AddComponent<CargoAreaMissionNode>();
    mission->unloadToCargoArea = true;
    // With an unloading mission set and a load on the disc, the same ParkOK call now works the
    // other way round.
    coupling->cargoAreaMission = mission;
    GameObject* root = GameObject::Create("CargoRoot");
    coupling->cargoRoot = root->transform();
    coupling->ParkOK(marker);
    EXPECT_EQ(disc->currentCargo.Get(), nullptr);
    EXPECT_EQ(coupling->targetCargo.Get(), load);
    EXPECT_EQ(load->transform()->parent(), root->transform());
    // With the disc empty, the trigger is back at its starting height.
    EXPECT_NEAR(zone->transform()->position().y, 0, 1e-4);
}

}  // namespace
