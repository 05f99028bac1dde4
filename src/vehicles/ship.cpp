/*
 * Sails a boat by adding to its rigidbody's velocity, and runs the siren, wind and collider
 * helpers around it. BoatController's Update samples the input and Step turns it into
 * MovementSpeed, a signed speed demand that then drives propulsion, waves, turning and exhaust in
 * that order. The siren and the wind particles work while the boat's canControl is set, and the
 * wind trails follow MovementSpeed directly. The remaining components are independent scene
 * helpers: a collider switched by notifications, a barrier that reacts to its first hit, a timed
 * removal and a group of placed objects.
 */
#include "vehicles/ship.h"

#include <algorithm>
#include <cmath>

#include "core/car_park_game_rule.h"
#include "core/notification_center.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/sounds.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "ui/sound_setting.h"
#include "vehicles/vehicle_type_camera_list.h"

using engine::Ref;
using engine::Vector3;

namespace {
// Steps toward target without passing it: once the gap is no larger than step, the target itself
// is returned, so values that fade to 0 really reach 0.
float MoveToward(float value, float target, float step) {
    if (std::fabs(target - value) <= step) return target;
    return value + std::copysign(step, target - value);
}
// Returns degrees from 0 to 180. A vector of almost no length has no direction and yields 0, which
// also avoids dividing by zero; the clamp keeps rounding errors out of acos.
float AngleBetween(Vector3 a, Vector3 b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(BoatController, engine::Component)
void BoatController::Describe(engine::TypeBuilder<BoatController>& t) {
    t.Field("canControl", &BoatController::canControl);
    t.Field("maxMovementSpeedVelocityOffset", &BoatController::maxMovementSpeedVelocityOffset);
    t.Field("MovementSpeed", &BoatController::MovementSpeed);
    t.Field("boatNormalPositionHeighLimit", &BoatController::boatNormalPositionHeighLimit);
    t.Field("movementSpeedMax", &BoatController::movementSpeedMax);
    t.Field("backwardSpeedMaxScale", &BoatController::backwardSpeedMaxScale);
    t.Field("moveAddSpeed", &BoatController::moveAddSpeed);
    t.Field("RotationSpeed", &BoatController::RotationSpeed);
    t.Field("minRoatationMoveSpeed", &BoatController::minRoatationMoveSpeed);
    t.Field("onBrakeMotorScale", &BoatController::onBrakeMotorScale);
    t.Field("normalBrakeTorqueMotorScale", &BoatController::normalBrakeTorqueMotorScale);
    t.Field("maxPitch", &BoatController::maxPitch);
    t.Field("lowPitch", &BoatController::lowPitch);
    t.Field("addPitchSpeed", &BoatController::addPitchSpeed);
    t.Field("soundVolumnConfigure", &BoatController::soundVolumnConfigure);
    t.Field("motosound", &BoatController::motosound);
    t.Field("startLiftLimit", &BoatController::startLiftLimit);
    t.Field("waterWaveTrail", &BoatController::waterWaveTrail);
    t.Field("waterWavTrailStartSpeed", &BoatController::waterWavTrailStartSpeed);
    t.Field("waterWaveBack", &BoatController::waterWaveBack);
    t.Field("maxAngleOffsetWithUp", &BoatController::maxAngleOffsetWithUp);
    t.Field("fireDusts", &BoatController::fireDusts);
}

void BoatController::Awake() { body = transform(); }

// Looks the body up on first use and keeps it, so Step does not depend on Start having run. While
// none is found, the search repeats on each call.
engine::Rigidbody* BoatController::Rigid() {
    if (!rigid_) rigid_ = GetComponent<engine::Rigidbody>();
    return rigid_.Get();
}

void BoatController::Start() {
    if (engine::AudioSource* s = motosound.Get()) {
        SoundSetting::AdditionSoundAudio(s, true);
        s->loop = true;
        s->Play();
        // The loop runs from the start at zero pitch and volume, and Step raises both with the
        // throttle.
        s->pitch = 0;
        s->volume = 0;
    }
    // Gives the tilt limit a valid attitude to return to, in case the very first Step already
    // finds the boat leaning too far.
    currentOldRotation = transform()->eulerAngles();
}

// Play and Stop are called just when the state changes, so a running system is not restarted every
// frame, while the emission rate is refreshed on each call that emits. The maximum comes first in
// the parameters but second in SetEmissionRate.
void BoatController::SetFireDustsState(bool emitFlag, float maxEmission, float minEmission) {
    for (const auto& r : fireDusts) {
        engine::ParticleSystem* p = r.Get();
        if (p == nullptr) continue;
        if (emitFlag && !p->isPlaying()) p->Play();
        else if (!emitFlag && p->isPlaying()) p->Stop();
        if (emitFlag) p->SetEmissionRate(minEmission, maxEmission);
    }
}

void BoatController::Update() {
    float steering = 0, throttle = 0;
    // The brake defaults to on, so a boat nobody controls slows down and its engine sound fades
    // away.
    bool brake = true;
    if (canControl) {
        steering = engine::Input::GetAxis("Horizontal");
        throttle = engine::Input::GetAxis("Vertical");
        brake = engine::Input::GetButton("Jump");
    }
    Step(steering, throttle, brake, static_cast<float>(engine::Time::deltaTime));
}

// Advances the whole boat by dt from inputs passed as arguments. Without a body or with no elapsed
// time it returns before changing anything, so a stopped clock freezes motion, sound and effects
// alike.
void BoatController::Step(float steering, float throttle, bool brake, float dt) {
    engine::Rigidbody* rb = Rigid();
    if (rb == nullptr || dt <= 0) return;
    ctrldir = steering;
    motodir = throttle;
    onBrakeState = brake;
    // This snapshot is taken before any change, so the speed tests below all refer to the state at
    // the start of the step.
    const Vector3 velocity = rb->velocity();
    const float speed = glm::length(velocity);

    // 1. drive, engine pitch and volume
    if (std::fabs(throttle) <= 1e-6f || brake) {
        if (brake) {
            // Braking adds its scale to the normal one: with scales of 1 and 2, brakeAdvance is 3
            // and demand, pitch and volume fall three times as fast as when coasting.
            brakeAdvance = normalBrakeTorqueMotorScale + onBrakeMotorScale;
            // Below this speed the hull is no longer braked directly. With a threshold of zero or
            // more, the test also guarantees that normalize has a nonzero vector.
            if (speed > minRoatationMoveSpeed)
                rb->SetVelocity(velocity - glm::normalize(velocity) * onBrakeMotorScale * moveAddSpeed * dt);
        } else {
            brakeAdvance = normalBrakeTorqueMotorScale;
        }
        MovementSpeed = MoveToward(MovementSpeed, 0, moveAddSpeed * dt * brakeAdvance);
        pitch_ = MoveToward(pitch_, 0, addPitchSpeed * dt * brakeAdvance);
        volume_ = MoveToward(volume_, 0, soundVolumnConfigure.z * dt * brakeAdvance);
    } else if (throttle > 0) {
        currentVelocityValue = speed;
        // Demand grows with the throttle and is bled off at a fifth of that rate once it reaches
        // the maximum, so it hovers there. With maximum 10 and a full gain of 0.1 per step, 9.95
        // becomes 10.05 and then 10.03, and the next steps give 10.01 and 9.99.
        if (MovementSpeed <= movementSpeedMax) MovementSpeed += throttle * moveAddSpeed * dt;
        // When the hull hardly moves although demand has built up, as when it is held by an
        // obstacle, demand is pinned to the offset. Otherwise it would keep growing and throw the
        // boat forward on release.
        if (MovementSpeed - speed > maxMovementSpeedVelocityOffset && speed < 0.01f)
            MovementSpeed = maxMovementSpeedVelocityOffset;
        if (MovementSpeed >= movementSpeedMax) MovementSpeed -= 0.2f * throttle * moveAddSpeed * dt;
        // Pitch hovers around maxPitch in the same way, climbing below it and sinking at a fifth
        // of the speed from there on.
        pitch_ = pitch_ < maxPitch ? pitch_ + addPitchSpeed * dt : pitch_ - 0.2f * addPitchSpeed * dt;
        // In soundVolumnConfigure, x is the volume going ahead, y the volume going astern and z
        // the change per second.
        volume_ = MoveToward(volume_, soundVolumnConfigure.x, soundVolumnConfigure.z * dt);
    } else {
        currentVelocityValue = speed;
        // The limit is negative in reverse: with movementSpeedMax 10 and a scale of 0.3 it is -3.
        // The throttle is negative here too, so += deepens the demand and the -= below brings it
        // back toward the limit.
        const float limit = -movementSpeedMax * backwardSpeedMaxScale;
        if (MovementSpeed >= limit) MovementSpeed += throttle * moveAddSpeed * dt;
        // Mirrors the blocked-hull rule above, with the demand pinned to the negative offset.
        if (-MovementSpeed - speed > maxMovementSpeedVelocityOffset && speed < 0.01f)
            MovementSpeed = -maxMovementSpeedVelocityOffset;
        if (MovementSpeed <= limit) MovementSpeed -= 0.2f * throttle * moveAddSpeed * dt;
        // Reverse sinks to lowPitch and holds it. An engine below that pitch, such as one starting
        // from 0, jumps up to it at once.
        pitch_ = std::max(lowPitch, pitch_ - addPitchSpeed * dt);
        volume_ = MoveToward(volume_, soundVolumnConfigure.y, soundVolumnConfigure.z * dt);
    }
    if (engine::AudioSource* s = motosound.Get()) {
        s->pitch = pitch_;
        s->volume = volume_;
    }

    // 2. propulsion while the hull sits in the water
    const float height = transform()->position().y;
    // The hull counts as afloat while its world height is under the y part of the limit; above
    // that the engine gives no push.
    const bool inWater = height < boatNormalPositionHeighLimit.y;
    const Vector3 forward = transform()->forward();
    // Demand acts as an acceleration: at MovementSpeed 5 and dt 0.02 the step adds 0.1 along the
    // heading. The vertical part of forward is dropped so a raised bow does not drive the boat
    // upward. The velocity is read again because braking may just have changed it.
    if (inWater) rb->SetVelocity(rb->velocity() + Vector3(forward.x, 0, forward.z) * MovementSpeed * dt);

    // 3. tilt limit
    if (AngleBetween(transform()->up(), Vector3(0, 1, 0)) >= maxAngleOffsetWithUp) {
        transform()->SetEulerAngles(currentOldRotation);
        rb->SetRotation(transform()->rotation());
    } else {
        // Saved just while the lean is acceptable, so the fallback is not overwritten by an
        // attitude that needs correcting.
        currentOldRotation = transform()->eulerAngles();
    }

    // 4. waves
    if (speed < 0.1f || height > 0.25f) {
        for (const auto& w : waterWaveTrail)
            if (w) {
                w->startSpeed = 0;
                w->SetEmissionRate(0);
            }
        if (engine::ParticleSystem* back = waterWaveBack.Get()) {
            back->startSpeed = 0;
            back->SetEmissionRate(0);
        }
    } else {
        // The effects scale with demand rather than real speed; speedPercent keeps its sign and p
        // is its size. A maximum of 0 gives 0 instead of a division by zero.
        speedPercent = movementSpeedMax != 0 ? MovementSpeed / movementSpeedMax : 0.0f;
        const float p = std::fabs(speedPercent);
        // Lifetime shrinks as p grows, for a positive y: with startLiftLimit (5, 3) and p 0.5 it
        // is 5 - 1.5 = 3.5.
        const float life = startLiftLimit.x - startLiftLimit.y * p;
        if (MovementSpeed > 0) {
            for (size_t i = 0; i < waterWaveTrail.size(); ++i) {
                engine::ParticleSystem* w = waterWaveTrail[i].Get();
                if (w == nullptr) continue;
                if (!w->isPlaying()) w->Play();
                w->startLifetime = life;
                // A trail without an entry in the speed list gets 0, so the two lists may differ
                // in length.
                w->startSpeed = (i < waterWavTrailStartSpeed.size() ? waterWavTrailStartSpeed[i] : 0.0f) * p;
                w->SetEmissionRate(p * static_cast<float>(w->maxParticles));
            }
        } else if (engine::ParticleSystem* back = waterWaveBack.Get()) {
            if (!back->isPlaying()) back->Play();
            back->startLifetime = life;
            back->startSpeed = p * 2;
            back->SetEmissionRate(p * static_cast<float>(back->maxParticles));
        }
    }

    // 5. turning (reversed astern, a quarter when lifted)
    if (std::fabs(MovementSpeed) > minRoatationMoveSpeed) {
        float turn = RotationSpeed * steering * (MovementSpeed > 0 ? 1.0f : -1.0f) * dt;
        if (!inWater) turn *= 0.25f;
        // The turn adds to the present angular velocity and is converted from degrees. With
        // RotationSpeed 60, full steering and dt 0.02 it is 1.2 degrees, or about 0.021 radians
        // per second, per step.
        rb->SetAngularVelocity(rb->angularVelocity() + Vector3(0, glm::radians(turn), 0));
    }

    // 6. exhaust
    if (!fireDusts.empty()) {
        // Minimum and maximum are the same, which makes the rate steady at twice the demand: 10
        // for a MovementSpeed of 5. Below the threshold the exhaust stops.
        if (std::fabs(MovementSpeed) >= minRoatationMoveSpeed)
            SetFireDustsState(true, 2 * std::fabs(MovementSpeed), 2 * std::fabs(MovementSpeed));
        else
            SetFireDustsState(false, 0, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(ShipSirenControl, engine::Component)
void ShipSirenControl::Describe(engine::TypeBuilder<ShipSirenControl>& t) {
    t.Field("targetShip", &ShipSirenControl::targetShip);
    t.Field("siren", &ShipSirenControl::siren);
    t.Field("sirenLoopInterval", &ShipSirenControl::sirenLoopInterval);
    t.Field("sirenLength", &ShipSirenControl::sirenLength);
    t.Field("musicVolumeTime", &ShipSirenControl::musicVolumeTime);
}

void ShipSirenControl::Start() {
    // Starting at 0 makes the horn sound on the first frame with control that has elapsed time,
    // rather than after a whole interval.
    currentSirenLeftTime = 0;
    if (engine::AudioSource* s = siren.Get()) SoundSetting::AdditionSoundAudio(s, true);
    gameRule = CarParkGameRule::Instance();
}

void ShipSirenControl::Update() {
    BoatController* ship = targetShip.Get();
    // The countdown stands still while the ship is not under control and carries on from the same
    // value later.
    if (ship == nullptr || !ship->canControl) return;
    currentSirenLeftTime -= static_cast<float>(engine::Time::deltaTime);
    if (currentSirenLeftTime >= 0) return;
    ++hornCount;
    if (engine::AudioSource* s = siren.Get()) s->Play();
    // The routine runs alongside Update and ducks the music for sirenLength seconds, while the
    // countdown to the next horn starts right away.
    StartRoutine(StopMusic(sirenLength));
    currentSirenLeftTime = sirenLoopInterval;
}

// Fades the music out, waits for the horn and fades it back in. The volume must be read before the
// first fade, since it is the fallback when no setting is stored.
engine::Routine ShipSirenControl::StopMusic(float seconds) {
    engine::audio::PlaylistController& music = engine::audio::Sounds::Playlist();
    const float before = music.volume();
    music.FadeToVolume(0, musicVolumeTime);
    co_await engine::WaitForSeconds{seconds};
    // The stored setting is read after the wait, so a change made while the horn sounded is
    // respected. A stored 0 means the music should be silent, and the routine ends without raising
    // it.
    const std::optional<float> stored = engine::audio::Sounds::StoredMusicVolume();
    if (stored && *stored == 0) co_return;
    engine::audio::Sounds::Playlist().FadeToVolume(stored ? *stored : before, musicVolumeTime);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(WindControl, engine::Component)
void WindControl::Describe(engine::TypeBuilder<WindControl>& t) {
    t.Field("targetRigidBody", &WindControl::targetRigidBody);
    t.Field("speedRange", &WindControl::speedRange);
    t.Field("rateRangeLimit", &WindControl::rateRangeLimit);
    t.Field("windParticleSystem", &WindControl::windParticleSystem);
    t.Field("targetPositions", &WindControl::targetPositions);
    t.Field("ship", &WindControl::ship);
    t.Field("trailRenders", &WindControl::trailRenders);
    t.Method("FreshParticleSystemPositionValues", &WindControl::FreshParticleSystemPositionValues);
}

void WindControl::Start() { gameRule = CarParkGameRule::Instance(); }

// Renderers already in the wanted state are skipped, which lets Update call this every frame.
void WindControl::ToggleTrailRenderEnable(bool flag) {
    for (const auto& t : trailRenders)
        if (t && t->enabled() != flag) t->SetEnabled(flag);
}

void WindControl::SetParticleSystemRate(float rate) {
    for (const auto& p : windParticleSystem)
        if (p) p->SetEmissionRate(rate);
}

void WindControl::SetParticleSystemPositionIndex(int index) {
    // An index outside the list changes nothing, not even currentTargetPositonIndex, so Update
    // keeps asking until the view has a position.
    if (index < 0 || index >= static_cast<int>(targetPositions.size())) return;
    for (const auto& p : windParticleSystem)
        if (p) p->transform()->SetLocalPosition(targetPositions[static_cast<size_t>(index)]);
    currentTargetPositonIndex = index;
}

// Works opposite to SetParticleSystemPositionIndex: it copies the first system's present local
// position into the entry for the current view, so a position adjusted by hand can be kept. An
// index past the end appends an entry instead.
void WindControl::FreshParticleSystemPositionValues() {
    if (currentTargetPositonIndex < 0 || windParticleSystem.empty() || !windParticleSystem.front()) return;
    const Vector3 local = windParticleSystem.front()->transform()->localPosition();
    const size_t i = static_cast<size_t>(currentTargetPositonIndex);
    if (i < targetPositions.size()) targetPositions[i] = local;
    else targetPositions.push_back(local);
}

void WindControl::Update() {
    BoatController* boat = ship.Get();
    // Without a controlled boat, rate and trails are switched off on every frame, so no wind is
    // left running after control ends.
    if (boat == nullptr || !boat->canControl) {
        currentRequirdRate = 0;
        SetParticleSystemRate(0);
        ToggleTrailRenderEnable(false);
        return;
    }
    engine::Rigidbody* rb = targetRigidBody.Get();
    currentSpeed = rb ? glm::length(rb->velocity()) : 0.0f;
    if (currentSpeed < speedRange.x) {
        currentRequirdRate = 0;
        ToggleTrailRenderEnable(false);
    } else {
        const float span = speedRange.y - speedRange.x;
        // Maps speed linearly onto the rate range. With speedRange (5, 15), rateRangeLimit (10,
        // 50) and speed 10, k is 0.5 and the rate 30. An empty or reversed range gives the full
        // rate instead of a division by zero.
        const float k = span > 0 ? std::clamp((currentSpeed - speedRange.x) / span, 0.0f, 1.0f) : 1.0f;
        currentRequirdRate = rateRangeLimit.x + (rateRangeLimit.y - rateRangeLimit.x) * k;
        ToggleTrailRenderEnable(true);
    }
    SetParticleSystemRate(currentRequirdRate);
    CarParkGameRule* rule = gameRule.Get();
    const VehicleTypeCameraList* views = rule ? rule->cameraList.Get() : nullptr;
    // Without a rule or camera list the index is -1, which the setter refuses, so the particles
    // stay where they were last placed.
    const int index = views ? views->GetCameraIndex() : -1;
    if (index != currentTargetPositonIndex) SetParticleSystemPositionIndex(index);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(WindLineControl, engine::Component)
void WindLineControl::Describe(engine::TypeBuilder<WindLineControl>& t) {
    t.Field("ship", &WindLineControl::ship);
    t.Field("speedRange", &WindLineControl::speedRange);
    t.Field("minEnableCount", &WindLineControl::minEnableCount);
    t.Field("enableInterval", &WindLineControl::enableInterval);
    t.Field("disableInterval", &WindLineControl::disableInterval);
    t.Field("enableTrailRenders", &WindLineControl::enableTrailRenders);
    t.Field("disableTrailRenders", &WindLineControl::disableTrailRenders);
    t.Method("FreshTrailRenderDisableList", &WindLineControl::FreshTrailRenderDisableList);
}

// Returns -1 for an empty list, and both callers check for it before indexing.
int WindLineControl::RandomPick(int count) {
    if (count <= 0) return -1;
    if (count == 1) return 0;
    return engine::Random::Range(0, count - 1);
}

// Moves a trail from the disabled list to the enabled one. It is appended without a check for
// duplicates, so callers should pass a trail that is not yet enabled, or it would be listed twice.
void WindLineControl::SetTrailRenderEnable(engine::TrailRenderer* trail) {
    if (trail == nullptr) return;
    std::erase_if(disableTrailRenders, [&](const Ref<engine::TrailRenderer>& r) { return r.Get() == trail; });
    enableTrailRenders.emplace_back(trail);
    trail->SetEnabled(true);
}

void WindLineControl::SetTrailRenderDisable(engine::TrailRenderer* trail) {
    if (trail == nullptr) return;
    std::erase_if(enableTrailRenders, [&](const Ref<engine::TrailRenderer>& r) { return r.Get() == trail; });
    disableTrailRenders.emplace_back(trail);
    trail->SetEnabled(false);
}

void WindLineControl::RandomSetTrailRenderEnable() {
    const int i = RandomPick(static_cast<int>(disableTrailRenders.size()));
    if (i < 0) return;
    // The reference is copied out first because the call below erases the list entry it came from.
    // If the renderer is gone, that call does nothing.
    tempTrailRenderer = disableTrailRenders[static_cast<size_t>(i)];
    SetTrailRenderEnable(tempTrailRenderer.Get());
}

void WindLineControl::RandomSetTrailRenderDisable() {
    const int i = RandomPick(static_cast<int>(enableTrailRenders.size()));
    if (i < 0) return;
    tempTrailRenderer = enableTrailRenders[static_cast<size_t>(i)];
    SetTrailRenderDisable(tempTrailRenderer.Get());
}

void WindLineControl::SetAllTrailRenderEnable() {
    // The loop ends because each pass shortens the list: enabling erases the last trail from it,
    // and a reference whose renderer is gone is popped.
    while (!disableTrailRenders.empty()) {
        if (engine::TrailRenderer* t = disableTrailRenders.back().Get()) SetTrailRenderEnable(t);
        else disableTrailRenders.pop_back();
    }
}

void WindLineControl::SetAllTrailRenderDisable() {
    // Walks backward because entries vanish along the way. One call can erase several entries for
    // the same trail, so the index is checked against the present size before use.
    for (size_t i = enableTrailRenders.size(); i-- > 0;) {
        if (i >= enableTrailRenders.size()) continue;
        if (engine::TrailRenderer* t = enableTrailRenders[i].Get()) SetTrailRenderDisable(t);
        else enableTrailRenders.erase(enableTrailRenders.begin() + static_cast<long>(i));
    }
}

// Rebuilds both lists from the renderers below this object, sorted by whether they are enabled
// now, which discards stale and duplicate entries.
void WindLineControl::FreshTrailRenderDisableList() {
    enableTrailRenders.clear();
    disableTrailRenders.clear();
    for (engine::TrailRenderer* t : GetComponentsInChildren<engine::TrailRenderer>(true))
        (t->enabled() ? enableTrailRenders : disableTrailRenders).emplace_back(t);
}

void WindLineControl::Update() {
    BoatController* boat = ship.Get();
    currentMoveSpeed = boat ? boat->MovementSpeed : 0.0f;
    // The signed demand is compared, so with a lower limit of 0 or more going astern clears the
    // trails just like standing still. The two countdowns do not run in the meantime.
    if (currentMoveSpeed <= speedRange.x) {
        SetAllTrailRenderDisable();
        return;
    }
    // Adds at most one trail per frame, so a minimum of 3 from an empty list takes several frames
    // to fill.
    if (static_cast<int>(enableTrailRenders.size()) < minEnableCount) RandomSetTrailRenderEnable();
    const float dt = static_cast<float>(engine::Time::deltaTime);
    // Two separate countdowns switch one random trail on and one off, which keeps the set
    // changing. The frame that fires re-arms its countdown without subtracting dt; an interval of
    // 0 fires on every frame.
    if (enableIntervalLeft <= 0) {
        enableIntervalLeft = enableInterval;
        RandomSetTrailRenderEnable();
    } else {
        enableIntervalLeft -= dt;
    }
    if (disableIntervalLeft <= 0) {
        disableIntervalLeft = disableInterval;
        RandomSetTrailRenderDisable();
    } else {
        disableIntervalLeft -= dt;
    }
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(CityWaterSroundCollider, engine::Component)
void CityWaterSroundCollider::Describe(engine::TypeBuilder<CityWaterSroundCollider>& t) {
    t.Field("targetMeshCollider", &CityWaterSroundCollider::targetMeshCollider);
    t.Method("HideCityWaterSroundCollider", &CityWaterSroundCollider::HideCityWaterSroundCollider);
    t.Method("ShowCityWaterSroundCollider", &CityWaterSroundCollider::ShowCityWaterSroundCollider);
    t.Method("ToggleCityWaterSroundCollider", &CityWaterSroundCollider::ToggleCityWaterSroundCollider);
}

void CityWaterSroundCollider::Start() { Register(); }

// Comparing with bus_ means the observers are added again just when the bus is a different one,
// not on every frame.
void CityWaterSroundCollider::Update() {
    // The default bus went with the scene it belonged to, and the level's has come.
    if (NotificationCenter* live = NotificationCenter::defaultCenter.Get(); live && live != bus_.Get()) Register();
}

void CityWaterSroundCollider::Register() {
    // The strings must match the method names registered in Describe. Without a bus, bus_ stays
    // unchanged, so Update can register once one appears.
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) {
        bus->AddObserver(this, "HideCityWaterSroundCollider");
        bus->AddObserver(this, "ShowCityWaterSroundCollider");
        bus_ = bus;
    }
}

void CityWaterSroundCollider::ToggleCityWaterSroundCollider(bool flag) {
    if (engine::Collider* c = targetMeshCollider.Get()) c->SetEnabled(flag);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(BarrierItem, engine::Component)
void BarrierItem::Describe(engine::TypeBuilder<BarrierItem>& t) {
    t.Field("hasHit", &BarrierItem::hasHit);
    t.Field("itemColliders", &BarrierItem::itemColliders);
    t.Method("InitCollider", &BarrierItem::InitCollider);
    t.Method("ToggleEnableCollider", &BarrierItem::ToggleEnableCollider);
}

// Replaces the list with the colliders found at and below this object, so calling it again does
// not create duplicates.
void BarrierItem::InitCollider() {
    itemColliders.clear();
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) itemColliders.emplace_back(c);
}

// Despite the name this turns the colliders on and has no way back; entries whose collider is gone
// are skipped.
void BarrierItem::ToggleEnableCollider() {
    for (const auto& c : itemColliders)
        if (c) c->SetEnabled(true);
}

void BarrierItem::OnCollisionEnter(const engine::Collision& collision) {
    // The latch is set by an object tagged Player alone, so knocks from other things do not use it
    // up. After the first such hit, later ones are ignored.
    if (hasHit || collision.gameObject == nullptr || !collision.gameObject->CompareTag("Player")) return;
    hasHit = true;
    ToggleEnableCollider();
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(DelayDistroy, engine::Component)
void DelayDistroy::Describe(engine::TypeBuilder<DelayDistroy>& t) { t.Field("dalaySecond", &DelayDistroy::dalaySecond); }

// Removes the whole object, not just this component, counting the delay from Start.
void DelayDistroy::Start() { engine::Destroy(gameObject(), dalaySecond); }

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(BrushGroup, engine::Component)
void BrushGroup::Describe(engine::TypeBuilder<BrushGroup>& t) {
    t.Field("groupName", &BrushGroup::groupName);
    t.Field("visible", &BrushGroup::visible);
    t.Field("frozen", &BrushGroup::frozen);
    t.Method("Creart0", &BrushGroup::Creart0);
    t.Method("Creart1", &BrushGroup::Creart1);
    t.Method("Creart2", &BrushGroup::Creart2);
    t.Method("Creart3", &BrushGroup::Creart3);
    t.Method("Hide", &BrushGroup::Hide);
    t.Method("Show", &BrushGroup::Show);
    t.Method("Freeze", &BrushGroup::Freeze);
    t.Method("UnFreeze", &BrushGroup::UnFreeze);
    t.Method("CleanUp", &BrushGroup::CleanUp);
}

// A null item is ignored; otherwise the group takes it over as a child, which is how Reskin later
// finds it.
void BrushGroup::AddObject(engine::GameObject* item) {
    if (item != nullptr) item->transform()->SetParent(transform(), true);
}

// The variant goes out as a message to each object in turn, and not requiring a receiver lets
// pieces without a skin switch pass unnoticed.
void BrushGroup::Reskin(int variant) {
    // Every painted piece below takes the variant through its skin switch ("ChangeSkin").
    for (engine::Transform* t : GetComponentsInChildren<engine::Transform>(true))
        t->gameObject()->SendMessage("ChangeSkin", engine::Value(variant), engine::SendMessageOptions::DontRequireReceiver);
}

void BrushGroup::CleanUp() { engine::Destroy(gameObject()); }
