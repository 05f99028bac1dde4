#pragma once
// The water-pipe puzzle of a crane level. This version counts finished slots and runs the water as a timed stand-in:
// StartFluid posts "EndSimulateFluid" after fluidDuration seconds of real time, travelling the camera path when one
// is set. The level clock runs until CheckFinish holds.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

class AnimatorViewTargetPath;

class PipeMissionManager : public engine::Component {
    ENGINE_TYPE(PipeMissionManager)
    int currentFinishMissionCount = 0;  // slots finished
    int totalMissionCount = 0;          // slots of the level
    float fluidDuration = 3;            // seconds of real time the water runs
    engine::Ref<AnimatorViewTargetPath> fluidViewTargetPath;  // the camera path of the water run

    // Whether every slot is finished.
    bool CheckFinish() const { return currentFinishMissionCount >= totalMissionCount; }
    // Builds the level's layout (nothing to build in this version).
    void Load();
    // Pins the camera path (nothing to pin without pieces).
    void SetViewPathPosition();
    // Lets the water run; a new run replaces a running one.
    void StartFluid();
    // Whether the water runs now.
    bool IsFluiding() const { return static_cast<bool>(run_); }

private:
    engine::tween::TweenHandle run_;
};
