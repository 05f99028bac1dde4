// Every tween kind reaches its configured ends over the configured time, ease and clock.
#include <functional>

#include "engine/base/curves.h"
#include "ui/ui_tween_fixture.h"

// Checks UI tweens against values worked out by hand, in a world with 0.05 s frames. A table of
// cases describes how a tween kind's start, target and hide values are written and how its
// animated property is read back, both as a Vector4, so one test body can show and hide all listed
// kinds. The later tests take a position or alpha tween and vary one aspect: snapping, easing,
// clock, delay with loops, or relative targets. The probe's counters are registered first, because
// the tests compare how often the tween's messages arrived.
ENGINE_COMPONENT(TweenProbe, engine::Component)

void TweenProbe::Describe(engine::TypeBuilder<TweenProbe>& t) {
    // Registers the counters under names so that messages sent by name can find them. The shows
    // and hides counts below depend on these first two strings.
    t.Method("BRASKUIShow", &TweenProbe::BRASKUIShow);
    t.Method("BRASKUIHide", &TweenProbe::BRASKUIHide);
    t.Method("OnStart", &TweenProbe::OnStart);
    t.Method("OnOver", &TweenProbe::OnOver);
}

namespace uitween_testing {
namespace {

using engine::Color;
using engine::Vector4;

// One kind: how its three values are written from a Vector4 and how the animated property reads back.
struct KindCase {
    const char* label;
    UITweenType kind;
    // Copied to the tween's own switches: this one picks the local position over the anchored
    // position, the next one the sprite renderer over the UI image.
    bool transformPosition;
    bool sprite;
    // Serve both as input and as expected reading. Components a kind does not use stay 0, and read
    // must return 0 there too. In the gradient rows x is the position along the gradient and y the
    // red channel expected from it.
    Vector4 start, target, hide;
    std::function<void(UITween&, int, Vector4)> set;  // slot 0 show start, 1 target, 2 hide
    std::function<Vector4(UITween&)> read;
};

// The fourth component is 0 so that it matches the unused one in the table.
Vector4 V3(engine::Vector3 v) { return {v.x, v.y, v.z, 0}; }
engine::Vector3 To3(Vector4 v) { return {v.x, v.y, v.z}; }
// The cast holds because Make creates its objects with a RectTransform.
engine::ui::RectTransform* RectOf(UITween& t) { return static_cast<engine::ui::RectTransform*>(t.transform()); }
// Red, green and blue rise evenly from 0 to 1, so position 0.4 gives red 0.4. The single alpha key
// keeps the colour opaque along the whole gradient.
engine::Gradient BlackToWhite() {
    engine::Gradient g;
    g.colorKeys = {{Color(0, 0, 0, 1), 0}, {Color(1, 1, 1, 1), 1}};
    g.alphaKeys = {{1, 0}};
    return g;
}

// The setters use a conditional expression as the left side of an assignment: slot 0 picks the
// start field, 1 the target field, and other numbers the hide field. The rotation values stay
// between 0 and 90 degrees because the transform reads angles back within one turn.
std::vector<KindCase> Cases() {
    auto position = [](UITween& t, int i, Vector4 v) {
        (i == 0 ? t.showStartPosition : i == 1 ? t.showTargetPosition : t.hidePosition) = To3(v);
    };
    auto colour = [](UITween& t, int i, Vector4 v) {
        (i == 0 ? t.showStartColor : i == 1 ? t.showTargetColor : t.hideColor) = Color(v.x, v.y, v.z, v.w);
    };
    auto gradient = [](UITween& t, int i, Vector4 v) {
        // Assigned with each slot, so the gradient is in place whichever slot is written first.
        t.colorGradient = BlackToWhite();
        (i == 0 ? t.showStartColorGradient : i == 1 ? t.showTargetColorGradient : t.hideColorGradient) = v.x;
    };
    return {
        {"anchored position", UITweenType::uiPosition, false, false, {10, 0, 0, 0}, {110, 40, 0, 0}, {-30, 0, 5, 0},
         position, [](UITween& t) { return V3(RectOf(t)->anchoredPosition3D()); }},
        {"local position", UITweenType::uiPosition, true, false, {0, 0, 0, 0}, {4, 8, 0, 0}, {0, -2, 0, 0}, position,
         [](UITween& t) { return V3(t.transform()->localPosition()); }},
        {"scale", UITweenType::uiScale, false, false, {0, 0, 1, 0}, {1, 1, 1, 0}, {0.5f, 0.5f, 1, 0},
         [](UITween& t, int i, Vector4 v) {
             (i == 0 ? t.showStartScale : i == 1 ? t.showTargetScale : t.hideScale) = To3(v);
         },
         [](UITween& t) { return V3(t.transform()->localScale()); }},
        {"rotation", UITweenType::uiRotate, false, false, {0, 0, 0, 0}, {0, 0, 90, 0}, {0, 0, 30, 0},
         [](UITween& t, int i, Vector4 v) {
             (i == 0 ? t.showStartAngle : i == 1 ? t.showTargetAngle : t.hideAngle) = To3(v);
         },
         [](UITween& t) { return V3(t.transform()->localEulerAngles()); }},
        {"size delta", UITweenType::uiRectTransfrom, false, false, {0, 0, 0, 0}, {200, 100, 0, 0}, {50, 20, 0, 0},
         [](UITween& t, int i, Vector4 v) {
             (i == 0 ? t.showStartSize : i == 1 ? t.showTargetSize : t.hideSize) = {v.x, v.y};
         },
         [](UITween& t) {
             auto s = RectOf(t)->sizeDelta();
             return Vector4(s.x, s.y, 0, 0);
         }},
        {"graphic colour", UITweenType::uiColor, false, false, {1, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 1, 0.5f}, colour,
         [](UITween& t) {
             Color c = t.GetComponent<engine::ui::Image>()->color;
             return Vector4(c.r, c.g, c.b, c.a);
         }},
        {"sprite colour", UITweenType::uiColor, false, true, {0, 1, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 1}, colour,
         [](UITween& t) {
             Color c = t.GetComponent<engine::SpriteRenderer>()->color;
             return Vector4(c.r, c.g, c.b, c.a);
         }},
        {"canvas group alpha", UITweenType::CanvasGroupAlpha, false, false, {0, 0, 0, 0}, {1, 0, 0, 0},
         {0.2f, 0, 0, 0},
         [](UITween& t, int i, Vector4 v) {
             (i == 0 ? t.startAlpha : i == 1 ? t.showTargetAlpha : t.hideAlpha) = v.x;
         },
         [](UITween& t) { return Vector4(t.GetComponent<engine::ui::CanvasGroup>()->alpha, 0, 0, 0); }},
        {"fill amount", UITweenType::FillAmount, false, false, {0, 0, 0, 0}, {0.8f, 0, 0, 0}, {0.1f, 0, 0, 0},
         [](UITween& t, int i, Vector4 v) {
             (i == 0 ? t.startFillAmont : i == 1 ? t.showTargetFillAmont : t.hideFillAmont) = v.x;
         },
         [](UITween& t) { return Vector4(t.GetComponent<engine::ui::Image>()->fillAmount, 0, 0, 0); }},
        // On a black-to-white gradient the red channel equals the gradient position.
        {"gradient on graphic", UITweenType::uiColorGradient, false, false, {0, 0, 0, 0}, {1, 1, 0, 0},
         {0.4f, 0.4f, 0, 0}, gradient,
         [](UITween& t) { return Vector4(t.currentGradient, t.GetComponent<engine::ui::Image>()->color.r, 0, 0); }},
        {"gradient on sprite", UITweenType::uiColorGradient, false, true, {0, 0, 0, 0}, {1, 1, 0, 0},
         {0.4f, 0.4f, 0, 0}, gradient,
         [](UITween& t) {
             // Returning the renderer's red channel next to the position proves that the colour
             // reached the sprite and not just the tween's own field.
             return Vector4(t.currentGradient, t.GetComponent<engine::SpriteRenderer>()->color.r, 0, 0);
         }},
    };
}

// Compares all four components; the tolerance takes up rounding from summed frame times and angle
// conversion.
void ExpectNear(Vector4 got, Vector4 want, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << what << " component " << i;
}

// Gives the half-way values for the Linear tweens, for example 60 degrees when the rotation hides
// from 90 to 30.
Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }

TEST_F(UITweenTest, EveryKindShowsAndHidesOnTheRealClockAtTimeScaleZero) {
    // With the game clock stopped, progress can come from the real clock alone.
    engine::Time::timeScale = 0;
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        UITween* t = Make(c.label, c.kind, c.label);
        t->isTransfromPosition = c.transformPosition;
        t->isSprite = c.sprite;
        // Whole numbers of frames, 10 for the show and 8 for the hide, so that a step can land
        // exactly on the half-way point.
        t->showTime = 0.5f;
        t->hideTime = 0.4f;
        c.set(*t, 0, c.start);
        c.set(*t, 1, c.target);
        c.set(*t, 2, c.hide);
        int overs = 0;
        // The listener refers to a counter that lives for one round of the loop, so the tween has
        // to be finished before the round ends.
        t->TweenOverEvent.AddListener([&] { ++overs; });

        t->Show();
        ExpectNear(c.read(*t), c.start, "snapped to show start");
        EXPECT_TRUE(t->isTweening);
        world.Steps(5);  // 0.25 s of 0.5
        ExpectNear(c.read(*t), Lerp(c.start, c.target, 0.5f), "half way through the show");
        // Eleven frames in all, one more than the show needs, so rounding in the summed time
        // cannot leave it unfinished.
        world.Steps(6);
        ExpectNear(c.read(*t), c.target, "show target");
        EXPECT_FALSE(t->isTweening);
        EXPECT_EQ(overs, 1);

        t->Hide();
        world.Steps(4);  // 0.2 s of 0.4
        ExpectNear(c.read(*t), Lerp(c.target, c.hide, 0.5f), "half way through the hide");
        world.Steps(5);
        ExpectNear(c.read(*t), c.hide, "hide value");
        // The hide raises the same end event as the show, which brings the count to 2, while the
        // show and hide messages are counted apart.
        EXPECT_EQ(overs, 2);
        EXPECT_EQ(Probe(t)->shows, 1);
        EXPECT_EQ(Probe(t)->hides, 1);
    }
}

TEST_F(UITweenTest, HideSnapsToTheTargetFirstUnlessToldOtherwise) {
    for (bool fromTarget : {true, false}) {
        SCOPED_TRACE(fromTarget);
        UITween* t = MakeMover("Snap");
        t->isHideFromTarget = fromTarget;
        // 30 is neither the target nor the hide position, so the reading straight after Hide tells
        // whether the tween snapped to 100 or started from where it was.
        RectOf(*t)->SetAnchoredPosition3D({30, 0, 0});
        t->Hide();
        EXPECT_FLOAT_EQ(X(t), fromTarget ? 100.0f : 30.0f);
        world.RunFor(0.6);
        EXPECT_FLOAT_EQ(X(t), -50.0f);
    }
}

TEST_F(UITweenTest, NamedEasesAndCurvesShapeShowAndHide) {
    engine::AnimationCurve late;  // holds at 0 until half time, then rises to 1
    // Keys are time and value followed by two tangents, here flat, so the curve does not dip or
    // rise between the first two keys.
    late.AddKey({0, 0, 0, 0});
    late.AddKey({0.5f, 0, 0, 0});
    late.AddKey({1, 1, 0, 0});
    struct Case {
        const char* label;
        bool hide;
        UITween::Ease ease;
        bool useCurve;
        float expectedAtHalf;  // eased progress at half time
    };
    // At half time InQuad gives 0.5 * 0.5 = 0.25 and OutQuad 1 - 0.25 = 0.75. The curve rows also
    // set OutQuad: the curve gives 0 there, so a tween that ignored it would be caught at 0.75.
    const Case cases[] = {
        {"show InQuad", false, UITween::Ease::InQuad, false, 0.25f},
        {"show OutQuad", false, UITween::Ease::OutQuad, false, 0.75f},
        {"show curve", false, UITween::Ease::OutQuad, true, late.Evaluate(0.5f)},
        {"hide InQuad", true, UITween::Ease::InQuad, false, 0.25f},
        {"hide curve", true, UITween::Ease::OutQuad, true, late.Evaluate(0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UITween* t = Make(c.label, UITweenType::CanvasGroupAlpha, c.label);
        t->startAlpha = 0;
        t->showTargetAlpha = 1;
        t->hideAlpha = 0;
        t->showTime = t->hideTime = 0.5f;
        (c.hide ? t->hideEase : t->showEase) = c.ease;
        (c.hide ? t->useHideAnmation : t->useShowAnmation) = c.useCurve;
        (c.hide ? t->hideAnimationgCurve : t->showAnimationCurve) = late;
        // Hide needs no earlier Show here, as it first snaps to the target alpha of 1.
        if (c.hide) t->Hide();
        else t->Show();
        world.Steps(5);
        const float alpha = t->AlphaValue();
        // The hide runs from 1 to 0, so its eased progress is 1 - alpha: InQuad at half time
        // leaves alpha at 0.75.
        EXPECT_NEAR(c.hide ? 1 - alpha : alpha, c.expectedAtHalf, 1e-3f);
        world.Steps(6);
        EXPECT_NEAR(t->AlphaValue(), c.hide ? 0.0f : 1.0f, 1e-4f);
    }
}

TEST_F(UITweenTest, GameClockTweensWaitWhileTheTimeScaleIsZero) {
    engine::Time::timeScale = 0;
    UITween* t = MakeMover("Clock");
    t->ignoreTimeScale = false;
    // Separates the clocks: after 0.2 s of real time the start event is not due yet, and after 1 s
    // it has fired while the delay has not advanced on the game clock.
    t->showDelayTime = 0.3f;
    int starts = 0;
    t->TweenStartEvent.AddListener([&] { ++starts; });
    t->Show();
    world.RunFor(0.2);
    EXPECT_EQ(starts, 0);
    world.RunFor(0.8);
    EXPECT_FLOAT_EQ(X(t), 0.0f);
    EXPECT_TRUE(t->isTweening);
    EXPECT_EQ(Probe(t)->shows, 0);  // the show message waits on the game clock too
    EXPECT_EQ(starts, 1);           // the start event always runs on the real clock

    engine::Time::timeScale = 1;
    // Delay and show need 0.3 + 0.5 = 0.8 s once the game clock runs. The start count must stay at
    // 1, so the event is not raised again.
    world.RunFor(0.9);
    EXPECT_FLOAT_EQ(X(t), 100.0f);
    EXPECT_FALSE(t->isTweening);
    EXPECT_EQ(Probe(t)->shows, 1);
    EXPECT_EQ(starts, 1);
}

// The delay lasts 4 frames and each of the two loops 10. Frame 14 is thus the end of the first
// loop at 100, and frame 25 lies one past the end of the second, which runs back to 0. The end
// event waits for the last loop.
TEST_F(UITweenTest, DelayHoldsAtTheStartAndLoopsEndOnce) {
    UITween* t = MakeMover("Loops");
    t->showDelayTime = 0.2f;
    t->showLoopTime = 2;
    t->showLoopType = UITween::LoopType::Yoyo;
    int overs = 0;
    t->TweenOverEvent.AddListener([&] { ++overs; });
    t->Show();
    world.Steps(4);
    EXPECT_FLOAT_EQ(X(t), 0.0f);
    EXPECT_EQ(Probe(t)->shows, 1);  // the message comes with the end of the delay
    world.Steps(10);                // delay + first loop
    EXPECT_NEAR(X(t), 100.0f, 1e-3f);
    EXPECT_TRUE(t->isTweening);
    EXPECT_EQ(overs, 0);
    world.Steps(11);
    EXPECT_NEAR(X(t), 0.0f, 1e-3f);  // yoyo comes back
    EXPECT_FALSE(t->isTweening);
    EXPECT_EQ(overs, 1);
}

// The target is an offset from the value at the moment of the call: 5 + 10 = 15, and a second show
// goes on from there to 25. Showing twice therefore does not end in the same place, unlike an
// absolute tween.
TEST_F(UITweenTest, RelativeShowsAddToTheCurrentValue) {
    UITween* t = MakeMover("Relative");
    t->isRelated = true;
    t->showTargetPosition = {10, 0, 0};
    RectOf(*t)->SetAnchoredPosition3D({5, 0, 0});
    t->Show();
    EXPECT_FLOAT_EQ(X(t), 5.0f);  // no snap to the show start
    world.RunFor(0.6);
    EXPECT_NEAR(X(t), 15.0f, 1e-3f);
    t->Show();
    world.RunFor(0.6);
    EXPECT_NEAR(X(t), 25.0f, 1e-3f);
}

}  // namespace
}  // namespace uitween_testing
