// The rideable wheeled machine (set-up checks and their messages, the wheel count, e-brake, drag and speed limit,
// wheel spin, boarding through its ride trigger), the helicopter's power-up and its rotor, and the machines'
// sounds falling silent while time stands still.
#include <gtest/gtest.h>

#include "core/notification_center.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/world.h"
#include "vehicles/secondary_vehicles.h"

// Counts the boarding and leaving notifications. Its handlers are found by name through
// Describe(), so it can be added as an observer with nothing but the notification's name.
class RideProbe : public engine::Component {
    ENGINE_TYPE(RideProbe)
    int rides = 0, leaves = 0;
    bool carriesTrigger = false;
    void RideCar(const NotificationCenter::Notification& n) {
        ++rides;
        // The data pointer is tested first because a notification can be posted without data.
        carriesTrigger = n.data && n.data->count("RideCar") == 1;
    }
    void UnRideCar(const NotificationCenter::Notification&) { ++leaves; }
};
ENGINE_COMPONENT(RideProbe, engine::Component)
void RideProbe::Describe(engine::TypeBuilder<RideProbe>& t) {
    // The strings must equal the names passed to AddObserver() and posted by the ride trigger. A
    // different spelling would leave the counters at 0.
    t.Method("RideCar", &RideProbe::RideCar);
    t.Method("UnRideCar", &RideProbe::UnRideCar);
}

namespace {

using engine::GameObject;
using engine::Input;
using engine::Vector3;

// Builds machines in code and feeds them through Input, whose state is static and so shared by the
// tests.
class Machines : public ::testing::Test {
protected:
    // Input is reset before and after each test, so an axis held at 1 in one test cannot drive the
    // machine of the next.
    Machines() { Input::ResetForTests(); }
    ~Machines() override { Input::ResetForTests(); }

    // A machine with `wheels` wheel colliders (torque and e-brake on all, steering on the first two), set up
    // after `configure` has changed its fields.
    VehicleController* Machine(int wheels, const std::function<void(VehicleController&)>& configure = {}) {
        GameObject* go = GameObject::Create("Quad");
        // The object stays inactive while it is put together. Activating it at the end runs the
        // controller's set-up once, on the finished wheels and the changed fields.
        go->SetActive(false);
        go->transform()->SetPosition({0, 0.6f, 0});
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(300);
        go->AddComponent<engine::BoxCollider>()->SetSize({1.2f, 0.4f, 2});
        auto* m = go->AddComponent<VehicleController>();
        for (int i = 0; i < wheels; ++i) {
            GameObject* w = GameObject::Create("Wheel" + std::to_string(i), go->transform());
            // Even wheels go to x = -0.5 and odd ones to 0.5; the first two sit at z = 0.8 and the
            // rest at -0.8. Four wheels therefore form a rectangle with the steered pair in front.
            w->transform()->SetLocalPosition({i % 2 ? 0.5f : -0.5f, 0, i < 2 ? 0.8f : -0.8f});
            auto* c = w->AddComponent<engine::WheelCollider>();
            c->radius = 0.3f;
            c->spring = 12000;
            c->damper = 1500;
            // The visible wheel is a separate object from the collider, so the controller can turn
            // it without moving the collider.
            GameObject* model = GameObject::Create("Model" + std::to_string(i), go->transform());
            WheelControl wc;
            wc.Collider = c;
            wc.Transform = model->transform();
            // The torque of 200, the steering angle of 25 and the e-brake power of 500 are the
            // values the driving test expects back at full input.
            wc.Torque = 200;
            wc.HasTorque = wc.HasEBrake = true;
            wc.HasSteering = i < 2;
            wc.SteerAngle = i < 2 ? 25.0f : 0.0f;
            m->Wheels.push_back(wc);
        }
        m->NumWheels = wheels;
        m->EBrakePower = 500;
        // The default is an empty std::function, and calling one throws, hence the test. It runs
        // last before activation, so it can override whatever was set above.
        if (configure) configure(*m);
        go->SetActive(true);
        return m;
    }
    // The box is centred on the origin and 1 high, so the surface is at y = 0.5, not 0.
    void Ground() { GameObject::Create("Ground")->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200}); }

    engine::testing::World world;
};

// The first three rows are faults that keep the machine from running, the other four are warnings
// that leave it running. Messages number the wheels from 1, so Wheels[1] is reported as wheel #2.
TEST_F(Machines, SetUpProblemsAreLoggedAndStopOnlyTheMachineWithThem) {
    struct Row {
        const char* what;
        std::function<void(VehicleController&)> configure;
        bool runs;
        const char* message;
    };
    const Row rows[] = {
        {"bad throttle axis", [](VehicleController& m) { m.ThrottleAxisName = "Throttle2"; }, false,
         "VehicleController: Quad's throttle axis (Throttle2) is not a valid axis name."},
        {"bad brake button", [](VehicleController& m) { m.EBrakeButtonName = "Brake9"; }, false,
         "VehicleController: Quad's e-brake button (Brake9) is not a valid button name."},
        {"wheel without collider", [](VehicleController& m) { m.Wheels[1].Collider = nullptr; }, false,
         "VehicleController: Quad's wheel #2 does not have a wheel collider."},
        {"torque without value", [](VehicleController& m) { m.Wheels[0].Torque = 0; }, true,
         "VehicleController: Quad's wheel #1 is set to have torque but no torque value."},
        {"no brake power", [](VehicleController& m) { m.EBrakePower = 0; }, true,
         "VehicleController: Quad has an e-brake button but no e-brake power."},
        {"in-air speeds unused", [](VehicleController& m) { m.InAirYawSpeed = 30; }, true,
         "VehicleController: Quad has in-air speeds but does not have in-air control."},
        {"limit of zero", [](VehicleController& m) { m.LimitHorizontalVelocity = true; }, true,
         "VehicleController: Quad has a maximum horizontal velocity of 0."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new capture for each row, so a message logged for an earlier row cannot satisfy this
        // one.
        engine::LogCapture log;
        VehicleController* m = Machine(4, row.configure);
        // Read without stepping the world, because set-up has already happened when Machine()
        // activates the object.
        EXPECT_EQ(m->IsInitialized(), row.runs);
        EXPECT_TRUE(log.Contains(row.message));
        // Compared in both directions: the closing message must appear when the machine does not
        // run and must be absent when it does.
        EXPECT_EQ(log.Contains("VehicleController: There were problems initializing Quad. This class will not run."), !row.runs);
        engine::DestroyImmediate(m->gameObject());
    }
}

TEST_F(Machines, OnlyTheListedWheelsUpToTheirNumberAreUsed) {
    engine::LogCapture log;
    // With four listed and a number of 2, the list itself is cut to two entries. With two listed
    // and a number of 5 it keeps its two, and the mismatch is logged.
    EXPECT_EQ(Machine(4, [](VehicleController& m) { m.NumWheels = 2; })->Wheels.size(), 2u);
    EXPECT_EQ(Machine(2, [](VehicleController& m) { m.NumWheels = 5; })->Wheels.size(), 2u);  // more than listed
    EXPECT_TRUE(log.Contains("has 5 wheels set but 2 listed"));
}

TEST_F(Machines, RiddenItDrivesBrakesWithStiffWheelsAndLeftAloneItSlowsDown) {
    Ground();
    VehicleController* m = Machine(4);
    auto* rb = m->rigibody.Get();
    engine::WheelCollider* front = m->Wheels[0].Collider.Get();
    // Remembered before the e-brake is touched, because the brake replaces the stiffness and
    // releasing it must bring this value back.
    const float stiffness = front->forwardStiffness();
    // Both axes are already full before boarding, so the zero torque of the first step comes from
    // isCanUse and not from missing input.
    Input::SetAxis("Vertical", 1);
    Input::SetAxis("Horizontal", 1);
    world.Step();
    EXPECT_EQ(front->motorTorque, 0);  // nobody on board
    m->isCanUse = true;
    world.Step();
    // Full throttle passes the wheel's whole torque, 1 x 200, and full steering its whole angle, 1
    // x 25. Wheel 2 is a rear wheel without steering, so it stays at 0.
    EXPECT_FLOAT_EQ(front->motorTorque, 200);
    EXPECT_FLOAT_EQ(front->steerAngle, 25);
    EXPECT_EQ(m->Wheels[2].Collider->steerAngle, 0);
    world.Steps(5);
    EXPECT_FLOAT_EQ(rb->drag(), m->normalDrag);
    // The e-brake button is driven through its axis. While it is held, the wheel brakes with 500
    // and its forward stiffness is 2.
    Input::SetAxis("Jump", 1);
    world.Step();
    EXPECT_FLOAT_EQ(front->brakeTorque, 500);
    EXPECT_FLOAT_EQ(front->forwardStiffness(), 2);
    Input::SetAxis("Jump", 0);
    Input::SetAxis("Vertical", 0);
    world.Steps(2);
    EXPECT_FLOAT_EQ(front->brakeTorque, 0);
    EXPECT_FLOAT_EQ(front->forwardStiffness(), stiffness);
    // The drag depends on the input: normalDrag under throttle, 2 when the machine is left to
    // roll, which slows it down.
    EXPECT_FLOAT_EQ(rb->drag(), 2);  // neither throttle nor brake
}

TEST_F(Machines, TheHorizontalSpeedIsCappedAndWheelsSpinWithTheMotion) {
    VehicleController* m = Machine(4, [](VehicleController& c) {
        c.LimitHorizontalVelocity = true;
        c.MaxHorizontalVelocity = 10;
    });
    auto* rb = m->rigibody.Get();
    rb->SetUseGravity(false);
    // The horizontal part of (30, 5, 40) is 50 long and has to come down to 10. The vertical 5 is
    // left out of the limit and must not change.
    rb->SetVelocity({30, 5, 40});
    // Called directly, so no physics step comes between the limit and the reading of the velocity.
    m->FixedUpdate();
    EXPECT_NEAR(glm::length(Vector3(rb->velocity().x, 0, rb->velocity().z)), 10, 1e-3);
    EXPECT_NEAR(rb->velocity().y, 5, 1e-4);
    // The frame time is set by hand because AlignWheel() is called outside a world step and
    // multiplies by it.
    engine::Time::deltaTime = 0.02;
    rb->SetVelocity({0, 0, 4});
    m->AlignWheel(m->Wheels[0]);
    EXPECT_NEAR(m->Wheels[0].Rotation, 8, 1e-3);  // 4 x 0.02 x 100
    rb->SetVelocity({0, 0, -4});
    m->AlignWheel(m->Wheels[0]);
    // Rotation is a running sum: the backward frame adds -8 to the 8 already there, which gives 0
    // and not -8.
    EXPECT_NEAR(m->Wheels[0].Rotation, 0, 1e-3);  // backward: the other way
}

TEST_F(Machines, TheRideTriggerBoardsAndLeavesTheMachine) {
    VehicleController* m = Machine(4);
    GameObject* zone = GameObject::Create("RideZone");
    auto* ride = zone->AddComponent<GoUpTriger>();
    ride->car = m->gameObject();
    auto* probe = GameObject::Create("Probe")->AddComponent<RideProbe>();
    for (const char* n : {"RideCar", "UnRideCar"}) NotificationCenter::DefaultCenter()->AddObserver(probe, n);
    // Boarding is called directly, without a player entering the zone. It has two effects to
    // check: the machine's isCanUse flag changes, and a notification goes out whose data holds a
    // "RideCar" entry.
    ride->DoRide();
    EXPECT_TRUE(m->isCanUse);
    ride->DoUnRide();
    EXPECT_FALSE(m->isCanUse);
    EXPECT_EQ(probe->rides, 1);
    EXPECT_TRUE(probe->carriesTrigger);
    EXPECT_EQ(probe->leaves, 1);
}

TEST_F(Machines, TheHelicopterLiftsOffAfterTenSecondsOfPower) {
    // Ground top 0.5 plus half the body's height of 1.5 puts the resting centre at 1.25, so the
    // later reading above 1.5 can only come from climbing.
    Ground();
    GameObject* go = GameObject::Create("Helicopter");
    go->transform()->SetPosition({0, 1.2f, 0});
    auto* rb = go->AddComponent<engine::Rigidbody>();
    go->AddComponent<engine::BoxCollider>()->SetSize({2, 1.5f, 4});
    GameObject* model = GameObject::Create("Body", go->transform());
    auto* heli = go->AddComponent<Helicopter>();
    heli->body = model->transform();
    GameObject* rotor = GameObject::Create("Rotor", go->transform());
    // The rotor is a child of the helicopter and is not linked to it by the test, yet its speed
    // follows the power.
    auto* screw = rotor->AddComponent<Airscrew>();
    heli->isCanUse = true;
    // Pushing the axis to -1 raises the power by 0.1 a second: 0.95 after 9.5 s, and 1 after ten,
    // when the state changes.
    Input::SetAxis("LeftVertical", -1);
    world.RunFor(9.5);
    EXPECT_EQ(heli->state, 0);
    EXPECT_NEAR(heli->powerValue, 0.95f, 0.02f);
    EXPECT_TRUE(rb->useGravity());
    EXPECT_GT(screw->nowSpeed, 1800.0f);  // the rotor turns with the power
    // Now 10.2 s in total, just past the ten-second mark. Gravity goes off with the change to
    // state 1, so the helicopter flies on its own push.
    world.RunFor(0.7);
    EXPECT_EQ(heli->state, 1);
    EXPECT_FALSE(rb->useGravity());
    world.RunFor(1.0);
    EXPECT_GT(go->transform()->position().y, 1.5f);  // climbing
    // capped before the step's own push of at most 200 m/s² is added
    EXPECT_LE(glm::length(rb->velocity()), heli->maxSpeed + 200 * engine::Time::fixedDeltaTime + 1e-3f);
}

TEST_F(Machines, TheMachineSoundsFallSilentWhileTimeStandsStill) {
    VehicleController* m = Machine(4);
    auto* engineSound = m->gameObject()->AddComponent<AudioCtrl>();
    auto* heli = m->gameObject()->AddComponent<Helicopter>();
    // Set directly, without the ten seconds of power-up, so the rotor has something to sound for:
    // 0.8 gives a volume above 0.5.
    heli->powerValue = 0.8f;
    auto* rotorSound = m->gameObject()->AddComponent<HelicopterAudioCtrl>();
    world.Steps(3);
    // The sound sources are checked first, as the lines below dereference them. An ASSERT ends the
    // test instead of going on with a null source.
    ASSERT_TRUE(engineSound->motoSound && engineSound->runSound && rotorSound->audioSound);
    EXPECT_GT(engineSound->motoSound->volume, 0.0f);
    EXPECT_GT(rotorSound->audioSound->volume, 0.5f);
    engine::Time::timeScale = 0;
    // Frames still run at a time scale of 0, and the sound components use that frame to set their
    // volumes to 0.
    world.Step();
    EXPECT_EQ(engineSound->motoSound->volume, 0.0f);
    EXPECT_EQ(engineSound->runSound->volume, 0.0f);
    EXPECT_EQ(rotorSound->audioSound->volume, 0.0f);
    // The time scale is static, so it has to be put back or later tests would run with time
    // standing still.
    engine::Time::timeScale = 1;
}

}  // namespace
