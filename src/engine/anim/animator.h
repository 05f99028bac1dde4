#pragma once
// Animator: plays the states of an animator controller on the transforms below its object. Every frame (the
// frame's animation phase, scaled time x speed x the state's speed) it checks the controller's transitions,
// advances the current state (looping or holding its clip's end), fires the clip's events it passed (SendMessage
// of the method on this object, the arg as a string) and poses the transforms; during a cross-fade the two
// states blend from the old to the new over the fade's duration, and the new state is current once it ends.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Transform;

class Animator : public Component {
    ENGINE_TYPE(Animator)
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;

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

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        std::string name;
        const AnimatorState* state = nullptr;
        float time = 0;
    };
    void Start(Playing& p, std::string_view state);
    void CheckTransitions();
    void FireEvents(const Playing& p, float from, float to);
    void Pose();
    Transform* Target(const std::string& path);
    float ClipTime(const Playing& p) const;

    Playing current_, next_;
    float fade_ = 0, fadeTime_ = 0;
    std::map<std::string, float, std::less<>> params_;
    std::map<std::string, Ref<Transform>, std::less<>> targets_;
    std::shared_ptr<const AnimatorController> initialised_;
};

}  // namespace engine
