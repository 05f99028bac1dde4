#pragma once
// Components that keep figures and linkages on moving parts.
//   AnimatorIKControl: in its animator's IK pass, puts the listed limb goals (hands, feet) on their target
//     transforms (position and, when asked, rotation) and the listed hints (elbows, knees) on theirs; the goal
//     targets' marker meshes are hidden when it starts.
//   SetIKPosition: one limb goal on a point given in a target's local space, blended in over half a second
//     (weight 0 -> 1 at 2 per second) every time the component is enabled.
//   AxisForward: every frame looks at its target with the hierarchy root's up, then rolls rotationAdjust degrees
//     about its own forward (a hydraulic cylinder aimed at its piston).
//   RotateFollow: every frame its local Euler angles become (the target's world pitch, 0, 0).
// All of them do nothing while their target (or animator) is missing or destroyed.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"

namespace engine {
class Transform;
}

struct IKConfigure {
    bool ikActive = false;
    engine::AvatarIKGoal targetIk = engine::AvatarIKGoal::LeftFoot;
    bool positionIk = true;
    bool rotationIk = true;
    engine::Ref<engine::Transform> targetTransform;
    float weight = 1;
    static void Describe(engine::RecordBuilder<IKConfigure>& r);
};

struct IKHintConfigure {
    bool ikActive = false;
    engine::AvatarIKHint targetIkHint = engine::AvatarIKHint::LeftKnee;
    engine::Ref<engine::Transform> targetTransform;
    float weight = 1;
    static void Describe(engine::RecordBuilder<IKHintConfigure>& r);
};

class AnimatorIKControl : public engine::Component, public engine::IKPassReceiver {
    ENGINE_TYPE(AnimatorIKControl)
public:
    engine::Ref<engine::Animator> animator;
    std::vector<IKConfigure> iKConfigures;
    std::vector<IKHintConfigure> iKHintConfigures;

    void Start() override;
    void OnAnimatorIK(engine::Animator& pass) override;

    void SetIkControlWeight(float w);
    void SetTargetIkControlWeight(engine::AvatarIKGoal goal, float w);
    void SetTargetIkControlTarget(engine::AvatarIKGoal goal, engine::Transform* target);
    void SetIkHintControlWeight(float w);
    void SetTargetIkHintControlWeight(engine::AvatarIKHint hint, float w);
    void SetTargetIkHintControlTarget(engine::AvatarIKHint hint, engine::Transform* target);
    void EnableRender() { ToggleTargetTransformRender(true); }
    void DisableRender() { ToggleTargetTransformRender(false); }
    // Shows or hides the mesh renderer of each limb goal's target (targets that have one).
    void ToggleTargetTransformRender(bool on);
};

class SetIKPosition : public engine::Component, public engine::IKPassReceiver {
    ENGINE_TYPE(SetIKPosition)
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Animator> animator;
    engine::AvatarIKGoal type = engine::AvatarIKGoal::LeftFoot;
    engine::Vector3 offset{0};
    float weight = 0;
    engine::Vector3 pos{0};

    void OnEnable() override { weight = 0; }
    void OnAnimatorIK(engine::Animator& pass) override;
};

class AxisForward : public engine::Component {
    ENGINE_TYPE(AxisForward)
public:
    engine::Ref<engine::Transform> targetTransform;
    float rotationAdjust = 0;

    void Update() override { LookForwardWithAxis(); }
    void LookForwardWithAxis();
    // Authoring: the child named as this object + "Target", else the parent's child of that name.
    void AutoFindTarget();
    // Authoring: names the target as this object + "Target".
    void RenameTarget();
};

class RotateFollow : public engine::Component {
    ENGINE_TYPE(RotateFollow)
public:
    engine::Ref<engine::Transform> target;

    void Update() override;
};
