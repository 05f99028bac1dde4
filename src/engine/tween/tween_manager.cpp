/*
 * Holds running tweens and delayed calls in two lists and advances them each frame, tweens first.
 * Callbacks may add or kill entries while a list is being walked, so the passes work on counts or
 * copies taken at their start, and dead entries are swept out once the outermost Update has
 * finished. Kill and Complete find their entries through ForEachMatch and leave the timing to the
 * tween itself. Entries with a parent_ belong to a sequence and are skipped by both.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cstddef>

#include "engine/base/log.h"

namespace engine::tween {
namespace {

// A call fired when its timer runs out (the duration is the delay), before any OnComplete set on it.
class DelayedCallTween final : public Tween {
public:
    DelayedCallTween(float seconds, std::function<void()> fn) : fn_(std::move(fn)) {
        duration_ = std::max(0.0f, seconds);
    }

protected:
    void ApplyAt(int, float local, bool seekBack, bool callbacks) override {
        // Goto and Complete(false) pass callbacks as false, so they move the timer without running
        // fn_. fired_ is set before the call and Restart does not clear it, so fn_ runs at most
        // once.
        if (callbacks && !seekBack && local >= duration_ && !fired_) {
            fired_ = true;
            Fire(fn_, "delayed call");
        }
    }

private:
    std::function<void()> fn_;
    bool fired_ = false;
};

}  // namespace

TweenManager& TweenManager::Instance() {
    static TweenManager manager;
    return manager;
}

void TweenManager::ResetForTests() {
    TweenManager& m = Instance();
    // Someone may still hold a shared pointer, so each tween is marked dead before the lists let
    // go of it.
    for (auto& t : m.tweens_) t->DieSilently();
    for (auto& t : m.calls_) t->DieSilently();
    m.tweens_.clear();
    m.calls_.clear();
    m.defaultEase_ = Ease::OutQuad;
    m.frameSource_ = nullptr;
}

TweenHandle TweenManager::Add(std::shared_ptr<Tween> tween) {
    if (!tween) return {};
    TweenHandle handle(tween);
    tweens_.push_back(std::move(tween));
    return handle;
}

TweenHandle TweenManager::AddCall(std::shared_ptr<Tween> call) {
    if (!call) return {};
    call->createdFrame_ = CurrentFrame();
    TweenHandle handle(call);
    calls_.push_back(std::move(call));
    return handle;
}

void TweenManager::Run(std::vector<std::shared_ptr<Tween>>& list, std::size_t count, float deltaTime,
                       float unscaledDeltaTime, bool waitForNextFrame) {
    const long frame = CurrentFrame();
    // Entries appended by callbacks lie beyond `count` and wait for the next Update. The list may grow (and
    // reallocate) during a callback, so each entry is taken by index and kept alive by a local reference.
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        std::shared_ptr<Tween> t = list[i];
        if (!t->active_ || t->parent_ != nullptr) continue;
        // A call made in frame 7 is skipped while the frame is still 7 and first advances in frame
        // 8, by that frame's full delta.
        if (waitForNextFrame && t->createdFrame_ >= frame) continue;
        t->Advance(t->unscaled_ ? unscaledDeltaTime : deltaTime);
    }
}

void TweenManager::Compact() {
    auto dead = [](const std::shared_ptr<Tween>& t) { return !t->active_ || t->parent_ != nullptr; };
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), dead), tweens_.end());
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), dead), calls_.end());
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // Depth counter: an Update called from a callback neither counts as a new frame nor compacts,
    // since erasing would shift the entries the outer Run walks by index.
    ++updating_;
    if (updating_ == 1) ++updates_;
    // Both sizes are read before the first pass, so a call scheduled by a tween's callback waits
    // for the next Update.
    const std::size_t tweenCount = tweens_.size();
    const std::size_t callCount = calls_.size();
    Run(tweens_, tweenCount, deltaTime, unscaledDeltaTime);
    Run(calls_, callCount, deltaTime, unscaledDeltaTime, true);
    --updating_;
    if (updating_ == 0) Compact();
}

int TweenManager::ForEachMatch(const std::function<bool(const Tween&)>& pred, const std::function<void(Tween&)>& fn) {
    // Killing or completing runs user callbacks that may change the lists, so the matches are
    // copied first, and the shared pointers keep them alive. If the first of three kills the
    // third, the result is 2.
    std::vector<std::shared_ptr<Tween>> matches;
    for (auto* list : {&tweens_, &calls_}) {
        for (auto& t : *list) {
            if (t->active_ && t->parent_ == nullptr && pred(*t)) matches.push_back(t);
        }
    }
    int n = 0;
    for (auto& t : matches) {
        if (!t->active_) continue;  // killed by an earlier entry's callback
        fn(*t);
        ++n;
    }
    return n;
}

int TweenManager::Kill(const TweenId& id, bool complete) {
    // Unset ids compare equal, so without this every top-level tween that has no id would be
    // killed.
    if (!id.IsSet()) return 0;
    return ForEachMatch([&](const Tween& t) { return t.id_ == id; }, [&](Tween& t) { t.Kill(complete); });
}

int TweenManager::KillTarget(const void* target, bool complete) {
    if (target == nullptr) return 0;
    return ForEachMatch([&](const Tween& t) { return t.target_ == target; }, [&](Tween& t) { t.Kill(complete); });
}

int TweenManager::KillAll(bool complete) {
    return ForEachMatch([](const Tween&) { return true; }, [&](Tween& t) { t.Kill(complete); });
}

int TweenManager::Complete(const TweenId& id, bool withCallbacks) {
    if (!id.IsSet()) return 0;
    return ForEachMatch([&](const Tween& t) { return t.id_ == id && t.loops_ >= 0 && !t.complete_; },
                        [&](Tween& t) { t.Complete(withCallbacks); });
}

int TweenManager::PlayingCount() const {
    int n = 0;
    for (const auto& t : tweens_) {
        if (t->parent_ == nullptr && t->IsPlaying()) ++n;
    }
    return n;
}

int TweenManager::PendingCallCount() const {
    int n = 0;
    for (const auto& t : calls_) {
        if (t->IsPlaying()) ++n;
    }
    return n;
}

bool TweenManager::IsTweening(const void* target, bool alsoPlaying) const {
    if (target == nullptr) return false;
    for (auto* list : {&tweens_, &calls_}) {
        for (const auto& t : *list) {
            // TargetAlive comes last because it runs user code; entries that fail the other tests
            // never reach it.
            if (t->active_ && t->parent_ == nullptr && t->target_ == target && (!alsoPlaying || t->IsPlaying()) &&
                t->TargetAlive()) {
                return true;
            }
        }
    }
    return false;
}

bool TweenManager::IsTweening(const TweenId& id, bool alsoPlaying) const {
    if (!id.IsSet()) return false;
    for (auto* list : {&tweens_, &calls_}) {
        for (const auto& t : *list) {
            if (t->active_ && t->parent_ == nullptr && t->id_ == id && (!alsoPlaying || t->IsPlaying())) return true;
        }
    }
    return false;
}

TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool unscaled) {
    // Checked before the tween is built, as Fire would skip an empty function without a word.
    if (!fn) {
        LogError("DelayedCall needs a function; nothing scheduled");
        return {};
    }
    auto call = std::make_shared<DelayedCallTween>(seconds, std::move(fn));
    call->SetUpdate(unscaled);
    return TweenManager::Instance().AddCall(std::move(call));
}

}  // namespace engine::tween
