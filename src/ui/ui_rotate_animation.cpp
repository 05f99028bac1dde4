/*
 * Plays a list of timed rotations as a chain of single tweens: Step starts one turn and its
 * completion calls StepDone, which picks the next turn, a new pass or a rest. index is the turn
 * within the pass and loopTime the passes since the last rest.
 */
#include "ui/ui_rotate_animation.h"

#include <algorithm>

#include "engine/tween/object_tweens.h"

ENGINE_COMPONENT(UIRotateAnimation, engine::Component)

void UIRotateAnimation::Describe(engine::TypeBuilder<UIRotateAnimation>& t) {
    t.Field("isAuto", &UIRotateAnimation::isAuto);
    t.Field("rotateList", &UIRotateAnimation::rotateList);
    t.Field("timeList", &UIRotateAnimation::timeList);
    t.Field("loopTimes", &UIRotateAnimation::loopTimes);
    t.Field("duraTime", &UIRotateAnimation::duraTime);
    t.Method("DoPlay", &UIRotateAnimation::DoPlay);
}

void UIRotateAnimation::Start() {
    if (isAuto) DoPlay();
}

void UIRotateAnimation::DoPlay() {
    // running_ holds either the current turn or the rest, so this one kill stops both and two
    // chains can't run side by side.
    running_.Kill();
    index = 0;
    loopTime = 0;
    Step();
}

void UIRotateAnimation::Step() {
    // Turns are the entries both lists have.
    const int count = static_cast<int>(std::min(rotateList.size(), timeList.size()));
    if (count == 0) return;
    if (index < 0 || index >= count) index = 0;
    const size_t i = static_cast<size_t>(index);
    // Fast takes the short way round: from 350 to 10 degrees it turns 20.
    running_ = engine::tween::LocalRotate(transform(), rotateList[i], timeList[i], engine::tween::RotateMode::Fast);
    // The turn outlives this component when only the component is removed: the callback checks it is still there.
    const engine::Ref<UIRotateAnimation> self(this);
    running_.SetEase(engine::tween::Ease::Linear).OnComplete([self] {
        if (UIRotateAnimation* r = self.Get()) r->StepDone();
    });
}

void UIRotateAnimation::StepDone() {
    const int count = static_cast<int>(std::min(rotateList.size(), timeList.size()));
    index += 1;
    if (index < count) {
        Step();
        return;
    }
    index = 0;
    loopTime += 1;
    // With loopTimes at 3 the third pass leads to the rest; with 0 each pass does, since the count
    // is already 1 here.
    if (loopTime >= loopTimes) {
        loopTime = 0;
        running_ = engine::tween::DelayedCall(duraTime, [this] { Step(); }, true, this);
        return;
    }
    Step();
}
