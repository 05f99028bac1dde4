// The reusable UI components: bars, property texts, two-state items, sprite fitting, page dots, and the small
// helpers (text cycler, object switches, the single guide, rotation loops, slot layout, door trigger).
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "core/page_select.h"
#include "core/time_manager.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/gfx/texture2d.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/physics/collider.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "ui/apply_layout.h"
#include "ui/change_text.h"
#include "ui/door_trigger.h"
#include "ui/game_object_set.h"
#include "ui/guider.h"
#include "ui/image_sprite_size_setter.h"
#include "ui/key_press_button.h"
#include "ui/page_point1.h"
#include "ui/process_bar.h"
#include "ui/property_displayer.h"
#include "ui/toggle_item.h"
#include "ui/ui_rotate_animation.h"
#include "ui/ui_tween.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;

// Exercises small UI components one at a time in a simulated world: a test builds objects in code,
// sets a component's fields directly, lets frames pass and reads back fields, rectangles, images
// or texts. The fixture owns the world, whose frames last 0.01 s, so waits are written in seconds
// and speeds can be checked by arithmetic. UiObject and MakeSprite supply objects with a UI
// rectangle and sprites with a known size and name. Time scales, locales and injected keys are
// global state, so the fixture destructor or the closing lines of a test put them back.
GameObject* UiObject(const std::string& name, engine::Transform* parent = nullptr) {
    return GameObject::CreateWithTransform<RectTransform>(name, parent);
}

// The texture's width and height are what the fitting and page dot tests later expect as sprite
// size, and the name lets a test tell which of two sprites an image shows.
std::shared_ptr<engine::ui::Sprite> MakeSprite(int w, int h, const std::string& name = "s") {
    auto s = engine::ui::Sprite::Create(std::make_shared<engine::gfx::Texture2D>(w, h));
    s->name = name;
    return s;
}

// GoogleTest builds a new fixture object for each test, so objects made in one world do not carry
// over into the next test. The two time scales are static and would carry over.
class UiComponentsTest : public ::testing::Test {
protected:
    // The destructor body runs before the world member is destroyed, so both scales are back at 1
    // while the world still exists. It also runs when a fatal assertion has left the test body
    // early.
    ~UiComponentsTest() override {
        engine::Time::timeScale = 1;
        TimeManager::SetScale(1);
    }
    // Static because it is called from the initializer of world, while the fixture is still being
    // built.
    static engine::testing::WorldOptions Options() {
        engine::testing::WorldOptions o;
        // At 100 units per second one frame moves 1 unit, so a tolerance of 1.5 units in the tests
        // below allows for being one frame off.
        o.frameSeconds = 0.01;
        return o;
    }
    engine::testing::World world{Options()};
};

// A value is divided by the unit, rounded with halves going to the even count, and multiplied
// back. With unit 0.001, 0.0025 is 2.5 units and becomes 2 (0.002), while 0.0035 is 3.5 units and
// becomes 4 (0.004).
TEST_F(UiComponentsTest, BarSnapsTargetsToItsUnitHalvesToEven) {
    auto* bar = GameObject::Create("Bar")->AddComponent<ProcessBar>();
    struct Case { float unit, value, target; };
    const Case cases[] = {
        {0.001f, 0.0025f, 0.002f}, {0.001f, 0.0035f, 0.004f}, {0.1f, 0.25f, 0.2f},
        {0.1f, 0.35f, 0.4f},       {0.0f, 0.0025f, 0.002f},   {-1.0f, 0.5f, 0.5f},
    };
    // One bar serves all the rows, so the unit must be set before the fill that is meant to use
    // it.
    for (const Case& c : cases) {
        bar->unit = c.unit;
        bar->Fill(c.value);
        EXPECT_FLOAT_EQ(bar->GetFillValue(), c.target) << c.unit << " " << c.value;
        // A unit of zero or less is replaced in the field itself by 0.001, which is why the row
        // with unit 0 snaps 0.0025 to 0.002 and the row with -1 leaves 0.5 as it is.
        if (c.unit <= 0) {
            EXPECT_FLOAT_EQ(bar->unit, 0.001f);
        }
    }
}

TEST_F(UiComponentsTest, BarShowsTheFirstValueAtOnceThenMovesOnRealTimeEvenWhilePaused) {
    GameObject* go = UiObject("Fuel");
    auto* slot = go->AddComponent<engine::ui::Image>();
    auto* bar = go->AddComponent<ProcessBar>();
    bar->slotImage = slot;
    // The shown part of the image runs from 0.2 to 0.8 while the value runs from 0 to 1: a value
    // of 0.5 gives 0.2 + 0.5 * 0.6 = 0.5, and a value of 1 gives 0.8.
    bar->fillAcountRange = {0.2f, 0.8f};
    GameObject* needle = GameObject::Create("Needle");
    bar->rotationIndicator = needle->transform();
    // Half way to -180 is -90 degrees, which the transform reads back as 270.
    bar->endEuler = {0, 0, -180};
    auto* group = go->AddComponent<engine::ui::CanvasGroup>();
    bar->canvasGroupAlphaIndication = group;
    bar->alphaValues = {1, 0};
    // The same image serves as fill and as colour target, so both effects are checked on one
    // component. Half way between the two colours is (0.5, 0.5, 0, 0.5), alpha included.
    bar->colorIndication = slot;
    bar->startColor = {1, 0, 0, 1};
    bar->endColor = {0, 1, 0, 0};
    // At 2 per second the later move from 0.5 to 1 takes 0.25 s. It is therefore unfinished after
    // 0.2 s and done after 0.26 s.
    bar->tweenMoveSpeed = 2;

    // No frame runs between this call and the checks below, so the first value has to reach the
    // image, group, colour and needle inside the call.
    bar->Fill(0.5f);
    EXPECT_FLOAT_EQ(bar->currentProces, 0.5f);
    EXPECT_FLOAT_EQ(slot->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_EQ(slot->color, engine::Color(0.5f, 0.5f, 0, 0.5f));
    EXPECT_NEAR(needle->transform()->localEulerAngles().z, 270, 1e-3);

    engine::Time::timeScale = 0;  // a paused game: the bar still moves
    bar->Fill(1);
    world.RunFor(0.2);
    EXPECT_LT(bar->currentProces, 1);
    world.RunFor(0.06);
    EXPECT_FLOAT_EQ(bar->currentProces, 1);
    EXPECT_FLOAT_EQ(slot->fillAmount, 0.8f);

    // Beyond 1 stays the target and shows as full; the lerp mode lands within one 10 ms frame at speed 100.
    bar->Fill(1.5f);
    bar->useLerp = true;
    bar->tweenMoveSpeed = 100;
    world.Step();
    EXPECT_FLOAT_EQ(bar->GetFillValue(), 1.5f);
    EXPECT_FLOAT_EQ(bar->currentProces, 1.5f);
    EXPECT_FLOAT_EQ(slot->fillAmount, 0.8f);

    bar->Fill(std::nanf(""));  // not a number: the bar keeps its value
    EXPECT_FLOAT_EQ(bar->GetFillValue(), 1.5f);
    // The static forms accept a null bar and a list with a null entry; the live bar in that list
    // must still receive its 0.25.
    ProcessBar::Fill(static_cast<ProcessBar*>(nullptr), 1);
    ProcessBar::Fill(std::vector<engine::Ref<ProcessBar>>{bar, nullptr}, 0.25f);
    EXPECT_FLOAT_EQ(bar->GetFillValue(), 0.25f);
}

TEST_F(UiComponentsTest, PropertyTextsIgnoreTheLocaleAndBarsShareTheFullValue) {
    // A facet with comma and point swapped and groups of three digits. It makes the C++ locale
    // hostile even on machines where none of the named locales below is installed.
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // A default-constructed locale is a copy of the current global one, so it has to be taken
    // before the global locale is replaced.
    const std::locale saved;
    // Copied into a string because a later setlocale call may overwrite the buffer the returned
    // pointer refers to.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_ALL, name)) break;  // a comma C locale too, where one is installed
    // The facet starts with a reference count of zero, so the locale owns it and deletes it with
    // its last copy.
    std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    struct Case { float value; const char* format; const char* text; };
    // The D formats drop the fraction towards zero (-7.9 gives -7) and pad with zeros to the given
    // width, while F1 rounds 1234.56 up to 1234.6. N0 groups with commas although the global facet
    // asks for points.
    const Case cases[] = {
        {73.9f, "D1", "73"}, {-7.9f, "D1", "-7"}, {7.0f, "D3", "007"}, {62.5f, "", "62.5"},
        {1234.56f, "F1", "1234.6"}, {1234567.0f, "N0", "1,234,567"}, {2.5f, "0.00", "2.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PropertyDisplayer::ValueToStringWithFormatCheck(c.value, c.format), c.text) << c.format;
    // The format letter counts in lower case as well.
    EXPECT_TRUE(PropertyDisplayer::RequireIntFormat("d2"));
    EXPECT_FALSE(PropertyDisplayer::RequireIntFormat("F1"));

    GameObject* go = UiObject("Speed");
    auto* d = go->AddComponent<PropertyDisplayer>();
    auto* text = UiObject("Now", go->transform())->AddComponent<engine::ui::Text>();
    auto* maxText = UiObject("Max", go->transform())->AddComponent<engine::ui::Text>();
    auto* bar = go->AddComponent<ProcessBar>();
    auto* maxBar = UiObject("MaxBar", go->transform())->AddComponent<ProcessBar>();
    d->currentInfoText = text;
    d->current = bar;
    d->maxInfoText = maxText;
    d->max = maxBar;
    d->headerStr = "Speed ";
    // The {0} in the trail is replaced by the full value, so the text is header, value and then
    // "/200".
    d->_trailStr = "/{0}";
    d->fullValue = 200;
    // The first argument feeds the current text and bar, the third the maximum ones. 73.9 / 200 is
    // 0.3695, which the bar snaps to 0.37; 150 / 200 is 0.75. Both divide by the same full value,
    // so the two bars can be compared by eye.
    d->Fill(73.9f, 0, 150);
    EXPECT_EQ(text->text(), "Speed 73/200");
    EXPECT_EQ(maxText->text(), "Speed 150/200");
    EXPECT_FLOAT_EQ(bar->GetFillValue(), 0.37f);
    EXPECT_FLOAT_EQ(maxBar->GetFillValue(), 0.75f);

    PropertyDisplayer::SetFullValue({d, nullptr}, 0);  // a full value of 0 fills nothing
    PropertyDisplayer::Fill({d}, 50);
    EXPECT_FLOAT_EQ(bar->GetFillValue(), 0);
    // A trail without a placeholder comes back unchanged.
    d->_trailStr = " km/h";
    EXPECT_EQ(d->trailStr(), " km/h");
    // The C++ locale goes back first because setting a named global locale also sets the C locale;
    // the saved C locale must have the last word. The checks above are non-fatal, so these lines
    // are reached even when one fails; a fatal assertion added above would skip them.
    std::locale::global(saved);
    std::setlocale(LC_ALL, savedC.c_str());
}

// The way is 100 units at 100 units per second, so the panel is near 50 after 0.5 s and has landed
// after 1.1 s. The end is compared exactly because the item must stop on its value and not
// overshoot.
TEST_F(UiComponentsTest, ToggleItemTravelsAtItsSpeedsAndReportsItsState) {
    GameObject* panel = UiObject("Drawer");
    auto* item = panel->AddComponent<ToggleItem>();
    item->tweenItemRoot = panel->transform();
    item->itemType = ToggleItem::ItemType::LocalPosition;
    item->showValue = {100, 0, 0};
    item->hideValue = {0, 0, 0};
    item->showSpeed = 100;
    item->Toggle(true);
    EXPECT_TRUE(item->inShowing);
    EXPECT_EQ(item->targetValue(), Vector3(100, 0, 0));
    world.RunFor(0.5);
    EXPECT_NEAR(panel->transform()->localPosition().x, 50, 1.5);
    world.RunFor(0.6);
    EXPECT_EQ(panel->transform()->localPosition(), Vector3(100, 0, 0));

    // Hiding with no hide speed of its own goes at the show speed; a faster hide speed counts when set.
    item->ToggleInverse();
    EXPECT_FLOAT_EQ(item->targetSpeed(), 100);
    world.RunFor(0.5);
    EXPECT_NEAR(panel->transform()->localPosition().x, 50, 1.5);
    // Changed in mid-travel: the remaining 50 units take 0.05 s at the new speed. At the old speed
    // 0.1 s would cover just 10 units, so the check below also shows that the speed is read while
    // moving.
    item->hideSpeed = 1000;
    world.RunFor(0.1);
    EXPECT_EQ(panel->transform()->localPosition(), Vector3(0, 0, 0));

    item->Toggle(true, true);  // lands in the call
    EXPECT_EQ(panel->transform()->localPosition(), Vector3(100, 0, 0));
    // State and position both change within the call, with no frame in between.
    item->SetToHideValue();
    EXPECT_FALSE(item->inShowing);
    EXPECT_EQ(panel->transform()->localPosition(), Vector3(0, 0, 0));
    // The list form skips the null entry, and its last argument again asks for landing at once.
    ToggleItem::Toggle(std::vector<engine::Ref<ToggleItem>>{item, nullptr}, true, true);
    EXPECT_EQ(item->nowValue(), Vector3(100, 0, 0));

    // The anchored type drives the UI rectangle; GetHideValue stores where it is now.
    item->itemType = ToggleItem::ItemType::AnchoredPosition3D;
    // No frame runs between placing the rectangle and storing it, so the item cannot have moved it
    // in the meantime.
    static_cast<RectTransform*>(panel->transform())->SetAnchoredPosition({-40, 30});
    item->GetHideValue();
    EXPECT_EQ(item->hideValue, Vector3(-40, 30, 0));
}

// Turning from 350 to 370 degrees at 10 degrees per second takes 2 s; the 250 frames below last
// 2.5 s and so include the time after arrival.
TEST_F(UiComponentsTest, ToggleItemTurnsSmoothlyThroughAFullCircle) {
    GameObject* wheel = GameObject::Create("Wheel");
    wheel->transform()->SetLocalEulerAngles({0, 0, 350});
    auto* item = wheel->AddComponent<ToggleItem>();
    item->tweenItemRoot = wheel->transform();
    item->itemType = ToggleItem::ItemType::LocalEulerAngle;
    item->showValue = {0, 0, 370};
    item->showSpeed = 10;
    // Set directly instead of through Toggle: the item moves towards the value this flag selects.
    item->inShowing = true;
    // One degree below the starting angle, so a small conversion error in the first reading does
    // not fail the first comparison.
    float last = 349;
    for (int i = 0; i < 250; ++i) {
        world.Step();
        EXPECT_GE(item->_cacheValue.z, last);  // never turns back although the transform reads 0..360
        last = item->_cacheValue.z;
    }
    // The item keeps its own unwrapped angle of 370, while the transform shows the same direction
    // as 10. Continuing from the transform's reading would make the angle jump at 360.
    EXPECT_FLOAT_EQ(item->_cacheValue.z, 370);
    EXPECT_NEAR(wheel->transform()->localEulerAngles().z, 10, 1e-3);
}

// The sprite is scaled by the tighter side and rounded to whole units. 200x100 in a 96x96 box is
// scaled by 0.48 to 96x48; 50x40 already fits and stays; doubled to 100x80 it becomes 96x76.8,
// rounded to 96x77. With the native flag the box is ignored.
TEST_F(UiComponentsTest, SpriteSizeSetterFitsIntoItsBoxWithoutEnlarging) {
    // Each sprite is then replaced by one twice its size, straight on the image.
    struct Case { Vector2 sprite; bool native; Vector2 size, sizeOfTwice; };
    const Case cases[] = {
        {{200, 100}, false, {96, 48}, {96, 48}}, {{50, 40}, false, {50, 40}, {96, 77}},
        {{300, 301}, false, {96, 96}, {96, 96}}, {{200, 100}, true, {200, 100}, {400, 200}},
    };
    for (const Case& c : cases) {
        GameObject* go = UiObject("Icon");
        // This size is the box. The setter keeps it in viewSize, because the rectangle itself is
        // overwritten by the fitted size: after 50x40, fitting into the rectangle would hold the
        // doubled sprite at 50x40 and not reach 96x77.
        static_cast<RectTransform*>(go->transform())->SetSizeDelta({96, 96});
        auto* img = go->AddComponent<engine::ui::Image>();
        auto* setter = go->AddComponent<ImageSpriteSizeSetter>();
        setter->setNativeSize = c.native;
        setter->SetSprite(MakeSprite(static_cast<int>(c.sprite.x), static_cast<int>(c.sprite.y)));
        EXPECT_EQ(setter->viewSize, Vector2(96, 96));
        EXPECT_EQ(img->rectTransform()->sizeDelta(), c.size) << c.sprite.x << "x" << c.sprite.y;
        // A sprite put on the image directly is fitted in the next frame.
        img->sprite = MakeSprite(static_cast<int>(c.sprite.x) * 2, static_cast<int>(c.sprite.y) * 2);
        world.Step();
        EXPECT_EQ(img->rectTransform()->sizeDelta(), c.sizeOfTwice);
        engine::Destroy(go);
    }
}

TEST_F(UiComponentsTest, PageDotsAppearAfterATenthOfASecondAndMarkTheCurrentPageWithinThem) {
    auto* pages = GameObject::Create("Pages")->AddComponent<PageSelect>();
    pages->maxPage = 3;
    GameObject* dots = UiObject("Dots");
    auto* p = dots->AddComponent<PagePoint1>();
    p->selector = pages;
    p->choosePoint = MakeSprite(20, 20, "on");
    p->noChoosePoint = MakeSprite(12, 12, "off");
    p->xDistance = 30;
    p->positionOffset = {-30, 5};
    // Five frames are 0.05 s, still short of the tenth of a second; the next wait brings the total
    // to 0.15 s.
    world.Steps(5);
    EXPECT_TRUE(p->points.empty());
    world.RunFor(0.1);
    ASSERT_EQ(p->points.size(), 3u);
    // The offset places the first dot and the distance is added per index, giving x = -30, 0 and
    // 30 at y = 5.
    for (int i = 0; i < 3; ++i) {
        engine::ui::Image* dot = p->points[static_cast<size_t>(i)].Get();
        EXPECT_EQ(dot->gameObject()->name(), "point" + std::to_string(i));
        EXPECT_EQ(dot->rectTransform()->anchoredPosition(), Vector2(-30 + 30.0f * static_cast<float>(i), 5));
    }
    // Reads the sprite names in dot order, so one comparison covers which dot is marked and that
    // the others are not. It needs all dots alive and carrying a sprite.
    auto chosen = [&] {
        std::vector<std::string> names;
        for (const auto& d : p->points) names.push_back(d.Get()->sprite->name);
        return names;
    };
    world.Step();
    EXPECT_EQ(chosen(), (std::vector<std::string>{"on", "off", "off"}));
    // Pages count from 0, so 7 lies past the last dot, index 2, which is marked in its place.
    pages->nowPage = 7;  // beyond the dots
    world.Step();
    EXPECT_EQ(chosen(), (std::vector<std::string>{"off", "off", "on"}));
    // A dot takes the size of the sprite it shows: 20x20 when marked, where the unmarked sprite is
    // 12x12.
    EXPECT_EQ(p->points[2].Get()->rectTransform()->sizeDelta(), Vector2(20, 20));
    pages->maxPage = 6;  // the dots were made once
    world.Step();
    EXPECT_EQ(p->points.size(), 3u);
}

TEST_F(UiComponentsTest, ChangeTextCyclesOnGameTimeAndFadesInOnRealTime) {
    // Makes the run repeatable. The checks themselves accept whichever text comes first.
    engine::Random::Seed(7);
    GameObject* go = UiObject("Tips");
    // Kept inactive until the list is filled, so the cycler does not start with an empty list.
    go->SetActive(false);
    auto* text = go->AddComponent<engine::ui::Text>();
    auto* cycler = go->AddComponent<ChangeText>();
    cycler->strs = {"A", "B", "C"};
    go->SetActive(true);
    world.Step();
    const std::string first = text->text();
    ASSERT_FALSE(first.empty());
    // One 0.01 s frame after the start the text is still nearly transparent; 0.6 s later it is
    // fully opaque.
    EXPECT_LT(text->color.a, 0.1f);
    world.RunFor(0.6);
    EXPECT_FLOAT_EQ(text->color.a, 1);
    world.RunFor(1.5);
    const std::string next = text->text();
    // The next text follows in list order and wraps around: A, B, C, then A again.
    EXPECT_EQ(next[0], first[0] == 'C' ? 'A' : first[0] + 1);

    // An empty list shows nothing and breaks nothing.
    GameObject* empty = UiObject("None");
    empty->AddComponent<engine::ui::Text>();
    empty->AddComponent<ChangeText>();
    // Longer than the time in which the filled list moved on above, so a change would have come
    // due here too.
    world.RunFor(2.5);
    EXPECT_EQ(empty->GetComponent<engine::ui::Text>()->text(), "");
}

TEST_F(UiComponentsTest, ObjectSwitchesAndTheSingleGuide) {
    GameObject* go = GameObject::Create("Popup");
    auto* set = go->AddComponent<GameObjectSet>();
    set->ToggleActive();
    EXPECT_FALSE(go->activeSelf());
    set->ToggleActive();
    // The reference reads as null once the object is destroyed, whereas the raw pointer could not
    // be tested after that.
    engine::Ref<GameObject> popup(go);
    // Called by name with the delay as an argument. At 1.4 s the object must still exist, at 1.6 s
    // it must be gone.
    engine::InvokeMethod(*set, "Destroy", engine::Value(1.5));
    world.RunFor(1.4);
    EXPECT_TRUE(popup.Get());
    world.RunFor(0.2);
    EXPECT_FALSE(popup.Get());

    // With the game stopped, the object must still disappear in the next frame, and the call must
    // bring the scale back to 1.
    TimeManager::SetScale(0);
    engine::Ref<GameObject> paused(GameObject::Create("PauseTip"));
    paused.Get()->AddComponent<GameObjectSet>()->DestroyRecovyTime();
    world.Step();
    EXPECT_FALSE(paused.Get());
    EXPECT_FLOAT_EQ(TimeManager::scale(), 1);

    // A newer guide removes the older one and takes its place as the shared instance.
    engine::Ref<GameObject> first(GameObject::Create("Guide1"));
    first.Get()->AddComponent<Guider>();
    GameObject* second = GameObject::Create("Guide2");
    auto* guide = second->AddComponent<Guider>();
    world.Step();
    EXPECT_FALSE(first.Get());
    EXPECT_EQ(Guider::instance.Get(), guide);
    int actions = 0;
    guide->SetAction([&] { ++actions; });
    // The click runs the stored action once and also removes the guide, so the shared instance
    // reads as null after the frame.
    guide->OnActionButtonClicked();
    world.Step();
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(Guider::instance.Get());
}

TEST_F(UiComponentsTest, RotationLoopRestsAfterEachGroupOfPassesOnRealTime) {
    GameObject* go = UiObject("Gift");
    go->SetActive(false);
    auto* rot = go->AddComponent<UIRotateAnimation>();
    rot->rotateList = {{0, 0, 20}, {0, 0, -20}, {0, 0, 90}};
    rot->timeList = {0.5f, 0.5f};  // the third rotation has no time: only two turns
    // One pass through both turns makes a group; a rest of duraTime seconds follows it. The turns
    // take 1 s together, so the index is 1 after about 0.56 s and back at 0, resting, after about
    // 1.06 s.
    rot->loopTimes = 1;
    rot->duraTime = 1;
    go->SetActive(true);
    world.Step();
    world.RunFor(0.55);
    EXPECT_EQ(rot->index, 1);
    world.RunFor(0.5);
    EXPECT_EQ(rot->index, 0);
    EXPECT_EQ(rot->loopTime, 0);
    engine::Time::timeScale = 0.5;  // the rest is on real time, the turns on game time
    const float restingAt = go->transform()->localEulerAngles().z;
    // About 1.96 s after the start the 1 s rest has not quite ended. The angle is compared with
    // the one read earlier, so no particular resting angle is assumed.
    world.RunFor(0.9);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, restingAt, 1e-3);
    world.RunFor(0.6);  // rest over, turning at half speed
    // The turn has had about 0.56 s of real time but just 0.28 s of game time, short of its 0.5 s.
    // At full speed the index would be 1 by now.
    EXPECT_EQ(rot->index, 0);
    world.RunFor(1.0);
    // Another real second adds 0.5 s of game time, about 0.78 s in all, so the second turn is
    // under way.
    EXPECT_EQ(rot->index, 1);
}

// The inactive item uses up no slot, so the single slot goes to First, which takes over its
// position and pivot. Extra finds no slot left and keeps its place at (7, 7).
TEST_F(UiComponentsTest, LayoutFillsSlotsWithActiveItemsAndLeavesTheRest) {
    GameObject* slotA = UiObject("SlotA");
    static_cast<RectTransform*>(slotA->transform())->SetAnchoredPosition({100, 50});
    static_cast<RectTransform*>(slotA->transform())->SetPivot({0, 1});
    GameObject* hidden = UiObject("Hidden");
    hidden->SetActive(false);
    GameObject* first = UiObject("First");
    GameObject* extra = UiObject("Extra");
    static_cast<RectTransform*>(extra->transform())->SetAnchoredPosition({7, 7});
    auto* layout = GameObject::Create("Layout")->AddComponent<ApplyLayout>();
    layout->items = {hidden, first, extra};
    layout->layouts = {static_cast<RectTransform*>(slotA->transform())};
    world.Step();
    auto* rect = static_cast<RectTransform*>(first->transform());
    EXPECT_EQ(rect->anchoredPosition(), Vector2(100, 50));
    EXPECT_EQ(rect->pivot(), Vector2(0, 1));
    EXPECT_EQ(static_cast<RectTransform*>(extra->transform())->anchoredPosition(), Vector2(7, 7));
}

// The handlers are called directly, so no physics step is involved. The door counts colliders:
// CarA leaving brings num from 2 to 1 and the tween stays shown, and CarB leaving brings it to 0
// and hides it.
TEST_F(UiComponentsTest, DoorStaysOpenWhileAnyColliderIsInside) {
    GameObject* sign = UiObject("Sign");
    auto* tween = sign->AddComponent<Varnel::Widget::UITween>();
    auto* door = GameObject::Create("Door")->AddComponent<DoorTrigger>();
    door->uitween = tween;
    auto* a = GameObject::Create("CarA")->AddComponent<engine::BoxCollider>();
    auto* b = GameObject::Create("CarB")->AddComponent<engine::BoxCollider>();
    door->OnTriggerEnter(*a);
    EXPECT_TRUE(tween->isShow);
    door->OnTriggerEnter(*b);
    door->OnTriggerExit(*a);
    EXPECT_TRUE(tween->isShow);
    EXPECT_EQ(door->num, 1);
    door->OnTriggerExit(*b);
    EXPECT_FALSE(tween->isShow);
}

TEST_F(UiComponentsTest, KeyPressesItsButtonOncePerPressOnlyWhileTheButtonCanBePressed) {
    GameObject* go = UiObject("PauseButton");
    go->AddComponent<engine::ui::Image>();
    auto* button = go->AddComponent<engine::ui::Button>();
    int presses = 0;
    button->onClick.AddListener([&] { ++presses; });
    go->AddComponent<KeyPressButton>()->key = "P";
    // Holds the key over two frames and then gives the release a frame of its own, so the next row
    // starts with the key up.
    auto press = [&](engine::KeyCode key) {
        engine::Input::InjectKey(key, true);
        world.Step();
        world.Step();  // held: still one press
        engine::Input::InjectKey(key, false);
        world.Step();
    };
    struct Case {
        const char* what;
        engine::KeyCode key;
        bool interactable, active;
        int expected;
    };
    const Case cases[] = {{"P on a pressable button", engine::KeyCode::P, true, true, 1},
                          {"another key", engine::KeyCode::O, true, true, 0},
                          {"not interactable", engine::KeyCode::P, false, true, 0},
                          {"hidden", engine::KeyCode::P, true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one button and one counter, so the count starts again from zero before
        // the row's state is set.
        presses = 0;
        button->interactable = c.interactable;
        go->SetActive(c.active);
        press(c.key);
        EXPECT_EQ(presses, c.expected);
    }
    // Injected key state is static and would otherwise reach the tests that run after this one.
    engine::Input::ResetForTests();
}

}  // namespace
