#pragma once
// The settle-and-click step of the windowed test hosts, counted in frames: a screen is waited for until it has held
// still for a while, its picture is saved, then it is clicked (again when a click changed nothing) until it is left.

namespace parksim::testing {

enum class StepAction {
    Wait,     // not ready, or still settling
    Leave,    // a click was made and the screen is left: on to the next step
    Picture,  // save this frame's picture (the click follows in a later frame)
    Click,    // click now: no click was made yet, or the last one is old and changed nothing
};

// This frame of one step. `readySince` is the frame `ready` began to hold (-1 while it does not), `clickedAt` the
// frame of the step's last click (-1 before it), `shot` whether its picture is saved; the host resets all three
// when it moves on. A step without a picture (`picture` false) clicks as soon as it has settled.
inline StepAction SettleStep(long frame, bool ready, bool left, bool picture, long settleFrames, long retryFrames,
                             long& readySince, long clickedAt, bool& shot) {
    if (left && clickedAt >= 0) return StepAction::Leave;
    if (!ready) {
        readySince = -1;
        return StepAction::Wait;
    }
    if (readySince < 0) readySince = frame;
    if (frame - readySince < settleFrames) return StepAction::Wait;
    if (picture && !shot) {
        shot = true;
        return StepAction::Picture;
    }
    if (clickedAt < 0 || frame - clickedAt > retryFrames) return StepAction::Click;
    return StepAction::Wait;
}

}  // namespace parksim::testing
