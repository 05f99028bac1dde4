// The menu navigation buttons: the back button's order of actions and double-click guard, the open/close
// panel button, putting every panel aside and back, and the conflict switch.
#include <string>

#include "core/loading.h"
#include "engine/core/time.h"
#include "engine/scene/scenes.h"
#include "engine/ui/button.h"
#include "ui/navigation_buttons.h"
#include "ui/widget_fixture.h"

namespace {

using namespace widget_testing;

// The put-aside records and the requested scene name are static, so they outlive a test. They are
// cleared before each test, after the base fixture has set up, and the records once more before
// the base tears down. The scene list points at the rule fixtures, so names such as "Garage" are
// looked up there and not in the game's own list.
class NavigationButtonsTest : public WidgetStackTest {
protected:
    void SetUp() override {
        WidgetStackTest::SetUp();
        WidgetPopAndCacheButton::cacheWidgets().clear();
        Loading::loadName.clear();
        engine::Scenes::SetBuildListPath(std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "rules" /
                                         "scenes" / "build.json");
    }
    void TearDown() override {
        WidgetPopAndCacheButton::cacheWidgets().clear();
        WidgetStackTest::TearDown();
    }
    // Gives a push or close one second of frames to finish. A test that looks at the stack right
    // after a click may still see the state before it.
    void Settle() { world.RunFor(1.0); }
};

TEST_F(NavigationButtonsTest, BackClosesTheTopThenRestoresTheCacheThenLeavesForItsScene) {
    PushOver(WidgetName::LevelSelectPanel);
    PushOver(WidgetName::PipeLevel);
    Settle();
    const std::string garage = "Garage";
    EXPECT_TRUE(MainBackButton::NeedBackButton(""));
    // A scene name is given on each of these calls, yet it is not used while a panel can be
    // closed: the two-panel stack just drops to one.
    EXPECT_TRUE(MainBackButton::OnBackAction(nullptr, garage));
    Settle();
    ASSERT_EQ(Stack().size(), 1u);
    EXPECT_EQ(Stack()[0]->Id(), WidgetName::LevelSelectPanel);

    // Put aside: the stack empties, the back button reopens the panel.
    WidgetPopAndCacheButton::CacheWidgets();
    Settle();
    EXPECT_EQ(Stack().size(), 0u);
    EXPECT_EQ(WidgetPopAndCacheButton::cacheWidgetCount(), 1);
    EXPECT_TRUE(MainBackButton::OnBackAction(nullptr, garage));
    Settle();
    ASSERT_EQ(Stack().size(), 1u);
    EXPECT_EQ(WidgetPopAndCacheButton::cacheWidgetCount(), 0);
    EXPECT_EQ(Loading::loadName, "");

    // Empties the stack without going through the back button. With no records held either, the
    // scene name is the only thing left for the back action, and without a name it returns false
    // and the button isn't needed.
    manager->Pop(false);
    Settle();
    EXPECT_FALSE(MainBackButton::NeedBackButton(""));
    EXPECT_FALSE(MainBackButton::OnBackAction(nullptr, ""));
    EXPECT_TRUE(MainBackButton::OnBackAction(nullptr, garage));
    EXPECT_EQ(Loading::loadName, "Garage");
}

// The first click is accepted at 0 s, the second ignored at 0.5 s and the third accepted at 1.1 s,
// so the guard lasts longer than 0.5 s and at most 1.1 s. The stack goes 2, 1, 0: the ignored
// click closes nothing, neither at once nor later.
TEST_F(NavigationButtonsTest, ASecondBackClickWithinTheIntervalIsIgnored) {
    auto* back = engine::GameObject::Create("Back")->AddComponent<MainBackButton>();
    PushOver(WidgetName::LevelSelectPanel);
    PushOver(WidgetName::PipeLevel);
    Settle();
    ASSERT_EQ(Stack().size(), 2u);
    back->OnBackClick();
    world.RunFor(0.5);
    back->OnBackClick();
    EXPECT_TRUE(world.log().Contains("Ignore Double Click"));
    world.RunFor(0.6);
    EXPECT_EQ(Stack().size(), 1u);
    back->OnBackClick();  // 1.1 s after the first accepted click
    Settle();
    EXPECT_EQ(Stack().size(), 0u);
}

TEST_F(NavigationButtonsTest, APanelButtonOpensThenClosesItsPanelAfterItsDelay) {
    engine::GameObject* go = engine::GameObject::Create("Open");
    auto* click = go->AddComponent<engine::ui::Button>();
    auto* button = go->AddComponent<WidgetButton>();
    button->widgetData.id = WidgetName::SettingPanel;
    world.Step();
    click->Press();
    world.RunFor(0.1);
    EXPECT_EQ(Stack().size(), 0u);  // the action waits 0.3 s
    engine::Time::timeScale = 0;    // and runs on unscaled time
    // Only 0.1 s of scaled time has passed and no more will come, so a delay on game time would
    // never end. On unscaled time 0.1 + 0.4 = 0.5 s is past the 0.3 s.
    world.RunFor(0.4);
    ASSERT_EQ(Stack().size(), 1u);
    EXPECT_TRUE(WidgetButton::CheckTopWidget(WidgetName::SettingPanel));
    click->Press();
    // Time is still frozen, so closing the panel must not depend on game time either.
    world.RunFor(1.0);
    EXPECT_EQ(Stack().size(), 0u);
}

TEST_F(NavigationButtonsTest, CachingThreePanelsRestoresThemInOrder) {
    PushOver(WidgetName::LevelSelectPanel);
    PushOver(WidgetName::PipeLevel);
    PushOver(WidgetName::NewsPanel);
    Settle();
    WidgetPopAndCacheButton::CacheWidgets();
    Settle();
    ASSERT_EQ(WidgetPopAndCacheButton::cacheWidgetCount(), 3);
    // Records run from bottom to top, while the stack's index 0 is the top. Pushing them back in
    // record order therefore rebuilds the same stack, with LevelSelectPanel again at index 2.
    EXPECT_EQ(WidgetPopAndCacheButton::cacheWidgets()[0].id, WidgetName::LevelSelectPanel);
    EXPECT_FALSE(WidgetPopAndCacheButton::cacheWidgets()[0].lastInteractive);  // nothing below the bottom one
    // With false the call only tells that records are held; they stay, which the refused second
    // caching below relies on. With true it pushes them back and empties the list.
    EXPECT_TRUE(WidgetPopAndCacheButton::CheckPushCacheWidgets(false));
    WidgetPopAndCacheButton::CacheWidgets();  // again, with records held: an error, nothing to add
    EXPECT_TRUE(world.log().Contains("Already Cache widgets before"));
    EXPECT_TRUE(WidgetPopAndCacheButton::CheckPushCacheWidgets(true));
    Settle();
    ASSERT_EQ(Stack().size(), 3u);
    EXPECT_EQ(Stack()[0]->Id(), WidgetName::NewsPanel);
    EXPECT_EQ(Stack()[2]->Id(), WidgetName::LevelSelectPanel);
    EXPECT_EQ(WidgetPopAndCacheButton::cacheWidgetCount(), 0);
}

TEST_F(NavigationButtonsTest, ConflictDetectWantsTheListedPanelOnTopOrAnywhere) {
    auto* detect = engine::GameObject::Create("Detect")->AddComponent<WidgetConflictDetect>();
    engine::GameObject* shown = engine::GameObject::Create("Shown");
    engine::GameObject* inverse = engine::GameObject::Create("Inverse");
    detect->setActiveItems = {shown};
    detect->setInverseActiveItems = {inverse};
    detect->conflictWidgets = {WidgetName::LevelSelectPanel};
    world.Step();
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(inverse->activeSelf());
    PushOver(WidgetName::LevelSelectPanel);
    world.Step();
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_TRUE(inverse->activeSelf());
    PushOver(WidgetName::PipeLevel);  // listed panel under another one
    world.Step();
    EXPECT_TRUE(detect->CheckAvailable());
    // By default only the top panel counts, so the listed panel under PipeLevel is no conflict.
    // Without that demand its presence at any depth is one.
    detect->requireTopWidget = false;
    EXPECT_FALSE(detect->CheckAvailable());
}

}  // namespace
