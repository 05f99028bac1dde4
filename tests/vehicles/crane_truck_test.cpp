// The shipped crane truck worked as a player would: switched to crane work it puts its outriggers out and stops
// driving; the keys' axes slew, raise, extend and pay out; a crate hung on the hook rides up with it and is seen
// in a picture (saved as crane_truck.png in the build folder) with its round shadow on the ground below; back to
// driving it folds first. Loose goods on a truck bed stay on over bumps at 30 km/h and fly off in a hard turn at
// 80 km/h.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/time.h"
#include "engine/gfx/image_io.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_host.h"
#include "engine/vehicle/car_controller.h"
#include "vehicle_fixture.h"
#include "vehicles/crane_control.h"
#include "vehicles/good_triger.h"
#include "vehicles/joint_items.h"
#include "vehicles/vehicle_type.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class CraneTruck : public vehicletest::ShippedContent {
protected:
    ~CraneTruck() override { engine::Input::ResetForTests(); }
};

TEST_F(CraneTruck, UnfoldsWorksLiftsAndFoldsBeforeDriving) {
    const bool picture = engine::RenderHost::EnableHeadless(640, 360);
    MakeGround();
    GameObject* truck = Spawn("Bus/crane1", {0, 0.6f, 0});
    ASSERT_NE(truck, nullptr);
    auto* type = truck->GetComponent<VehicleType>();
    auto* crane = truck->GetComponent<CraneControl>();
    auto* car = truck->GetComponent<engine::CarController>();
    ASSERT_TRUE(type && crane && car);
    EXPECT_EQ(type->targetCrane.Get(), crane);
    world.RunFor(1.0);

    DiscControl* hookDisc = crane->disc.Get();
    ASSERT_TRUE(hookDisc->discShadowRoot && hookDisc->discShadow && hookDisc->discShadowCargo);
    engine::GameObject* shadows = hookDisc->discShadowRoot->gameObject();
    engine::GameObject* bareShadow = hookDisc->discShadow->gameObject();
    engine::GameObject* cargoShadow = hookDisc->discShadowCargo->gameObject();
    EXPECT_FALSE(shadows->activeInHierarchy());  // folded: no shadow

    type->ToggleVehicleType(false, true);  // crane work
    EXPECT_FALSE(car->playerInput());
    world.RunUntil([&] { return crane->canControl; }, 10);
    ASSERT_TRUE(crane->inOpenState);
    world.Step();
    // Unfolded: the bare hook's shadow lies on the ground straight below the hook, which hangs in the air.
    EXPECT_TRUE(bareShadow->activeInHierarchy());
    EXPECT_FALSE(cargoShadow->activeInHierarchy());
    {
        const Vector3 hook = hookDisc->transform()->position(), shade = bareShadow->transform()->position();
        EXPECT_GT(hook.y, 1.5f);
        EXPECT_NEAR(shade.y, 0.04f, 0.02f);
        EXPECT_NEAR(shade.x, hook.x, 0.05f);
        EXPECT_NEAR(shade.z, hook.z, 0.05f);
    }
    EXPECT_EQ(crane->craneRootItem->parent(), nullptr);
    auto* arm = crane->hander.Get();
    EXPECT_NEAR(arm->GetCurrentValue(), 22.5f, 0.5f);  // 30 % of 0..75

    // A crate on the hook (as a bay's coupling would hang it).
    GameObject* crate = Spawn("Cargo/Crate", {0, 0.1f, -9});
    ASSERT_NE(crate, nullptr);
    auto* cargo = crate->GetComponent<Cargocontrol>();
    DiscControl* disc = crane->disc.Get();
    disc->SetDisCargo(cargo);
    crate->transform()->SetParent(disc->cargoConnectRoot.Get(), false);
    crate->transform()->SetLocalPosition(Vector3(0));

    // Slew a quarter turn left of the rear, raise, extend, pay out a little.
    engine::Input::SetAxis("CraneHorizontal", 1);
    world.RunFor(2.0);
    engine::Input::SetAxis("CraneHorizontal", 0);
    EXPECT_GT(crane->body->GetCurrentValue(), 30);
    engine::Input::SetAxis("CraneArmVertical", 1);
    world.RunFor(1.5);
    engine::Input::SetAxis("CraneArmVertical", 0);
    EXPECT_GT(arm->GetCurrentValue(), 35);
    engine::Input::SetAxis("CraneStretchVertical", 1);
    world.RunFor(2.0);
    engine::Input::SetAxis("CraneStretchVertical", 0);
    EXPECT_GT(crane->stretchHander->GetCurrentValue(), 6.5f);
    engine::Input::SetAxis("CraneCordVertical", -1);
    world.RunFor(1.0);
    engine::Input::SetAxis("CraneCordVertical", 0);
    world.RunFor(1.5);
    // The hook hangs under the tip, the crate under the hook, clear of the ground.
    const Vector3 tip = crane->discArmConnectTarget->position();
    const Vector3 hook = disc->transform()->position();
    EXPECT_NEAR(hook.x, tip.x, 0.1);
    EXPECT_NEAR(hook.z, tip.z, 0.1);
    EXPECT_LT(hook.y, tip.y - 1);
    EXPECT_GT(crate->transform()->position().y, 1.0f);
    // With the crate on the hook the larger shadow, half the crate's length across, lies on the ground below it.
    EXPECT_FALSE(bareShadow->activeInHierarchy());
    ASSERT_TRUE(cargoShadow->activeInHierarchy());
    EXPECT_FLOAT_EQ(hookDisc->discShadowCargo->orthographicSize, cargo->length() * 0.5f);
    {
        const Vector3 shade = cargoShadow->transform()->position();
        EXPECT_NEAR(shade.y, 0.04f, 0.02f);
        EXPECT_NEAR(shade.x, hook.x, 0.05f);
        EXPECT_NEAR(shade.z, hook.z, 0.05f);
    }

    if (picture) {
        auto* camObj = GameObject::Create("Main Camera");
        camObj->SetTag("MainCamera");
        camObj->transform()->SetPosition({13, 7.5, 5});
        camObj->transform()->LookAt(Vector3(-1, 3.5, -4));
        auto* cam = camObj->AddComponent<engine::Camera>();
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = engine::Color(0.55f, 0.7f, 0.86f, 1);
        auto* ground = GameObject::Create("GroundLook");
        ground->transform()->SetLocalScale({6, 1, 6});
        ground->AddComponent<engine::MeshFilter>()->SetMeshName("Plane");
        ground->AddComponent<engine::MeshRenderer>();
        auto* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({45, 210, 0});
        sun->AddComponent<engine::Light>();
        world.Step();
        world.Step();
        const auto pixels = engine::RenderHost::ReadScreenPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(640 * 360 * 4));
        const auto png = engine::gfx::EncodePng(640, 360, pixels);
        std::ofstream(std::filesystem::path(PARKSIM_BINARY_DIR) / "crane_truck.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        EXPECT_FALSE(png.empty());
    }

    // Back to driving: control only once folded.
    type->ToggleVehicleType(true, false);
    EXPECT_FALSE(car->playerInput());
    world.RunUntil([&] { return car->playerInput(); }, 20);
    EXPECT_TRUE(car->playerInput());
    EXPECT_FALSE(crane->inOpenState);
    EXPECT_EQ(crane->craneRootItem->parent(), truck->transform());
    EXPECT_FALSE(shadows->activeInHierarchy());
}

}  // namespace

namespace {

// Loose goods on the roof deck of the shipped truck, counted by a goods trigger over the deck.
class LooseGoods : public vehicletest::ShippedContent {
protected:
    void SetUpTruck(float topSpeed) {
        MakeGround(1400);
        for (float z = -100; z < 150; z += 12) {  // low bumps across the road
            auto* bump = GameObject::Create("Bump");
            bump->transform()->SetPosition({0, 0.03f, z});
            bump->AddComponent<engine::BoxCollider>()->SetSize({12, 0.06f, 0.5f});
        }
        truck = Spawn("Bus/truck1", {0, 0.6f, -130});
        ASSERT_NE(truck, nullptr);
        car = truck->GetComponent<engine::CarController>();
        car->SetTopSpeed(topSpeed);
        GameObject* bed = GameObject::Create("Bed", truck->transform());
        bed->transform()->SetLocalPosition({0, 2.8f, -1.2f});
        auto* box = bed->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({2.4f, 1.4f, 5.0f});
        counter = bed->AddComponent<GoodTriger>();
        for (float z : {0.8f, -1.2f}) {
            GameObject* good = Spawn("Cargo/Pallet", truck->transform()->TransformPoint({0, 2.2f, z}));
            ASSERT_NE(good, nullptr);
            counter->goods.emplace_back(good->transform());
        }
        world.RunFor(1.0);
        ASSERT_EQ(counter->totleGoods, 2);
    }
    // Holds about `kmh` for `seconds` with the steering given.
    void Drive(float kmh, float steer, double seconds, float gas = 1.0f) {
        const double end = engine::Time::time + seconds;
        while (engine::Time::time < end) {
            const float throttle = car->speedKmh() < kmh - 2 ? gas : (car->speedKmh() > kmh + 2 ? -0.3f : 0.15f);
            engine::Input::SetAxis("Vertical", throttle);
            engine::Input::SetAxis("Horizontal", steer);
            world.Step();
        }
    }
    GameObject* truck = nullptr;
    engine::CarController* car = nullptr;
    GoodTriger* counter = nullptr;
};

TEST_F(LooseGoods, KeptOverBumpsAtThirtyLostInAHardTurnAtEighty) {
    SetUpTruck(90);
    // Gently up to 30 km/h and on over the bumps.
    Drive(30, 0, 16, 0.35f);
    EXPECT_GT(truck->transform()->position().z, -50);  // over the first six bumps
    EXPECT_EQ(counter->totleGoods, 2) << "goods lost at 30 km/h";
    Drive(80, 0, 14, 0.5f);
    EXPECT_GT(car->speedKmh(), 70);
    EXPECT_EQ(counter->totleGoods, 2) << "goods lost on the straight";
    EXPECT_GT(truck->transform()->position().y, 0.0f);  // still on the road
    Drive(80, 1, 2.5);
    world.RunFor(2.0);
    EXPECT_LT(counter->totleGoods, 2) << "goods kept in a hard turn at 80 km/h";
}

}  // namespace
