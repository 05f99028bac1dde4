// Anchor, pivot and scaler maths: expected screen rects at two screen sizes.
#include <cmath>

#include "engine/ui/canvas_scaler.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// The values below are filled in by position, so a new or moved field means changing each case in
// the list.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    // Expected screen rect (x, y, w, h) at 800x600 and at 1600x900, constant pixel size 1.
    Rect at800, at1600;
};

class RectCases : public UiTest, public ::testing::WithParamInterface<RectCase> {};

// Compares with a small tolerance. `where` is printed on failure and tells which of several checks
// in one test went wrong.
void ExpectRect(const Rect& got, const Rect& want, const char* where) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << where;
    EXPECT_NEAR(got.y, want.y, 0.01f) << where;
    EXPECT_NEAR(got.width, want.width, 0.01f) << where;
    EXPECT_NEAR(got.height, want.height, 0.01f) << where;
}

TEST_P(RectCases, ScreenRectFollowsTheScreen) {
    const RectCase& c = GetParam();
    auto* rt = MakeRect("r", root(), c.sizeDelta, c.anchoredPosition);
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    // The anchored position is the offset from the anchors to the pivot, and MakeRect set it while
    // both were still at their defaults. It is set again now that they are final.
    rt->SetAnchoredPosition(c.anchoredPosition);
    Canvas::ForceUpdateCanvases();
    ExpectRect(rt->ScreenRect(), c.at800, "800x600");
    // The same rect is measured again with no property touched, so what differs comes from its
    // anchors alone. The canvas has to be updated first to take up the new size.
    Screen::SetSize(1600, 900);
    Canvas::ForceUpdateCanvases();
    ExpectRect(rt->ScreenRect(), c.at1600, "1600x900");
}

// A side is the anchor span times the parent's side plus sizeDelta, and the lower-left corner is
// the anchor point plus anchoredPosition minus pivot times size. TopRightCorner at 800x600 gives x
// = 800 - 5 - 100 = 695 and y = 600 - 5 - 50 = 545; StretchWithInsets is 800 - 20 = 780 wide. The
// case names become test names, so they must be unique and hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectCases,
    ::testing::Values(
        RectCase{"CentreFixed", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0},
                 {350, 275, 100, 50}, {750, 425, 100, 50}},
        RectCase{"BottomLeftPivotOffset", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20},
                 {10, 20, 100, 50}, {10, 20, 100, 50}},
        RectCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-5, -5},
                 {695, 545, 100, 50}, {1495, 845, 100, 50}},
        RectCase{"StretchWithInsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0},
                 {10, 20, 780, 560}, {10, 20, 1580, 860}},
        RectCase{"TopBarStretchedWide", {0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, 0},
                 {0, 540, 800, 60}, {0, 840, 1600, 60}},
        RectCase{"PivotTopLeftAtCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {100, 50}, {0, 0},
                 {400, 250, 100, 50}, {800, 400, 100, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, OffsetsSizeAndNestedParents) {
    auto* panel = MakeRect("panel", root(), {400, 300});
    auto* child = MakeRect("child", panel, {0, 0});
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 1});
    // Offsets run from the anchored corners, so positive values inset the lower left and negative
    // ones the upper right. The width is 400 - 10 - 10 = 380 and the height 300 - 10 - 30 = 260.
    child->SetOffsetMin({10, 10});
    child->SetOffsetMax({-10, -30});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(child->rect().width, 380);
    EXPECT_EQ(child->rect().height, 260);
    ExpectRect(child->ScreenRect(), {210, 160, 380, 260}, "nested stretch");
    // The parent growing moves and grows the stretched child.
    panel->SetSizeWithCurrentAnchors(Axis::Horizontal, 500);
    // The panel grows about its centred pivot, so its left edge moves from 200 to 150 and the
    // child's from 210 to 160. No canvas update comes between, so ScreenRect has to reflect the
    // new size at once.
    ExpectRect(child->ScreenRect(), {160, 160, 480, 260}, "after parent resize");
    auto corners = child->GetWorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right, whose y is 160 + 260 = 420.
    EXPECT_NEAR(corners[0].x, 160, 0.01f);
    EXPECT_NEAR(corners[2].y, 420, 0.01f);
}

TEST_F(UiTest, SettingLocalPositionMovesAnchoredPositionAndReparentingKeepsIt) {
    auto* a = MakeRect("a", root(), {100, 100}, {0, 0}, {0, 0});
    // Local position is measured from the root's pivot, anchored position from the lower-left
    // anchor: 400 - 350 = 50 and 300 - 250 = 50.
    a->SetLocalPosition({-350, -250, 0});  // root pivot is the screen centre
    EXPECT_NEAR(a->anchoredPosition().x, 50, 0.01f);
    EXPECT_NEAR(a->anchoredPosition().y, 50, 0.01f);
    auto* other = MakeRect("other", root(), {200, 200}, {100, 100});
    // With false, the anchored position is kept and the rect moves on screen: the centre lands 50
    // px in from other's lower-left corner, so the 100 px box starts exactly there.
    a->SetParent(other, false);
    EXPECT_NEAR(a->anchoredPosition().x, 50, 0.01f);
    ExpectRect(a->ScreenRect(), {400, 300, 100, 100}, "under other");  // other's lower-left is (400, 300)
}

struct ScalerCase {
    const char* name;
    ScaleMode mode;
    // Assigned to the scaler's scaleFactor in each case; `scale` below is the factor the canvas is
    // expected to end up with.
    float constant;
    Vector2 reference;
    float match;  // below 0: the default Expand match mode
    int w, h;
    float scale;
};

class ScalerCases : public UiTest, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(ScalerCases, ScaleFactorAndFullScreenRect) {
    const ScalerCase& c = GetParam();
    auto* s = canvasObject->AddComponent<CanvasScaler>();
    s->uiScaleMode = c.mode;
    s->scaleFactor = c.constant;
    s->referenceResolution = c.reference;
    // A negative match leaves screenMatchMode untouched, so those cases test the scaler's default
    // as well as its formula.
    if (c.match >= 0) {
        s->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
        s->matchWidthOrHeight = c.match;
    }
    Screen::SetSize(c.w, c.h);
    // A 100x100 box at the canvas's lower-left.
    auto* box = MakeRect("box", root(), {100, 100}, {0, 0}, {0, 0}, {0, 0});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    // ScreenRect is in pixels after scaling, so the root has to match the screen at any factor,
    // while the 100 unit box grows with it: 200 px at factor 2.
    ExpectRect(root()->ScreenRect(), {0, 0, float(c.w), float(c.h)}, "root covers the screen");
    ExpectRect(box->ScreenRect(), {0, 0, 100 * c.scale, 100 * c.scale}, "box scaled");
}

INSTANTIATE_TEST_SUITE_P(
    Scaler, ScalerCases,
    ::testing::Values(ScalerCase{"Constant2", ScaleMode::ConstantPixelSize, 2, {800, 600}, 0, 800, 600, 2},
                      ScalerCase{"MatchWidth", ScaleMode::ScaleWithScreenSize, 1, {800, 600}, 0, 1600, 900, 2},
                      ScalerCase{"MatchHeight", ScaleMode::ScaleWithScreenSize, 1, {800, 600}, 1, 1600, 900, 1.5f},
                      // Log-space halfway between 2 and 1.5: sqrt(3).
                      ScalerCase{"MatchHalf", ScaleMode::ScaleWithScreenSize, 1, {800, 600}, 0.5f, 1600, 900,
                                 std::sqrt(3.0f)},
                      // Expand: the whole 1280x720 reference stays on a wide, a tall and a same-shaped screen.
                      ScalerCase{"ExpandWide", ScaleMode::ScaleWithScreenSize, 1, {1280, 720}, -1, 2400, 1080, 1.5f},
                      ScalerCase{"ExpandTall", ScaleMode::ScaleWithScreenSize, 1, {1280, 720}, -1, 1280, 960, 1},
                      ScalerCase{"ExpandSameShape", ScaleMode::ScaleWithScreenSize, 1, {1280, 720}, -1, 1920, 1080,
                                 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uitest
