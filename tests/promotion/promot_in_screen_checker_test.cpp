// The in-screen checker: unbroken real time with every marker strictly inside the screen.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "promotion/promot_in_screen_checker.h"

using Quillet::PromotInScreenChecker;

namespace {

// Moves two markers of a view about a 1280 x 720 screen and watches when the checker counts the
// view as shown. SetUp builds canvas, view and markers and leaves both markers on screen; Place
// then shifts them together, and world steps let the checker add up time. The tests also call
// CheckInScreen directly, which needs no elapsed time.
class InScreenCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ui::Screen::SetSize(1280, 720);
        auto* canvas = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        view_ = engine::GameObject::Create("PromotItem");
        view_->transform()->SetParent(canvas->transform(), false);
        checker_ = view_->AddComponent<PromotInScreenChecker>();
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* marker = engine::GameObject::Create("corner");
            marker->transform()->SetParent(view_->transform(), false);
            markers_.push_back(marker->transform());
            checker_->checkPointList.push_back(marker->transform());
        }
        Place(100);
    }
    // A test may leave game time frozen, and the scale is static.
    void TearDown() override { engine::Time::timeScale = 1; }
    // The view's left marker at x, its right one 200 px further.
    void Place(float x) {
        markers_[0]->SetPosition(engine::Vector3(x, 100, 0));
        markers_[1]->SetPosition(engine::Vector3(x + 200, 300, 0));
    }

    engine::testing::World world_;
    engine::GameObject* view_ = nullptr;
    PromotInScreenChecker* checker_ = nullptr;
    std::vector<engine::Transform*> markers_;
};

TEST_F(InScreenCheckerTest, TimeMustBeUnbrokenAndCountsWhileTheGameIsFrozen) {
    world_.Step(0.1);
    EXPECT_NE(checker_->parentCanvas.Get(), nullptr);
    EXPECT_EQ(checker_->uiCamera.Get(), nullptr);  // an overlay canvas keeps no camera
    world_.RunFor(1.5, 0.1);
    EXPECT_FALSE(checker_->hasDisplayedInScreen());
    // Only the left marker leaves, to x = -100, while the right one is at 100: one marker outside
    // is enough to set the time back to zero.
    Place(-100);  // half scrolled out
    world_.Step(0.1);
    EXPECT_FALSE(checker_->preCheckInScreenState);
    EXPECT_EQ(checker_->currentInScreenDuration, 0);
    Place(100);
    engine::Time::timeScale = 0;
    // 1.9 s is not yet enough and 0.2 s more is, so the limit lies near 2 s. The 1.6 s gathered
    // before the break would have passed it already if it still counted.
    world_.RunFor(1.9, 0.1);
    EXPECT_FALSE(checker_->hasDisplayedInScreen());
    world_.RunFor(0.2, 0.1);
    EXPECT_TRUE(checker_->hasDisplayedInScreen());
    EXPECT_TRUE(PromotInScreenChecker::HasDisplayedInScreen(checker_));
    // Checks stop once shown; a reset starts a new measurement.
    Place(-100);
    world_.Step(0.1);
    EXPECT_TRUE(checker_->hasDisplayedInScreen());
    PromotInScreenChecker::ResetCheckInScreen(checker_);
    EXPECT_FALSE(checker_->hasDisplayedInScreen());
}

TEST_F(InScreenCheckerTest, ScreenEdgesAreOffScreen) {
    struct Case { float x, y; bool in; };
    // The edges themselves, 0 and 1280 across and 0 and 720 up, are outside; half a pixel within
    // them is inside.
    for (const Case& c : {Case{0, 10, false}, Case{0.5f, 10, true}, Case{1280, 10, false}, Case{1279, 10, true},
                          Case{10, 0, false}, Case{10, 720, false}, Case{10, 719.5f, true}, Case{-5, 10, false}}) {
        markers_[0]->SetPosition(engine::Vector3(c.x, c.y, 0));
        EXPECT_EQ(checker_->CheckInScreen(markers_[0]), c.in) << c.x << "," << c.y;
    }
    EXPECT_FALSE(checker_->CheckInScreen(nullptr));
}

TEST_F(InScreenCheckerTest, NoMarkersCountsAsShownAtOnceAndStaysShown) {
    checker_->checkPointList.clear();
    EXPECT_TRUE(checker_->hasDisplayedInScreen());
    PromotInScreenChecker::ResetCheckInScreen(checker_);
    // With no markers there is nothing to measure, so a reset cannot make the view unshown; a null
    // checker gives the same answer.
    EXPECT_TRUE(checker_->hasDisplayedInScreen());
    EXPECT_TRUE(PromotInScreenChecker::HasDisplayedInScreen(nullptr));
}

TEST_F(InScreenCheckerTest, ADestroyedMarkerIsOffScreen) {
    world_.Step(0.1);
    // The entry stays in checkPointList and counts as outside, unlike an empty list. `markers_[1]`
    // is unusable from here on, so Place must not be called again.
    engine::DestroyImmediate(markers_[1]->gameObject());
    EXPECT_FALSE(checker_->CheckInScreen());
}

}  // namespace
