#pragma once
// Animator: plays the states of an animator controller on the transforms below its object. Every frame (the
// frame's animation phase, scaled time x speed x the state's speed) it checks the controller's transitions,
// advances the current state (looping or holding its clip's end), fires the clip's events it passed (SendMessage
// of the method on this object, the arg as a string) and poses the transforms; during a cross-fade the two
// states blend from the old to the new over the fade's duration, and the new state is current once it ends.
//
// Inverse kinematics: after posing, the animator runs its IK pass. Every goal and hint weight starts the pass at
// 0; each enabled component of the animator's object that is an IKPassReceiver is called (component order) and
// sets the goals it wants (SetIKPosition / SetIKPositionWeight, rotations, hints). Then every limb whose bones are
// set (the fields leftFoot, rightFoot, leftHand, rightHand: upper, middle and end bone) and whose goal has a
// position weight is solved with the two-bone solver; a rotation weight then turns the end bone toward the goal
// rotation. Bones the clips do not animate are put back to their pose from before the last IK pass first, so
// the pass never builds on its own result.
#include <array>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/base/math.h"

namespace engine {

class Transform;
class Animator;

// Limb goals and hints, numbered as content writes them.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class AvatarIKHint { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };

// The three bones of one limb (any bone may be left empty: that limb is then not solved).
struct IKLimb {
    Ref<Transform> upper, middle, end;
    static void Describe(RecordBuilder<IKLimb>& r);
};

// Implemented by components that set IK goals; the animator on the same object calls it in its IK pass.
class IKPassReceiver {
public:
    virtual ~IKPassReceiver() = default;
    virtual void OnAnimatorIK(Animator& animator) = 0;
};

class Animator : public Component {
    ENGINE_TYPE(Animator)
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;
    IKLimb leftFoot, rightFoot, leftHand, rightHand;  // indexed by AvatarIKGoal

    // Starts a state at once (time 0) / cross-fades to it over `duration` seconds; an unknown state is logged.
    void Play(std::string_view state);
    // Starts a state at a share of its clip (0 start, 0.5 half way).
    void Play(std::string_view state, float normalizedTime);
    void CrossFade(std::string_view state, float duration);
    // The current state (the old one while a cross-fade runs) and whether it has that name.
    const std::string& currentStateName() const { return current_.name; }
    bool IsInState(std::string_view state) const { return current_.name == state; }
    // The state playing now: the cross-fade's target while one runs, else the current state.
    bool IsPlaying(std::string_view state) const;
    bool isInTransition() const { return !next_.name.empty(); }
    // Seconds into the current state / its share of the clip (loops count up: 2.5 = half way, third time).
    float stateTime() const { return current_.time; }
    float normalizedTime() const;

    void SetFloat(std::string_view name, float v);
    void SetInteger(std::string_view name, int v);
    void SetBool(std::string_view name, bool v);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    // Advances by dt seconds (the frame's system calls it with the scaled frame time).
    void Evaluate(float dt);

    // IK goals and hints for the current pass (weights clamped to 0..1). Goals are world positions and rotations.
    void SetIKPosition(AvatarIKGoal goal, Vector3 position);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKHintPosition(AvatarIKHint hint, Vector3 position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].positionWeight; }
    Quaternion GetIKRotation(AvatarIKGoal goal) const { return goals_[Index(goal)].rotation; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].rotationWeight; }
    Vector3 GetIKHintPosition(AvatarIKHint hint) const { return hints_[Index(hint)].position; }
    float GetIKHintPositionWeight(AvatarIKHint hint) const { return hints_[Index(hint)].weight; }
    // The IK pass (the frame's system runs it right after Evaluate).
    void RunIKPass();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        std::string name;
        const AnimatorState* state = nullptr;
        float time = 0;
    };
    void BeginState(Playing& p, std::string_view state);
    void CheckTransitions();
    void FireEvents(const Playing& p, float from, float to);
    void Pose();
    Transform* Target(const std::string& path);
    float ClipTime(const Playing& p) const;

    struct Goal {
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        float positionWeight = 0, rotationWeight = 0;
    };
    struct Hint {
        Vector3 position{0};
        float weight = 0;
    };
    // What the IK pass last wrote to one limb's bones and what they held before it.
    struct LimbMemory {
        std::array<Quaternion, 3> before{}, written{};
        std::array<Transform*, 3> bones{};
        bool valid = false;
        Vector3 bend{0};
    };
    template <class E> static int Index(E e) { return std::clamp(static_cast<int>(e), 0, 3); }
    const IKLimb& Limb(int i) const;

    std::array<Goal, 4> goals_{};
    std::array<Hint, 4> hints_{};
    std::array<LimbMemory, 4> limbMemory_{};
    Playing current_, next_;
    float fade_ = 0, fadeTime_ = 0;
    std::map<std::string, float, std::less<>> params_;
    std::map<std::string, Ref<Transform>, std::less<>> targets_;
    std::shared_ptr<const AnimatorController> initialised_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AvatarIKGoal, "LeftFoot", "RightFoot", "LeftHand", "RightHand");
ENGINE_ENUM_NAMES(engine::AvatarIKHint, "LeftKnee", "RightKnee", "LeftElbow", "RightElbow");
