#pragma once
// The crane of a crane truck or a stationary crane.
//
// Folded, the crane rides on its vehicle and takes no input; unfolded, four virtual axes work it: the body slews
// ("CraneHorizontal"), the arm luffs ("CraneArmVertical"), the telescope extends ("CraneStretchVertical") and the
// cord pays out or hauls in ("CraneCordVertical", negated) a disc that carries one cargo. Inputs under the dead
// zone count as 0; of a pair (slew with luff, extension with cord) the one over 1.5 times the other wins alone.
// Six limit slabs around the disc and around a carried cargo cut any input that would push the load into a solid
// collider of another hierarchy or into a trigger named "Water" (not "Pipe"). The cord never reaches below the
// ground plane nor shorter than its minimum; the arm holds for a frame when it would break those limits.
//
// The hand-over: ChangeControl(true) unfolds (the crane root leaves the vehicle as a hierarchy root of its own with
// a frozen body, so the vehicle becomes an obstacle for the slabs) and gives control when the arms are out;
// ChangeControl(false) takes control at once, folds and reports when done. A request made while a fold or unfold
// runs waits until that sequence ends (the last such request wins).
#include <functional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine
namespace JointItems {
class JointItem;
class JointItemSequenceAction;
class LineItem;
class RotateLocalItem;
}  // namespace JointItems
class MoveLocalItem;
class ParkTriger;
class DiscControl;
class Cargocontrol;

// A callback that can say its name (for the hand-over log).
struct CraneCallback {
    std::string name;
    std::function<void()> fn;
    explicit operator bool() const { return static_cast<bool>(fn); }
    void operator()() const {
        if (fn) fn();
    }
};

// A flat shadow under the disc, sized by orthographicSize (half its width: its x and z scale are twice it). Every
// frame it looks straight down from its parent and lies on the first solid surface below that is not part of its
// own hierarchy (the crane, the hook and the load it carries), a little above it and turned to its slope; with
// nothing below within maxDistance its renderer is off.
class ShadowProjector : public engine::Component {
    ENGINE_TYPE(ShadowProjector)
    float orthographicSize = 1;
    float maxDistance = 40;     // metres looked down from the parent
    float surfaceOffset = 0.04f;  // metres above the surface found
    void SetOrthographicSize(float size);
    // Puts the shadow on the surface below its parent; false (renderer off) when there is none.
    bool Project();
    void Start() override { SetOrthographicSize(orthographicSize); }
    void LateUpdate() override { Project(); }
};

// The visible cord: a unit-tall mesh stretched from `from` down to `to` every frame after the crane moved.
class CraneCordLine : public engine::Component {
    ENGINE_TYPE(CraneCordLine)
    engine::Ref<engine::Transform> from, to;
    void LateUpdate() override;
};

// One side slab of a limit box: the colliders in contact that count (see TriggerCondition).
class CraneLimitTrigger : public engine::Component {
    ENGINE_TYPE(CraneLimitTrigger)
    std::vector<engine::Ref<engine::Collider>> colliderList;

    // Contacts that still count: entries that died or no longer pass the entering rule are dropped first.
    int hitCount();
    // A collider counts when it is solid, or a trigger named "Water" and not "Pipe"; entering also needs it
    // under another hierarchy root than this slab.
    bool TriggerCondition(engine::Collider* other, bool enterFlag) const;
    // Adds a counting collider once (addFlag) or removes it; destroyed entries are dropped first.
    void DealCollider(engine::Collider* other, bool addFlag);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// Six slabs boxed around the disc or a cargo, children "Forward", "Backward", "Left", "Right", "Up", "Down".
class CraneLimitTriggerCombos : public engine::Component {
    ENGINE_TYPE(CraneLimitTriggerCombos)
    engine::Ref<CraneLimitTrigger> forward, backward, left, right, up, down;
    engine::Vector3 limitSize{0};
    engine::Vector2 limitInterval{0.1f, 0.1f};
    bool inReverse = false;

    // Fills missing sides from the children by name.
    void Awake() override;
    // (x body slew, y arm raise) and (x extension, y cord pay-out) cut by the sides in contact.
    void ClampBodyRotationInput(engine::Vector2& input);
    void ClampStretchInput(engine::Vector2& input);
    // Swaps front with back and left with right when the flag changes.
    void SetInverDiretion(bool flag);
    // Whether any side has a contact (a missing side has none).
    bool LimitFlag();
    void ClearTriggerColliderList();
    void ClearLimitTrigger(CraneLimitTrigger* trigger);
    void ClearLimitTriggerUp() { ClearLimitTrigger(up.Get()); }
    void ClearLimitTriggerDown() { ClearLimitTrigger(down.Get()); }
    // Authoring: the sides from the direct children by name, then the box size from their places.
    void SearchChildLimitTrigger();
    CraneLimitTrigger* FindLimitTrigger(const std::string& childName) const;
    void GetTriggerCombosSize();
    // Authoring: places and scales the six slabs around a box of limitSize.
    void SetTriggerCombosSize();
};

// A cargo the crane can lift.
class Cargocontrol : public engine::Component {
    ENGINE_TYPE(Cargocontrol)
    engine::Vector3 cargoSize{0};  // x width, y height, z length (m)
    engine::Ref<CraneLimitTriggerCombos> triggerCombos;
    int cargoType = 0;
    engine::Ref<engine::Rigidbody> cargoRigidbody;

    float height() const { return cargoSize.y; }
    float length() const { return cargoSize.z; }
    // Fills the body and the limit box from the own object and its children when unset.
    void Awake() override;
};

// The disc-side sensor: the bay centre (a trigger named "...center..." with a ParkTriger) the disc is over.
class ParkAreaCenterTrigger : public engine::Component {
    ENGINE_TYPE(ParkAreaCenterTrigger)
    engine::Ref<ParkTriger> centerTrigger;

    static bool IsCenter(engine::Collider& other);
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class CraneControl;

// The hook block: carries one cargo, aligns it with the bay below, shows a shadow.
class DiscControl : public engine::Component {
    ENGINE_TYPE(DiscControl)
    engine::Ref<CraneControl> crane;
    engine::Ref<engine::Transform> cargoRotationAdjustRoot;
    engine::Ref<engine::Transform> cargoConnectRoot;
    engine::Ref<engine::Transform> cargoAreaTrigger;
    engine::Ref<Cargocontrol> currentCargo;
    std::vector<engine::Ref<CraneLimitTriggerCombos>> triggerCombos;
    engine::Ref<ParkAreaCenterTrigger> parkCenterTrigger;
    engine::Vector3 nowEuler{0};
    float targetEuler = 0;
    float adjustRotationDuration = 1;
    float adjustRotaitonMaxSpeed = 30;
    float adjustRotaitonVelocity = 0;
    engine::Ref<engine::Transform> discShadowRoot;
    engine::Ref<ShadowProjector> discShadow;
    engine::Ref<ShadowProjector> discShadowCargo;
    float discShadowCargolengthRate = 0.5f;

    void Update() override;
    // Makes the cargo (or none) the carried one; a new cargo's body turns kinematic.
    void SetDisCargo(Cargocontrol* cargo);
    // Drops the carried cargo: detached with its world pose, the pick-up zone raised by its height, falling.
    void ForceReleaseTarget();
    void FreshDiscShadow();
    void ClearAllTriggerCombos();
    static void SetShadowObjectActive(engine::GameObject* target, bool flag);
    // The yaw to aim at from `now` for a bay yaw `target`: moved by 360 to the near side.
    static float NearTargetYaw(float now, float target);
    // Whether a cargo turned by that many degrees against the disc hangs reversed.
    static bool IsReversed(float angle) { return angle > 90.0f; }
};

// The operator figure's two levers follow the crane's processed inputs; the IK figure hides while worked.
class CraneOperator : public engine::Component {
    ENGINE_TYPE(CraneOperator)
    engine::Ref<CraneControl> targetCrane;
    engine::Vector2 craneRotationInput{0};
    engine::Vector2 handerStretchInput{0};
    engine::Ref<engine::Transform> rotationHandler;
    engine::Vector3 rotationHandlerTargetRotation{0};
    engine::Ref<engine::Transform> stretchHandler;
    engine::Vector3 stretchHandlerTargetRotation{0};
    float handlerAngle = 15;
    engine::Ref<engine::Component> craneOperatorAnimator;  // an AnimatorIKControl on another object

    void Start() override;
    void Update() override;
};

class CraneControl : public engine::Component {
    ENGINE_TYPE(CraneControl)
    float controlInputMinOffset = 0.01f;
    float controlSingleInputMultiValue = 1.5f;
    engine::Ref<engine::AudioSource> moveSound;
    engine::Ref<JointItems::RotateLocalItem> body;
    engine::Ref<JointItems::RotateLocalItem> hander;
    engine::Ref<JointItems::LineItem> stretchHander;
    engine::Ref<JointItems::JointItemSequenceAction> openCraneSequenceAction;
    engine::Ref<JointItems::JointItemSequenceAction> closeCraneSequenceAction;
    bool canControl = true;
    bool inOpenState = false;
    engine::Ref<DiscControl> disc;
    engine::Ref<engine::Transform> discArmConnectTarget;
    engine::Ref<engine::Transform> discArmConnectRoot;
    engine::Ref<MoveLocalItem> discCrodItem;
    engine::Vector2 discCrodLimit{0};
    float discMinGroudOffset = 0.01f;
    float discCrodOpenMinLength = 1;
    engine::Vector3 discNowSmoothDampSpeed{0};
    float discSmoothDampDuration = 0.5f;
    engine::Vector2 craneRotationInput{0};
    engine::Vector2 craneRotationInputScale{1, 1};
    engine::Vector2 craneRotationItemSpeed{0};
    engine::Vector2 handerStretchInput{0};
    engine::Vector2 handerStretchInputScale{1, 1};
    engine::Vector2 handerStretchItemSpeed{0};
    std::string bodyRotationAxisName = "CraneHorizontal";
    std::string armRotationAxisName = "CraneArmVertical";
    std::string armStretchAxisName = "CraneStretchVertical";
    std::string craneCordAxisName = "CraneCordVertical";
    engine::Ref<engine::Transform> craneCameraTarget;
    engine::Ref<engine::Transform> craneRootItem;
    engine::Ref<engine::Rigidbody> rigidbody;
    CraneCallback changeControlFinishAction;
    CraneCallback openHandersFinishAction;
    engine::Ref<engine::Transform> targetParent;
    engine::Vector3 craneItemLocalPosition{0};
    engine::Vector3 craneItemLocalRotaiton{0};
    engine::Ref<engine::Rigidbody> craneRigid;
    CraneCallback closeHandersFinishAction;

    void Start() override;
    void Update() override;

    void ChangeControl(bool isCraneMode, CraneCallback callback);
    void ChangeControl(bool isCraneMode) { ChangeControl(isCraneMode, {}); }
    void OpenHanders(CraneCallback callback);
    void OpenHanders() { OpenHanders({}); }
    void CloseHanders(CraneCallback callback);
    void CloseHanders() { CloseHanders({}); }
    void ResetJointItemActionSpeed();
    void CaculateCordLengthLimit();
    void UpdateControl();
    bool IsCraneMoveing() const;
    void ToggleMoveSound(bool play);
    // The dominance rule on one pair, in place.
    void ClampSingleInput(engine::Vector2& input) const;
    // The dead zone on one value.
    float DeadZone(float value) const;
    // Whether a fold or unfold runs now.
    bool InSequence() const { return sequenceRunning_; }

private:
    void OpenHandersFinish();
    void CloseHandersFinish();
    void ChangeControlFinish();
    void ApplyPendingChange();
    void DealCraneParent(bool detach);
    bool sequenceRunning_ = false;
    bool remembered_ = false;
    bool hasPending_ = false;
    bool pendingMode_ = false;
    CraneCallback pendingCallback_;
};
