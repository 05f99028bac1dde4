#pragma once
// The car physics controller: turns throttle, steering and handbrake into wheel torques and steer angles every
// fixed step, and reports speed, engine rpm and gear. Input comes from the virtual axes "Horizontal", "Vertical"
// and "Jump" while the player-input switch is on, otherwise from SetScriptedInput (zero unless scripted).
//
// Throttle > 0 drives forward (braking first while rolling backward); throttle < 0 brakes while rolling forward,
// then reverses from a standstill. The service brake is anti-lock (antiLockShare), so a full brake stops in a
// straight line on the tyres' peak grip. With neither throttle nor handbrake the car coasts on rolling resistance and
// engine braking, and below holdSpeed a holding brake keeps it still (parking relies on it). Motor torque fades
// out in the last few per cent below the top speed and a limiter brakes above it. Disabled: no stepping, zero
// motor torque, brakes on.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/vehicle/wheel_collider.h"

namespace engine {

class AudioSource;
class Rigidbody;

class CarController : public Component {
    ENGINE_TYPE(CarController)
    CarController();
    ~CarController() override;

    // ---- wheels (settable from templates) ----
    std::vector<Ref<WheelCollider>> frontWheels;
    std::vector<Ref<WheelCollider>> rearWheels;
    bool frontSteers = true;
    bool rearSteers = false;
    bool frontDriven = false;
    bool rearDriven = true;

    // ---- tuning ----
    float motorTorque = 1500;         // N m at full throttle, shared by the driven wheels
    float brakeTorque = 3000;         // N m per wheel at full brake
    float handbrakeTorque = 6000;     // N m per rear wheel
    float engineBrakeTorque = 150;    // N m per driven wheel while coasting
    // Anti-lock: the service brake of a rolling car never asks a wheel for more than this share of what its tyre
    // can take at its present load (a locked tyre slides on the curve's lower asymptote and stops much later).
    // 0 switches it off. The handbrake and the holding brake at rest are never limited.
    float antiLockShare = 0.95f;
    float reverseSpeedFactor = 0.3f;  // reverse top speed as a fraction of the top speed
    float holdSpeed = 0.5f;           // m/s: below it, with no throttle, the holding brake is on
    float highSpeedSteerFactor = 0.4f;  // steering limit at steerFadeTo, as a fraction of the maximum
    float steerFadeFrom = 20;           // km/h: full steering up to here
    float steerFadeTo = 100;            // km/h: the limit reaches highSpeedSteerFactor here
    float idleRpm = 800;
    std::vector<float> gearRatios{3.2f, 2.1f, 1.5f, 1.15f, 0.9f};
    // The engine's own sound: its pitch follows the engine speed (enginePitch at idle, enginePitchMax at the
    // highest rpm), its volume the throttle (engineVolume at rest, engineVolumeMax at full throttle).
    Ref<AudioSource> engineAudio;
    float enginePitch = 0.7f, enginePitchMax = 1.8f;
    float engineVolume = 0.35f, engineVolumeMax = 0.8f;

    // ---- switches ----
    // Player-input switch: on reads the virtual axes, off ignores them (scripted input, zero by default).
    bool playerInput() const { return playerInput_; }
    void SetPlayerInput(bool on) { playerInput_ = on; }
    // Input used while the player-input switch is off (steer and throttle in -1..1).
    void SetScriptedInput(float steer, float throttle, bool handbrake);

    // ---- tuning writable at any time ----
    float topSpeed() const { return topSpeed_; }            // km/h
    void SetTopSpeed(float kmh);                            // clamped to >= 1
    float maxSteerAngle() const { return maxSteerAngle_; }  // degrees
    void SetMaxSteerAngle(float degrees);                   // clamped to 0..80

    // ---- what it applied ----
    float steerInput() const { return steerInput_; }        // -1..1, this step
    float throttleInput() const { return throttleInput_; }  // -1..1, this step
    bool handbrakeInput() const { return handbrakeInput_; }
    float currentSteerAngle() const { return steerAngle_; }  // degrees at the steering wheels

    // ---- readouts ----
    float speedKmh() const;        // magnitude of the body velocity, km/h (>= 0)
    float forwardSpeed() const;    // signed speed along the car's forward axis, m/s
    float engineRpm() const { return rpm_; }
    float maxEngineRpm() const { return maxRpm_; }  // always > 0
    void SetMaxEngineRpm(float rpm);                // clamped to > idleRpm
    int gear() const { return gear_; }              // -1 reverse, 0 neutral, 1..n forward
    Rigidbody* rigidbody() const;                   // the body on this object or above, or nullptr
    // Every wheel (front first).
    std::vector<WheelCollider*> wheels() const;
    // Distance between the front and rear axle centres along the car's forward axis (0 without both axles).
    float wheelbase() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    // Sets the engine sound's pitch and volume from the engine speed and the throttle.
    void UpdateEngineSound();

private:
    void ReadInput();
    void ApplyToWheels(float dt);
    void UpdateGearAndRpm(float forward);
    void HoldStill();  // zero motor torque, brakes on

    bool playerInput_ = true;
    float scriptedSteer_ = 0, scriptedThrottle_ = 0;
    bool scriptedHandbrake_ = false;
    float topSpeed_ = 120;
    float maxSteerAngle_ = 35;
    float maxRpm_ = 6500;
    float steerInput_ = 0, throttleInput_ = 0;
    bool handbrakeInput_ = false;
    float steerAngle_ = 0;
    float rpm_ = 800;
    int gear_ = 0;
    Ref<Rigidbody> body_;
};

// Options of CreateCarRig: a box body with four wheels (tests and content).
struct CarRigOptions {
    Vector3 bodySize{1.8f, 0.8f, 4.2f};
    float bodyY = 0.3f;             // centre of the body box above the wheel attachment points
    float mass = 1200;
    float halfTrack = 0.8f;         // wheel x offset
    float frontZ = 1.35f;           // front axle z
    float rearZ = -1.35f;           // rear axle z
    float wheelRadius = 0.35f;
    float suspensionDistance = 0.3f;
    Vector3 centerOfMass{0, -0.1f, 0};
};

// A car root at `position` (world, wheel attachment height) with rotation `rotation`: Rigidbody, BoxCollider body
// child, four WheelCollider children and a CarController wired to them. Returns the controller.
CarController* CreateCarRig(const std::string& name, Vector3 position, Quaternion rotation = Quaternion(1, 0, 0, 0),
                            const CarRigOptions& options = {});

}  // namespace engine
