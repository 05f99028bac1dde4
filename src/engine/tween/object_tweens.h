#pragma once
// Tweens of engine objects: transform moves, turns, scales and shakes, component properties, floats and
// delayed calls bound to an owner. They run in the TweenManager like every other tween (default ease OutQuad,
// shakes Linear) and return the usual handles.
//
// Target rule: every transform and property tween made here has the target's GameObject as its kill target,
// whichever component or caller started it, so KillTweensOf(object or any of its components) stops them all
// (without OnComplete), and IsTweening(object) sees them all. Each is also linked to its target through a Ref:
// once the transform or component is destroyed the tween stops silently, with no callback at all, also when a
// caller re-keys it later with SetTarget.
//
// Component properties go through Prop, so modules this library does not know (UI, renderers) add their tweens
// in one line. The getter and setter are member functions (of the class or a base) or callables taking the
// object; the value type is what the getter returns (float, Vector2/3/4, Color, Quaternion):
//     Prop(image, &Image::color, &Image::SetColor, Color(1, 1, 1, 0), 0.3f);                  // graphic colour
//     Prop(rect, &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition, p, 0.5f);
//     Prop(rect, &RectTransform::sizeDelta, &RectTransform::SetSizeDelta, size, 0.5f);
//     Prop(image, &Image::fillAmount, &Image::SetFillAmount, 1.0f, 0.4f);
//     Prop(text, [](const Text& t) { return t.color().a; },
//          [](Text& t, float a) { Color c = t.color(); c.a = a; t.SetColor(c); }, 0.0f, 0.2f);   // text alpha
// and the shorthands Tint(graphicOrSprite, colour, s) and Fade(graphicOrCanvasGroup, alpha, s).
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/euler.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/value_tween.h"

namespace engine::tween {

// --- Transforms (world pose unless named Local; position ends in world or parent space accordingly)

TweenHandle Move(Transform* target, Vector3 end, float duration);
// One axis of the world position; the other two are left as they are at each step.
TweenHandle MoveX(Transform* target, float end, float duration);
TweenHandle MoveY(Transform* target, float end, float duration);
TweenHandle MoveZ(Transform* target, float end, float duration);
TweenHandle LocalMove(Transform* target, Vector3 end, float duration);
TweenHandle LocalMoveX(Transform* target, float end, float duration);
TweenHandle LocalMoveY(Transform* target, float end, float duration);
TweenHandle LocalMoveZ(Transform* target, float end, float duration);
// World Euler angles (degrees) in `mode`; the axis-add modes turn by `euler` about the world or own axes.
TweenHandle Rotate(Transform* target, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
// World rotation to `end` (slerp the short way).
TweenHandle RotateQuaternion(Transform* target, Quaternion end, float duration);
// Local Euler angles (degrees) in `mode`; the axis-add modes turn about the parent's or own axes.
TweenHandle LocalRotate(Transform* target, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotateQuaternion(Transform* target, Quaternion end, float duration);
// Local scale to `end` (a float scales every axis to it).
TweenHandle Scale(Transform* target, Vector3 end, float duration);
TweenHandle Scale(Transform* target, float end, float duration);
// Shakes of the local position / local Euler angles around their start (see shake.h for the path); they end
// exactly at the start. Without `random` the shake draws from engine::Random (tests seed it).
TweenHandle ShakePosition(Transform* target, float duration, Vector3 strength, int vibrato = 10,
                          float randomness = 90, bool snapping = false, bool fadeOut = true,
                          std::function<float()> random = {});
TweenHandle ShakePosition(Transform* target, float duration, float strength, int vibrato = 10, float randomness = 90,
                          bool snapping = false, bool fadeOut = true, std::function<float()> random = {});
TweenHandle ShakeRotation(Transform* target, float duration, Vector3 strength, int vibrato = 10,
                          float randomness = 90, bool fadeOut = true, std::function<float()> random = {});
TweenHandle ShakeRotation(Transform* target, float duration, float strength, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true, std::function<float()> random = {});

// --- Floats and delayed calls

// A float through getter/setter (To); onValue runs after each value the tween writes. With an owner the tween
// stops silently once the owner is destroyed (a link only: give it an id or target to kill it).
TweenHandle Float(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                  std::function<void(float)> onValue = {}, const Object* owner = nullptr);
// A float of its own from `from` to `to`, reported to onValue at every step (owner as above).
TweenHandle Float(float from, float to, float duration, std::function<void(float)> onValue,
                  const Object* owner = nullptr);
// DelayedCall bound to an owner: once the owner is destroyed the call does nothing. The owner is not its kill target; KillTweensOf leaves it (kill it through its handle or an id).
TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool unscaled, const Object* owner);

// --- Kill and query by object

// Kills every tween whose target is this object (for a component: its object); with complete, they finish first.
// Returns how many.
int KillTweensOf(const GameObject* object, bool complete = false);
int KillTweensOf(const Component* component, bool complete = false);
// Whether a tween targets this object (only playing ones when alsoPlaying).
bool IsTweening(const GameObject* object, bool alsoPlaying = false);
bool IsTweening(const Component* component, bool alsoPlaying = false);

// --- Component properties

namespace detail {
template <class Obj, class Get>
using PropValue = std::remove_cvref_t<std::invoke_result_t<Get&, const Obj&>>;
// Keys the tween to the component's object and links it to `alive`; logs and returns empty for no target.
TweenHandle BindToObject(TweenHandle handle, const Component* target, std::function<bool()> alive);
void LogNoTarget(const char* builder);
}  // namespace detail

// A tween of one property of a component (see the header note), from its current value to `end`.
template <class Obj, class Get, class Set>
    requires std::derived_from<Obj, Component> && TweenValue<detail::PropValue<Obj, Get>> &&
             std::invocable<Set&, Obj&, detail::PropValue<Obj, Get>>
TweenHandle Prop(Obj* target, Get get, Set set, const detail::PropValue<Obj, Get>& end, float duration) {
    using V = detail::PropValue<Obj, Get>;
    if (target == nullptr) {
        detail::LogNoTarget("Prop");
        return {};
    }
    Ref<Obj> ref(target);
    TweenHandle handle = To<V>(
        [ref, get]() -> V {
            const Obj* o = ref.Get();
            return o ? V(std::invoke(get, *o)) : V{};
        },
        [ref, set](V v) {
            if (Obj* o = ref.Get()) std::invoke(set, *o, v);
        },
        end, duration);
    return detail::BindToObject(std::move(handle), target, [ref] { return static_cast<bool>(ref); });
}

// Colour of anything with color() / SetColor(Color) (UI graphics, sprite renderers).
template <class Obj>
    requires std::derived_from<Obj, Component> && requires(Obj& o, const Obj& c, Color v) {
        { c.color() } -> std::convertible_to<Color>;
        o.SetColor(v);
    }
TweenHandle Tint(Obj* target, const Color& end, float duration) {
    return Prop(target, [](const Obj& o) { return Color(o.color()); }, [](Obj& o, Color v) { o.SetColor(v); }, end,
                duration);
}

// Alpha: of alpha() / SetAlpha(float) when the class has them (canvas groups), else the alpha of its colour
// (graphics, sprite renderers; the colour channels stay as they are at each step).
template <class Obj>
    requires std::derived_from<Obj, Component>
TweenHandle Fade(Obj* target, float alpha, float duration) {
    if constexpr (requires(Obj& o, const Obj& c) {
                      { c.alpha() } -> std::convertible_to<float>;
                      o.SetAlpha(0.0f);
                  }) {
        return Prop(target, [](const Obj& o) { return static_cast<float>(o.alpha()); },
                    [](Obj& o, float a) { o.SetAlpha(a); }, alpha, duration);
    } else {
        static_assert(requires(Obj& o, const Obj& c, Color v) {
            { c.color() } -> std::convertible_to<Color>;
            o.SetColor(v);
        }, "Fade needs alpha()/SetAlpha(float) or color()/SetColor(Color)");
        return Prop(target, [](const Obj& o) { return Color(o.color()).a; },
                    [](Obj& o, float a) {
                        Color c = o.color();
                        c.a = a;
                        o.SetColor(c);
                    },
                    alpha, duration);
    }
}

}  // namespace engine::tween
