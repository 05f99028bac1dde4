// Driving the fleet headless on a flat ground: the top speed follows the Car row's speed and upgrade level, the
// steering lock its handl and upgrade level (a tighter circle), and the vehicles drive differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "engine/physics/rigidbody.h"
#include "vehicle_fixture.h"

namespace {

using engine::GameObject;
using engine::Input;

class VehicleDriving : public vehicletest::ShippedContent {
protected:
    void SetLevel(const std::string& car, int level) {
        GameDataExtensions::TryGetCustom<CarRecord>(car)->nowLevel.Set(level);
    }
    engine::CarController* Place(const std::string& path) {
        MakeGround(1600);  // 20 s at full speed stay on it
        GameObject* v = Spawn(path, {0, 1.0f, -750});
        EXPECT_NE(v, nullptr);
        if (!v) return nullptr;
        world.RunFor(0.5);
        return v->GetComponent<engine::CarController>();
    }
    // The highest speed (km/h) at full throttle within `seconds`.
    float TopSpeed(engine::CarController* car, float seconds) {
        float top = 0;
        Input::SetAxis("Vertical", 1);
        world.RunUntil([&] {
            top = std::max(top, car->speedKmh());
            return false;
        }, seconds);
        Input::SetAxis("Vertical", 0);
        return top;
    }
    // The radius (m) of the circle driven at full lock at about 12 km/h.
    float TurningRadius(engine::CarController* car) {
        Input::SetAxis("Horizontal", 1);
        float yawRate = 0, speed = 0;
        world.RunUntil([&] {
            Input::SetAxis("Vertical", car->speedKmh() < 12 ? 0.5f : 0.0f);
            yawRate = std::fabs(car->rigidbody()->angularVelocity().y);
            speed = car->speedKmh() / 3.6f;
            return false;
        }, 6);
        Input::SetAxis("Horizontal", 0);
        Input::SetAxis("Vertical", 0);
        return yawRate > 1e-3f ? speed / yawRate : 1e9f;
    }
};

TEST_F(VehicleDriving, TopSpeedFollowsTheRowsSpeedAndUpgradeLevel) {
    struct Case {
        const char* car;
        int level;
        float expectKmh;  // speed + speedAdd x level of the shipped rows
    };
    for (const Case& c : {Case{"car1", 0, 60}, Case{"car1", 5, 75}, Case{"car2", 0, 75}, Case{"car3", 0, 90}}) {
        SCOPED_TRACE(std::string(c.car) + " level " + std::to_string(c.level));
        SetLevel(c.car, c.level);
        engine::CarController* car = Place(std::string("Bus/") + c.car);
        ASSERT_NE(car, nullptr);
        EXPECT_FLOAT_EQ(car->topSpeed(), c.expectKmh);
        const float top = TopSpeed(car, 20);
        EXPECT_NEAR(top, c.expectKmh, c.expectKmh * 0.04f);
        engine::Destroy(car->gameObject());
        engine::Destroy(GameObject::Find("Ground"));
        world.Step();
    }
}

TEST_F(VehicleDriving, SteeringLockFollowsHandlAndUpgradeLevel) {
    // car1 (30 degrees) against car1 upgraded eight levels (38) and car3 (38, longer): more lock, tighter circle.
    float radius[3] = {};
    const std::pair<const char*, int> runs[3] = {{"car1", 0}, {"car1", 8}, {"car3", 0}};
    for (int i = 0; i < 3; ++i) {
        SetLevel(runs[i].first, runs[i].second);
        engine::CarController* car = Place(std::string("Bus/") + runs[i].first);
        ASSERT_NE(car, nullptr);
        const auto row = GameDataExtensions::TryGetCustom<CarRecord>(runs[i].first);
        EXPECT_FLOAT_EQ(car->maxSteerAngle(), row->handl.Get() + row->handlAdd.Get() * static_cast<float>(runs[i].second));
        radius[i] = TurningRadius(car);
        EXPECT_NEAR(car->currentSteerAngle(), car->maxSteerAngle(), 0.5f);  // full lock below the fade speed
        engine::Destroy(car->gameObject());
        engine::Destroy(GameObject::Find("Ground"));
        world.Step();
    }
    EXPECT_LT(radius[1], radius[0] * 0.85f) << radius[0] << " " << radius[1];
    EXPECT_LT(radius[0], 12.0f);
}

TEST_F(VehicleDriving, TheTruckIsHeavierSlowerAndTurnsWider) {
    engine::CarController* truck = Place("Bus/truck1");
    ASSERT_NE(truck, nullptr);
    EXPECT_GT(truck->rigidbody()->mass(), 4000.0f);
    const float top = TopSpeed(truck, 20);
    EXPECT_NEAR(top, truck->topSpeed(), truck->topSpeed() * 0.05f);
    EXPECT_LT(top, 75.0f);
    const float r = TurningRadius(truck);
    EXPECT_GT(r, 8.0f);
}

}  // namespace
