/*
 * Runs one float through a tween and turns it into a colour: each step stores the value in
 * currentValue, and FreshColor evaluates the gradient there. The tween lives in tween_, which
 * StartTween replaces and EndTween clears.
 */
#include "ui/color_animation.h"

#include "engine/tween/object_tweens.h"
#include "engine/ui/graphic.h"
#include "ui/tween_enum_names.h"

ENGINE_COMPONENT(ColorAnimation, engine::Component)

void ColorAnimation::Describe(engine::TypeBuilder<ColorAnimation>& t) {
    t.Field("delay", &ColorAnimation::delay);
    t.Field("duration", &ColorAnimation::duration);
    t.Field("item", &ColorAnimation::item);
    t.Field("currentValue", &ColorAnimation::currentValue);
    t.Field("startValue", &ColorAnimation::startValue);
    t.Field("endValue", &ColorAnimation::endValue);
    t.Field("easeType", &ColorAnimation::easeType);
    t.Field("loopCount", &ColorAnimation::loopCount);
    t.Field("loopType", &ColorAnimation::loopType);
    t.Field("colorGradient", &ColorAnimation::colorGradient);
    t.Method("StartTween", &ColorAnimation::StartTween);
    t.Method("EndTween", &ColorAnimation::EndTween);
    t.Method("FreshColor", &ColorAnimation::FreshColor);
}

void ColorAnimation::StartTween() {
    // Without this, the earlier tween would go on writing currentValue alongside the new one.
    EndTween();
    currentValue = startValue;
    // Paints the start colour at once, so it already shows while the delay runs.
    FreshColor();
    // The callback goes through a Ref, so a step after the component is gone does nothing.
    const engine::Ref<ColorAnimation> self(this);
    tween_ = engine::tween::Float(startValue, endValue, duration,
                                  [self](float v) {
                                      if (ColorAnimation* c = self.Get()) {
                                          c->currentValue = v;
                                          c->FreshColor();
                                      }
                                  },
                                  this);
    tween_.SetLoops(loopCount, loopType).SetEase(easeType).SetDelay(delay).SetUpdate(true);
}

void ColorAnimation::EndTween() {
    // The first StartTween gets here with a default handle, so Kill must accept one.
    tween_.Kill(false);
    tween_ = {};
}

void ColorAnimation::FreshColor() {
    if (engine::ui::Graphic* g = item.Get()) g->color = colorGradient.Evaluate(currentValue);
}
