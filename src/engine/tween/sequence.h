#pragma once
// A timeline of tweens, intervals and callbacks played as one tween (with its own delay, loops, ease, id, target).
// Tweens placed in a sequence leave the manager and are owned by the sequence; they must not have started, and
// endless loops inside a sequence are cut to one loop. Placing is only possible before the sequence starts.
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine::tween {

class Sequence final : public Tween {
public:
    Sequence() = default;

    // Adds the tween at the current end of the timeline.
    Sequence& Append(const TweenHandle& tween);
    // Adds the tween at the start time of the item placed last (Append, Join or Insert).
    Sequence& Join(const TweenHandle& tween);
    // Adds the tween at `atTime` seconds (the timeline grows when it ends later).
    Sequence& Insert(float atTime, const TweenHandle& tween);
    // Extends the end of the timeline by `seconds` of nothing.
    Sequence& AppendInterval(float seconds);
    // Shifts everything placed so far by `seconds`.
    Sequence& PrependInterval(float seconds);
    // A callback at the current end of the timeline.
    Sequence& AppendCallback(Callback fn);
    // A callback at `atTime` seconds.
    Sequence& InsertCallback(float atTime, Callback fn);

protected:
    // Plays the timeline position of this loop (Yoyo: odd loops backwards; Incremental acts as Restart).
    // Callbacks placed on the timeline fire when the playhead reaches them going forward.
    void ApplyAt(int loop, float local, bool seekBack, bool callbacks) override;

private:
    struct Item {
        float at = 0;
        std::shared_ptr<Tween> tween;  // or a callback
        Callback callback;
        bool fired = false;
    };
    bool Adopt(const TweenHandle& handle, std::shared_ptr<Tween>& out, const char* op);
    void Place(Item item);
    float ItemEnd(const Item& item) const;
    float MapPosition(int loop, float local) const;
    // Moves the playhead from `from` to `to`, playing items forward or rewinding them backward in time order.
    void Move(float from, float to, bool callbacks);

    std::vector<Item> items_;  // sorted by start time, stable
    float lastStart_ = 0;
    float head_ = 0;
    int headLoop_ = 0;
};

// A handle to a sequence: the tween handle's settings and controls plus the timeline building.
class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(const std::shared_ptr<Sequence>& sequence) : TweenHandle(sequence), sequence_(sequence) {}

    SequenceHandle& Append(const TweenHandle& tween) { return Do([&](Sequence& s) { s.Append(tween); }); }
    SequenceHandle& Join(const TweenHandle& tween) { return Do([&](Sequence& s) { s.Join(tween); }); }
    SequenceHandle& Insert(float atTime, const TweenHandle& tween) { return Do([&](Sequence& s) { s.Insert(atTime, tween); }); }
    SequenceHandle& AppendInterval(float seconds) { return Do([&](Sequence& s) { s.AppendInterval(seconds); }); }
    SequenceHandle& PrependInterval(float seconds) { return Do([&](Sequence& s) { s.PrependInterval(seconds); }); }
    SequenceHandle& AppendCallback(Tween::Callback fn) { return Do([&](Sequence& s) { s.AppendCallback(std::move(fn)); }); }
    SequenceHandle& InsertCallback(float atTime, Tween::Callback fn) {
        return Do([&](Sequence& s) { s.InsertCallback(atTime, std::move(fn)); });
    }

private:
    template <class F>
    SequenceHandle& Do(F&& f) {
        auto s = sequence_.lock();
        if (s && s->IsActive()) f(*s);
        return *this;
    }
    std::weak_ptr<Sequence> sequence_;
};

// A new empty sequence running in the TweenManager.
SequenceHandle NewSequence();

}  // namespace engine::tween
