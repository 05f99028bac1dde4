/*
 * Drives a car's wheel colliders from three inputs: steer, throttle and handbrake. Each fixed step
 * reads the inputs, turns them and the body's forward speed into steer angles, motor torque and
 * brake torque, writes these to the wheels, and then derives gear and engine rpm from the same
 * speed. Gear and rpm are readouts and do not feed back into the torque. The per-frame update only
 * passes the latest rpm and throttle on to the engine sound. Disabling clears the inputs and
 * leaves the wheels braked, and CreateCarRig builds a complete car around the controller.
 */
#include "engine/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530717958647f;
constexpr float kDeadInput = 0.01f;

// Motor share near the limit: full until 3 % below it, then fading to 0 at the limit.
float Taper(float speed, float limit) {
    if (limit <= 0) return 0;
    // With a limit of 100, a speed of 98.5 gives 1.5 / 3 = 0.5, so half the motor torque is left.
    return std::clamp((limit - speed) / (0.03f * limit), 0.0f, 1.0f);
}

// Limiter brake (fraction of the full brake) once the speed is 1 % over the limit.
float Overspeed(float speed, float limit) {
    if (limit <= 0) return 0;
    // With a limit of 100, a speed of 103.5 gives 0.5 * 2.5 / 5 = 0.25; from 106 on it stays at
    // 0.5, half the full brake.
    return 0.5f * std::clamp((speed - 1.01f * limit) / (0.05f * limit), 0.0f, 1.0f);
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

ENGINE_COMPONENT(CarController, Component)

void CarController::Describe(TypeBuilder<CarController>& t) {
    t.Field("frontWheels", &CarController::frontWheels);
    t.Field("rearWheels", &CarController::rearWheels);
    t.Field("engineAudio", &CarController::engineAudio);
    t.Field("enginePitch", &CarController::enginePitch);
    t.Field("enginePitchMax", &CarController::enginePitchMax);
    t.Field("engineVolume", &CarController::engineVolume);
    t.Field("engineVolumeMax", &CarController::engineVolumeMax);
    t.Field("frontSteers", &CarController::frontSteers);
    t.Field("rearSteers", &CarController::rearSteers);
    t.Field("frontDriven", &CarController::frontDriven);
    t.Field("rearDriven", &CarController::rearDriven);
    t.Field("motorTorque", &CarController::motorTorque);
    t.Field("brakeTorque", &CarController::brakeTorque);
    t.Field("handbrakeTorque", &CarController::handbrakeTorque);
    t.Field("engineBrakeTorque", &CarController::engineBrakeTorque);
    t.Field("antiLockShare", &CarController::antiLockShare);
    t.Field("reverseSpeedFactor", &CarController::reverseSpeedFactor);
    t.Field("holdSpeed", &CarController::holdSpeed);
    t.Field("highSpeedSteerFactor", &CarController::highSpeedSteerFactor);
    t.Field("steerFadeFrom", &CarController::steerFadeFrom);
    t.Field("steerFadeTo", &CarController::steerFadeTo);
    t.Field("idleRpm", &CarController::idleRpm);
    t.Field("gearRatios", &CarController::gearRatios);
    // These go through their setters, so the clamps on top speed, steering angle and maximum rpm
    // also hold for values set by name.
    t.Property("playerInput", &CarController::playerInput, &CarController::SetPlayerInput);
    t.Property("topSpeed", &CarController::topSpeed, &CarController::SetTopSpeed);
    t.Property("maxSteerAngle", &CarController::maxSteerAngle, &CarController::SetMaxSteerAngle);
    t.Property("maxEngineRpm", &CarController::maxEngineRpm, &CarController::SetMaxEngineRpm);
    t.Method("SetTopSpeed", &CarController::SetTopSpeed);
    t.Method("SetMaxSteerAngle", &CarController::SetMaxSteerAngle);
    t.Method("SetPlayerInput", &CarController::SetPlayerInput);
}

CarController::CarController() = default;
CarController::~CarController() = default;

void CarController::SetScriptedInput(float steer, float throttle, bool handbrake) {
    // Finite has to come first because std::clamp lets NaN through; infinity becomes 0 here too,
    // not full lock.
    scriptedSteer_ = std::clamp(Finite(steer, 0), -1.0f, 1.0f);
    scriptedThrottle_ = std::clamp(Finite(throttle, 0), -1.0f, 1.0f);
    scriptedHandbrake_ = handbrake;
}

void CarController::SetTopSpeed(float kmh) {
    if (!std::isfinite(kmh)) {
        LogError("CarController: top speed must be a number", this);
        return;
    }
    // The floor of 1 km/h keeps the speed limit above zero; Taper and Overspeed return 0 for a
    // limit of zero or less, which would leave the car without drive.
    topSpeed_ = std::max(1.0f, kmh);
}

void CarController::SetMaxSteerAngle(float degrees) {
    if (!std::isfinite(degrees)) {
        LogError("CarController: maximum steering angle must be a number", this);
        return;
    }
    maxSteerAngle_ = std::clamp(degrees, 0.0f, 80.0f);
}

void CarController::SetMaxEngineRpm(float rpm) {
    if (!std::isfinite(rpm)) return;
    // Keeps at least 100 rpm above idle at the time of the call: with idleRpm at 800, a request
    // for 500 gives 900.
    maxRpm_ = std::max(rpm, std::max(idleRpm, 0.0f) + 100.0f);
}

Rigidbody* CarController::rigidbody() const {
    // Uses the reference cached by Awake or OnEnable; while that is empty it searches on each call
    // and does not store the result.
    if (Rigidbody* b = body_.Get()) return b;
    return GetComponentInParent<Rigidbody>();
}

float CarController::speedKmh() const {
    const Rigidbody* b = rigidbody();
    return b ? glm::length(b->velocity()) * 3.6f : 0.0f;
}

float CarController::forwardSpeed() const {
    const Rigidbody* b = rigidbody();
    // Only the part of the velocity along the car's nose counts, so a car sliding sideways can
    // read 0 here while speedKmh is high.
    return b ? glm::dot(b->velocity(), transform()->forward()) : 0.0f;
}

std::vector<WheelCollider*> CarController::wheels() const {
    std::vector<WheelCollider*> out;
    for (const auto* list : {&frontWheels, &rearWheels})
        for (const auto& r : *list)
            if (WheelCollider* w = r.Get()) out.push_back(w);
    return out;
}

float CarController::wheelbase() const {
    // Averages the wheels' z in the car's own space and returns false when the list holds no live
    // wheel. Axles at 1.35 and -1.35 give a wheelbase of 2.7.
    auto axleZ = [this](const std::vector<Ref<WheelCollider>>& list, float& z) {
        int n = 0;
        z = 0;
        for (const auto& r : list)
            if (const WheelCollider* w = r.Get()) {
                z += transform()->InverseTransformPoint(w->transform()->position()).z;
                ++n;
            }
        if (n) z /= static_cast<float>(n);
        return n > 0;
    };
    float f = 0, r = 0;
    if (!axleZ(frontWheels, f) || !axleZ(rearWheels, r)) return 0;
    return std::fabs(f - r);
}

void CarController::Awake() {
    body_ = GetComponentInParent<Rigidbody>();
    if (frontWheels.empty() && rearWheels.empty()) {
        // No wheels listed: take the ones below, split into axles by their side of the car's centre.
        for (WheelCollider* w : GetComponentsInChildren<WheelCollider>(true)) {
            const float z = transform()->InverseTransformPoint(w->transform()->position()).z;
            (z >= 0 ? frontWheels : rearWheels).emplace_back(w);
        }
    }
    // A car that starts out disabled gets no fixed step to set its brakes, so they are put on
    // here.
    if (!enabled()) HoldStill();
}

void CarController::OnEnable() { body_ = GetComponentInParent<Rigidbody>(); }

void CarController::OnDisable() { HoldStill(); }

void CarController::HoldStill() {
    // The scripted inputs are left alone, so with player input off they apply again at the first
    // step after re-enabling.
    steerInput_ = 0;
    throttleInput_ = 0;
    handbrakeInput_ = false;
    for (WheelCollider* w : wheels()) {
        w->motorTorque = 0;
        w->brakeTorque = std::max(0.0f, brakeTorque);
    }
}

void CarController::ReadInput() {
    if (playerInput_) {
        steerInput_ = std::clamp(Input::GetAxis("Horizontal"), -1.0f, 1.0f);
        throttleInput_ = std::clamp(Input::GetAxis("Vertical"), -1.0f, 1.0f);
        // Accepts a button as well as an analogue axis pressed more than halfway.
        handbrakeInput_ = Input::GetButton("Jump") || Input::GetAxis("Jump") > 0.5f;
    } else {
        steerInput_ = scriptedSteer_;
        throttleInput_ = scriptedThrottle_;
        handbrakeInput_ = scriptedHandbrake_;
    }
}

void CarController::Update() { UpdateEngineSound(); }

void CarController::UpdateEngineSound() {
    AudioSource* source = engineAudio.Get();
    if (source == nullptr) return;
    // idleRpm can be changed directly after the maximum was set, so the span is kept at 1 or more
    // to avoid dividing by zero or a negative number.
    const float span = std::max(1.0f, maxRpm_ - idleRpm);
    const float share = std::clamp((rpm_ - idleRpm) / span, 0.0f, 1.0f);
    // With the defaults, 3650 rpm lies halfway between 800 and 6500, giving a pitch of 0.7 + 1.1 *
    // 0.5 = 1.25.
    source->pitch = enginePitch + (enginePitchMax - enginePitch) * share;
    source->volume = engineVolume + (engineVolumeMax - engineVolume) * std::fabs(throttleInput_);
}

void CarController::FixedUpdate() {
    ReadInput();
    ApplyToWheels(static_cast<float>(Time::fixedDeltaTime));
}

// The step length plays no part, since the wheels are given torques and angles rather than changes
// per step.
void CarController::ApplyToWheels(float) {
    Rigidbody* body = rigidbody();
    if (!body) {
        LogWarningLimited("CarController.NoBody", "CarController '" + gameObject()->name() + "' has no Rigidbody", this);
        return;
    }
    const float forward = forwardSpeed();
    // From km/h to m/s: the default 120 gives 33.3 forward and, at a factor of 0.3, 10 in reverse.
    const float vmax = topSpeed_ / 3.6f;
    const float vrev = vmax * std::clamp(reverseSpeedFactor, 0.01f, 1.0f);
    const float t = throttleInput_;
    // The engine cannot spin the driven wheels past the top speed either (no run-away wheel spin).
    float rim = 0;
    int rimCount = 0;
    for (const auto* list : {&frontWheels, &rearWheels}) {
        const bool listDriven = list == &frontWheels ? frontDriven : rearDriven;
        for (const auto& r : *list)
            if (const WheelCollider* w = r.Get(); w && listDriven) {
                rim += w->angularVelocity() * w->radius;
                ++rimCount;
            }
    }
    // Mean rim speed of the driven wheels in m/s; without driven wheels the body's speed stands
    // in.
    rim = rimCount ? rim / static_cast<float>(rimCount) : forward;
    // The faster of body and rim counts: a car crawling at 5 m/s with its driven wheels spinning
    // at 34 m/s is already past a limit of 33.3 and gets no motor torque.
    const float ahead = std::max(forward, rim);
    const float astern = std::max(-forward, -rim);

    // Share of the way through the fade range, 0.5 at 60 km/h with the defaults. An empty or
    // reversed range gives 0, which means full steering at every speed.
    const float fade = steerFadeTo > steerFadeFrom
                           ? std::clamp((std::fabs(forward) * 3.6f - steerFadeFrom) / (steerFadeTo - steerFadeFrom), 0.0f, 1.0f)
                           : 0.0f;
    // At a fade of 0.5 the default limit is 35 * (1 - 0.6 * 0.5) = 24.5 degrees.
    const float steerLimit = maxSteerAngle_ * (1.0f + (std::clamp(highSpeedSteerFactor, 0.0f, 1.0f) - 1.0f) * fade);
    steerAngle_ = steerInput_ * steerLimit;

    float motor = 0;        // total, shared by the driven wheels
    float brake = 0;        // every wheel
    float drivenBrake = 0;  // driven wheels only (engine braking)
    float rearBrake = 0;    // handbrake
    bool serviceBrake = false;  // `brake` is the driver's brake on a rolling car (anti-lock applies)
    // Tested before the throttle, so pulling the handbrake also cuts the motor.
    if (handbrakeInput_) {
        rearBrake = handbrakeTorque;
        if (std::fabs(forward) < holdSpeed) brake = brakeTorque;
    } else if (t > kDeadInput) {
        // Rolling backward slower than holdSpeed already counts as standing, so the motor takes
        // over there instead of the brake.
        if (forward < -holdSpeed) {
            brake = t * brakeTorque;
            serviceBrake = true;
        } else {
            motor = t * motorTorque * Taper(ahead, vmax);
        }
        // Overspeed is 0 while the car rolls backward, so this only adds braking when driving
        // forward above the limit: 3.5 % over gives 3000 * 0.25 = 750 N m per wheel.
        brake = std::max(brake, brakeTorque * Overspeed(forward, vmax));
    } else if (t < -kDeadInput) {
        if (forward > holdSpeed) {
            brake = -t * brakeTorque;
            serviceBrake = true;
        } else {
            // t is negative here, so the torque is too, which drives the wheels backward.
            motor = t * motorTorque * Taper(astern, vrev);
        }
        brake = std::max(brake, brakeTorque * Overspeed(-forward, vrev));
    } else if (std::fabs(forward) < holdSpeed) {
        brake = brakeTorque;  // holding brake: a released car stays put
    } else {
        drivenBrake = engineBrakeTorque;
        // The limiter also works while coasting, for instance downhill, and the direction of
        // travel picks the limit it uses.
        brake = brakeTorque * Overspeed(std::fabs(forward), forward >= 0 ? vmax : vrev);
    }

    // Empty references are not counted, matching the skip in apply, so the live driven wheels
    // share the whole torque: 1500 over two is 750 each.
    int driven = 0;
    for (const auto& r : frontWheels) driven += frontDriven && r ? 1 : 0;
    for (const auto& r : rearWheels) driven += rearDriven && r ? 1 : 0;
    const float perWheel = driven > 0 ? motor / static_cast<float>(driven) : 0.0f;
    auto apply = [&](const std::vector<Ref<WheelCollider>>& list, bool steers, bool isDriven, bool rear) {
        for (const auto& r : list) {
            WheelCollider* w = r.Get();
            if (!w) continue;
            // Written on every step, zeros included, so a change to the steering or driven flags
            // leaves no old value on a wheel.
            w->steerAngle = steers ? steerAngle_ : 0.0f;
            w->motorTorque = isDriven ? perWheel : 0.0f;
            float b = brake;
            if (serviceBrake && antiLockShare > 0) {
                // What the tyre takes at its load: the forward curve's peak times the load, at the rim. A wheel
                // still spinning ahead of the ground (wheel spin from the throttle) gets the whole brake.
                WheelHit hit;
                const bool grounded = w->GetGroundHit(hit);
                // With a friction peak and stiffness of 1, a load of 3000 N and a radius of 0.35
                // this is 1050 N m, so an antiLockShare of 0.95 cuts a 3000 N m brake to 997.5. A
                // wheel off the ground has no grip and gets no service brake.
                const float grip = grounded ? w->forwardFriction.extremumValue * w->forwardFriction.stiffness *
                                                  std::max(0.0f, hit.force) * w->radius
                                            : 0.0f;
                // The sign follows the direction of travel, so a positive value means a lagging
                // rim in forward and reverse alike.
                const float locking = forward >= 0 ? -hit.forwardSlip : hit.forwardSlip;  // rim behind the ground
                const float slipLimit = w->forwardFriction.extremumSlip;
                if (!grounded || locking >= 0) b = std::min(b, antiLockShare * grip);
                // A wheel already sliding (its load fell away under it) is eased off until it rolls again: the
                // sliding tyre's pull spins it up against a brake of under a third of its grip.
                if (locking > slipLimit) b = std::min(b, 0.3f * grip);
            }
            // The brakes are combined by taking the largest, not the sum: with the handbrake
            // pulled at rest, a rear wheel gets 6000 rather than 9000 N m and a front one 3000.
            if (isDriven) b = std::max(b, drivenBrake);
            if (rear) b = std::max(b, rearBrake);
            w->brakeTorque = std::max(0.0f, b);
        }
    };
    apply(frontWheels, frontSteers, frontDriven, false);
    apply(rearWheels, rearSteers, rearDriven, true);
    UpdateGearAndRpm(forward);
}

void CarController::UpdateGearAndRpm(float forward) {
    const int n = static_cast<int>(gearRatios.size());
    const float idle = std::max(0.0f, idleRpm);
    if (n == 0) {
        // Without gear ratios the gear only shows the direction of travel and the rpm stays at
        // idle.
        gear_ = std::fabs(forward) < 0.1f ? 0 : (forward < 0 ? -1 : 1);
        rpm_ = idle;
        return;
    }
    float radius = 0;
    int count = 0;
    for (WheelCollider* w : wheels()) {
        radius += w->radius;
        ++count;
    }
    // The lower bound keeps the divisions below finite; without wheels a radius of 0.35 is
    // assumed.
    radius = count ? std::max(0.05f, radius / static_cast<float>(count)) : 0.35f;
    // Final drive: top gear reaches 95 % of the maximum rpm at the top speed, whatever the top speed is.
    const float wheelRpmAtTop = (topSpeed_ / 3.6f) / radius * 60.0f / kTwoPi;
    const float top = std::max(0.05f, gearRatios.back());
    // With the defaults the wheels turn at about 909 rpm at 120 km/h, so this is 6175 / (909 *
    // 0.9), about 7.5.
    const float finalDrive = 0.95f * maxRpm_ / std::max(1e-3f, wheelRpmAtTop * top);
    const float wheelRpm = std::fabs(forward) / radius * 60.0f / kTwoPi;
    // Gears count from 1 while the ratios are indexed from 0, so g must lie in 1..n; reverse and
    // neutral must not be passed in.
    auto rpmIn = [&](int g) { return wheelRpm * std::max(0.05f, gearRatios[static_cast<size_t>(g - 1)]) * finalDrive; };

    const float t = throttleInput_;
    // Pulling back at speed is still braking, so the forward gear stays until the car is down to
    // holdSpeed. A car rolling backward likewise stays in reverse even under forward throttle.
    if (forward < -0.1f || (t < -kDeadInput && forward <= holdSpeed)) {
        gear_ = -1;
    } else if (std::fabs(forward) < 0.1f && std::fabs(t) <= kDeadInput) {
        gear_ = 0;
    } else {
        // Coming from reverse or neutral starts in first, and the loops below then climb as far as
        // the speed asks.
        if (gear_ < 1) gear_ = 1;
        // Guards against a ratio list that has become shorter. The gap between the shift points
        // prevents hunting: with the defaults, first changes up at about 30 km/h, and second drops
        // back only below about 24.
        gear_ = std::min(gear_, n);
        while (gear_ < n && rpmIn(gear_) > 0.85f * maxRpm_) ++gear_;
        while (gear_ > 1 && rpmIn(gear_) < 0.45f * maxRpm_ && rpmIn(gear_ - 1) < 0.85f * maxRpm_) --gear_;
    }
    // Reverse has no ratio of its own and borrows first gear's.
    const float geared = gear_ == 0 ? 0.0f : rpmIn(gear_ < 0 ? 1 : gear_);
    const float revving = gear_ == 0 ? std::fabs(t) * 0.5f * (maxRpm_ - idle) : 0.0f;
    // Idle is the floor while the wheels turn too slowly to ask for more, and the maximum caps the
    // reading above the top speed.
    rpm_ = std::clamp(std::max(idle + revving, geared), 0.0f, maxRpm_);
}

// ---- rig ----

CarController* CreateCarRig(const std::string& name, Vector3 position, Quaternion rotation,
                            const CarRigOptions& o) {
    GameObject* root = GameObject::Create(name);
    root->transform()->SetPositionAndRotation(position, rotation);
    GameObject* shell = GameObject::Create("Body", root->transform());
    shell->transform()->SetLocalPosition({0, o.bodyY, 0});
    shell->AddComponent<BoxCollider>()->SetSize(o.bodySize);
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(o.mass);
    rb->SetCenterOfMass(o.centerOfMass);
    struct Spot {
        const char* name;
        float x, z;
        bool front;
    };
    // The wheels sit at y = 0 of the root, which is why the rig's position is the wheel attachment
    // height.
    const Spot spots[] = {{"WheelFL", -o.halfTrack, o.frontZ, true},
                          {"WheelFR", o.halfTrack, o.frontZ, true},
                          {"WheelRL", -o.halfTrack, o.rearZ, false},
                          {"WheelRR", o.halfTrack, o.rearZ, false}};
    std::vector<Ref<WheelCollider>> front, rear;
    for (const Spot& s : spots) {
        GameObject* go = GameObject::Create(s.name, root->transform());
        go->transform()->SetLocalPosition({s.x, 0, s.z});
        auto* w = go->AddComponent<WheelCollider>();
        w->radius = o.wheelRadius;
        w->suspensionDistance = o.suspensionDistance;
        (s.front ? front : rear).emplace_back(w);
    }
    // Added last, so that the body and the wheels already exist when the controller looks for
    // them.
    auto* car = root->AddComponent<CarController>();
    // Replaces the lists as a whole, so no wheel is listed twice if Awake has already collected
    // them.
    car->frontWheels = std::move(front);
    car->rearWheels = std::move(rear);
    return car;
}

}  // namespace engine
