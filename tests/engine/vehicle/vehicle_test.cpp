// Ray-cast wheels and the car controller on a static ground box: top speed, turning circle, coming to rest and
// staying there, brake then reverse, holding on a slope while disabled, the player-input switch, wheel readouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/wheel_collider.h"

namespace engine {
namespace {

float Horizontal(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

class VehicleTest : public ::testing::Test {
protected:
    void TearDown() override { Input::ResetForTests(); }

    // A flat ground box (top at y = 0), or tilted by `slopeDegrees` about x (downhill toward -z for > 0).
    GameObject* Ground(float slopeDegrees = 0) {
        GameObject* g = GameObject::Create("Ground");
        g->AddComponent<BoxCollider>()->SetSize({4000, 1, 4000});
        g->transform()->SetPosition({0, -0.5f, 0});
        if (slopeDegrees != 0) {
            g->transform()->SetRotation(glm::angleAxis(-slopeDegrees * kDeg2Rad, Vector3(1, 0, 0)));
            g->transform()->SetPosition({0, -0.5f / std::cos(slopeDegrees * kDeg2Rad), 0});
        }
        return g;
    }

    // A car standing on flat ground after settling, driven by scripted input.
    CarController* SettledCar(float topSpeedKmh = 60) {
        Ground();
        CarController* car = CreateCarRig("Car", {0, 0.6f, 0});
        car->SetPlayerInput(false);
        car->SetTopSpeed(topSpeedKmh);
        world.RunFor(1.5);
        return car;
    }

    // Runs `seconds` and returns the largest horizontal speed seen (m/s).
    float RunTrackingSpeed(CarController* car, double seconds) {
        float top = 0;
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            world.Step();
            top = std::max(top, Horizontal(car->rigidbody()->velocity()));
        }
        return top;
    }

    testing::World world;
};

TEST_F(VehicleTest, WheelsCarryTheBodyOnTheirOwnRays) {
    CarController* car = SettledCar();
    const float weight = car->rigidbody()->mass() * 9.81f;
    float total = 0;
    for (WheelCollider* w : car->wheels()) {
        ASSERT_TRUE(w->isGrounded()) << w->gameObject()->name();
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");  // never the car's own body box
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(hit.point.y, 0.0f, 0.03f);  // ray against a box: within the shape margin
        EXPECT_GT(w->compression(), 0.0f);
        EXPECT_LT(w->compression(), w->suspensionDistance);
        total += hit.force;
        // The wheel model sits on the ground: centre one radius above the contact.
        Vector3 p;
        Quaternion q;
        w->GetWorldPose(p, q);
        EXPECT_NEAR(p.y, hit.point.y + w->radius, 0.01f);
    }
    EXPECT_NEAR(total, weight, 0.03f * weight);
    EXPECT_LT(Horizontal(car->rigidbody()->velocity()), 0.01f);

    // Lifted off the ground: no contact, the wheel hangs at full extension.
    car->rigidbody()->SetPosition({0, 5, 0});
    car->rigidbody()->SetVelocity({0, 0, 0});
    world.Step(0.021);
    WheelCollider* w = car->wheels().front();
    EXPECT_FALSE(w->isGrounded());
    WheelHit none;
    EXPECT_FALSE(w->GetGroundHit(none));
    Vector3 p;
    Quaternion q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(w->transform()->position().y - p.y, w->suspensionDistance, 1e-3f);
}

TEST_F(VehicleTest, AcceleratesToTopSpeedAndNoFurtherAndALowerTopSpeedTakes) {
    CarController* car = SettledCar(60);
    car->SetScriptedInput(0, 1, false);
    const float top = RunTrackingSpeed(car, 20);
    EXPECT_NEAR(car->speedKmh(), 60.0f, 3.0f);
    EXPECT_LT(top * 3.6f, 63.0f);
    EXPECT_GE(car->gear(), 2);
    EXPECT_GT(car->engineRpm(), car->idleRpm);
    EXPECT_LE(car->engineRpm(), car->maxEngineRpm());

    // The garage's upgrade (or a downgrade) applies while driving.
    car->SetTopSpeed(30);
    world.RunFor(15);
    EXPECT_NEAR(car->speedKmh(), 30.0f, 1.5f);
    car->SetTopSpeed(45);
    world.RunFor(15);
    EXPECT_NEAR(car->speedKmh(), 45.0f, 2.25f);

    // The wheels roll with the car: spin matches the ground speed.
    const WheelCollider* w = car->wheels().back();
    EXPECT_NEAR(w->rpm(), car->forwardSpeed() / (2 * 3.14159265f * w->radius) * 60.0f, 10.0f);
}

// Full lock at walking pace: the rear axle circles with radius wheelbase / tan(steer angle).
struct CircleCase {
    float steerDegrees;
    float steerInput;
};
class CircleTest : public VehicleTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleTest, TurningCircleMatchesTheGeometry) {
    const CircleCase c = GetParam();
    CarController* car = SettledCar(8);
    car->SetMaxSteerAngle(c.steerDegrees);
    car->SetScriptedInput(c.steerInput, 1, false);
    world.RunFor(4);
    const float rearZ = car->rearWheels.front()->transform()->localPosition().z;
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (int i = 0; i < 60 * 30; ++i) {
        world.Step();
        const Vector3 p = car->transform()->TransformPoint({0, 0, rearZ});
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    const float expected = car->wheelbase() / std::tan(std::fabs(c.steerInput) * c.steerDegrees * kDeg2Rad);
    const float radius = ((maxX - minX) + (maxZ - minZ)) / 4;
    EXPECT_NEAR(radius, expected, 0.15f * expected) << "steer " << c.steerDegrees << " input " << c.steerInput;
    // Positive steering turns right (clockwise seen from above): the centre lies on the car's right at the start.
    EXPECT_EQ(car->steerInput(), c.steerInput);
}

INSTANTIATE_TEST_SUITE_P(Locks, CircleTest,
                         ::testing::Values(CircleCase{35, 1}, CircleCase{25, -1}, CircleCase{35, 0.5f}));

TEST_F(VehicleTest, TurnsToTheSideOfTheSteering) {
    CarController* car = SettledCar(15);
    car->SetScriptedInput(1, 1, false);
    world.RunFor(2);
    EXPECT_GT(car->transform()->position().x, 0.2f);  // right is +x
    EXPECT_GT(car->transform()->eulerAngles().y, 5.0f);
    EXPECT_LT(car->transform()->eulerAngles().y, 180.0f);
}

TEST_F(VehicleTest, ReleasedCarComesToRestAndStaysThere) {
    CarController* car = SettledCar(60);
    car->SetScriptedInput(0, 1, false);
    world.RunFor(4);
    ASSERT_GT(car->forwardSpeed(), 8.0f);
    car->SetScriptedInput(0, 0, false);
    ASSERT_TRUE(world.RunUntil([&] { return Horizontal(car->rigidbody()->velocity()) < 0.1f; }, 30));
    const Vector3 stopped = car->transform()->position();
    const float after = RunTrackingSpeed(car, 6);
    EXPECT_LT(after, 0.1f);
    EXPECT_LT(Horizontal(car->transform()->position() - stopped), 0.1f);
    EXPECT_EQ(car->gear(), 0);
    EXPECT_GE(car->engineRpm(), car->idleRpm - 1);
}

TEST_F(VehicleTest, NegativeThrottleBrakesThenReverses) {
    CarController* car = SettledCar(60);
    car->SetScriptedInput(0, 1, false);
    world.RunFor(3);
    ASSERT_GT(car->forwardSpeed(), 5.0f);
    EXPECT_GE(car->gear(), 1);

    car->SetScriptedInput(0, -1, false);
    world.Step(0.021);  // at least one fixed step takes the new input
    bool braked = false, reversed = false;
    float previous = car->forwardSpeed();
    for (int i = 0; i < 60 * 10; ++i) {
        world.Step();
        const float v = car->forwardSpeed();
        EXPECT_GE(car->speedKmh(), 0.0f);
        if (v > 1.0f) {
            // Still rolling forward: the brakes work, the motor does not pull backward.
            for (WheelCollider* w : car->wheels()) {
                EXPECT_EQ(w->motorTorque, 0.0f);
                EXPECT_GT(w->brakeTorque, 0.0f);
            }
            // Never faster (1 cm/s for the anti-lock brake settling the load on the tyres in its first steps).
            EXPECT_LE(v, previous + 0.01f);
            EXPECT_GE(car->gear(), 1);
            braked = true;
        }
        if (v < -1.0f) {
            EXPECT_EQ(car->gear(), -1);
            EXPECT_NEAR(car->speedKmh(), -v * 3.6f, 0.5f);
            reversed = true;
        }
        previous = v;
    }
    EXPECT_TRUE(braked);
    EXPECT_TRUE(reversed);
    // Reverse is limited to its own lower top speed.
    EXPECT_GT(car->forwardSpeed(), -car->topSpeed() * car->reverseSpeedFactor / 3.6f * 1.06f);
}

TEST_F(VehicleTest, DisabledCarStandsStillOnASlopeWhereAFreeOneRolls) {
    Ground(10);
    CarController* held = CreateCarRig("Held", {-4, 0.6f, 0});
    CarController* free = CreateCarRig("Free", {4, 0.6f, 0});
    held->SetEnabled(false);
    free->SetEnabled(false);
    for (WheelCollider* w : free->wheels()) w->brakeTorque = 0;  // released brakes: nothing holds it
    world.RunFor(2);
    for (WheelCollider* w : held->wheels()) {
        EXPECT_EQ(w->motorTorque, 0.0f);
        EXPECT_GT(w->brakeTorque, 0.0f);
        EXPECT_TRUE(w->isGrounded());
    }
    const Vector3 start = held->transform()->position();
    const Vector3 freeStart = free->transform()->position();
    world.RunFor(5);
    EXPECT_LT(glm::length(held->transform()->position() - start), 0.05f);
    EXPECT_LT(glm::length(held->rigidbody()->velocity()), 0.05f);
    EXPECT_GT(glm::length(free->transform()->position() - freeStart), 1.0f);
    EXPECT_EQ(held->throttleInput(), 0.0f);
}

TEST_F(VehicleTest, PlayerInputSwitchDecidesWhetherTheAxesDrive) {
    CarController* car = SettledCar(60);
    Input::SetAxis("Vertical", 1);
    Input::SetAxis("Horizontal", -0.5f);
    world.RunFor(2);  // switch off: axes ignored
    EXPECT_EQ(car->throttleInput(), 0.0f);
    EXPECT_EQ(car->steerInput(), 0.0f);
    EXPECT_LT(Horizontal(car->rigidbody()->velocity()), 0.1f);

    car->SetPlayerInput(true);
    world.RunFor(2);
    EXPECT_EQ(car->throttleInput(), 1.0f);
    EXPECT_EQ(car->steerInput(), -0.5f);
    EXPECT_GT(car->forwardSpeed(), 3.0f);

    // Handbrake through "Jump" while the switch is on.
    Input::SetAxis("Vertical", 0);
    Input::SetButton("Jump", true);
    world.Step(0.021);
    EXPECT_TRUE(car->handbrakeInput());
    EXPECT_GT(car->rearWheels.front()->brakeTorque, 0.0f);
    Input::SetButton("Jump", false);

    Input::SetAxis("Vertical", 1);
    car->SetPlayerInput(false);
    world.Step(0.03);
    EXPECT_EQ(car->throttleInput(), 0.0f);
    for (WheelCollider* w : car->wheels()) EXPECT_EQ(w->motorTorque, 0.0f);
}

TEST_F(VehicleTest, SameInputsGiveTheSameDrive) {
    auto run = [] {
        testing::World w;
        GameObject* g = GameObject::Create("Ground");
        g->AddComponent<BoxCollider>()->SetSize({4000, 1, 4000});
        g->transform()->SetPosition({0, -0.5f, 0});
        CarController* car = CreateCarRig("Car", {0, 0.6f, 0});
        car->SetPlayerInput(false);
        car->SetScriptedInput(0.3f, 1, false);
        w.RunFor(3);
        car->SetScriptedInput(-0.6f, -1, false);
        w.RunFor(2);
        return car->transform()->position();
    };
    const Vector3 a = run();
    const Vector3 b = run();
    EXPECT_EQ(a, b);
}

TEST_F(VehicleTest, WheelFieldsByNameAndFrictionCurve) {
    GameObject* go = GameObject::Create("W");
    Component* c = go->AddComponent("WheelCollider");
    ASSERT_NE(c, nullptr);
    auto* w = dynamic_cast<WheelCollider*>(c);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(SetFieldByName(*w, "forwardStiffness", Value(2.0)));
    EXPECT_TRUE(SetFieldByName(*w, "sidewaysCurve", Value(Vector4(0.3f, 1.2f, 0.9f, 0.6f))));
    EXPECT_TRUE(SetFieldByName(*w, "radius", Value(0.4)));
    EXPECT_FLOAT_EQ(w->GetForwardFriction().stiffness, 2.0f);
    EXPECT_FLOAT_EQ(w->sidewaysFriction.extremumValue, 1.2f);
    EXPECT_FLOAT_EQ(w->radius, 0.4f);

    // The curve: linear to the extremum, linear to the asymptote, flat after; stiffness scales it.
    const WheelFrictionCurve curve{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};
    struct Row { float slip, value; };
    for (const Row& r : {Row{0, 0}, Row{0.2f, 1.0f}, Row{0.4f, 2.0f}, Row{-0.4f, 2.0f}, Row{0.6f, 1.5f},
                         Row{0.8f, 1.0f}, Row{5.0f, 1.0f}})
        EXPECT_NEAR(curve.Evaluate(r.slip), r.value, 1e-5f) << "slip " << r.slip;

    CarController* car = go->AddComponent<CarController>();
    car->SetTopSpeed(95);
    car->SetMaxSteerAngle(28);
    EXPECT_FLOAT_EQ(car->topSpeed(), 95);
    EXPECT_FLOAT_EQ(car->maxSteerAngle(), 28);
    car->SetTopSpeed(std::nanf(""));
    EXPECT_FLOAT_EQ(car->topSpeed(), 95);
    EXPECT_TRUE(world.log().Contains("top speed must be a number"));
    EXPECT_GT(car->maxEngineRpm(), 0.0f);
    EXPECT_EQ(car->rigidbody(), nullptr);
    EXPECT_EQ(car->speedKmh(), 0.0f);
}

TEST_F(VehicleTest, WheelWithoutBodyWarnsAndDoesNothing) {
    Ground();
    GameObject* go = GameObject::Create("Loose");
    go->transform()->SetPosition({0, 0.5f, 0});
    auto* w = go->AddComponent<WheelCollider>();
    world.RunFor(0.5);
    EXPECT_FALSE(w->isGrounded());
    EXPECT_TRUE(world.log().Contains("has no enabled Rigidbody"));
}

}  // namespace
}  // namespace engine
