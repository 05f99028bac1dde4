// Driving inputs: the three on-screen steering layouts of the level (buttons, wheel, tilt) drive the car
// controller through the virtual axes; the two-button ramp, the pedal's gear and the layout chooser's stored,
// clamped choice.
#include <gtest/gtest.h>

#include "core/notification_center.h"
#include "engine/data/prefs.h"
#include "engine/ui/axis_touch_button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/toggle.h"
#include "vehicle_fixture.h"
#include "vehicles/driving_inputs.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::Vector2;

class DrivingInputs : public vehicletest::ShippedContent {
protected:
    void SetUp() override {
        engine::ui::Screen::SetSize(1280, 720);
        canvas = GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
    }
    // The level's controls with the stored control type `type` (none when negative), and a car on the ground.
    GameObject* Controls(int type) {
        if (type >= 0) engine::Prefs::SetInt("CtrlType", type);
        auto t = engine::Resources::Load<engine::Template>("UI/DrivingControls");
        EXPECT_NE(t, nullptr);
        GameObject* c = engine::Instantiate(*t, canvas->transform());
        engine::ui::Canvas::ForceUpdateCanvases();
        return c;
    }
    engine::CarController* Car() {
        MakeGround();
        GameObject* v = Spawn("Bus/car1", {0, 1, 0});
        world.RunFor(1.0);
        return v ? v->GetComponent<engine::CarController>() : nullptr;
    }
    void Press(Vector2 at) {
        Input::InjectMousePosition(at);
        Input::InjectMouseButton(0, true);
        world.Step();
    }
    void MoveTo(Vector2 at) {
        Input::InjectMousePosition(at);
        world.Step();
    }
    void Release() {
        Input::InjectMouseButton(0, false);
        world.Steps(2);
    }
    GameObject* canvas = nullptr;
};

TEST_F(DrivingInputs, EveryLayoutDrivesTheCarControllersAxes) {
    engine::CarController* car = Car();
    ASSERT_NE(car, nullptr);
    // Buttons (type 0): the right button steers right, the gas pedal drives, the brake pedal brakes/reverses.
    GameObject* c = Controls(0);
    ASSERT_TRUE(GameObject::Find("Canvas/DrivingControls/Buttons") != nullptr);
    Press({224, 79});
    world.RunFor(0.5);
    EXPECT_GT(car->steerInput(), 0.9f);
    Release();
    world.RunFor(0.5);
    EXPECT_NEAR(car->steerInput(), 0.0f, 1e-3f);
    Press({84, 79});  // left
    world.RunFor(0.5);
    EXPECT_LT(car->steerInput(), -0.9f);
    Release();
    Press({1201, 99});  // gas
    world.RunFor(0.3);
    EXPECT_GT(car->throttleInput(), 0.9f);
    Release();
    EXPECT_NEAR(car->throttleInput(), 0.0f, 1e-3f);
    Press({1075, 79});  // brake
    world.RunFor(0.2);
    EXPECT_LT(car->throttleInput(), -0.9f);
    Release();

    // Wheel (type 1, chosen with the CTRL button): a quarter turn clockwise steers half right.
    Press({148, 672});  // CTRL
    Release();
    EXPECT_EQ(engine::Prefs::GetInt("CtrlType"), 1);
    EXPECT_FALSE(GameObject::Find("Canvas/DrivingControls/Buttons"));
    ASSERT_TRUE(GameObject::Find("Canvas/DrivingControls/Wheel"));
    const Vector2 hub{120, 120};
    Press(hub + Vector2(0, 70));  // top of the wheel
    for (int deg = 10; deg <= 90; deg += 10) {
        const float a = glm::radians(90.0f - static_cast<float>(deg));
        MoveTo(hub + 70.0f * Vector2(std::cos(a), std::sin(a)));
    }
    world.RunFor(0.1);
    EXPECT_NEAR(car->steerInput(), 0.5f, 0.06f);
    Release();
    world.RunFor(1.0);  // let go, the wheel turns back
    EXPECT_NEAR(car->steerInput(), 0.0f, 1e-3f);
    // The gear switch above the gas pedal: REVERSE turns the pedal backwards and shows DRIVE, DRIVE turns it back.
    ASSERT_TRUE(GameObject::Find("Canvas/DrivingControls/Wheel/Gear/R"));
    EXPECT_FALSE(GameObject::Find("Canvas/DrivingControls/Wheel/Gear/D"));
    Press({1201, 212});
    Release();
    EXPECT_FALSE(GameObject::Find("Canvas/DrivingControls/Wheel/Gear/R"));
    ASSERT_TRUE(GameObject::Find("Canvas/DrivingControls/Wheel/Gear/D"));
    Press({1201, 99});  // gas, in reverse
    world.RunFor(0.3);
    EXPECT_LT(car->throttleInput(), -0.9f);
    Release();
    Press({1201, 212});  // DRIVE
    Release();
    ASSERT_TRUE(GameObject::Find("Canvas/DrivingControls/Wheel/Gear/R"));
    Press({1201, 99});
    world.RunFor(0.3);
    EXPECT_GT(car->throttleInput(), 0.9f);
    Release();

    // Tilt (type 2): tilting the device right steers right.
    Press({148, 672});
    Release();
    ASSERT_TRUE(GameObject::Find("Canvas/DrivingControls/Tilt"));
    Input::SetAcceleration({0.3f, 0, -0.95f});
    world.RunFor(0.2);
    EXPECT_NEAR(car->steerInput(), 0.6f, 0.02f);
    Input::SetAcceleration({0, 0, -1});
    world.RunFor(0.2);
    EXPECT_NEAR(car->steerInput(), 0.0f, 1e-3f);
    // The tilt layout's pedal drives while held, and backwards once its gear is tapped to R.
    Press({1201, 99});
    world.RunFor(0.3);
    EXPECT_GT(car->throttleInput(), 0.9f);
    Release();
    EXPECT_NEAR(car->throttleInput(), 0.0f, 1e-3f);
    Press({1201, 212});  // GEAR: D -> R
    Release();
    Press({1201, 99});
    world.RunFor(0.3);
    EXPECT_LT(car->throttleInput(), -0.9f);
    Release();
    EXPECT_NEAR(car->throttleInput(), 0.0f, 1e-3f);
    Press({1201, 212});  // back to D
    Release();
    // Leaving the tilt layout while the device is tilted withdraws its steering (the wheel layout writes nothing
    // until it is turned).
    Input::SetAcceleration({0.3f, 0, -0.95f});
    world.RunFor(0.2);
    GameObject::Find("Canvas/DrivingControls")->GetComponent<CtrlChoose>()->Choose2();
    world.RunFor(0.2);
    EXPECT_TRUE(GameObject::Find("Canvas/DrivingControls/Wheel"));
    EXPECT_NEAR(car->steerInput(), 0.0f, 1e-3f);
    Input::SetAcceleration({0, 0, -1});
    GameObject::Find("Canvas/DrivingControls")->GetComponent<CtrlChoose>()->Choose3();
    world.Steps(2);
    // The next press wraps to the buttons again.
    Press({148, 672});
    Release();
    EXPECT_EQ(engine::Prefs::GetInt("CtrlType"), 0);
    EXPECT_TRUE(GameObject::Find("Canvas/DrivingControls/Buttons"));
    (void)c;
}

TEST_F(DrivingInputs, StoredControlTypeIsClampedToTheLayouts) {
    struct Case {
        int stored;  // -1: nothing stored
        int shown;
    };
    for (const Case& k : {Case{-1, 0}, Case{1, 1}, Case{2, 2}, Case{7, 2}, Case{-4, 0}}) {
        SCOPED_TRACE(k.stored);
        if (k.stored == -1) engine::Prefs::DeleteKey("CtrlType");
        GameObject* c = k.stored == -1 ? Controls(-1) : (engine::Prefs::SetInt("CtrlType", k.stored), Controls(-1));
        world.Step();
        auto* chooser = c->GetComponent<CtrlChoose>();
        EXPECT_EQ(chooser->nowChoose, k.shown);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(chooser->yess[static_cast<size_t>(i)]->activeSelf(), i == k.shown);
        engine::Destroy(c);
        world.Step();
    }
    // A chooser of two layouts follows another chooser's third choice with its last layout; an empty one is left.
    auto* a = GameObject::Create("A")->AddComponent<CtrlChoose>();
    a->keyId = "";
    auto* two = GameObject::Create("Two")->AddComponent<CtrlChoose>();
    two->keyId = "";
    auto* empty = GameObject::Create("Empty")->AddComponent<CtrlChoose>();
    for (const char* n : {"L0", "L1"}) two->yess.emplace_back(GameObject::Create(n));
    world.Step();
    a->Choose3();
    EXPECT_EQ(two->nowChoose, 1);
    EXPECT_TRUE(two->yess[1]->activeSelf());
    EXPECT_FALSE(two->yess[0]->activeSelf());
    empty->ChooseNExtControl();  // nothing to choose from: no fault, nothing stored
    EXPECT_EQ(engine::Prefs::GetInt("vehicleCtrlType", -1), -1);
}

TEST_F(DrivingInputs, TwoButtonAxisRampsAndTheLaterPressWins) {
    GameObject* steer = GameObject::Create("Steer");
    steer->SetActive(false);
    auto* h = steer->AddComponent<MobileButtonDirHandle>();
    h->axisName = "TestSteer";
    steer->SetActive(true);
    world.Step();
    h->OnAddDown();
    world.RunFor(1.0 / 6.0);
    EXPECT_NEAR(Input::GetAxis("TestSteer"), 0.5f, 0.06f);  // 3 units per second
    world.RunFor(0.25);
    EXPECT_FLOAT_EQ(Input::GetAxis("TestSteer"), 1.0f);
    h->OnSubDown();  // both held: the later press (-) wins
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(Input::GetAxis("TestSteer"), -1.0f);
    h->OnSubUp();  // back toward the one still held
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(Input::GetAxis("TestSteer"), 1.0f);
    h->OnAddUp();
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(Input::GetAxis("TestSteer"), 0.0f);

    // The pedal: the forward gear drives +1, without it -1; released, 0.
    auto* pedal = GameObject::Create("Pedal")->AddComponent<ThrottleCtrl1>();
    pedal->Name = "TestPedal";
    auto* gear = GameObject::CreateWithTransform<engine::ui::RectTransform>("Gear")->AddComponent<engine::ui::Toggle>();
    pedal->gears = gear;
    gear->SetIsOn(false);
    pedal->OnThrottleDown();
    EXPECT_FLOAT_EQ(Input::GetAxis("TestPedal"), -1.0f);
    gear->SetIsOn(true);
    pedal->OnThrottleDown();
    EXPECT_FLOAT_EQ(Input::GetAxis("TestPedal"), 1.0f);
    pedal->OnThrottleUp();
    EXPECT_FLOAT_EQ(Input::GetAxis("TestPedal"), 0.0f);
}

}  // namespace

namespace {

TEST_F(DrivingInputs, DirectionSwitchSetsThePedalAndItsSignsAndTiltPublishesWhileEnabled) {
    auto* pedalObject = GameObject::CreateWithTransform<engine::ui::RectTransform>("Pedal", canvas->transform());
    auto* pedal = pedalObject->AddComponent<engine::ui::AxisTouchButton>();
    auto* d = GameObject::CreateWithTransform<engine::ui::RectTransform>("D", canvas->transform())
                  ->AddComponent<engine::ui::Image>();
    auto* r = GameObject::CreateWithTransform<engine::ui::RectTransform>("R", canvas->transform())
                  ->AddComponent<engine::ui::Image>();
    auto* dir = GameObject::Create("Dir")->AddComponent<DirCtrl>();
    dir->button = pedal;
    dir->dButton = d;
    dir->rButton = r;
    dir->OnDown();
    EXPECT_FLOAT_EQ(pedal->axisValue, -1.0f);
    EXPECT_TRUE(d->gameObject()->activeSelf());
    EXPECT_FALSE(r->gameObject()->activeSelf());
    dir->OnUp();  // up shows R, as the switch is built
    EXPECT_FLOAT_EQ(pedal->axisValue, 1.0f);
    EXPECT_TRUE(r->gameObject()->activeSelf() && r->enabled());
    EXPECT_FALSE(d->gameObject()->activeSelf());

    GameObject* tiltObject = GameObject::Create("Tilt");
    tiltObject->SetActive(false);
    auto* tilt = tiltObject->AddComponent<AccelerometerAxis>();
    tilt->axisName = "TestTilt";
    tiltObject->SetActive(true);
    Input::SetAcceleration({-0.25f, 0, -0.95f});
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("TestTilt"), -0.5f);
    tiltObject->SetActive(false);  // unpublished while disabled
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("TestTilt"), 0.0f);
}

}  // namespace
