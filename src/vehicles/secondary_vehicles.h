#pragma once
// Simpler rideable machines beside the player cars. VehicleController drives a wheeled machine straight through
// its wheel colliders (motor torque, an e-brake that stiffens the wheels' forward grip, steering) and only while a
// rider is on board (isCanUse, switched by the ride triggers GoUpTriger/RideTriger on V and C). A machine left
// alone slows down under a higher drag. AudioCtrl cross-fades its idle and running engine loops with speed.
// Helicopter builds rotor power while the lift axis "LeftVertical" is held negative on the ground and lifts off at
// full power (10 s at 0.1 per second); in flight it is pushed by the four axes, tilts its body model, caps its
// speed and lands when the ground is near below and the lift axis is positive. Airscrew turns a rotor with the
// power and HelicopterAudioCtrl plays the rotor sound. Ctrl pushes a test body once.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/tween/tween.h"
#include "engine/vehicle/wheel_collider.h"

namespace engine {
class AudioSource;
class Rigidbody;
class Transform;
}  // namespace engine

struct WheelControl {
    engine::Ref<engine::WheelCollider> Collider;
    engine::Ref<engine::Transform> Transform;  // the wheel model, optional
    float nomralStiffness = 1;
    engine::WheelFrictionCurve fwheelFrinctionCure{};
    float Rotation = 0;    // the model's spin, degrees
    float SteerAngle = 0;  // degrees at full lock
    float Torque = 0;      // N m at full throttle
    bool HasSteering = false, HasTorque = false, HasEBrake = false;
    static void Describe(engine::RecordBuilder<WheelControl>& r);
};

class VehicleController : public engine::Component {
    ENGINE_TYPE(VehicleController)
public:
    engine::Ref<engine::Rigidbody> rigibody;
    float normalDrag = 0;
    std::string ThrottleAxisName = "Vertical";
    std::string SteeringAxisName = "Horizontal";
    std::string EBrakeButtonName = "Jump";
    bool isCanUse = false;
    int NumWheels = 0;
    std::vector<WheelControl> Wheels;
    float EBrakePower = 0;
    float EBrakeStiffness = 2;
    float NotCtrlGrag = 2;
    engine::Vector3 CenterOfMass{0.0f};
    bool HasInAirControl = false;
    float InAirYawSpeed = 0, InAirPitchSpeed = 0, InAirRollSpeed = 0;
    bool LimitHorizontalVelocity = false;
    float MaxHorizontalVelocity = 0;

    bool IsInitialized() const { return initialized_; }
    // Checks the axis names and wheels, logging every problem; false leaves the machine inactive.
    bool Initialize();
    void WheelUpdate(WheelControl& wheel);
    bool OnGround() const;
    void AlignWheel(WheelControl& wheel);
    // The axes this frame (0 for an empty name).
    float throttle() const;
    float steering() const;
    float brake() const;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

private:
    bool initialized_ = false;
};

class AudioCtrl : public engine::Component {
    ENGINE_TYPE(AudioCtrl)
public:
    engine::audio::ClipPtr lowClip, hightClip;
    float motoPitch = 0.6f;
    float maxPitch = 0.6f;
    engine::Ref<engine::AudioSource> motoSound, runSound;
    engine::Ref<VehicleController> car;
    float pitch = 0;

    void Start() override;
    void Update() override;
};

class Helicopter : public engine::Component {
    ENGINE_TYPE(Helicopter)
public:
    bool isCanUse = false;
    float powerSpeed = 0.1f;
    float powerValue = 0;
    float upAcceleration = 200, sideAcceleration = 200, forwardAcceleration = 200;
    float maxSpeed = 10;
    float stableValue = 0.0001f;
    float landDetectDistance = 1;
    engine::Vector3 bodyAngle{0.0f};
    engine::Ref<engine::Rigidbody> rigibody;
    engine::Ref<engine::Transform> body;  // the body model
    int state = 0;                        // 0 on the ground, 1 flying

    void LandDetect();

    void Awake() override;
    void FixedUpdate() override;

private:
    engine::tween::TweenHandle bob_;
};

class Airscrew : public engine::Component {
    ENGINE_TYPE(Airscrew)
public:
    float maxSpeed = 2000;  // degrees per second at full power
    engine::Ref<Helicopter> helicopter;
    float nowSpeed = 0;

    void Start() override;
    void Update() override;
};

class HelicopterAudioCtrl : public engine::Component {
    ENGINE_TYPE(HelicopterAudioCtrl)
public:
    engine::audio::ClipPtr audioClip;
    float effect3D = 0.1f;
    engine::Ref<engine::AudioSource> audioSound;
    engine::Ref<Helicopter> helicopter;

    void Start() override;
    void Update() override;
};

class Ctrl : public engine::Component {
    ENGINE_TYPE(Ctrl)
public:
    void Start() override;
};

// A trigger volume by a rideable machine: V boards it, C leaves it, each through a 1 s screen fade that calls
// DoRide / DoUnRide on this object while the screen is dark. GoUpTriger and RideTriger are the same pair.
class RideTriger : public engine::Component {
    ENGINE_TYPE(RideTriger)
public:
    engine::Ref<engine::GameObject> car;  // carries the VehicleController

    void DoRide();
    void DoUnRide();
    void Update() override;
};

class GoUpTriger : public RideTriger {
    ENGINE_TYPE(GoUpTriger)
};
