// Driving the fleet headless on a flat ground: the top speed follows the Car row's speed and upgrade level, the
// steering lock its handl and upgrade level (a tighter circle), and the vehicles drive differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "engine/core/time.h"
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

namespace {

// How the shipped cars answer the pedals and the wheel, in the numbers a player feels: a full brake from 50 km/h,
// the throttle let go at 30 km/h, a short tap on the steering at 20 km/h.
class VehicleFeel : public VehicleDriving {
protected:
    // Drives straight up to `kmh` (held for a moment so the body settles), then hands over to the caller.
    void ReachSpeed(engine::CarController* car, float kmh) {
        float held = 0;
        world.RunUntil([&] {
            const float v = car->speedKmh();
            Input::SetAxis("Vertical", v < kmh ? 1.0f : 0.15f);
            held = v >= kmh - 0.5f ? held + static_cast<float>(engine::Time::fixedDeltaTime) : 0;
            return held > 0.3f && v >= kmh;
        }, 30);
        Input::SetAxis("Vertical", 0);
    }
    // Ground distance covered until the car stands still (or `seconds` pass), with `throttle` held.
    float DistanceToStop(engine::CarController* car, float throttle, float seconds) {
        const engine::Vector3 from = car->transform()->position();
        Input::SetAxis("Vertical", throttle);
        world.RunUntil([&] { return car->forwardSpeed() < 0.2f; }, seconds);
        Input::SetAxis("Vertical", 0);
        engine::Vector3 d = car->transform()->position() - from;
        d.y = 0;
        return glm::length(d);
    }
    float Heading(engine::CarController* car) {
        const engine::Vector3 f = car->transform()->forward();
        return std::atan2(f.x, f.z) * 57.2958f;
    }
};

TEST_F(VehicleFeel, BrakingCoastingAndAShortSteeringTapFeelFair) {
    for (const char* name : {"car1", "car2", "car3"}) {
        SCOPED_TRACE(name);
        engine::CarController* car = Place(std::string("Bus/") + name);
        ASSERT_NE(car, nullptr);

        // A full brake from 50 km/h stops within 12 m, and straight.
        ReachSpeed(car, 50);
        const float h0 = Heading(car);
        const float braking = DistanceToStop(car, -1, 6);
        EXPECT_LT(braking, 12.0f);
        EXPECT_GT(braking, 6.0f);  // a brake, not a wall
        EXPECT_NEAR(Heading(car), h0, 3.0f);

        // Let go at 30 km/h: the engine brakes it to a stop well within 40 m, rolling on for more than a car length.
        ReachSpeed(car, 30);
        const float coasting = DistanceToStop(car, 0, 20);
        EXPECT_LT(coasting, 40.0f);
        EXPECT_GT(coasting, 8.0f);

        // A 0.2 s tap on the right arrow at 20 km/h, then hands off: a few degrees of heading, no spin. The same
        // tap with the stick thrown fully over turns more, still without a spin.
        for (const bool key : {true, false}) {
            SCOPED_TRACE(key ? "key tap" : "stick tap");
            ReachSpeed(car, 20);
            const float before = Heading(car);
            Input::SetAxis("Vertical", 0.3f);
            if (key) Input::InjectKey(engine::KeyCode::RightArrow, true);
            else Input::SetAxis("Horizontal", 1);
            world.RunFor(0.2);
            if (key) Input::InjectKey(engine::KeyCode::RightArrow, false);
            else Input::SetAxis("Horizontal", 0);
            world.RunFor(1.5);
            Input::SetAxis("Vertical", 0);
            const float turned = engine::DeltaAngle(before, Heading(car));
            EXPECT_GT(turned, 1.0f);  // to the right
            EXPECT_LT(turned, key ? 8.0f : 15.0f);
            EXPECT_LT(std::fabs(car->rigidbody()->angularVelocity().y), 0.1f);  // settled, not still rotating
        }

        engine::Destroy(car->gameObject());
        engine::Destroy(GameObject::Find("Ground"));
        world.Step();
    }
}

}  // namespace
