/*
 * Builds a timeline of child tweens and callbacks and plays it by moving one playhead. A tween
 * passes through Adopt, which takes ownership, and then Place, which keeps items_ sorted and grows
 * duration_. During playback ApplyAt turns loop and local time into a timeline position with
 * MapPosition, and Move renders children and fires callbacks between the old head_ and the new
 * one. Move relies on the sort order, so building has to be finished before playback starts.
 */
#include "engine/tween/sequence.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/tween/tween_manager.h"

namespace engine::tween {

bool Sequence::Adopt(const TweenHandle& handle, std::shared_ptr<Tween>& out, const char* op) {
    const std::string where = std::string("Sequence ") + op + ": ";
    if (LockedAfterStart(op)) return false;
    std::shared_ptr<Tween> t = handle.Lock();
    if (!t) {
        LogWarning(where + "the tween is not alive; nothing placed");
        return false;
    }
    if (t.get() == this || t->parent_ != nullptr) {
        LogWarning(where + "the tween already belongs to a sequence; nothing placed");
        return false;
    }
    if (t->started_) {
        LogWarning(where + "the tween has already started; nothing placed");
        return false;
    }
    if (t->loops_ < 0) {
        LogWarning(where + "endless loops cannot be nested; playing one loop");
        t->loops_ = 1;
    }
    // The back pointer also marks the child as taken, so the parent_ check above refuses it a
    // second time; ownership travels through `out` into the Item.
    t->parent_ = this;  // the manager drops it from its own list
    out = std::move(t);
    return true;
}

float Sequence::ItemEnd(const Item& item) const { return item.at + (item.tween ? item.tween->FullDuration() : 0.0f); }

void Sequence::Place(Item item) {
    item.at = std::max(0.0f, item.at);
    lastStart_ = item.at;
    // upper_bound puts the item behind others with the same start, so equal times play in placing
    // order: adding 1 to starts 0, 1, 2 gives index 2.
    auto pos = std::upper_bound(items_.begin(), items_.end(), item.at,
                                [](float at, const Item& other) { return at < other.at; });
    duration_ = std::max(duration_, ItemEnd(item));
    items_.insert(pos, std::move(item));
}

Sequence& Sequence::Append(const TweenHandle& tween) { return Insert(duration_, tween); }

// Place sets lastStart_ for callbacks too, so a Join after AppendCallback starts at that
// callback's time.
Sequence& Sequence::Join(const TweenHandle& tween) { return Insert(lastStart_, tween); }

Sequence& Sequence::Insert(float atTime, const TweenHandle& tween) {
    std::shared_ptr<Tween> t;
    if (Adopt(tween, t, "Insert")) Place(Item{atTime, std::move(t), nullptr});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!LockedAfterStart("AppendInterval")) duration_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (LockedAfterStart("PrependInterval")) return *this;
    const float d = std::max(0.0f, seconds);
    // An equal shift keeps items_ sorted, and shifting lastStart_ as well keeps a later Join
    // aligned.
    for (auto& item : items_) item.at += d;
    lastStart_ += d;
    duration_ += d;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback fn) { return InsertCallback(duration_, std::move(fn)); }

Sequence& Sequence::InsertCallback(float atTime, Callback fn) {
    if (LockedAfterStart("InsertCallback")) return *this;
    if (!fn) {
        LogWarning("Sequence InsertCallback: empty callback ignored");
        return *this;
    }
    Place(Item{atTime, nullptr, std::move(fn)});
    return *this;
}

// The flip comes before the ease, so an odd Yoyo loop retraces the same eased path. With duration_
// 4 and a linear ease, local 1 in loop 1 gives t 0.25, flipped to 0.75, so position 3.
float Sequence::MapPosition(int loop, float local) const {
    if (duration_ <= 0) return 0;
    float t = local / duration_;
    if (loopType_ == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
    return EaseAt(t) * duration_;
}

void Sequence::Move(float from, float to, bool callbacks) {
    if (to >= from) {
        for (std::size_t i = 0; i < items_.size() && active_; ++i) {
            Item& item = items_[i];
            if (item.callback) {
                // `fired` keeps a callback to one call per pass; it is set even when callbacks are
                // muted, so a silent seek uses it up.
                if (!item.fired && item.at <= to) {
                    item.fired = true;
                    if (callbacks) Fire(item.callback, "sequence callback");
                }
                continue;
            }
            Tween& child = *item.tween;
            // A child whose start lies ahead is left unstarted, so it does not read its start
            // value before earlier items have run.
            if (!child.active_ || (to < item.at && !child.started_)) continue;
            const float ct = std::clamp(to - item.at, 0.0f, child.FullDuration());
            if (ct != child.position_ || !child.started_) child.Render(ct, callbacks);
        }
        return;
    }
    // Rewinding runs from last to first, so where children write the same property the earliest
    // one has the final say.
    for (std::size_t i = items_.size(); i-- > 0 && active_;) {
        Item& item = items_[i];
        if (item.callback) {
            // The test for 0 re-arms callbacks placed at time 0, which `at > to` alone would miss.
            if (item.at > to || to <= 0) item.fired = false;
            continue;
        }
        Tween& child = *item.tween;
        if (!child.active_ || !child.started_) continue;
        const float ct = std::clamp(to - item.at, 0.0f, child.FullDuration());
        if (ct != child.position_) child.Render(ct, false);
    }
}

void Sequence::ApplyAt(int loop, float local, bool seekBack, bool callbacks) {
    const float target = MapPosition(loop, local);
    if (seekBack || loop == headLoop_) {
        Move(head_, target, callbacks && !seekBack);
    } else {
        // Finish the loop in progress, then play the new one from its beginning.
        const float loopEnd = MapPosition(headLoop_, duration_);
        Move(head_, loopEnd, callbacks);
        if (!active_) return;
        if (loopType_ == LoopType::Yoyo) {
            Move(loopEnd, target, callbacks);
        } else {
            // Rewinds silently to re-arm callbacks and reset children. With duration_ 2 and a
            // linear ease, going from 1.8 to 0.3 of the next loop moves 1.8 to 2, 2 to 0, then 0
            // to 0.3.
            Move(loopEnd, 0.0f, false);
            Move(0.0f, target, callbacks);
        }
    }
    head_ = target;
    headLoop_ = loop;
}

SequenceHandle NewSequence() {
    auto sequence = std::make_shared<Sequence>();
    // The handle holds only a weak pointer, so the sequence has to be registered before this local
    // shared pointer goes away.
    TweenManager::Instance().Add(sequence);
    return SequenceHandle(sequence);
}

}  // namespace engine::tween
