/*
 * Turns pointer events on a button into scale motions. The three handlers go through ScaleTo,
 * which keeps the current motion in running_ so that the next one can stop it.
 */
#include "core/button_scale_tween.h"

#include "engine/tween/object_tweens.h"
#include "ui/tween_enum_names.h"

ENGINE_COMPONENT(ButtonScaleTween, engine::Component)

void ButtonScaleTween::Describe(engine::TypeBuilder<ButtonScaleTween>& t) {
    t.Field("scaleTarget", &ButtonScaleTween::scaleTarget);
    t.Field("tweenTime", &ButtonScaleTween::tweenTime);
    t.Field("ease", &ButtonScaleTween::ease);
    t.Field("oldScale", &ButtonScaleTween::oldScale);
}

void ButtonScaleTween::ScaleTo(engine::Vector3 scale) {
    // The new motion replaces a running one, so a quick release does not fight the press.
    running_.Kill();
    running_ = engine::tween::Scale(transform(), scale, tweenTime);
    running_.SetEase(ease).SetUpdate(true);
}

void ButtonScaleTween::OnPointerDown(const engine::ui::PointerEventData&) { ScaleTo(scaleTarget); }
void ButtonScaleTween::OnPointerUp(const engine::ui::PointerEventData&) { ScaleTo(oldScale); }
// A press can end by sliding off the button. If a release arrives as well, the second motion aims
// at oldScale again.
void ButtonScaleTween::OnPointerExit(const engine::ui::PointerEventData&) { ScaleTo(oldScale); }
