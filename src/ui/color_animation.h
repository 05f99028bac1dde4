#pragma once
// A colour-cycling decoration: tweens a float parameter from startValue to endValue on unscaled time (so it keeps
// going while the game is paused) and gives its graphic the colour of a gradient at that parameter. It starts by
// itself when the component starts; StartTween restarts it from the start value, EndTween stops it where it is.
#include "engine/base/curves.h"
#include "engine/core/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine::ui {
class Graphic;
}

class ColorAnimation : public engine::Component {
    ENGINE_TYPE(ColorAnimation)

    float delay = 0;
    float duration = 1;
    engine::Ref<engine::ui::Graphic> item;
    float currentValue = 0;
    float startValue = 0, endValue = 1;
    engine::tween::Ease easeType = engine::tween::Ease::Linear;
    int loopCount = -1;  // -1: endless
    engine::tween::LoopType loopType = engine::tween::LoopType::Restart;
    engine::Gradient colorGradient;

    void Start() override { StartTween(); }
    void OnDestroy() override { EndTween(); }
    void StartTween();
    void EndTween();
    // The graphic takes the gradient's colour at currentValue.
    void FreshColor();

private:
    engine::tween::TweenHandle tween_;
};
