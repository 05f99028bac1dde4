#pragma once
// Turns its object through a list of rotations for ever, each in its own time (linear, the short way, on game
// time); after every `loopTimes` passes it rests `duraTime` seconds of real time.
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/tween/tween.h"

class UIRotateAnimation : public engine::Component {
    ENGINE_TYPE(UIRotateAnimation)

    bool isAuto = true;
    std::vector<engine::Vector3> rotateList;  // local Euler angles to turn to, in order
    std::vector<float> timeList;              // seconds of each turn
    int loopTimes = 0;                        // passes between rests
    float duraTime = 0;                       // the rest, in seconds of real time
    int index = 0;
    int loopTime = 0;

    // Starts the sequence again from its first turn.
    void DoPlay();
    void Start() override;

private:
    void Step();
    void StepDone();
    engine::tween::TweenHandle running_;
};
