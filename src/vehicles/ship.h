#pragma once
// The ship and what goes with it. BoatController drives the hull: the throttle builds a drive value (an
// acceleration along the hull's level forward direction, applied only while the hull sits in the water) that
// ramps at moveAddSpeed per second up to movementSpeedMax ahead and its backward share astern, never leads a
// standing hull by more than maxMovementSpeedVelocityOffset, and decays without throttle (twice as fast with the
// brake, which also slows the hull). The steering turns the hull about the world vertical, reversed astern; a
// tilt of maxAngleOffsetWithUp or more puts the hull back to its last good rotation. The engine sound, bow and
// stern waves and exhaust follow the drive.
// ShipSirenControl sounds the horn when the ship first takes control and then every sirenLoopInterval seconds,
// ducking the music meanwhile. WindControl and WindLineControl show wind particles and streaks that grow with
// speed; CityWaterSroundCollider switches the harbour fence on the level's notifications; BarrierItem turns solid
// once the player hits it; DelayDistroy removes a short-lived effect; BrushGroup groups painted scenery.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleSystem;
class Rigidbody;
class TrailRenderer;
class Transform;
}  // namespace engine
class CarParkGameRule;
class NotificationCenter;

class BoatController : public engine::Component {
    ENGINE_TYPE(BoatController)
public:
    engine::Ref<engine::Transform> body;
    bool canControl = true;
    engine::Vector3 currentOldRotation{0.0f};
    float currentVelocityValue = 0;
    float maxMovementSpeedVelocityOffset = 5;
    float MovementSpeed = 1400;  // the drive (templates start it at 0)
    float speedPercent = 0;
    engine::Vector2 boatNormalPositionHeighLimit{-3.0f, 0.25f};
    float movementSpeedMax = 100;
    float backwardSpeedMaxScale = 0.5f;
    float moveAddSpeed = 10;
    float RotationSpeed = 20;
    float minRoatationMoveSpeed = 1;
    float motodir = 0, ctrldir = 0;
    bool onBrakeState = false;
    float onBrakeMotorScale = 1, normalBrakeTorqueMotorScale = 1, brakeAdvance = 1;
    float maxPitch = 1.5f, lowPitch = 0.5f, addPitchSpeed = 1;
    engine::Vector3 soundVolumnConfigure{0.8f, 1.2f, 2.0f};
    engine::Ref<engine::AudioSource> motosound;
    engine::Vector2 startLiftLimit{1.5f, 1.0f};
    std::vector<engine::Ref<engine::ParticleSystem>> waterWaveTrail;
    std::vector<float> waterWavTrailStartSpeed{-0.6f, -0.6f};
    engine::Ref<engine::ParticleSystem> waterWaveBack;
    float maxAngleOffsetWithUp = 45;
    std::vector<engine::Ref<engine::ParticleSystem>> fireDusts;

    engine::Rigidbody* Rigid();
    // Starts or stops every exhaust; when on, its emission is the range minEmission..maxEmission.
    void SetFireDustsState(bool emitFlag, float maxEmission, float minEmission);
    // One frame of the rules above with the given inputs (Update reads them from the axes).
    void Step(float steering, float throttle, bool brake, float dt);
    // The engine sound's pitch and volume now.
    float enginePitch() const { return pitch_; }
    float engineVolume() const { return volume_; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Rigidbody> rigid_;
    float pitch_ = 0, volume_ = 0;
};

class ShipSirenControl : public engine::Component {
    ENGINE_TYPE(ShipSirenControl)
public:
    engine::Ref<BoatController> targetShip;
    engine::Ref<engine::AudioSource> siren;
    float sirenLoopInterval = 30;
    float currentSirenLeftTime = 0;
    float sirenLength = 2;
    float musicVolumeTime = 0.2f;
    engine::Ref<CarParkGameRule> gameRule;
    int hornCount = 0;  // horns sounded

    // Fades the music out, waits `seconds` of game time, then fades it back to the stored music volume (to the
    // volume before the duck when none is stored); a stored volume of 0 keeps it silent.
    engine::Routine StopMusic(float seconds);

    void Start() override;
    void Update() override;
};

class WindControl : public engine::Component {
    ENGINE_TYPE(WindControl)
public:
    engine::Ref<engine::Rigidbody> targetRigidBody;
    float currentSpeed = 0, currentRequirdRate = 0;
    engine::Vector2 speedRange{2.0f, 12.0f};
    engine::Vector2 rateRangeLimit{0.0f, 30.0f};
    std::vector<engine::Ref<engine::ParticleSystem>> windParticleSystem;
    std::vector<engine::Vector3> targetPositions;  // local positions, one per camera view of the ship
    int currentTargetPositonIndex = -1;
    engine::Ref<BoatController> ship;
    std::vector<engine::Ref<engine::TrailRenderer>> trailRenders;
    engine::Ref<CarParkGameRule> gameRule;

    void ToggleTrailRenderEnable(bool flag);
    void SetParticleSystemRate(float rate);
    // Moves the particles to the view's place; an index outside the list leaves them where they are.
    void SetParticleSystemPositionIndex(int index);
    void FreshParticleSystemPositionValues();

    void Start() override;
    void Update() override;
};

class WindLineControl : public engine::Component {
    ENGINE_TYPE(WindLineControl)
public:
    engine::Ref<BoatController> ship;
    float currentMoveSpeed = 0;
    engine::Vector2 speedRange{20.0f, 100.0f};
    int minEnableCount = 2;
    float enableInterval = 1.5f, enableIntervalLeft = 0, disableInterval = 2.5f, disableIntervalLeft = 0;
    std::vector<engine::Ref<engine::TrailRenderer>> enableTrailRenders, disableTrailRenders;
    engine::Ref<engine::TrailRenderer> tempTrailRenderer;

    // An index from 0 up to but excluding count - 1 (0 for one entry; -1 for none).
    static int RandomPick(int count);
    void RandomSetTrailRenderEnable();
    void RandomSetTrailRenderDisable();
    void SetTrailRenderEnable(engine::TrailRenderer* trail);
    void SetTrailRenderDisable(engine::TrailRenderer* trail);
    void SetAllTrailRenderEnable();
    void SetAllTrailRenderDisable();
    void FreshTrailRenderDisableList();

    void Update() override;
};

class CityWaterSroundCollider : public engine::Component {
    ENGINE_TYPE(CityWaterSroundCollider)
public:
    engine::Ref<engine::Collider> targetMeshCollider;

    void HideCityWaterSroundCollider() { ToggleCityWaterSroundCollider(false); }
    void ShowCityWaterSroundCollider() { ToggleCityWaterSroundCollider(true); }
    void ToggleCityWaterSroundCollider(bool flag);

    void Start() override;
    // A fence of a city outlives the scenes whose buses it listens to: it registers again on each new default bus.
    void Update() override;

private:
    void Register();
    engine::Ref<NotificationCenter> bus_;  // the bus it is registered on
};

class BarrierItem : public engine::Component {
    ENGINE_TYPE(BarrierItem)
public:
    bool hasHit = false;
    std::vector<engine::Ref<engine::Collider>> itemColliders;

    void InitCollider();
    void ToggleEnableCollider();
    void OnCollisionEnter(const engine::Collision& collision) override;
};

class DelayDistroy : public engine::Component {
    ENGINE_TYPE(DelayDistroy)
public:
    float dalaySecond = 10;
    void Start() override;
};

class BrushGroup : public engine::Component {
    ENGINE_TYPE(BrushGroup)
public:
    std::string groupName;
    bool visible = true;
    bool frozen = false;

    void AddObject(engine::GameObject* item);
    void Creart0() { Reskin(0); }
    void Creart1() { Reskin(1); }
    void Creart2() { Reskin(2); }
    void Creart3() { Reskin(3); }
    void Hide() { visible = false; }
    void Show() { visible = true; }
    void Freeze() { frozen = true; }
    void UnFreeze() { frozen = false; }
    void CleanUp();

private:
    void Reskin(int variant);
};
