/*
 * Builds tweens for transforms, plain floats and delayed calls, and ties them to the life of an
 * object. The transform builders wrap a property in a getter and setter that hold a weak handle,
 * make the tween, and bind it to the transform's game object. That game object is also the key by
 * which tweens are later killed or queried, so KillTweensOf and IsTweening work per object and not
 * per component. Float and DelayedCall take an optional owner and are only linked to it. Builders
 * given a null transform log an error and return an empty handle.
 */
#include "engine/tween/object_tweens.h"

#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/transform.h"
#include "engine/tween/shake.h"

namespace engine::tween {

namespace detail {

void LogNoTarget(const char* builder) { LogError(std::string("Tween ") + builder + " needs a target; no tween made"); }

// An empty handle or a missing target is passed back untouched, so a builder that made no tween
// can still be wrapped in this call.
TweenHandle BindToObject(TweenHandle handle, const Component* target, std::function<bool()> alive) {
    if (!handle || target == nullptr) return handle;
    // The link repeats the target's check so that re-keying the tween later (SetTarget) keeps it safe.
    handle.SetTarget(target->gameObject(), alive).SetLink(std::move(alive));
    return handle;
}

}  // namespace detail

namespace {

// Getter and setter of one transform property through a weak handle (no-ops once the transform is gone; the
// link stops the tween before that matters).
template <class T, class Get>
std::function<T()> Getter(const Ref<Transform>& ref, Get get) {
    // The handle is copied into the function, which may outlive the transform; a raw pointer here
    // would dangle.
    return [ref, get]() -> T {
        const Transform* t = ref.Get();
        return t ? get(*t) : T{};
    };
}
template <class T, class Set>
std::function<void(T)> Setter(const Ref<Transform>& ref, Set set) {
    return [ref, set](T v) {
        if (Transform* t = ref.Get()) set(*t, v);
    };
}

TweenHandle Bind(TweenHandle handle, const Ref<Transform>& ref) {
    // The check captures its own copy of the handle and tests it anew each time it is asked.
    return detail::BindToObject(std::move(handle), ref.Get(), [ref] { return static_cast<bool>(ref); });
}

template <class T, class Get, class Set>
TweenHandle OnTransform(const char* what, Transform* target, Get get, Set set, const T& end, float duration) {
    // The transform builders that come through here share this check; the ones that make their
    // tween themselves repeat it.
    if (target == nullptr) {
        detail::LogNoTarget(what);
        return {};
    }
    const Ref<Transform> ref(target);
    return Bind(To<T>(Getter<T>(ref, get), Setter<T>(ref, set), end, duration), ref);
}

// One axis of a position: the tween owns that axis only, the others are read back at every step.
template <int Axis, bool Local>
TweenHandle MoveAxis(const char* what, Transform* target, float end, float duration) {
    auto get = [](const Transform& t) { return (Local ? t.localPosition() : t.position())[Axis]; };
    auto set = [](Transform& t, float v) {
        // With MoveX and MoveY running on one transform, writing back a position remembered from
        // the start would make each tween undo the other's axis.
        Vector3 p = Local ? t.localPosition() : t.position();
        p[Axis] = v;
        if (Local) {
            t.SetLocalPosition(p);
        } else {
            t.SetPosition(p);
        }
    };
    return OnTransform<float>(what, target, get, set, end, duration);
}

TweenHandle RotateOn(const char* what, Transform* target, Vector3 euler, float duration, RotateMode mode, bool local) {
    if (target == nullptr) {
        detail::LogNoTarget(what);
        return {};
    }
    const Ref<Transform> ref(target);
    // These modes work on quaternions, because adding to Euler angles is not a true turn about an
    // axis. The mode picks the side of the multiplication and `local` picks the rotation it
    // applies to: WorldAxisAdd on a local rotation turns about the parent's axes.
    if (mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd) {
        auto get = [local](const Transform& t) { return local ? t.localRotation() : t.rotation(); };
        auto set = [local](Transform& t, Quaternion q) {
            if (local) {
                t.SetLocalRotation(q);
            } else {
                t.SetRotation(q);
            }
        };
        return Bind(RotateAdd(Getter<Quaternion>(ref, get), Setter<Quaternion>(ref, set), euler, duration, mode), ref);
    }
    auto get = [local](const Transform& t) { return local ? t.localEulerAngles() : t.eulerAngles(); };
    auto set = [local](Transform& t, Vector3 e) {
        if (local) {
            t.SetLocalEulerAngles(e);
        } else {
            t.SetEulerAngles(e);
        }
    };
    // The remaining modes, Fast and FastBeyond360, tween the angles as numbers.
    return Bind(RotateEuler(Getter<Vector3>(ref, get), Setter<Vector3>(ref, set), euler, duration, mode), ref);
}

// A caller can pass its own source to make a shake repeatable; without one the engine's random
// values are drawn as the shake asks for them.
std::function<float()> OrEngineRandom(std::function<float()> random) {
    if (random) return random;
    return [] { return Random::Value(); };
}

TweenHandle LinkToOwner(TweenHandle handle, const Object* owner, const Ref<const Object>& ref) {
    // Unlike BindToObject this sets a link but no target. Without an owner the tween stays
    // unlinked and its callbacks must stay valid by themselves.
    if (handle && owner != nullptr) handle.SetLink([ref] { return static_cast<bool>(ref); });
    return handle;
}

}  // namespace

// --- Transforms

TweenHandle Move(Transform* target, Vector3 end, float duration) {
    return OnTransform<Vector3>(
        "Move", target, [](const Transform& t) { return t.position(); },
        [](Transform& t, Vector3 v) { t.SetPosition(v); }, end, duration);
}
TweenHandle MoveX(Transform* target, float end, float duration) { return MoveAxis<0, false>("MoveX", target, end, duration); }
TweenHandle MoveY(Transform* target, float end, float duration) { return MoveAxis<1, false>("MoveY", target, end, duration); }
TweenHandle MoveZ(Transform* target, float end, float duration) { return MoveAxis<2, false>("MoveZ", target, end, duration); }

TweenHandle LocalMove(Transform* target, Vector3 end, float duration) {
    return OnTransform<Vector3>(
        "LocalMove", target, [](const Transform& t) { return t.localPosition(); },
        [](Transform& t, Vector3 v) { t.SetLocalPosition(v); }, end, duration);
}
TweenHandle LocalMoveX(Transform* target, float end, float duration) {
    return MoveAxis<0, true>("LocalMoveX", target, end, duration);
}
TweenHandle LocalMoveY(Transform* target, float end, float duration) {
    return MoveAxis<1, true>("LocalMoveY", target, end, duration);
}
TweenHandle LocalMoveZ(Transform* target, float end, float duration) {
    return MoveAxis<2, true>("LocalMoveZ", target, end, duration);
}

TweenHandle Rotate(Transform* target, Vector3 euler, float duration, RotateMode mode) {
    return RotateOn("Rotate", target, euler, duration, mode, false);
}
TweenHandle LocalRotate(Transform* target, Vector3 euler, float duration, RotateMode mode) {
    return RotateOn("LocalRotate", target, euler, duration, mode, true);
}

// The end is a rotation and not a set of angles, so there is no RotateMode to choose.
TweenHandle RotateQuaternion(Transform* target, Quaternion end, float duration) {
    return OnTransform<Quaternion>(
        "RotateQuaternion", target, [](const Transform& t) { return t.rotation(); },
        [](Transform& t, Quaternion q) { t.SetRotation(q); }, end, duration);
}
TweenHandle LocalRotateQuaternion(Transform* target, Quaternion end, float duration) {
    return OnTransform<Quaternion>(
        "LocalRotateQuaternion", target, [](const Transform& t) { return t.localRotation(); },
        [](Transform& t, Quaternion q) { t.SetLocalRotation(q); }, end, duration);
}

TweenHandle Scale(Transform* target, Vector3 end, float duration) {
    return OnTransform<Vector3>(
        "Scale", target, [](const Transform& t) { return t.localScale(); },
        [](Transform& t, Vector3 v) { t.SetLocalScale(v); }, end, duration);
}
// One number scales all three axes alike: 2 becomes (2, 2, 2), whatever the proportions were
// before.
TweenHandle Scale(Transform* target, float end, float duration) { return Scale(target, Vector3(end), duration); }

TweenHandle ShakePosition(Transform* target, float duration, Vector3 strength, int vibrato, float randomness,
                          bool snapping, bool fadeOut, std::function<float()> random) {
    if (target == nullptr) {
        detail::LogNoTarget("ShakePosition");
        return {};
    }
    const Ref<Transform> ref(target);
    // The shake reads and writes the local position, so the object still follows a moving parent.
    auto get = Getter<Vector3>(ref, [](const Transform& t) { return t.localPosition(); });
    auto set = Setter<Vector3>(ref, [](Transform& t, Vector3 v) { t.SetLocalPosition(v); });
    return Bind(Shake(get, set, duration, strength, vibrato, randomness, snapping, fadeOut,
                      OrEngineRandom(std::move(random))),
                ref);
}
TweenHandle ShakePosition(Transform* target, float duration, float strength, int vibrato, float randomness,
                          bool snapping, bool fadeOut, std::function<float()> random) {
    // The same strength is used on x, y and z; pass a vector with zeros to keep an axis still.
    return ShakePosition(target, duration, Vector3(strength), vibrato, randomness, snapping, fadeOut,
                         std::move(random));
}

TweenHandle ShakeRotation(Transform* target, float duration, Vector3 strength, int vibrato, float randomness,
                          bool fadeOut, std::function<float()> random) {
    if (target == nullptr) {
        detail::LogNoTarget("ShakeRotation");
        return {};
    }
    const Ref<Transform> ref(target);
    auto get = Getter<Vector3>(ref, [](const Transform& t) { return t.localEulerAngles(); });
    auto set = Setter<Vector3>(ref, [](Transform& t, Vector3 v) { t.SetLocalEulerAngles(v); });
    // The fixed false is the snapping argument, which this builder does not offer. The strength
    // applies to the local Euler angles.
    return Bind(Shake(get, set, duration, strength, vibrato, randomness, false, fadeOut,
                      OrEngineRandom(std::move(random))),
                ref);
}
TweenHandle ShakeRotation(Transform* target, float duration, float strength, int vibrato, float randomness,
                          bool fadeOut, std::function<float()> random) {
    return ShakeRotation(target, duration, Vector3(strength), vibrato, randomness, fadeOut, std::move(random));
}

// --- Floats and delayed calls

TweenHandle Float(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                  std::function<void(float)> onValue, const Object* owner) {
    const Ref<const Object> ref(owner);
    // An empty setter is left unwrapped, since a wrapper around it would look like a usable
    // function to To.
    if (setter && onValue) {
        // The value is stored before it is reported, so the callback can already read the new
        // state; if the setter throws, nothing is reported.
        setter = [set = std::move(setter), report = std::move(onValue)](float v) {
            set(v);
            report(v);
        };
    }
    return LinkToOwner(To<float>(std::move(getter), std::move(setter), end, duration), owner, ref);
}

TweenHandle Float(float from, float to, float duration, std::function<void(float)> onValue, const Object* owner) {
    if (!onValue) {
        LogError("Tween Float needs a value callback; no tween made");
        return {};
    }
    // Getter and setter share this number, and their copies of the pointer keep it alive after
    // this function returns. It starts at `from`, which the getter therefore reads as the start
    // value.
    auto value = std::make_shared<float>(from);
    return Float([value] { return *value; }, [value](float v) { *value = v; }, to, duration, std::move(onValue),
                 owner);
}

TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool unscaled, const Object* owner) {
    // Without an owner there is nothing to watch, so the call goes to the overload without one. An
    // empty fn goes there too, as the wrapper below would hide that it is empty.
    if (!fn || owner == nullptr) return DelayedCall(seconds, std::move(fn), unscaled);
    const Ref<const Object> ref(owner);
    // The call checks its owner itself too, so a later SetLink or SetTarget cannot make it run for a dead owner.
    auto call = DelayedCall(
        seconds,
        [ref, fn = std::move(fn)] {
            if (ref) fn();
        },
        unscaled);
    // The link lets the tween itself end with its owner, while the test inside the call guards
    // only the moment it runs.
    return LinkToOwner(std::move(call), owner, ref);
}

// --- Kill and query by object

int KillTweensOf(const GameObject* object, bool complete) {
    // A null object counts as having no tweens and gives 0.
    return object ? TweenManager::Instance().KillTarget(object, complete) : 0;
}
int KillTweensOf(const Component* component, bool complete) {
    // This reaches every tween bound to the component's game object, also those started through
    // its other components.
    return component ? KillTweensOf(component->gameObject(), complete) : 0;
}

bool IsTweening(const GameObject* object, bool alsoPlaying) {
    // A null object is simply not tweening; the component form below asks about the whole game
    // object in the same way.
    return object && TweenManager::Instance().IsTweening(static_cast<const void*>(object), alsoPlaying);
}
bool IsTweening(const Component* component, bool alsoPlaying) {
    return component && IsTweening(component->gameObject(), alsoPlaying);
}

}  // namespace engine::tween
