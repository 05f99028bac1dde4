#pragma once
// One running animation: timing (delay, duration, loops), ease, id/target, clock and callbacks.
// Tweens live in the TweenManager (or inside a Sequence); game code holds TweenHandles.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/tween/ease.h"

namespace engine {
class AnimationCurve;
}

namespace engine::tween {

class Sequence;
class TweenManager;

enum class LoopType {
    Restart,      // every loop plays start → end
    Yoyo,         // odd loops play back end → start
    Incremental,  // every loop adds (end − start) again
};

// Identifies tweens for Kill/Complete by id: none, an integer, a string or an opaque pointer key.
class TweenId {
public:
    TweenId() = default;
    TweenId(int value) : value_(static_cast<long long>(value)) {}
    TweenId(long long value) : value_(value) {}
    TweenId(std::string value) : value_(std::move(value)) {}
    TweenId(std::string_view value) : value_(std::string(value)) {}
    TweenId(const char* value) : value_(std::string(value)) {}
    TweenId(const void* key) : value_(key) {}
    bool IsSet() const { return !std::holds_alternative<std::monostate>(value_); }
    bool operator==(const TweenId&) const = default;
    // Readable form for logs ("42", "Door", "ptr").
    std::string ToString() const;

private:
    std::variant<std::monostate, long long, std::string, const void*> value_;
};

class Tween {
public:
    using Callback = std::function<void()>;

    Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween() = default;

    // --- Settings; they take effect at the call. Timing settings are ignored (with a warning) once started.
    // Delay before the first pass (once, also with loops).
    Tween& SetDelay(float seconds);
    // Named ease with its parameters (see Evaluate in ease.h).
    Tween& SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0);
    // Custom ease: progress t in [0, 1] → eased progress (an empty function means Linear).
    Tween& SetEase(std::function<float(float)> curve);
    // Custom ease from a keyframed curve (copied).
    Tween& SetEase(const AnimationCurve& curve);
    // Loop count (-1 endless, 0 is taken as 1) and kind.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Relative end: end = start + value, the start read when the tween starts after its delay.
    Tween& SetRelative(bool relative = true);
    Tween& SetId(TweenId id);
    // Kill key; with `alive`, a tween whose target is gone dies silently (no callback at all).
    Tween& SetTarget(const void* target, std::function<bool()> alive = {});
    // Liveness guard apart from the target: once it returns false the tween dies silently (no callback at all).
    // The object builders set it, so a later SetTarget (a new kill key) leaves the tween safe.
    Tween& SetLink(std::function<bool()> alive);
    // true: runs on unscaled real time (goes on while the game time scale is 0); false: game time.
    Tween& SetUpdate(bool unscaled);
    // false: a completed tween stays (paused at its end) until killed, so it can be restarted.
    Tween& SetAutoKill(bool autoKill);
    // Value tweens: swap ends, the given end becomes the start (set at once), the current value the end.
    virtual Tween& From();
    Tween& OnStart(Callback fn);         // once, when the first pass begins after the delay
    Tween& OnUpdate(Callback fn);        // after every applied step
    Tween& OnStepComplete(Callback fn);  // at the end of every loop
    Tween& OnComplete(Callback fn);      // at the end of the last loop; never for endless loops or killed tweens
    Tween& OnKill(Callback fn);          // when killed or auto-killed after completing (not when its target died)

    // --- Control
    void Pause();
    void Play();
    // Back to the start values (and the delay when includeDelay) and playing.
    void Restart(bool includeDelay = true);
    // Jumps to the end; no effect on endless loops.
    void Complete(bool withCallbacks = true);
    // Stops the tween for good (OnKill); with complete, finishes it first (OnComplete). A tween whose target is
    // gone dies silently instead.
    void Kill(bool complete = false);
    // Jumps to `time` seconds after the delay (loops included) without callbacks; pauses unless andPlay.
    void Goto(float time, bool andPlay = false);

    // --- State
    bool IsActive() const { return active_; }
    bool IsPlaying() const { return active_ && playing_ && !complete_; }
    bool IsComplete() const { return complete_; }
    // Seconds played after the delay (this loop only when !includeLoops).
    float Elapsed(bool includeLoops = true) const;
    // One loop, or all loops (infinity for endless).
    float Duration(bool includeLoops = true) const;
    // Elapsed / Duration in [0, 1].
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const { return completedLoops_; }
    float Delay() const { return delay_; }
    int Loops() const { return loops_; }
    LoopType GetLoopType() const { return loopType_; }
    const TweenId& Id() const { return id_; }
    const void* Target() const { return target_; }
    bool IsUnscaled() const { return unscaled_; }
    bool IsRelative() const { return relative_; }
    bool IsInSequence() const { return parent_ != nullptr; }
    // Delay plus every loop (infinity for endless).
    float FullDuration() const;

protected:
    friend class Sequence;
    friend class TweenManager;

    // Captures start/end values when the first pass begins.
    virtual void Startup() {}
    // Applies the state at `local` seconds into loop `loop`; `seekBack` when time went backward (Goto, rewind).
    virtual void ApplyAt(int loop, float local, bool seekBack, bool callbacks) = 0;
    // The eased progress of the tween's ease at linear progress t.
    float EaseAt(float t) const;
    // Runs a user callback; an exception is caught and logged.
    void Fire(const Callback& fn, const char* what);
    // True unless a liveness predicate (target or link) says the target is gone.
    bool TargetAlive() const;
    // Advances by dt on its clock (manager pass).
    void Advance(float dt);
    // Moves to total position `position` (delay included) and applies it.
    void Render(float position, bool callbacks);
    // Killed without any callback (target gone, manager reset).
    void DieSilently() { active_ = false; }
    // Warns and returns true when timing settings can no longer change.
    bool LockedAfterStart(const char* setting) const;

    float duration_ = 0;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::Linear;
    float overshoot_ = kDefaultOvershoot;
    float period_ = 0;
    std::function<float(float)> curve_;
    bool relative_ = false;
    bool unscaled_ = false;
    bool autoKill_ = true;
    TweenId id_;
    const void* target_ = nullptr;
    std::function<bool()> alive_;
    std::function<bool()> link_;
    Callback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;

    float position_ = 0;  // seconds since creation or restart, delay included
    bool started_ = false;
    bool complete_ = false;
    bool active_ = true;
    long createdFrame_ = 0;  // frame of the manager's clock when a delayed call was scheduled
    bool playing_ = true;
    bool startFired_ = false;
    int completedLoops_ = 0;
    Sequence* parent_ = nullptr;
};

// A weak reference to a tween: every call is a safe no-op (and every query reads "not active") once the tween
// was killed or completed and removed. Settings return the handle for chaining.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> tween) : tween_(std::move(tween)) {}

    // The live tween, or nullptr once it is dead.
    Tween* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const TweenHandle& other) const { return Get() == other.Get(); }

    TweenHandle& SetDelay(float seconds) { return Do([&](Tween& t) { t.SetDelay(seconds); }); }
    TweenHandle& SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0) {
        return Do([&](Tween& t) { t.SetEase(ease, overshootOrAmplitude, period); });
    }
    TweenHandle& SetEase(std::function<float(float)> curve) { return Do([&](Tween& t) { t.SetEase(std::move(curve)); }); }
    TweenHandle& SetEase(const AnimationCurve& curve) { return Do([&](Tween& t) { t.SetEase(curve); }); }
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart) { return Do([&](Tween& t) { t.SetLoops(loops, type); }); }
    TweenHandle& SetRelative(bool relative = true) { return Do([&](Tween& t) { t.SetRelative(relative); }); }
    TweenHandle& SetId(TweenId id) { return Do([&](Tween& t) { t.SetId(std::move(id)); }); }
    TweenHandle& SetTarget(const void* target, std::function<bool()> alive = {}) {
        return Do([&](Tween& t) { t.SetTarget(target, std::move(alive)); });
    }
    TweenHandle& SetLink(std::function<bool()> alive) { return Do([&](Tween& t) { t.SetLink(std::move(alive)); }); }
    TweenHandle& SetUpdate(bool unscaled) { return Do([&](Tween& t) { t.SetUpdate(unscaled); }); }
    TweenHandle& SetAutoKill(bool autoKill) { return Do([&](Tween& t) { t.SetAutoKill(autoKill); }); }
    TweenHandle& From() { return Do([&](Tween& t) { t.From(); }); }
    TweenHandle& OnStart(Tween::Callback fn) { return Do([&](Tween& t) { t.OnStart(std::move(fn)); }); }
    TweenHandle& OnUpdate(Tween::Callback fn) { return Do([&](Tween& t) { t.OnUpdate(std::move(fn)); }); }
    TweenHandle& OnStepComplete(Tween::Callback fn) { return Do([&](Tween& t) { t.OnStepComplete(std::move(fn)); }); }
    TweenHandle& OnComplete(Tween::Callback fn) { return Do([&](Tween& t) { t.OnComplete(std::move(fn)); }); }
    TweenHandle& OnKill(Tween::Callback fn) { return Do([&](Tween& t) { t.OnKill(std::move(fn)); }); }

    void Pause() { Do([](Tween& t) { t.Pause(); }); }
    void Play() { Do([](Tween& t) { t.Play(); }); }
    void Restart(bool includeDelay = true) { Do([&](Tween& t) { t.Restart(includeDelay); }); }
    void Complete(bool withCallbacks = true) { Do([&](Tween& t) { t.Complete(withCallbacks); }); }
    void Kill(bool complete = false) { Do([&](Tween& t) { t.Kill(complete); }); }
    void Goto(float time, bool andPlay = false) { Do([&](Tween& t) { t.Goto(time, andPlay); }); }

    bool IsActive() const { return Get() != nullptr; }
    bool IsPlaying() const;
    bool IsComplete() const;
    float Elapsed(bool includeLoops = true) const;
    float Duration(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;

    // The owning pointer (for sequences taking the tween over); empty once dead.
    std::shared_ptr<Tween> Lock() const;

private:
    template <class F>
    TweenHandle& Do(F&& f) {
        if (auto t = Lock()) f(*t);
        return *this;
    }
    std::weak_ptr<Tween> tween_;
};

}  // namespace engine::tween
