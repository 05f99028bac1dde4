/*
 * Supplies the records for the garage's carousels and handles taps on their cells. Each targetList
 * reads from the Garage, the base control repeats that list, and SetData on a cell refreshes its
 * icon and lock mark. A tapped vehicle cell scrolls its list and reports through OnDragEndIndex,
 * while a tapped paint or wheel cell updates the unlock offer and then posts its message. Cells
 * are recycled, so callbacks that run later carry the item or index they started with.
 */
#include "metagame/garage_lists.h"

#include "core/car_record.h"
#include "core/item_record.h"
#include "core/main.h"
#include "core/notification_center.h"
#include "engine/core/game_object.h"
#include "engine/scene/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "metagame/garage.h"
#include "metagame/watch_ad_unlock.h"

namespace {
// The shared cell base is not registered as a type itself, so each concrete cell registers the
// inherited members through this helper.
template <class T>
void DescribeView(engine::TypeBuilder<T>& t) {
    t.Field("view", &T::view);
    t.Field("lockObj", &T::lockObj);
    t.Field("number", &T::number);
    t.Field("_number", &T::_number);
    t.Method("OnClick", &T::OnClick);
    t.Method("OnClick_Jump", &T::OnClick_Jump);
}
template <class T>
void DescribeControl(engine::TypeBuilder<T>& t) {
    t.Field("scroller", &T::scroller);
    t.Field("cellViewTemplate", &T::cellViewTemplate);
    t.Field("garage", &T::garage);
    t.Field("CellViewSize", &T::CellViewSize);
}
}  // namespace

template <class R>
void ScrollerElementViewBase<R>::RefreshCellView() {
    // Set before the early return, so a cell without a record still hides its lock mark.
    SetLock(_data && !_data->isunlock.Get());
    if (!_data || !view) return;
    const std::string path = _data->icon.Get();
    // A record without an icon (or with a missing one) keeps the cell's previous sprite.
    if (path.empty() || !engine::Resources::IsValidPath(path) || !engine::Resources::Exists<engine::ui::Sprite>(path))
        return;
    view->sprite = engine::Resources::Load<engine::ui::Sprite>(path);
    view->SetNativeSize();
}

template <class R>
void ScrollerElementViewBase<R>::SetLock(bool flag) {
    if (lockObj && lockObj->activeSelf() != flag) lockObj->SetActive(flag);
}

template <class R>
void ScrollerElementViewBase<R>::OnClick_Jump() {
    engine::ui::LoopScroller* s = parentScroller.Get();
    if (!s) return;
    // The jump names the first cell, so the tapped one has to lie centerNumber cells after it.
    // With 12 cells and centerNumber 2, data index 1 gives -1, which wraps to 11.
    int target = dataIndex - s->centerNumber;
    if (target < 0) target += s->NumberOfCells();
    _number = number;
    engine::Ref<ScrollerElementViewBase<R>> self(this);
    // Copied because the cell may show another item when the scroll ends. It is the index in the
    // unrepeated list: with 5 items, data index 7 reports 2.
    const int reported = _number;
    engine::Ref<engine::ui::LoopScroller> list(s);
    s->JumpToDataIndex(target, 0, 0, true, engine::ui::LoopTweenType::linear, 0.2f, [list, reported] {
        if (engine::ui::LoopScroller* l = list.Get()) l->OnDragEndIndex(reported);
    });
}

template <class R>
void ScrollerElementViewBase<R>::JumpOver() {
    if (engine::ui::LoopScroller* s = parentScroller.Get()) s->OnDragEndIndex(_number);
}

// The member templates are defined in this source file, so a cell for another record type needs
// its own instantiation here.
template class ScrollerElementViewBase<CarRecord>;
template class ScrollerElementViewBase<ItemRecord>;

ENGINE_COMPONENT(BuyCarItemView, engine::ui::LoopCellView)
void BuyCarItemView::Describe(engine::TypeBuilder<BuyCarItemView>& t) { DescribeView(t); }

ENGINE_COMPONENT(CarItemsView, engine::ui::LoopCellView)
void CarItemsView::Describe(engine::TypeBuilder<CarItemsView>& t) {
    DescribeView(t);
    t.Field("type", &CarItemsView::type);
    t.Field("unlockMessage", &CarItemsView::unlockMessage);
    t.Field("changeDataMessage", &CarItemsView::changeDataMessage);
    t.Method("ChangeData", &CarItemsView::ChangeData);
    t.Method("UnlockSuccess", &CarItemsView::UnlockSuccess);
}

void CarItemsView::OnClick() {
    if (!_data || _data->isunlock.Get()) {
        WatchAdToUnlockItem::CloseInfo();
    } else {
        // The success unlocks the item shown now, even when the list has recycled this cell meanwhile.
        engine::Ref<CarItemsView> self(this);
        std::shared_ptr<ItemRecord> item = _data;
        const ItemType kind = type;
        WatchAdToUnlockItem::AddInfo(gameObject(), unlockMessage, item->unLockItem.Get(), [self, item, kind] {
            if (CarItemsView* v = self.Get()) {
                // Restores the kind from the time of the tap, so UnlockSuccessFor picks the
                // matching Garage call.
                v->type = kind;
                v->UnlockSuccessFor(item);
            } else if (item) {
                // The cell is gone, but the purchase must still count. The unlock comes before the
                // change because the garage applies owned items and only previews locked ones.
                item->isunlock.Set(true);
                if (Garage* g = Garage::garage.Get()) kind == ItemType::paint ? g->ChangeColor(item) : g->ChangeWheel(item);
            }
        });
    }
    // Runs for locked items too, so the preview shows while the offer is open.
    ChangeData();
}

void CarItemsView::ChangeData() {
    // An empty message turns posting off for this cell.
    if (changeDataMessage.empty()) return;
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->PostNotification(this, changeDataMessage);
}

void CarItemsView::UnlockSuccess() { UnlockSuccessFor(_data); }

void CarItemsView::UnlockSuccessFor(const std::shared_ptr<ItemRecord>& item) {
    if (!item) return;
    item->isunlock.Set(true);
    // Compared by Key, so two record objects for the same item also match.
    if (_data && _data->Key == item->Key) {
        SetLock(false);
        ChangeData();
    } else if (Garage* g = Garage::garage.Get()) {
        // This cell shows another item by now: apply the bought one directly.
        if (type == ItemType::paint) g->ChangeColor(item);
        else g->ChangeWheel(item);
    }
    if (auto& player = Main::SoundEffectPlayer()) player("Buy");
}

ENGINE_COMPONENT(BuyCarControl, engine::Component)
void BuyCarControl::Describe(engine::TypeBuilder<BuyCarControl>& t) { DescribeControl(t); }

// Returns a copy of the vector, so a later change to the garage's cars reaches the carousel only
// at the next LoadData or FreshView.
std::vector<std::shared_ptr<CarRecord>> BuyCarControl::targetList() {
    if (Garage* g = garage.Get()) return g->cars;
    return {};
}

// Registers the shared fields once; the paint and wheel controls name this class as their base and
// add none.
ENGINE_COMPONENT(CarItemsControlBase, engine::Component)
void CarItemsControlBase::Describe(engine::TypeBuilder<CarItemsControlBase>& t) { DescribeControl(t); }

ENGINE_COMPONENT_NO_FIELDS(PaintItemControl, CarItemsControlBase)
std::vector<std::shared_ptr<ItemRecord>> PaintItemControl::targetList() {
    Garage* g = garage.Get();
    // The list belongs to the current vehicle, so after paging the control keeps the old paints
    // until it is filled again.
    auto car = g ? g->GetNowCar() : nullptr;
    return car ? car->paint_list.Get() : std::vector<std::shared_ptr<ItemRecord>>{};
}

ENGINE_COMPONENT_NO_FIELDS(WheelItemControl, CarItemsControlBase)
std::vector<std::shared_ptr<ItemRecord>> WheelItemControl::targetList() {
    Garage* g = garage.Get();
    auto car = g ? g->GetNowCar() : nullptr;
    // An empty list makes ItemCount 0, on which JumpTo and GetCellView return early, before the
    // remainder by the count could divide by zero.
    return car ? car->wheel_list.Get() : std::vector<std::shared_ptr<ItemRecord>>{};
}
