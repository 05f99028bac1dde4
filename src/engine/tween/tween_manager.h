#pragma once
// The tween library's driver: owns every running tween and delayed call and advances them once per frame.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine::tween {

class TweenManager {
public:
    // The one manager the game and the tween builders use.
    static TweenManager& Instance();
    // Drops every tween and delayed call without callbacks and restores the default settings.
    static void ResetForTests();

    // One frame: tweens, then delayed calls, each on its clock. Tweens and calls created during the pass (by a
    // callback) first run in the next Update; the pass walks the tweens present when it began.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Takes a new tween into the manager (builders call this).
    TweenHandle Add(std::shared_ptr<Tween> tween);
    // Takes a new delayed call into the manager (DelayedCall calls this).
    TweenHandle AddCall(std::shared_ptr<Tween> call);

    // Kill the tweens and calls with this id / target / all; with complete they finish first. Return how many.
    // Tweens nested in a sequence are reached through their sequence only.
    int Kill(const TweenId& id, bool complete = false);
    int KillTarget(const void* target, bool complete = false);
    int KillAll(bool complete = false);
    // Completes the tweens with this id (endless ones are left running); returns how many completed.
    int Complete(const TweenId& id, bool withCallbacks = true);

    // Tweens that are active, not paused and not complete (delayed calls not counted).
    int PlayingCount() const;
    // Delayed calls still waiting.
    int PendingCallCount() const;
    // Whether a live tween or call has this target (only playing ones when alsoPlaying); tweens whose target
    // died (not yet swept) do not count, so a new object at a reused address reads as not tweening.
    bool IsTweening(const void* target, bool alsoPlaying = false) const;
    bool IsTweening(const TweenId& id, bool alsoPlaying = false) const;

    // The ease new value tweens get (OutQuad until changed).
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
    Ease DefaultEase() const { return defaultEase_; }
    // The frame clock delayed calls wait on: a call never runs in the frame it was scheduled in ("a delay of 0
    // means the next frame"). The engine sets its frame counter; without one, each Update is a frame.
    void SetFrameSource(std::function<long()> source) { frameSource_ = std::move(source); }
    long CurrentFrame() const { return frameSource_ ? frameSource_() : updates_; }

private:
    TweenManager() = default;
    void Run(std::vector<std::shared_ptr<Tween>>& list, std::size_t count, float deltaTime, float unscaledDeltaTime,
             bool waitForNextFrame = false);
    void Compact();
    // Applies fn to every live top-level entry matching pred (a snapshot of the lists at the call).
    int ForEachMatch(const std::function<bool(const Tween&)>& pred, const std::function<void(Tween&)>& fn);

    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Tween>> calls_;
    int updating_ = 0;
    long updates_ = 0;
    std::function<long()> frameSource_;
    Ease defaultEase_ = Ease::OutQuad;
};

// Calls fn once after `seconds` (game time, or real time when unscaled); a delay of 0 runs in the next Update,
// never inside this call. Give it an id or target (through the handle) to kill it. Empty fn → empty handle.
TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool unscaled = false);

}  // namespace engine::tween
