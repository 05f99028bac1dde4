// The menu list widgets: the paged button grid, the drag-to-page swiper, the toggle mirror, the press swell and
// the fixed-resolution orthographic camera.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/button_scale_tween.h"
#include "core/game_data_extensions.h"
#include "core/level_list_maker.h"
#include "core/main.h"
#include "core/onoff.h"
#include "core/ortho_camera_setter.h"
#include "core/page_select.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/data_tables.h"
#include "engine/render/camera.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/toggle.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::RectTransform;

GameObject* UiObject(const std::string& name, engine::Transform* parent = nullptr) {
    return GameObject::CreateWithTransform<RectTransform>(name, parent);
}
// Valid just for objects made with UiObject, because the cast to RectTransform is unchecked.
Vector2 Anchored(GameObject* go) { return static_cast<RectTransform*>(go->transform())->anchoredPosition(); }

class MenuListWidgetsTest : public ::testing::Test {
protected:
    MenuListWidgetsTest() {
        engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
    }
    ~MenuListWidgetsTest() override {
        // The pause test sets this static value to 0. Restoring it here works even when a test
        // ends early on a failed assertion, and later tests would otherwise run with time stopped.
        engine::Time::timeScale = 1;
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
    }

    // A maker with its button and page templates under a content object; 5 x 2 buttons a page.
    LevelListMaker* Maker(bool withPage = true) {
        // Each call replaces content, so ChildrenNamed() looks at the newest maker.
        content = UiObject("Content");
        UiObject("PageStub", content->transform());  // a sibling already there, to see the backgrounds go first
        GameObject* button = UiObject("Level", content->transform());
        // An unusual scale, so the tests can see that the copies keep the template's size.
        button->transform()->SetLocalScale(engine::Vector3(0.8f));
        auto* maker = content->AddComponent<LevelListMaker>();
        maker->copyLevel = button;
        if (withPage) maker->pagebg = UiObject("Page", content->transform());
        return maker;
    }
    std::vector<GameObject*> ChildrenNamed(const std::string& prefix) const {
        std::vector<GameObject*> out;
        // A destroyed object stays among the children until the end of the frame, so those waiting
        // for destruction are left out. rfind with position 0 matches names that begin with the
        // prefix.
        for (engine::Transform* t : content->transform()->children())
            if (t->gameObject()->name().rfind(prefix, 0) == 0 && !t->gameObject()->IsDestroyPending())
                out.push_back(t->gameObject());
        return out;
    }

    engine::testing::World world;
    GameObject* content = nullptr;
};

TEST_F(MenuListWidgetsTest, MakeListBuildsNamedButtonsAndOneBackgroundPerFilledPage) {
    struct Case { int number; int buttons; std::vector<std::string> pages; };
    // With 10 buttons a page, 23 buttons need three pages, the last one partly filled. 30 fill
    // three exactly and must not produce an empty fourth; zero and negative numbers give an empty
    // list.
    const Case cases[] = {
        {0, 0, {}},
        {-3, 0, {}},
        {1, 1, {}},  // a single button gets no background
        {23, 23, {"Page_0", "Page_1", "Page_2"}},
        {30, 30, {"Page_0", "Page_1", "Page_2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Every case needs a new maker, because building a list uses up the button and page
        // templates.
        LevelListMaker* maker = Maker();
        const auto list = maker->MakeList(c.number);
        ASSERT_EQ(static_cast<int>(list.size()), c.buttons);
        for (int i = 0; i < c.buttons; ++i) {
            EXPECT_EQ(list[static_cast<size_t>(i)].Get()->name(), "Level_" + std::to_string(i));
            EXPECT_EQ(list[static_cast<size_t>(i)].Get()->transform()->localScale().x, 0.8f);
        }
        world.Step();  // the templates go at the end of the frame
        EXPECT_EQ(GameObject::Find("Content/Level"), nullptr);
        EXPECT_EQ(GameObject::Find("Content/Page"), nullptr);
        std::vector<std::string> pages;
        // Each new background becomes the first child, so the last page comes first.
        for (GameObject* p : ChildrenNamed("Page_")) pages.insert(pages.begin(), p->name());
        EXPECT_EQ(pages, c.pages);
        // Backgrounds are drawn behind the buttons, each a page width further.
        for (size_t p = 0; p < c.pages.size(); ++p) {
            GameObject* bg = GameObject::Find("Content/" + c.pages[p]);
            EXPECT_EQ(Anchored(bg), Vector2(1280.0f * static_cast<float>(p), 0));
            // Earlier siblings are drawn first. PageStub was there before the backgrounds, so a
            // lower index than its own proves they were moved to the front of the children and not
            // just appended.
            EXPECT_LT(bg->transform()->GetSiblingIndex(), GameObject::Find("Content/PageStub")->transform()->GetSiblingIndex());
        }
        // Find() searches by path, so the old "Content" must be gone before the next case creates
        // another one.
        engine::Destroy(content);
        world.Step();
    }
    // The argument counts from 1, unlike the button index: level 10 is the last on page 0 and
    // level 11 the first on page 1.
    EXPECT_EQ(Maker()->GetLevelPage(11), 1);
    EXPECT_EQ(Maker()->GetLevelPage(10), 0);
    EXPECT_EQ(Maker()->GetPageCountPer(), 10);
}

TEST_F(MenuListWidgetsTest, ButtonsFillEachPageRowByRowInReadingOrder) {
    LevelListMaker* maker = Maker(false);
    maker->useHor = true;
    maker->tileXDistance = 200;
    // Negative, so the second row lies below the first: 75 - 150 = -75.
    maker->tileYDistance = -150;
    maker->positionOffset = {-400, 75};
    const auto list = maker->MakeList(23);
    struct Case { int index; Vector2 position; };
    // Index 13 is page 1, column 3, row 0: x = -400 + 1280 + 3 * 200 = 1480. Index 15 is page 1,
    // column 0, row 1, giving (880, -75). Index 22 is page 2, column 2: -400 + 2560 + 400 = 2560.
    const Case cases[] = {
        {0, {-400, 75}}, {1, {-200, 75}}, {4, {400, 75}}, {5, {-400, -75}}, {9, {400, -75}},
        {10, {880, 75}}, {13, {1480, 75}}, {15, {880, -75}}, {22, {2560, 75}},
    };
    for (const Case& c : cases) EXPECT_EQ(Anchored(list[static_cast<size_t>(c.index)].Get()), c.position) << c.index;
    // Vertical pages stack the page offset on x the same way; backgrounds move on y instead.
    LevelListMaker* stacked = Maker();
    stacked->useYDir = true;
    stacked->MakeList(11);
    EXPECT_EQ(Anchored(GameObject::Find("Content/Page_1")), Vector2(0, 1280));
}

TEST_F(MenuListWidgetsTest, AutoMakerBuildsWhenCreatedAndRefreshKeepsLayingOut) {
    GameObject* holder = UiObject("Holder");
    GameObject* button = UiObject("Icon", holder->transform());
    // Kept inactive while the fields are set, because the list is built the moment the object
    // becomes active. That is also why the size can be checked without a step.
    holder->SetActive(false);
    auto* maker = holder->AddComponent<LevelListMaker>();
    maker->copyLevel = button;
    maker->autoMaker = true;
    maker->makeNumber = 4;
    maker->useHor = true;
    maker->freashPosition = true;
    holder->SetActive(true);
    ASSERT_EQ(maker->list.size(), 4u);
    GameObject* third = maker->list[2].Get();
    // Moves a button out of place by hand. With freashPosition set, the next frame must lay it out
    // again.
    static_cast<RectTransform*>(third->transform())->SetAnchoredPosition({5, 5});
    world.Step();
    EXPECT_EQ(Anchored(third), Vector2(20, 0));  // column 2, row 0 with 10-unit spacing
}

class SwiperTest : public MenuListWidgetsTest {
protected:
    SelectType1* Swiper(int nowlevel = 1) {
        engine::ui::Screen::SetSize(800, 600);  // 800 / width = 1: one drag pixel moves moveScale units
        // The opening page is worked out from the current level on activation, so the level has to
        // be set before that.
        Main::Sington()->SetNowlevel(nowlevel);
        GameObject* holder = UiObject("Swiper");
        rect = static_cast<RectTransform*>(UiObject("Pages", holder->transform())->transform());
        // The position at activation becomes the place of page 0. Starting at 100 and not 0 shows
        // that later positions are measured from there.
        rect->SetAnchoredPosition({100, 0});
        holder->SetActive(false);
        auto* s = holder->AddComponent<SelectType1>();
        s->rectTransfrom = rect;
        holder->SetActive(true);
        return s;
    }
    static engine::ui::PointerEventData Step(float dx) {
        engine::ui::PointerEventData e;
        e.delta = {dx, 0};
        e.dragging = true;
        return e;
    }
    // Sets the content's offset from its page-0 place and feeds a drag step of dx.
    void DragAt(SelectType1* s, float offset, float dx) {
        // Sets the position directly, so a case can start anywhere without a long series of drag
        // steps.
        rect->SetAnchoredPosition({100 + offset, 0});
        s->OnDrag(Step(dx));
    }
    RectTransform* rect = nullptr;
};

TEST_F(SwiperTest, QuickFlickOnOnePageFlipsExactlyOnePageAndSnaps) {
    SelectType1* s = Swiper();
    EXPECT_EQ(s->nowPage, 0);
    s->OnPointerDown({});
    // The steps add up to -90 pixels, or -270 units. That is under half of the 1280 page width, so
    // the nearest page is still 0 and it is the quick last step that turns the page.
    for (float dx : {-10.0f, -20.0f, -60.0f}) s->OnDrag(Step(dx));
    EXPECT_TRUE(s->draging);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 100 - 270);  // steps x moveScale 3
    s->OnEndDrag({});
    EXPECT_EQ(s->nowPage, 1);
    world.RunFor(3);
    EXPECT_NEAR(rect->anchoredPosition().x, 100 - 1280, 1);

    // A flick the other way from page 1 goes back to page 0, and from page 0 stays there.
    for (int expected : {0, 0}) {
        s->OnPointerDown({});
        s->OnDrag(Step(70));
        s->OnEndDrag({});
        EXPECT_EQ(s->nowPage, expected);
        world.RunFor(3);
    }
}

TEST_F(SwiperTest, SlowDragSnapsToTheNearestPageHalvesToEvenWithinTheSwiper) {
    SelectType1* s = Swiper();
    struct Case { float offset; int page; };
    // Halves go to the even page: 640 / 1280 = 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 and 3.5 gives
    // 4. The page is judged before the step's own 15 units are added; otherwise -1920 would become
    // 1.49 and give page 1. Offsets beyond either end are held to pages 0 and 4.
    const Case cases[] = {
        {-600, 0}, {-640, 0}, {-700, 1}, {-1920, 2}, {-3200, 2}, {-4480, 4}, {-9000, 4}, {2000, 0},
    };
    for (const Case& c : cases) {
        s->OnPointerDown({});
        DragAt(s, c.offset, 5);
        s->OnEndDrag({});
        EXPECT_EQ(s->nowPage, c.page) << c.offset;
    }
    // A drag that already changed the page flips no further one, however quick its last step.
    s->nowPage = 0;
    s->OnPointerDown({});
    // 900 / 1280 is 0.7, so the page becomes 1 during the drag. The last step is quick enough for
    // a flick, and counting it as well would end on page 2.
    DragAt(s, -900, -80);
    s->OnEndDrag({});
    EXPECT_EQ(s->nowPage, 1);
}

TEST_F(SwiperTest, LimitsPageStepsAndTheCreationPage) {
    SelectType1* s = Swiper(60);  // level 60: page 5 of ten levels each, beyond the five pages
    EXPECT_EQ(s->nowPage, 4);
    EXPECT_FALSE(s->IsNextPageActionAble());
    s->PageStep(-4);
    EXPECT_EQ(s->nowPage, 0);
    EXPECT_FALSE(s->IsPrePageActionAble());
    EXPECT_TRUE(s->IsNextPageActionAble());
    s->fixLimit = true;
    DragAt(s, 0, 100);  // past page 0
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 100);
    // The last page lies 4 * 1280 = 5120 units away. The step would lead to -5100 - 300 = -5400,
    // and fixLimit cuts that back to -5120 during the drag, before it is released.
    DragAt(s, -5100, -100);  // past the last page
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 100 - 5120);
    s->OnEndDrag({});
}

TEST_F(MenuListWidgetsTest, OnOffFollowsItsToggle) {
    GameObject* go = UiObject("Sound");
    auto* toggle = go->AddComponent<engine::ui::Toggle>();
    auto* onImage = UiObject("On", go->transform())->AddComponent<engine::ui::Image>();
    auto* offImage = UiObject("Off", go->transform())->AddComponent<engine::ui::Image>();
    auto* mirror = go->AddComponent<ONOFF>();
    mirror->on = onImage;
    mirror->off = offImage;
    // Goes on, off and on again, so both directions of the change are covered. The mirror switches
    // the image components and leaves their objects active, hence enabled() and not activeSelf().
    for (bool on : {true, false, true}) {
        toggle->SetIsOn(on);
        world.Step();
        EXPECT_EQ(onImage->enabled(), on);
        EXPECT_EQ(offImage->enabled(), !on);
    }
}

TEST_F(MenuListWidgetsTest, PressSwellsTheButtonAndLeavingOrReleasingRestoresItEvenWhilePaused) {
    GameObject* go = UiObject("Play");
    go->AddComponent<ButtonScaleTween>();
    auto* tween = go->GetComponent<ButtonScaleTween>();
    // With game time stopped the swell can advance only on unscaled time, so a tween on scaled
    // time would stay at 1.
    engine::Time::timeScale = 0;
    tween->OnPointerDown({});
    world.RunFor(0.5);
    EXPECT_NEAR(go->transform()->localScale().x, 1.1f, 1e-4);
    tween->OnPointerExit({});
    // Short enough to catch the button on its way back, when it has begun to shrink.
    world.RunFor(0.05);
    EXPECT_LT(go->transform()->localScale().x, 1.1f);
    // Press and release follow within one frame while the way back is still running. The last
    // event must win; a leftover swell would end at 1.1 instead of 1.
    tween->OnPointerDown({});  // pressed again before the way back ended
    tween->OnPointerUp({});
    world.RunFor(0.5);
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-4);
}

TEST_F(MenuListWidgetsTest, OrthoCameraFramesTheDesignResolution) {
    GameObject* go = GameObject::Create("MenuCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    auto* setter = go->AddComponent<OrthoCameraSetter>();
    setter->targetWidth = 1280;
    setter->targetHeight = 720;
    world.Step();
    EXPECT_EQ(OrthoCameraSetter::screenSize, Vector2(1280, 720));
    EXPECT_TRUE(cam->orthographic);
    // The orthographic size is half the visible height, 720 / 2 = 360. With the camera at (640,
    // 360), one world unit equals one design pixel and the lower left corner of the view is the
    // origin.
    EXPECT_FLOAT_EQ(cam->orthographicSize, 360);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 10000);
    // The camera stands 1500 units in front of the plane z = 0, well inside the far plane at
    // 10000.
    EXPECT_EQ(go->transform()->position(), engine::Vector3(640, 360, -1500));
}

}  // namespace
