// The garage's endless lists: data copies and cell names, the jump offsets, a tapped cell scrolled to the centre,
// drags that snap and report the centred item, recycling, and empty lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/item_record.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/event_data.h"
#include "engine/ui/rect_transform.h"
#include "metagame/garage_lists.h"

namespace {

using engine::GameObject;

// A paint list whose items the test gives.
class FixedItems : public PaintItemControl {
public:
    std::vector<std::shared_ptr<ItemRecord>> items;
    std::vector<std::shared_ptr<ItemRecord>> targetList() override { return items; }
};

class GarageListsTest : public ::testing::Test {
protected:
    // A list 5 cells wide (113 + 12 each), 3 copies, centre 2 cells in, with n items.
    FixedItems* MakeList(int n, int copies = 3) {
        GameObject* root = GameObject::CreateWithTransform<engine::ui::RectTransform>("List");
        auto* rect = root->GetComponent<engine::ui::RectTransform>();
        rect->SetSizeDelta({5 * 125.0f, 100});
        scroller = root->AddComponent<engine::ui::LoopScroller>();
        scroller->spacing = 12;
        scroller->dataNumberMuti = copies;
        scroller->centerNumber = 2;
        GameObject* cell = GameObject::CreateWithTransform<engine::ui::RectTransform>("CellTemplate");
        auto* view = cell->AddComponent<CarItemsView>();
        view->changeDataMessage.clear();
        cell->SetActive(false);
        auto* source = GameObject::Create("Source")->AddComponent<FixedItems>();
        for (int i = 0; i < n; ++i) {
            auto item = std::make_shared<ItemRecord>();
            item->Key = "paint" + std::to_string(i);
            source->items.push_back(item);
        }
        source->scroller = scroller;
        source->cellViewTemplate = view;
        world.Step();  // Start: the source loads and the list shows its first cells
        scroller->DragEndEvent.AddListener([this](int i) { ends.push_back(i); });
        return source;
    }
    engine::testing::World world;
    engine::ui::LoopScroller* scroller = nullptr;
    std::vector<int> ends;
};

TEST_F(GarageListsTest, DataHoldsCopiesAndCellsAreNamedByDataIndexAndItemNumber) {
    FixedItems* list = MakeList(5);
    EXPECT_EQ(list->_data.size(), 15u);
    EXPECT_EQ(scroller->NumberOfCells(), 15);
    ASSERT_EQ(scroller->ActiveCells().size(), 5u);  // only the visible cells exist
    list->JumpTo(0);  // item 0 of the second copy, two cells before the snap point
    EXPECT_EQ(scroller->ActiveCells()[0]->dataIndex, 3);
    EXPECT_EQ(scroller->ActiveCells()[2]->dataIndex, 5);
    scroller->JumpToDataIndex(12);
    auto* cell = dynamic_cast<CarItemsView*>(scroller->ActiveCells()[0].Get());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->gameObject()->name(), "Cell_12_2");
    EXPECT_EQ(cell->number, 2);
    EXPECT_EQ(cell->_data->Key, "paint2");
}

TEST_F(GarageListsTest, TappedCellScrollsToTheCentreInAFifthOfASecondThenReportsItsNumber) {
    MakeList(5);
    auto* cell = dynamic_cast<CarItemsView*>(scroller->ActiveCells()[1].Get());
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->dataIndex, 1);
    cell->OnClick_Jump();  // target 1 - 2 + 15 = 14
    world.Step(0.1);
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(scroller->isTweening());
    world.Step(0.11);
    EXPECT_FALSE(scroller->isTweening());
    EXPECT_EQ(scroller->ActiveCells()[0]->dataIndex, 14);
    EXPECT_EQ(scroller->ActiveCells()[2]->dataIndex, 1);  // the tapped cell sits in the centre
    EXPECT_EQ(ends, std::vector<int>{1});
}

TEST_F(GarageListsTest, DragsLoopPastTheEndAndSnapToTheNearestCell) {
    MakeList(5);
    scroller->inertia = false;  // the list rests where the drag left it, then snaps
    engine::ui::PointerEventData e;
    scroller->OnBeginDrag(e);
    e.delta = {200, 0};  // content to the right: earlier cells, wrapping before index 0
    scroller->OnDrag(e);
    e.delta = {0, 0};
    scroller->OnEndDrag(e);
    ASSERT_TRUE(world.RunUntil([&] { return !ends.empty(); }, 3));
    // 200 px back from 0 is 1875 - 200 = 1675 px: 13.4 cells, so the snap rests on data index 13.
    EXPECT_EQ(scroller->ActiveCells()[0]->dataIndex, 13);
    EXPECT_NEAR(scroller->scrollPosition(), 13 * 125.0f, 0.01f);
    EXPECT_EQ(ends, std::vector<int>{0});  // (13 + 2) mod 5
    const auto& cells = scroller->ActiveCells();
    EXPECT_EQ(cells[2]->dataIndex, 0);
    EXPECT_EQ(cells.size(), 5u);

    // With inertia a flick travels on, slows down and still comes to rest on a cell.
    ends.clear();
    scroller->inertia = true;
    scroller->OnBeginDrag(e);
    e.delta = {-40, 0};
    scroller->OnDrag(e);
    scroller->OnEndDrag(e);
    ASSERT_TRUE(world.RunUntil([&] { return !ends.empty(); }, 10));
    const float cellsIn = scroller->scrollPosition() / 125.0f;
    EXPECT_NEAR(cellsIn, std::round(cellsIn), 1e-3f);
    EXPECT_EQ(ends[0], (scroller->ActiveCells()[0]->dataIndex + 2) % 5);
}

TEST_F(GarageListsTest, CellsAreRecycledAndEmptyListsDoNothing) {
    MakeList(5);
    std::vector<engine::Component*> seen;
    for (int i = 0; i < 15; ++i) {
        scroller->JumpToDataIndex(i);
        for (auto& c : scroller->ActiveCells()) seen.push_back(c.Get());
    }
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_LE(seen.size(), 6u);  // five visible plus at most one in the pool

    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        ends.clear();
        FixedItems* list = MakeList(n);
        list->JumpTo(0);
        list->FreshView(true);
        scroller->Snap();
        world.RunFor(0.5);
        EXPECT_EQ(scroller->ActiveCells().size(), n == 0 ? 0u : 3u);  // one item, three copies: no cell twice
        if (n == 1) {
            EXPECT_EQ(ends, std::vector<int>{0});
        }
    }
}

}  // namespace
