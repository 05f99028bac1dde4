// The level screen's tools on the rules object: the guidance button, the beacon button, the truck mode's
// change-position button, route guidance and photos, and a switch to the vehicle already driven.
#include <gtest/gtest.h>

#include <string>

#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/notification_center.h"
#include "core/smooth_follow.h"
#include "core/truck_mission_manager.h"
#include "core/truck_mission_point.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/vehicle/car_controller.h"
#include "metagame/mode_info.h"
#include "services/mobile_screenshot_manager.h"
#include "vehicles/vehicle_type.h"
#include "vehicles/vehicle_type_camera_list.h"
#include "world/mini_map.h"
#include "world/traffic_navigation.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Counts the water notifications. The last test uses the count to tell a vehicle change that was
// carried out from one that was skipped.
class WaterObserver : public engine::Component {
    ENGINE_TYPE(WaterObserver)
    int shows = 0;
    void ShowCityWaterSroundCollider(const NotificationCenter::Notification&) { ++shows; }
};
ENGINE_COMPONENT(WaterObserver, engine::Component)
void WaterObserver::Describe(engine::TypeBuilder<WaterObserver>& t) {
    // AddObserver is given just the string, so the handler has to be registered under exactly that
    // spelling to be found.
    t.Method("ShowCityWaterSroundCollider", &WaterObserver::ShowCityWaterSroundCollider);
}

class LevelToolsTest : public ::testing::Test {
protected:
    // The rules object on an object never activated: the tools run without loading a level.
    void SetUp() override {
        GameObject* holder = GameObject::Create("Rules");
        // Switched off before the component is added, so the engine starts and updates nothing on
        // it. A test that needs a frame of the rules therefore calls Update() itself.
        holder->SetActive(false);
        rules = holder->AddComponent<CarParkGameRule>();
    }
    GameObject* Obj(const std::string& name, bool active = true) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(active);
        return go;
    }
    engine::testing::World world;
    CarParkGameRule* rules = nullptr;
};

TEST_F(LevelToolsTest, TwoPressesOfTheGuidanceButtonReturnEveryObjectToItsFirstState) {
    rules->navigationGroup = Obj("Guidance");
    rules->missionArrow = Obj("Arrow");
    rules->onButton = Obj("On", false);
    rules->offButton = Obj("Off");
    auto* nav = Obj("City")->AddComponent<TrafficNavigation>();
    nav->worldNavigationPathConfigure.itemParent = Obj("Arrows")->transform();
    // Packs four active flags and the arrow's x scale into one string. At the start this is "1011"
    // plus "1.000000"; with guidance off it is "0100" plus "0.000000", so the digit before the
    // point belongs to the scale.
    auto state = [&] {
        return std::to_string(rules->navigationGroup->activeSelf()) + std::to_string(rules->onButton->activeSelf()) +
               std::to_string(rules->offButton->activeSelf()) +
               std::to_string(nav->worldNavigationPathConfigure.itemParent->gameObject()->activeSelf()) +
               std::to_string(rules->missionArrow->transform()->localScale().x);
    };
    // Taken from the objects before the first press, so the second press is compared with the real
    // starting state.
    const std::string first = state();
    rules->ToggleTrafficNavigation();
    EXPECT_EQ(state(), "01000.000000") << "guidance off: arrow shrunk, the 'on' look offered";
    rules->ToggleTrafficNavigation();
    EXPECT_EQ(state(), first);
}

TEST_F(LevelToolsTest, TheBeaconButtonFollowsTheCurrentVehiclesBeacon) {
    rules->lightRoot = Obj("Beacon");
    rules->lightWorking = Obj("BeaconOn", false);
    rules->lightBreaking = Obj("BeaconOff", false);
    GameObject* car = Obj("Car");
    rules->currentVehicleType = car->AddComponent<VehicleType>();
    // Refreshes the button from the current vehicle. It has to be called again after
    // currentVehicleType changes, as it is for the truck below.
    rules->ToggleWorkLight();
    EXPECT_FALSE(rules->lightRoot->activeSelf()) << "a vehicle without a beacon hides the button";
    rules->ToggleFlare();  // nothing to switch

    GameObject* truck = Obj("Truck");
    rules->currentVehicleType = truck->AddComponent<VehicleType>();
    auto* flare = truck->AddComponent<ToggleFlare>();
    // The new beacon is not open yet, so the button appears with its "off" look. ToggleFlare()
    // then flips isOpen and swaps the two looks, so just one of them is visible at a time.
    rules->ToggleWorkLight();
    EXPECT_TRUE(rules->lightRoot->activeSelf());
    EXPECT_TRUE(rules->lightBreaking->activeSelf());
    EXPECT_FALSE(rules->lightWorking->activeSelf());
    rules->ToggleFlare();
    EXPECT_TRUE(flare->isOpen);
    EXPECT_TRUE(rules->lightWorking->activeSelf());
    EXPECT_FALSE(rules->lightBreaking->activeSelf());
}

TEST_F(LevelToolsTest, TruckChangePositionWaitsForTimeAndDistance) {
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Truck);
    GameObject* uiObject = Obj("Screen");
    auto* ui = uiObject->AddComponent<CarParkUICtrl>();
    ui->gameTimeTextParent = Obj("Clock");
    GameObject* button = Obj("ChangePosition", false);
    ui->changeCarPositionButton = button->AddComponent<engine::ui::Button>();
    rules->uiCtrl = ui;
    auto* truck = Obj("Trucks")->AddComponent<TruckMissionManager>();
    rules->truckMissionManager = truck;
    auto* point = Obj("Dock")->AddComponent<TruckMissionPoint>();
    point->missionTime = 100;
    point->transform()->SetPosition({0, 0, 50});
    truck->currentTruckMission = point;
    // Half of the 100 seconds would be 50, yet 55.9 is still too early in the cases below and 56.5
    // is enough. A change to the time rule has to keep the switch between those two values.
    rules->minTimePercentChangePosition = 0.5f;
    GameObject* carObject = Obj("Car");
    rules->userCar = carObject->AddComponent<engine::CarController>();

    struct Case {
        float time, z;
        bool available;
    };
    // The first two cases stand 50 units from the dock, so time alone decides. The last two have
    // time enough, so distance decides: z 45 is 5 units away and too near, z 30 is 20 units away
    // and far enough.
    for (const Case c : {Case{55.9f, 0, false}, Case{56.5f, 0, true}, Case{80, 45, false}, Case{80, 30, true}}) {
        SCOPED_TRACE(std::to_string(c.time) + " s at z " + std::to_string(c.z));
        rules->time = c.time;
        carObject->transform()->SetPosition({0, 0, c.z});
        rules->Update();
        EXPECT_EQ(button->activeSelf(), c.available);
        EXPECT_EQ(ui->gameTimeTextParent->transform()->localScale(), Vector3(1));
    }
    // The clock is hidden by scaling it to zero and not by deactivating it, so the check reads
    // localScale. During a delivery the scale is 1.
    truck->currentTruckMission = nullptr;  // no delivery: only the distance to the manager counts
    rules->time = 1;
    rules->Update();
    EXPECT_EQ(ui->gameTimeTextParent->transform()->localScale(), Vector3(0));
    // The mode is kept in a singleton that outlives the test, so it is put back for the tests that
    // follow.
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Mission);
}

TEST_F(LevelToolsTest, GuidanceRunsFromThePlayersCarAndPhotosUseTheLevelsCameras) {
    auto* nav = Obj("City")->AddComponent<TrafficNavigation>();
    rules->miniMap = Obj("Map")->AddComponent<MiniMap>();
    GameObject* bay = Obj("Bay");
    // Without a car the route has no starting point, so the call must leave the list empty and log
    // a message instead of adding half a route.
    rules->AddNavigation(bay->transform());
    EXPECT_TRUE(nav->targetNavigationList.empty()) << "no car, no route";
    EXPECT_TRUE(world.log().Contains("AddNavigation without a user car"));

    GameObject* car = Obj("Car");
    rules->userCar = car->AddComponent<engine::CarController>();
    // Two calls in a row leave one entry, the second: the route to "Old" is dropped before the one
    // to the bay is added.
    rules->AddNavigation(Obj("Old")->transform());
    rules->AddNavigation(bay->transform());
    ASSERT_EQ(nav->targetNavigationList.size(), 1u) << "a new guided step replaces the route";
    EXPECT_EQ(nav->targetNavigationList[0].source.Get(), car->transform());
    EXPECT_EQ(nav->targetNavigationList[0].target.Get(), bay->transform());
    // The route is drawn both in the world and on the map, which is why the map path must also
    // have received the rules object's mini map.
    EXPECT_EQ(nav->targetNavigationList[0].navigationOption, NavigationOption::Both);
    EXPECT_EQ(nav->mapNavigationPathConfigure.map.Get(), rules->miniMap.Get());
    rules->ClearNavigations();
    EXPECT_TRUE(nav->targetNavigationList.empty());

    rules->maincamera.emplace_back(Obj("Cam")->AddComponent<engine::Camera>());
    rules->cameraButton = Obj("PhotoButton")->AddComponent<engine::ui::Button>();
    // Needs a camera in maincamera and a button. The check is that the screenshot manager gets the
    // level's own photo button.
    rules->TakePhoto();
    EXPECT_EQ(MobileScreenshotManager::Instance()->screenshotButton.Get(), rules->cameraButton.Get());
}

TEST_F(LevelToolsTest, SwitchingToTheVehicleAlreadyDrivenChangesNothing) {
    auto* observer = Obj("Observer")->AddComponent<WaterObserver>();
    NotificationCenter::DefaultCenter()->AddObserver(observer, "ShowCityWaterSroundCollider");
    rules->followCamera = Obj("ChaseCamera")->AddComponent<SmoothFollow>();
    rules->cameraList = Obj("Views")->AddComponent<VehicleTypeCameraList>();
    GameObject* carObject = Obj("Car");
    auto* controller = carObject->AddComponent<engine::CarController>();
    auto* car = carObject->AddComponent<VehicleType>();
    car->targetVehicle = controller;
    car->vehicleTypeId = "Car";
    GameObject* truckObject = Obj("Truck");
    auto* truckController = truckObject->AddComponent<engine::CarController>();
    auto* truck = truckObject->AddComponent<VehicleType>();
    truck->targetVehicle = truckController;
    truck->vehicleTypeId = "Truck";
    world.Step();

    rules->ChangeVehicle(truck, false, 0);
    EXPECT_EQ(rules->currentVehicleType.Get(), truck);
    EXPECT_EQ(observer->shows, 1);
    // Puts the camera on the wrong vehicle on purpose. If the repeated change did any work it
    // would pull the camera back to the truck, and the check below would notice.
    rules->followCamera->ChangeTargetNow(carObject->transform());  // moved away by something else
    rules->ChangeVehicle(truck, false, 0);
    EXPECT_EQ(observer->shows, 1);
    EXPECT_EQ(rules->followCamera->target.Get(), carObject->transform()) << "the camera stays";

    // With a delay the camera follows later.
    rules->ChangeVehicle(car, false, 0.5f);
    EXPECT_EQ(rules->followCamera->target.Get(), carObject->transform());
    // The camera was already on the car, so a delayed move to it could not be seen. It is set to
    // the truck first, and 0.7 seconds then outlast the 0.5 second delay.
    rules->followCamera->ChangeTargetNow(truckObject->transform());
    world.RunFor(0.7);
    EXPECT_EQ(rules->followCamera->target.Get(), carObject->transform());
    // One for the truck and one for the car; the repeated change to the truck added none.
    EXPECT_EQ(observer->shows, 2);
}

}  // namespace
