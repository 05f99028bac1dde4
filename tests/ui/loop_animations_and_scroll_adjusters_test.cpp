// The looping decorations (moves, turns, pulses, typewriter, colour steps, marquee) and the scroll adjusters
// (pull-to-load, fading scrollbar group, content sizes, the easy-grab scrollbar).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"
#include "ui/loop_animations.h"
#include "ui/scroll_rect_adjust.h"
#include "ui/scrollbar_adjust.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::RectTransform;

// Builds small UI trees by hand, steps a test world through fixed times and compares positions,
// scales, texts and values with figures worked out from sizes and speeds. The animation tests
// start a tween or component, run part of a pass and check where it stands. The scroll tests get a
// ready list or bar from a builder, move the content or send pointer events, then step so the
// adjuster can react. Builders keep the object inactive until its fields are set. Time settings
// are global, so the animation fixture restores the time scale.
RectTransform* Rect(const std::string& name, Vector2 size, engine::Transform* parent = nullptr) {
    GameObject* go = GameObject::CreateWithTransform<RectTransform>(name, parent);
    // The cast is sound because the object was just created with a RectTransform as its transform.
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    return rt;
}

class LoopAnimationsTest : public ::testing::Test {
protected:
    ~LoopAnimationsTest() override { engine::Time::timeScale = 1; }
    engine::testing::World world;
};

TEST_F(LoopAnimationsTest, PulseKeepsGoingWhilePausedAndStopsWhenDisabledOrEnded) {
    RectTransform* button = Rect("Play", {300, 90});
    // Inactive until item, end value and loop type are set, since the pulse starts by itself when
    // enabled.
    button->gameObject()->SetActive(false);
    auto* pulse = button->gameObject()->AddComponent<ScaleAnimation>();
    pulse->item = button;
    pulse->endValue = {1.1f, 1.1f, 1.1f};
    pulse->loopType = engine::tween::LoopType::Yoyo;
    button->gameObject()->SetActive(true);
    engine::Time::timeScale = 0;  // a paused game
    world.Step();
    world.RunFor(0.5);
    // A pass takes 1 s from 1.0 to 1.1, so 0.5 s gives 1.05. The time scale stays 0 for this whole
    // test, so the turn and the move further down also run on unscaled time.
    EXPECT_NEAR(button->localScale().x, 1.05, 0.01);
    world.RunFor(1.0);  // half way back on the second pass
    EXPECT_NEAR(button->localScale().x, 1.05, 0.01);
    world.RunFor(3.0);
    EXPECT_TRUE(engine::tween::IsTweening(button->gameObject(), true));  // endless

    // Disabled: the pulse stops where it is; enabled again: it starts over from the start value.
    pulse->SetEnabled(false);
    const float held = button->localScale().x;
    world.RunFor(0.3);
    EXPECT_EQ(button->localScale().x, held);
    pulse->SetEnabled(true);
    // Read before any step: enabling writes the start value at once. A quarter of a pass later the
    // scale is 1 + 0.1 x 0.25 = 1.025.
    EXPECT_EQ(button->localScale().x, 1.0f);
    world.RunFor(0.25);
    EXPECT_NEAR(button->localScale().x, 1.025, 0.01);

    // A turn started on the same element stops the pulse (whoever started it).
    auto* turn = button->gameObject()->AddComponent<RotationAnimation>();
    turn->item = button;
    turn->endValue = {0, 0, 90};
    turn->StartTween();
    const float scaleNow = button->localScale().x;
    world.RunFor(0.5);
    EXPECT_EQ(button->localScale().x, scaleNow);
    // Half of a one-second turn to 90 degrees, while the scale stays where the pulse left it.
    EXPECT_NEAR(button->localEulerAngles().z, 45, 1);
    turn->EndTween();
    // Ending the turn leaves nothing running on the object, which also shows that the pulse was
    // stopped for good and not just held back.
    EXPECT_FALSE(engine::tween::IsTweening(button->gameObject()));

    // Destroyed with its element: nothing runs on.
    auto* move = button->gameObject()->AddComponent<AnchorPositionAnimation>();
    move->item = button;
    move->startValue = {-100, 0, 0};
    move->endValue = {100, 0, 0};
    move->StartTween();
    world.RunFor(0.5);
    EXPECT_NEAR(button->anchoredPosition().x, 0, 2);
    engine::Destroy(button->gameObject());
    // The step carries out the destruction. The count after it covers the whole tween manager, so
    // a tween left without its element would show up.
    world.Step();
    EXPECT_EQ(engine::tween::TweenManager::Instance().PlayingCount(), 0);
}

TEST_F(LoopAnimationsTest, TypewriterShowsWholeCharactersWithinTheText) {
    auto* text = GameObject::CreateWithTransform<RectTransform>("Tip")->AddComponent<engine::ui::Text>();
    auto* anim = text->gameObject()->AddComponent<TextAnimation>();
    anim->item = text;
    anim->tipInfo = "Párk";  // code points, not bytes
    struct Case { float length; const char* shown; };
    // The length is cut down to whole characters (1.9 shows one) and held between 0 and the text's
    // four. NaN must be caught before it becomes an integer, as that conversion is undefined in
    // C++. The second character takes two bytes in UTF-8, so a cut by bytes would split it at
    // length 2.
    for (const Case c : {Case{0, ""}, Case{1.9f, "P"}, Case{2, "Pá"}, Case{4, "Párk"}, Case{9, "Párk"},
                         Case{-3, ""}, Case{NAN, ""}}) {
        anim->currentLength = c.length;
        anim->FreshText();
        EXPECT_EQ(text->text(), c.shown) << c.length;
    }
    anim->startValue = 0;
    anim->endValue = 4;
    anim->duration = 2;
    anim->loopCount = 1;
    anim->StartTween();
    EXPECT_EQ(text->text(), "");
    world.RunFor(1.1);  // one character every 0.5 s
    // 4 characters in 2 s: after 1.1 s the length is 2.2, which shows two.
    EXPECT_EQ(text->text(), "Pá");
    world.RunFor(1.5);
    // 2.6 s in all is past the end of the single loop, so the whole text stays.
    EXPECT_EQ(text->text(), "Párk");
}

TEST_F(LoopAnimationsTest, ColourStepsCycleFromTheFirstOnRealTime) {
    RectTransform* rt = Rect("Beacon", {10, 10});
    auto* image = rt->gameObject()->AddComponent<engine::ui::Image>();
    auto* steps = rt->gameObject()->AddComponent<ColorImageAnimation>();
    steps->item = image;
    const engine::Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    steps->colors = {red, blue};
    engine::Time::timeScale = 0;
    world.Step(0.1);
    EXPECT_EQ(image->color, red);
    world.RunFor(0.85, 0.1);
    // The first colour was set on the first step, and a colour lasts 1 s; at this point a little
    // less than that has passed.
    EXPECT_EQ(image->color, red);
    world.RunFor(0.2, 0.1);  // 1 s after the first
    EXPECT_EQ(image->color, blue);
    world.RunFor(1.0, 0.1);
    EXPECT_EQ(image->color, red);
}

TEST_F(LoopAnimationsTest, MarqueeWrapsByWholeSpansAndCapsItsFont) {
    RectTransform* window = Rect("Window", {400, 40});
    RectTransform* content = Rect("Line", {600, 30}, window);
    auto* text = content->gameObject()->AddComponent<engine::ui::Text>();
    text->fontSize = 40;
    auto* marquee = window->gameObject()->AddComponent<ContentScrollAnimation>();
    marquee->showArea = window;
    marquee->content = content;
    // A step of zero length lets the component set itself up without moving the line.
    world.Step(0);
    // Half of window plus content, (400 + 600) / 2 = 500 each way: at either end the line is just
    // out of sight. One whole span is therefore 1000.
    EXPECT_EQ(marquee->moveRange, Vector2(-500, 500));
    EXPECT_EQ(text->fontSize, 26);  // 30 x 0.89, truncated

    struct Case { float from; float dt; float want; };
    // The speed is 300 a second. From 400, one second leads to 700, which is 200 past the end and
    // wraps to -300; from 450, half a second leads to 600 and wraps to -400.
    for (const Case c : {Case{0, 1, 300}, Case{400, 1, -300}, Case{-500, 1.0f / 3, -400},
                         Case{0, 10, 0} /* 3000 on: three whole spans */, Case{450, 0.5f, -400}}) {
        float p = c.from;
        // MoveStep takes its time from this global, so setting it tests a single move without
        // running a frame.
        engine::Time::unscaledDeltaTime = c.dt;
        marquee->MoveStep(p);
        EXPECT_NEAR(p, c.want, 1e-2) << c.from << " +" << c.dt;
    }
    // Right-to-left runs the other way; a window and content of no size do not move (and never give NaN).
    marquee->direction = ContentScrollAnimation::Direction::RightToLeft;
    // Direction and sizes are taken in by this call, so it has to follow each change made by hand.
    marquee->UpdateMoveConfig();
    float p = 0;
    engine::Time::unscaledDeltaTime = 1;
    marquee->MoveStep(p);
    EXPECT_NEAR(p, -300, 1e-2);
    window->SetSizeDelta({0, 0});
    content->SetSizeDelta({0, 0});
    marquee->UpdateMoveConfig();
    p = 0;
    // The span is 0 here, and wrapping by it would divide by zero.
    marquee->MoveStep(p);
    EXPECT_EQ(p, 0);
    // The same empty case again through the component's own frame updates, which write the
    // position to the content.
    world.Steps(3, 0.1);
    EXPECT_FALSE(std::isnan(content->anchoredPosition().x));
}

// ---- scroll adjusters ----

struct ScrollFixture {
    RectTransform* view;
    RectTransform* content;
    engine::ui::ScrollRect* scroll;
    ScrollRectAdjust* adjust;
};

// Builds a 500 x 500 view whose content is 800 long on the scroll axis, which leaves 300 of
// travel, or 150 either side of the centre.
ScrollFixture MakeList(bool horizontal) {
    ScrollFixture f{};
    f.view = Rect("List", {500, 500});
    f.content = Rect("Content", horizontal ? Vector2(800, 500) : Vector2(500, 800), f.view);
    // The adjuster looks up its content from the scroll view, so that must be filled in before the
    // object becomes active.
    f.view->gameObject()->SetActive(false);
    f.scroll = f.view->gameObject()->AddComponent<engine::ui::ScrollRect>();
    f.scroll->content = f.content;
    f.scroll->horizontal = horizontal;
    f.scroll->vertical = !horizontal;
    // Unrestricted movement leaves the content where a test puts it; another mode could pull it
    // back into range during the hold.
    f.scroll->movementType = engine::ui::MovementType::Unrestricted;
    f.adjust = f.view->gameObject()->AddComponent<ScrollRectAdjust>();
    f.view->gameObject()->SetActive(true);
    return f;
}

class ScrollAdjustersTest : public ::testing::Test {
protected:
    engine::testing::World world;
};

TEST_F(ScrollAdjustersTest, AHeldPullPastTheFarEndAsksForMoreOncePerPull) {
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal);
        ScrollFixture f = MakeList(horizontal);
        EXPECT_EQ(f.adjust->contentRectTransform.Get(), f.content);  // found on its own
        int asked = 0;
        // The listener refers to a local of this pass, so the list has to be gone before the pass
        // ends; the Destroy and Step at the bottom see to that.
        f.adjust->requestMoreContensEvent.AddListener([&] { ++asked; });
        // Range (-150, 150) on the scroll axis; the far end is x < -150 or y > 150.
        const Vector2 pulled = horizontal ? Vector2(-161, 0) : Vector2(0, 161);
        // A pull counts from about 10 past the end: 159 is 9 past and must not ask however long it
        // is held, 161 is 11 past and does.
        const Vector2 near = horizontal ? Vector2(-159, 0) : Vector2(0, 159);
        f.content->SetAnchoredPosition(near);
        world.RunFor(1.0, 0.05);
        EXPECT_EQ(asked, 0);
        f.content->SetAnchoredPosition(pulled);
        world.RunFor(0.4, 0.05);
        // The pull must also last: 0.4 s is too short, 0.6 s in all is enough.
        EXPECT_EQ(asked, 0);
        world.RunFor(0.2, 0.05);
        EXPECT_EQ(asked, 1);
        world.RunFor(2.0, 0.05);
        EXPECT_EQ(asked, 1);
        f.content->SetAnchoredPosition({0, 0});
        // The adjuster has to see the content back in range for a step, which arms it for the next
        // pull. Without this step the two pulls would look like one.
        world.Step(0.05);
        f.content->SetAnchoredPosition(pulled);
        world.RunFor(0.6, 0.05);
        EXPECT_EQ(asked, 2);
        engine::Destroy(f.view->gameObject());
        world.Step();
    }
}

TEST_F(ScrollAdjustersTest, ScrollbarGroupFadesOverItsLastSecond) {
    ScrollFixture f = MakeList(false);
    auto* group = Rect("Bar", {8, 500})->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    f.adjust->autoHideScrollbarCanvasGroup = group;
    f.adjust->ResetAutoHideTimeLeft();
    world.RunFor(3.5, 0.1);
    // The bar stays up for 5 s after a reset, and alpha is the time left, capped at 1. At 3.5 s
    // there are 1.5 s left, so it is still full.
    EXPECT_EQ(group->alpha, 1);
    world.RunFor(1.0, 0.1);  // 0.5 s left of a 1 s fade
    EXPECT_NEAR(group->alpha, 0.5, 0.06);
    world.RunFor(1.0, 0.1);
    // 5.5 s in all is past the end, and alpha stops at 0 instead of going negative.
    EXPECT_EQ(group->alpha, 0);
    f.adjust->ResetAutoHideTimeLeft();
    world.Step(0.1);
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(ScrollAdjustersTest, RangesCountsAndNormalizedPositions) {
    engine::Vector2 range;
    float freeMove = 0, anchorShift = 0, pivotShift = 0;
    // View 500, content 800, anchors and pivot at 1. The anchor shift is -0.5 x 500 and the pivot
    // shift 0.5 x 800, 150 together, which moves the centred range of -150..150 to 0..300.
    ScrollRectAdjust::GetPositionRange(range, freeMove, anchorShift, pivotShift, 500, 800, 1, 1, 1);
    EXPECT_FLOAT_EQ(anchorShift, -250);
    EXPECT_FLOAT_EQ(pivotShift, 400);
    EXPECT_EQ(range, Vector2(0, 300));
    // -11 is more than the margin of 10 below the low end 0, so it is out of range; 305 is only 5
    // beyond the high end 300 and still passes as inside.
    EXPECT_TRUE(ScrollRectAdjust::CheckAnchorPositionRange(range, freeMove, anchorShift, pivotShift, -11, 10, true,
                                                           500, 800, 1, 1, 1));
    EXPECT_FALSE(ScrollRectAdjust::CheckAnchorPositionRange(range, freeMove, anchorShift, pivotShift, 305, 10, false,
                                                            500, 800, 1, 1, 1));

    // The last element needs no spacing after it: (500 - 20 + 10) / (100 + 10) = 4.45, cut to 4.
    EXPECT_EQ(ScrollRectAdjust::GetMaxElementCount(500, 100, 10, 20), 4);
    EXPECT_EQ(ScrollRectAdjust::GetMaxElementCount(50, 100, 10, 20), 1);  // narrower than a cell: still 1
    EXPECT_EQ(ScrollRectAdjust::GetMaxElementCount(500, 0, 0, 0), 1);     // no size: 1, not a division by 0
    // Three elements have two gaps: 3 x 40 + 2 x 4 + 20 = 148.
    EXPECT_FLOAT_EQ(ScrollRectAdjust::GetMinLayoutSize(3, 40, 4, 20), 148);

    struct Case { int index, total, perLine; float want; };
    // 20 elements in lines of 4 make 5 lines. Index 5 is on the second, 2 / 5 = 0.4, and index 12
    // on the fourth, 4 / 5 = 0.8, while the first element gives 0. An empty list gives 0, and with
    // no line length the result is index over total, 3 / 10.
    for (const Case c : {Case{0, 20, 4, 0}, Case{19, 20, 4, 1}, Case{5, 20, 4, 0.4f}, Case{12, 20, 4, 0.8f},
                         Case{3, 0, 4, 0}, Case{3, 10, 0, 0.3f}}) {
        EXPECT_FLOAT_EQ(ScrollRectAdjust::CacualteNormalizedPosition(c.index, c.total, c.perLine), c.want)
            << c.index << "/" << c.total << "/" << c.perLine;
    }
}

TEST_F(ScrollAdjustersTest, ContentIsSizedToHoldItsElements) {
    ScrollFixture f = MakeList(false);
    auto* line = f.content->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
    line->spacing = 4;
    line->padding = {0, 0, 10, 10};
    auto* preset = GameObject::Create("Row")->AddComponent<engine::ui::LayoutElement>();
    preset->minWidth = 480;
    preset->minHeight = 40;
    // Padding 20, extra 6, seven rows of 40 and six gaps of 4 make 330. The call also writes that
    // height to the content, as the next check shows.
    EXPECT_FLOAT_EQ(ScrollRectAdjust::CaculateLayoutSize(7, line, preset, f.scroll, 6), 20 + 6 + 280 + 24);
    EXPECT_FLOAT_EQ(f.content->rect().height, 330);
    // A missing preset or layout group gives 0 and a log message instead of a crash.
    EXPECT_FLOAT_EQ(ScrollRectAdjust::CaculateLayoutSize(7, line, nullptr, f.scroll, 0), 0);
    EXPECT_TRUE(world.log().Contains("target layoutElementPreset is null.  "));
    EXPECT_FLOAT_EQ(ScrollRectAdjust::CaculateLayoutSize(7, nullptr, preset, f.scroll, 0), 0);
    EXPECT_TRUE(world.log().Contains("target layoutGroup is null.  "));
    // With a limit area the content is never smaller than it.
    EXPECT_FLOAT_EQ(ScrollRectAdjust::CaculateLayoutSize(2, line, preset, 1, f.content, 0, f.view), 500);
    // A view scrolling both ways has no one axis to size.
    f.scroll->horizontal = true;
    EXPECT_FLOAT_EQ(ScrollRectAdjust::CaculateLayoutSize(7, line, preset, f.scroll, 0), 0);

    // A grid 500 wide of 100-wide cells, spacing 10, padding 20: 4 a line, 10 cells need 3 lines.
    RectTransform* gridRect = Rect("Grid", {500, 100});
    auto* grid = gridRect->gameObject()->AddComponent<engine::ui::GridLayoutGroup>();
    grid->spacing = {10, 10};
    grid->padding = {10, 10, 0, 0};
    grid->cellSize = {100, 60};
    // A grid has its own cell size, so it needs no preset; content and limit area may be null as
    // well.
    EXPECT_FLOAT_EQ(ScrollRectAdjust::CaculateLayoutSize(10, grid, nullptr, 1, nullptr, 0, nullptr), 3 * 60 + 2 * 10);
    // A grid narrower than one cell still lays one a line.
    gridRect->SetSizeDelta({50, 100});
    EXPECT_FLOAT_EQ(ScrollRectAdjust::CaculateLayoutSize(2, grid, nullptr, 1, nullptr, 0, nullptr), 2 * 60 + 10);
}

// Plain pointers into one bar from MakeBar; they own nothing.
struct BarFixture {
    RectTransform* bar;
    RectTransform* handle;
    engine::ui::Scrollbar* scrollbar;
    ScrollbarAdjust* adjust;
};

// Builds a bar with a sliding area of the same size, so positions along the area are also
// positions along the bar. The adjuster is added while the bar is inactive and first runs with
// handle, direction, size and value in place.
BarFixture MakeBar(engine::ui::SliderDirection dir, Vector2 size, float handleSize, float value) {
    BarFixture f{};
    f.bar = Rect("Bar", size);
    RectTransform* area = Rect("SlidingArea", size, f.bar);
    f.handle = Rect("Handle", {10, 10}, area);
    f.handle->gameObject()->AddComponent<engine::ui::Image>();
    f.bar->gameObject()->SetActive(false);
    f.scrollbar = f.bar->gameObject()->AddComponent<engine::ui::Scrollbar>();
    f.scrollbar->handleRect = f.handle;
    f.scrollbar->direction = dir;
    f.scrollbar->SetSize(handleSize);
    f.scrollbar->SetValue(value);
    f.adjust = f.bar->gameObject()->AddComponent<ScrollbarAdjust>();
    f.adjust->expandScrollBarAreaValue = 3;
    f.bar->gameObject()->SetActive(true);
    return f;
}

// Only the position is set. The bars stand at the origin with no parent, so it reads as an offset
// from the bar's centre.
engine::ui::PointerEventData At(Vector2 p) {
    engine::ui::PointerEventData e;
    e.position = p;
    return e;
}

TEST_F(ScrollAdjustersTest, EasyGrabScrollbarFollowsTheValueAndWritesItWhileDragged) {
    BarFixture f = MakeBar(engine::ui::SliderDirection::LeftToRight, {300, 10}, 0.2f, 1);
    world.Step();
    RectTransform* copy = f.adjust->targetCloneHandle.Get();
    ASSERT_TRUE(copy);
    // The real handle is hidden and a copy is drawn in its place. The scrollbar's target graphic
    // moves to the copy too, so that press effects show on the visible one.
    EXPECT_FALSE(f.handle->GetComponent<engine::ui::Image>()->enabled());
    EXPECT_TRUE(copy->GetComponent<engine::ui::Image>()->enabled());
    EXPECT_EQ(f.scrollbar->targetGraphic.Get(), copy->GetComponent<engine::ui::Graphic>());
    // The handle is 0.2 x 300 = 60 long, which leaves 240 of travel, or 120 either side; value 1
    // is the right end.
    EXPECT_FLOAT_EQ(copy->anchoredPosition().x, 120);
    EXPECT_EQ(copy->rect().width, 60);
    RectTransform* area = f.adjust->expandArea.Get();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->gameObject()->name(), "ExpandScrollArea");
    // Three times the bar's thickness of 10, and fully transparent, so the bar looks no thicker.
    EXPECT_EQ(area->rect().height, 30);
    EXPECT_EQ(area->GetComponent<engine::ui::Image>()->color.a, 0);

    f.adjust->OnPointerDown(At({-200, 5}));  // past the end: held at -120
    EXPECT_FLOAT_EQ(copy->anchoredPosition().x, -120);
    // Movement across the bar is dropped: the pointer was at 5, the copy stays on the centre line.
    EXPECT_FLOAT_EQ(copy->anchoredPosition().y, 0);
    world.Step();
    EXPECT_NEAR(f.scrollbar->value(), 0, 1e-5);
    f.adjust->OnDrag(At({30, 0}));
    world.Step();
    // 30 is 150 from the left end of the 240 of travel: 150 / 240 = 0.625.
    EXPECT_NEAR(f.scrollbar->value(), 0.625, 1e-5);
    // The release must come before the next SetValue: during a drag the copy sets the value,
    // afterwards the value places the copy again.
    f.adjust->OnPointerUp(At({30, 0}));
    f.scrollbar->SetValue(1);
    world.Step();
    EXPECT_FLOAT_EQ(copy->anchoredPosition().x, 120);  // follows the value again

    // A vertical bar: a touch area three times as wide; top-to-bottom runs the other way.
    BarFixture v = MakeBar(engine::ui::SliderDirection::TopToBottom, {10, 300}, 0.2f, 1);
    world.Step();
    EXPECT_EQ(v.adjust->expandArea->rect().width, 30);
    EXPECT_FLOAT_EQ(v.adjust->targetCloneHandle->anchoredPosition().y, -120);

    // A handle filling the bar has no travel: dragging writes nothing.
    BarFixture full = MakeBar(engine::ui::SliderDirection::LeftToRight, {300, 10}, 1, 0.5f);
    world.Step();
    full.adjust->OnPointerDown(At({50, 0}));
    world.Step();
    // Travel is 300 - 300 = 0, so a position cannot be turned into a value without dividing by
    // zero; the old value stays.
    EXPECT_EQ(full.scrollbar->value(), 0.5f);
}

// The object has no Scrollbar and no handle, so the adjuster has nothing to work on. It disables
// itself by the end of the first step instead of following null pointers each frame.
TEST_F(ScrollAdjustersTest, ScrollbarWithoutItsPartsSwitchesItselfOff) {
    RectTransform* bar = Rect("Bare", {300, 10});
    auto* adjust = bar->gameObject()->AddComponent<ScrollbarAdjust>();
    world.Step();
    EXPECT_FALSE(adjust->enabled());
}

}  // namespace
