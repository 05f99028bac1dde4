/*
 * Animates one property of an object between three stored states: show start, show target and
 * hide. Show and Hide both go through Play, which records the direction, schedules a message,
 * writes the starting values and lets MakeTween build the motion; its completion calls TweenOver,
 * which may start other tweens by name. The Set methods go through Jump instead, which stops
 * running tweens and writes a state at once. isShow and isHide carry the direction from Play to
 * TweenOver, and isTweening is what GetIsTweening reports. The static by-name calls reach their
 * tweens through ForEachNamed.
 */
#include "ui/ui_tween_old.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/value.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace UITween_old {

// The explicit full name keeps this class apart from the other UITween, the one in Varnel::Widget.
ENGINE_COMPONENT_NAMED(UITween, engine::Component, "UITween_old.UITween")

void UITween::Describe(engine::TypeBuilder<UITween>& t) {
    // rectTransform and image are left out of this list because Rect and Graphic fill them on
    // demand.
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
    t.Field("isTweening", &UITween::isTweening);
    t.Field("isRelated", &UITween::isRelated);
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
    t.Field("saveInPlay", &UITween::saveInPlay);

    t.Method("Show", &UITween::Show);
    t.Method("Hide", &UITween::Hide);
    t.Method("SetShow", &UITween::SetShow);
    t.Method("SetTarget", &UITween::SetTarget);
    t.Method("SetHide", &UITween::SetHide);
    t.Method("TweenOver", &UITween::TweenOver);
    t.Method("ShowOverPlayNextTween", &UITween::ShowOverPlayNextTween);
    t.Method("HideOverPlayNextTween", &UITween::HideOverPlayNextTween);
    t.Method("ShowUIByName", &UITween::ShowUIByName);
    t.Method("HideUIByName", &UITween::HideUIByName);
}

ENGINE_COMPONENT(TweenSaver, engine::Component)

void TweenSaver::Describe(engine::TypeBuilder<TweenSaver>& t) { t.Field("tween", &TweenSaver::tween); }

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using engine::tween::TweenHandle;
using engine::tween::TweenManager;

// Each table is indexed by kShowStart, kShowTarget and kHideValue, so its order must match those
// constants. A show runs from entry 0 to entry 1, a hide from entry 1 to entry 2.
constexpr Vector3 UITween::* kPosition[3] = {&UITween::showStartPosition, &UITween::showTargetPosition,
                                             &UITween::hidePosition};
constexpr Vector3 UITween::* kAngle[3] = {&UITween::showStartAngle, &UITween::showTargetAngle, &UITween::hideAngle};
constexpr Vector3 UITween::* kScale[3] = {&UITween::showStartScale, &UITween::showTargetScale, &UITween::hideScale};
constexpr Vector2 UITween::* kSize[3] = {&UITween::showStartSize, &UITween::showTargetSize, &UITween::hideSize};
constexpr Color UITween::* kColor[3] = {&UITween::showStartColor, &UITween::showTargetColor, &UITween::hideColor};
constexpr int kShowStart = 0;
constexpr int kShowTarget = 1;
constexpr int kHideValue = 2;

// The parameter converts the pointer to its Component base first, so MakeTween and Jump get the
// same address for the same component, whatever derived type they start from.
const void* KeyOf(const engine::Component* c) { return static_cast<const void*>(c); }

// Colour tweens are keyed to the coloured component, so a jump stops exactly those.
TweenHandle KeyToComponent(TweenHandle h, const engine::Component* c) {
    // The key is a bare address, so the second argument supplies a check, through a Ref, that the
    // component still exists.
    engine::Ref<const engine::Component> ref(c);
    h.SetTarget(KeyOf(c), [ref] { return static_cast<bool>(ref); });
    return h;
}

}  // namespace

void UITween::Awake() {
    // isTweening is a described field and could be loaded as true, while no tween of this
    // component has started yet.
    isTweening = false;
    Rect();
}

void UITween::Start() {
    // autoPlay plays this tween alone; autoPlayThisID plays every enabled match of tweenName, and
    // nothing when the name is empty.
    if (autoPlay) Show();
    if (autoPlayThisID) ShowTween(tweenName);
}

engine::ui::RectTransform* UITween::Rect() {
    // On an object with a plain transform the cast gives null, nothing is cached, and callers take
    // their path without a rect.
    if (!rectTransform) rectTransform = dynamic_cast<engine::ui::RectTransform*>(transform());
    return rectTransform.Get();
}

engine::ui::Graphic* UITween::Graphic() {
    if (!image) image = GetComponent<engine::ui::Graphic>();
    return image.Get();
}

engine::SpriteRenderer* UITween::Sprite() { return GetComponent<engine::SpriteRenderer>(); }

// Writes one of the three states straight to the object. The result is false when the component to
// write to is absent or the kind is not one of the five.
bool UITween::ApplyValues(int which) {
    switch (tweenType) {
        case UITweenType::uiPosition: {
            // isTransfromPosition forces the local position even on a UI object; an object without
            // a RectTransform uses it in either case. MakeTween makes the same choice, so the
            // start and end values share one coordinate space.
            engine::ui::RectTransform* rect = isTransfromPosition ? nullptr : Rect();
            if (rect) rect->SetAnchoredPosition3D(this->*kPosition[which]);
            else transform()->SetLocalPosition(this->*kPosition[which]);
            return true;
        }
        case UITweenType::uiScale: transform()->SetLocalScale(this->*kScale[which]); return true;
        case UITweenType::uiRotate: transform()->SetLocalEulerAngles(this->*kAngle[which]); return true;
        case UITweenType::uiRectTransfrom:
            if (!Rect()) return false;
            Rect()->SetSizeDelta(this->*kSize[which]);
            return true;
        case UITweenType::uiColor:
            if (isSprite) {
                if (engine::SpriteRenderer* s = Sprite()) s->color = this->*kColor[which];
                else return false;
            } else if (engine::ui::Graphic* g = Graphic()) {
                g->color = this->*kColor[which];
            } else {
                return false;
            }
            return true;
    }
    return false;
}

// Builds the motion towards the show target or the hide value. It does not set where the motion
// begins; Play has done that already, unless the tween is relative.
TweenHandle UITween::MakeTween(bool show) {
    using namespace engine::tween;
    const int which = show ? kShowTarget : kHideValue;
    const float duration = show ? showTime : hideTime;
    TweenHandle h;
    switch (tweenType) {
        case UITweenType::uiPosition: {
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
            if (Rect())
                h = Prop(Rect(), &engine::ui::RectTransform::sizeDelta, &engine::ui::RectTransform::SetSizeDelta,
                         this->*kSize[which], duration);
            break;
        case UITweenType::uiColor:
            if (isSprite) {
                if (engine::SpriteRenderer* sprite = Sprite())
                    h = KeyToComponent(Prop(sprite, [](const engine::SpriteRenderer& s) { return s.color; },
                                            [](engine::SpriteRenderer& s, Color c) { s.color = c; },
                                            this->*kColor[which], duration),
                                       sprite);
            } else if (engine::ui::Graphic* graphic = Graphic()) {
                h = KeyToComponent(Prop(graphic, [](const engine::ui::Graphic& g) { return g.color; },
                                        [](engine::ui::Graphic& g, Color c) { g.color = c; }, this->*kColor[which],
                                        duration),
                                   graphic);
            }
            break;
    }
    // The handle stays empty when the needed component is absent, so there is nothing to configure
    // and TweenOver will not be called.
    if (!h) return h;
    h.SetDelay(show ? showDelayTime : hideDelayTime)
        .SetLoops(show ? showLoopTime : hideLoopTime, show ? showLoopType : hideLoopType)
        .SetUpdate(ignoreTimeScale)
        .SetRelative(isRelated);
    // A curve, when switched on for this direction, takes the place of the named ease.
    if (show ? useShowAnmation : useHideAnmation) h.SetEase(show ? showAnimationCurve : hideAnimationgCurve);
    else h.SetEase(show ? showEase : hideEase);
    // The motion is keyed to the object or the coloured component, not to this one, so it may end
    // after this component is gone; the Ref makes the callback do nothing then.
    engine::Ref<UITween> self(this);
    h.OnComplete([self] {
        if (UITween* t = self.Get()) t->TweenOver();
    });
    return h;
}

void UITween::Play(bool show) {
    // Set before anything starts, because TweenOver reads these flags to choose which chain to
    // follow.
    isShow = show;
    isHide = !show;
    const char* message = show ? "BRASKUIShow" : "BRASKUIHide";
    // The message uses the same delay and time scale setting as the motion, so it is timed to the
    // start of the movement and not to the call of Show or Hide. An object without a receiver is
    // no error.
    engine::tween::DelayedCall(
        show ? showDelayTime : hideDelayTime,
        [this, message] {
            gameObject()->SendMessage(message, engine::Value(), engine::SendMessageOptions::DontRequireReceiver);
        },
        ignoreTimeScale, this);
    // Written at once, even when a delay follows, so the object waits in its starting state. With
    // x values of -300, 0 and 300, Show places it at -300 and moves to 0; Hide places it at 0,
    // even from halfway, and moves to 300. A relative tween keeps the current value as its base.
    if (!isRelated) ApplyValues(show ? kShowStart : kShowTarget);
    // isTweening covers the delay too: with a delay of 1, a showTime of 0.5 and one loop it stays
    // true for about 1.5 seconds.
    if (MakeTween(show)) isTweening = true;
}

void UITween::Show() { Play(true); }
void UITween::Hide() { Play(false); }

void UITween::TweenOver() {
    // Chaining can run other tweens inside this call and may end with this component destroyed;
    // self lets the code below notice that.
    const engine::Ref<UITween> self(this);
    // Cleared before chaining, since the next name may match this very tween and its new Play sets
    // the flag again.
    isTweening = false;
    if (!useTweenOverCall) return;
    if (isShow && !ShowOverNextIDToPlayer.empty()) {
        // A delay of exactly 0 chains within this call; another value goes through the tween
        // library, tied to this component.
        if (ShowOverNextIDToPlayerDelay == 0) ShowOverPlayNextTween();
        else engine::tween::DelayedCall(ShowOverNextIDToPlayerDelay, [this] { ShowOverPlayNextTween(); },
                                        ignoreTimeScale, this);
    }
    if (!self) return;
    if (isHide && !HideOverNextIDToPlayer.empty()) {
        if (HideOverNextIDToPlayerDelay == 0) HideOverPlayNextTween();
        else engine::tween::DelayedCall(HideOverNextIDToPlayerDelay, [this] { HideOverPlayNextTween(); },
                                        ignoreTimeScale, this);
    }
}

void UITween::ShowOverPlayNextTween() {
    // The flag selects what happens to the next tweens, not to this one: the end of a show can
    // hide another group.
    if (showOverIsUseShow) ShowTween(ShowOverNextIDToPlayer);
    else HideTween(ShowOverNextIDToPlayer);
}

void UITween::HideOverPlayNextTween() {
    if (HideOverIsUseShow) ShowTween(HideOverNextIDToPlayer);
    else HideTween(HideOverNextIDToPlayer);
}

// Stops first and writes second, as a tween still running would overwrite the new values on its
// next step.
void UITween::Jump(int which) {
    switch (tweenType) {
        // Every transform tween of an object shares the object as its kill key (a plain object included).
        case UITweenType::uiPosition:
        case UITweenType::uiScale:
        case UITweenType::uiRotate:
        // As the key is the whole object, a jump of a scale tween also stops a position tween on
        // the same object.
        case UITweenType::uiRectTransfrom: engine::tween::KillTweensOf(gameObject()); break;
        case UITweenType::uiColor:
            TweenManager::Instance().KillTarget(isSprite ? KeyOf(Sprite()) : KeyOf(Graphic()));
            break;
        default: return;  // a kind outside the five: the jumps do nothing
    }
    ApplyValues(which);
    // The stopped tweens do not complete, so TweenOver neither runs nor chains, and the flag has
    // to be cleared here.
    isTweening = false;
}

void UITween::SetShow() { Jump(kShowStart); }

void UITween::SetTarget() {
    // The flags change even for a kind that Jump ignores.
    isShow = true;
    isHide = false;
    Jump(kShowTarget);
}

void UITween::SetHide() {
    isShow = false;
    isHide = true;
    Jump(kHideValue);
}

void UITween::ForEachNamed(std::string_view name, const std::function<void(UITween&)>& fn) {
    // Without this test an empty name would match every tween that was left unnamed.
    if (name.empty()) return;
    // Matches are collected before the first call because fn may create, destroy or disable
    // tweens. One destroyed meanwhile is skipped, and one created meanwhile is not visited. The
    // name is not read after this point, so the tween that owns the string may go away too.
    std::vector<engine::Ref<UITween>> matches;
    for (UITween* t : engine::FindObjectsOfType<UITween>())
        if (t->enabled() && t->tweenName == name) matches.emplace_back(t);
    for (const engine::Ref<UITween>& r : matches)
        if (UITween* t = r.Get()) fn(*t);
}

void UITween::ShowTween(std::string_view tweenId) {
    ForEachNamed(tweenId, [](UITween& t) { t.Show(); });
}
void UITween::HideTween(std::string_view tweenId) {
    ForEachNamed(tweenId, [](UITween& t) { t.Hide(); });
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

bool UITween::GetIsTweening(std::string_view tweenId) {
    // True as soon as one match is running; no match gives false.
    bool any = false;
    ForEachNamed(tweenId, [&any](UITween& t) { any = any || t.isTweening; });
    return any;
}

}  // namespace UITween_old
