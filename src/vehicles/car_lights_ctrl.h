#pragma once
// The lamps, sounds and cabin view of a player car, every frame in this order: the brake squeal (once when the
// brake stops the car after it drove faster than 2 m/s), indicators from the steering while throttle is given,
// brake lamps and the hard brake (the horizontal velocity is cut: an airborne car still falls), the reversing
// beep ("CarBackSound", 0.1 s after backing faster than 2 m/s begins, then every second) and, in the cabin view,
// the turning steering wheel and the needle values.
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
class CarController;
class GameObject;
class Rigidbody;
namespace audio {
class AudioClip;
}
}  // namespace engine
class PartyBus;
class ProcessBar;

class CarLightsCtrl : public engine::Component {
    ENGINE_TYPE(CarLightsCtrl)
    engine::Ref<engine::CarController> targetVehicle;  // its own car controller when not set
    engine::Ref<engine::Rigidbody> rigidbody;
    std::shared_ptr<const engine::audio::AudioClip> breakSoundClip;
    engine::Ref<engine::AudioSource> breakAudio;  // made at start on the child "BeakAudio"
    bool canBreak = false;                        // the squeal is armed
    std::vector<engine::Ref<engine::GameObject>> breakLight;  // brake lamps
    std::vector<engine::Ref<engine::GameObject>> rightLight;  // right indicators
    std::vector<engine::Ref<engine::GameObject>> leftLight;   // left indicators
    bool isBackPlaying = false;                   // the reversing beep repeats
    engine::Ref<engine::GameObject> insideView;   // the cabin, shown in the cabin view
    engine::Ref<engine::GameObject> outsideView;  // the outside body, shown otherwise
    engine::Ref<engine::GameObject> steer;        // the cabin's steering wheel
    float maxAngle = 270;                         // the steering wheel's angle at full lock
    float steerChangeSpeed = 540;                 // degrees per second
    engine::Vector3 nowsteerAngle{0.0f};          // the wheel's rest angles
    float steerInput = 0, targetAngle = 0, currentValue = 0;
    float speedArrowSpeed = 2;                    // needle fill units per second
    float rigidBosyMaxSpeed = 50;                 // body speed of a full speed needle
    engine::Ref<ProcessBar> speedArrowBar;        // the cabin's speed needle
    engine::Ref<ProcessBar> rpmArrowBar;          // the cabin's engine-speed needle
    float barValue = 0;                           // the speed needle's fill
    float rpmValue = 0;                           // the rpm needle's fill
    bool useFirstView = false;                    // the car has a cabin view
    bool isInFirstView = false;                   // the cabin view is in use

    // Cabin shown, outside body hidden, the wheel's rest angles kept.
    void ChangeToFirstView();
    // Cabin hidden, outside body shown.
    void ChangeOtherView();
    // Gives every object of the list that active state.
    static void SetLightsOn(const std::vector<engine::Ref<engine::GameObject>>& lights, bool on);
    // The coupled trailer's brake light follows flag.
    void ToggleConnectLight(bool flag);
    // Plays "CarBackSound" at the car.
    void PlayBackSound();
    PartyBus* partyBus();

    void Start() override;
    void Update() override;

private:
    engine::Ref<PartyBus> partyBus_;
};
