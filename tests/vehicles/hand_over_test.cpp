// Control passes between two vehicles of the running level (the player's car and a truck) and back: only the
// vehicle under control drives, the other stands with its brakes on, and the chase camera follows the new one.
#include <gtest/gtest.h>

#include "core/car_park_game_rule.h"
#include "core/smooth_follow.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scenes.h"
#include "vehicle_fixture.h"
#include "vehicles/vehicle_type.h"
#include "vehicles/vehicle_type_camera_list.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::Scenes;
using engine::Vector3;

class HandOver : public vehicletest::ShippedContent {
protected:
    HandOver() {
        Scenes::SetBuildListPath(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "scenes" / "build.json");
    }
    CarParkGameRule* Rule() { return CarParkGameRule::Instance(); }
};

TEST_F(HandOver, ControlPassesFromTheCarToTheTruckAndBack) {
    ASSERT_TRUE(Scenes::Load("ingame"));
    ASSERT_TRUE(world.RunUntil([&] { return Rule() && Rule()->time < 50 && GameObject::Find("Level1"); }, 5));
    CarParkGameRule* rule = Rule();
    VehicleType* car = rule->currentVehicleType.Get();
    ASSERT_NE(car, nullptr);
    GameObject* truckObject = Spawn("Bus/truck1", {-4, 1.2f, -30}, "Truck");
    ASSERT_NE(truckObject, nullptr);
    auto* truck = truckObject->GetComponent<VehicleType>();
    truck->ToggleVehicleType(false, false);  // placed without control, as missions place vehicles
    // The truck's camera set: its own views.
    VehicleTypeCameraData set;
    set.vehicleTypeId = truck->vehicleTypeId;
    set.cameraName = {"Camera2", "Camera1"};
    rule->cameraList->dataList.push_back(set);
    world.RunFor(2.0);

    // Ground positions (suspension travel left out).
    const auto position = [](VehicleType* v) {
        const Vector3 p = v->transform()->position();
        return Vector3(p.x, 0, p.z);
    };
    // Drives `seconds` with full throttle; returns how far car and truck moved.
    const auto drive = [&](double seconds) {
        world.Step();  // the vehicle given up is held from the next frame on
        const Vector3 c0 = position(car), t0 = position(truck);
        Input::SetAxis("Vertical", 1);
        world.RunFor(seconds);
        Input::SetAxis("Vertical", 0);
        world.RunFor(2.0);
        return std::pair{glm::distance(position(car), c0), glm::distance(position(truck), t0)};
    };

    rule->ChangeVehicle(truck, false, 0);
    EXPECT_EQ(rule->currentVehicleType.Get(), truck);
    EXPECT_TRUE(truck->canControl());
    EXPECT_FALSE(car->canControl());
    EXPECT_FALSE(car->targetVehicle->enabled());
    EXPECT_EQ(rule->followCamera->target.Get(), truck->transform());
    EXPECT_EQ(rule->cameraList->GetCurrentVehicleCameraData()->vehicleTypeId, truck->vehicleTypeId);
    auto [carMoved, truckMoved] = drive(3.0);
    EXPECT_GT(truckMoved, 3.0f);
    EXPECT_LT(carMoved, 0.05f);
    EXPECT_LT(glm::length(car->Rigid()->velocity()), 0.05f);
    for (engine::WheelCollider* w : car->targetVehicle->wheels()) EXPECT_GT(w->brakeTorque, 0.0f);  // brakes on

    rule->ChangeVehicle(car, false, 0);
    EXPECT_EQ(rule->currentVehicleType.Get(), car);
    EXPECT_TRUE(car->canControl());
    EXPECT_FALSE(truck->canControl());
    EXPECT_EQ(rule->followCamera->target.Get(), car->transform());
    std::tie(carMoved, truckMoved) = drive(2.0);
    EXPECT_GT(carMoved, 3.0f);
    EXPECT_LT(truckMoved, 0.05f);
    for (engine::WheelCollider* w : truck->targetVehicle->wheels()) EXPECT_GT(w->brakeTorque, 0.0f);

    // Asking again for the vehicle already driven changes nothing; an identity without a vehicle is logged.
    rule->ChangeVehicle(car, false, 0);
    EXPECT_TRUE(car->canControl());
    auto* stranger = GameObject::Create("Stranger")->AddComponent<VehicleType>();
    stranger->vehicleTypeId.clear();
    rule->ChangeVehicle(stranger, false, 0);
    EXPECT_TRUE(world.log().Contains("Can not find Target Vehicle"));
    EXPECT_EQ(rule->currentVehicleType.Get(), car);
    // No target: control is taken from every vehicle.
    rule->ChangeVehicle(nullptr, false, 0);
    EXPECT_FALSE(car->canControl());
}

// A vehicle's identity is its template's string: two copies of one template share it, a copy found by the
// identity of one that is gone is the other, and a camera set names the identity, not one vehicle.
TEST_F(HandOver, CopiesOfOneTemplateShareTheirIdentity) {
    GameObject* first = Spawn("Bus/truck1", {0, 1.2f, 0}, "TruckA");
    GameObject* second = Spawn("Bus/truck1", {10, 1.2f, 0}, "TruckB");
    ASSERT_TRUE(first && second);
    auto* a = first->GetComponent<VehicleType>();
    auto* b = second->GetComponent<VehicleType>();
    EXPECT_EQ(a->vehicleTypeId, "truck1");
    EXPECT_EQ(b->vehicleTypeId, a->vehicleTypeId);
    VehicleTypeCameraData set;
    set.vehicleTypeId = "truck1";
    EXPECT_TRUE(set.CheckIsCurrentVehicle(a, false));
    EXPECT_TRUE(set.CheckIsCurrentVehicle(b, false));
    EXPECT_FALSE(set.CheckIsCurrentVehicle(a, true)) << "a driving set is not the crane's";
    const std::string id = a->vehicleTypeId;
    engine::Destroy(first);
    world.Step();
    EXPECT_EQ(VehicleType::GetVehicle(id, true), b) << "the identity outlives the vehicle that had it";
    EXPECT_EQ(VehicleType::GetVehicle(std::string("no such vehicle"), false), nullptr);
}

}  // namespace
