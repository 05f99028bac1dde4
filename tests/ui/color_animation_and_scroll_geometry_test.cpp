// The colour-cycling decoration on unscaled time, and the scroll-view geometry: axis, element size presets and
// the content's position range.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "ui/color_animation.h"
#include "ui/scroll_rect_adjust.h"

namespace {

using engine::GameObject;

// Drives a colour-cycling component through a test world, and checks static scroll-view helpers by
// plain calls. The first test needs the world's steps, since colour and progress move only as time
// runs; the second reads results straight from the calls and uses the world just for its log. The
// time scale is global state, so the destructor puts it back to 1 and a paused test does not slow
// the next one.
class ColorAnimationAndScrollGeometryTest : public ::testing::Test {
protected:
    ~ColorAnimationAndScrollGeometryTest() override { engine::Time::timeScale = 1; }
    engine::testing::World world;
};

TEST_F(ColorAnimationAndScrollGeometryTest, ColourFollowsTheGradientOnRealTimeAndRestartsFromTheStart) {
    GameObject* go = GameObject::Create("Frame");
    // Kept inactive while the image, loop count and gradient are set, so that the component finds
    // them filled in when it is switched on.
    go->SetActive(false);
    auto* image = go->AddComponent<engine::ui::Image>();
    auto* anim = go->AddComponent<ColorAnimation>();
    anim->item = image;
    anim->loopCount = 1;
    anim->colorGradient.colorKeys = {{engine::Color(0, 0, 0), 0}, {engine::Color(1, 1, 1), 1}};
    go->SetActive(true);
    engine::Time::timeScale = 0;  // a paused game
    world.Step();
    world.RunFor(0.5);
    // The black-to-white gradient makes red equal to the progress: half a second into a one-second
    // pass both are 0.5. The margin of 0.03 allows for whole frames.
    EXPECT_NEAR(anim->currentValue, 0.5, 0.03);
    EXPECT_NEAR(image->color.r, 0.5, 0.03);
    anim->EndTween();
    world.RunFor(0.3);
    EXPECT_NEAR(anim->currentValue, 0.5, 0.03);  // stopped where it was
    anim->StartTween();
    // Checked with no step in between: StartTween itself puts the value and the image back to the
    // start.
    EXPECT_EQ(anim->currentValue, 0.0f);
    EXPECT_EQ(image->color.r, 0.0f);
    world.RunFor(1.1);
    // 1.1 s outlasts the single pass, which ends exactly on 1 and does not wrap round to 0.
    EXPECT_EQ(anim->currentValue, 1.0f);
}

TEST_F(ColorAnimationAndScrollGeometryTest, AxisPresetAndPositionRange) {
    auto* scroll = GameObject::Create("List")->AddComponent<engine::ui::ScrollRect>();
    struct AxisCase {
        bool horizontal, vertical;
        int axis;
        bool logs;
    };
    // Both directions fall back to axis 0 and neither to axis 1, each with a message. The clear
    // cases run first, while the log holds no such message yet.
    for (const AxisCase c : {AxisCase{true, false, 0, false}, AxisCase{false, true, 1, false},
                             AxisCase{true, true, 0, true}, AxisCase{false, false, 1, true}}) {
        scroll->horizontal = c.horizontal;
        scroll->vertical = c.vertical;
        EXPECT_EQ(ScrollRectAdjust::GetScrollRectDirectionAxis(scroll), c.axis);
        EXPECT_EQ(world.log().Contains("List-> Unknow scroll Direction "), c.logs);
    }
    auto* preset = GameObject::Create("Cell")->AddComponent<engine::ui::LayoutElement>();
    preset->minWidth = 120;
    preset->minHeight = 80;
    EXPECT_EQ(ScrollRectAdjust::GetElementSizeValue(0, preset), 120);
    EXPECT_EQ(ScrollRectAdjust::GetElementSizeValue(1, preset), 80);
    EXPECT_EQ(ScrollRectAdjust::GetElementSizeValue(0, nullptr), 0);

    // A 1000-wide content in a 400-wide view, anchored and pivoted at its centre: +-300; left-anchored with a
    // left pivot: shifted by 200 - 500.
    GameObject* viewGo = GameObject::CreateWithTransform<engine::ui::RectTransform>("View");
    auto* view = static_cast<engine::ui::RectTransform*>(viewGo->transform());
    view->SetSizeDelta({400, 300});
    GameObject* contentGo = GameObject::CreateWithTransform<engine::ui::RectTransform>("Content", view);
    auto* content = static_cast<engine::ui::RectTransform*>(contentGo->transform());
    content->SetSizeDelta({1000, 300});
    engine::Vector2 range;
    ScrollRectAdjust::GetPositionRange(range, view, content, 0);
    EXPECT_FLOAT_EQ(range.x, -300);
    EXPECT_FLOAT_EQ(range.y, 300);
    content->SetAnchorMin({0, 0.5f});
    content->SetAnchorMax({0, 0.5f});
    content->SetPivot({0, 0.5f});
    ScrollRectAdjust::GetPositionRange(range, view, content, 0);
    // The anchor sits 200 left of the view's centre and the pivot 500 left of the content's, so
    // the range moves by -300 to -600..0.
    EXPECT_FLOAT_EQ(range.x, -300 + 200 - 500);
    EXPECT_FLOAT_EQ(range.y, 300 + 200 - 500);
    ScrollRectAdjust::GetPositionRange(range, view, content, 1);  // no room along y
    EXPECT_FLOAT_EQ(range.x, 0);
    EXPECT_FLOAT_EQ(range.y, 0);
}

}  // namespace
