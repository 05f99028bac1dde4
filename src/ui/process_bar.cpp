/*
 * Moves a shown value toward a target and writes it to whichever indicators are set. Fill snaps
 * and stores the target, Refresh advances currentProces by one step, and Show turns the result
 * into fill, position, rotation, scale, alpha and colour. Update repeats Refresh every frame while
 * tweening is on, and otherwise only when the shown value differs from the target.
 */
#include "ui/process_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

ENGINE_COMPONENT(ProcessBar, engine::Component)

void ProcessBar::Describe(engine::TypeBuilder<ProcessBar>& t) {
    t.Field("currentProces", &ProcessBar::currentProces);
    t.Field("targetProcess", &ProcessBar::targetProcess);
    t.Field("withoutTween", &ProcessBar::withoutTween);
    t.Field("useLerp", &ProcessBar::useLerp);
    t.Field("tweenMoveSpeed", &ProcessBar::tweenMoveSpeed);
    t.Field("unit", &ProcessBar::unit);
    t.Field("slotImage", &ProcessBar::slotImage);
    t.Field("fillAcountRange", &ProcessBar::fillAcountRange);
    t.Field("positionIndicator", &ProcessBar::positionIndicator);
    t.Field("startPosition", &ProcessBar::startPosition);
    t.Field("endPosition", &ProcessBar::endPosition);
    t.Field("rotationIndicator", &ProcessBar::rotationIndicator);
    t.Field("startEuler", &ProcessBar::startEuler);
    t.Field("endEuler", &ProcessBar::endEuler);
    t.Field("scaleIndicator", &ProcessBar::scaleIndicator);
    t.Field("startScale", &ProcessBar::startScale);
    t.Field("endScale", &ProcessBar::endScale);
    t.Field("colorIndication", &ProcessBar::colorIndication);
    t.Field("startColor", &ProcessBar::startColor);
    t.Field("endColor", &ProcessBar::endColor);
    t.Field("followImg", &ProcessBar::followImg);
    t.Field("soltRectTransform", &ProcessBar::soltRectTransform);
    t.Field("soltWidth", &ProcessBar::soltWidth);
    t.Field("canvasGroupAlphaIndication", &ProcessBar::canvasGroupAlphaIndication);
    t.Field("alphaValues", &ProcessBar::alphaValues);
    t.Method("Fill", static_cast<void (ProcessBar::*)(float)>(&ProcessBar::Fill));
}

void ProcessBar::Fill(float value) {
    // A NaN or infinite target would spread into currentProces through the tween, so it is refused
    // before anything changes and the bar keeps its last target.
    if (!std::isfinite(value)) {
        engine::LogWarning("ProcessBar: ignored the value " + engine::text::FormatFloat(value), this);
        return;
    }
    // Written as a negation so that a NaN unit is replaced too, along with zero and negative ones;
    // the division below relies on it.
    if (!(unit > 0)) unit = 0.001f;
    const float steps = value / unit;  // single precision: 0.0025 → 2 units, 0.0035 → 4 units
    // With unit 0.25, a value of 0.6 is 2.4 steps, rounds to 2 and gives 0.5. The target is not
    // limited to 0..1; only Show clamps.
    targetProcess = unit * static_cast<float>(engine::text::RoundHalfEven(static_cast<double>(steps)));
    Refresh();
}

void ProcessBar::Fill(ProcessBar* bar, float value) {
    if (bar) bar->Fill(value);
}

void ProcessBar::Fill(const std::vector<engine::Ref<ProcessBar>>& bars, float value) {
    for (const auto& b : bars) Fill(b.Get(), value);
}

void ProcessBar::Fill(const std::vector<ProcessBar*>& bars, float value) {
    for (ProcessBar* b : bars) Fill(b, value);
}

void ProcessBar::Refresh() {
    // An Update that comes before the first Fill also takes this branch and settles on the initial
    // target, so a later Fill tweens from there.
    if (currentProces < 0 || withoutTween) {
        currentProces = targetProcess;
    } else {
        // At the default speed of 100, a 0.02 s frame gives a step of 2, more than the whole 0..1
        // range; a speed of 0.5 gives 0.01.
        const float step = tweenMoveSpeed * static_cast<float>(engine::Time::unscaledDeltaTime);
        const float d = targetProcess - currentProces;
        if (useLerp) {
            // The clamp stops a long frame from overshooting. With a step of 0.1, a gap of 0.5
            // shrinks by 0.05 this frame, then by less each time.
            currentProces += d * std::clamp(step, 0.0f, 1.0f);
        } else if (std::fabs(d) <= step) {
            // Landing exactly on the target keeps the value from swinging around it: a gap of
            // 0.004 with a step of 0.01 ends here.
            currentProces = targetProcess;
        } else {
            currentProces += d >= 0 ? step : -step;
        }
    }
    Show(currentProces);
}

void ProcessBar::Update() {
    // The initial -1 differs from the default target 0, so an untweened bar is still drawn once
    // without a Fill.
    if (!withoutTween || currentProces != targetProcess) Refresh();
}

void ProcessBar::Show(float value) {
    // Clamping lets NaN through, hence the separate test.
    const float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    auto lerp3 = [v](engine::Vector3 a, engine::Vector3 b) { return a + v * (b - a); };
    engine::ui::Image* slot = slotImage.Get();
    // The range may be partial or reversed: from 0.25 to 0.75, a value of 0.2 gives 0.35.
    if (slot) slot->fillAmount = fillAcountRange.x + v * (fillAcountRange.y - fillAcountRange.x);
    if (engine::Transform* t = positionIndicator.Get()) t->SetLocalPosition(lerp3(startPosition, endPosition));
    // Angles are blended per component, not along the shortest turn: from 350 to 10 the halfway
    // point is 180.
    if (engine::Transform* t = rotationIndicator.Get()) t->SetLocalEulerAngles(lerp3(startEuler, endEuler));
    if (engine::Transform* t = scaleIndicator.Get()) t->SetLocalScale(lerp3(startScale, endScale));
    if (engine::ui::CanvasGroup* g = canvasGroupAlphaIndication.Get())
        g->alpha = alphaValues.x + v * (alphaValues.y - alphaValues.x);
    if (engine::ui::Image* img = colorIndication.Get()) {
        const engine::Color& a = startColor;
        const engine::Color& b = endColor;
        // Alpha is blended as well, so leaving both colours at their defaults makes the image
        // fully transparent.
        img->color = engine::Color(a.r + v * (b.r - a.r), a.g + v * (b.g - a.g), a.b + v * (b.b - a.b),
                                   a.a + v * (b.a - a.a));
    }
    if (engine::Transform* follow = followImg.Get(); follow && slot) {
        if (!soltRectTransform) soltRectTransform = dynamic_cast<engine::ui::RectTransform*>(slot->transform());
        follow->SetPosition({startPosition.x, 0, 0});
    }
}
