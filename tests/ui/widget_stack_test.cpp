// The panel stack: push, pop, pop by id, unwind, pooling, dialogs over dialogs, failed pushes, re-pushes while a
// panel hides, parents and draw order.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "ui/widget_composite.h"
#include "ui/widget_fixture.h"

// Registers the probe type with its base class. The shared header that declares it is included by
// several test sources, so the registration stands in this one source, outside the namespaces
// because the type is global.
ENGINE_COMPONENT_NO_FIELDS(ProbeWidget, Varnel::Widget::Widget)

namespace widget_testing {
namespace {

// Follows one push from start to end. LevelSelectPanel is a pooled panel and not a dialog in the
// fixture table, and many tests below rely on that.
TEST_F(WidgetStackTest, PushShowsThePanelOnTopUnderTheParentCanvas) {
    Widget* panel = PushOver(WidgetName::LevelSelectPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Stack(), std::vector<Widget*>{panel});
    EXPECT_EQ(panel->m_id, WidgetName::LevelSelectPanel);
    EXPECT_TRUE(panel->m_isPool);
    EXPECT_FALSE(panel->m_isDialog);
    EXPECT_TRUE(panel->m_isActive);
    // This list holds panels that are open as well as closed ones, and also panels that are not
    // marked for pooling. Being in it does not mean that a panel will be reused; m_isPool decides
    // that.
    EXPECT_TRUE(InPool(panel));
    EXPECT_EQ(panel->transform()->parent(), canvasObject->transform());
    EXPECT_EQ(Probe(panel)->inits, 1);
    EXPECT_TRUE(Visible(panel));
    EXPECT_TRUE(Interactable(panel));
    EXPECT_TRUE(world.log().Contains("start PushLevelSelectPanel --> Time :"));
    // No frame has run yet, so the push itself must have started the tween.
    EXPECT_TRUE(Tweening(panel)) << "shown with its tween";
    // 0.3 s is six frames of 0.05 s, enough for the fixture's show and hide tweens to end. The
    // other tests use the same wait.
    world.RunFor(0.3);
    EXPECT_FLOAT_EQ(Alpha(panel), 1.0f);
    EXPECT_EQ(manager->GetTopWidget(), panel);
    EXPECT_EQ(WidgetManager::Instance(), manager);
}

TEST_F(WidgetStackTest, PushOfTheIdOnTopReturnsItAndChangesNothing) {
    Widget* below = PushOver(WidgetName::LevelSelectPanel);
    Widget* top = PushOver(WidgetName::ModesSelectPanel);
    world.RunFor(0.3);
    // Switched off by hand, so that any change the second push made to the panel's input would
    // show.
    top->GetComponent<engine::ui::CanvasGroup>()->interactable = false;
    // The flags differ from the first push on purpose. With lastActive false a real push would
    // drop the old top, so the unchanged stack shows that the flags are not looked at when the id
    // is already on top.
    Widget* again = manager->Push(WidgetName::ModesSelectPanel, true, false, true, true, true);
    EXPECT_EQ(again, top);
    EXPECT_EQ(Stack(), (std::vector<Widget*>{top, below}));
    EXPECT_EQ(Probe(top)->inits, 1) << "no Init";
    EXPECT_FALSE(Interactable(top)) << "not even its interactable state";
    EXPECT_FALSE(Tweening(top)) << "no show tween";
    EXPECT_TRUE(Visible(below));
}

// The old top under a new non-dialog panel, by the push flags; then the pop of the new panel shows it again.
TEST_F(WidgetStackTest, PushFlagsDecideWhetherTheOldTopStaysAndTakesInput) {
    // lastActive decides whether the old top stays in the stack and visible; lastInteractive
    // decides its input on its own. In the second row the old panel leaves the stack and is
    // hidden, yet its CanvasGroup is still interactable.
    struct Case {
        const char* label;
        bool lastActive, lastInteractive;
        bool oldStacked, oldVisible, oldInteractable;
    };
    const Case cases[] = {
        {"replaced", false, false, false, false, false},
        {"replaced, left interactable", false, true, false, false, true},
        {"kept, not interactive", true, false, true, true, false},
        {"kept, interactive", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from nothing: the unwind empties the lists and the step lets the
        // destroyed instances go, so no panel of the case before is reused.
        manager->UnWindStack();
        world.Step();
        Widget* old = PushOver(WidgetName::LevelSelectPanel);
        // The show tween has to end first. Otherwise the check after the pop could find this tween
        // and take it for one started by the reveal.
        world.RunFor(0.3);
        Widget* top = manager->Push(WidgetName::ModesSelectPanel, true, c.lastActive, c.lastInteractive, false, true);
        ASSERT_NE(top, nullptr);
        // A replaced panel stays visible until its hide tween ends, so its visibility is read
        // after the wait.
        world.RunFor(0.3);
        EXPECT_EQ(manager->nowStackSize(), c.oldStacked ? 2 : 1);
        EXPECT_EQ(manager->GetTopWidget(), top);
        EXPECT_EQ(Visible(old), c.oldVisible);
        EXPECT_EQ(Interactable(old), c.oldInteractable);
        EXPECT_TRUE(InPool(old)) << "a replaced top is kept for reuse";
        // A replaced panel has left the stack, so popping the new one would have nothing to
        // reveal.
        if (!c.oldStacked) continue;

        manager->Pop(true);
        EXPECT_EQ(Stack(), std::vector<Widget*>{old});
        EXPECT_TRUE(Visible(old));
        EXPECT_TRUE(Interactable(old)) << "shown again, it takes input again";
        EXPECT_FALSE(Tweening(old)) << "not a dialog: shown without its tween";
        EXPECT_FLOAT_EQ(Alpha(old), 1.0f);
    }
}

// The stack goes from menu, to settings over menu, to daily over menu. PushOver asks to keep the
// old top, but a dialog pushed over a dialog takes its place whatever that flag says.
TEST_F(WidgetStackTest, ADialogOverADialogReplacesItAndItsPopRevealsThePanelBelowBoth) {
    Widget* menu = PushOver(WidgetName::LevelSelectPanel);
    Widget* settings = PushOver(WidgetName::SettingPanel);
    world.RunFor(0.3);
    Widget* daily = PushOver(WidgetName::DailyPanel);
    EXPECT_EQ(Stack(), (std::vector<Widget*>{daily, menu})) << "replaced even with lastActive";
    world.RunFor(0.3);
    EXPECT_FALSE(Visible(settings));
    EXPECT_TRUE(Visible(menu));
    EXPECT_FALSE(Interactable(menu));
    EXPECT_TRUE(InPool(settings));

    // Settings already left the stack when daily came, so the entry revealed is the menu. Settings
    // stays closed in the pool.
    manager->Pop(true);
    EXPECT_EQ(Stack(), std::vector<Widget*>{menu});
    EXPECT_TRUE(Interactable(menu));
    EXPECT_FALSE(settings->m_isActive);
    world.RunFor(0.3);
    EXPECT_FALSE(Visible(daily));
}

// The argument of Pop concerns the panel that is revealed, and it counts for dialogs. A revealed
// panel that is no dialog is shown without a tween even for true, as the push flag test checks.
TEST_F(WidgetStackTest, PopRevealsADialogBelowWithItsShowTweenOnlyWhenAsked) {
    struct Case {
        bool isPlayShowTween;
        bool tweened;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.isPlayShowTween);
        manager->UnWindStack();
        world.Step();
        Widget* dialog = PushOver(WidgetName::SettingPanel);
        PushOver(WidgetName::ModesSelectPanel);
        // Lets the dialog's first show tween end, so a tween seen after the pop must come from the
        // pop.
        world.RunFor(0.3);
        manager->Pop(c.isPlayShowTween);
        EXPECT_EQ(Tweening(dialog), c.tweened);
        EXPECT_EQ(manager->GetTopWidget(), dialog);
    }
}

// Pop takes the panel off the stack at once, while its object lives on until the hide tween ends.
// What happens then depends on the table: a pooled panel is switched off and kept, any other is
// destroyed.
TEST_F(WidgetStackTest, PooledPanelsAreReusedAndOthersAreDestroyedAfterTheirHideTween) {
    Widget* pooled = PushOver(WidgetName::LevelSelectPanel);
    manager->Pop(true);
    EXPECT_EQ(manager->nowStackSize(), 0);
    EXPECT_TRUE(Visible(pooled)) << "visible while its hide tween runs";
    const engine::Ref<Widget> pooledRef(pooled);
    world.RunFor(0.3);
    ASSERT_TRUE(pooledRef);
    EXPECT_FALSE(Visible(pooled));
    EXPECT_TRUE(InPool(pooled));
    // The same instance comes back and Init runs on it again, taking the count from 1 to 2. An
    // Init must therefore cope with a panel that has been used before.
    EXPECT_EQ(PushOver(WidgetName::LevelSelectPanel), pooled);
    EXPECT_EQ(Probe(pooled)->inits, 2) << "Init on every push";
    EXPECT_TRUE(Visible(pooled));

    Widget* single = PushOver(WidgetName::ModesSelectPanel);
    const engine::Ref<Widget> singleRef(single);
    manager->Pop(true);
    // Two frames are 0.1 s, which is shorter than the hide tween, so the panel is seen while it is
    // closing.
    world.Steps(2);
    EXPECT_TRUE(singleRef) << "stays until its hide tween ends";
    EXPECT_TRUE(InPool(single));
    EXPECT_EQ(manager->_UITween.Get(), single->UITweens());
    world.RunFor(0.3);
    EXPECT_FALSE(singleRef);
    // The destroyed panel leaves an empty entry in the list. Clearing those takes the list down to
    // LevelSelectPanel alone.
    manager->ClearNullItems();
    EXPECT_EQ(manager->m_pooledWidgets.size(), 1u) << "only the pooled panel is left";
    Widget* fresh = PushOver(WidgetName::ModesSelectPanel);
    EXPECT_NE(fresh, nullptr);
    // The probe's count tells a new instance from an old one. Comparing addresses would prove
    // nothing, since the destroyed panel's memory may be used again.
    EXPECT_EQ(Probe(fresh)->inits, 1) << "a new instance";
}

// With no tween there is no later moment to finish the close, so Pop does it all before it
// returns. PhotoPanel is not pooled and leaves the list at once, its object going with the next
// step; NewsPanel is pooled, so it is just switched off.
TEST_F(WidgetStackTest, APanelWithoutOwnTweenIsClosedAndDestroyedAtOnce) {
    Widget* base = PushOver(WidgetName::LevelSelectPanel);
    Widget* plain = PushOver(WidgetName::PhotoPanel);
    const engine::Ref<Widget> ref(plain);
    manager->Pop(true);
    EXPECT_FALSE(Visible(plain));
    EXPECT_FALSE(InPool(plain));
    world.Step();
    EXPECT_FALSE(ref);

    Widget* pooled = PushOver(WidgetName::NewsPanel);
    manager->Pop(true);
    EXPECT_FALSE(Visible(pooled)) << "nothing would switch it off later";
    const engine::Ref<Widget> pooledRef(pooled);
    world.Step();
    EXPECT_TRUE(pooledRef);
    EXPECT_EQ(Stack(), std::vector<Widget*>{base});
}

// The id is not on top at the third push, so this is a real push, and the pooled instance is taken
// although it is still in the stack. One panel can therefore stand in two entries, and code that
// walks the stack must not assume that entries are unique.
TEST_F(WidgetStackTest, APooledPanelStackedBelowIsReusedAsTheTop) {
    Widget* a = PushOver(WidgetName::LevelSelectPanel);
    Widget* b = PushOver(WidgetName::ModesSelectPanel);
    EXPECT_EQ(PushOver(WidgetName::LevelSelectPanel), a);
    EXPECT_EQ(Stack(), (std::vector<Widget*>{a, b, a}));
    EXPECT_EQ(manager->GetWidget(WidgetName::LevelSelectPanel), a);
}

// The stack is top, middle, bottom. Taking out the bottom leaves top and middle, and the reveal
// goes to index 1 of what is left, not to a neighbour of the closed panel.
TEST_F(WidgetStackTest, PopByIdClosesThatPanelAndRevealsTheEntryUnderTheTop) {
    Widget* bottom = PushOver(WidgetName::LevelSelectPanel);
    Widget* middle = PushOver(WidgetName::PipeLevel);
    Widget* top = PushOver(WidgetName::ModesSelectPanel);
    world.RunFor(0.3);
    // Middle lost its input when top was pushed over it. This makes sure of that, so that its
    // input below can only come from the pop.
    ASSERT_FALSE(Interactable(middle));

    manager->Pop(WidgetName::LevelSelectPanel, false);
    EXPECT_EQ(Stack(), (std::vector<Widget*>{top, middle}));
    EXPECT_TRUE(Interactable(middle)) << "the entry under the top is shown";
    EXPECT_FALSE(bottom->m_isActive);
    EXPECT_TRUE(Visible(top));
    world.RunFor(0.3);
    EXPECT_FALSE(Visible(bottom));
}

// The call has to stop after its log line. If it went on to the reveal, it would give input to the
// entry at index 1 while the panel on top still covers it.
TEST_F(WidgetStackTest, PopByAnAbsentIdChangesNothing) {
    Widget* below = PushOver(WidgetName::LevelSelectPanel);
    Widget* top = PushOver(WidgetName::ModesSelectPanel);
    world.RunFor(0.3);
    manager->Pop(WidgetName::DailyPanel, true);
    EXPECT_TRUE(world.log().Contains("<color=red>There is no Active Widget by this Id:</color> DailyPanel"));
    EXPECT_EQ(Stack(), (std::vector<Widget*>{top, below}));
    EXPECT_FALSE(Interactable(below)) << "nothing under a modal panel is made interactive";
    EXPECT_FALSE(Tweening(below));
}

TEST_F(WidgetStackTest, PopOfTheLastPanelRevealsNothingAndEmptyStacksLog) {
    Widget* only = PushOver(WidgetName::LevelSelectPanel);
    manager->Pop(true);
    EXPECT_EQ(manager->nowStackSize(), 0);
    EXPECT_FALSE(only->m_isActive);

    // Lambdas without captures convert to plain function pointers, so calls with different
    // arguments fit one table. Note that the message of Pop says "Widget" where the two calls by
    // id say "item".
    struct Case {
        const char* label;
        void (*call)(WidgetManager&);
        const char* line;
    };
    const Case cases[] = {
        {"Pop", [](WidgetManager& m) { m.Pop(true); }, "<color=red>There is no more Widget in stack:</color>"},
        {"Pop(id)", [](WidgetManager& m) { m.Pop(WidgetName::LevelSelectPanel, true); },
         "<color=red>There is no more item in stack:</color>"},
        {"SetPopOver", [](WidgetManager& m) { m.SetPopOver(WidgetName::LevelSelectPanel); },
         "<color=red>There is no more item in stack:</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The last two cases expect the same text, so without this the third could pass on the
        // line the second had logged.
        world.log().Clear();
        c.call(*manager);
        EXPECT_TRUE(world.log().Contains(c.line));
        EXPECT_EQ(manager->nowStackSize(), 0);
    }
}

// Compared with Pop, this call leaves out three things: the hide tween, the reveal of the panel
// below and the destruction of a panel that is not pooled.
TEST_F(WidgetStackTest, SetPopOverHidesWithoutTweenAndKeepsTheInstance) {
    Widget* below = PushOver(WidgetName::LevelSelectPanel);
    Widget* top = PushOver(WidgetName::ModesSelectPanel);
    world.RunFor(0.3);
    manager->SetPopOver(WidgetName::ModesSelectPanel);
    EXPECT_EQ(Stack(), std::vector<Widget*>{below});
    EXPECT_FALSE(Visible(top));
    EXPECT_FALSE(Interactable(below)) << "nothing is revealed";
    const engine::Ref<Widget> topRef(top);
    // A pending destruction would take effect in this step, so the Ref is checked after it.
    world.Step();
    ASSERT_TRUE(topRef) << "not destroyed";
    EXPECT_TRUE(InPool(top));
    // The kept instance is still in the list but is not marked for pooling, so it is not picked up
    // again. Comparing pointers is sound here because the old panel is still alive.
    EXPECT_NE(PushOver(WidgetName::ModesSelectPanel), top) << "a non-pooled id makes a new instance";
}

// Replacing takes the first panel off the stack but keeps it in the pool list, so the stack is
// gift over the second panel while the list holds three. The unwind has to go through the list as
// well, or the replaced panel would survive it.
TEST_F(WidgetStackTest, UnWindStackDestroysEveryInstanceAndEmptiesBothLists) {
    const engine::Ref<Widget> a = PushOver(WidgetName::LevelSelectPanel);
    const engine::Ref<Widget> b = PushReplacing(WidgetName::ModesSelectPanel);
    const engine::Ref<Widget> gift = PushOver(WidgetName::GiftPanel);
    ASSERT_EQ(manager->m_pooledWidgets.size(), 3u);
    // GiftPanel brings a canvas of its own, which the manager records as a possible parent for
    // later panels.
    ASSERT_EQ(manager->additionParent.size(), 1u);
    manager->UnWindStack();
    EXPECT_EQ(manager->nowStackSize(), 0);
    EXPECT_TRUE(manager->m_pooledWidgets.empty());
    EXPECT_EQ(manager->additionParent.size(), 1u) << "left as it is";
    // The lists are empty as soon as the call returns; the objects themselves go with this step.
    world.Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(gift);
    manager->UnWindStack();  // nothing left: no fault
}

// A double click on a button that opens a panel: open, close (the hide tween starts), open again at once.
TEST_F(WidgetStackTest, ARePushWhileThePanelHidesLeavesItShownOnTopAndInteractable) {
    // Runs the same timing for each kind of panel: two frames open, the pop, one frame of hiding,
    // then the second push while the hide tween is still under way.
    struct Case {
        const char* label;
        WidgetName id;
        bool showTween;
    };
    // In the second case no show tween brings the alpha back, so the push itself must set it to 1
    // whatever value the hide had reached.
    const Case cases[] = {
        {"pooled, tweened", WidgetName::LevelSelectPanel, true},
        {"pooled, without tween", WidgetName::LevelSelectPanel, false},
        {"dialog, tweened", WidgetName::SettingPanel, true},
        {"not pooled", WidgetName::ModesSelectPanel, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        manager->UnWindStack();
        world.Step();
        Widget* base = PushOver(WidgetName::PipeLevel);
        world.RunFor(0.3);
        // Held as a Ref, since in the last case this instance is destroyed while the test still
        // asks about it.
        const engine::Ref<Widget> first = PushOver(c.id);
        world.Steps(2);
        manager->Pop(true);
        world.Steps(1);
        Widget* second = manager->Push(c.id, true, true, false, false, c.showTween);
        ASSERT_NE(second, nullptr);
        // The hide leaves its closing work in this callback. If it were still set after the second
        // push, it would switch off a panel that is now on top.
        EXPECT_FALSE(static_cast<bool>(second->UITweens()->OverCallBack)) << "no stale end of the hide is pending";
        world.RunFor(1.0);  // well past the first hide tween
        EXPECT_EQ(manager->GetTopWidget(), second);
        EXPECT_EQ(Stack(), (std::vector<Widget*>{second, base}));
        EXPECT_TRUE(Visible(second));
        EXPECT_TRUE(second->m_isActive);
        EXPECT_TRUE(Interactable(second));
        EXPECT_FLOAT_EQ(Alpha(second), 1.0f);
        // A pooled id gets its hiding instance back. Any other id gets a new instance, and the old
        // one finishes its hide and is destroyed beside it.
        if (!second->m_isPool) EXPECT_FALSE(first) << "the closed instance went after its tween";
        else EXPECT_EQ(first.Get(), second);
    }
}

// A push that cannot open its panel leaves the stack, the old top and its input as they were.
TEST_F(WidgetStackTest, AFailedPushLeavesTheStackAsItWas) {
    // The three cases fail at different stages: no row in the table, a row whose template does not
    // load, and a template that loads but has no Widget on its root.
    struct Case {
        const char* label;
        WidgetName id;
        const char* line;
    };
    const Case cases[] = {
        {"no row", WidgetName::StuntPanel, "Widget template entry not found: StuntPanel"},
        {"no template", WidgetName::InfoContact, "The template \"Panels/Missing\" of the panel InfoContact cannot be loaded"},
        {"no Widget on the root", WidgetName::GoldShopPanel,
         "The template \"Panels/NoWidget\" of the panel GoldShopPanel has no Widget on its root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        manager->UnWindStack();
        world.Step();
        Widget* top = PushOver(WidgetName::ModesSelectPanel);
        world.RunFor(0.3);
        world.log().Clear();
        // PushReplacing would take the old top away if it got that far. The unchanged top shows
        // that the new panel is made before anything is done to the old one, and that order has to
        // stay.
        EXPECT_EQ(PushReplacing(c.id), nullptr);
        EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, c.line));
        EXPECT_EQ(Stack(), std::vector<Widget*>{top});
        EXPECT_TRUE(Visible(top));
        EXPECT_TRUE(Interactable(top));
        EXPECT_TRUE(top->m_isActive);
        // One entry, for ModesSelectPanel: the failed panel was not added to the list.
        EXPECT_EQ(manager->m_pooledWidgets.size(), 1u);
        world.Step();
        // In the last case an object already exists when the missing Widget is noticed, so it has
        // to be destroyed again. The step lets that happen before the scene's roots are searched.
        const auto& roots = world.engine().ActiveScene()->roots();
        EXPECT_TRUE(std::none_of(roots.begin(), roots.end(),
                                 [](engine::GameObject* go) { return go->name() == "NoWidgetPanel"; }))
            << "the instance is destroyed";
    }
}

// The ids are pushed in list order, so the last is at index 0 and the first at index 2. The tween
// states are read before any frame runs, and the last panel must already be at full alpha.
TEST_F(WidgetStackTest, PushWidgetsShowsEveryPanelButTheLastWithItsTween) {
    Widget* last = manager->PushWidgets(true, false, false, true,
                                        {WidgetName::LevelSelectPanel, WidgetName::PipeLevel, WidgetName::ModesSelectPanel});
    ASSERT_NE(last, nullptr);
    const auto stack = Stack();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[0], last);
    EXPECT_EQ(last->m_id, WidgetName::ModesSelectPanel);
    EXPECT_TRUE(Tweening(stack[2]));
    EXPECT_TRUE(Tweening(stack[1]));
    EXPECT_FALSE(Tweening(stack[0]));
    EXPECT_FLOAT_EQ(Alpha(stack[0]), 1.0f);
    // An empty list has no last panel to return, so the result is null and the three entries stay.
    EXPECT_EQ(manager->PushWidgets(std::vector<WidgetName>{}), nullptr);
    EXPECT_EQ(manager->nowStackSize(), 3);
}

// Indices count from the top: with three panels 0 is the newest, 2 the oldest, and 3 and -1 give
// null.
TEST_F(WidgetStackTest, StackLookUpsByIndexAndId) {
    Widget* bottom = PushOver(WidgetName::LevelSelectPanel);
    PushOver(WidgetName::PipeLevel);
    Widget* top = PushOver(WidgetName::ModesSelectPanel);
    const int n = manager->nowStackSize();
    struct Case {
        int index;
        Widget* expected;
    };
    for (const Case c : {Case{0, top}, Case{n - 1, bottom}, Case{n, nullptr}, Case{-1, nullptr}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(manager->GetWidget(c.index), c.expected);
    }
    EXPECT_TRUE(manager->CheckTopWidget(WidgetName::ModesSelectPanel));
    EXPECT_FALSE(manager->CheckTopWidget(WidgetName::LevelSelectPanel));
    // Path and row come from the table and not from the stack, so they also work for SettingPanel,
    // which is not open here.
    EXPECT_EQ(manager->GetWidgetPath(WidgetName::PipeLevel), "Panels/Plain");
    EXPECT_EQ(manager->GetWidgetPath(WidgetName::ToolPanel), "");
    EXPECT_EQ(manager->GetWidgetData(WidgetName::SettingPanel)->dialogWidget, true);
    // The refresh goes to the panel with that id, here in the middle of the stack, and runs its
    // hook once.
    manager->UpdateWidget(WidgetName::PipeLevel);
    EXPECT_EQ(Probe(manager->GetWidget(1))->updates, 1);
}

// The gift panel keeps its place at the scene root because it has its own canvas. Later panels go
// under that canvas for as long as it is active; once it is switched off, the canvas tagged
// "Parent" takes over again.
TEST_F(WidgetStackTest, APanelWithItsOwnCanvasStaysWhereItIsAndParentsLaterPanels) {
    Widget* gift = PushOver(WidgetName::GiftPanel);
    EXPECT_EQ(gift->transform()->parent(), nullptr) << "not re-parented";
    Widget* over = PushOver(WidgetName::LevelSelectPanel);
    EXPECT_EQ(over->transform()->parent(), gift->transform());
    gift->gameObject()->SetActive(false);
    Widget* next = PushOver(WidgetName::ModesSelectPanel);
    EXPECT_EQ(next->transform()->parent(), canvasObject->transform()) << "an inactive canvas parents nothing";
}

// The fourth flag makes the new panel the first child, which moves the one already there from 0 to
// 1; without the flag a panel goes to the end, at 2. Stack order and draw order are separate: the
// second panel is on top of the stack while it is drawn behind.
TEST_F(WidgetStackTest, FirstChildDrawsThePanelBehindItsSiblings) {
    Widget* front = manager->Push(WidgetName::LevelSelectPanel, true, true, false, false, true);
    Widget* behind = manager->Push(WidgetName::ModesSelectPanel, true, true, false, true, true);
    EXPECT_EQ(behind->transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(front->transform()->GetSiblingIndex(), 1);
    Widget* last = manager->Push(WidgetName::PipeLevel, true, true, false, false, true);
    EXPECT_EQ(last->transform()->GetSiblingIndex(), 2);
}

TEST_F(WidgetStackTest, ACompositePushOpensTheTabAndSwitchesItWhenAlreadyOnTop) {
    using Varnel::Widget::CompositieWidget;
    // The first id is the composite that goes on the stack and the second is the tab to open in
    // it. Tabs are not stack entries, yet CheckTopWidget answers true for the open tab as well as
    // for the composite.
    Widget* pushed = manager->Push(WidgetName::CompositeShopsInGame, WidgetName::ToolPanel, true, true, false, false, true);
    auto* shop = dynamic_cast<CompositieWidget*>(pushed);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->tabWidgets.size(), 2u);
    Widget* tool = shop->tabWidgets[0].tabWidget.Get();
    Widget* scene = shop->tabWidgets[1].tabWidget.Get();
    ThreeStateButton* toolButton = shop->tabWidgets[0].tabButton.Get();
    ThreeStateButton* sceneButton = shop->tabWidgets[1].tabButton.Get();
    EXPECT_EQ(tool->m_id, WidgetName::ToolPanel);
    EXPECT_EQ(scene->m_id, WidgetName::ScenePanel);
    EXPECT_TRUE(Visible(tool));
    EXPECT_FALSE(Visible(scene));
    EXPECT_TRUE(toolButton->choosed);
    EXPECT_FALSE(sceneButton->choosed);
    EXPECT_TRUE(manager->CheckTopWidget(WidgetName::ToolPanel));
    EXPECT_TRUE(manager->CheckTopWidget(WidgetName::CompositeShopsInGame));

    // The composite is already on top, so this push does not add an entry. It switches the tab in
    // place and gives back the same composite, and the tab that was closed no longer counts as the
    // top.
    EXPECT_EQ(manager->Push(WidgetName::CompositeShopsInGame, WidgetName::ScenePanel, true, true, false, false, false),
              shop);
    EXPECT_EQ(manager->nowStackSize(), 1);
    EXPECT_FALSE(Visible(tool));
    EXPECT_TRUE(Visible(scene));
    EXPECT_TRUE(sceneButton->choosed);
    EXPECT_FALSE(toolButton->choosed);
    EXPECT_TRUE(manager->CheckTopWidget(WidgetName::ScenePanel));
    EXPECT_FALSE(manager->CheckTopWidget(WidgetName::ToolPanel));

    // An id with a row of its own is pushed itself; None as the composite pushes the id alone.
    EXPECT_EQ(manager->Push(WidgetName::CompositeShopsInGame, WidgetName::LevelSelectPanel, true, true, false, false,
                            true)->m_id,
              WidgetName::LevelSelectPanel);
    EXPECT_EQ(manager->Push(WidgetName::None, WidgetName::PipeLevel, true, true, false, false, true)->m_id,
              WidgetName::PipeLevel);
    // The composite, LevelSelectPanel and PipeLevel make three.
    EXPECT_EQ(manager->nowStackSize(), 3);

    // The open tab refreshes its auto-update list every frame.
    const int before = Probe(tool)->updates;
    // The tool panel is hidden at this point and the composite lies under two others, yet the
    // count rises by one a frame, by 3 in three frames. The refresh follows the open tab's list
    // and not what is visible.
    world.Steps(3);
    EXPECT_EQ(Probe(tool)->updates, before + 3);
}

TEST_F(WidgetStackTest, CompositeTabsToggleAndReportAMissingTab) {
    using Varnel::Widget::CompositieWidget;
    auto* shop = dynamic_cast<CompositieWidget*>(
        manager->Push(WidgetName::CompositeShopsInGame, WidgetName::ScenePanel, true, true, false, false, false));
    ASSERT_NE(shop, nullptr);
    Widget* tool = shop->tabWidgets[0].tabWidget.Get();
    Widget* scene = shop->tabWidgets[1].tabWidget.Get();

    // GiftPanel is not a tab of this composite. The call must find its target before it closes the
    // open tab, or a wrong id would leave none open.
    shop->ChangeToWidget(WidgetName::GiftPanel, false, false);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "TabsPanel -> Didn't contain target widget :GiftPanel -> "));
    EXPECT_EQ(shop->currentElement.tabWidget.Get(), scene) << "the open tab stays";

    // Hiding the open tab's button opens the first tab whose button is active.
    shop->ToggleTabWidget(scene, false);
    // Scene was the open tab, so hiding its button also closes it, and the tool tab at index 0
    // takes its place.
    EXPECT_FALSE(shop->tabWidgets[1].tabButton->gameObject()->activeSelf());
    EXPECT_EQ(shop->currentElement.tabWidget.Get(), tool);
    world.RunFor(0.3);
    EXPECT_TRUE(Visible(tool));
    EXPECT_FALSE(Visible(scene));
    // Bringing the button back does not open its tab again: the button is active but not chosen,
    // and tool stays open.
    shop->ToggleTabWidget(scene, true);
    EXPECT_TRUE(shop->tabWidgets[1].tabButton->gameObject()->activeSelf());
    EXPECT_FALSE(shop->tabWidgets[1].tabButton->choosed);
    EXPECT_EQ(shop->currentElement.tabWidget.Get(), tool);

    // Elements sort by their buttons' sibling order.
    shop->tabWidgets[1].tabButton->transform()->SetAsFirstSibling();
    // The scene button is now the first sibling, so the order changes from tool, scene to scene,
    // tool. An index into tabWidgets does not stay with its tab after a sort, while the panel
    // pointers do.
    shop->SortTabWidgets();
    EXPECT_EQ(shop->tabWidgets[0].id, WidgetName::ScenePanel);
}

// The top panel is destroyed from outside, without a pop, so its entry stays in the stack and
// reads as null.
TEST_F(WidgetStackTest, TheStackSkipsDestroyedPanels) {
    Widget* below = PushOver(WidgetName::LevelSelectPanel);
    Widget* top = PushOver(WidgetName::ModesSelectPanel);
    world.RunFor(0.3);
    engine::Destroy(top->gameObject());
    world.Step();
    EXPECT_EQ(manager->GetTopWidget(), nullptr) << "a destroyed panel reads as absent";
    // The search has to step over the dead entry to reach the panel below. Both entries are gone
    // afterwards, which is why the size is 0 and not 1.
    manager->Pop(WidgetName::LevelSelectPanel, false);
    EXPECT_EQ(manager->nowStackSize(), 0);
    EXPECT_FALSE(below->m_isActive);
}

}  // namespace
}  // namespace widget_testing
