// Jumps, end of tweens, chaining, root targets, missing components, destroy and re-show safety, templates.
#include <filesystem>

#include "engine/core/component.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "ui/ui_tween_fixture.h"

namespace uitween_testing {
namespace {

TEST_F(UITweenTest, JumpsLandAtOnceWithTheirFlagsAndEvents) {
    struct Case {
        const char* label;
        void (UITween::*jump)();
        float x;
        bool isShow, isHide;
        int starts, overs;
    };
    // The jumps differ in what they report. SetShow raises the start event but counts as hidden,
    // because it is the position a show begins from. SetTarget raises nothing. SetHide raises the
    // over event, as a finished hide does.
    const Case cases[] = {
        {"SetShow", &UITween::SetShow, 0, false, true, 1, 0},
        {"SetTarget", &UITween::SetTarget, 100, true, false, 0, 0},
        {"SetHide", &UITween::SetHide, -50, false, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UITween* t = MakeMover(c.label);
        int starts = 0, overs = 0, callbacks = 0;
        t->TweenStartEvent.AddListener([&] { ++starts; });
        t->TweenOverEvent.AddListener([&] { ++overs; });
        t->OverCallBack = [&] { ++callbacks; };
        (t->*c.jump)();
        EXPECT_FLOAT_EQ(X(t), c.x);
        EXPECT_EQ(t->isShow, c.isShow);
        EXPECT_EQ(t->isHide, c.isHide);
        EXPECT_FALSE(t->isTweening);
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(overs, c.overs);
        // The events were counted straight after the jump. This wait is for anything a jump might
        // have scheduled for later frames.
        world.RunFor(0.3);
        EXPECT_EQ(callbacks, 0);
        EXPECT_TRUE(static_cast<bool>(t->OverCallBack)) << "a jump leaves the one-shot callback pending";
        EXPECT_EQ(Probe(t)->shows + Probe(t)->hides, 0) << "jumps send no messages";
    }
}

TEST_F(UITweenTest, SetHideDuringAShowStopsItButTheDelayedShowCallsStillArrive) {
    UITween* t = MakeMover("Cut");
    // The delay keeps the start event and the show message pending while SetHide cuts in.
    t->showDelayTime = 0.2f;
    int starts = 0, overs = 0, callbacks = 0;
    t->TweenStartEvent.AddListener([&] { ++starts; });
    t->TweenOverEvent.AddListener([&] { ++overs; });
    t->OverCallBack = [&] { ++callbacks; };
    t->Show();
    // The show drops a callback armed before it, so arm it again for this show.
    t->OverCallBack = [&] { ++callbacks; };
    // One frame is 0.05 s, well inside the 0.2 s delay.
    world.Steps(1);
    t->SetHide();
    EXPECT_FLOAT_EQ(X(t), -50.0f);
    EXPECT_EQ(overs, 1);  // raised by the jump
    // x stays at -50, so the show's tween is gone. Its start event and show message were scheduled
    // apart from the tween and arrive once each. The callback stays armed because no tween reached
    // its end.
    world.RunFor(1.0);
    EXPECT_FLOAT_EQ(X(t), -50.0f);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(static_cast<bool>(t->OverCallBack));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Probe(t)->shows, 1);
}

TEST_F(UITweenTest, EndRunsTheCallbackOnceThenTheEventAndTheRootTarget) {
    engine::GameObject* root = engine::GameObject::Create("Root");
    UITween* t = MakeMover("End");
    t->rootTarget = root;
    std::vector<std::string> order;
    t->OverCallBack = [&] { order.push_back("callback"); };
    // The listener notes the root target's state at the moment of the event, which fixes the full
    // order: callback, event, then the root target going off.
    t->TweenOverEvent.AddListener([&] { order.push_back(root->activeSelf() ? "event, root on" : "event, root off"); });
    t->Hide();
    EXPECT_TRUE(root->activeSelf());  // stays visible while the hide runs
    world.RunFor(0.6);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "event, root on"}));
    EXPECT_FALSE(root->activeSelf());  // hideActive false once the hide ended
    EXPECT_FALSE(static_cast<bool>(t->OverCallBack));

    t->Show();
    EXPECT_TRUE(root->activeSelf());
    world.RunFor(0.6);
    EXPECT_TRUE(root->activeSelf());
    // The hide added two entries and the show added one, its event. A callback that ran again
    // would make it four.
    EXPECT_EQ(order.size(), 3u) << "the callback ran only once";
}

TEST_F(UITweenTest, MissingComponentOrUnknownKindMakesNoTweenAndNeverEnds) {
    struct Case {
        const char* label;
        UITweenType kind;
        bool removeCanvasGroup;
        bool removeImage;
    };
    const Case cases[] = {
        {"alpha without canvas group", UITweenType::CanvasGroupAlpha, true, false},
        {"fill without image", UITweenType::FillAmount, false, true},
        {"kind outside the table", static_cast<UITweenType>(9), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Built by hand so that a row can leave out the component its kind needs. The third row
        // has both components and gets no tween because of its kind alone.
        engine::GameObject* go = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>(c.label);
        if (!c.removeCanvasGroup) go->AddComponent<engine::ui::CanvasGroup>();
        if (!c.removeImage) go->AddComponent<engine::ui::Image>();
        go->AddComponent<TweenProbe>();
        engine::GameObject* root = engine::GameObject::Create("Root");
        UITween* t = go->AddComponent<UITween>();
        t->tweenType = c.kind;
        t->rootTarget = root;
        int overs = 0, callbacks = 0;
        t->TweenOverEvent.AddListener([&] { ++overs; });
        t->OverCallBack = [&] { ++callbacks; };
        // Hide sets isHide and sends its message whether or not a tween can be made. The over
        // event, the callback and the root target's switch-off all hang on the end of a tween, so
        // none of them follows. Code that waits for OverCallBack gets no call in this state.
        t->Hide();
        EXPECT_FALSE(t->isTweening);
        EXPECT_FALSE(t->waitForDestroyTweener);
        EXPECT_TRUE(t->isHide);
        world.RunFor(1.0);
        EXPECT_EQ(Probe(t)->hides, 1);
        EXPECT_EQ(overs, 0);
        EXPECT_EQ(callbacks, 0);
        EXPECT_TRUE(root->activeSelf()) << "no end, so the root target stays as the hide left it";
        t->SetHide();  // a jump still sets the flags, raises its event and applies the root target
        EXPECT_EQ(overs, 1);
        EXPECT_FALSE(root->activeSelf());
    }
}

TEST_F(UITweenTest, ReshowingDuringAHideLeavesNoStaleEnd) {
    UITween* t = MakeMover("Panel");
    engine::GameObject* panel = t->gameObject();
    int overs = 0;
    t->TweenOverEvent.AddListener([&] { ++overs; });
    t->SetTarget();
    // The panel stack arms a deactivation for the end of its hide.
    t->OverCallBack = [panel] { panel->SetActive(false); };
    t->Hide();
    world.Steps(4);
    // Show replaces the running hide and drops the callback armed for it. If the callback
    // survived, the end of this show would switch off a panel that is meant to be visible.
    t->Show();
    world.RunFor(1.5);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(static_cast<bool>(t->OverCallBack));
    EXPECT_FLOAT_EQ(X(t), 100.0f);
    // A count of 2 would mean that the replaced hide had reported its end as well.
    EXPECT_EQ(overs, 1) << "only the show ended";
}

TEST_F(UITweenTest, HidingDuringAShowKeepsTheCallbackForTheHide) {
    UITween* t = MakeMover("Panel");
    int callbacks = 0;
    t->Show();
    world.Steps(4);
    // Show drops a callback armed before it, while Hide keeps one. Arming it between the two calls
    // therefore hands it to the hide.
    t->OverCallBack = [&] { ++callbacks; };
    t->Hide();
    // Four frames of show and six of hide make 0.5 s since the show began. An end left over from
    // the show would have used up the callback by now, while the hide, 0.3 s old, is still
    // running.
    world.Steps(6);  // past the end of the show that was replaced
    EXPECT_EQ(callbacks, 0);
    world.RunFor(0.5);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FLOAT_EQ(X(t), -50.0f);
}

TEST_F(UITweenTest, DestroyingMidTweenSilencesEverythingStillPending) {
    enum class What { Object, Component };
    // Destroying the component alone leaves the object and its probe alive, so that round can also
    // check the message count and the position.
    for (What what : {What::Object, What::Component}) {
        SCOPED_TRACE(what == What::Object ? "object" : "component");
        UITween* t = MakeMover("Doomed");
        t->showDelayTime = 0.3f;
        t->useTweenOverCall = true;
        t->ShowOverNextIDToPlayer = "Next";
        UITween* next = MakeMover("Next", "NextPanel");
        int starts = 0, overs = 0, callbacks = 0;
        t->TweenStartEvent.AddListener([&] { ++starts; });
        t->TweenOverEvent.AddListener([&] { ++overs; });
        // The probe and the object are fetched now because t cannot be used to reach them after
        // the destroy. The probe sits on that object, so it is read only in the round where the
        // object survives.
        TweenProbe* probe = Probe(t);
        engine::GameObject* go = t->gameObject();
        t->Show();
        t->OverCallBack = [&] { ++callbacks; };
        // 0.1 s is inside the 0.3 s delay, so the start event, the message, the movement, the
        // callback and the chained group are all still to come. The 1.5 s run below gives each of
        // them time to arrive if the destroy had not cancelled it. SetHide, in contrast, lets the
        // delayed start event and message through.
        world.Steps(2);
        if (what == What::Object) engine::Destroy(go);
        else engine::Destroy(t);
        world.RunFor(1.5);
        EXPECT_EQ(starts, 0);
        EXPECT_EQ(overs, 0);
        EXPECT_EQ(callbacks, 0);
        EXPECT_FALSE(next->isShow);
        if (what == What::Component) {
            EXPECT_EQ(probe->shows, 0);
            EXPECT_FLOAT_EQ(static_cast<engine::ui::RectTransform*>(go->transform())->anchoredPosition3D().x, 0.0f)
                << "the tween stopped with its component";
        }
    }
}

TEST_F(UITweenTest, ChainedGroupsPlayAtTheEndAtOnceOrAfterTheirDelay) {
    struct Case {
        const char* label;
        bool afterShow;
        float delay;
        bool chainShows;
    };
    const Case cases[] = {
        {"show chains a show at once", true, 0, true},
        {"show chains a hide after 0.3 s", true, 0.3f, false},
        {"hide chains a show after 0.3 s", false, 0.3f, true},
        {"hide chains a hide at once", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The label makes the names unique to a row. With shared names, a chain would also play
        // the second tweens left by earlier rows.
        UITween* first = MakeMover(std::string("First ") + c.label);
        UITween* second = MakeMover(std::string("Second ") + c.label);
        // One switch covers both directions. The conditionals below choose the show or the hide
        // field and assign to the chosen one, so a row fills in only the side it uses.
        first->useTweenOverCall = true;
        (c.afterShow ? first->ShowOverNextIDToPlayer : first->HideOverNextIDToPlayer) = second->tweenName;
        (c.afterShow ? first->ShowOverNextIDToPlayerDelay : first->HideOverNextIDToPlayerDelay) = c.delay;
        (c.afterShow ? first->showOverIsUseShow : first->HideOverIsUseShow) = c.chainShows;
        if (c.afterShow) first->Show();
        else first->Hide();
        // isTweening is set by the call and cleared at the end, so this stops on the frame in
        // which the first tween ends. The checks below mean nothing without that end, hence
        // ASSERT.
        ASSERT_TRUE(world.RunUntil([&] { return !first->isTweening; }, 2.0));
        if (c.delay == 0) {
            EXPECT_TRUE(second->isTweening) << "chained within the same end";
        } else {
            EXPECT_FALSE(second->isShow || second->isHide);
            // 0.1 s past the delay is late enough for the chained tween to have begun and early
            // enough for it to be still running, which isTweening needs.
            world.RunFor(c.delay + 0.1);
            EXPECT_TRUE(second->isTweening);
        }
        EXPECT_EQ(second->isShow, c.chainShows);
        EXPECT_EQ(second->isHide, !c.chainShows);
    }
}

TEST_F(UITweenTest, ChainingNeedsItsSwitch) {
    UITween* first = MakeMover("First");
    UITween* second = MakeMover("Second");
    // The chain is named, but useTweenOverCall keeps its default, so the end of the show plays
    // nothing.
    first->ShowOverNextIDToPlayer = "Second";
    first->Show();
    world.RunFor(1.0);
    EXPECT_FALSE(second->isShow);
}

TEST_F(UITweenTest, AutoPlayShowsItselfAndItsGroupAtStart) {
    UITween* a = MakeMover("Auto", "A");
    UITween* b = MakeMover("Auto", "B");
    // The flags are set after the component was added and still count, because they are read in
    // the first frame and not at creation. b has no flag of its own and plays because it shares
    // a's name.
    a->autoPlayThisID = true;
    UITween* c = MakeMover("Solo", "C");
    c->autoPlay = true;
    EXPECT_FALSE(a->isShow || b->isShow || c->isShow);
    world.Steps(1);
    EXPECT_TRUE(a->isShow && a->isTweening);
    EXPECT_TRUE(b->isShow && b->isTweening);
    EXPECT_TRUE(c->isShow && c->isTweening);
}

TEST_F(UITweenTest, AuthoringCapturesCurrentValuesAndCopiesSettings) {
    UITween* t = Make("Capture", UITweenType::CanvasGroupAlpha);
    t->GetComponent<engine::ui::CanvasGroup>()->alpha = 0.3f;
    // Copies the live value of the component that tweenType stands for into the show target, here
    // alpha 0.3.
    t->UpdateTargetValue();
    EXPECT_FLOAT_EQ(t->showTargetAlpha, 0.3f);

    engine::GameObject* bare = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Bare");
    UITween* added = bare->AddComponent<UITween>();
    added->tweenType = UITweenType::CanvasGroupAlpha;
    added->UpdateHideValue();  // adds the canvas group it needs first
    EXPECT_NE(bare->GetComponent<engine::ui::CanvasGroup>(), nullptr);
    // The canvas group that was just added has alpha 1, and that is the value captured.
    EXPECT_FLOAT_EQ(added->hideAlpha, 1.0f);

    // If this reference were copied unchanged, the copy would switch the source's object on and
    // off instead of its own.
    t->rootTarget = t->gameObject();
    t->showTime = 2;
    t->startFillAmont = 0.7f;
    UITween::CopyTweenSetting(*t, *added);
    EXPECT_EQ(added->tweenName, "Capture");
    EXPECT_FLOAT_EQ(added->showTime, 2.0f);
    EXPECT_FLOAT_EQ(added->showTargetAlpha, 0.3f);
    EXPECT_FLOAT_EQ(added->startFillAmont, 0.0f) << "fill amounts are not copied";
    EXPECT_EQ(added->rootTarget.Get(), bare) << "a root target on the source's own object becomes the copy's own";
}

TEST_F(UITweenTest, TemplateConfiguresATweenAsData) {
    // The path starts from a source directory fixed at compile time, so the test does not depend
    // on the working directory.
    engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "ui" / "resources");
    auto tpl = engine::Resources::Load<engine::Template>("UI/TweenPanel");
    ASSERT_NE(tpl, nullptr);
    engine::GameObject* panel = engine::Instantiate(tpl);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(world.log().ContainsAt(engine::LogLevel::Error, "")) << "the template loads cleanly";
    UITween* t = panel->GetComponent<UITween>();
    ASSERT_NE(t, nullptr);
    // Find passes over inactive objects, so null shows that Content is off. The test then reaches
    // it through rootTarget instead.
    engine::GameObject* content = engine::GameObject::Find("TweenPanel/Content");
    EXPECT_EQ(content, nullptr) << "hidden at creation: the root target is off";
    ASSERT_NE(t->rootTarget.Get(), nullptr);
    EXPECT_EQ(t->rootTarget->name(), "Content");
    EXPECT_EQ(t->showEase, UITween::Ease::InQuad);
    EXPECT_EQ(t->showLoopType, UITween::LoopType::Yoyo);
    EXPECT_EQ(t->hideAnimationgCurve.keys.size(), 2u);
    EXPECT_EQ(t->colorGradient.colorKeys.size(), 2u);

    // The scaled clock stands still, yet the frames below have to advance this tween, so it must
    // run on time that timeScale does not touch.
    engine::Time::timeScale = 0;
    UITween::ShowTween("FixturePanel", false);
    auto* group = panel->GetComponent<engine::ui::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(t->rootTarget->activeSelf());
    world.Steps(4);  // 0.2 of 0.4 s, InQuad
    // Halfway through, InQuad gives 0.5 * 0.5 = 0.25 of the way from alpha 0 to 1.
    EXPECT_NEAR(group->alpha, 0.25f, 1e-3f);
    // Nine frames make 0.45 s, just past the 0.4 s show, so its end has been reported too.
    world.Steps(5);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-4f);
    auto* probe = panel->GetComponent<TweenProbe>();
    EXPECT_EQ(probe->starts, 1);
    EXPECT_EQ(probe->overs, 1);
    EXPECT_EQ(probe->shows, 1);

    UITween::HideTween("FixturePanel", false);
    world.Steps(2);  // 0.1 of 0.2 s on the straight curve
    // Half of the way from 1 to 0.25 is 1 - 0.5 * 0.75 = 0.625.
    EXPECT_NEAR(group->alpha, 0.625f, 1e-3f);
    // Five frames make 0.25 s, past the 0.2 s hide, so the root target has been switched off by
    // its end.
    world.Steps(3);
    EXPECT_NEAR(group->alpha, 0.25f, 1e-4f);
    EXPECT_FALSE(t->rootTarget->activeSelf());
    // The over count includes the show's end and the hide's end, while show and hide messages are
    // counted apart.
    EXPECT_EQ(probe->overs, 2);
    EXPECT_EQ(probe->hides, 1);
}

}  // namespace
}  // namespace uitween_testing
