#pragma once
// The garage's three endless, snapping carousels (vehicles, paints and wheels of the shown vehicle): a data
// source per list that holds dataNumberMuti copies of its item list and hands the LoopScroller one cell view
// per visible cell, and the cell views. The list reports the item that came to rest in its centre through its
// DragEndEvent; a tapped vehicle cell scrolls itself to the centre in 0.2 s; a chosen paint or wheel cell
// previews its item (posting "ChangeColor"/"ChangeWheel", the garage applies an owned one).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/loop_scroller.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
}
}  // namespace engine
class CarRecord;
class ItemRecord;
class Garage;

// A cell of one record.
template <class R>
class ScrollerElementViewBase : public engine::ui::LoopCellView {
public:
    std::shared_ptr<R> _data;                 // the cell's item
    engine::Ref<engine::ui::Image> view;      // the item's icon
    engine::Ref<engine::GameObject> lockObj;  // lock mark
    int number = 0;                           // the item's index in the item list
    int _number = 0;                          // reported after a tap jump

    void SetData(std::shared_ptr<R> record) {
        _data = std::move(record);
        RefreshCellView();
    }
    virtual void RefreshCellView();
    virtual void SetLock(bool flag);
    virtual void OnClick() {}
    // Scrolls this cell to the centre over 0.2 s, then reports it as the list's drag end.
    void OnClick_Jump();
    void JumpOver();
};

class BuyCarItemView : public ScrollerElementViewBase<CarRecord> {
    ENGINE_TYPE(BuyCarItemView)
    void OnClick() override { OnClick_Jump(); }
};

class CarItemsView : public ScrollerElementViewBase<ItemRecord> {
    ENGINE_TYPE(CarItemsView)
    enum class ItemType { wheel = 0, paint = 1 };
    ItemType type = ItemType::paint;
    std::string unlockMessage = "Do you wanna unlock this paint?";
    std::string changeDataMessage = "ChangeColor";

    // Chooses the item: previews it (a locked one) or applies it (an owned one).
    void OnClick() override;
    void ChangeData();
    // The item was bought: unlock it, show it unlocked (when this cell still shows it) and apply it.
    void UnlockSuccess();
    void UnlockSuccessFor(const std::shared_ptr<ItemRecord>& item);
};

// The data source of a list.
template <class R, class V>
class ScrollerControlBase : public engine::Component, public engine::ui::ILoopScrollerDelegate {
public:
    std::vector<std::shared_ptr<R>> _data;
    bool hasData = false;  // LoadData ran
    engine::Ref<engine::ui::LoopScroller> scroller;
    engine::Ref<V> cellViewTemplate;
    engine::Ref<Garage> garage;
    float CellViewSize = 113;

    void Start() override {
        if (scroller) scroller->SetDelegate(this);
        LoadData();
    }
    void OnDestroy() override {
        if (scroller && scroller->Delegate() == this) scroller->SetDelegate(nullptr);
    }
    // The item list: none in the base.
    virtual std::vector<std::shared_ptr<R>> targetList() { return {}; }
    // The number of items (cells / dataNumberMuti).
    int ItemCount() const {
        const int m = scroller ? std::max(1, scroller->dataNumberMuti) : 1;
        return static_cast<int>(_data.size()) / m;
    }
    void LoadData() {
        Fill();
        hasData = true;
        if (scroller) scroller->ReloadData(0);
    }
    virtual void FreshView(bool reload) {
        if (hasData) Fill();
        if (reload && scroller) scroller->ReloadData(0);
        if (scroller) scroller->RefreshActiveCellViews();
    }
    // Shows item i of the second copy centerNumber cells before the snap point (at once).
    virtual void JumpTo(int i) {
        const int n = ItemCount();
        if (!hasData || !scroller || n <= 0) return;
        // Item i of the second copy, as many cells back as the snapped cell lies before the centre one (two in a
        // list of five shown cells, one in a list of three).
        const int index = ((i + n - scroller->centerNumber) % static_cast<int>(_data.size()) +
                           static_cast<int>(_data.size())) %
                          static_cast<int>(_data.size());
        scroller->JumpToDataIndex(index, 0, 0, true, engine::ui::LoopTweenType::immediate, 0);
    }
    int GetNumberOfCells(engine::ui::LoopScroller*) override { return static_cast<int>(_data.size()); }
    float GetCellViewSize(engine::ui::LoopScroller*, int) override { return CellViewSize; }
    engine::ui::LoopCellView* GetCellView(engine::ui::LoopScroller* s, int dataIndex, int) override {
        const int n = ItemCount();
        if (!s || !cellViewTemplate || n <= 0 || dataIndex < 0 || dataIndex >= static_cast<int>(_data.size()))
            return nullptr;
        auto* cell = static_cast<V*>(s->GetCellView(cellViewTemplate.Get()));
        if (!cell) return nullptr;
        cell->gameObject()->SetName("Cell_" + std::to_string(dataIndex) + "_" + std::to_string(dataIndex % n));
        cell->parentScroller = s;
        cell->number = dataIndex % n;
        cell->dataIndex = dataIndex;
        cell->SetData(_data[static_cast<std::size_t>(dataIndex)]);
        return cell;
    }

private:
    void Fill() {
        _data.clear();
        const int copies = scroller ? std::max(1, scroller->dataNumberMuti) : 1;
        const auto list = targetList();
        for (int c = 0; c < copies; ++c)
            for (const auto& r : list) _data.push_back(r);
    }
};

class BuyCarControl : public ScrollerControlBase<CarRecord, BuyCarItemView> {
    ENGINE_TYPE(BuyCarControl)
    std::vector<std::shared_ptr<CarRecord>> targetList() override;
};

class CarItemsControlBase : public ScrollerControlBase<ItemRecord, CarItemsView> {
    ENGINE_TYPE(CarItemsControlBase)
};

class PaintItemControl : public CarItemsControlBase {
    ENGINE_TYPE(PaintItemControl)
    std::vector<std::shared_ptr<ItemRecord>> targetList() override;
};

class WheelItemControl : public CarItemsControlBase {
    ENGINE_TYPE(WheelItemControl)
    std::vector<std::shared_ptr<ItemRecord>> targetList() override;
};

ENGINE_ENUM_NAMES(CarItemsView::ItemType, "wheel", "paint");
