// The level's camera sets (view cycling, cull distances handed to the chase camera) and the small vehicle
// add-ons (a tractor's turning front, a trailer leaving its carrier).
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/lens_flare.h"
#include "engine/ui/rect_transform.h"
#include "vehicle_fixture.h"
#include "vehicles/car_add_ons.h"
#include "vehicles/vehicle_type.h"
#include "vehicles/vehicle_type_camera_list.h"

namespace {

using engine::GameObject;
using engine::Input;

// Adds nothing to the fixture and only groups the tests. Each test runs on its own fixture object,
// so no objects carry over. The input reset in the base matters here because the tractor test ends
// with "Horizontal" still at 1.
class VehicleParts : public vehicletest::ShippedContent {};

// No world step runs in this test, so each result comes straight from the calls made on the list.
TEST_F(VehicleParts, ViewSetsCycleAndHandTheirCullDistancesToTheChaseCamera) {
    auto* list = GameObject::Create("Rule")->AddComponent<VehicleTypeCameraList>();
    auto* a = GameObject::Create("A")->AddComponent<VehicleType>();
    a->vehicleTypeId = "A";
    auto* roleCull = GameObject::Create("RoleCull")->AddComponent<CameraCullByDistanceWithLayer>();
    // One layer gets a distance of its own, so that the 45 can be followed from this component to
    // the chase camera.
    roleCull->cullDistance[3] = 45;
    VehicleTypeCameraData one;
    one.vehicleTypeId = "A";
    one.cameraName = {"Camera1", "Camera2", "Camera3"};
    // The last of three names, so the next advance has to wrap.
    one.currentViewIndex = 2;
    one.targetCameraCullDistance = roleCull;
    // The copy keeps the vehicle id, so both sets match "A". The name list, the index and the cull
    // component are then replaced.
    VehicleTypeCameraData two = one;
    two.cameraName = {"CarBack", "Camera4"};
    two.currentViewIndex = 0;
    two.targetCameraCullDistance = nullptr;
    // The list holds copies. Later checks read list->dataList, since one and two no longer change.
    list->dataList = {one, two};
    // A step of 0 leaves the indexes at 2 and 0, so the first set stands at "Camera3" and the
    // second at "CarBack".
    EXPECT_EQ(list->GetCameraName(0, a, false), "CarBack");  // both sets match: the later one's name
    // The view button: both current sets advance; three names at index 2 wrap to 0; the later set's name.
    EXPECT_EQ(list->GetCameraName(1), "Camera4");
    EXPECT_EQ(list->dataList[0].currentViewIndex, 0);
    EXPECT_EQ(list->dataList[1].currentViewIndex, 1);
    EXPECT_EQ(list->GetCameraIndex(), 0);  // the first current set's

    auto* camObj = GameObject::Create("ChaseCamera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    auto* follow = camObj->AddComponent<CameraCullByDistanceWithLayer>();
    // The last current set has no cull component: nothing is handed over.
    EXPECT_EQ(list->CheckCameraCullConf(follow), nullptr);
    // With the second set no longer current, the first becomes the last current one, and its
    // roleCull is the source.
    list->dataList[1].isCurrentVehicle = false;
    EXPECT_EQ(list->CheckCameraCullConf(follow), roleCull);
    EXPECT_FLOAT_EQ(cam->layerCullDistances[3], 45.0f);
    // Layer 0 was given no distance and takes the camera's far clip plane, while the 45 on layer 3
    // stays.
    follow->FreashData();
    EXPECT_FLOAT_EQ(follow->cullDistance[0], cam->farClipPlane);
    EXPECT_FLOAT_EQ(follow->cullDistance[3], 45.0f);
}

TEST_F(VehicleParts, TractorFrontTurnsWithTheSteeringAndATrailerLeavesItsCarrier) {
    MakeGround();
    GameObject* car = Spawn("Bus/truck1", {0, 1, 0});
    ASSERT_NE(car, nullptr);
    auto* front = GameObject::Create("Front", car->transform())->AddComponent<TLJHear>();
    // Lets the new component enter the world before the steering is applied, so the 0.1 s below is
    // spent turning.
    world.Step();
    Input::SetAxis("Horizontal", 1);
    world.RunFor(0.1);
    EXPECT_NEAR(front->nowangel, 5.0f, 1.0f);  // 50 degrees per second
    // At 50 degrees per second, 0.6 s would reach 30. The angle stops at its target, hence the
    // exact comparison.
    world.RunFor(0.5);
    EXPECT_FLOAT_EQ(front->nowangel, 10.0f);  // steering x 10
    EXPECT_NEAR(front->transform()->localEulerAngles().x, 270.0f, 1e-3f);

    GameObject* trailerObject = GameObject::Create("Trailer", car->transform());
    trailerObject->AddComponent<engine::Rigidbody>();
    auto* trailer = trailerObject->AddComponent<Trailer>();
    // Set before the next step, which places the trailer there in the carrier's local space and
    // makes its body kinematic.
    trailer->pos = {0, 0.5f, -6};
    world.Step();
    EXPECT_TRUE(trailerObject->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FLOAT_EQ(trailerObject->transform()->localPosition().z, -6.0f);
    // Kept in world space, because a local position means something else once the parent is gone.
    const engine::Vector3 world0 = trailerObject->transform()->position();
    world.RunFor(0.6);
    EXPECT_EQ(trailerObject->transform()->parent(), nullptr);
    EXPECT_NEAR(glm::distance(trailerObject->transform()->position(), world0), 0.0f, 0.2f);
}

}  // namespace

namespace {

TEST_F(VehicleParts, RadioBarsSwingWhilePlayingAndSinkWhenStopped) {
    auto* radio = GameObject::Create("Radio")->AddComponent<CarInsideRadio>();
    std::vector<engine::ui::RectTransform*> bars;
    for (int i = 0; i < 4; ++i) {
        auto* go = GameObject::CreateWithTransform<engine::ui::RectTransform>("Bar", radio->transform());
        bars.push_back(static_cast<engine::ui::RectTransform*>(go->transform()));
        radio->bars.emplace_back(bars.back());
    }
    radio->StartPlay();
    float highest = 0;
    // The callback returns false each time, so the run lasts the full 2 s and the limits are
    // checked at each call.
    world.RunUntil([&] {
        for (auto* b : bars) {
            EXPECT_FLOAT_EQ(b->sizeDelta().x, 15.0f);
            EXPECT_LE(b->sizeDelta().y, 112.0f + 1e-3f);
            highest = std::max(highest, b->sizeDelta().y);
        }
        return false;
    }, 2.0);
    // Only the peak is held to a minimum, since a swinging bar may be low at a given moment.
    EXPECT_GE(highest, 50.0f);
    radio->StopPlay();
    world.RunFor(0.6);
    for (auto* b : bars) EXPECT_NEAR(b->sizeDelta().y, 0.0f, 1e-3f);
}

}  // namespace

namespace {

TEST_F(VehicleParts, BeaconAlternatesRedAndBlueAndKeepsItsStateWhenSwitchedOff) {
    MakeGround();
    GameObject* truck = Spawn("Bus/truck1", {0, 1, 0});
    ASSERT_NE(truck, nullptr);
    auto* beacon = truck->GetComponent<ToggleFlare>();
    ASSERT_TRUE(beacon && beacon->redLight && beacon->blueLight);
    engine::LensFlare* red = beacon->redLight.Get();
    engine::LensFlare* blue = beacon->blueLight.Get();
    world.Step();
    EXPECT_FALSE(red->enabled());
    EXPECT_FALSE(blue->enabled());
    beacon->ToggleLight();
    world.RunFor(0.5);
    EXPECT_TRUE(red->enabled());
    EXPECT_FALSE(blue->enabled());
    EXPECT_FLOAT_EQ(red->brightness, 1.0f);  // full for the first second
    // Now 1.5 s after switching on: one second at full, then half of a one-second fade, which
    // gives 0.5.
    world.RunFor(1.0);
    EXPECT_NEAR(red->brightness, 0.5f, 0.05f);  // half way through the fade
    // Switched off mid-fade: neither shows; on again: the same colour at the same brightness.
    beacon->ToggleLight();
    world.Step();
    EXPECT_FALSE(red->enabled() || blue->enabled());
    // Read while the light is off, so it shows that the brightness outlives the switch.
    const float kept = red->brightness;
    beacon->ToggleLight();
    world.Step();
    EXPECT_TRUE(red->enabled());
    EXPECT_NEAR(red->brightness, kept, 1e-4f);
    // The red turn starts over at the kept brightness. Had it gone on from 1.5 s, the swap would
    // have come after 0.5 s, and a blue turn of the same length would already be fading.
    world.RunFor(2.1);  // the swap: blue at its recorded brightness
    EXPECT_TRUE(blue->enabled());
    EXPECT_FALSE(red->enabled());
    EXPECT_FLOAT_EQ(blue->brightness, 1.0f);
}

}  // namespace
