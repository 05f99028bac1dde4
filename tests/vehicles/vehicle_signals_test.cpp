// The lamps, wipers and gauges of the shipped cars: brake and reverse from the throttle against the motion (with
// the reverse hysteresis, the dashboard's gear sign with it), the indicator and hazard buttons, the head-light states with the dashboard light,
// wipers finishing their sweep, flashing groups, the dashboard texts and the lamps of an attached trailer.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/gfx/material.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "vehicle_fixture.h"
#include "ui/sound_setting.h"
#include "vehicles/cargo_handling.h"
#include "vehicles/party_bus.h"
#include "vehicles/vehicle_signals.h"

namespace {

using engine::GameObject;
using SignalType = VehicleSignalFlag::SignalType;

// SpawnCar sets car_, and Shown looks below that vehicle by name, so a test calls SpawnCar before
// Shown. The world holds the vehicle, and car_ is just a pointer to it.
class VehicleSignals : public vehicletest::ShippedContent {
protected:
    // Builds the ground as well as the vehicle, so one call per test is enough. The step comes
    // before the manager is handed out, so tests begin with a vehicle that has already been
    // through one update.
    VehicleSignalManager* SpawnCar(const std::string& name = "car1", engine::Vector3 at = {0, 1, 0}) {
        MakeGround();
        car_ = Spawn("Bus/" + name, at);
        EXPECT_NE(car_, nullptr);
        world.Step();
        auto* m = car_->GetComponent<VehicleSignalManager>();
        EXPECT_NE(m, nullptr);
        return m;
    }
    // The path is relative to the vehicle's root. activeInHierarchy also needs each parent to be
    // active, so a lamp under a hidden group counts as not shown. A missing object gives false
    // too, which is why a path is best checked in both states.
    bool Shown(const std::string& path) const {
        const GameObject* go = GameObject::Find(car_->name() + "/" + path);
        return go != nullptr && go->activeInHierarchy();
    }
    GameObject* car_ = nullptr;
};

TEST_F(VehicleSignals, BrakeAndReverseFollowTheThrottleAgainstTheMotion) {
    VehicleSignalManager* m = SpawnCar();
    auto* controller = car_->GetComponent<engine::CarController>();
    // Takes the throttle away from the player's axes, so the scripted values below are what the
    // signals see.
    controller->SetPlayerInput(false);
    struct Row {
        float gas, v;
        bool braking, reverse;
    };
    // In order: the reverse state carries from row to row.
    const Row rows[] = {
        {0.5f, 3, false, false},    // driving on
        {-0.5f, 3, true, false},    // braking while rolling forward
        {-0.5f, -0.05f, false, false},  // too slow to count as backing
        {-0.5f, -1, false, true},   // backing: reverse starts
        {0, 0.5f, false, true},     // rolling forward without throttle: still reverse
        {0.5f, -1, true, true},     // forward throttle while rolling back: brake lamps, still reverse
        {0.5f, 0.05f, false, true}, // too slow to end it
        {0.5f, 0.5f, false, false}, // forward with forward throttle: reverse ends
    };
    // The rows share one manager and can't be reordered or run alone. The fifth (gas 0, v 0.5)
    // reads as reverse only because the fourth started it. Braking has no such memory: it needs
    // throttle and motion of opposite sign, with more than a crawl of 0.05.
    for (const Row& row : rows) {
        controller->SetScriptedInput(0, row.gas, false);
        world.Steps(3);  // at least one physics step reads the input
        // Written after the steps, so that the car's real motion can't replace the row's speed
        // before it is used. The input state is then worked out first and the lamps are set from
        // it.
        m->localVelocity = {0, 0, row.v};
        m->FreshVehicleInputState();
        m->FreshVehilceSignalState();
        SCOPED_TRACE(testing::Message() << "gas " << row.gas << " v " << row.v);
        EXPECT_EQ(m->inBraking, row.braking);
        EXPECT_EQ(m->InReverse, row.reverse);
        EXPECT_EQ(Shown("Body/ThirdBrake"), row.braking);
        EXPECT_EQ(Shown("Body/ReverseLamps"), row.reverse);
        // The glass is the lamp's counterpart: it shows exactly when the reverse lamps don't.
        EXPECT_EQ(Shown("Body/ReverseGlass"), !row.reverse);
        // The dashboard's gear sign reads R while the car is in reverse, D otherwise.
        m->FreshAllValues();
        ASSERT_EQ(m->uIDashboards.size(), 1u);
        EXPECT_EQ(m->uIDashboards[0]->dirText->text(), row.reverse ? "R" : "D");
    }
}

// The button codes are 1 for the hazard lights, 2 for left and 3 for right. At most one of the
// three states is on at a time. No step runs between the presses, so each press has to change the
// lamps and the tick by itself.
TEST_F(VehicleSignals, IndicatorButtonsToggleAndSwitchOverAndHazardLightsBothSides) {
    VehicleSignalManager* m = SpawnCar();
    m->autoTurnIndicator = false;
    auto* tick = m->flashAudio.Get();
    ASSERT_NE(tick, nullptr);
    m->ToggleTurnAndWarningIndicator(2);
    EXPECT_TRUE(m->inTurnLeftIndicator);
    EXPECT_TRUE(Shown("Body/RepeaterL"));
    EXPECT_FALSE(Shown("Body/RepeaterR"));
    EXPECT_TRUE(tick->isPlaying());
    m->ToggleTurnAndWarningIndicator(2);  // the same button again: off
    EXPECT_FALSE(m->inTurnLeftIndicator);
    EXPECT_FALSE(Shown("Body/RepeaterL"));
    EXPECT_FALSE(tick->isPlaying());
    m->ToggleTurnAndWarningIndicator(2);
    m->ToggleTurnAndWarningIndicator(3);  // another button switches over
    EXPECT_FALSE(m->inTurnLeftIndicator);
    EXPECT_TRUE(m->inTurnRightIndicator);
    m->ToggleTurnAndWarningIndicator(1);  // hazard: both sides, the indicator off
    EXPECT_TRUE(m->inWarningIndicator);
    EXPECT_FALSE(m->inTurnRightIndicator);
    EXPECT_TRUE(Shown("Body/RepeaterL"));
    EXPECT_TRUE(Shown("Body/RepeaterR"));
    // The combined signal is true if either the left indicator or the hazard is on, which lets one
    // lamp group serve both. Here the hazard alone makes it true, while the plain left signal
    // stays false.
    EXPECT_TRUE(m->SignalValue(SignalType::TurnLeftAndWarningIndicator));
    EXPECT_FALSE(m->SignalValue(SignalType::TurnLeftIndicator));
}

// Unlike the test before it, this one leaves autoTurnIndicator at its default, so a step works out
// the indicators from the steering and overrides the button.
TEST_F(VehicleSignals, TheSteeringPutsAButtonIndicatorOutAndItsTickWithIt) {
    VehicleSignalManager* m = SpawnCar();
    m->ToggleTurnAndWarningIndicator(2);
    ASSERT_TRUE(m->flashAudio->isPlaying());
    world.Step();  // no steering, no throttle: the automatic indicators are off
    EXPECT_FALSE(m->inTurnLeftIndicator);
    EXPECT_FALSE(m->flashAudio->isPlaying());
    m->ToggleTurnAndWarningIndicator(1);  // the hazard stays on and ticks
    // Several updates pass to show that the automatic indicators leave the hazard state alone.
    world.Steps(3);
    EXPECT_TRUE(m->inWarningIndicator);
    EXPECT_TRUE(m->flashAudio->isPlaying());
}

TEST_F(VehicleSignals, HeadLightsGoLowHighOffAndTheDashboardLightFollows) {
    VehicleSignalManager* m = SpawnCar();
    auto* dash = car_->transform()->Find("Body/Dash")->gameObject()->GetComponent<DashBoardMaterial>();
    ASSERT_TRUE(dash && dash->dashboardMaterial);
    // Both colours are copied up front, so the comparisons don't depend on what is later applied
    // to the material.
    const auto lit = dash->lightOnValues.color, unlit = dash->lightOffValues.color;
    EXPECT_TRUE(Shown("Body/FrontLampsDim"));
    EXPECT_FALSE(Shown("Body/FrontLamps"));
    struct Row {
        int state;
        bool dim, lamps, low, high;
    };
    // Starting from state 0, three presses give 1, 2 and then 0 again, so the last row also covers
    // the wrap.
    for (const Row& row : {Row{1, false, true, true, false}, Row{2, false, true, false, true}, Row{0, true, false, false, false}}) {
        m->NextHeadBeamState();
        SCOPED_TRACE(row.state);
        EXPECT_EQ(m->headBeamStateId, row.state);
        EXPECT_EQ(Shown("Body/FrontLampsDim"), row.dim);
        EXPECT_EQ(Shown("Body/FrontLamps"), row.lamps);  // in both beam groups: shown with either
        EXPECT_EQ(Shown("Body/LowBeam"), row.low);
        EXPECT_EQ(Shown("Body/HighBeam"), row.high);
        EXPECT_TRUE(m->inDarshBoardLightOn);  // kept on by default
        EXPECT_EQ(dash->dashboardMaterial->color, lit);
    }
    // Without this flag the dashboard light follows the beam: off in state 0, on in state 1. No
    // step runs from here on, so SetHeadBeamState itself has to update the material.
    m->alwaysKeepDashboardLightOn = false;
    m->SetHeadBeamState(0);
    EXPECT_FALSE(m->inDarshBoardLightOn);
    EXPECT_EQ(dash->dashboardMaterial->color, unlit);
    m->SetHeadBeamState(1);
    EXPECT_EQ(dash->dashboardMaterial->color, lit);
}

TEST_F(VehicleSignals, AMaterialWithoutTheNamedPropertyIsLoggedAndKept) {
    // Has to exist before ApplyToMaterial runs, so that the error is captured.
    engine::LogCapture log;
    engine::gfx::Material material;
    material.name = "Panel";
    material.color = engine::Color(0.5f, 0.5f, 0.5f, 1);
    DashBoardMaterial::MaterialValue value;
    value.texPropertyName = "_Glow";
    value.color = engine::Color(1, 0, 0, 1);
    value.shader = "Unlit";
    // The missing picture property ends in a log entry and doesn't stop the rest: the colour goes
    // from grey to red and the shader is set.
    value.ApplyToMaterial(material);
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, "Panel didn't have property :_Glow"));
    EXPECT_EQ(material.color, engine::Color(1, 0, 0, 1));  // the colour property exists and is set
    EXPECT_EQ(material.shader, engine::gfx::ShaderKind::Unlit);
}

// Time is passed in by hand and the world isn't stepped, so the positions are exact. A sweep of 1
// s covers the way out and back: 0.5 s is the far end (1.0), and 0.75 s is half way back (0.5).
TEST_F(VehicleSignals, WipersSweepOutAndBackAndFinishTheSweepWhenSwitchedOff) {
    auto* arm = GameObject::Create("Arm");
    auto* wiper = arm->AddComponent<VehicleSignalWiperFlag>();
    wiper->wiperDuration = 1;
    wiper->hideValue = {0, 0, 0};
    wiper->showValue = {0, 0, 80};
    wiper->ToggleWiper(true);
    // This call only starts the sweep and its 0.01 s isn't counted. At 0.51 s the next value would
    // be 0.98, outside the tolerance.
    wiper->FreshWiper(0.01f);  // a sweep of 1 s starts
    wiper->FreshWiper(0.5f);   // half way: at the far end
    EXPECT_NEAR(wiper->valuePercent(), 1.0f, 1e-3f);
    EXPECT_NEAR(arm->transform()->localEulerAngles().z, 80.0f, 0.1f);
    wiper->FreshWiper(0.25f);
    EXPECT_NEAR(wiper->valuePercent(), 0.5f, 1e-3f);
    wiper->ToggleWiper(false);  // off mid-sweep: it comes back
    // At 0.95 s of the sweep the arm is still about a tenth of the way out. The next 0.1 s passes
    // the end, and with the wiper off no new sweep begins.
    wiper->FreshWiper(0.2f);
    EXPECT_GT(wiper->valuePercent(), 0.0f);
    wiper->FreshWiper(0.1f);
    EXPECT_NEAR(wiper->valuePercent(), 0.0f, 1e-3f);
    wiper->FreshWiper(0.5f);  // and rests
    EXPECT_NEAR(wiper->valuePercent(), 0.0f, 1e-3f);
    EXPECT_NEAR(arm->transform()->localEulerAngles().z, 0.0f, 0.1f);
}

// The flagItems show in the lit phase and the hideItems in the dark one. With an interval of 0.5 s
// the group flips at 0.5 s and 1.0 s, so it is dark at 0.6 s and lit again at 1.1 s.
TEST_F(VehicleSignals, AFlashingGroupBlinksOnGameTimeOnlyWhileOn) {
    auto* lamp = GameObject::Create("Lamp");
    auto* lit = GameObject::Create("Lit", lamp->transform());
    auto* dark = GameObject::Create("Dark", lamp->transform());
    auto* flag = lamp->AddComponent<VehicleSignalFlag>();
    flag->flashingFlag = true;
    flag->flashInterval = 0.5f;
    flag->flagItems = {lit};
    flag->hideItems = {dark};
    // Puts the group into its off look first, so the change to lit comes from the next call.
    flag->ToggleSignal(false);
    EXPECT_FALSE(lit->activeSelf());
    EXPECT_TRUE(dark->activeSelf());
    flag->ToggleSignal(true);  // lit at once
    EXPECT_TRUE(lit->activeSelf());
    EXPECT_FALSE(dark->activeSelf());
    world.RunFor(0.6);  // one flash phase later: dark
    EXPECT_FALSE(lit->activeSelf());
    EXPECT_TRUE(dark->activeSelf());
    world.RunFor(0.5);
    EXPECT_TRUE(lit->activeSelf());
    flag->ToggleSignal(true);  // no change: the phase goes on
    EXPECT_TRUE(flag->IsInvoking("ToggleSignalFlashState"));
    flag->ToggleSignal(false);
    // The timer is checked by name as well as by look, since two flips within the 1.2 s below
    // would also end dark.
    EXPECT_FALSE(flag->IsInvoking("ToggleSignalFlashState"));
    world.RunFor(1.2);
    EXPECT_FALSE(lit->activeSelf());
    EXPECT_TRUE(dark->activeSelf());
}

TEST_F(VehicleSignals, NumberFormats) {
    struct Row {
        float value;
        const char* format;
        const char* text;
    };
    // The D formats drop the fraction toward zero (72.8 gives 72, -3.9 gives -3) and pad with
    // zeros up to their digit count. F1 turns the tie 72.25 into 72.2. An empty format and the X,
    // which doesn't suit a float, both give the plain number.
    for (const Row& row : {Row{72.8f, "D1", "72"}, Row{-3.9f, "D", "-3"}, Row{7, "D3", "007"}, Row{72.5f, "", "72.5"},
                           Row{72.25f, "F1", "72.2"}, Row{3, "0.00", "3.00"}, Row{9.5f, "X", "9.5"}}) {
        EXPECT_EQ(VehicleDashboardInfo::ValueToStringWithFormatCheck(row.value, row.format), row.text) << row.format;
    }
    // The check ignores case, so a small d also asks for a whole number.
    EXPECT_TRUE(VehicleDashboardInfo::RequireIntFormat("d2"));
    EXPECT_FALSE(VehicleDashboardInfo::RequireIntFormat("F1"));
}

TEST_F(VehicleSignals, TheDrivenCarShowsItsGaugesOnTheDrivingScreen) {
    VehicleSignalManager* m = SpawnCar();
    ASSERT_EQ(m->uIDashboards.size(), 1u);
    VehicleDashboardInfo* dash = m->uIDashboards[0].Get();
    ASSERT_NE(dash, nullptr);
    world.Step();
    EXPECT_TRUE(Shown("SignalScreen"));
    EXPECT_EQ(dash->dirText->text(), "D");
    // Called directly, after the step, so that no update replaces the value before it is read. The
    // fraction is dropped, not rounded.
    dash->FreshSpeed(72.8f);
    EXPECT_EQ(dash->speedText->text(), "72KM/H");
    struct Gear {
        int gear;
        bool index;
        const char* text;
    };
    // Zero is N and a negative gear is R. A forward gear reads D, or its number when showGearIndex
    // is set, so gear 3 appears twice.
    for (const Gear& g : {Gear{0, false, "N"}, Gear{-1, false, "R"}, Gear{3, false, "D"}, Gear{3, true, "3"}}) {
        dash->showGearIndex = g.index;
        dash->FreshGear(g.gear);
        EXPECT_EQ(dash->dirText->text(), g.text);
    }
    car_->GetComponent<engine::CarController>()->SetPlayerInput(false);  // an uncontrolled vehicle shows none
    world.Step();
    EXPECT_FALSE(Shown("SignalScreen"));
}

TEST_F(VehicleSignals, AnAttachedManagerShowsTheLampsOfItsVehicle) {
    VehicleSignalManager* m = SpawnCar();
    GameObject* car = car_;
    auto* other = Spawn("Bus/car2", {0, 1, 12}, "Trailer");
    ASSERT_NE(other, nullptr);
    world.Step();
    auto* trailer = other->GetComponent<VehicleSignalManager>();
    // Disabled so that its own updates don't overwrite the lamps. Direct calls from the leading
    // manager still reach it.
    trailer->SetEnabled(false);  // it shows only what it is given
    m->autoTurnIndicator = false;
    // Set before the trailer is attached and not repeated, yet the trailer shows the high beam
    // below, so the existing state is passed on too.
    m->SetHeadBeamState(2);
    m->AddAdditionSignalManager(trailer);
    m->AddAdditionSignalManager(trailer);  // once only
    EXPECT_EQ(m->additionSignalManager.size(), 1u);
    m->ToggleTurnAndWarningIndicator(1);
    // Shown is tied to car_, so this version takes the vehicle and searches from its root. It also
    // treats a missing object as not shown.
    auto shownOn = [](GameObject* v, const char* path) {
        const engine::Transform* t = v->transform()->Find(path);
        return t != nullptr && t->gameObject()->activeInHierarchy();
    };
    EXPECT_TRUE(shownOn(other, "Body/RepeaterL"));
    EXPECT_TRUE(shownOn(other, "Body/HighBeam"));
    m->ToggleWiper(true);
    for (const auto& w : trailer->windowWiperFlags) EXPECT_TRUE(w->isOn);
    // Detaching puts out the trailer's lamps, while the car's own hazard lights go on.
    m->RemoveAdditionSignalManager(trailer);
    EXPECT_TRUE(m->additionSignalManager.empty());
    EXPECT_FALSE(shownOn(other, "Body/RepeaterL"));
    EXPECT_FALSE(shownOn(other, "Body/HighBeam"));
    EXPECT_TRUE(shownOn(car, "Body/RepeaterL"));
}

TEST_F(VehicleSignals, TheSoundSwitchReachesEveryVehicleSource) {
    MakeGround();
    // Muted before any vehicle exists, so sources created later have to pick up the setting
    // themselves.
    SoundSetting::SetMixerMuted(true);
    std::vector<GameObject*> vehicles;
    float x = -60;
    for (const char* path : {"Bus/car1", "Bus/truck1", "Bus/crane1", "Vehicles/CityBus", "Vehicles/Ship", "Vehicles/Quad",
                             "Vehicles/Helicopter"}) {
        // x grows before it is used, so the seven vehicles stand 20 m apart from -40 to 80, well
        // inside the 400 m wide slab.
        vehicles.push_back(Spawn(path, {x += 20, 2, 0}));
        ASSERT_NE(vehicles.back(), nullptr) << path;
    }
    world.Steps(3);  // sources made when the parts start
    // Collects afresh on each call, so sources added between the two checks are included. The true
    // argument takes in inactive children as well.
    auto sources = [&] {
        std::vector<engine::AudioSource*> out;
        for (GameObject* v : vehicles)
            for (auto* s : v->GetComponentsInChildren<engine::AudioSource>(true)) out.push_back(s);
        return out;
    };
    // Without a minimum, an empty list would let both loops pass without checking anything.
    ASSERT_GE(sources().size(), 12u);
    for (auto* s : sources()) EXPECT_TRUE(s->mute) << s->gameObject()->name();
    SoundSetting::SetMixerMuted(false);
    // The change back reaches existing sources through their update, so one step is needed before
    // the check.
    world.Step();
    for (auto* s : sources()) EXPECT_FALSE(s->mute) << s->gameObject()->name();
}

TEST_F(VehicleSignals, EveryPlayerVehicleHasItsLampsWipersAndGauges) {
    MakeGround();
    float x = -60;
    for (const char* path : {"Bus/car1", "Bus/car2", "Bus/car3", "Bus/truck1", "Bus/crane1", "Vehicles/CityBus"}) {
        SCOPED_TRACE(path);
        GameObject* v = Spawn(path, {x += 20, 2, 0});
        ASSERT_NE(v, nullptr);
        world.Steps(2);
        auto* m = v->GetComponent<VehicleSignalManager>();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->signalFlags.size(), 4u);  // brake, reverse, two indicator sides
        EXPECT_EQ(m->headBeamFlags.size(), 1u);
        EXPECT_EQ(m->windowWiperFlags.size(), 2u);
        ASSERT_EQ(m->uIDashboards.size(), 1u);
        EXPECT_EQ(m->uIDashboards[0]->dirText->text(), "D");
        EXPECT_NE(v->GetComponent<engine::CarController>()->engineAudio.Get(), nullptr);
        m->NextHeadBeamState();
        // Goes through the groups of all head-light states, not just the one now switched on, so a
        // broken reference in an unlit state is found too.
        for (const auto& f : m->headBeamFlags[0]->headBeamStates)
            for (const auto& item : f->flagItems) EXPECT_TRUE(item) << "a head-light group names a missing object";
    }
}

TEST_F(VehicleSignals, TheTowedBodysBrakeLightFollowsTheHardBrake) {
    // The returned manager isn't needed here, only car_.
    SpawnCar();
    GameObject* trailer = GameObject::Create("Trailer");
    GameObject* lamp = GameObject::Create("BreakLight", trailer->transform());
    auto* slots = trailer->AddComponent<CargoZoneInVehicleRandom>();
    slots->BreakLight = lamp;
    world.Step();
    EXPECT_FALSE(lamp->activeSelf());  // off when it starts
    // Links the trailer by hand instead of driving up to hitch it. The brake light is then driven
    // from the car through this link.
    car_->GetComponent<PartyBus>()->nowConnetBody = trailer;
    // The hard brake is read from the "Jump" axis. One step is enough in each direction, so the
    // lamp follows without delay.
    engine::Input::SetAxis("Jump", 1);
    world.Step();
    EXPECT_TRUE(lamp->activeSelf());
    engine::Input::SetAxis("Jump", 0);
    world.Step();
    EXPECT_FALSE(lamp->activeSelf());
}

}  // namespace
