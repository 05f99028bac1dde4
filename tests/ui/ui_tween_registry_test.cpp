// The registry of enabled tweens and the calls that play a group by name.
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "ui/ui_tween_fixture.h"

// Destroys another object (deferred, at the end of the frame) when its own object is switched on.
class DestroyOnEnable : public engine::Component {
    ENGINE_TYPE(DestroyOnEnable)
    engine::Ref<engine::GameObject> victim;
    // An unset victim is passed over. A set one is destroyed while the code that switched this
    // object on is still running, which lets a test remove a tween in the middle of a group call.
    void OnEnable() override {
        if (victim) engine::Destroy(victim.Get());
    }
};
ENGINE_COMPONENT_NO_FIELDS(DestroyOnEnable, engine::Component)

namespace uitween_testing {
namespace {

// a and b are the members a call for "Pause" should reach; other shows that the name is respected,
// and asleep that inactive objects are left out. Creation order matters: a is registered before b,
// and the tests that change the group during a call rely on a having its turn first.
class UITweenGroupTest : public UITweenTest {
protected:
    // Two "Pause" members, one "Other" and one "Pause" on an inactive object.
    void SetUp() override {
        // The base SetUp goes first because the movers below are made through the base fixture.
        UITweenTest::SetUp();
        a = MakeMover("Pause", "A");
        b = MakeMover("Pause", "B");
        other = MakeMover("Other", "O");
        asleep = MakeMover("Pause", "Asleep");
        // Switching the object off takes its tween out of the registry, so calls by name cannot
        // see it until the object is active again.
        asleep->gameObject()->SetActive(false);
    }
    std::vector<UITween*> All() const { return {a, b, other, asleep}; }
    UITween* a = nullptr;
    UITween* b = nullptr;
    UITween* other = nullptr;
    UITween* asleep = nullptr;
};

TEST_F(UITweenGroupTest, AGroupCallReachesEveryActiveMemberAndNoOther) {
    // The second argument decides about members already in the wanted state: false skips them,
    // true plays them again. No member has been shown yet, so false still plays both.
    UITween::ShowTween("Pause", false);
    EXPECT_TRUE(a->isShow && a->isTweening);
    EXPECT_TRUE(b->isShow && b->isTweening);
    EXPECT_FALSE(other->isShow || other->isTweening);
    EXPECT_FALSE(asleep->isShow) << "a tween on an inactive object is not found by name";
    EXPECT_TRUE(UITween::GetIsTweening("Pause"));
    EXPECT_FALSE(UITween::GetIsTweening("Other"));
    world.RunFor(0.6);
    // A mover shows from 0 to 100 and hides to -50, so x alone tells its state in these tests.
    EXPECT_FLOAT_EQ(X(a), 100.0f);
    EXPECT_FLOAT_EQ(X(b), 100.0f);
    EXPECT_FLOAT_EQ(X(other), 0.0f);
    EXPECT_FALSE(UITween::GetIsTweening("Pause"));
}

TEST_F(UITweenGroupTest, TheStateTestSkipsMembersAlreadyInTheState) {
    UITween::ShowTween("Pause", false);
    world.RunFor(0.6);
    // Both members are already shown at 100. If this call began a show, x would drop to 0.
    UITween::ShowTween("Pause", false);
    EXPECT_FALSE(a->isTweening);
    EXPECT_FLOAT_EQ(X(a), 100.0f);
    UITween::ShowTween("Pause", true);  // replays from the show start
    EXPECT_TRUE(a->isTweening);
    EXPECT_FLOAT_EQ(X(a), 0.0f);
    world.RunFor(0.6);

    // SetShow puts the show-start values in the hidden state, so a plain show plays again.
    UITween::SetTweenShow("Pause");
    EXPECT_FLOAT_EQ(X(b), 0.0f);
    EXPECT_TRUE(b->isHide);
    UITween::ShowTween("Pause", false);
    EXPECT_TRUE(b->isTweening);
    world.RunFor(0.6);

    UITween::HideTween("Pause", false);
    EXPECT_TRUE(a->isTweening && a->isHide);
    world.RunFor(0.6);
    UITween::HideTween("Pause", false);
    EXPECT_FALSE(a->isTweening);
    EXPECT_FLOAT_EQ(X(a), -50.0f);
}

TEST_F(UITweenGroupTest, JumpsByNameAndToggleReachTheGroup) {
    struct Case {
        const char* label;
        std::function<void()> call;
        float x;
        bool tweening;
    };
    // The order of the rows matters, as each starts from the state the one before left. The
    // tweened show follows a jump to hidden, and the tweened hide follows that finished show. x is
    // read right after the call, so a jump is at its end value, while a tween is still at its
    // first one: 0 for a show, 100 for a hide.
    const Case cases[] = {
        {"SetTweenTarget", [] { UITween::SetTweenTarget("Pause"); }, 100, false},
        {"SetTweenHide", [] { UITween::SetTweenHide("Pause"); }, -50, false},
        {"SetTweenShow", [] { UITween::SetTweenShow("Pause"); }, 0, false},
        {"toggle to shown without tween", [] { UITween::ToggleToState("Pause", true, false, true); }, 100, false},
        {"toggle to hidden without tween", [] { UITween::ToggleToState("Pause", false, false, true); }, -50, false},
        {"toggle to shown with tween", [] { UITween::ToggleToState("Pause", true, true, false); }, 0, true},
        {"toggle to hidden with tween", [] { UITween::ToggleToState("Pause", false, true, false); }, 100, true},
        {"list of names", [] { UITween::SetTweenTarget(std::vector<std::string>{"Nope", "Pause"}); }, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.call();
        for (UITween* t : {a, b}) {
            EXPECT_FLOAT_EQ(X(t), c.x);
            EXPECT_EQ(t->isTweening, c.tweening);
        }
        EXPECT_FLOAT_EQ(X(other), 0.0f);
        EXPECT_FLOAT_EQ(X(asleep), 0.0f);
        // Lets a started tween finish, so that the next row begins at rest.
        world.RunFor(0.6);
    }
}

TEST_F(UITweenGroupTest, OwnNameCallsBoundByMethodName) {
    struct Case {
        const char* method;
        bool callerShown;   // the caller's state before the call: shown (else hidden)
        bool groupPlays;    // every member starts a tween
        bool groupShows;    // ... a show (else a hide)
    };
    // The AllThisName calls play the group only if the caller itself is not yet in the wanted
    // state, while the ByName calls play it in any state. groupShows is read only for rows that
    // play.
    const Case cases[] = {
        {"ShowAllThisName", true, false, true},  {"ShowAllThisName", false, true, true},
        {"HideAllThisName", false, false, false}, {"HideAllThisName", true, true, false},
        {"ShowUIByName", true, true, true},       {"HideUIByName", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.callerShown ? " from shown" : " from hidden"));
        UITween::SetTweenTarget("Pause");
        // b stays shown, so caller and group can disagree. From a hidden caller, ShowAllThisName
        // replays b although b is shown, and HideAllThisName leaves b alone although b could hide.
        if (!c.callerShown) a->SetHide();
        // The methods are reached by their names as text. ASSERT ends the test if a name is not
        // bound, since the checks below would then look at an untouched group.
        ASSERT_TRUE(engine::InvokeMethod(*a, c.method));
        EXPECT_EQ(a->isTweening, c.groupPlays);
        EXPECT_EQ(b->isTweening, c.groupPlays);
        if (c.groupPlays) {
            EXPECT_EQ(b->isShow, c.groupShows);
        }
        EXPECT_FALSE(other->isTweening);
        world.RunFor(0.6);
    }
    struct JumpCase {
        const char* method;
        float x;
    };
    // Checking b, not the caller, catches a method that moves only its own tween. b rests at -50
    // after the last hide and then goes to 0, 100 and -50, so each jump has to change it.
    for (const JumpCase& c : {JumpCase{"SetUIShowByName", 0}, JumpCase{"SetUITargetByName", 100},
                              JumpCase{"SetUIHideByName", -50}}) {
        SCOPED_TRACE(c.method);
        ASSERT_TRUE(engine::InvokeMethod(*a, c.method));
        EXPECT_FLOAT_EQ(X(b), c.x);
        EXPECT_FLOAT_EQ(X(other), 0.0f);
    }
}

TEST_F(UITweenGroupTest, UnknownEmptyAndNullTargetsDoNothing) {
    world.log().Clear();
    UITween::ShowTween("Nope", true);
    UITween::HideTween("", true);
    UITween::SetTweenTarget("pause");  // names are case-sensitive
    for (UITween* t : All()) {
        EXPECT_FALSE(t->isShow || t->isHide || t->isTweening);
        EXPECT_FLOAT_EQ(X(t), 0.0f);
    }
    EXPECT_FALSE(UITween::GetIsTweening(""));
    EXPECT_TRUE(world.log().lines().empty());

    UITween* none = nullptr;
    // A null tween is reported, unlike a name without a match. Each of the two calls writes one
    // error, hence the count of 2.
    UITween::ShowTween(none, true);
    UITween::SetTweenHide(none);
    EXPECT_EQ(world.log().Count("Target Item is null. --> "), 2);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Target Item is null. --> "));

    // Collections skip null and destroyed entries silently.
    world.log().Clear();
    // b is added while alive and destroyed afterwards, so the list holds one null entry and one
    // that has died since.
    UITween::TweenList list{a, nullptr, b};
    engine::Destroy(b->gameObject());
    world.Steps(1);
    UITween::ShowTween(true, list);
    EXPECT_TRUE(a->isTweening);
    EXPECT_TRUE(world.log().lines().empty());
}

TEST_F(UITweenGroupTest, RegistryKeepsEnableOrderAndOnlyEnabledTweens) {
    auto names = [] {
        std::vector<std::string> out;
        // An entry can be an empty reference, so each is tested before its name is read.
        for (auto& r : UITween::totalTweenList())
            if (r) out.push_back(r->gameObject()->name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "O"}));
    // Disabling removes a tween and enabling appends it, so A moves behind O. Asleep then joins at
    // the end.
    a->SetEnabled(false);
    a->SetEnabled(true);
    asleep->gameObject()->SetActive(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "O", "A", "Asleep"}));

    std::vector<std::string> visited;
    // SetTweenShow raises the start event inside the call, so visited records the order in which
    // members are reached. t is captured by value because the listeners outlive the loop variable.
    for (UITween* t : {a, b, asleep})
        t->TweenStartEvent.AddListener([&visited, t] { visited.push_back(t->gameObject()->name()); });
    UITween::SetTweenShow("Pause");
    EXPECT_EQ(visited, (std::vector<std::string>{"B", "A", "Asleep"}));

    // A panel deactivated at the end of its hide leaves the registry then.
    engine::GameObject* panel = b->gameObject();
    // The object is switched off from inside b's own end of tween, so the registry changes while
    // that tween is still finishing.
    b->OverCallBack = [panel] { panel->SetActive(false); };
    b->Hide();
    world.RunFor(0.6);
    EXPECT_EQ(names(), (std::vector<std::string>{"O", "A", "Asleep"}));
}

TEST_F(UITweenGroupTest, AMemberDestroyedByAnEarlierOneDuringTheCallIsPassedOver) {
    // a's show switches on its root target, whose enable hook destroys b's object.
    engine::GameObject* trap = engine::GameObject::Create("Trap");
    // The object is off before the component is added, so the enable hook waits for a's show, and
    // victim is set by then.
    trap->SetActive(false);
    trap->AddComponent<DestroyOnEnable>()->victim = b->gameObject();
    a->rootTarget = trap;
    engine::Ref<UITween> bRef(b);
    // Passing true rules out the state test as the reason for b being skipped.
    UITween::ShowTween("Pause", true);
    EXPECT_TRUE(a->isShow);
    // b can still be read here because destruction completes at the end of the frame. After the
    // Step below the raw pointer must not be used, so bRef is asked instead.
    EXPECT_FALSE(b->isShow) << "b's object was destroyed before its turn";
    world.Step();
    EXPECT_FALSE(bRef);
}

TEST_F(UITweenGroupTest, ACallActsOnTheMembersRegisteredWhenItBegan) {
    // a's show switches on the object of a member that joins during the call: it waits for the next call.
    asleep->rootTarget = nullptr;
    a->rootTarget = asleep->gameObject();
    // asleep is registered while this call is running. A walk over the live registry would reach
    // the new entry at its end and show it too.
    UITween::ShowTween("Pause", true);
    EXPECT_TRUE(asleep->gameObject()->activeSelf());
    EXPECT_FALSE(asleep->isShow);
    // a and b are skipped as already shown, so this call plays asleep alone.
    UITween::ShowTween("Pause", false);
    EXPECT_TRUE(asleep->isShow);

    // a's jump switches off b, which comes later in the registry: b is passed over.
    world.RunFor(0.6);
    // A jump applies the root target at once, so b's object goes off before b's turn. Being
    // registered when the call began is therefore not enough: a member must still be enabled when
    // it is reached. asleep comes later in the order and still gets its jump.
    a->rootTarget = b->gameObject();
    a->hideActive = false;
    UITween::SetTweenHide("Pause");
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(b->isShow) << "b was disabled before its turn";
    EXPECT_TRUE(asleep->isHide);
}

}  // namespace
}  // namespace uitween_testing
