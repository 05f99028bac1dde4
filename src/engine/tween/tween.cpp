/*
 * Moves one tween along its timeline and reports progress to user callbacks. Advance, Restart,
 * Complete and Goto work out a total position, delay included, and hand it to Render, which turns
 * it into a loop index and local time, has the subclass apply them through ApplyAt, and then fires
 * callbacks. A callback can kill the tween, so active_ is checked again after user code has run.
 * Once active_ is false nothing here sets it back, and handles treat the tween as gone.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/base/curves.h"
#include "engine/base/log.h"

namespace engine::tween {

std::string TweenId::ToString() const {
    if (auto* i = std::get_if<long long>(&value_)) return std::to_string(*i);
    if (auto* s = std::get_if<std::string>(&value_)) return *s;
    if (std::holds_alternative<const void*>(value_)) return "ptr";
    return "";
}

// --- Settings

bool Tween::LockedAfterStart(const char* setting) const {
    // started_ is set once the delay has run out, so timing can still change during the delay;
    // Restart does not unlock it.
    if (!started_) return false;
    LogWarning(std::string("Tween ") + setting + " ignored: the tween has already started");
    return true;
}

Tween& Tween::SetDelay(float seconds) {
    if (!LockedAfterStart("SetDelay")) delay_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    ease_ = ease;
    overshoot_ = overshootOrAmplitude;
    period_ = period;
    // Ease::Curve keeps the function set earlier; without one, EaseAt returns t unchanged.
    if (ease != Ease::Curve) curve_ = nullptr;
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
    curve_ = std::move(curve);
    ease_ = curve_ ? Ease::Curve : Ease::Linear;
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    return SetEase([c = curve](float t) { return c.Evaluate(t); });
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (LockedAfterStart("SetLoops")) return *this;
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (!LockedAfterStart("SetRelative")) relative_ = relative;
    return *this;
}

Tween& Tween::SetId(TweenId id) {
    id_ = std::move(id);
    return *this;
}

Tween& Tween::SetTarget(const void* target, std::function<bool()> alive) {
    target_ = target;
    alive_ = std::move(alive);
    return *this;
}

Tween& Tween::SetLink(std::function<bool()> alive) {
    link_ = std::move(alive);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

Tween& Tween::From() {
    LogWarning("Tween From() ignored: only value tweens can start from their end value");
    return *this;
}

Tween& Tween::OnStart(Callback fn) {
    onStart_ = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(Callback fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(Callback fn) {
    onStepComplete_ = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(Callback fn) {
    onComplete_ = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(Callback fn) {
    onKill_ = std::move(fn);
    return *this;
}

// --- Control

void Tween::Pause() { playing_ = false; }

void Tween::Play() {
    if (active_) playing_ = true;
}

void Tween::Restart(bool includeDelay) {
    if (!active_) return;
    complete_ = false;
    // started_ and startFired_ keep their values, so replaying a started tween does not run
    // Startup again or repeat OnStart.
    Render(includeDelay ? 0.0f : delay_, false);
    playing_ = true;
}

void Tween::Complete(bool withCallbacks) {
    if (!active_ || complete_ || loops_ < 0) return;
    Render(FullDuration(), withCallbacks);
}

void Tween::Kill(bool complete) {
    if (!active_) return;
    if (!TargetAlive()) {
        DieSilently();
        return;
    }
    if (complete) Complete(true);
    if (!active_) return;  // auto-killed by completing
    // Cleared before OnKill runs, so a Kill from inside that callback returns at once.
    active_ = false;
    Fire(onKill_, "OnKill");
}

void Tween::Goto(float time, bool andPlay) {
    if (!active_) return;
    float target = delay_ + std::max(0.0f, time);
    // With delay 1, duration 2 and 3 loops the limit is 1 + 2 * 3 = 7, so Goto(10) gives 7, not
    // 11.
    if (loops_ >= 0) target = std::min(target, FullDuration());
    Render(target, false);
    if (active_) playing_ = andPlay;
}

// --- State

float Tween::FullDuration() const {
    if (loops_ < 0 && duration_ > 0) return std::numeric_limits<float>::infinity();
    return delay_ + duration_ * static_cast<float>(std::max(1, loops_));
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return duration_ * static_cast<float>(loops_);
}

float Tween::Elapsed(bool includeLoops) const {
    const float played = std::max(0.0f, position_ - delay_);
    if (includeLoops) return std::min(played, Duration(true));
    // At the end completedLoops_ counts the last loop too, and the subtraction below would give 0.
    if (complete_) return duration_;
    if (duration_ <= 0) return 0;
    return played - duration_ * static_cast<float>(completedLoops_);
}

float Tween::ElapsedPercentage(bool includeLoops) const {
    const float d = Duration(includeLoops);
    if (complete_) return 1.0f;
    if (!(d > 0) || std::isinf(d)) return 0.0f;
    return std::clamp(Elapsed(includeLoops) / d, 0.0f, 1.0f);
}

// --- Core

float Tween::EaseAt(float t) const {
    if (ease_ == Ease::Curve) return curve_ ? curve_(t) : t;
    if (ease_ == Ease::Linear) return t;
    return Evaluate(ease_, t, overshoot_, period_);
}

void Tween::Fire(const Callback& fn, const char* what) {
    if (!fn) return;
    // An exception stops here, so Render goes on and the manager still reaches its other tweens.
    try {
        fn();
    } catch (const std::exception& e) {
        LogError(std::string("Tween ") + what + " callback threw: " + e.what());
    } catch (...) {
        LogError(std::string("Tween ") + what + " callback threw a non-standard exception");
    }
}

bool Tween::TargetAlive() const {
    if (!alive_ && !link_) return true;
    try {
        return (!alive_ || alive_()) && (!link_ || link_());
    } catch (...) {
        LogError("Tween target liveness check threw; the tween is dropped");
        return false;
    }
}

void Tween::Advance(float dt) {
    if (!active_ || !playing_ || complete_) return;
    // Past the delay, a dt of 0 still renders and fires OnUpdate although no time has passed; a
    // negative dt counts as 0.
    Render(position_ + std::max(0.0f, dt), true);
}

void Tween::Render(float position, bool callbacks) {
    if (!active_) return;
    if (!TargetAlive()) {
        DieSilently();
        return;
    }
    const float previous = position_;
    position_ = std::max(0.0f, position);
    const bool back = position_ < previous;

    if (position_ < delay_) {
        // Inside the delay: rewind to the start values when going back after having started.
        if (started_ && back) ApplyAt(0, 0.0f, true, callbacks);
        completedLoops_ = 0;
        complete_ = false;
        return;
    }
    if (!started_) {
        started_ = true;
        Startup();
        if (!active_) return;
    }
    // Separate from started_: a silent Goto can start the tween without OnStart, which then fires
    // on the next render past the delay that has callbacks on.
    if (callbacks && !startFired_) {
        startFired_ = true;
        Fire(onStart_, "OnStart");
        if (!active_) return;
    }

    const float played = position_ - delay_;
    const int loops = (loops_ < 0 && duration_ <= 0) ? 1 : loops_;
    bool atEnd = false;
    int loop = 0;
    float local = 0;
    if (duration_ <= 0) {
        atEnd = true;
    } else if (loops >= 0 && played >= duration_ * static_cast<float>(loops)) {
        atEnd = true;
    } else {
        // With duration 2, 3 loops and played 5: loop = 2, local = 1, and two loops count as
        // completed.
        loop = static_cast<int>(std::floor(played / duration_));
        local = played - duration_ * static_cast<float>(loop);
        if (local >= duration_) {  // rounding at a loop boundary
            ++loop;
            local = 0;
        }
    }
    if (atEnd) {
        // The end is the full length of the last loop, not the start of one more: 3 loops of 2
        // seconds give loop 2, local 2.
        loop = std::max(1, loops) - 1;
        local = duration_;
    }
    const int before = completedLoops_;
    completedLoops_ = atEnd ? std::max(1, loops) : loop;
    if (!atEnd) complete_ = false;

    ApplyAt(loop, local, back, callbacks);
    if (!active_) return;
    if (callbacks) {
        Fire(onUpdate_, "OnUpdate");
        // A long frame can cross several loop ends, and each gets its call: going from 0 to 2
        // completed loops fires twice. After a step backward `before` is not below the new count,
        // so nothing fires.
        for (int i = before; i < completedLoops_ && active_; ++i) Fire(onStepComplete_, "OnStepComplete");
        if (!active_) return;
    }
    // complete_ is set before OnComplete, so rendering the end again, or calling Complete in the
    // callback, does not fire it twice.
    if (atEnd && !complete_) {
        complete_ = true;
        if (callbacks) Fire(onComplete_, "OnComplete");
        // autoKill_ is read after OnComplete, which can still turn it off. A tween inside a
        // Sequence stays active at its end. OnKill fires here even with callbacks off.
        if (active_ && autoKill_ && parent_ == nullptr) {
            active_ = false;
            Fire(onKill_, "OnKill");
        }
    }
}

// --- Handle

std::shared_ptr<Tween> TweenHandle::Lock() const {
    auto t = tween_.lock();
    // A killed tween can still exist until the manager compacts its lists, or while someone holds
    // the pointer, so active_ decides rather than the weak pointer alone.
    if (t && !t->IsActive()) return nullptr;
    return t;
}

Tween* TweenHandle::Get() const { return Lock().get(); }

bool TweenHandle::IsPlaying() const {
    auto t = Lock();
    return t && t->IsPlaying();
}

// Reads false after auto-kill, although the tween did finish.
bool TweenHandle::IsComplete() const {
    auto t = Lock();
    return t && t->IsComplete();
}

float TweenHandle::Elapsed(bool includeLoops) const {
    auto t = Lock();
    return t ? t->Elapsed(includeLoops) : 0.0f;
}

float TweenHandle::Duration(bool includeLoops) const {
    auto t = Lock();
    return t ? t->Duration(includeLoops) : 0.0f;
}

float TweenHandle::ElapsedPercentage(bool includeLoops) const {
    auto t = Lock();
    return t ? t->ElapsedPercentage(includeLoops) : 0.0f;
}

}  // namespace engine::tween
