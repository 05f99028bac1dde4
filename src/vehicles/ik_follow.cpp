/*
 * Steers limbs and linkages toward other transforms, in the animator's IK pass for limbs and in
 * the frame update for plain transforms. The IK components answer a pass from their own animator
 * only, read the target's world pose at that moment and hand it over with a weight. The setters
 * merely edit the configured entries, so a change shows at the next pass. The aiming and
 * pitch-following components rewrite their own rotation from the target every frame and carry
 * nothing over from the frame before.
 */
#include "vehicles/ik_follow.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

ENGINE_RECORD(IKConfigure)
void IKConfigure::Describe(engine::RecordBuilder<IKConfigure>& r) {
    r.Field("ikActive", &IKConfigure::ikActive);
    r.Field("targetIk", &IKConfigure::targetIk);
    r.Field("positionIk", &IKConfigure::positionIk);
    r.Field("rotationIk", &IKConfigure::rotationIk);
    r.Field("targetTransform", &IKConfigure::targetTransform);
    r.Field("weight", &IKConfigure::weight);
}

ENGINE_RECORD(IKHintConfigure)
void IKHintConfigure::Describe(engine::RecordBuilder<IKHintConfigure>& r) {
    r.Field("ikActive", &IKHintConfigure::ikActive);
    r.Field("targetIkHint", &IKHintConfigure::targetIkHint);
    r.Field("targetTransform", &IKHintConfigure::targetTransform);
    r.Field("weight", &IKHintConfigure::weight);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(AnimatorIKControl, engine::Component)
void AnimatorIKControl::Describe(engine::TypeBuilder<AnimatorIKControl>& t) {
    t.Field("animator", &AnimatorIKControl::animator);
    t.Field("iKConfigures", &AnimatorIKControl::iKConfigures);
    t.Field("iKHintConfigures", &AnimatorIKControl::iKHintConfigures);
    t.Method("SetIkControlWeight", &AnimatorIKControl::SetIkControlWeight);
    t.Method("SetIkHintControlWeight", &AnimatorIKControl::SetIkHintControlWeight);
    t.Method("EnableRender", &AnimatorIKControl::EnableRender);
    t.Method("DisableRender", &AnimatorIKControl::DisableRender);
    t.Method("ToggleTargetTransformRender", &AnimatorIKControl::ToggleTargetTransformRender);
}

// Runs through the same switch as the exposed methods, so EnableRender can bring the markers back
// later.
void AnimatorIKControl::Start() { DisableRender(); }

void AnimatorIKControl::OnAnimatorIK(engine::Animator& pass) {
    engine::Animator* a = animator.Get();
    // A pass can come from another animator; answering it would set this figure's goals outside
    // its own IK pass.
    if (a == nullptr || a != &pass) return;
    for (const IKConfigure& c : iKConfigures) {
        const engine::Transform* target = c.targetTransform.Get();
        // A skipped entry sends nothing in this pass, not even a zero weight.
        if (!c.ikActive || target == nullptr) continue;
        // Position and rotation are switched separately but share one weight, so a hand can be
        // held at a place while its rotation is left to the animation.
        if (c.positionIk) {
            a->SetIKPositionWeight(c.targetIk, c.weight);
            a->SetIKPosition(c.targetIk, target->position());
        }
        if (c.rotationIk) {
            a->SetIKRotationWeight(c.targetIk, c.weight);
            a->SetIKRotation(c.targetIk, target->rotation());
        }
    }
    for (const IKHintConfigure& h : iKHintConfigures) {
        const engine::Transform* target = h.targetTransform.Get();
        if (!h.ikActive || target == nullptr) continue;
        a->SetIKHintPosition(h.targetIkHint, target->position());
        a->SetIKHintPositionWeight(h.targetIkHint, h.weight);
    }
}

void AnimatorIKControl::SetIkControlWeight(float w) {
    for (IKConfigure& c : iKConfigures) c.weight = w;
}
void AnimatorIKControl::SetTargetIkControlWeight(engine::AvatarIKGoal goal, float w) {
    for (IKConfigure& c : iKConfigures)
        if (c.targetIk == goal) c.weight = w;
}
// Every entry for the goal is redirected. A null target makes OnAnimatorIK skip those entries,
// while their weight stays stored for a later target.
void AnimatorIKControl::SetTargetIkControlTarget(engine::AvatarIKGoal goal, engine::Transform* target) {
    for (IKConfigure& c : iKConfigures)
        if (c.targetIk == goal) c.targetTransform = target;
}
void AnimatorIKControl::SetIkHintControlWeight(float w) {
    for (IKHintConfigure& h : iKHintConfigures) h.weight = w;
}
void AnimatorIKControl::SetTargetIkHintControlWeight(engine::AvatarIKHint hint, float w) {
    for (IKHintConfigure& h : iKHintConfigures)
        if (h.targetIkHint == hint) h.weight = w;
}
void AnimatorIKControl::SetTargetIkHintControlTarget(engine::AvatarIKHint hint, engine::Transform* target) {
    for (IKHintConfigure& h : iKHintConfigures)
        if (h.targetIkHint == hint) h.targetTransform = target;
}

// Works on the limb goals alone; the hint targets keep their renderers as they are.
void AnimatorIKControl::ToggleTargetTransformRender(bool on) {
    for (const IKConfigure& c : iKConfigures)
        if (engine::Transform* t = c.targetTransform.Get())
            if (auto* r = t->GetComponent<engine::MeshRenderer>()) r->SetEnabled(on);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(SetIKPosition, engine::Component)
void SetIKPosition::Describe(engine::TypeBuilder<SetIKPosition>& t) {
    t.Field("target", &SetIKPosition::target);
    t.Field("animator", &SetIKPosition::animator);
    t.Field("type", &SetIKPosition::type);
    t.Field("offset", &SetIKPosition::offset);
    t.Field("weight", &SetIKPosition::weight);
    t.Field("pos", &SetIKPosition::pos);
}

void SetIKPosition::OnAnimatorIK(engine::Animator& pass) {
    const engine::Transform* t = target.Get();
    engine::Animator* a = animator.Get();
    if (t == nullptr || a == nullptr || a != &pass) return;
    // Converted anew in each pass, so the point follows the target when it moves, turns or scales.
    pos = t->TransformPoint(offset);
    const float step = 2.0f * static_cast<float>(engine::Time::deltaTime);
    // The last step lands exactly on 1 instead of passing it. With a frame of 0.02 s the step is
    // 0.04, so a weight of 0.97 becomes 1 and not 1.01.
    weight = 1.0f - weight <= step ? 1.0f : weight + step;
    a->SetIKPositionWeight(type, weight);
    a->SetIKPosition(type, pos);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(AxisForward, engine::Component)
void AxisForward::Describe(engine::TypeBuilder<AxisForward>& t) {
    t.Field("targetTransform", &AxisForward::targetTransform);
    t.Field("rotationAdjust", &AxisForward::rotationAdjust);
}

void AxisForward::LookForwardWithAxis() {
    const engine::Transform* target = targetTransform.Get();
    if (target == nullptr) return;
    engine::Transform* self = transform();
    // The root's up is used because this object's own up already contains the roll of the last
    // frame. LookAt sets the whole rotation again, so the roll added after it does not build up;
    // in the other order it would be lost.
    self->LookAt(target->position(), self->root()->up());
    self->Rotate(engine::Vector3(0, 0, 1), rotationAdjust, engine::Space::Self);
}

// When neither place has a match, the target already set is kept.
void AxisForward::AutoFindTarget() {
    const std::string name = gameObject()->name() + "Target";
    engine::Transform* found = transform()->Find(name);
    if (found == nullptr && transform()->parent()) found = transform()->parent()->Find(name);
    if (found) targetTransform = found;
}

// Gives the target the name that AutoFindTarget searches for, so the pair can be found again by
// name.
void AxisForward::RenameTarget() {
    if (engine::Transform* t = targetTransform.Get()) t->gameObject()->SetName(gameObject()->name() + "Target");
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(RotateFollow, engine::Component)
void RotateFollow::Describe(engine::TypeBuilder<RotateFollow>& t) { t.Field("target", &RotateFollow::target); }

void RotateFollow::Update() {
    const engine::Transform* t = target.Get();
    if (t == nullptr) return;
    // Rewriting all three angles also clears any local yaw or roll set elsewhere.
    transform()->SetLocalEulerAngles({t->eulerAngles().x, 0, 0});
}
