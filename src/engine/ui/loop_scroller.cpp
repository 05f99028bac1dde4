/*
 * Scrolls a strip of equally wide cells by keeping one position and building only the cells in
 * view. Dragging, inertia, jumps and snaps change that position; Wrap brings it into range and
 * Layout turns it into a run of cell indices, taking new cells from the delegate and pooling those
 * that left. The cell count and stride are read only in ReloadData, so a delegate must be set and
 * ReloadData called before anything shows. Advance drives tweens first, then inertia, then a
 * pending snap.
 */
#include "engine/ui/loop_scroller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/scene/instantiate.h"

namespace engine::ui {

ENGINE_COMPONENT(LoopCellView, Component)
void LoopCellView::Describe(TypeBuilder<LoopCellView>& t) {
    t.Field("cellIdentifier", &LoopCellView::cellIdentifier);
}

ENGINE_COMPONENT(LoopScroller, Component)
void LoopScroller::Describe(TypeBuilder<LoopScroller>& t) {
    t.Field("content", &LoopScroller::content);
    t.Field("spacing", &LoopScroller::spacing);
    t.Field("loop", &LoopScroller::loop);
    t.Field("snapping", &LoopScroller::snapping);
    t.Field("snapOffset", &LoopScroller::snapOffset);
    t.Field("snapVelocityThreshold", &LoopScroller::snapVelocityThreshold);
    t.Field("snapTweenTime", &LoopScroller::snapTweenTime);
    t.Field("inertia", &LoopScroller::inertia);
    t.Field("decelerationRate", &LoopScroller::decelerationRate);
    t.Field("dataNumberMuti", &LoopScroller::dataNumberMuti);
    t.Field("centerNumber", &LoopScroller::centerNumber);
    t.Method("Snap", &LoopScroller::Snap);
    t.Method("RefreshActiveCellViews", &LoopScroller::RefreshActiveCellViews);
}

RectTransform* LoopScroller::Content() {
    if (content) return content.Get();
    return GetComponent<RectTransform>();
}

float LoopScroller::viewportWidth() const {
    if (auto* rt = GetComponent<RectTransform>()) return std::max(0.0f, rt->rect().width);
    return 0;
}

float LoopScroller::stride() const { return stride_; }

// Looping folds the position into the strip: with a total of 500, -30 becomes 470. Otherwise it is
// clamped so that the last page stays in view, and a list shorter than the viewport stays at 0.
float LoopScroller::Wrap(float p) const {
    const float total = TotalLength();
    if (!loop || total <= 0) {
        const float maxPos = std::max(0.0f, total - viewportWidth());
        return std::clamp(p, 0.0f, maxPos);
    }
    float w = std::fmod(p, total);
    if (w < 0) w += total;
    return w;
}

void LoopScroller::SetScrollPosition(float p) {
    position_ = Wrap(p);
    Layout();
}

// Pools are keyed by the template object's name, so different templates need different names. The
// most recently recycled cell is handed out first, and entries whose object is gone are dropped.
LoopCellView* LoopScroller::GetCellView(LoopCellView* cellTemplate) {
    if (!cellTemplate) return nullptr;
    const std::string id = cellTemplate->gameObject()->name();
    auto& free = pool_[id];
    while (!free.empty()) {
        LoopCellView* cell = free.back().Get();
        free.pop_back();
        if (cell) {
            cell->gameObject()->SetActive(true);
            return cell;
        }
    }
    GameObject* copy = Instantiate(cellTemplate->gameObject(), Content() ? Content()->transform() : transform());
    if (!copy) return nullptr;
    copy->SetActive(true);
    // Looked up by the template's own type name, so a class derived from LoopCellView is found.
    auto* cell = static_cast<LoopCellView*>(copy->GetComponent(cellTemplate->GetType().name()));
    if (cell) cell->cellIdentifier = id;
    return cell;
}

// Does not touch active_; callers must drop the cell from it themselves.
void LoopScroller::Recycle(LoopCellView* cell) {
    if (!cell) return;
    cell->OnRecycled();
    cell->active = false;
    cell->gameObject()->SetActive(false);
    pool_[cell->cellIdentifier].push_back(cell);
}

void LoopScroller::ReloadData(float scrollPositionFactor) {
    for (auto& c : active_) Recycle(c.Get());
    active_.clear();
    count_ = delegate_ ? std::max(0, delegate_->GetNumberOfCells(this)) : 0;
    // Only cell 0 is measured. The minimum of 1 keeps later divisions by the stride valid.
    stride_ = count_ > 0 ? std::max(1.0f, delegate_->GetCellViewSize(this, 0) + spacing) : 0;
    tweening_ = false;
    velocity_ = 0;
    // A factor of 1 shows the end of a plain list, but wraps to the first cell when looping.
    position_ = Wrap(std::clamp(scrollPositionFactor, 0.0f, 1.0f) * TotalLength());
    Layout();
}

void LoopScroller::RefreshActiveCellViews() {
    if (!delegate_) return;
    // Asking again for the same indices gives the cells their (possibly changed) data.
    std::vector<Ref<LoopCellView>> old;
    // Emptying active_ first matters: Layout would otherwise match these cells by index and keep
    // them without asking the delegate.
    old.swap(active_);
    for (auto& c : old) Recycle(c.Get());
    Layout();
}

void LoopScroller::Layout() {
    if (!delegate_ || count_ <= 0 || stride_ <= 0) {
        for (auto& c : active_) Recycle(c.Get());
        active_.clear();
        return;
    }
    const float width = viewportWidth();
    const int first = static_cast<int>(std::floor(position_ / stride_));
    // The small subtraction leaves out a cell that starts exactly at the right edge: stride 100,
    // width 300 and position 0 give cells 0 to 2, position 50 gives 0 to 3.
    int last = static_cast<int>(std::floor((position_ + std::max(width, 1.0f) - 0.001f) / stride_));
    if (!loop) last = std::min(last, count_ - 1);
    if (loop) last = std::min(last, first + count_ - 1);  // never the same data cell twice

    std::vector<Ref<LoopCellView>> next;
    std::vector<Ref<LoopCellView>> old = active_;
    for (int ci = first; ci <= last; ++ci) {
        LoopCellView* cell = nullptr;
        for (auto& o : old)
            if (o && o->cellIndex == ci) { cell = o.Get(); o = nullptr; break; }
        if (!cell) {
            // Looping indices may run past the count: with 5 cells, index 7 shows data 2.
            const int di = ((ci % count_) + count_) % count_;
            cell = delegate_->GetCellView(this, di, ci);
            if (!cell) continue;
            cell->cellIndex = ci;
            cell->dataIndex = di;
            cell->active = true;
            cell->parentScroller = this;
        }
        if (auto* rt = cell->GetComponent<RectTransform>())
            rt->SetAnchoredPosition({static_cast<float>(ci) * stride_ - position_, rt->anchoredPosition().y});
        next.push_back(cell);
    }
    for (auto& o : old)
        if (o) Recycle(o.Get());
    active_ = std::move(next);
}

void LoopScroller::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing,
                                   LoopTweenType tweenType, float tweenTime, std::function<void()> onComplete) {
    if (dataIndex < 0 || dataIndex >= count_ || stride_ <= 0) return;
    // With stride 110, spacing 10, viewport 300, index 3, both offsets 0.5, useSpacing on and no
    // snapOffset, the target is 330 - 150 + 50 = 230. The cell's left edge then sits at 100 and
    // its centre at 150, mid-viewport.
    float target = static_cast<float>(dataIndex) * stride_ - scrollerOffset * viewportWidth() +
                   cellOffset * (stride_ - spacing) - (useSpacing ? 0.0f : spacing * 0.5f) - snapOffset;
    velocity_ = 0;
    needSnap_ = false;
    if (tweenType == LoopTweenType::immediate || tweenTime <= 0) {
        tweening_ = false;
        SetScrollPosition(target);
        if (onComplete) onComplete();
        return;
    }
    float from = position_;
    if (loop && TotalLength() > 0) {  // the short way round
        const float total = TotalLength();
        float d = std::fmod(Wrap(target) - from, total);
        // From 450 to 50 in a total of 500, the difference -400 becomes 100, so the tween runs to
        // 550 and Advance wraps it to 50.
        if (d > total / 2) d -= total;
        if (d < -total / 2) d += total;
        target = from + d;
    }
    tweening_ = true;
    snapTween_ = false;
    tweenFrom_ = from;
    tweenTo_ = target;
    tweenTime_ = tweenTime;
    tweenElapsed_ = 0;
    tweenDone_ = std::move(onComplete);
}

// Returns -1 for an empty list. The double modulo also handles a negative index, which a negative
// snapOffset can produce.
int LoopScroller::NearestDataIndex() const {
    if (count_ <= 0 || stride_ <= 0) return -1;
    const int ci = static_cast<int>(std::lround((position_ + snapOffset) / stride_));
    return ((ci % count_) + count_) % count_;
}

void LoopScroller::Snap() {
    if (count_ <= 0 || stride_ <= 0) return;
    const float ci = std::round((position_ + snapOffset) / stride_);
    // Left unwrapped so the tween takes the short step: from 470 with stride 100 it runs to 500,
    // not back to 0.
    const float target = ci * stride_ - snapOffset;
    velocity_ = 0;
    needSnap_ = false;
    tweening_ = true;
    snapTween_ = true;
    tweenFrom_ = position_;
    tweenTo_ = target;
    tweenTime_ = std::max(0.0f, snapTweenTime);
    tweenElapsed_ = 0;
    tweenDone_ = nullptr;
    // With no tween time the snap finishes here, so its events are raised before Snap returns.
    if (tweenTime_ <= 0) Advance(0);
}

void LoopScroller::FinishSnap() {
    const int di = NearestDataIndex();
    if (di < 0) return;
    onSnapped.Invoke(this, di);
    const int items = count_ / std::max(1, dataNumberMuti);
    // With 15 cells in 3 copies there are 5 items; data index 7 and centerNumber 2 give item 4.
    // Adding items again keeps a negative centerNumber in range.
    if (items > 0) OnDragEndIndex(((di + centerNumber) % items + items) % items);
}

void LoopScroller::OnDragEndIndex(int n) { DragEndEvent.Invoke(this, n); }

void LoopScroller::OnEnable() { Layout(); }

void LoopScroller::LateUpdate() { Advance(static_cast<float>(Time::unscaledDeltaTime)); }

void LoopScroller::Advance(float dt) {
    if (tweening_) {
        tweenElapsed_ += dt;
        const float t = tweenTime_ > 0 ? std::min(1.0f, tweenElapsed_ / tweenTime_) : 1.0f;
        position_ = tweenFrom_ + (tweenTo_ - tweenFrom_) * t;
        if (t >= 1.0f) {
            tweening_ = false;
            position_ = Wrap(tweenTo_);
            Layout();
            if (snapTween_) FinishSnap();
            // Moved out and cleared before the call, so a callback that starts another jump can
            // store its own completion.
            auto done = std::move(tweenDone_);
            tweenDone_ = nullptr;
            if (done) done();
            return;
        }
        position_ = Wrap(position_);
        Layout();
        return;
    }
    if (dragging_) return;
    if (velocity_ != 0 && inertia) {
        // Scaling by a power of dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 falls to 135 after one second.
        velocity_ *= std::pow(decelerationRate, dt);
        SetScrollPosition(position_ + velocity_ * dt);
        if (std::fabs(velocity_) < 1) velocity_ = 0;
    } else {
        velocity_ = 0;
    }
    if (needSnap_ && snapping && std::fabs(velocity_) < snapVelocityThreshold) Snap();
}

void LoopScroller::OnInitializePotentialDrag(const PointerEventData&) { velocity_ = 0; }

void LoopScroller::OnBeginDrag(const PointerEventData&) {
    dragging_ = true;
    // Ends a running jump or snap where it is; its completion callback is not called.
    tweening_ = false;
    velocity_ = 0;
}

void LoopScroller::OnDrag(const PointerEventData& e) {
    if (!dragging_) return;
    // The content follows the pointer: moving it right shows earlier cells.
    SetScrollPosition(position_ - e.delta.x);
    const float dt = static_cast<float>(Time::unscaledDeltaTime);
    // Averages with the previous speed to smooth uneven pointer steps: two steps of 1000 pixels
    // per second from rest give 500, then 750.
    if (dt > 0) velocity_ = velocity_ * 0.5f + (-e.delta.x / dt) * 0.5f;
}

void LoopScroller::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
    if (!inertia) velocity_ = 0;
    // Only requests the snap; Advance starts it once the list has slowed below the threshold.
    needSnap_ = snapping;
}

}  // namespace engine::ui
