#pragma once
// Makes a button swell while pressed: pointer down scales it to scaleTarget, pointer up or leaving the button
// scales it back to oldScale, each over tweenTime with the ease, on real time (also while the game is paused).
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_data.h"

class ButtonScaleTween : public engine::Component,
                         public engine::ui::IPointerDownHandler,
                         public engine::ui::IPointerUpHandler,
                         public engine::ui::IPointerExitHandler {
    ENGINE_TYPE(ButtonScaleTween)

    engine::Vector3 scaleTarget{1.1f, 1.1f, 1.1f};
    float tweenTime = 0.3f;
    engine::tween::Ease ease = engine::tween::Ease::OutExpo;
    engine::Vector3 oldScale{1, 1, 1};

    void OnPointerDown(const engine::ui::PointerEventData& e) override;
    void OnPointerUp(const engine::ui::PointerEventData& e) override;
    void OnPointerExit(const engine::ui::PointerEventData& e) override;

private:
    void ScaleTo(engine::Vector3 scale);
    engine::tween::TweenHandle running_;
};
