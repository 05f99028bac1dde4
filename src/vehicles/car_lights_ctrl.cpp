/*
 * Turns the player's axes and the body's velocity into lamp states, sounds, a velocity cut and
 * cabin needle values each frame. Start resolves the car controller first, because the body is
 * taken from it, and then makes the squeal's source; Update does nothing while either reference is
 * null. Lamps, hard brake and beep need an enabled, player-driven car, while the squeal looks only
 * at input and speed. The order inside Update matters, since the hard brake changes the velocity
 * that the later steps read.
 */
#include "vehicles/car_lights_ctrl.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "ui/process_bar.h"
#include "ui/sound_setting.h"
#include "vehicles/cargo_handling.h"
#include "vehicles/party_bus.h"

ENGINE_COMPONENT(CarLightsCtrl, engine::Component)
void CarLightsCtrl::Describe(engine::TypeBuilder<CarLightsCtrl>& t) {
    t.Field("targetVehicle", &CarLightsCtrl::targetVehicle);
    t.Field("rigidbody", &CarLightsCtrl::rigidbody);
    t.Field("breakSoundClip", &CarLightsCtrl::breakSoundClip);
    t.Field("breakLight", &CarLightsCtrl::breakLight);
    t.Field("rightLight", &CarLightsCtrl::rightLight);
    t.Field("leftLight", &CarLightsCtrl::leftLight);
    t.Field("insideView", &CarLightsCtrl::insideView);
    t.Field("outsideView", &CarLightsCtrl::outsideView);
    t.Field("steer", &CarLightsCtrl::steer);
    t.Field("maxAngle", &CarLightsCtrl::maxAngle);
    t.Field("steerChangeSpeed", &CarLightsCtrl::steerChangeSpeed);
    t.Field("speedArrowSpeed", &CarLightsCtrl::speedArrowSpeed);
    t.Field("rigidBosyMaxSpeed", &CarLightsCtrl::rigidBosyMaxSpeed);
    t.Field("speedArrowBar", &CarLightsCtrl::speedArrowBar);
    t.Field("rpmArrowBar", &CarLightsCtrl::rpmArrowBar);
    t.Field("useFirstView", &CarLightsCtrl::useFirstView);
    t.Method("ChangeToFirstView", &CarLightsCtrl::ChangeToFirstView);
    t.Method("ChangeOtherView", &CarLightsCtrl::ChangeOtherView);
    t.Method("ToggleConnectLight", &CarLightsCtrl::ToggleConnectLight);
    t.Method("PlayBackSound", &CarLightsCtrl::PlayBackSound);
}

void CarLightsCtrl::Start() {
    if (!targetVehicle) targetVehicle = GetComponent<engine::CarController>();
    if (!rigidbody && targetVehicle) rigidbody = targetVehicle->rigidbody();
    // The squeal's own source on a child at the car.
    engine::GameObject* holder = engine::GameObject::Create("BeakAudio", transform());
    auto* src = holder->AddComponent<engine::AudioSource>();
    src->playOnAwake = false;
    src->loop = false;
    src->volume = 1;
    src->minDistance = 13;
    src->clip = breakSoundClip;
    SoundSetting::AdditionSoundAudio(src, true);
    breakAudio = src;
}

// Found on first use and kept; a car without a PartyBus repeats the lookup on each call, because a
// null result is not remembered.
PartyBus* CarLightsCtrl::partyBus() {
    if (!partyBus_) partyBus_ = GetComponent<PartyBus>();
    return partyBus_.Get();
}

void CarLightsCtrl::Update() {
    engine::CarController* car = targetVehicle.Get();
    engine::Rigidbody* body = rigidbody.Get();
    if (car == nullptr || body == nullptr) return;
    using engine::Input;
    const bool control = car->playerInput() && car->enabled();
    const float steerAxis = Input::GetAxis("Horizontal");
    const float throttle = Input::GetAxis("Vertical");
    const float brake = Input::GetAxis("Jump");
    const float forward = transform()->InverseTransformDirection(body->velocity()).z;

    // 1. the squeal, once the brake has stopped the car; 2. armed again by driving faster than 2.
    engine::AudioSource* squeal = breakAudio.Get();
    // forward was read before this frame's hard brake. Braking fully from 10 m/s on level ground,
    // the first frame still sees 10 and stays silent; the cut follows, and the next frame sees
    // about 0 and plays. The arming is used up even when there is no source.
    if ((brake > 0.5f || Input::GetButton("Jump")) && (squeal == nullptr || !squeal->isPlaying()) &&
        std::fabs(forward) < 1 && canBreak) {
        canBreak = false;
        if (squeal != nullptr) squeal->Play();
    }
    // The gap between 1 and 2 keeps a creeping car quiet: at 1.5 it neither squeals nor arms
    // again.
    if (std::fabs(forward) > 2) canBreak = true;

    // 3. indicators
    SetLightsOn(rightLight, control && steerAxis > 0 && throttle != 0);
    // The two sign tests exclude each other, so both sides are never lit together; without
    // steering, throttle or control both go dark.
    SetLightsOn(leftLight, control && steerAxis < 0 && throttle != 0);

    // 4. brake lamps and the hard brake (the horizontal part only: an airborne car still falls)
    const bool braking = control && brake > 0;
    SetLightsOn(breakLight, braking);
    ToggleConnectLight(braking);
    if (braking) body->SetVelocity(engine::Vector3(0, body->velocity().y, 0));

    // 5. the reversing beep
    const float carForward = car->transform()->InverseTransformDirection(body->velocity()).z;
    // carForward is read after the hard brake and along the car's own axis, so braking while
    // reversing on level ground gives about 0 and ends the beep.
    const bool backing = control && throttle < 0 && carForward < -2;
    if (backing && !isBackPlaying) {
        isBackPlaying = true;
        // isBackPlaying lets this run once per spell of reversing; otherwise every frame would
        // schedule another repeat. CancelInvoke finds the repeat by this name, so the two strings
        // must stay equal.
        InvokeRepeating([this] { PlayBackSound(); }, 0.1f, 1.0f, "PlayBackSound");
    } else if (!backing && isBackPlaying) {
        isBackPlaying = false;
        CancelInvoke("PlayBackSound");
    }

    // 6. the cabin's steering wheel and needles
    if (!useFirstView) return;
    // Only useFirstView gates this part, not isInFirstView, so the wheel and needles stay current
    // while the outside view is shown.
    steerInput = car->steerInput();
    targetAngle = steerInput * maxAngle;
    const float step = steerChangeSpeed * static_cast<float>(engine::Time::deltaTime);
    // With the default values, half lock aims at 135 degrees and a 0.02 s frame moves 10.8, so
    // from 0 the wheel arrives in the 13th frame without overshooting.
    currentValue = std::fabs(targetAngle - currentValue) <= step ? targetAngle
                                                                 : currentValue + std::copysign(step, targetAngle - currentValue);
    if (engine::GameObject* s = steer.Get())
        s->transform()->SetLocalEulerAngles({nowsteerAngle.x, nowsteerAngle.y, currentValue});
    // Uses the whole velocity, falling included, and is not limited here: with a maximum of 50, a
    // speed of 25 gives 0.5 and 60 gives 1.2. A maximum of 0 gives 0 instead of a division.
    const float speedTarget = rigidBosyMaxSpeed > 0 ? glm::length(body->velocity()) / rigidBosyMaxSpeed : 0.0f;
    const float needleStep = speedArrowSpeed * static_cast<float>(engine::Time::deltaTime);
    barValue = std::fabs(speedTarget - barValue) <= needleStep ? speedTarget
                                                               : barValue + std::copysign(needleStep, speedTarget - barValue);
    rpmValue = car->engineRpm() / car->maxEngineRpm();
    ProcessBar::Fill(speedArrowBar.Get(), barValue);
    ProcessBar::Fill(rpmArrowBar.Get(), rpmValue);
}

void CarLightsCtrl::PlayBackSound() { SoundSetting::PlaySound("CarBackSound", transform()->position(), nullptr); }

void CarLightsCtrl::ToggleConnectLight(bool flag) {
    PartyBus* bus = partyBus();
    engine::GameObject* towed = bus ? bus->nowConnetBody.Get() : nullptr;
    if (towed == nullptr) return;
    if (auto* trailer = towed->GetComponent<CargoZoneInVehicleRandom>()) trailer->ToggleBreakLight(flag);
}

void CarLightsCtrl::ChangeToFirstView() {
    isInFirstView = true;
    if (insideView) insideView->SetActive(true);
    if (outsideView) outsideView->SetActive(false);
    // Update writes back only the x and y kept here and supplies z itself, so entering the view
    // with the wheel turned does not add up.
    if (engine::GameObject* s = steer.Get()) nowsteerAngle = s->transform()->localEulerAngles();
}

void CarLightsCtrl::ChangeOtherView() {
    isInFirstView = false;
    if (insideView) insideView->SetActive(false);
    if (outsideView) outsideView->SetActive(true);
}

void CarLightsCtrl::SetLightsOn(const std::vector<engine::Ref<engine::GameObject>>& lights, bool on) {
    // Only objects whose own active flag differs are switched, which keeps the call from Update
    // cheap; null entries are skipped.
    for (const auto& l : lights)
        if (engine::GameObject* go = l.Get(); go && go->activeSelf() != on) go->SetActive(on);
}
