// Tween lists (timed groups, skipped inactive groups, reversed hides, delayed forms), tween button triggers,
// and the older tween beside the current one.
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/ui/event_data.h"
#include "ui/ui_tween_fixture.h"
#include "ui/ui_tween_list.h"
#include "ui/ui_tween_old.h"

namespace uitween_testing {
namespace {

using Varnel::Widget::UITBtnTrigger;
using Varnel::Widget::UITweenList;
using OldTween = UITween_old::UITween;

// MakeList appends to groups in the same order as it fills elementList, so groups[i] is the tween
// inside element i. StartTimes depends on that order, and on ShowTweens having been called just
// before it, because it counts time from its own first sample.
class UITweenListTest : public UITweenTest {
protected:
    // A list with one group per delay, each holding one mover named "G<i>".
    UITweenList* MakeList(const std::vector<float>& delays) {
        auto* go = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("List");
        auto* list = go->AddComponent<UITweenList>();
        for (size_t i = 0; i < delays.size(); ++i) {
            UITween* t = MakeMover("G" + std::to_string(i), "Item" + std::to_string(i));
            groups.push_back(t);
            UITweenList::TweenElement e;
            e.delayTime = delays[i];
            e.items.emplace_back(t);
            list->elementList.push_back(e);
        }
        return list;
    }
    // Runs `seconds` in frames and records, for each group, the first time its tween counted as shown.
    std::vector<double> StartTimes(double seconds) {
        // -1 means the group has not started. It cannot be mistaken for a real time, since the
        // earliest sample is 0, and a caller can test at[i] >= 0 to ask whether a group ran at
        // all.
        std::vector<double> at(groups.size(), -1);
        double now = 0;
        // The at[i] < 0 test keeps the first time seen, so a group that stays shown is not
        // overwritten by later samples.
        auto sample = [&] {
            for (size_t i = 0; i < groups.size(); ++i)
                if (at[i] < 0 && groups[i]->isShow) at[i] = now;
        };
        // Sampling before any frame runs records a group that was started inside the ShowTweens
        // call at exactly 0.
        sample();
        // Adding kFrame again and again leaves a rounding error. Without the small margin, now
        // could end just under seconds and one extra frame would run.
        while (now < seconds - 1e-9) {
            world.Step();
            now += kFrame;
            sample();
        }
        return at;
    }
    std::vector<UITween*> groups;
};

TEST_F(UITweenListTest, GroupsStartAtIntervalSlotsPlusTheDelaysBeforeThem) {
    UITweenList* list = MakeList({0, 0.2f, 0});
    // With an interval of 0.3 s the total is 3 * 0.3 + 0.2 = 1.1, so the last group's slot is
    // counted too. A group starts at its index times 0.3 plus the delays up to and including its
    // own: group 1 at 0.3 + 0.2 = 0.5, group 2 at 0.6 + 0.2 = 0.8.
    EXPECT_FLOAT_EQ(list->ShowTweens(), 1.1f);
    const std::vector<double> at = StartTimes(1.2);
    // 0, 0.5 and 0.8 s, each to within one frame.
    EXPECT_DOUBLE_EQ(at[0], 0);
    // Starts are seen on frame boundaries, so one may be noticed up to a frame away from its exact
    // time; the 1e-6 absorbs float error.
    EXPECT_NEAR(at[1], 0.5, kFrame + 1e-6);
    EXPECT_NEAR(at[2], 0.8, kFrame + 1e-6);
    EXPECT_LT(at[1], at[2]);
}

TEST_F(UITweenListTest, NegativeIntervalCountsAsZeroAndAnInactiveGroupTakesNoSlotUnlessAsked) {
    struct Case {
        const char* label;
        float interval;
        bool skipInactive;
        float total;
        double third;  // start of the last group
    };
    // Row one has an interval of 0, so the total is the single 0.4 s delay and the last group
    // starts right after it. In row two, two active groups give 2 * 0.3 = 0.6, with the last one
    // in the second slot at 0.3. In row three, three slots give 0.9 and the last group starts at
    // 0.6.
    const Case cases[] = {
        {"negative interval", -1, true, 0.4f, 0.4},
        {"inactive skipped", 0.3f, true, 0.6f, 0.3},
        {"inactive keeps its slot", 0.3f, false, 0.9f, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // MakeList appends, so without this the indexes would still point at the previous row's
        // tweens.
        groups.clear();
        UITweenList* list = MakeList({0, 0, 0});
        list->showInterval = c.interval;
        list->ignoreInactiveItemDelay = c.skipInactive;
        if (c.interval < 0) {
            list->elementList[1].delayTime = 0.4f;  // groups then start at the sum of the delays before them
        } else {
            // This has to come before ShowTweens, which returns the total and so has already
            // settled which groups take a slot.
            groups[1]->gameObject()->SetActive(false);
        }
        EXPECT_FLOAT_EQ(list->ShowTweens(), c.total);
        const std::vector<double> at = StartTimes(1.0);
        EXPECT_NEAR(at[2], c.third, kFrame + 1e-6);
        // The first row has no inactive group. In the other two, keeping the slot also means
        // playing it: isShow is set on the tween although its object is inactive.
        if (c.interval >= 0) {
            EXPECT_EQ(at[1] >= 0, !c.skipInactive) << "the inactive group's tweens start anyway";
        }
    }
}

TEST_F(UITweenListTest, HideRunsTheShownOrderReversedWithoutJumpingToShownFirst) {
    UITweenList* list = MakeList({0, 0, 0});
    list->ShowTweens();
    // 2 s is well past the last show slot, so the hide begins with the groups at rest in their
    // shown position.
    world.RunFor(2.0);
    groups[0]->transform()->SetLocalScale({1, 1, 1});
    const float xBefore = X(groups[2]);
    list->HideTweens();
    // HideTweens fills elementHideList, so it is read after the call. The size is asserted first,
    // so that a short list ends the test before index 0 is used.
    ASSERT_EQ(list->elementHideList.size(), 3u);
    EXPECT_EQ(list->elementHideList[0].items[0].Get(), groups[2]);
    EXPECT_TRUE(groups[2]->isHide);
    EXPECT_FALSE(groups[0]->isHide) << "the group shown first hides last";
    EXPECT_FLOAT_EQ(X(groups[0]), xBefore) << "no jump before the hide";
    // groups[2] took the first slot at 0 s, so two slots pass before groups[0] begins, and 0.65 s
    // is enough for both.
    world.RunFor(0.65);
    EXPECT_TRUE(groups[0]->isHide);
}

TEST_F(UITweenListTest, ALaterScheduleReplacesThePendingOneAndAZeroDelayWaitsOneFrame) {
    UITweenList* list = MakeList({0});
    list->ShowTweens(0.5f);
    world.RunFor(0.1);
    // The show is due at 0.5 s. This call comes at 0.1 s and is due at 0.3 s, so the checks sit on
    // both sides of it, at 0.25 s and 0.35 s.
    list->HideTweens(0.2f);
    world.RunFor(0.15);
    EXPECT_FALSE(groups[0]->isHide);
    world.RunFor(0.1);
    EXPECT_TRUE(groups[0]->isHide) << "the hide runs 0.2 s after it was scheduled";
    // This brings the clock to 0.85 s, past the 0.5 s at which the first show would have run.
    world.RunFor(0.5);
    EXPECT_FALSE(groups[0]->isShow) << "the replaced show never runs";

    // Passing 0 differs from passing nothing. ShowTweens() starts the first group inside the call,
    // while a delay of 0 is still scheduled and runs on the next frame.
    list->ShowTweens(0.0f);
    EXPECT_FALSE(groups[0]->isShow);
    world.Step();
    EXPECT_TRUE(groups[0]->isShow);
}

TEST_F(UITweenListTest, TriggersFireOnTheirOwnPointerEventOnly) {
    struct Case {
        UITBtnTrigger::UITweenButtonEventType type;
        bool useShow;
    };
    const Case cases[] = {{UITBtnTrigger::UITweenButtonEventType::OnClick, true},
                          {UITBtnTrigger::UITweenButtonEventType::OnDown, true},
                          {UITBtnTrigger::UITweenButtonEventType::OnUp, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        UITween* a = MakeMover("TrigA");
        UITween* b = MakeMover("TrigB");
        int plays = 0;
        a->TweenStartEvent.AddListener([&] { ++plays; });
        auto* trigger = engine::GameObject::Create("Button")->AddComponent<UITBtnTrigger>();
        trigger->type = c.type;
        trigger->useShow = c.useShow;
        // The empty name sits between two real ones, so a trigger that stopped at it would leave
        // TrigB unplayed.
        trigger->ids = {"TrigA", "", "TrigB"};
        const engine::ui::PointerEventData e;
        // Each trigger gets the whole press, down, up and click, whatever its type. It has to act
        // on one event and ignore the other two.
        trigger->OnPointerDown(e);
        trigger->OnPointerUp(e);
        trigger->OnPointerClick(e);
        EXPECT_EQ(c.useShow ? a->isShow : a->isHide, true);
        EXPECT_EQ(c.useShow ? b->isShow : b->isHide, true);
        // The extra frames give a late start event, or an unwanted second play, time to be
        // counted.
        world.Steps(2);
        if (c.useShow) {
            EXPECT_EQ(plays, 1) << "one press plays once";
        }
        engine::Destroy(a->gameObject());
        engine::Destroy(b->gameObject());
        engine::Destroy(trigger->gameObject());
        // Destruction is deferred, so a frame has to pass before the next row reuses the names
        // TrigA and TrigB. Otherwise its trigger could find these tweens as well.
        world.Step();
    }
    // A new trigger has one empty name and does nothing.
    auto* fresh = engine::GameObject::Create("Fresh")->AddComponent<UITBtnTrigger>();
    EXPECT_EQ(fresh->ids, std::vector<std::string>{""});
    fresh->Trigger();
}

// ---- the older tween ----

OldTween* MakeOld(const std::string& name, engine::GameObject* on = nullptr) {
    // Passing an object lets several tweens share one panel. Calls by name use tweenName, not the
    // name of the object.
    if (!on) on = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Old");
    auto* t = on->AddComponent<OldTween>();
    t->tweenName = name;
    t->tweenType = OldTween::UITweenType::uiScale;
    // Start 0, target 1 and hide 0.5 all differ, so one scale value tells a test which state the
    // tween has reached.
    t->showStartScale = {0, 0, 0};
    t->showTargetScale = {1, 1, 1};
    t->hideScale = {0.5f, 0.5f, 0.5f};
    return t;
}

TEST_F(UITweenTest, OlderTweenIsNamedByItsQualifiedNameBesideTheCurrentOne) {
    // Both classes are called UITween, so each needs its own registry key. Comparing with
    // StaticType() shows that a key leads to the right class, not just to some type.
    ASSERT_NE(engine::TypeRegistry::Find("UITween_old.UITween"), nullptr);
    EXPECT_EQ(engine::TypeRegistry::Find("UITween_old.UITween"), &OldTween::StaticType());
    EXPECT_EQ(engine::TypeRegistry::Find("UITween"), &UITween::StaticType());
    EXPECT_NE(engine::TypeRegistry::Find("TweenSaver"), nullptr);
}

TEST_F(UITweenTest, OlderTweenByNamePlaysEveryActiveMatchWhateverItsState) {
    OldTween* a = MakeOld("OpenBusDoor");
    OldTween* b = MakeOld("OpenBusDoor");
    OldTween* hidden = MakeOld("OpenBusDoor");
    hidden->gameObject()->SetActive(false);
    OldTween::ShowTween("OpenBusDoor");
    world.RunFor(0.6);
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 1);
    EXPECT_TRUE(b->isShow);
    EXPECT_FALSE(hidden->isShow) << "a tween on an inactive object is not found";
    // Already shown: it plays again from the show start.
    OldTween::ShowTween("OpenBusDoor");
    // The scale is back at 0 before any frame has run, so the replay begins inside the call.
    // UITween::ShowTween with false would leave a shown member alone.
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 0);
    EXPECT_TRUE(OldTween::GetIsTweening("OpenBusDoor"));
    world.RunFor(0.6);
    EXPECT_FALSE(OldTween::GetIsTweening("OpenBusDoor"));
}

TEST_F(UITweenTest, OlderSetShowLeavesTheFlagsAndHideStartsFromTheTarget) {
    OldTween* t = MakeOld("Gauge");
    // This tween has never been shown, yet its hide runs from 1 down to 0.5.
    t->Hide();
    EXPECT_FLOAT_EQ(t->transform()->localScale().x, 1) << "a hide always snaps to the show target first";
    world.RunFor(0.6);
    EXPECT_FLOAT_EQ(t->transform()->localScale().x, 0.5f);
    // The scale goes to the show start, while isHide is still the value left by Hide. The current
    // tween's SetShow sets isHide itself.
    t->SetShow();
    EXPECT_FLOAT_EQ(t->transform()->localScale().x, 0);
    EXPECT_TRUE(t->isHide);
    EXPECT_FALSE(t->isShow);
    t->SetTarget();
    EXPECT_TRUE(t->isShow);
    EXPECT_FALSE(t->isHide);
}

TEST_F(UITweenTest, OlderAndCurrentTweenRunSideBySideOnOnePanel) {
    UITween* current = MakeMover("Panel");  // moves the panel
    OldTween* old = MakeOld("Panel", current->gameObject());  // scales it
    OldTween* colour = MakeOld("Panel", current->gameObject());
    colour->tweenType = OldTween::UITweenType::uiColor;
    colour->showStartColor = {1, 1, 1, 0};
    colour->showTargetColor = {1, 1, 1, 1};
    // The three tweens share the name Panel, but each class searches its own kind. This call
    // reaches one tween and the next reaches two, which gives the three show messages counted
    // below.
    UITween::ShowTween("Panel", true);
    OldTween::ShowTween("Panel");
    // Both classes are checked part-way, so that one waiting for the other to finish would fail
    // here.
    world.RunFor(0.25);
    EXPECT_GT(X(current), 10);
    EXPECT_GT(old->transform()->localScale().x, 0.1f);
    world.RunFor(0.35);
    EXPECT_FLOAT_EQ(X(current), 100);
    EXPECT_FLOAT_EQ(old->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(current->GetComponent<engine::ui::Image>()->color.a, 1);
    EXPECT_EQ(Probe(current)->shows, 3) << "each tween sends its own show message";
    // The older jump stops only its own colour tween; the current tween's registry does not hold it.
    old->SetHide();
    EXPECT_FALSE(UITween::GetIsTweening("Panel"));
}

}  // namespace
}  // namespace uitween_testing
