#pragma once
// A virtualised horizontal scroll list: only the cells that overlap its own rect exist, taken from a data source
// and recycled by template when they scroll out. With loop on it scrolls endlessly (cell count wraps); with
// snapping on it comes to rest with a cell's left edge on its own left edge (plus snapOffset) and then raises
// onSnapped with that cell's data index. The list scrolls by dragging (with inertia), by JumpToDataIndex (at
// once or linearly over a time, then a completion call) and by ReloadData. Movement runs in LateUpdate on the
// unscaled clock. Cells are children of `content` (its own rect when none), placed with their pivot at the
// left-middle of the content.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class LoopScroller;

// Base of a cell: what the list knows of each one.
class LoopCellView : public Component {
    ENGINE_TYPE(LoopCellView)
    std::string cellIdentifier;  // the template it was made from (its name)
    int cellIndex = 0;           // position in the endless strip (may exceed the cell count when looping)
    int dataIndex = 0;           // cellIndex wrapped into 0..count-1
    bool active = false;         // shown by the list now
    Ref<LoopScroller> parentScroller;

    // Called when the list takes the cell out of use (before recycling).
    virtual void OnRecycled() {}
};

// What the list asks its data source.
class ILoopScrollerDelegate {
public:
    virtual ~ILoopScrollerDelegate() = default;
    virtual int GetNumberOfCells(LoopScroller* scroller) = 0;
    virtual float GetCellViewSize(LoopScroller* scroller, int dataIndex) = 0;
    // A cell for dataIndex, normally scroller->GetCellView(template) with its data set.
    virtual LoopCellView* GetCellView(LoopScroller* scroller, int dataIndex, int cellIndex) = 0;
};

enum class LoopTweenType { immediate, linear };

class LoopScroller : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                     public IDragHandler, public IEndDragHandler {
    ENGINE_TYPE(LoopScroller)
    Ref<RectTransform> content;    // parent of the cells (own rect when none)
    float spacing = 0;             // between cells
    bool loop = true;
    bool snapping = true;
    float snapOffset = 0;          // where a snapped cell's left edge rests, in pixels from the left edge
    float snapVelocityThreshold = 100;  // pixels per second below which the list snaps
    float snapTweenTime = 0.2f;
    bool inertia = true;
    float decelerationRate = 0.135f;    // velocity kept per second
    int dataNumberMuti = 1;        // copies of the item list in the data
    int centerNumber = 0;          // cells between the snapped cell and the centre cell
    // Raised with the item number now in the centre ((snapped data index + centerNumber) mod item count).
    UiEvent<int> DragEndEvent;
    // Raised with the snapped cell's data index when a snap finishes.
    UiEvent<int> onSnapped;

    ILoopScrollerDelegate* Delegate() const { return delegate_; }
    void SetDelegate(ILoopScrollerDelegate* d) { delegate_ = d; }

    // A cell made from the template object: a recycled one of that template, else a new copy under the content.
    LoopCellView* GetCellView(LoopCellView* cellTemplate);
    // Asks the data source again and shows the list at the normalised scroll position (0 = first cell).
    void ReloadData(float scrollPositionFactor = 0);
    // Gives every active cell its data again (same cells, same indices).
    void RefreshActiveCellViews();
    // Scrolls so that dataIndex's left edge rests at scrollerOffset x viewport width, moved left by cellOffset x
    // cell size (and by half the spacing when useSpacing); immediate, or linear over tweenTime (the short way round
    // when looping); then onComplete. An index outside the data does nothing.
    void JumpToDataIndex(int dataIndex, float scrollerOffset = 0, float cellOffset = 0, bool useSpacing = true,
                         LoopTweenType tweenType = LoopTweenType::immediate, float tweenTime = 0,
                         std::function<void()> onComplete = {});
    // Starts a snap to the nearest cell now.
    void Snap();
    // Raises DragEndEvent (n).
    void OnDragEndIndex(int n);

    // The active cells in screen order (left to right).
    const std::vector<Ref<LoopCellView>>& ActiveCells() const { return active_; }
    int NumberOfCells() const { return count_; }
    float scrollPosition() const { return position_; }
    void SetScrollPosition(float p);
    float viewportWidth() const;
    float stride() const;  // cell size + spacing of cell 0 (every cell of a list has one size)
    bool isTweening() const { return tweening_; }
    bool isDragging() const { return dragging_; }
    // The data index whose left edge is nearest the snap point.
    int NearestDataIndex() const;

    void OnEnable() override;
    void LateUpdate() override;
    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    // Moves the list by dt seconds of unscaled time (LateUpdate calls it; tests may too).
    void Advance(float dt);

private:
    float TotalLength() const { return stride() * static_cast<float>(count_); }
    float Wrap(float p) const;
    void Layout();
    void Recycle(LoopCellView* cell);
    void FinishSnap();
    RectTransform* Content();

    ILoopScrollerDelegate* delegate_ = nullptr;
    int count_ = 0;
    float stride_ = 0;
    float position_ = 0;
    float velocity_ = 0;
    bool dragging_ = false;
    bool tweening_ = false;
    bool snapTween_ = false;
    bool needSnap_ = false;
    float tweenFrom_ = 0, tweenTo_ = 0, tweenTime_ = 0, tweenElapsed_ = 0;
    std::function<void()> tweenDone_;
    std::vector<Ref<LoopCellView>> active_;
    std::map<std::string, std::vector<Ref<LoopCellView>>> pool_;
};

}  // namespace engine::ui
