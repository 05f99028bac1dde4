/*
 * Animates one property of its object (position, scale, rotation, rect size, colour, group alpha,
 * image fill or gradient position) between authored show-start, show-target and hide values. Show
 * and Hide go through Play and MakeTween, and the tween's completion calls TweenOver, which runs
 * the callbacks, switches rootTarget and may start the next named group. SetShow, SetTarget and
 * SetHide write a value without a tween through Jump. Both paths share the isShow and isHide
 * flags. Enabled components stand in a static registry, which the by-name calls walk through
 * ForEachNamed.
 */
#include "ui/ui_tween.h"

#include <algorithm>
#include <utility>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/value.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Varnel::Widget {

ENGINE_COMPONENT(UITween, engine::Component)

void UITween::Describe(engine::TypeBuilder<UITween>& t) {
    t.Field("tweenType", &UITween::tweenType);
    t.Field("tweenName", &UITween::tweenName);
    t.Field("showTime", &UITween::showTime);
    t.Field("hideTime", &UITween::hideTime);
    t.Field("showDelayTime", &UITween::showDelayTime);
    t.Field("hideDelayTime", &UITween::hideDelayTime);
    t.Field("showEase", &UITween::showEase);
    t.Field("useShowAnmation", &UITween::useShowAnmation);
    t.Field("useHideAnmation", &UITween::useHideAnmation);
    t.Field("showAnimationCurve", &UITween::showAnimationCurve);
    t.Field("hideAnimationgCurve", &UITween::hideAnimationgCurve);
    t.Field("hideEase", &UITween::hideEase);
    t.Field("ignoreTimeScale", &UITween::ignoreTimeScale);
    t.Field("showLoopTime", &UITween::showLoopTime);
    t.Field("showLoopType", &UITween::showLoopType);
    t.Field("hideLoopTime", &UITween::hideLoopTime);
    t.Field("hideLoopType", &UITween::hideLoopType);
    t.Field("autoPlay", &UITween::autoPlay);
    t.Field("autoPlayThisID", &UITween::autoPlayThisID);
    // Awake sets this back to false, so an authored true does not last.
    t.Field("isTweening", &UITween::isTweening);
    t.Field("isRelated", &UITween::isRelated);
    t.Field("isHideFromTarget", &UITween::isHideFromTarget);
    t.Field("isTransfromPosition", &UITween::isTransfromPosition);
    t.Field("isSprite", &UITween::isSprite);
    t.Field("isShow", &UITween::isShow);
    t.Field("isHide", &UITween::isHide);
    t.Field("useTweenOverCall", &UITween::useTweenOverCall);
    t.Field("ShowOverNextIDToPlayer", &UITween::ShowOverNextIDToPlayer);
    t.Field("HideOverNextIDToPlayer", &UITween::HideOverNextIDToPlayer);
    t.Field("ShowOverNextIDToPlayerDelay", &UITween::ShowOverNextIDToPlayerDelay);
    t.Field("HideOverNextIDToPlayerDelay", &UITween::HideOverNextIDToPlayerDelay);
    t.Field("showOverIsUseShow", &UITween::showOverIsUseShow);
    t.Field("HideOverIsUseShow", &UITween::HideOverIsUseShow);
    t.Field("showStartPosition", &UITween::showStartPosition);
    t.Field("showTargetPosition", &UITween::showTargetPosition);
    t.Field("hidePosition", &UITween::hidePosition);
    t.Field("showStartAngle", &UITween::showStartAngle);
    t.Field("showTargetAngle", &UITween::showTargetAngle);
    t.Field("hideAngle", &UITween::hideAngle);
    t.Field("showStartScale", &UITween::showStartScale);
    t.Field("showTargetScale", &UITween::showTargetScale);
    t.Field("hideScale", &UITween::hideScale);
    t.Field("showStartSize", &UITween::showStartSize);
    t.Field("showTargetSize", &UITween::showTargetSize);
    t.Field("hideSize", &UITween::hideSize);
    t.Field("showStartColor", &UITween::showStartColor);
    t.Field("showTargetColor", &UITween::showTargetColor);
    t.Field("hideColor", &UITween::hideColor);
    t.Field("startAlpha", &UITween::startAlpha);
    t.Field("showTargetAlpha", &UITween::showTargetAlpha);
    t.Field("hideAlpha", &UITween::hideAlpha);
    t.Field("startFillAmont", &UITween::startFillAmont);
    t.Field("showTargetFillAmont", &UITween::showTargetFillAmont);
    t.Field("hideFillAmont", &UITween::hideFillAmont);
    t.Field("colorGradient", &UITween::colorGradient);
    t.Field("currentGradient", &UITween::currentGradient);
    t.Field("showStartColorGradient", &UITween::showStartColorGradient);
    t.Field("showTargetColorGradient", &UITween::showTargetColorGradient);
    t.Field("hideColorGradient", &UITween::hideColorGradient);
    t.Field("hideActive", &UITween::hideActive);
    t.Field("showActive", &UITween::showActive);
    t.Field("rootTarget", &UITween::rootTarget);
    t.Field("m_handler", &UITween::m_handler);
    t.Field("TweenStartEvent", &UITween::TweenStartEvent);
    t.Field("TweenOverEvent", &UITween::TweenOverEvent);

    t.Method("Show", &UITween::Show);
    t.Method("Hide", &UITween::Hide);
    t.Method("SetShow", &UITween::SetShow);
    t.Method("SetTarget", &UITween::SetTarget);
    t.Method("SetHide", &UITween::SetHide);
    t.Method("TweenOver", &UITween::TweenOver);
    t.Method("SetActive", &UITween::SetActive);
    t.Method("ShowAllThisName", &UITween::ShowAllThisName);
    t.Method("HideAllThisName", &UITween::HideAllThisName);
    t.Method("ShowUIByName", &UITween::ShowUIByName);
    t.Method("HideUIByName", &UITween::HideUIByName);
    t.Method("SetUIShowByName", &UITween::SetUIShowByName);
    t.Method("SetUITargetByName", &UITween::SetUITargetByName);
    t.Method("SetUIHideByName", &UITween::SetUIHideByName);
    t.Method("ShowOverPlayNextTween", &UITween::ShowOverPlayNextTween);
    t.Method("HideOverPlayNextTween", &UITween::HideOverPlayNextTween);
    t.Method("CheckAndAddCanvasGroup", &UITween::CheckAndAddCanvasGroup);
    // This method and the three below share their names with overloads that take a TweenList, so
    // the casts pick the ones without arguments.
    t.Method("UpdateCurrentGradientColorValue",
             static_cast<void (UITween::*)()>(&UITween::UpdateCurrentGradientColorValue));
    t.Method("UpdateShowStartValue", static_cast<void (UITween::*)()>(&UITween::UpdateShowStartValue));
    t.Method("UpdateTargetValue", static_cast<void (UITween::*)()>(&UITween::UpdateTargetValue));
    t.Method("UpdateHideValue", static_cast<void (UITween::*)()>(&UITween::UpdateHideValue));
}

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using engine::tween::TweenHandle;
using engine::tween::TweenManager;

// Value slots by state: 0 show start, 1 show target, 2 hide.
constexpr Vector3 UITween::* kPosition[3] = {&UITween::showStartPosition, &UITween::showTargetPosition,
                                             &UITween::hidePosition};
constexpr Vector3 UITween::* kAngle[3] = {&UITween::showStartAngle, &UITween::showTargetAngle, &UITween::hideAngle};
constexpr Vector3 UITween::* kScale[3] = {&UITween::showStartScale, &UITween::showTargetScale, &UITween::hideScale};
constexpr Vector2 UITween::* kSize[3] = {&UITween::showStartSize, &UITween::showTargetSize, &UITween::hideSize};
constexpr Color UITween::* kColor[3] = {&UITween::showStartColor, &UITween::showTargetColor, &UITween::hideColor};
constexpr float UITween::* kAlpha[3] = {&UITween::startAlpha, &UITween::showTargetAlpha, &UITween::hideAlpha};
constexpr float UITween::* kFill[3] = {&UITween::startFillAmont, &UITween::showTargetFillAmont,
                                       &UITween::hideFillAmont};
constexpr float UITween::* kGradient[3] = {&UITween::showStartColorGradient, &UITween::showTargetColorGradient,
                                           &UITween::hideColorGradient};
// ApplyValues, CaptureValue and MakeTween use these as indexes into the tables above, so the
// tables must keep the same order. With uiScale, index 2 means hideScale.
constexpr int kShowStart = 0;
constexpr int kShowTarget = 1;
constexpr int kHideValue = 2;

// The kill key of a component's own tweens (one address whatever base the pointer was taken through).
const void* KeyOf(const engine::Component* c) { return static_cast<const void*>(c); }

// Re-keys a property tween to its component, so a jump of one kind does not stop the tweens another component
// runs on the same object; the link made by Prop still stops it silently once the component is gone.
TweenHandle KeyToComponent(TweenHandle h, const engine::Component* c) {
    // The Ref lets the tween ask whether the component still lives without touching a dead
    // pointer.
    engine::Ref<const engine::Component> ref(c);
    h.SetTarget(KeyOf(c), [ref] { return static_cast<bool>(ref); });
    return h;
}

void ClearRegistry(engine::Engine&) { UITween::totalTweenList().clear(); }

// The registry holds handles into one engine's objects; a new engine starts with an empty one.
const engine::EngineModuleRegistrar kRegistryModule({"ui_tween", 900, ClearRegistry, ClearRegistry});

}  // namespace

// The list is built on first use, so it exists whichever file's static objects ask for it first.
UITween::TweenList& UITween::totalTweenList() {
    static TweenList list;
    return list;
}

// ---- lifecycle ----

void UITween::Awake() {
    // SetActive then puts rootTarget in the activity that fits the authored isShow and isHide,
    // before a tween has run.
    isTweening = false;
    SetActive();
}

void UITween::OnEnable() {
    TweenList& list = totalTweenList();
    MorvelMethod::ClearNullItem(list);
    // The flag keeps a component from entering the list twice, which would make a by-name call
    // play it twice.
    if (!registered_) {
        list.emplace_back(this);
        registered_ = true;
    }
}

void UITween::OnDisable() {
    TweenList& list = totalTweenList();
    // Dead entries go together with this one. A disabled component is therefore out of reach of
    // the by-name calls until OnEnable adds it again.
    std::erase_if(list, [this](const engine::Ref<UITween>& r) { return !r || r.Get() == this; });
    registered_ = false;
}

void UITween::Start() {
    // autoPlay starts this component alone, autoPlayThisID the whole group with its name. With
    // both set, the second Show replaces the tween of the first.
    if (autoPlay) Show();
    if (autoPlayThisID) ShowTween(tweenName, true);
}

// A killed tween does not complete, so TweenOver is not called from here.
void UITween::OnDestroy() { waitForDestroyTweener.Kill(); }

// ---- component look-ups ----

engine::ui::RectTransform* UITween::Rect() {
    // A plain transform makes the cast give null. Position then falls back to the local position,
    // and the rect size kind has nothing to work on.
    if (!rectTransform) rectTransform = dynamic_cast<engine::ui::RectTransform*>(transform());
    return rectTransform.Get();
}

engine::ui::Graphic* UITween::GraphicComponent() {
    // This accepts a graphic of whatever kind the object has, while ImageComponent below needs an
    // Image, since the fill amount belongs to that type.
    if (!image) image = GetComponent<engine::ui::Graphic>();
    return image.Get();
}

engine::ui::Image* UITween::ImageComponent() {
    if (!_uiImage) _uiImage = GetComponent<engine::ui::Image>();
    return _uiImage.Get();
}

engine::ui::CanvasGroup* UITween::CanvasGroupComponent() {
    if (!canvasGroup) canvasGroup = GetComponent<engine::ui::CanvasGroup>();
    return canvasGroup.Get();
}

engine::SpriteRenderer* UITween::SpriteComponent() {
    if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
    return spriteRenderer.Get();
}

// ---- value properties ----

Vector3 UITween::GetPositionValue() {
    // isTransfromPosition forces the local position even on a rect transform. The setter below and
    // MakeTween make the same choice, so a captured value, a jump and a tween work in the same
    // coordinates.
    engine::ui::RectTransform* rect = isTransfromPosition ? nullptr : Rect();
    return rect ? rect->anchoredPosition3D() : transform()->localPosition();
}

void UITween::SetPositionValue(Vector3 v) {
    engine::ui::RectTransform* rect = isTransfromPosition ? nullptr : Rect();
    if (rect) rect->SetAnchoredPosition3D(v);
    else transform()->SetLocalPosition(v);
}

Vector3 UITween::GetRotationValue() { return transform()->localEulerAngles(); }
void UITween::SetRotationValue(Vector3 v) { transform()->SetLocalEulerAngles(v); }
Vector3 UITween::GetScaleValue() { return transform()->localScale(); }
void UITween::SetScaleValue(Vector3 v) { transform()->SetLocalScale(v); }

Vector2 UITween::GetUiRectSizeValue() {
    engine::ui::RectTransform* rect = Rect();
    // The zero size stands for a missing rect transform; CaptureValue tests for the rect first, so
    // this fallback does not replace an authored size.
    return rect ? rect->sizeDelta() : Vector2(0, 0);
}

void UITween::SetUiRectSizeValue(Vector2 v) {
    if (engine::ui::RectTransform* rect = Rect()) rect->SetSizeDelta(v);
}

Color UITween::GetColorValue() {
    // isSprite decides between the sprite renderer and the UI graphic here, in the setter, in the
    // tween and in the kill, so these reach the same component.
    if (isSprite) {
        engine::SpriteRenderer* sprite = SpriteComponent();
        return sprite ? sprite->color : Color(0, 0, 0, 0);
    }
    engine::ui::Graphic* graphic = GraphicComponent();
    return graphic ? graphic->color : Color(0, 0, 0, 0);
}

void UITween::SetColorValue(Color v) {
    if (isSprite) {
        if (engine::SpriteRenderer* sprite = SpriteComponent()) sprite->color = v;
    } else if (engine::ui::Graphic* graphic = GraphicComponent()) {
        graphic->color = v;
    }
}

float UITween::AlphaValue() {
    engine::ui::CanvasGroup* group = CanvasGroupComponent();
    return group ? group->alpha : 0.0f;
}

void UITween::SetAlphaValue(float v) {
    if (engine::ui::CanvasGroup* group = CanvasGroupComponent()) group->alpha = v;
}

float UITween::FillAmountValue() {
    engine::ui::Image* img = ImageComponent();
    return img ? img->fillAmount : 0.0f;
}

void UITween::SetFillAmountValue(float v) {
    if (engine::ui::Image* img = ImageComponent()) img->fillAmount = v;
}

// Storing the position first matters, because the colour is then evaluated from currentGradient.
// The gradient tween also reads its start from that field.
void UITween::SetGradientValue(float v) {
    currentGradient = v;
    UpdateCurrentGradientColorValue();
}

void UITween::UpdateCurrentGradientColorValue() {
    const bool hasTarget = isSprite ? SpriteComponent() != nullptr : GraphicComponent() != nullptr;
    if (hasTarget) SetColorValue(colorGradient.Evaluate(currentGradient));
}

// ---- kinds ----

bool UITween::HasKindComponent(bool logMissing) {
    // Returning false from the logger lets a case below report and answer in one expression.
    auto missing = [&](const char* what) {
        // MakeTween asks with logging on, while ApplyValues and Jump ask quietly, so one play
        // gives at most one warning.
        if (logMissing)
            engine::LogWarning("UITween \"" + tweenName + "\" on " + gameObject()->name() + ": no " + what +
                                   " to animate; nothing is tweened",
                               this);
        return false;
    };
    switch (tweenType) {
        case UITweenType::uiPosition:
        case UITweenType::uiScale:
        case UITweenType::uiRotate:
        // These kinds need no component. A gradient without a graphic still runs its tween and
        // completes; only the colour write is passed over.
        case UITweenType::uiColorGradient: return true;
        case UITweenType::uiRectTransfrom: return Rect() ? true : missing("rect transform");
        case UITweenType::uiColor:
            if (isSprite) return SpriteComponent() ? true : missing("sprite renderer");
            return GraphicComponent() ? true : missing("graphic");
        // A missing canvas group or image is an authored state the system lives with: no tween, no line.
        case UITweenType::CanvasGroupAlpha: return CanvasGroupComponent() != nullptr;
        case UITweenType::FillAmount: return ImageComponent() != nullptr;
    }
    // Reached when tweenType holds a number outside the enum; such a component neither tweens nor
    // jumps.
    return false;
}

// Writes one slot straight to the property, for the start of a play or for a jump. The result is
// false, with nothing written, when the component that the kind needs is missing.
bool UITween::ApplyValues(int which) {
    if (!HasKindComponent(false)) return false;
    switch (tweenType) {
        case UITweenType::uiPosition: SetPositionValue(this->*kPosition[which]); break;
        case UITweenType::uiScale: SetScaleValue(this->*kScale[which]); break;
        case UITweenType::uiRotate: SetRotationValue(this->*kAngle[which]); break;
        case UITweenType::uiRectTransfrom: SetUiRectSizeValue(this->*kSize[which]); break;
        case UITweenType::uiColor: SetColorValue(this->*kColor[which]); break;
        case UITweenType::CanvasGroupAlpha: SetAlphaValue(this->*kAlpha[which]); break;
        case UITweenType::FillAmount: SetFillAmountValue(this->*kFill[which]); break;
        case UITweenType::uiColorGradient: SetGradientValue(this->*kGradient[which]); break;
    }
    return true;
}

void UITween::KillKindTweens() {
    TweenManager& manager = TweenManager::Instance();
    switch (tweenType) {
        // Every transform tween of an object shares the object as its kill key.
        case UITweenType::uiPosition:
        case UITweenType::uiScale:
        case UITweenType::uiRotate:
        // The kill therefore reaches further than this component: a jump of a position tween also
        // stops a scale tween that another UITween runs on the same object.
        case UITweenType::uiRectTransfrom: engine::tween::KillTweensOf(gameObject()); break;
        case UITweenType::uiColor:
            // The key is the component that holds the colour, so tweens on other components of the
            // object go on. Jump has already checked that the component exists, which keeps these
            // keys from being null.
            if (isSprite) manager.KillTarget(KeyOf(SpriteComponent()));
            else manager.KillTarget(KeyOf(GraphicComponent()));
            break;
        case UITweenType::CanvasGroupAlpha: manager.KillTarget(KeyOf(CanvasGroupComponent())); break;
        case UITweenType::FillAmount: manager.KillTarget(KeyOf(ImageComponent())); break;
        // Gradient tweens change a field of this component, so they carry its address as their id,
        // set in MakeTween.
        case UITweenType::uiColorGradient: manager.Kill(engine::tween::TweenId(static_cast<const void*>(this))); break;
    }
}

// Builds the tween for one direction and returns an empty handle when there is nothing to animate.
// It gives only the end value: the start is whatever the property holds, which Play may have set
// just before.
TweenHandle UITween::MakeTween(Phase phase) {
    using namespace engine::tween;
    if (!HasKindComponent(true)) return {};
    const bool show = phase == Phase::Show;
    // A hide of the position kind, for example, runs to hidePosition over hideTime.
    const int which = show ? kShowTarget : kHideValue;
    const float duration = show ? showTime : hideTime;
    TweenHandle h;
    switch (tweenType) {
        case UITweenType::uiPosition: {
            // Without a rect transform, or with isTransfromPosition set, the tween moves the local
            // position instead of the anchored one.
            engine::ui::RectTransform* rect = isTransfromPosition ? nullptr : Rect();
            if (rect)
                h = Prop(rect, &engine::ui::RectTransform::anchoredPosition3D,
                         &engine::ui::RectTransform::SetAnchoredPosition3D, this->*kPosition[which], duration);
            else
                h = LocalMove(transform(), this->*kPosition[which], duration);
            break;
        }
        case UITweenType::uiScale: h = Scale(transform(), this->*kScale[which], duration); break;
        case UITweenType::uiRotate:
            h = LocalRotate(transform(), this->*kAngle[which], duration, RotateMode::Fast);
            break;
        case UITweenType::uiRectTransfrom:
            h = Prop(Rect(), &engine::ui::RectTransform::sizeDelta, &engine::ui::RectTransform::SetSizeDelta,
                     this->*kSize[which], duration);
            break;
        case UITweenType::uiColor:
            if (isSprite) {
                // The pointer can be used without a test here, since HasKindComponent has already
                // found the component.
                engine::SpriteRenderer* sprite = SpriteComponent();
                h = KeyToComponent(Prop(sprite, [](const engine::SpriteRenderer& s) { return s.color; },
                                        [](engine::SpriteRenderer& s, Color c) { s.color = c; },
                                        this->*kColor[which], duration),
                                   sprite);
            } else {
                engine::ui::Graphic* graphic = GraphicComponent();
                h = KeyToComponent(Prop(graphic, [](const engine::ui::Graphic& g) { return g.color; },
                                        [](engine::ui::Graphic& g, Color c) { g.color = c; }, this->*kColor[which],
                                        duration),
                                   graphic);
            }
            break;
        case UITweenType::CanvasGroupAlpha: {
            engine::ui::CanvasGroup* group = CanvasGroupComponent();
            h = KeyToComponent(Prop(group, [](const engine::ui::CanvasGroup& g) { return g.alpha; },
                                    [](engine::ui::CanvasGroup& g, float a) { g.alpha = a; }, this->*kAlpha[which],
                                    duration),
                               group);
            break;
        }
        case UITweenType::FillAmount: {
            engine::ui::Image* img = ImageComponent();
            h = KeyToComponent(Prop(img, [](const engine::ui::Image& i) { return i.fillAmount; },
                                    [](engine::ui::Image& i, float f) { i.fillAmount = f; }, this->*kFill[which],
                                    duration),
                               img);
            break;
        }
        case UITweenType::uiColorGradient: {
            // Both lambdas hold a Ref, so a tick that comes after the component is gone reads 0
            // and writes nothing.
            engine::Ref<UITween> self(this);
            h = Float([self] { return self ? self->currentGradient : 0.0f; },
                      [self](float v) {
                          if (UITween* t = self.Get()) t->SetGradientValue(v);
                      },
                      this->*kGradient[which], duration, {}, this);
            // KillKindTweens finds the tween by this id, so the two must be built from the same
            // address.
            h.SetId(TweenId(static_cast<const void*>(this)));
            break;
        }
    }
    if (!h) return h;
    // Delay, loops, update mode and easing come in show and hide pairs, picked by the phase;
    // ignoreTimeScale and isRelated hold for both directions.
    h.SetDelay(show ? showDelayTime : hideDelayTime)
        .SetLoops(show ? showLoopTime : hideLoopTime, show ? showLoopType : hideLoopType)
        .SetUpdate(ignoreTimeScale)
        .SetRelative(isRelated);
    // An authored curve takes the place of the named ease for its direction.
    if (show ? useShowAnmation : useHideAnmation) h.SetEase(show ? showAnimationCurve : hideAnimationgCurve);
    else h.SetEase(show ? showEase : hideEase);
    engine::Ref<UITween> self(this);
    // Completion leads to TweenOver through a Ref, so a component that is gone gets no call.
    h.OnComplete([self] {
        if (UITween* t = self.Get()) t->TweenOver();
    });
    return h;
}

// ---- playing ----

void UITween::Play(Phase phase) {
    const bool show = phase == Phase::Show;
    // A new show or hide replaces the one still running: the old tween stops without completing, so its end
    // (the one-shot callback, the end event, chaining) cannot act on the new state. A show also drops a one-shot
    // callback left by a superseded hide or a jump; a hide keeps it, as callers arm it right before hiding.
    waitForDestroyTweener.Kill();
    // The handle is emptied as well, because MakeTween may give nothing and the old tween should
    // not stay referenced.
    waitForDestroyTweener = {};
    if (show) OverCallBack = nullptr;

    // The root is switched on for hides too, so the motion can be seen; TweenOver sets the final
    // activity through SetActive.
    if (engine::GameObject* root = rootTarget.Get()) root->SetActive(true);
    // The flags change at once, before the delay and the motion. They tell which way the last play
    // went, not that it has finished; isTweening covers that.
    isShow = show;
    isHide = !show;

    const float delay = show ? showDelayTime : hideDelayTime;
    // The message goes out after the same delay as the tween, on the clock ignoreTimeScale
    // chooses, and an object without a receiver for it is accepted.
    const char* message = show ? "BRASKUIShow" : "BRASKUIHide";
    engine::tween::DelayedCall(
        delay,
        [this, message] {
            gameObject()->SendMessage(message, engine::Value(), engine::SendMessageOptions::DontRequireReceiver);
        },
        ignoreTimeScale, this);
    // The start event belongs to shows and counts its delay on real time, whatever ignoreTimeScale
    // says.
    if (show) engine::tween::DelayedCall(delay, [this] { TweenStartEvent.Invoke(); }, true, this);

    // A relative play counts from where the property stands, so no start value is written for it.
    if (!isRelated) {
        // The start value is written now, not after the delay: with a start of (0, -200) and a
        // target of (0, 0), the object waits at -200 and then slides up.
        if (show) ApplyValues(kShowStart);
        else if (isHideFromTarget) ApplyValues(kShowTarget);
    }

    TweenHandle h = MakeTween(phase);
    if (!h) return;  // no tween: isTweening unchanged, and TweenOver never runs
    // The handle is kept so that the next play or OnDestroy can stop this tween.
    waitForDestroyTweener = h;
    isTweening = true;
}

void UITween::Show() { Play(Phase::Show); }
void UITween::Hide() { Play(Phase::Hide); }

// Ends a play in a fixed order: the one-shot callback, the end event, the flag and the root's
// activity, then the chained group. isTweening is still true while the two callbacks run.
void UITween::TweenOver() {
    // Either callback may destroy this component, so the Ref is tested after each before a member
    // is touched again.
    const engine::Ref<UITween> self(this);
    if (OverCallBack) {
        // Cleared before it runs, so a callback that arms a new one keeps it.
        std::function<void()> callBack = std::move(OverCallBack);
        OverCallBack = nullptr;
        engine::Engine::SafeCall(this, "OverCallBack", callBack);
        if (!self) return;
    }
    TweenOverEvent.Invoke();
    if (!self) return;
    isTweening = false;
    SetActive();
    // useTweenOverCall controls only the chaining below; the callback and the event have already
    // run.
    if (!useTweenOverCall) return;
    if (isShow && !ShowOverNextIDToPlayer.empty()) {
        // A zero delay starts the next group inside this call; another value waits, on the clock
        // that ignoreTimeScale chooses.
        if (ShowOverNextIDToPlayerDelay == 0) ShowOverPlayNextTween();
        else engine::tween::DelayedCall(ShowOverNextIDToPlayerDelay, [this] { ShowOverPlayNextTween(); },
                                        ignoreTimeScale, this);
    }
    // The group started just above can run code that destroys this component, so it is tested once
    // more.
    if (!self) return;
    if (isHide && !HideOverNextIDToPlayer.empty()) {
        if (HideOverNextIDToPlayerDelay == 0) HideOverPlayNextTween();
        else engine::tween::DelayedCall(HideOverNextIDToPlayerDelay, [this] { HideOverPlayNextTween(); },
                                        ignoreTimeScale, this);
    }
}

// With neither flag set the root keeps its activity. If authored data sets both, the hide value is
// written last and wins; Play and Jump themselves keep the two opposite.
void UITween::SetActive() {
    engine::GameObject* root = rootTarget.Get();
    if (!root) return;
    if (isShow) root->SetActive(showActive);
    if (isHide) root->SetActive(hideActive);
}

// Puts the property at one slot without a tween. The flags change before the event, so its
// handlers already see the new state, and the value is written after it.
void UITween::Jump(int which, bool show, bool hide, engine::EventBinding* event) {
    const engine::Ref<UITween> self(this);
    isShow = show;
    isHide = hide;
    if (event) event->Invoke();
    // The event's handlers may have destroyed this component.
    if (!self) return;
    // A stopped tween does not complete, so a pending OverCallBack stays pending.
    if (HasKindComponent(false)) {
        // The kill comes before the write, or a tween still running would overwrite the value on
        // its next tick.
        KillKindTweens();
        ApplyValues(which);
        isTweening = false;
    }
    // The root's activity follows the flags even when the component for the kind is missing.
    SetActive();
}

// The start of a show counts as hidden: isHide becomes true and the root takes hideActive. A later
// ShowTween that respects the state will therefore still play.
void UITween::SetShow() { Jump(kShowStart, false, true, &TweenStartEvent); }
// The end of a show, reached without an event; the component counts as shown and the root takes
// showActive.
void UITween::SetTarget() { Jump(kShowTarget, true, false, nullptr); }
// Raises the end event as a finished hide would, but leaves OverCallBack pending and starts no
// chained group.
void UITween::SetHide() { Jump(kHideValue, false, true, &TweenOverEvent); }

// ---- group calls on the own name ----

void UITween::ShowAllThisName() {
    // Only this component's own flag is tested. If it is not shown, the whole group plays,
    // including members that are shown already.
    if (!isShow) ShowTween(tweenName, true);
}
void UITween::HideAllThisName() {
    if (!isHide) HideTween(tweenName, true);
}
// Plays the group whatever this component's state is, unlike ShowAllThisName.
void UITween::ShowUIByName() { ShowTween(tweenName, true); }
void UITween::HideUIByName() { HideTween(tweenName, true); }
void UITween::SetUIShowByName() { SetTweenShow(tweenName); }
void UITween::SetUITargetByName() { SetTweenTarget(tweenName); }
void UITween::SetUIHideByName() { SetTweenHide(tweenName); }

void UITween::ShowOverPlayNextTween() {
    // The flag chooses the direction of the next group, so the end of a show can also hide another
    // group.
    if (showOverIsUseShow) ShowTween(ShowOverNextIDToPlayer, true);
    else HideTween(ShowOverNextIDToPlayer, true);
}

void UITween::HideOverPlayNextTween() {
    if (HideOverIsUseShow) ShowTween(HideOverNextIDToPlayer, true);
    else HideTween(HideOverNextIDToPlayer, true);
}

void UITween::PerformOnHideTweens(std::function<void()>) { Hide(); }

// ---- authoring ----

void UITween::CheckAndAddCanvasGroup() {
    // The new group goes into the cache, so a second call finds it and adds nothing.
    if (!CanvasGroupComponent()) canvasGroup = gameObject()->AddComponent<engine::ui::CanvasGroup>();
}

// The reverse of ApplyValues: it reads the property as it stands now and stores it in the chosen
// slot.
void UITween::CaptureValue(int which) {
    switch (tweenType) {
        case UITweenType::uiPosition: this->*kPosition[which] = GetPositionValue(); break;
        case UITweenType::uiScale: this->*kScale[which] = GetScaleValue(); break;
        case UITweenType::uiRotate: this->*kAngle[which] = GetRotationValue(); break;
        case UITweenType::uiRectTransfrom:
            // Without this test a missing rect transform would store the (0, 0) fallback over the
            // authored size.
            if (Rect()) this->*kSize[which] = GetUiRectSizeValue();
            break;
        case UITweenType::uiColor:
            if (SpriteComponent() || GraphicComponent()) this->*kColor[which] = GetColorValue();
            break;
        case UITweenType::CanvasGroupAlpha:
            // Capturing an alpha can change the object: a canvas group is added when there is
            // none, so there is a value to read.
            CheckAndAddCanvasGroup();
            this->*kAlpha[which] = AlphaValue();
            break;
        case UITweenType::FillAmount:
            // The slot keeps its authored value when there is no image, instead of taking the
            // fallback 0.
            if (ImageComponent()) this->*kFill[which] = FillAmountValue();
            break;
        case UITweenType::uiColorGradient:
            if (SpriteComponent() || GraphicComponent()) {
                this->*kGradient[which] = currentGradient;
                hideColor = GetColorValue();
            }
            break;
    }
}

void UITween::UpdateShowStartValue() { CaptureValue(kShowStart); }
void UITween::UpdateTargetValue() { CaptureValue(kShowTarget); }
void UITween::UpdateHideValue() { CaptureValue(kHideValue); }

// Copies authored settings, the shown state and the callbacks from s to d. isTweening and the
// handle of a running tween are not touched, so a tween already running on d goes on.
void UITween::CopyTweenSetting(const UITween& s, UITween& d) {
    d.tweenType = s.tweenType;
    d.tweenName = s.tweenName;
    d.showTime = s.showTime;
    d.hideTime = s.hideTime;
    d.showDelayTime = s.showDelayTime;
    d.hideDelayTime = s.hideDelayTime;
    d.showEase = s.showEase;
    d.hideEase = s.hideEase;
    d.useShowAnmation = s.useShowAnmation;
    d.useHideAnmation = s.useHideAnmation;
    d.showAnimationCurve = s.showAnimationCurve;
    d.hideAnimationgCurve = s.hideAnimationgCurve;
    d.ignoreTimeScale = s.ignoreTimeScale;
    d.showLoopTime = s.showLoopTime;
    d.showLoopType = s.showLoopType;
    d.hideLoopTime = s.hideLoopTime;
    d.hideLoopType = s.hideLoopType;
    d.autoPlay = s.autoPlay;
    d.autoPlayThisID = s.autoPlayThisID;
    d.isShow = s.isShow;
    d.isHide = s.isHide;
    d.isRelated = s.isRelated;
    d.isTransfromPosition = s.isTransfromPosition;
    d.isSprite = s.isSprite;
    d.useTweenOverCall = s.useTweenOverCall;
    d.ShowOverNextIDToPlayer = s.ShowOverNextIDToPlayer;
    d.HideOverNextIDToPlayer = s.HideOverNextIDToPlayer;
    d.ShowOverNextIDToPlayerDelay = s.ShowOverNextIDToPlayerDelay;
    d.HideOverNextIDToPlayerDelay = s.HideOverNextIDToPlayerDelay;
    d.showOverIsUseShow = s.showOverIsUseShow;
    d.HideOverIsUseShow = s.HideOverIsUseShow;
    // The three rounds cover show start, show target and hide, in the order of the tables.
    for (int i = 0; i < 3; ++i) {
        d.*kPosition[i] = s.*kPosition[i];
        d.*kAngle[i] = s.*kAngle[i];
        d.*kScale[i] = s.*kScale[i];
        d.*kSize[i] = s.*kSize[i];
        d.*kColor[i] = s.*kColor[i];
        d.*kAlpha[i] = s.*kAlpha[i];
    }
    d.showActive = s.showActive;
    d.hideActive = s.hideActive;
    engine::GameObject* root = s.rootTarget.Get();
    // A source that switches its own object gives a copy that switches its own object too. A root
    // elsewhere stays the same object for both.
    d.rootTarget = (root != nullptr && root == s.gameObject()) ? d.gameObject() : root;
    d.OverCallBack = s.OverCallBack;
    d.TweenStartEvent = s.TweenStartEvent;
    d.TweenOverEvent = s.TweenOverEvent;
}

// ---- by name ----

void UITween::ForEachNamed(std::string_view name, const std::function<void(UITween&)>& fn) {
    // An empty name stands for no group, so components without a name are not played together.
    if (name.empty()) return;
    // The matches registered when the call begins; one disabled or destroyed since is passed over, one that
    // joins during the call waits for the next call.
    // One destroyed during the call (its destroy waits for the end of the frame) is passed over too.
    struct Match {
        engine::Ref<UITween> ref;
        bool goingAtStart;
    };
    std::vector<Match> matches;
    // Matches are gathered first because fn may enable or disable components, which changes the
    // registry and would break a walk over it.
    for (const engine::Ref<UITween>& r : totalTweenList()) {
        UITween* t = r.Get();
        if (t && t->registered_ && t->tweenName == name) matches.push_back({r, engine::GameObject::IsGoing(t)});
    }
    for (const auto& [r, goingAtStart] : matches) {
        UITween* t = r.Get();
        // With A, B and C matched, if the call on A disables B, B is passed over and C still runs.
        // A component already going when the call began is still called; only one whose destroy
        // started since is dropped.
        if (t && t->registered_ && (goingAtStart || !engine::GameObject::IsGoing(t))) fn(*t);
    }
}

void UITween::ShowTween(std::string_view tweenId, bool ingorePreState) {
    ForEachNamed(tweenId, [ingorePreState](UITween& t) {
        // With ingorePreState a member that is already shown plays again from its start; without
        // it, that member is left alone.
        if (ingorePreState || !t.isShow) t.Show();
    });
}

void UITween::HideTween(std::string_view tweenId, bool ingorePreState) {
    ForEachNamed(tweenId, [ingorePreState](UITween& t) {
        if (ingorePreState || !t.isHide) t.Hide();
    });
}

void UITween::SetTweenShow(std::string_view tweenId) {
    ForEachNamed(tweenId, [](UITween& t) { t.SetShow(); });
}
void UITween::SetTweenTarget(std::string_view tweenId) {
    ForEachNamed(tweenId, [](UITween& t) { t.SetTarget(); });
}
void UITween::SetTweenHide(std::string_view tweenId) {
    ForEachNamed(tweenId, [](UITween& t) { t.SetHide(); });
}

// showFlag picks the end state and withoutTween picks a jump over a motion. ingorePreState matters
// only for the motions; the jumps are made whatever the state was.
void UITween::ToggleToState(std::string_view tweenName, bool showFlag, bool ingorePreState, bool withoutTween) {
    if (showFlag) {
        if (withoutTween) SetTweenTarget(tweenName);
        else ShowTween(tweenName, ingorePreState);
    } else {
        if (withoutTween) SetTweenHide(tweenName);
        else HideTween(tweenName, ingorePreState);
    }
}

// True as soon as one registered component of the name is tweening. Nothing in the loop can change
// the registry, so it is walked without a copy.
bool UITween::GetIsTweening(std::string_view tweenId) {
    if (tweenId.empty()) return false;
    for (const engine::Ref<UITween>& r : totalTweenList()) {
        const UITween* t = r.Get();
        if (t && t->registered_ && t->tweenName == tweenId && t->isTweening) return true;
    }
    return false;
}

void UITween::ShowTween(const std::vector<std::string>& tweenIds, bool ingorePreState) {
    // The groups start in list order, one right after the other, without waiting. For a name
    // listed twice, the second round finds isShow set and plays again only with ingorePreState.
    for (const std::string& id : tweenIds) ShowTween(std::string_view(id), ingorePreState);
}
void UITween::HideTween(const std::vector<std::string>& tweenIds, bool ingorePreState) {
    for (const std::string& id : tweenIds) HideTween(std::string_view(id), ingorePreState);
}
void UITween::SetTweenShow(const std::vector<std::string>& tweenIds) {
    for (const std::string& id : tweenIds) SetTweenShow(std::string_view(id));
}
void UITween::SetTweenTarget(const std::vector<std::string>& tweenIds) {
    for (const std::string& id : tweenIds) SetTweenTarget(std::string_view(id));
}
void UITween::SetTweenHide(const std::vector<std::string>& tweenIds) {
    for (const std::string& id : tweenIds) SetTweenHide(std::string_view(id));
}

// ---- one component ----

namespace {
// Logs a null item with the game time and returns false, so callers can put it first in a
// condition and dereference the item after it.
bool ItemPresent(const UITween* item) {
    if (item) return true;
    engine::LogError("Target Item is null. --> " + engine::text::FormatFloat(engine::Time::time));
    return false;
}
}  // namespace

void UITween::ShowTween(UITween* item, bool ingorePreState) {
    // The presence test must stay first, since the state test reads through the pointer.
    if (ItemPresent(item) && (ingorePreState || !item->isShow)) item->Show();
}
void UITween::HideTween(UITween* item, bool ingorePreState) {
    if (ItemPresent(item) && (ingorePreState || !item->isHide)) item->Hide();
}
void UITween::SetTweenShow(UITween* item) {
    if (ItemPresent(item)) item->SetShow();
}
void UITween::SetTweenTarget(UITween* item) {
    if (ItemPresent(item)) item->SetTarget();
}
void UITween::SetTweenHide(UITween* item) {
    if (ItemPresent(item)) item->SetHide();
}

// ---- collections ----

namespace {
// Each live entry in order (a snapshot: changes to the list during the walk do not move it).
void ForEachItem(const UITween::TweenList& items, const std::function<void(UITween&)>& fn) {
    // Copying the list keeps the walk valid when fn changes the caller's list, even if that list
    // is the registry itself.
    const UITween::TweenList snapshot = items;
    // Dead entries are passed over without the log line a single null item gets. Unlike
    // ForEachNamed, there is no test for registered_, so a disabled component in the list is
    // called too.
    for (const engine::Ref<UITween>& r : snapshot)
        if (UITween* t = r.Get()) fn(*t);
}
}  // namespace

void UITween::ShowTween(const TweenList& items, bool ingorePreState) {
    // Going through the one-item overload keeps the state test in one place; the item is not null
    // here, so nothing is logged.
    ForEachItem(items, [ingorePreState](UITween& t) { ShowTween(&t, ingorePreState); });
}
void UITween::HideTween(const TweenList& items, bool ingorePreState) {
    ForEachItem(items, [ingorePreState](UITween& t) { HideTween(&t, ingorePreState); });
}
// Same calls with the arguments swapped.
void UITween::ShowTween(bool ingorePreState, const TweenList& items) { ShowTween(items, ingorePreState); }
void UITween::HideTween(bool ingorePreState, const TweenList& items) { HideTween(items, ingorePreState); }
void UITween::SetTweenShow(const TweenList& items) {
    ForEachItem(items, [](UITween& t) { t.SetShow(); });
}
void UITween::SetTweenTarget(const TweenList& items) {
    ForEachItem(items, [](UITween& t) { t.SetTarget(); });
}
void UITween::SetTweenHide(const TweenList& items) {
    ForEachItem(items, [](UITween& t) { t.SetHide(); });
}

// Makes the same four choices as the by-name version, but one item at a time, so each entry gets
// its jump or its own state test before the next one is looked at.
void UITween::ToggleToState(const TweenList& items, bool showFlag, bool ingorePreState, bool withoutTween) {
    ForEachItem(items, [=](UITween& t) {
        if (showFlag) {
            if (withoutTween) t.SetTarget();
            else ShowTween(&t, ingorePreState);
        } else {
            if (withoutTween) t.SetHide();
            else HideTween(&t, ingorePreState);
        }
    });
}

// Each item stores its present value in the slot of its own tweenType, so one list can mix kinds.
void UITween::UpdateShowStartValue(const TweenList& items) {
    ForEachItem(items, [](UITween& t) { t.UpdateShowStartValue(); });
}
void UITween::UpdateTargetValue(const TweenList& items) {
    ForEachItem(items, [](UITween& t) { t.UpdateTargetValue(); });
}
void UITween::UpdateHideValue(const TweenList& items) {
    ForEachItem(items, [](UITween& t) { t.UpdateHideValue(); });
}
// Repaints each item from its stored currentGradient; the gradient position itself does not move.
void UITween::UpdateCurrentGradientColorValue(const TweenList& items) {
    ForEachItem(items, [](UITween& t) { t.UpdateCurrentGradientColorValue(); });
}

}  // namespace Varnel::Widget
