/*
 * Drives a wheeled machine and a helicopter from the input axes, and runs the rotor, sounds and
 * boarding keys around them. The ride triggers flip isCanUse on a VehicleController; its Update
 * then passes the axes to the wheel colliders, while FixedUpdate handles the speed cap and drag
 * whether or not anyone is riding. That controller depends on Awake having run Initialize, since
 * both of its updates return at once while initialized_ is false. The helicopter owns powerValue,
 * which the rotor and its sound read each frame to follow the engine. AudioCtrl reads the throttle
 * and body speed of the controller on its own object in the same way.
 */
#include "vehicles/secondary_vehicles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/fade_effect.h"
#include "core/notification_center.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/object_tweens.h"
#include "ui/sound_setting.h"

using engine::Vector3;

ENGINE_RECORD(WheelControl)
void WheelControl::Describe(engine::RecordBuilder<WheelControl>& r) {
    // Rotation, nomralStiffness and fwheelFrinctionCure are not registered because they are
    // runtime values: Initialize reads the last two from the collider and AlignWheel accumulates
    // the first.
    r.Field("Collider", &WheelControl::Collider);
    r.Field("Transform", &WheelControl::Transform);
    r.Field("SteerAngle", &WheelControl::SteerAngle);
    r.Field("Torque", &WheelControl::Torque);
    r.Field("HasSteering", &WheelControl::HasSteering);
    r.Field("HasTorque", &WheelControl::HasTorque);
    r.Field("HasEBrake", &WheelControl::HasEBrake);
}

namespace {
// Replaces the first {0} with a and then the first {1} with b; a text without {1} simply ignores
// b. With a "Cart" and b "2", "{0}'s wheel #{1}" becomes "Cart's wheel #2".
std::string Format(std::string text, const std::string& a, const std::string& b = {}) {
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
    if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
    return text;
}
// An empty name means the control is not fitted, so it reads as 0 and Input is not asked for a
// nameless axis.
float AxisOrZero(const std::string& name) { return name.empty() ? 0.0f : engine::Input::GetAxis(name); }
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(VehicleController, engine::Component)
void VehicleController::Describe(engine::TypeBuilder<VehicleController>& t) {
    t.Field("ThrottleAxisName", &VehicleController::ThrottleAxisName);
    t.Field("SteeringAxisName", &VehicleController::SteeringAxisName);
    t.Field("EBrakeButtonName", &VehicleController::EBrakeButtonName);
    t.Field("isCanUse", &VehicleController::isCanUse);
    t.Field("NumWheels", &VehicleController::NumWheels);
    t.Field("Wheels", &VehicleController::Wheels);
    t.Field("EBrakePower", &VehicleController::EBrakePower);
    t.Field("EBrakeStiffness", &VehicleController::EBrakeStiffness);
    t.Field("NotCtrlGrag", &VehicleController::NotCtrlGrag);
    t.Field("CenterOfMass", &VehicleController::CenterOfMass);
    t.Field("HasInAirControl", &VehicleController::HasInAirControl);
    t.Field("InAirYawSpeed", &VehicleController::InAirYawSpeed);
    t.Field("InAirPitchSpeed", &VehicleController::InAirPitchSpeed);
    t.Field("InAirRollSpeed", &VehicleController::InAirRollSpeed);
    t.Field("LimitHorizontalVelocity", &VehicleController::LimitHorizontalVelocity);
    t.Field("MaxHorizontalVelocity", &VehicleController::MaxHorizontalVelocity);
}

float VehicleController::throttle() const { return AxisOrZero(ThrottleAxisName); }
float VehicleController::steering() const { return AxisOrZero(SteeringAxisName); }
float VehicleController::brake() const { return AxisOrZero(EBrakeButtonName); }

void VehicleController::Awake() {
    rigibody = GetComponent<engine::Rigidbody>();
    // The drag has to be saved here, before the first FixedUpdate overwrites it with NotCtrlGrag;
    // otherwise the body's own drag could not be restored when the controls are used.
    if (engine::Rigidbody* rb = rigibody.Get()) normalDrag = rb->drag();
    if (!Initialize())
        engine::LogError(Format("VehicleController: There were problems initializing {0}. This class will not run.",
                                gameObject()->name()),
                         this);
    // This runs even when Initialize has failed, so a machine that cannot be driven still balances
    // about CenterOfMass.
    if (engine::Rigidbody* rb = rigibody.Get()) rb->SetCenterOfMass(CenterOfMass);
}

// Starts from success and withdraws it for two problems: a named axis that Input does not define,
// or a wheel without a collider. Everything else is a warning and leaves the machine usable. It
// also trims the wheel list and records each wheel's starting grip, so it must run before
// WheelUpdate.
bool VehicleController::Initialize() {
    const std::string& me = gameObject()->name();
    initialized_ = true;
    const int listed = static_cast<int>(Wheels.size());
    if (NumWheels > listed) {
        engine::LogWarning("VehicleController: " + me + " has " + std::to_string(NumWheels) + " wheels set but " +
                               std::to_string(listed) + " listed; using " + std::to_string(listed) + ".",
                           this);
        NumWheels = listed;
    }
    // After this the list is exactly NumWheels long. Four set with two listed was lowered to two
    // above; two set with four listed drops the last two; zero or a negative number empties the
    // list.
    Wheels.resize(static_cast<size_t>(std::max(0, NumWheels)));
    // An empty name passes the check, because leaving a control out is allowed.
    auto checkAxis = [&](const std::string& name, const char* message) {
        if (!name.empty() && !engine::Input::IsAxisDefined(name)) {
            engine::LogError(Format(message, me, name), this);
            initialized_ = false;
        }
    };
    checkAxis(ThrottleAxisName, "VehicleController: {0}'s throttle axis ({1}) is not a valid axis name.");
    checkAxis(SteeringAxisName, "VehicleController: {0}'s steering axis ({1}) is not a valid axis name.");
    checkAxis(EBrakeButtonName, "VehicleController: {0}'s e-brake button ({1}) is not a valid button name.");
    // These become true for a wheel that has both the flag and a nonzero value, so a flagged wheel
    // with zero torque still counts as having none in the warnings below.
    bool anyTorque = false, anySteering = false;
    for (size_t i = 0; i < Wheels.size(); ++i) {
        WheelControl& w = Wheels[i];
        const std::string n = std::to_string(i + 1);
        if (engine::WheelCollider* c = w.Collider.Get()) {
            // The original grip is kept because WheelUpdate replaces it while the e-brake is held
            // and needs this value to put it back.
            w.nomralStiffness = c->forwardStiffness();
            w.fwheelFrinctionCure = c->GetForwardFriction();
        }
        if (w.HasTorque && w.Torque == 0)
            engine::LogWarning(Format("VehicleController: {0}'s wheel #{1} is set to have torque but no torque value.", me, n), this);
        if (w.HasSteering && w.SteerAngle == 0)
            engine::LogWarning(Format("VehicleController: {0}'s wheel #{1} is set to have steering but no steer angle.", me, n), this);
        if (!w.Transform)
            engine::LogWarning(Format("VehicleController: {0}'s wheel #{1} does not have an object.", me, n), this);
        if (!w.Collider) {
            engine::LogError(Format("VehicleController: {0}'s wheel #{1} does not have a wheel collider.", me, n), this);
            initialized_ = false;
        }
        anyTorque = anyTorque || (w.HasTorque && w.Torque != 0);
        anySteering = anySteering || (w.HasSteering && w.SteerAngle != 0);
    }
    // The checks below compare settings that contradict each other. They report through this
    // helper, which does not touch initialized_.
    auto warn = [&](bool when, const char* message) {
        if (when) engine::LogWarning(Format(message, me), this);
    };
    warn(!ThrottleAxisName.empty() && !anyTorque, "VehicleController: {0} has a throttle axis but no wheels with torque.");
    warn(ThrottleAxisName.empty() && anyTorque, "VehicleController: {0} has wheels with torque but no throttle axis.");
    warn(!SteeringAxisName.empty() && !anySteering,
         "VehicleController: {0} has a steering axis but no wheels with steering angles.");
    warn(SteeringAxisName.empty() && anySteering,
         "VehicleController: {0} has wheels with steering angles but no steering axis.");
    warn(EBrakePower != 0 && EBrakeButtonName.empty(), "VehicleController: {0} has e-brake power but no e-brake button.");
    warn(EBrakePower == 0 && !EBrakeButtonName.empty(), "VehicleController: {0} has an e-brake button but no e-brake power.");
    const bool airSpeeds = InAirYawSpeed != 0 || InAirPitchSpeed != 0 || InAirRollSpeed != 0;
    warn(HasInAirControl && !airSpeeds, "VehicleController: {0} has in-air control but has no in-air speeds.");
    warn(!HasInAirControl && airSpeeds, "VehicleController: {0} has in-air speeds but does not have in-air control.");
    warn(LimitHorizontalVelocity && MaxHorizontalVelocity == 0,
         "VehicleController: {0} has a maximum horizontal velocity of 0.");
    return initialized_;
}

void VehicleController::FixedUpdate() {
    engine::Rigidbody* rb = rigibody.Get();
    if (!initialized_ || rb == nullptr) return;
    // The cap scales x and z together, so the heading is kept and falling or jumping speed is left
    // alone. With a limit of 10 and a velocity of (12, -3, 16), h is 20 and k is 0.5, giving (6,
    // -3, 8). The h > 0 test prevents a division by zero when the limit is negative.
    if (LimitHorizontalVelocity) {
        const Vector3 v = rb->velocity();
        const float h = std::sqrt(v.x * v.x + v.z * v.z);
        if (h > MaxHorizontalVelocity && h > 0) {
            const float k = MaxHorizontalVelocity / h;
            rb->SetVelocity(Vector3(v.x * k, v.y, v.z * k));
        }
    }
    // Steering does not count as use, so a machine that is only being steered still gets the
    // NotCtrlGrag drag.
    const bool used = throttle() != 0 || brake() != 0;  // in every state, ridden or not
    rb->SetDrag(used ? normalDrag : NotCtrlGrag);
}

// Motor torque comes from Torque alone, so a wheel that should roll freely needs Torque 0. Brake
// and steering values are written just for wheels that carry the matching flag, leaving the other
// colliders' settings untouched.
void VehicleController::WheelUpdate(WheelControl& wheel) {
    engine::WheelCollider* c = wheel.Collider.Get();
    if (c == nullptr) return;
    c->motorTorque = wheel.Torque * throttle();
    if (wheel.HasEBrake) {
        const float b = brake();
        // The torque follows the axis, but the grip switches fully at any nonzero value. With
        // EBrakePower 400 and the axis at 0.5, the brake torque is 200 while the forward stiffness
        // is already EBrakeStiffness.
        c->brakeTorque = EBrakePower * b;
        c->SetForwardStiffness(b != 0 ? EBrakeStiffness : wheel.nomralStiffness);
    }
    if (wheel.HasSteering) c->steerAngle = wheel.SteerAngle * steering();
}

// One wheel touching is enough to count as grounded. With no wheels the result is false, so such a
// machine is treated as airborne.
bool VehicleController::OnGround() const {
    return std::any_of(Wheels.begin(), Wheels.end(), [](const WheelControl& w) { return w.Collider && w.Collider->isGrounded(); });
}

// Places the wheel model where the collider's suspension has put the wheel and spins it by body
// speed, not by the collider's own rotation. A wheel lacking its model or collider is skipped.
void VehicleController::AlignWheel(WheelControl& wheel) {
    engine::Transform* model = wheel.Transform.Get();
    engine::WheelCollider* c = wheel.Collider.Get();
    engine::Rigidbody* rb = rigibody.Get();
    if (model == nullptr || c == nullptr || rb == nullptr) return;
    const Vector3 v = rb->velocity();
    const float speed = glm::length(v);
    const float dt = static_cast<float>(engine::Time::deltaTime);
    const Vector3 fwd = transform()->forward();
    // The wheel rolls forward while the body moves within 50 degrees of its nose and backward
    // otherwise. Near standstill the first test avoids dividing by a zero speed, and the clamp
    // keeps rounding from pushing acos outside its domain.
    const bool ahead = speed < 1e-4f || glm::degrees(std::acos(std::clamp(glm::dot(v / speed, fwd), -1.0f, 1.0f))) < 50;
    // Each frame adds to the spin: at speed 3 with dt 0.02 the wheel turns 3 x 0.02 x 100 = 6
    // degrees.
    wheel.Rotation += (ahead ? 1.0f : -1.0f) * speed * dt * 100;
    Vector3 pos;
    engine::Quaternion rot;
    // The pose call fills both values, but just the position is used; the model's angles are built
    // from Rotation and the steer angle instead.
    c->GetWorldPose(pos, rot);
    model->SetPosition(pos);
    model->SetLocalEulerAngles(Vector3(wheel.Rotation, c->steerAngle, 0));
}

// Wheel input comes before alignment so that the models show the steer angle set in the same
// frame. Alignment also runs without a rider, which keeps the wheels turning on a machine that is
// rolling or being pushed.
void VehicleController::Update() {
    if (!initialized_) return;
    if (isCanUse) {
        for (WheelControl& w : Wheels) WheelUpdate(w);
        // In-air control, only with a rider on board.
        if (HasInAirControl && !OnGround()) {
            const float dt = static_cast<float>(engine::Time::deltaTime);
            // The air control reads these two axes by fixed names, so changing ThrottleAxisName or
            // SteeringAxisName does not affect it.
            const float steer = engine::Input::GetAxis("Horizontal"), gas = engine::Input::GetAxis("Vertical");
            engine::Transform* t = transform();
            // Steering yaws and rolls at once, with opposite signs, while the vertical axis
            // pitches. The speeds are rates per second: InAirYawSpeed 90 at full steer and dt 0.02
            // turns the body by 1.8 degrees.
            t->Rotate(Vector3(0, 1, 0), steer * InAirYawSpeed * dt, engine::Space::Self);
            t->Rotate(Vector3(1, 0, 0), -gas * InAirPitchSpeed * dt, engine::Space::Self);
            t->Rotate(Vector3(0, 0, 1), -steer * InAirRollSpeed * dt, engine::Space::Self);
        }
    }
    for (WheelControl& w : Wheels) AlignWheel(w);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(AudioCtrl, engine::Component)
void AudioCtrl::Describe(engine::TypeBuilder<AudioCtrl>& t) {
    t.Field("lowClip", &AudioCtrl::lowClip);
    t.Field("hightClip", &AudioCtrl::hightClip);
    t.Field("motoPitch", &AudioCtrl::motoPitch);
    t.Field("maxPitch", &AudioCtrl::maxPitch);
}

namespace {
// Automatic playback is switched off so the caller can set volume and pitch first and then call
// Play itself.
engine::AudioSource* AddLoop(engine::GameObject* go, const engine::audio::ClipPtr& clip, float blend) {
    auto* s = go->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    s->loop = true;
    s->spatialBlend = blend;
    return s;
}
// Moves value toward target by at most step and lands exactly on it, without overshooting. From
// 0.95 toward 1 with a step of 0.1 it returns 1; from 0.2 with a step of 0.02 it returns 0.22.
float MoveToward(float value, float target, float step) {
    if (std::fabs(target - value) <= step) return target;
    return value + std::copysign(step, target - value);
}
}  // namespace

// Both loops play from the start, the running one silently, so Update can cross-fade by changing
// volumes without starting or stopping a clip.
void AudioCtrl::Start() {
    car = GetComponent<VehicleController>();
    motoSound = AddLoop(gameObject(), lowClip, 0.5f);
    runSound = AddLoop(gameObject(), hightClip, 0.5f);
    SoundSetting::AdditionSoundAudio(std::vector<engine::AudioSource*>{motoSound.Get(), runSound.Get()}, true);
    motoSound->pitch = motoPitch;
    runSound->volume = 0;
    motoSound->Play();
    runSound->Play();
}

void AudioCtrl::Update() {
    engine::AudioSource* idle = motoSound.Get();
    engine::AudioSource* run = runSound.Get();
    if (idle == nullptr || run == nullptr) return;
    // At time scale 0 the loops are silenced directly instead of faded. Afterwards their volumes
    // climb again from 0.
    if (engine::Time::timeScale == 0) {
        idle->volume = run->volume = 0;
        return;
    }
    const float dt = static_cast<float>(engine::Time::deltaTime);
    VehicleController* machine = car.Get();
    // Without a rider the throttle counts as 0 even if the axis is held, so the machine falls back
    // to its idle sound. A nonzero gas also proves that machine is not null for the code below.
    const float gas = machine && machine->isCanUse ? machine->throttle() : 0.0f;
    if (gas != 0) {
        const float speed = machine->rigibody ? glm::length(machine->rigibody->velocity()) : 0.0f;
        // Pitch follows speed at once, while the volumes move by at most 1 per second. With
        // maxPitch 0.6 and speed 3, pitch is 0.3 and share 0.5, so both loops head for half
        // volume; from speed 6 upward the running loop takes over completely.
        pitch = std::min(maxPitch, speed * 0.1f);
        const float share = maxPitch > 0 ? pitch / maxPitch : 0.0f;
        run->volume = MoveToward(run->volume, share, dt);
        idle->volume = MoveToward(idle->volume, 1 - share, dt);
    } else {
        // Off the throttle the mix returns to idle at 1 per second, and the running loop's pitch
        // winds down at the same rate, taking 0.6 s from 0.6.
        idle->volume = MoveToward(idle->volume, 1, dt);
        run->volume = MoveToward(run->volume, 0, dt);
        pitch = MoveToward(pitch, 0, dt);
    }
    run->pitch = pitch;
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(Helicopter, engine::Component)
void Helicopter::Describe(engine::TypeBuilder<Helicopter>& t) {
    t.Field("isCanUse", &Helicopter::isCanUse);
    t.Field("powerSpeed", &Helicopter::powerSpeed);
    t.Field("upAcceleration", &Helicopter::upAcceleration);
    t.Field("sideAcceleration", &Helicopter::sideAcceleration);
    t.Field("forwardAcceleration", &Helicopter::forwardAcceleration);
    t.Field("maxSpeed", &Helicopter::maxSpeed);
    t.Field("stableValue", &Helicopter::stableValue);
    t.Field("landDetectDistance", &Helicopter::landDetectDistance);
    t.Field("body", &Helicopter::body);
}

void Helicopter::Awake() { rigibody = GetComponent<engine::Rigidbody>(); }

// On the ground this builds rotor power; in flight it applies forces and leaves powerValue alone.
// Without a rider neither happens and the power stays as it was, but LandDetect still runs.
void Helicopter::FixedUpdate() {
    engine::Rigidbody* rb = rigibody.Get();
    if (rb == nullptr) return;
    const float dt = static_cast<float>(engine::Time::deltaTime);
    if (isCanUse) {
        const float lift = engine::Input::GetAxis("LeftVertical");
        if (state == 0) {
            // Letting go of the lift axis drains the power at the same rate it builds, so an
            // interrupted start loses progress gradually.
            powerValue = MoveToward(powerValue, lift < 0 ? 1.0f : 0.0f, powerSpeed * dt);
            if (powerValue >= 1) {
                state = 1;
                // With gravity off the craft holds its height without input, and LandDetect turns
                // it back on.
                rb->SetUseGravity(false);
                if (engine::Transform* b = body.Get()) {
                    // The endless up-and-down motion moves the model's local height, not the
                    // rigidbody. The handle is kept because a tween with -1 loops does not end by
                    // itself and LandDetect has to kill it.
                    bob_ = engine::tween::LocalMoveY(b, 0.5f, 1);
                    if (engine::tween::Tween* tw = bob_.Get())
                        tw->SetEase(engine::tween::Ease::InOutSine).SetLoops(-1, engine::tween::LoopType::Yoyo);
                }
            }
        } else {
            const float h = engine::Input::GetAxis("Horizontal"), v = engine::Input::GetAxis("Vertical");
            engine::Transform* t = transform();
            // The sign is reversed so that a negative axis, the same direction that spins up the
            // rotor, raises the craft: at -1 with upAcceleration 200 the push is +200 along its up
            // direction.
            rb->AddForce(-t->up() * upAcceleration * lift, engine::ForceMode::Acceleration);
            if (engine::Transform* b = body.Get()) {
                // The model eases toward a 30 degree lean, sideways twice as fast as fore and aft.
                // From level with h at 1 and dt 0.02, z moves by -30 x 0.04 = -1.2 degrees. The
                // clamp stops a long step from overshooting the target.
                bodyAngle.z = bodyAngle.z + (h * -30 - bodyAngle.z) * std::clamp(2 * dt, 0.0f, 1.0f);
                bodyAngle.x = bodyAngle.x + (v * 30 - bodyAngle.x) * std::clamp(dt, 0.0f, 1.0f);
                b->SetLocalEulerAngles(Vector3(bodyAngle.x, 0, bodyAngle.z));
            }
            rb->AddForce(t->right() * h * sideAcceleration, engine::ForceMode::Acceleration);
            rb->AddForce(t->forward() * v * forwardAcceleration, engine::ForceMode::Acceleration);
            rb->AddTorque(Vector3(0, engine::Input::GetAxis("LeftHorizontal"), 0), engine::ForceMode::Acceleration);
            // Steadying toward level: stableValue x (angle - 180) for an angle in 0..360 seen from level, i.e.
            // toward level from either side; a level body (deviation 0) gets none.
            const Vector3 e = t->eulerAngles();
            // With stableValue 0.0001, an angle of 10 gives 0.0001 x (10 - 180) = -0.017, and 350
            // becomes -10 and gives +0.017, so both sides turn back toward level.
            auto steady = [this](float angle) {
                const float d = angle > 180 ? angle - 360 : angle;  // the signed deviation from level
                if (d == 0) return 0.0f;
                return stableValue * (d > 0 ? d - 180 : d + 180);
            };
            if (const float k = steady(e.z); k != 0) rb->AddTorque(t->forward() * k, engine::ForceMode::VelocityChange);
            if (const float k = steady(e.x); k != 0) rb->AddTorque(t->right() * k, engine::ForceMode::VelocityChange);
            if (glm::length(rb->velocity()) > maxSpeed) rb->SetVelocity(glm::normalize(rb->velocity()) * maxSpeed);
        }
    }
    LandDetect();
}

// Ends the flight once something other than the craft lies within landDetectDistance below and the
// player is pushing down.
void Helicopter::LandDetect() {
    engine::Rigidbody* rb = rigibody.Get();
    if (rb == nullptr || state != 1) return;
    // The ray starts at the helicopter and skips its own colliders.
    Vector3 origin = transform()->position();
    float left = landDetectDistance;
    engine::RaycastHit hit;
    // Each hit on the craft's own body moves the start 1 cm below that hit and shortens the
    // remaining reach. With a reach of 1 and an own collider at 0.3, the next ray covers 0.69. A
    // fourth hit on itself gives up for this step.
    for (int i = 0; i < 4 && left > 0; ++i) {
        if (!engine::Physics::Raycast(origin, Vector3(0, -1, 0), &hit, left)) return;
        if (hit.rigidbody != rb) break;
        left -= hit.distance + 0.01f;
        origin = hit.point + Vector3(0, -0.01f, 0);
        if (i == 3) return;
    }
    // The lift axis is still negative at the moment of take-off, so requiring a positive value
    // keeps the craft from landing again in the same step.
    if (left <= 0 || engine::Input::GetAxis("LeftVertical") <= 0) return;
    bob_.Kill();
    // powerValue is still 1 here and drains from now on, so a quick second take-off is short:
    // after 1 s at 0.1 per second it is 0.9 and needs 1 s more.
    state = 0;
    rb->SetUseGravity(true);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(Airscrew, engine::Component)
void Airscrew::Describe(engine::TypeBuilder<Airscrew>& t) { t.Field("maxSpeed", &Airscrew::maxSpeed); }

// The lookup checks the root object itself, so the Helicopter component must sit at the top of the
// hierarchy.
void Airscrew::Start() {
    if (engine::Transform* root = transform()->root()) helicopter = root->gameObject()->GetComponent<Helicopter>();
}

void Airscrew::Update() {
    const Helicopter* h = helicopter.Get();
    // The factor 1.1 brings the rotor to full speed slightly before take-off, at a power of about
    // 0.91. At power 0.5 with maxSpeed 2000 it turns 1100 degrees per second; without a helicopter
    // it stands still.
    nowSpeed = maxSpeed * std::clamp(h ? h->powerValue * 1.1f : 0.0f, 0.0f, 1.0f);
    transform()->Rotate(Vector3(0, 0, 1), nowSpeed * static_cast<float>(engine::Time::deltaTime), engine::Space::Self);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(HelicopterAudioCtrl, engine::Component)
void HelicopterAudioCtrl::Describe(engine::TypeBuilder<HelicopterAudioCtrl>& t) {
    t.Field("audioClip", &HelicopterAudioCtrl::audioClip);
    t.Field("effect3D", &HelicopterAudioCtrl::effect3D);
}

void HelicopterAudioCtrl::Start() {
    helicopter = GetComponent<Helicopter>();
    engine::AudioSource* s = AddLoop(gameObject(), audioClip, effect3D);
    SoundSetting::AdditionSoundAudio(s, true);
    // Volume and pitch are zeroed before Play so that the rotor is silent until Update has read
    // the power.
    s->volume = 0;
    s->pitch = 0;
    s->Play();
    audioSound = s;
}

void HelicopterAudioCtrl::Update() {
    engine::AudioSource* s = audioSound.Get();
    if (s == nullptr) return;
    // The sound reaches full pitch and volume at a power of about 0.83, before the rotor reaches
    // full speed; at 0.5 it is at 0.6.
    const float k = std::clamp(helicopter ? helicopter->powerValue * 1.2f : 0.0f, 0.0f, 1.0f);
    s->pitch = k;
    s->volume = engine::Time::timeScale == 0 ? 0.0f : k;
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(Ctrl, engine::Component)
void Ctrl::Describe(engine::TypeBuilder<Ctrl>&) {}

// Sets the velocity once, along world x; an object without a rigidbody is left alone.
void Ctrl::Start() {
    if (auto* rb = GetComponent<engine::Rigidbody>()) rb->SetVelocity(Vector3(10, 0, 0));
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(RideTriger, engine::Component)
void RideTriger::Describe(engine::TypeBuilder<RideTriger>& t) {
    t.Field("car", &RideTriger::car);
    // The fades name these methods by string, so the registered names must stay in step with the
    // ones used in Update.
    t.Method("DoRide", &RideTriger::DoRide);
    t.Method("DoUnRide", &RideTriger::DoUnRide);
}

ENGINE_COMPONENT(GoUpTriger, RideTriger)
void GoUpTriger::Describe(engine::TypeBuilder<GoUpTriger>&) {}

void RideTriger::Update() {
    using engine::Input;
    using engine::KeyCode;
    // If both keys go down in the same frame, boarding wins. The sound starts with the key press,
    // ahead of the method that the fade calls.
    if (Input::GetKeyDown(KeyCode::V)) {
        FadeEffect::DoFade(1, gameObject(), "DoRide", 0);
        SoundSetting::PlaySound("Ride");
    } else if (Input::GetKeyDown(KeyCode::C)) {
        FadeEffect::DoFade(1, gameObject(), "DoUnRide", 0);
        SoundSetting::PlaySound("Ride");
    }
}

// A missing car or controller is passed over, yet the notification still goes out. Its data
// carries this trigger, not the car.
void RideTriger::DoRide() {
    if (engine::GameObject* go = car.Get())
        if (auto* machine = go->GetComponent<VehicleController>()) machine->isCanUse = true;
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter())
        bus->PostNotification(this, "RideCar", {{"RideCar", engine::Value(static_cast<engine::Object*>(this))}});
}

void RideTriger::DoUnRide() {
    std::unordered_map<std::string, engine::Value> data{{"RideCar", engine::Value(static_cast<engine::Object*>(this))}};
    // Control is taken away before the notification is posted, so observers already find the
    // machine without a rider.
    if (engine::GameObject* go = car.Get())
        if (auto* machine = go->GetComponent<VehicleController>()) machine->isCanUse = false;
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->PostNotification(this, "UnRideCar", std::move(data));
}
