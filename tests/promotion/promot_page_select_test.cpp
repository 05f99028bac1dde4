// The paged carousel: page counts, drags that follow and flicks that step, linear and smooth glides, the page
// points and their window with arrows, and the idle auto stepping in page and scroll modes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "promotion/empty_touch_auto_action_deal.h"
#include "promotion/promot_scroll_list_page_select.h"

using namespace Quillet;

namespace {

// Makes an object with a RectTransform of the given size; a null parent makes it a root. The size
// is set through the current anchors, so rect() gives these numbers whatever the anchors are.
engine::ui::RectTransform* Rect(const char* name, engine::Transform* parent, engine::Vector2 size) {
    auto* go = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>(name, parent);
    auto* rt = go->GetComponent<engine::ui::RectTransform>();
    rt->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, size.x);
    rt->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, size.y);
    return rt;
}

// Builds a horizontal scroll view with a page select on it and moves the content by hand, as a
// finger would. In these tests pages lie 100 units apart, and a higher page means a larger content
// x. The world runs at 60 steps a second, so step counts stand for times.
class Carousel : public ::testing::Test {
protected:
    void SetUp() override {
        view = Rect("view", nullptr, {400, 200});
        content = Rect("content", view, {2000, 200});
        scroll = view->gameObject()->AddComponent<engine::ui::ScrollRect>();
        scroll->content = content;
        scroll->vertical = false;
        // Inertia and elastic movement would pull at the content while the page select glides it.
        // They are off from the start, so the set-up errors tested below don't appear here.
        scroll->inertia = false;
        scroll->movementType = engine::ui::MovementType::Unrestricted;
        select = view->gameObject()->AddComponent<PromotScrollListPageSelect>();
        select->_scrollRect = scroll;
        select->pageChangeEvent.AddListener([this] { ++pageEvents; });
        // The first step runs the component's start, so each test begins with a page select that
        // is ready.
        world.Step();
    }
    // Injected touches live in static input state and would otherwise reach the next test.
    void TearDown() override { engine::Input::ResetForTests(); }
    float X() const { return content->anchoredPosition().x; }
    void MoveContentTo(float x) { content->SetAnchoredPosition({x, content->anchoredPosition().y}); }
    // A drag of `distance` over `frames` frames, released at the end.
    void Drag(float distance, int frames) {
        // The content is moved in equal parts, one per step, and the last part lands exactly on
        // start + distance. The number of frames therefore sets how long the drag lasts, which
        // decides whether it counts as a flick.
        const float start = X();
        select->OnDrag({});
        for (int i = 1; i <= frames; ++i) {
            MoveContentTo(start + distance * static_cast<float>(i) / static_cast<float>(frames));
            world.Step();
        }
        select->OnEndDrag({});
    }

    engine::testing::World world;
    engine::ui::RectTransform* view = nullptr;
    engine::ui::RectTransform* content = nullptr;
    engine::ui::ScrollRect* scroll = nullptr;
    PromotScrollListPageSelect* select = nullptr;
    int pageEvents = 0;
};

TEST_F(Carousel, PageCountFromTheGameCount) {
    // Pages are games divided by games per page, rounded up: 11 at 4 gives 3. No games still give
    // one page, and a page size of 0 is treated as 1, so 7 games give 7 pages.
    const struct {
        int games, perPage, pages;
    } cases[] = {{11, 4, 3}, {0, 4, 1}, {4, 4, 1}, {5, 4, 2}, {1, 1, 1}, {7, 0, 7}};
    for (const auto& c : cases) {
        select->SetMaxPage(c.games, c.perPage);
        EXPECT_EQ(select->maxPage(), c.pages) << c.games << " games at " << c.perPage;
    }
    // With a promotion list, the count follows its games every frame.
    auto* list = view->gameObject()->AddComponent<PromotScrollList>();
    // 9 games at 2 per page make 5 pages; with the list emptied the count falls back to 1.
    list->infos.assign(9, PromotGame{});
    select->pageElementCount = 2;
    select->scrollList = list;
    world.Step();
    EXPECT_EQ(select->maxPage(), 5);
    list->infos.clear();
    world.Step();
    EXPECT_EQ(select->maxPage(), 1);
}

TEST_F(Carousel, SetUpSwitchesOffInertiaAndElasticMovementWithAnErrorEach) {
    auto* other = Rect("other", nullptr, {100, 100});
    // Inertia and movement type are left at their defaults here, so the page select has something
    // to switch off and to report.
    auto* s = other->gameObject()->AddComponent<engine::ui::ScrollRect>();
    s->content = Rect("c", other, {300, 100});
    s->vertical = false;
    auto* p = other->gameObject()->AddComponent<PromotScrollListPageSelect>();
    p->_scrollRect = s;
    world.Step();
    EXPECT_FALSE(s->inertia);
    EXPECT_EQ(s->movementType, engine::ui::MovementType::Unrestricted);
    EXPECT_TRUE(world.log().Contains("other->  ScrollRect.inertia should be false "));
    EXPECT_TRUE(world.log().Contains("other->  ScrollRect.movementType can't be Elastic "));
}

TEST_F(Carousel, AQuickFlickStepsOnePageASlowOneSnapsBack) {
    select->maxPage(5);
    // 40 units are less than half a page, so rounding alone would return to page 0; only the speed
    // of the drag makes the step.
    Drag(40, 12);  // 0.2 s
    EXPECT_EQ(select->nowPage(), 1);
    world.Steps(120);
    EXPECT_NEAR(X(), 100, 0.11);
    // From 100 the content goes back to 60, which still rounds to page 1, so a slow drag leaves
    // the page as it was.
    Drag(-40, 18);  // 0.3 s: too slow for a step
    EXPECT_EQ(select->nowPage(), 1);
    world.Steps(120);
    EXPECT_NEAR(X(), 100, 0.11);
    // Only 0.1 s long, but 20 units are too few for a flick: a step needs enough speed and enough
    // distance.
    Drag(20, 6);  // quick but short
    EXPECT_EQ(select->nowPage(), 1);
}

TEST_F(Carousel, WhileDraggingThePageFollowsWithHalvesToEven) {
    select->maxPage(5);
    // The page is the distance divided by 100, rounded with halves to the even number: 1.5 and 2.5
    // both give 2. Results outside the range are clamped, so -120 gives 0 and 900 gives 4, the
    // last of five.
    const struct {
        float distance;
        int page;
    } cases[] = {{150, 2}, {250, 2}, {49, 0}, {51, 1}, {-120, 0}, {900, 4}};
    for (const auto& c : cases) {
        // The second argument true jumps without a glide, so each case starts from page 0 at rest.
        select->SetAndClampNowPageIndex(0, true);
        world.Step();
        const float start = X();
        select->OnDrag({});
        MoveContentTo(start + c.distance);
        world.Step();
        EXPECT_EQ(select->nowPage(), c.page) << c.distance;
        MoveContentTo(start + c.distance);
        world.Steps(30);  // held still: a long drag, no quick step
        select->OnEndDrag({});
        EXPECT_EQ(select->nowPage(), c.page) << c.distance;
    }
    // Counted as a difference, because the cases above have raised events too. The event comes
    // while dragging even though the page doesn't change.
    const int before = pageEvents;
    select->OnDrag({});
    world.Steps(3);
    EXPECT_GE(pageEvents - before, 3);  // raised every frame of a drag
    select->OnEndDrag({});
}

TEST_F(Carousel, LinearGlideMovesOnePagePerForceTime) {
    // Half a second for a page of 100 units gives the 200 units per second used below.
    select->forceLinerMoveTime = 0.5f;
    select->maxPage(5);
    select->SetAndClampNowPageIndex(2);
    world.Steps(15);  // 0.25 s: 200 units per second
    EXPECT_NEAR(X(), 50, 0.5);
    EXPECT_TRUE(select->inSnapingPosition());
    // 150 units are left, which take 0.75 s or 45 steps; 60 leave room for the glide to end
    // exactly on the page.
    world.Steps(60);
    EXPECT_FLOAT_EQ(X(), 200);
    world.Step();
    EXPECT_FALSE(select->inSnapingPosition());
}

TEST_F(Carousel, SmoothGlideArrivesAndClampedPagesStayInRange) {
    select->maxPage(3);
    // Page 7 of 3 is clamped to index 2, whose place is 200.
    select->SetAndClampNowPageIndex(7);
    EXPECT_EQ(select->nowPage(), 2);
    // After ten steps the glide has covered more than a quarter of the way but hasn't arrived, so
    // it is neither a jump nor still at its start.
    world.Steps(10);
    EXPECT_GT(X(), 50);
    EXPECT_LT(X(), 200);
    world.Steps(120);
    EXPECT_FLOAT_EQ(X(), 200);
    // A negative page is clamped to 0, and with true the content is there at once, with no step in
    // between.
    select->SetAndClampNowPageIndex(-3, true);
    EXPECT_EQ(select->nowPage(), 0);
    EXPECT_FLOAT_EQ(X(), 0);
    select->maxPage(1);
    EXPECT_EQ(select->nowPage(), 0);
}

TEST_F(Carousel, PointsOnePerPageMarkTheCurrentAndNoneForOnePage) {
    // The two sprites differ in size, so the width of a point also shows which one it carries.
    auto on = engine::ui::Sprite::Create(std::make_shared<engine::gfx::Texture2D>(20, 20));
    auto off = engine::ui::Sprite::Create(std::make_shared<engine::gfx::Texture2D>(10, 10));
    auto* area = Rect("points", nullptr, {300, 40});
    auto* points = area->gameObject()->AddComponent<PromotScrollListPagePoint>();
    points->scrollPageSelect = select;
    points->spriteOn = on;
    points->spriteOff = off;
    points->alwayFreshPointState = true;
    select->maxPage(5);
    world.Step();
    ASSERT_EQ(points->pointList.size(), 5u);
    // Points are 50 apart and centred on the row: x is (i - 2) * 50 for five of them.
    const float xs[] = {-100, -50, 0, 50, 100};
    for (int i = 0; i < 5; ++i) {
        auto* img = points->pointList[static_cast<std::size_t>(i)].Get();
        EXPECT_EQ(img->sprite, i == 0 ? on : off) << i;
        EXPECT_FLOAT_EQ(img->GetComponent<engine::ui::RectTransform>()->anchoredPosition().x, xs[i]);
        EXPECT_FLOAT_EQ(img->GetComponent<engine::ui::RectTransform>()->rect().width, i == 0 ? 20 : 10);
    }
    select->SetAndClampNowPageIndex(3);
    world.Step();
    EXPECT_EQ(points->pointList[3]->sprite, on);
    EXPECT_EQ(points->pointList[0]->sprite, off);
    // With a single page the points may stay in the list, but none of their objects is active.
    select->maxPage(1);
    world.Step();
    int shown = 0;
    for (auto& p : points->pointList) shown += p->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 0);
}

TEST_F(Carousel, PointWindowKeepsTheCurrentPointInsideAndShowsArrowsForHiddenPoints) {
    auto* area = Rect("window", nullptr, {300, 40});
    auto* row = Rect("row", area, {300, 40});
    auto* points = row->gameObject()->AddComponent<PromotScrollListPagePoint>();
    points->scrollPageSelect = select;
    points->spriteChangeState = false;
    // The points are copied from this prefab and the sprite switching is off, so only the window
    // decides what is seen.
    points->pointPrefab = Rect("point", row, {10, 10})->gameObject()->AddComponent<engine::ui::Image>();
    auto* minArrow = Rect("minArrow", area, {10, 10});
    auto* maxArrow = Rect("maxArrow", area, {10, 10});
    minArrow->SetAnchoredPosition({-160, 0});
    maxArrow->SetAnchoredPosition({160, 0});
    auto* win = area->gameObject()->AddComponent<PromotScrollListPagePointArea>();
    win->pagePoint = points;
    win->pageRect = row;
    win->minArrowFlag = minArrow->gameObject();
    win->maxArrowFlag = maxArrow->gameObject();
    select->maxPage(10);
    world.Step();
    EXPECT_EQ(win->axisDirection, engine::ui::Axis::Horizontal);
    EXPECT_FLOAT_EQ(area->rect().width, 300);  // 6 points of 50
    // A point outside the window has its image disabled while its object stays in the list, so
    // enabled() is what counts here, not activeSelf().
    auto visible = [&] {
        std::vector<int> v;
        for (int i = 0; i < 10; ++i)
            if (points->pointList[static_cast<std::size_t>(i)]->enabled()) v.push_back(i);
        return v;
    };
    struct Case {
        int page;
        int first, last;
        bool minArrowOn, maxArrowOn;
    };
    // The cases run in order, each starting from the window the last one left. It moves only as
    // far as needed: page 5 fits in 0 to 5, page 6 shifts it to 1 to 6, page 9 to 4 to 9, and
    // going back to page 2 makes it 2 to 7. The lower arrow shows when the first visible point is
    // above 0, the upper one when the last is below 9.
    const Case cases[] = {{0, 0, 5, false, true}, {5, 0, 5, false, true}, {6, 1, 6, true, true},
                          {9, 4, 9, true, false}, {2, 2, 7, true, true}, {0, 0, 5, false, true}};
    for (const Case& c : cases) {
        select->SetAndClampNowPageIndex(c.page);
        world.Step();
        const auto v = visible();
        // Calling front() or back() on an empty vector is undefined, so the test stops here if no
        // point is visible.
        ASSERT_FALSE(v.empty()) << c.page;
        EXPECT_EQ(v.front(), c.first) << "page " << c.page;
        EXPECT_EQ(v.back(), c.last) << "page " << c.page;
        EXPECT_EQ(minArrow->gameObject()->activeSelf(), c.minArrowOn) << "page " << c.page;
        EXPECT_EQ(maxArrow->gameObject()->activeSelf(), c.maxArrowOn) << "page " << c.page;
    }
}

// ---------------------------------------------------------------- idle stepping

class AutoStep : public Carousel {
protected:
    // Adds the idle stepper to the view and notes the page after each automatic step, so visited
    // holds the pages in the order they were reached.
    EmptyTouchAutoActionDeal* Auto(int pages) {
        select->maxPage(pages);
        auto* a = view->gameObject()->AddComponent<EmptyTouchAutoActionDeal>();
        a->pageSelect = select;
        a->addtionActionAfterAutoAction.AddListener([this] { visited.push_back(select->nowPage()); });
        return a;
    }
    std::vector<int> visited;
};

TEST_F(AutoStep, FirstStepTwoSecondsAfterTheLastTouchThenEverySecond) {
    Auto(10);
    // 118 steps are 1.97 s and four more make 2.03 s, so the first step falls between the two
    // checks. The next one needs only 60 steps.
    world.Steps(118);  // under 2 s (counted from the first update)
    EXPECT_TRUE(visited.empty());
    world.Steps(4);
    EXPECT_EQ(visited, std::vector<int>{1});
    world.Steps(60);
    EXPECT_EQ(visited, (std::vector<int>{1, 2}));
    engine::Input::InjectTouch(0, {10, 10}, engine::TouchPhase::Began);
    // More than three seconds pass with the finger down, longer than either wait.
    world.Steps(200);  // held: nothing
    EXPECT_EQ(visited.size(), 2u);
    engine::Input::InjectTouch(0, {10, 10}, engine::TouchPhase::Ended);
    // Lifting the finger starts the two-second wait again, not the one-second one: after 110 steps
    // (1.83 s) nothing has moved, after 125 (2.08 s) one step has been made.
    world.Steps(110);
    EXPECT_EQ(visited.size(), 2u);
    world.Steps(15);
    EXPECT_EQ(visited.size(), 3u);
}

TEST_F(AutoStep, EndsOfThePages) {
    using LoopType = EmptyTouchAutoActionDeal::LoopType;
    const struct {
        int pages, maxPageOffset;
        LoopType loop;
        std::vector<int> visits;
    } cases[] = {
        {4, 1, LoopType::Restart, {1, 2, 0, 1, 2, 0}},
        {3, 0, LoopType::Yoyo, {1, 2, 1, 0, 1, 2}},
        {3, 0, LoopType::Restart, {1, 2, 0, 1}},
    };
    for (const auto& c : cases) {
        visited.clear();
        select->SetAndClampNowPageIndex(0, true);
        auto* a = Auto(c.pages);
        a->maxPageOffset = c.maxPageOffset;
        a->moveLoopType = c.loop;
        world.Step();
        // The steps are triggered directly, so the order of pages is tested without waiting for
        // the idle times.
        for (std::size_t i = 0; i < c.visits.size(); ++i) a->TriggerAutoAction();
        EXPECT_EQ(visited, c.visits);
        // The stepper is removed at once; if it stayed, it would go on stepping the same page
        // select and writing to visited in the next case.
        engine::DestroyImmediate(a);
    }
}

TEST_F(AutoStep, ScrollModeMovesOneElementAndBouncesOrJumpsAtTheEnds) {
    using LoopType = EmptyTouchAutoActionDeal::LoopType;
    // Without the page select nothing else places the content, and the stepper works on the scroll
    // rect alone.
    engine::DestroyImmediate(select);
    for (LoopType loop : {LoopType::Yoyo, LoopType::Restart}) {
        MoveContentTo(0);
        auto* a = view->gameObject()->AddComponent<EmptyTouchAutoActionDeal>();
        a->scrollRect = scroll;
        // Steps are 100 units here, so the range from -300 to 300 has room for six of them.
        a->contentPositionRange = {-300, 300};
        a->moveLoopType = loop;
        std::vector<float> xs;
        world.Step();
        for (int i = 0; i < 8; ++i) {
            a->TriggerAutoAction();
            world.Steps(40);  // past the 0.5 s step
            xs.push_back(X());
        }
        // Both start at 0 and climb to 300. Yoyo then turns and walks down past 0, while Restart
        // jumps to -300 and climbs again, which brings it to 100 on the eighth step.
        const std::vector<float> want = loop == LoopType::Yoyo
                                            ? std::vector<float>{100, 200, 300, 200, 100, 0, -100, -200}
                                            : std::vector<float>{100, 200, 300, -300, -200, -100, 0, 100};
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(xs[i], want[i], 0.01) << i;
        engine::DestroyImmediate(a);
    }
}

}  // namespace
