// Pointer events: topmost target, canvas groups, disabled buttons, drags on scroll rects, bindings.
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace uitest {

// A template-bindable target.
class ClickTarget : public engine::Component {
    ENGINE_TYPE(ClickTarget)
    int hits = 0;
    // Hit is registered under the string "Hit" in Describe, and the binding test looks it up by
    // that string, so the two must change together.
    void Hit() { ++hits; }
};
ENGINE_COMPONENT(ClickTarget, engine::Component)
void ClickTarget::Describe(engine::TypeBuilder<ClickTarget>& t) { t.Method("Hit", &ClickTarget::Hit); }

namespace {

// Records every pointer event it gets.
class Recorder : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                 public IPointerEnterHandler, public IPointerExitHandler {
public:
    // Recorder has no type description of its own and hands out Component's, so a lookup by type
    // sees it as a plain Component.
    static const TypeInfo& StaticType() { return Component::StaticType(); }
    // Kept in arrival order, so one comparison checks both which events came and their sequence.
    std::vector<std::string> events;
    void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
    void OnPointerEnter(const PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(const PointerEventData&) override { events.push_back("exit"); }
};

struct ButtonFixture : UiTest {
    // Makes a 100x40 button whose centre lies `pos` away from the parent's centre. On the 800x600
    // canvas, {0, 0} covers x 350 to 450 and y 280 to 320. The listener keeps the raw counter
    // pointer, so the counter must live as long as the button can still be clicked.
    Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, int* counter) {
        auto* rt = MakeRect(name, parent, {100, 40}, pos);
        // The Image gives the pointer something to hit; the Button on the same object then
        // receives the events.
        rt->gameObject()->AddComponent<Image>();
        auto* b = rt->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([counter] { ++*counter; });
        return b;
    }
};

TEST_F(ButtonFixture, ClickGoesToTheTopmostTargetOnly) {
    int under = 0, over = 0;
    MakeButton("under", root(), {0, 0}, &under);
    MakeButton("over", root(), {20, 0}, &over);  // later sibling: drawn on top
    // "under" spans x 350 to 450 and "over" spans 370 to 470, so x 410 lies in both, while 355
    // below lies in "under" alone.
    Click({410, 300});                          // inside both
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Click({355, 300});  // only inside "under"
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
}

TEST_F(ButtonFixture, HigherSortingCanvasWinsOverHierarchy) {
    int low = 0, high = 0;
    auto* other = GameObject::CreateWithTransform<RectTransform>("Top");
    // This object has no parent, so it is a second root canvas beside the fixture's own, and the
    // sorting order decides between the two.
    other->AddComponent<Canvas>()->sortingOrder = 5;
    MakeButton("high", other->transform(), {0, 0}, &high);
    // Made after "high", so a pick by creation order would choose this one and fail the test.
    MakeButton("low", root(), {0, 0}, &low);
    Click({400, 300});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
}

// A panel over a button: whether the click reaches the panel's button, the one beneath, or neither.
TEST_F(ButtonFixture, APanelThatIsHiddenOrLetsPointersThroughTakesNoClick) {
    // The last two numbers of a case are the clicks expected on the lower and the upper button.
    // Both are 0 when the upper button takes the hit but may not act on it.
    struct Case {
        const char* what;
        float alpha;          // the panel's canvas group
        bool blocksRaycasts;
        bool interactable;
        bool panelActive;
        bool groupOnButton;   // the group sits on the button itself, not on the panel above it
        int wantUnder, wantOver;
    };
    const Case cases[] = {
        {"a shown panel", 1, true, true, true, false, 0, 1},
        {"a half-faded panel", 0.5f, true, true, true, false, 0, 1},
        {"a panel faded out", 0, true, true, true, false, 1, 0},
        {"a button faded out", 0, true, true, true, true, 1, 0},
        {"a panel letting pointers through", 1, false, true, true, false, 1, 0},
        {"an inactive panel", 1, true, true, false, false, 1, 0},
        {"a non-interactable panel blocks but its button gets nothing", 1, true, false, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counters are locals of the loop body and the listeners point at them, so both
        // buttons have to be destroyed before the iteration ends.
        int under = 0, over = 0;
        Button* below = MakeButton("under", root(), {0, 0}, &under);
        // The panel has no Image, so although it spans the screen, the thing that can cover the
        // lower button is the button inside it.
        auto* panel = MakeRect("panel", root(), {800, 600}, {0, 0});
        Button* top = MakeButton("over", panel, {0, 0}, &over);
        // On the panel, the group has to act on a child; on the button, it acts on its own object.
        // Both placements must give the same result at alpha 0.
        auto* group = (c.groupOnButton ? top->gameObject() : panel->gameObject())->AddComponent<CanvasGroup>();
        group->alpha = c.alpha;
        group->blocksRaycasts = c.blocksRaycasts;
        group->interactable = c.interactable;
        panel->gameObject()->SetActive(c.panelActive);
        Click({400, 300});
        EXPECT_EQ(under, c.wantUnder);
        EXPECT_EQ(over, c.wantOver);
        // Immediate destruction keeps one case's buttons from lying under the next case's click.
        // "over" goes with its parent panel; "under" hangs from the root and needs its own call.
        engine::DestroyImmediate(panel->gameObject());
        engine::DestroyImmediate(below->gameObject());
    }
}

TEST_F(ButtonFixture, DisabledOrNonInteractableButtonGetsNothing) {
    int n = 0;
    Button* b = MakeButton("b", root(), {0, 0}, &n);
    b->interactable = false;
    Click({400, 300});
    EXPECT_EQ(n, 0);
    // Restored before the component is disabled, so the second click tests the disabled state
    // alone. The last click then shows that both switches can be undone.
    b->interactable = true;
    b->SetEnabled(false);
    Click({400, 300});
    EXPECT_EQ(n, 0);
    b->SetEnabled(true);
    Click({400, 300});
    EXPECT_EQ(n, 1);
}

TEST_F(ButtonFixture, ReleaseOutsideIsNoClickAndRemovedListenersStayQuiet) {
    int n = 0, m = 0;
    Button* b = MakeButton("b", root(), {0, 0}, &n);
    // Registered before the press and removed after the release, so m would also rise if the
    // release outside counted as a click.
    const int id = b->onClick.AddListener([&m] { ++m; });
    Press({400, 300});
    // (700, 100) is well outside the button, which spans x 350 to 450 and y 280 to 320.
    Release({700, 100});
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(b->onClick.RemoveListener(id));
    Click({400, 300});
    EXPECT_EQ(n, 1);
    EXPECT_EQ(m, 0);
}

TEST_F(ButtonFixture, ListenerExceptionIsLoggedAndTheNextRuns) {
    int n = 0;
    Button* b = MakeButton("b", root(), {0, 0}, &n);
    // Sits between two counting listeners: n shows that the one before it ran, `after` that the
    // throw did not stop the one behind it.
    b->onClick.AddListener([] { throw std::runtime_error("boom"); });
    int after = 0;
    b->onClick.AddListener([&after] { ++after; });
    Click({400, 300});
    EXPECT_EQ(n, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(world.log().Contains("boom"));
}

TEST_F(ButtonFixture, TemplateBindingRunsOnClickBeforeCodeListeners) {
    std::vector<std::string> order;
    // The target is a plain object outside the canvas; a binding can call a component that has
    // nothing to do with UI.
    auto* targetGo = GameObject::Create("Target");
    auto* target = targetGo->AddComponent<ClickTarget>();
    int n = 0;
    Button* b = MakeButton("b", root(), {0, 0}, &n);
    EventBinding binding;
    binding.AddCall(target, "Hit");
    // Writes the binding into onClick by field name, after MakeButton has already added its
    // listener. The later check that n is 1 shows that this listener survives the assignment.
    ASSERT_TRUE(SetFieldByName(*b, "onClick", Value::Box(binding)));
    // Reads the hit count at the moment the listener runs: 1 means that the binding's call has
    // already happened. The size check below also shows that the listener ran once.
    b->onClick.AddListener([&] { order.push_back(target->hits == 1 ? "after binding" : "before binding"); });
    Click({400, 300});
    EXPECT_EQ(target->hits, 1);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "after binding");
}

TEST_F(UiTest, EventsBubbleToTheFirstHandlerAndEnterExitFollowTheMouse) {
    auto* parent = MakeRect("parent", root(), {200, 200});
    // The Recorder sits on the parent, which has no Image, so its events have to come up from the
    // child that is hit.
    auto* rec = parent->gameObject()->AddComponent<Recorder>();
    auto* child = MakeRect("child", parent, {50, 50});
    child->gameObject()->AddComponent<Image>();  // the raycast target, no handlers of its own
    MoveTo({400, 300});
    Click({400, 300});
    MoveTo({10, 10});
    // The pointer is already inside when the click starts, so "enter" comes once and first. "up"
    // precedes "click", and the extra frame at the end of Release adds nothing.
    EXPECT_EQ(rec->events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

TEST_F(UiTest, MaskClipsHitTests) {
    auto* view = MakeRect("view", root(), {100, 100});
    view->gameObject()->AddComponent<RectMask2D>();
    // Wider than its masked parent: inner spans x 250 to 550, the mask 350 to 450. At x 520 the
    // image would be hit if the mask did not clip it.
    auto* inner = MakeRect("inner", view, {300, 100});
    inner->gameObject()->AddComponent<Image>();
    auto* es = EventSystem::current();
    // Ends the test here if there is no current event system, since the pointer is dereferenced
    // below.
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(es->RaycastTop({400, 300}), inner->gameObject());
    EXPECT_EQ(es->RaycastTop({520, 300}), nullptr);  // inside inner, outside the mask
}

TEST_F(UiTest, BlockedInputDeliversNothing) {
    int n = 0;
    auto* rt = MakeRect("b", root(), {100, 40});
    rt->gameObject()->AddComponent<Image>();
    rt->gameObject()->AddComponent<Button>()->onClick.AddListener([&n] { ++n; });
    bool blocked = true;
    // The callback is asked again as input arrives, so changing the local flag is enough to
    // unblock; it need not be registered again.
    Input::SetInputBlocked([&blocked] { return blocked; });
    Click({400, 300});
    EXPECT_EQ(n, 0);
    blocked = false;
    Click({400, 300});
    EXPECT_EQ(n, 1);
    // The callback refers to the local `blocked`, so it is replaced before that variable goes out
    // of scope.
    Input::SetInputBlocked({});
}

// A 200x200 view at the screen centre (x 300 to 500, y 200 to 400) over content 1000 high, which
// leaves 1000 - 200 = 800 px to scroll. The tests below rely on these numbers.
struct ScrollFixture : UiTest {
    void SetUp() override {
        // Has to run first: root() reads the canvas object that the base class creates.
        UiTest::SetUp();
        view = MakeRect("view", root(), {200, 200});
        view->gameObject()->AddComponent<Image>();
        view->gameObject()->AddComponent<RectMask2D>();
        // Anchor and pivot are both at the top centre, so anchoredPosition.y is 0 at the top of
        // the content and grows to 800 at its end.
        content = MakeRect("content", view, {200, 1000}, {0, 0}, {0.5f, 1}, {0.5f, 1});
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        // Without inertia the content does not glide on after a release, so the tests can check
        // exact positions.
        scroll->inertia = false;
        scroll->onValueChanged.AddListener([this](Vector2 p) { changes.push_back(p); });
        // Centred 25 px below the content's top edge, the 50 px high button fills the top strip of
        // the view, y 350 to 400.
        button = MakeRect("button", content, {200, 50}, {0, -25}, {0.5f, 1});
        button->gameObject()->AddComponent<Image>();
        button->gameObject()->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        world.Step();
    }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    RectTransform* button = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<Vector2> changes;
    int clicks = 0;
};

TEST_F(ScrollFixture, DragMovesContentFiresValueChangesAndCancelsTheButtonClick) {
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f, 1e-4f);  // at the top
    Press({400, 390});   // on the button at the top of the content
    MoveTo({400, 400});  // threshold reached: drag begins
    // From here the pointer is above the view's upper edge at y 400; a drag that has begun goes on
    // outside the view.
    MoveTo({400, 450});
    MoveTo({400, 480});
    Release({400, 480});
    // The content follows the pointer from where the drag began (400) to the release (480).
    EXPECT_NEAR(content->anchoredPosition().y, 80, 0.5f);
    EXPECT_FALSE(changes.empty());
    EXPECT_LT(changes.back().y, 1.0f);
    // Normalized y runs from 1 at the top to 0 at the end, so 80 of 800 px gives 0.9.
    EXPECT_NEAR(changes.back().y, 1.0f - 80.0f / 800.0f, 1e-3f);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollFixture, MovingTheScrollbarScrollsTheContentAndScrollingMovesTheBar) {
    // Centred at x 550 and 20 px wide, the bar stands clear of the view, whose right edge is at
    // 500.
    auto* barRect = MakeRect("bar", root(), {20, 200}, {150, 0});
    barRect->gameObject()->AddComponent<Image>();
    auto* bar = barRect->gameObject()->AddComponent<Scrollbar>();
    // With this direction a value of 1 means the top, the same sense as the scroll rect's
    // normalized y, so the two can be compared directly.
    bar->direction = SliderDirection::BottomToTop;
    scroll->verticalScrollbar = bar;
    world.Step();
    EXPECT_NEAR(bar->value(), 1.0f, 1e-3f);  // the content starts at the top
    bar->SetValue(0.0f);                     // as a drag of the handle to the bottom does
    world.Step();
    EXPECT_NEAR(content->anchoredPosition().y, 800, 0.5f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, 1e-3f);
    // Now the other way round: the scroll rect is moved and the bar has to follow. Horizontal
    // scrolling is off in this fixture, so the x of 0 has no part in it.
    scroll->SetNormalizedPosition({0, 0.5f});
    world.Step();
    EXPECT_NEAR(bar->value(), 0.5f, 1e-3f);
}

TEST_F(ScrollFixture, ElasticContentReturnsAfterOverscroll) {
    scroll->movementType = MovementType::Elastic;
    Press({400, 300});
    // These 20 px start the drag; the next move pulls 80 px further while the content is already
    // at its top.
    MoveTo({400, 280});
    MoveTo({400, 200});  // pulled down past the top
    EXPECT_LT(content->anchoredPosition().y, 0);
    EXPECT_GT(content->anchoredPosition().y, -100);  // rubber band: less than the pointer moved
    Release({400, 200});
    // Inertia is off, so it is the elastic pull that has to bring the content back during this
    // time.
    world.RunFor(2);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
}

TEST_F(ScrollFixture, ClampedContentStopsAtTheEnd) {
    scroll->movementType = MovementType::Clamped;
    Press({400, 300});
    MoveTo({400, 320});
    // Far more travel than the 800 px that can be scrolled, so the limit has to come from the
    // clamping and not from the pointer.
    MoveTo({400, 2000});
    Release({400, 2000});
    EXPECT_NEAR(content->anchoredPosition().y, 800, 0.5f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-3f);
}

}  // namespace
}  // namespace uitest
