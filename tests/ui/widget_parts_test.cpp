// The pieces around the panel stack: the panel table asset, WidgetName text, the push record, the manager
// singleton and its parent, and ThreeStateButton.
#include <filesystem>
#include <fstream>

#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "ui/three_state_button.h"
#include "ui/widget_data.h"
#include "ui/widget_fixture.h"
#include "ui/widget_push_data.h"

namespace widget_testing {
namespace {

using Varnel::Widget::WidgetPushData;

// A value without a name prints as its decimal number: 2 gives "2" and 99 gives "99". The last
// three cases reach such values by casting raw numbers to the enum.
TEST(WidgetNameText, NamedValuesPrintTheirNameAndReservedOnesTheirNumber) {
    struct Case {
        WidgetName id;
        const char* text;
    };
    const Case cases[] = {
        {WidgetName::None, "None"},
        {WidgetName::SettingPanel, "SettingPanel"},
        {WidgetName::MissionPanel, "MissionPanel"},
        {static_cast<WidgetName>(2), "2"},
        {static_cast<WidgetName>(24), "24"},
        {static_cast<WidgetName>(99), "99"},
    };
    for (const Case& c : cases) EXPECT_EQ(Varnel::Widget::ToString(c.id), c.text);
    // IsNamed is what tells a reserved number from a named value. The same 17 used as an Id in the
    // table test below still reads as a row, so reading a table does not rely on this check.
    EXPECT_FALSE(Varnel::Widget::IsNamed(static_cast<WidgetName>(17)));
    EXPECT_TRUE(Varnel::Widget::IsNamed(WidgetName::OutletsTipPanel));
}

// Six rows go in and three come out. Messages count the input rows from 0: #1 fails on its name,
// #3 on a numeric path and #4 on the key "colour". The rows that are left close up, so
// SettingPanel is at index 0, 17 at 1 and the good DailyPanel at 2. An index into the table is
// therefore not the row number a message gives.
TEST(WidgetDatabaseAsset, ReadsRowsAndLeavesOutBadOnesNamingFileAndRow) {
    engine::testing::World world;
    auto table = WidgetDatabase::Parse(R"({"database": [
        {"Id": "SettingPanel", "perfabPath": "UI/Setting", "PoolOnLoad": true, "dialogWidget": true},
        {"Id": "NoSuchPanel", "perfabPath": "UI/X"},
        {"Id": 17, "perfabPath": "UI/Reserved"},
        {"Id": "DailyPanel", "perfabPath": 3},
        {"Id": "GiftPanel", "colour": "red"},
        {"Id": "DailyPanel", "perfabPath": "UI/Daily"}
    ]})", "test.asset.json");
    // ASSERT rather than EXPECT, because the lines below dereference the table and index into its
    // rows.
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->COUNT(), 3);
    EXPECT_EQ(table->GameUI(0)->perfabPath, "UI/Setting");
    EXPECT_TRUE(table->GameUI(0)->PoolOnLoad);
    EXPECT_TRUE(table->GameUI(0)->dialogWidget);
    EXPECT_EQ(table->GameUI(1)->Id, static_cast<WidgetName>(17)) << "a reserved number reads (the content check refuses it)";
    // Input row #3 has the same Id but was left out, so the look-up reaches the later, valid row.
    // That row gives no PoolOnLoad, and the missing flag reads as false.
    EXPECT_EQ(table->Find(WidgetName::DailyPanel)->perfabPath, "UI/Daily");
    EXPECT_FALSE(table->Find(WidgetName::DailyPanel)->PoolOnLoad);
    // With three rows the valid indices are 0 to 2. An index on either side gives null, not a
    // fault.
    EXPECT_EQ(table->GameUI(3), nullptr);
    EXPECT_EQ(table->GameUI(-1), nullptr);
    for (const char* row : {"row #1", "row #3", "row #4"})
        EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, std::string("test.asset.json: ") + row)) << row;
    EXPECT_TRUE(world.log().Contains("unknown enum name \"NoSuchPanel\""));

    // Old lines go first, so the next check can only be met by the parse that follows it.
    world.log().Clear();
    // Text that is not JSON gives no table, while a valid object without a "database" list gives a
    // table of zero rows. A caller has to handle null and empty as two different results.
    EXPECT_EQ(WidgetDatabase::Parse("{\"database\": [", "broken.asset.json"), nullptr);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Panel table broken.asset.json is not JSON"));
    auto empty = WidgetDatabase::Parse("{}", "empty.asset.json");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->COUNT(), 0) << "no list: an empty table";
}

// The paths run against the names on purpose: sorting by path would give DailyPanel, SettingPanel,
// ChangePositionAnimation, AchievementPanel. The expected order therefore shows that the printed
// name of the Id is the sort key.
TEST(WidgetDatabaseAsset, AuthoringOperationsEditAndSortTheRows) {
    engine::testing::World world;
    WidgetDatabase table;
    table.Add({WidgetName::SettingPanel, "B", false, false});
    table.Add({WidgetName::DailyPanel, "A", true, false});
    table.Add({WidgetName::ChangePositionAnimation, "C", false, false});
    table.Add({WidgetName::AchievementPanel, "D", false, false});
    table.SortAlphabeticallyAtoZ();
    std::vector<WidgetName> order;
    for (const WidgetData& r : table.GetDatabase()) order.push_back(r.Id);
    EXPECT_EQ(order, (std::vector<WidgetName>{WidgetName::AchievementPanel, WidgetName::ChangePositionAnimation,
                                              WidgetName::DailyPanel, WidgetName::SettingPanel}));
    // Remove looks for a matching row, not just a matching Id. The first call finds its row and
    // takes four rows to three; the second has the right Id with another path, so SettingPanel
    // stays.
    table.Remove({WidgetName::DailyPanel, "A", true, false});
    table.Remove({WidgetName::SettingPanel, "not the path", false, false});  // no such row
    EXPECT_EQ(table.COUNT(), 3);
    // The rows are now AchievementPanel, ChangePositionAnimation, SettingPanel. Index 0 takes the
    // first away; index 7 is past the end, so it logs an error and removes nothing, which leaves
    // two rows with ChangePositionAnimation in front.
    table.RemoveAt(0);
    table.RemoveAt(7);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "no row at index 7"));
    EXPECT_EQ(table.COUNT(), 2);
    EXPECT_EQ(table.GameUI(0)->Id, WidgetName::ChangePositionAnimation);
}

// The text holds the composite id, the panel id and three flags, the second of them lastActive.
// Two of the flags passed in are true but a single True is printed, so the text does not show the
// whole record.
TEST(WidgetPushRecord, PrintsItsFiveFieldsAndPushesOnTheSceneManager) {
    // This constructor takes no composite id; the field stays None until it is set by hand, as
    // below.
    WidgetPushData data(WidgetName::DailyPanel, true, false, false, false, true);
    EXPECT_EQ(data.ToString(), "None, DailyPanel, True, False, False");
    data.compositieId = WidgetName::CompositeShopsInGame;
    data.lastActive = true;
    EXPECT_EQ(data.ToString(), "CompositeShopsInGame, DailyPanel, True, True, False");

    // Printing needs no world, but pushing does. This one holds no WidgetManager, so Push has
    // nowhere to open the panel, logs the id and returns null.
    engine::testing::World world;
    EXPECT_EQ(WidgetPushData(WidgetName::LevelSelectPanel, true, true, false, false, true).Push(), nullptr);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "No WidgetManager in the scene to open LevelSelectPanel"));
}

TEST_F(WidgetStackTest, PushRecordsOpenTheirPanelsInOrder) {
    const WidgetPushData level(WidgetName::LevelSelectPanel, true, true, false, false, true);
    // The record is given no manager. It finds the one in the scene, here the fixture's, which is
    // why the stack checks below can read that manager.
    Widget* pushed = level.Push();
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->m_id, WidgetName::LevelSelectPanel);
    // The cast picks the overload that takes a pointer to a record. A null record opens nothing
    // and gives null.
    EXPECT_EQ(manager->Push(static_cast<const WidgetPushData*>(nullptr)), nullptr);
    // The records are pushed in list order, so the last one ends on top. The stack goes from
    // LevelSelectPanel alone to PipeLevel over it, then ModesSelectPanel over both: three entries,
    // with index 0 the newest.
    manager->PushWidgets(std::vector<WidgetPushData>{{WidgetName::PipeLevel, false, true, false, false, true},
                                                     {WidgetName::ModesSelectPanel, false, true, true, false, false}});
    ASSERT_EQ(manager->nowStackSize(), 3);
    EXPECT_EQ(manager->GetWidget(0)->m_id, WidgetName::ModesSelectPanel);
    EXPECT_EQ(manager->GetWidget(1)->m_id, WidgetName::PipeLevel);
    EXPECT_TRUE(Interactable(manager->GetWidget(1))) << "the second record keeps the one below interactive";
    // No frame runs between this push and the checks, so the panel has to be at full alpha when
    // the call returns.
    Widget* quiet = manager->SetPushOver(WidgetName::DailyPanel, true, false, false);
    EXPECT_FALSE(Tweening(quiet)) << "no tweens";
    EXPECT_FLOAT_EQ(Alpha(quiet), 1.0f);
}

TEST_F(WidgetStackTest, ASecondManagerDestroysItselfAndInstanceFindsTheSceneOne) {
    // A Ref turns false once its object is destroyed. A raw pointer could not show that the
    // duplicate has gone.
    const engine::Ref<engine::GameObject> second = engine::GameObject::Create("SecondManager");
    second->AddComponent<WidgetManager>();
    // The duplicate's destruction takes effect by the end of this frame; the Ref is read after it.
    world.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(WidgetManager::Instance(), manager);
    EXPECT_EQ(manager->m_parent.Get(), canvasObject->transform());

    // From the next step on the fixture's manager pointer is stale, so the rest of the test goes
    // through Instance and the new manager. Instance must not hold on to the destroyed one, or the
    // new manager would not be found.
    engine::Destroy(manager->gameObject());
    world.Step();
    EXPECT_EQ(WidgetManager::Instance(), nullptr) << "a destroyed manager counts as absent; none is created";
    WidgetManager* next = engine::GameObject::Create("NextManager")->AddComponent<WidgetManager>();
    EXPECT_EQ(WidgetManager::Instance(), next);
}

// A plain TEST with a world of its own, because the set-up of WidgetStackTest creates a tagged
// canvas. The log is checked straight after AddComponent, so the manager looks for its parent
// while it is being added, before any push.
TEST(WidgetManagerParent, WithoutAParentCanvasItLogsAndPlacesPanelsAtTheSceneRoot) {
    engine::testing::World world;
    engine::Resources::SetRoot(FixtureRoot());
    auto* manager = engine::GameObject::Create("WidgetManager")->AddComponent<WidgetManager>();
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error,
                                       "<color=red>Create new tag Parent & assign it to Canvas(parent):</color>"));
    // The missing parent is no reason to refuse a push: the panel opens, and its null parent means
    // it stands at the root of the scene.
    Widget* panel = manager->Push(WidgetName::LevelSelectPanel, true, true, false, false, true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform()->parent(), nullptr);
}

// Manager and canvas come from one template here. The manager can thus find its parent even where
// the canvas comes after it, which differs from the fixture, where the canvas is finished first.
TEST(WidgetManagerParent, AManagerBuiltWithItsSceneFindsTheCanvasTaggedParentWhereverItIs) {
    engine::testing::World world;
    engine::Resources::SetRoot(FixtureRoot());
    engine::GameObject* ui = engine::Instantiate(engine::Resources::Load<engine::Template>("Menus/MenuUI"));
    ASSERT_NE(ui, nullptr);
    WidgetManager* manager = WidgetManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->m_parent.Get(), nullptr) << "the canvas after the manager exists when it is created";
    EXPECT_EQ(manager->m_parent->name(), "UICanvas");
    EXPECT_FALSE(world.log().ContainsAt(engine::LogLevel::Error, ""));
}

// The cut-off table is written to the world's own data directory, so the shared fixture resources
// stay as they are. The root is set before the manager exists, so the manager reads this file
// whenever it loads its table.
TEST(WidgetManagerTable, AnUnreadableTableNamesTheIdAndOpensNothing) {
    engine::testing::World world;
    const std::filesystem::path root = world.dataDir() / "resources";
    std::filesystem::create_directories(root);
    std::ofstream(root / "WidgetDatabase.asset.json") << "{\"database\": [";
    engine::Resources::SetRoot(root);
    auto* manager = engine::GameObject::Create("WidgetManager")->AddComponent<WidgetManager>();
    // A table that cannot be read acts like one without the row: Push gives null, logs the same
    // message as for an id that has no row, and leaves the stack empty.
    EXPECT_EQ(manager->Push(WidgetName::SettingPanel, true, true, false, false, true), nullptr);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Widget template entry not found: SettingPanel"));
    EXPECT_EQ(manager->nowStackSize(), 0);
}

// The object has neither a CanvasGroup nor a tween. Show and Hide still switch it on and off at
// once; what is left out is the change of its input state.
TEST(WidgetPanel, WithoutACanvasGroupItLogsANoteAndSkipsTheInputChange) {
    engine::testing::World world;
    auto* go = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("Bare");
    auto* w = go->AddComponent<Widget>();
    w->Hide(false);
    EXPECT_FALSE(go->activeSelf());
    w->Show(true);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(w->m_isActive);
    EXPECT_TRUE(world.log().Contains("Attach a CanvasGroup to the panel object:</color> Bare"));
    // The listeners are added after the first Hide and Show, so those are not counted. SetHide and
    // SetShow then raise one event each, giving 1 and 1.
    int shows = 0, hides = 0;
    w->OnShow.AddListener([&] { ++shows; });
    w->OnHide.AddListener([&] { ++hides; });
    w->SetHide();
    w->SetShow();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(hides, 1);
}

// A tweened hide normally leaves the switch-off to the end of the tween. Here no tween starts, so
// no end will come, and Hide has to switch the panel off itself or it would stay visible.
TEST(WidgetPanel, AHideWhoseOwnTweenHasNothingToAnimateSwitchesThePanelOffAtOnce) {
    engine::testing::World world;
    auto* go = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("NoFill");
    go->AddComponent<engine::ui::CanvasGroup>();
    auto* tween = go->AddComponent<UITween>();
    tween->tweenType = Varnel::Widget::UITweenType::FillAmount;  // no image to fill: no tween, no end
    auto* w = go->AddComponent<Widget>();
    w->Show(true);
    EXPECT_TRUE(go->activeSelf());
    w->Hide(true);
    EXPECT_FALSE(go->activeSelf());
    // The callback must not stay behind either: a later tween on the same component could run the
    // end of this hide after the panel has been shown again.
    EXPECT_FALSE(static_cast<bool>(tween->OverCallBack));
}

// A button with the authoring children: "SelectedImage", "RedPoint" (an image) and an unselected look.
struct ButtonParts {
    ThreeStateButton* button = nullptr;
    engine::GameObject* selected = nullptr;
    engine::GameObject* unselected = nullptr;
    // Two separate switches act on the dot: SetChoosed turns this image on and off, while SetLight
    // and SetResPoint switch the object that carries it.
    engine::ui::Image* dot = nullptr;
};

// Builds a full button for the look tests. The returned pointers do not own anything, so they go
// stale when the button's object or the world is destroyed.
ButtonParts MakeButton(const std::string& name) {
    using engine::GameObject;
    using engine::ui::RectTransform;
    ButtonParts p;
    GameObject* go = GameObject::CreateWithTransform<RectTransform>(name);
    go->AddComponent<engine::ui::Image>();
    go->AddComponent<engine::ui::Button>();
    p.selected = GameObject::CreateWithTransform<RectTransform>("SelectedImage", go->transform());
    p.unselected = GameObject::CreateWithTransform<RectTransform>("Normal", go->transform());
    p.dot = GameObject::CreateWithTransform<RectTransform>("RedPoint", go->transform())->AddComponent<engine::ui::Image>();
    // Added last, since the component fills its button, dot and selected slots itself from what is
    // already on the object and its children. Added earlier, it would find the parts missing.
    p.button = go->AddComponent<ThreeStateButton>();
    // The unselected look is not found that way and has to be assigned.
    p.button->unSelectedObj = p.unselected;
    return p;
}

TEST(ThreeStateButtonLook, ChosenLookDotAndAuthoringDefaults) {
    engine::testing::World world;
    ButtonParts p = MakeButton("Daily");
    EXPECT_EQ(p.button->_button.Get(), p.button->GetComponent<engine::ui::Button>());
    EXPECT_EQ(p.button->redPoint.Get(), p.dot);
    EXPECT_EQ(p.button->selectedObj.Get(), p.selected);

    // Choosing swaps the two looks and turns off the dot's image, but leaves the dot's object
    // alone. Taking the choice back restores all three.
    p.button->SetChoosed(true);
    EXPECT_TRUE(p.button->choosed);
    EXPECT_TRUE(p.selected->activeSelf());
    EXPECT_FALSE(p.unselected->activeSelf());
    EXPECT_FALSE(p.dot->enabled()) << "the dot's image is off while chosen";
    p.button->SetChoosed(false);
    EXPECT_FALSE(p.selected->activeSelf());
    EXPECT_TRUE(p.unselected->activeSelf());
    EXPECT_TRUE(p.dot->enabled());

    // SetLight and SetResPoint work on the same flag, the active state of the dot's object, so the
    // second call undoes the first.
    p.button->SetLight(false);
    EXPECT_FALSE(p.dot->gameObject()->activeSelf());
    p.button->SetResPoint(true);
    EXPECT_TRUE(p.dot->gameObject()->activeSelf());

    // Without slots nothing fails.
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<ThreeStateButton>();
    bare->SetChoosed(true);
    bare->SetLight(true);
    bare->SetResPoint(false);
    EXPECT_TRUE(bare->choosed);
}

// The list mixes two kinds of missing button: an empty entry, and one whose object is destroyed
// after the list was built. Both must be skipped without stopping the loop, since B comes after
// the empty entry.
TEST(ThreeStateButtonLook, ListFormsSkipMissingButtons) {
    engine::testing::World world;
    ButtonParts a = MakeButton("A");
    ButtonParts b = MakeButton("B");
    ButtonParts gone = MakeButton("Gone");
    const std::vector<engine::Ref<ThreeStateButton>> list{a.button, nullptr, b.button, gone.button};
    // Destroyed at once, with no frame in between, so the last entry is already dead when the list
    // is used.
    engine::DestroyImmediate(gone.button->gameObject());
    ThreeStateButton::SetChoosed(list, true);
    EXPECT_TRUE(a.button->choosed && b.button->choosed);
    // This form takes the value first and the buttons after it. B is not listed, so it stays
    // chosen.
    ThreeStateButton::SetChoosed(false, {a.button, nullptr});
    EXPECT_FALSE(a.button->choosed);
    EXPECT_TRUE(b.button->choosed);
    ThreeStateButton::SetLight(list, false);
    EXPECT_FALSE(a.dot->gameObject()->activeSelf() || b.dot->gameObject()->activeSelf());
    // Only B is lit again here; A's dot stays off until the whole list is set two calls later.
    ThreeStateButton::SetLight(true, {b.button});
    EXPECT_TRUE(b.dot->gameObject()->activeSelf());
    ThreeStateButton::SetResPoint(list, true);
    EXPECT_TRUE(a.dot->gameObject()->activeSelf());
}

}  // namespace
}  // namespace widget_testing
