// The promotion scroll list: content sizes from the layout rules (lines, grids, filler items, addition elements),
// item reuse, the capped and culled paging, the state marks and the scrollbar steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "promotion/promot_detail_fill_item.h"
#include "promotion/promot_scroll_list.h"

using namespace Quillet;
using engine::GameObject;
using engine::Vector2;
using engine::ui::RectTransform;

namespace {

// Picks the shape of the list Make builds. The two grid values create the same component with the
// same settings and differ only in the scroll axis, so the number of cells across has to come from
// the size of the view.
enum class Layout { Vertical, Horizontal, GridVertical, GridHorizontal };

// Leaves the reward fields empty unless they are passed and never sets an icon. The paging test
// relies on the missing icon to have a whole page culled.
PromotGame MakeGame(const std::string& id, const std::string& gtoken = "", const std::string& desc = "") {
    PromotGame g;
    g.game_id = id;
    g.name = "Game " + id;
    g.gtoken = gtoken;
    g.gtoken_desc = desc;
    g.url = "https://store.example.test/store/apps/details?id=com.example." + id;
    return g;
}

// Numbers the games from `from`, so pages can follow one another without repeating an id: Games(8)
// gives g0 to g7 and Games(8, 8) gives g8 to g15.
PromotGameList Games(int count, int from = 0) {
    PromotGameList list;
    for (int i = 0; i < count; ++i) list.push_back(MakeGame("g" + std::to_string(from + i)));
    return list;
}

// The downcast holds because the object is created with a RectTransform as its transform. The size
// goes in as a size delta, and the parent may be any transform, not only a rect.
RectTransform* Rect(const std::string& name, engine::Transform* parent, Vector2 size) {
    auto* go = GameObject::CreateWithTransform<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    return rt;
}

// GoogleTest builds a new fixture for each TEST_F, so no test sees the objects of another. Within
// one test Make may be called several times, and each call adds a separate canvas with its own
// list.
class PromotScrollListTest : public ::testing::Test {
protected:
    // A scroll view of `view` size scrolling along one axis, its content, an item parent with the layout group
    // and an item template of `item` minimum size.
    PromotScrollList* Make(Layout layout, Vector2 view, Vector2 item, float spacing, engine::ui::RectOffset pad) {
        engine::ui::Screen::SetSize(1280, 720);
        auto* canvas = GameObject::CreateWithTransform<RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        RectTransform* viewRect = Rect("List", canvas->transform(), view);
        auto* scroll = viewRect->gameObject()->AddComponent<engine::ui::ScrollRect>();
        // Exactly one axis is switched on in the scroll rect. For a grid this is the only thing
        // that tells the two directions apart.
        const bool horizontal = layout == Layout::Horizontal || layout == Layout::GridHorizontal;
        scroll->horizontal = horizontal;
        scroll->vertical = !horizontal;
        // Content and Items start at the size of the view, so a content size that differs from the
        // view after SetInfos has been worked out by the list.
        RectTransform* content = Rect("Content", viewRect, view);
        scroll->content = content;
        RectTransform* items = Rect("Items", content, view);
        engine::ui::LayoutGroup* group = nullptr;
        if (layout == Layout::Vertical || layout == Layout::Horizontal) {
            engine::ui::HorizontalOrVerticalLayoutGroup* line =
                layout == Layout::Vertical
                    ? static_cast<engine::ui::HorizontalOrVerticalLayoutGroup*>(
                          items->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>())
                    : items->gameObject()->AddComponent<engine::ui::HorizontalLayoutGroup>();
            line->spacing = spacing;
            group = line;
        } else {
            // Only spacing and padding are set on the grid, with no column or row count. The
            // counts expected in the cases therefore follow from the view, the item size and the
            // gaps.
            auto* grid = items->gameObject()->AddComponent<engine::ui::GridLayoutGroup>();
            grid->spacing = {spacing, spacing};
            group = grid;
        }
        group->padding = pad;
        // The template sits under the same parent as the real items, so it has to stay inactive or
        // it would show up among them. The reuse test checks that.
        RectTransform* prefab = Rect("Item", items, item);
        auto* element = prefab->gameObject()->AddComponent<engine::ui::LayoutElement>();
        // The layout element states the item size as a minimum, the same numbers as its rect. This
        // is the 100 or 200 per item in the expected sizes.
        element->minWidth = item.x;
        element->minHeight = item.y;
        auto* detail = prefab->gameObject()->AddComponent<PromotDetailFillItem>();
        // The template is assigned before GetItems is called. Make never sets scrollRect or
        // itemParent, yet the tests read both through the list, so the list has to find them in
        // the hierarchy built above, which must be complete by now.
        list_ = viewRect->gameObject()->AddComponent<PromotScrollList>();
        list_->itemPrefab = detail;
        list_->GetItems();
        return list_;
    }
    // Axis 0 reads the width and any other value the height, matching the axis column of the size
    // cases.
    static float ContentSize(PromotScrollList* list, int axis) {
        const engine::Rect r = list->scrollRect->content->rect();
        return axis == 0 ? r.width : r.height;
    }
    // Counts what is visible, not what exists: items hidden for reuse stay in the vector and are
    // passed over, as are empty references.
    static int ActiveItems(const PromotScrollList* list) {
        int n = 0;
        for (const auto& i : list->items)
            if (i && i->gameObject()->activeSelf()) ++n;
        return n;
    }

    // The world the objects live in. It is declared first, so it is destroyed after the other
    // members.
    engine::testing::World world_;
    PromotScrollList* list_ = nullptr;
};

// Each case builds a list, sets its options, calls SetInfos once and then compares the content
// size, the active fillers and the active items. The options must be set before SetInfos, because
// the sizes are read straight after it.
TEST_F(PromotScrollListTest, ContentSizesFollowTheLayoutRules) {
    struct Case {
        const char* what;
        Layout layout;
        Vector2 view, item;
        float spacing;
        engine::ui::RectOffset pad;
        int games;
        // The first flag asks for a short list to reach at least the view size; the second decides
        // whether there is a template to fill the gap with. Without a template the content is only
        // stretched, with no extra objects.
        bool fillShortList, fillerTemplate;
        float additionSize;
        int axis;
        // For a line this is items plus gaps plus padding plus additions. Three items of 100 with
        // two gaps of 10 and padding of 20 give 340, and an addition of 50 makes 390. Fillers
        // count as items: two games in a view of 500 take 210, four cells take 430, so a fifth is
        // needed and the result is 540 with 3 fillers.
        float expectedSize;
        int expectedFillers;
    };
    // In the grid cases a cell takes 100 plus a gap of 10. A width of 330 less 10 padding holds 3
    // columns. Four games fill 2 rows, 220 high with padding; a view of 330 needs a third row, so
    // 9 cells less 4 games leave 5 fillers. Six games also make 220, which already covers a view
    // of 200. In the horizontal grid, 5 games in 2 rows need 3 columns, so 320.
    const Case cases[] = {
        {"vertical line", Layout::Vertical, {400, 300}, {300, 100}, 10, {0, 0, 10, 10}, 3, false, false, 0, 1, 340, 0},
        {"vertical line with an addition element", Layout::Vertical, {400, 300}, {300, 100}, 10, {0, 0, 10, 10}, 3,
         false, false, 50, 1, 390, 0},
        {"horizontal line", Layout::Horizontal, {600, 300}, {200, 250}, 20, {5, 5, 0, 0}, 4, false, false, 0, 0, 870, 0},
        {"short line grown to the view without filler template", Layout::Vertical, {400, 500}, {300, 100}, 10,
         {0, 0, 0, 0}, 2, true, false, 0, 1, 500, 0},
        {"short line padded with fillers", Layout::Vertical, {400, 500}, {300, 100}, 10, {0, 0, 0, 0}, 2, true, true,
         0, 1, 540, 3},
        {"grid of 3 columns, 4 games, 3 rows visible", Layout::GridVertical, {330, 330}, {100, 100}, 10,
         {5, 5, 5, 5}, 4, true, true, 0, 1, 330, 5},
        {"grid of 3 columns, 6 games, no filler needed past the view", Layout::GridVertical, {330, 200}, {100, 100},
         10, {5, 5, 5, 5}, 6, true, true, 0, 1, 220, 0},
        {"horizontal grid of 2 rows, 5 games", Layout::GridHorizontal, {300, 210}, {100, 100}, 10, {0, 0, 0, 0}, 5,
         false, false, 0, 0, 320, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PromotScrollList* list = Make(c.layout, c.view, c.item, c.spacing, c.pad);
        list->limitMinShowAreaSize = c.fillShortList;
        if (c.fillerTemplate) {
            RectTransform* filler = Rect("Filler", list->itemParent.Get(), c.item);
            list->minAreaEmptySpaceItemPrefab = filler;
        }
        // The extra element is a child of the content, not of the item parent, and ignores layout.
        // Its 50 can only reach the expected size through the additionElements list.
        if (c.additionSize > 0) {
            RectTransform* extra = Rect("Header", list->scrollRect->content.Get(), {c.additionSize, c.additionSize});
            auto* e = extra->gameObject()->AddComponent<engine::ui::LayoutElement>();
            e->ignoreLayout = true;
            list->additionElements.emplace_back(e);
        }
        const PromotGameList games = Games(c.games);
        list->SetInfos(&games);
        EXPECT_FLOAT_EQ(ContentSize(list, c.axis), c.expectedSize);
        int fillers = 0;
        for (const auto& f : list->minAreaEmptySpaceItems)
            if (f && f->gameObject()->activeSelf()) ++fillers;
        EXPECT_EQ(fillers, c.expectedFillers);
        EXPECT_EQ(ActiveItems(list), c.games);
        if (c.expectedFillers > 0) {  // the fillers come after the game items
            engine::Transform* parent = list->itemParent.Get();
            EXPECT_EQ(parent->GetChild(parent->childCount() - 1)->gameObject()->name(), "Filler");
        }
        // The item parent is stretched over the content.
        EXPECT_EQ(list->itemParent->anchorMin(), (Vector2{0, 0}));
        EXPECT_EQ(list->itemParent->anchorMax(), (Vector2{1, 1}));
        // The list's parent is the canvas, so this removes the whole hierarchy of the case. The
        // step after it lets the destruction finish before the next case builds its own.
        engine::Destroy(list->gameObject()->transform()->parent()->gameObject());
        world_.Step();
    }
}

// Shrinks a list from five games to two and compares the object pointers, which shows that the
// same items are kept in the same order and only given new data.
TEST_F(PromotScrollListTest, ItemsAreReusedAndTheTemplateStaysHidden) {
    PromotScrollList* list = Make(Layout::Vertical, {400, 300}, {300, 100}, 10, {});
    const PromotGameList five = Games(5);
    list->SetInfos(&five);
    EXPECT_EQ(ActiveItems(list), 5);
    EXPECT_FALSE(list->itemPrefab->gameObject()->activeSelf());
    std::vector<PromotDetailFillItem*> made;
    for (const auto& i : list->items) made.push_back(i.Get());
    // Starting at 10 gives ids that the first list did not have, so g10 and g11 below prove that
    // the reused items were bound again.
    const PromotGameList two = Games(2, 10);
    list->SetInfos(&two);
    ASSERT_EQ(list->items.size(), 5u);  // no new objects, the extra ones hidden for reuse
    EXPECT_EQ(ActiveItems(list), 2);
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(list->items[i].Get(), made[i]);
    EXPECT_EQ(list->items[0]->gameInfo->game_id, "g10");
    EXPECT_EQ(list->items[1]->gameInfo->game_id, "g11");
}

// Covers the two ways a list reaches its end without an end mark from the manager: the count limit
// is hit, or a page adds nothing after culling.
TEST_F(PromotScrollListTest, PagingStopsAtTheCapAndAtAPageWithNothingLeft) {
    PromotScrollList* list = Make(Layout::Vertical, {400, 300}, {300, 100}, 10, {});
    list->maxCountLimit = 10;
    const PromotGameList page1 = Games(8), page2 = Games(8, 8);
    list->AddInfos(&page1);
    EXPECT_FALSE(list->hasLoadAllContent);
    // The second page would make 16 games, but the limit of 10 leaves room for its first two, g8
    // and g9. That is why the last id is g9, and reaching the limit also ends the loading.
    list->AddInfos(&page2);
    EXPECT_EQ(list->infos.size(), 10u);
    EXPECT_TRUE(list->hasLoadAllContent);
    EXPECT_EQ(list->infos.back().game_id, "g9");

    PromotScrollList* other = Make(Layout::Vertical, {400, 300}, {300, 100}, 10, {});
    // Asking for icons makes every game without one unfit for this list. All three games of the
    // page are dropped, and an empty result counts as the end, not as a reason to ask again.
    other->resourceTypes = {PromotResourceType::Icon};
    const PromotGameList bare = Games(3);  // none has an icon
    other->AddInfos(&bare);
    EXPECT_TRUE(other->infos.empty());
    EXPECT_TRUE(other->hasLoadAllContent);
}

// A game stays only if its token parses as a number above zero and its description is not empty.
// Spaces around the number are accepted, so " 25 " passes while "lots", "0" and "-5" do not.
TEST_F(PromotScrollListTest, OfferWallListsKeepOnlyGamesWithAReward) {
    PromotScrollList* list = Make(Layout::Vertical, {400, 300}, {300, 100}, 10, {});
    list->cullEmptyOfferWallReward = true;
    list->isOfferWallRewardItem = true;
    const PromotGameList games = {MakeGame("pays", "100", "Reach level 5"), MakeGame("nodesc", "100", ""),
                                  MakeGame("zero", "0", "Play"), MakeGame("negative", "-5", "Play"),
                                  MakeGame("text", "lots", "Play"), MakeGame("also", " 25 ", "Play")};
    list->SetInfos(&games);
    ASSERT_EQ(list->infos.size(), 2u);
    EXPECT_EQ(list->infos[0].game_id, "pays");
    EXPECT_EQ(list->infos[1].game_id, "also");
    // The list hands its own offer wall flag on to each item it shows.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(list->items[static_cast<size_t>(i)]->isOfferWallRewardItem);
}

// Walks one list through its states: empty, filled, waiting for more, and finished. The marks are
// plain objects whose active flag is read back after each change.
TEST_F(PromotScrollListTest, StateMarksFollowTheItemsAndTheEnd) {
    PromotScrollList* list = Make(Layout::Vertical, {400, 300}, {300, 100}, 10, {});
    auto mark = [&](const char* name) {
        GameObject* go = GameObject::Create(name);
        return engine::Ref<GameObject>(go);
    };
    list->emptyItemFlags = {mark("empty")};
    list->hasItemsFlags = {mark("has")};
    list->loadingMoreContentFlags = {mark("loading")};
    list->dragToLoadMoreContentFlags = {mark("drag")};
    list->hasLoadAllContentFlags = {mark("all")};
    auto shown = [](const std::vector<engine::Ref<GameObject>>& v) { return v[0]->activeSelf(); };
    // No data has been added yet, so the marks have to be brought up to date by hand. After
    // AddInfos the checks follow without this call, so AddInfos refreshes them itself.
    list->UpdateScrollSizeState();
    EXPECT_TRUE(shown(list->emptyItemFlags));
    EXPECT_FALSE(shown(list->hasItemsFlags));
    EXPECT_FALSE(shown(list->dragToLoadMoreContentFlags));
    const PromotGameList games = Games(2);
    list->AddInfos(&games);
    EXPECT_FALSE(shown(list->emptyItemFlags));
    EXPECT_TRUE(shown(list->hasItemsFlags));
    EXPECT_TRUE(shown(list->dragToLoadMoreContentFlags));
    EXPECT_FALSE(shown(list->loadingMoreContentFlags));
    EXPECT_FALSE(shown(list->hasLoadAllContentFlags));
    // A request that is set is what the list takes as loading. Assigning the field does not
    // refresh the marks, hence the call after it.
    list->request = std::make_shared<GetGameInfoRequest>();  // waiting for the manager
    list->UpdateScrollSizeState();
    EXPECT_TRUE(shown(list->loadingMoreContentFlags));
    EXPECT_FALSE(shown(list->dragToLoadMoreContentFlags));
    // The test does not clear the request before this call, yet the loading mark must go: once the
    // end is reached, it replaces both the loading and the drag mark.
    list->AddInfos(nullptr);  // the manager's end mark
    EXPECT_TRUE(shown(list->hasLoadAllContentFlags));
    EXPECT_FALSE(shown(list->loadingMoreContentFlags));
    EXPECT_FALSE(shown(list->dragToLoadMoreContentFlags));
}

// Checks the static helpers with plain numbers, so no world or objects are needed.
TEST(PromotScrollListMaths, PageStepsAndElementCounts) {
    struct Step {
        float value, handle, step;
        ScrollbarValueType type;
        float expected;
    };
    // One page is handle / (1 - handle) in scrollbar value, since the handle takes up part of the
    // track. A handle of 0.2 gives 0.25, so 0.2 moves to 0.45 and 0.6 moves back to 0.35.
    // OneToZero turns the direction round. A handle of 1 would divide by zero, so the value stays.
    const Step steps[] = {
        {1.0f, 0.5f, 1, ScrollbarValueType::OneToZero, 0.0f},   // one page towards the end, clamped
        {0.0f, 0.5f, 1, ScrollbarValueType::ZeroToOne, 1.0f},
        {0.2f, 0.2f, 1, ScrollbarValueType::ZeroToOne, 0.45f},
        {0.6f, 0.2f, -1, ScrollbarValueType::ZeroToOne, 0.35f},
        {0.6f, 0.2f, 1, ScrollbarValueType::OneToZero, 0.35f},
        {0.4f, 1.0f, 1, ScrollbarValueType::ZeroToOne, 0.4f},  // the handle fills the track: no move
    };
    for (const Step& s : steps)
        EXPECT_NEAR(PromotScrollList::PageOffsetTarget(s.value, s.handle, s.step, s.type), s.expected, 1e-5f)
            << s.value << " " << s.handle << " " << s.step;
    // The last gap is not needed, so it is added back before dividing: (330 - 10 + 10) / 110 is 3,
    // and (150 + 10) / 110 rounds down to 1.
    EXPECT_EQ(PromotScrollList::GetMaxElementCount(330, 100, 10, 10), 3);
    EXPECT_EQ(PromotScrollList::GetMaxElementCount(150, 100, 10, 0), 1);
    EXPECT_EQ(PromotScrollList::GetMaxElementCount(500, 0, 0, 0), 1);  // a zero step from the layout
    EXPECT_FLOAT_EQ(PromotScrollList::GetMinLayoutSize(3, 100, 10, 20), 340);
    // Starts at a value no count can have, so the 3 below must have been written by the call.
    int fillers = -1;
    // Six cells in rows of 3 reach 220, and one more row of 110 reaches the wanted 330.
    EXPECT_FLOAT_EQ(PromotScrollList::CaculateEmptySpaceElement(true, 6, 3, 220, 330, 110, fillers), 330);
    EXPECT_EQ(fillers, 3);  // a full row
}

}  // namespace
