// The city screen on the shipped content and the city presets: selecting, storing, unlocking for cash or by a video,
// the locked NEXT, the sky, ambient and sun of the current city, the weather presets, the minimap per city and the
// scenery placeholders.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../support/shipped_content.h"
#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/loading.h"
#include "core/main.h"
#include "core/scene_data_record.h"
#include "core/user_data_record.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/data_tables.h"
#include "engine/gfx/material.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "world/city_environment.h"
#include "world/city_select.h"
#include "world/mini_map.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// Fixture for tests on the shipped scenes and tables. The helpers look objects and records up
// again on each call, because scene loads and ResetForTests replace what an earlier pointer
// referred to.
class CityTest : public ::testing::Test {
protected:
    CityTest() {
        parksim::testing::UseShippedContent();
    }
    ~CityTest() override {
        parksim::testing::ClearLoadedContent();
    }
    // Gives an empty string while no scene is active, so a RunUntil condition can call it in the
    // middle of a load.
    static std::string ActiveName() {
        return engine::Scenes::ActiveScene() ? engine::Scenes::ActiveScene()->name() : "";
    }
    std::shared_ptr<UserDataRecord> User() { return Main::Sington()->GetUserData(); }
    static std::shared_ptr<SceneDataRecord> City(const std::string& key) {
        return GameDataExtensions::TryGetCustom<SceneDataRecord>(key);
    }
    // The half second lets the load finish and the screen set itself up before buttons are looked
    // for. A failed ASSERT leaves just this helper, not the calling test, so callers check the
    // button they get.
    void OpenCityScreen() {
        ASSERT_TRUE(engine::Scenes::Load("SceneSelect"));
        world.RunFor(0.5);
    }
    // Finds a button by the key of its city record. Buttons without a record are skipped, and the
    // result is null when no button has the key.
    static SceneButton* Button(const std::string& key) {
        for (SceneButton* b : engine::FindObjectsOfType<SceneButton>())
            if (b->data && b->data->Key == key) return b;
        return nullptr;
    }
    // Needs the city screen to be open, since the lookup is not checked for null. In these tests 1
    // means NEXT looks locked and 0 means it looks open.
    static float NextLockAlpha() {
        return GameObject::Find("Canvas/NextLock")->GetComponent<engine::ui::CanvasGroup>()->alpha;
    }
    // An empty string stands for no dialog or a dialog without a text field.
    static std::string DialogText() {
        InfoWindowsCtrl* d = InfoWindowsCtrl::sington.Get();
        return d && d->info ? d->info->text() : "";
    }
    // Built before the constructor's body and destroyed after the destructor's body, so content is
    // set up and cleared while the world exists.
    engine::testing::World world;
};

TEST_F(CityTest, TheScreenListsBothCitiesAndFramesTheStoredOne) {
    OpenCityScreen();
    SceneButton* park = Button("scene1");
    SceneButton* harbour = Button("scene2");
    ASSERT_TRUE(park && harbour);
    EXPECT_EQ(park->sceneName->text(), "PARK CITY");
    EXPECT_EQ(harbour->sceneName->text(), "HARBOUR BAY");
    EXPECT_EQ(harbour->needCoin->text(), "5000");
    EXPECT_TRUE(park->outLine->gameObject()->activeSelf());
    EXPECT_FALSE(harbour->outLine->gameObject()->activeSelf());
    EXPECT_FALSE(park->lockImage->gameObject()->activeSelf());
    EXPECT_TRUE(harbour->lockImage->gameObject()->activeSelf());
    // A locked city's picture is half transparent; unlocking brings its alpha to 1.
    EXPECT_FLOAT_EQ(harbour->view->color.a, 0.5f);
    EXPECT_NE(harbour->view->sprite, nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/Info")->GetComponent<engine::ui::Text>()->text(), City("scene1")->info.Get());
    EXPECT_EQ(GameObject::Find("Canvas/Preview/Name")->GetComponent<engine::ui::Text>()->text(), "PARK CITY");
    // The open city has no buy buttons; the other city's are out of sight; NEXT shows unlocked.
    EXPECT_FALSE(park->buyButton->activeSelf());
    EXPECT_TRUE(harbour->buyButton->activeSelf());
    // The button stays active, so activeSelf alone does not tell whether the player sees it. It is
    // parked far below the screen until its city is selected.
    EXPECT_LT(harbour->buyButton->transform()->position().y, -1000);
    EXPECT_FLOAT_EQ(NextLockAlpha(), 0);
}

TEST_F(CityTest, ALockedCityIsSelectedAndStoredButNeitherItsClickNorNextLoadsAnything) {
    OpenCityScreen();
    SceneButton* harbour = Button("scene2");
    ASSERT_NE(harbour, nullptr);
    // The first click on a city selects it. A click on the city already selected is the one that
    // tries to enter it.
    harbour->OnClick();
    world.RunFor(0.5);
    EXPECT_EQ(User()->nowScene.Get(), "scene2");
    EXPECT_TRUE(harbour->outLine->gameObject()->activeSelf());
    EXPECT_FALSE(Button("scene1")->outLine->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(NextLockAlpha(), 1);  // the locked look covers NEXT
    const engine::Vector3 buy = GameObject::Find("Canvas/BuyPosition1")->transform()->position();
    // Selecting the locked city brings its buy button from its parking place to the marker on the
    // canvas.
    EXPECT_EQ(harbour->buyButton->transform()->position(), buy);
    EXPECT_TRUE(GameObject::Find("Canvas/Preview/Lock")->GetComponent<engine::ui::Image>()->enabled());
    harbour->OnClick();
    GameObject::Find("Canvas")->GetComponent<SceneSelect>()->OnNext();
    // Both ways in, the second click and NEXT, have been tried by now. A whole second gives a load
    // that was wrongly started time to change the active scene.
    world.RunFor(1.0);
    EXPECT_EQ(ActiveName(), "SceneSelect");
    // Back to the open city: the lock goes and a second click opens the garage.
    Button("scene1")->OnClick();
    world.RunFor(0.5);
    EXPECT_FLOAT_EQ(NextLockAlpha(), 0);
    // The same button again: now that the city is selected and open, this click leads to the
    // garage.
    Button("scene1")->OnClick();
    EXPECT_TRUE(world.RunUntil([&] { return ActiveName() == "Garage"; }, 10));
    EXPECT_EQ(User()->nowScene.Get(), "scene1");
}

// The price is 5000. With 4999 nothing is paid and the city stays locked, 5000 is just enough and
// leaves 0, and 7250 leaves 2250.
TEST_F(CityTest, CashUnlocksFromThePriceUpAndShortCashOnlyTellsSo) {
    struct Case { int money; bool unlocks; int left; };
    for (const Case& c : {Case{4999, false, 4999}, Case{5000, true, 0}, Case{7250, true, 2250}}) {
        // The rows run in one test, so loaded tables and records are dropped before the new
        // starting values are written.
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        User()->money = c.money;
        User()->nowScene = "scene1";
        // The row with 5000 stores the city as unlocked, so the lock has to be put back for the
        // row after it.
        City("scene2")->isunlock = false;
        OpenCityScreen();
        SceneButton* harbour = Button("scene2");
        ASSERT_NE(harbour, nullptr);
        harbour->OnClick();
        // OnBuy only opens the question. Cash and lock change after OnYes.
        harbour->OnBuy();
        world.Step();
        EXPECT_EQ(DialogText(), SceneButton::kUnlockQuestion);
        InfoWindowsCtrl::sington->OnYes();
        world.RunFor(0.5);
        EXPECT_EQ(City("scene2")->isunlock.Get(), c.unlocks) << c.money;
        EXPECT_EQ(User()->money.Get(), c.left) << c.money;
        // The selection stays on the city even when the purchase fails.
        EXPECT_EQ(User()->nowScene.Get(), "scene2") << c.money;
        if (c.unlocks) {
            EXPECT_FALSE(harbour->lockImage->gameObject()->activeSelf());
            EXPECT_FLOAT_EQ(harbour->view->color.a, 1);
            EXPECT_FLOAT_EQ(NextLockAlpha(), 0);
        } else {
            // The refusal takes the place of the question, so the dialog is still open after
            // OnYes.
            EXPECT_EQ(DialogText(), SceneButton::kNotEnoughCash);
            EXPECT_FLOAT_EQ(NextLockAlpha(), 1);
        }
        // Stored at once: read afresh.
        GameDataExtensions::ResetForTests();
        EXPECT_EQ(City("scene2")->isunlock.Get(), c.unlocks);
        EXPECT_EQ(Main::Sington()->GetUserData()->money.Get(), c.left);
        // Closes the refusal left open by a failed purchase, so the next row does not read an old
        // text.
        InfoWindowsCtrl::ClearInfo();
    }
}

TEST_F(CityTest, AWatchedVideoUnlocksWithoutTouchingTheCashAndNoVideoSaysSo) {
    // Far below the price of 5000, so an unlock in this test cannot have been paid for with cash.
    User()->money = 100;
    OpenCityScreen();
    SceneButton* harbour = Button("scene2");
    harbour->OnClick();
    harbour->WatchAd();  // a test world never fills an ad
    world.Step();
    EXPECT_EQ(DialogText(), SceneButton::kNoAd);
    InfoWindowsCtrl::ClearInfo();
    // Called directly in place of a finished video. It unlocks at once, without the question that
    // a purchase asks.
    harbour->OnRewardAdCompleted();
    world.RunFor(0.5);
    EXPECT_TRUE(City("scene2")->isunlock.Get());
    EXPECT_EQ(User()->money.Get(), 100);
    EXPECT_EQ(User()->nowScene.Get(), "scene2");
    GameObject::Find("Canvas")->GetComponent<SceneSelect>()->OnNext();
    EXPECT_TRUE(world.RunUntil([&] { return ActiveName() == "Garage"; }, 10));
    // The garage holds the harbour town, whose placeholders became its scenery.
    EXPECT_TRUE(world.RunUntil([&] { return GameObject::Find("scene2") != nullptr; }, 5));
    // The town object appears first; its placeholders get some more frames to be replaced.
    world.RunFor(0.5);
    EXPECT_EQ(GameObject::Find("scene2/Trees/Tree"), nullptr);
    EXPECT_NE(GameObject::Find("scene2/Trees/Palm"), nullptr);
}

// The third row stores a key that has no city and expects the values of scene1, the fallback.
TEST_F(CityTest, TheCurrentCitysSkyAmbientAndSunApplyOnACopyOfTheSky) {
    struct Case { const char* stored; const char* row; };
    for (const Case& c : {Case{"scene1", "scene1"}, Case{"scene2", "scene2"}, Case{"nowhere", "scene1"}}) {
        // Stored before the load, because the scene picks its look from the stored city, not from
        // its own name.
        User()->nowScene = c.stored;
        auto row = City(c.row);
        ASSERT_TRUE(engine::Scenes::Load(c.row));
        world.Steps(2);
        auto sky = engine::Resources::Load<engine::gfx::Material>(row->skymat.Get());
        ASSERT_TRUE(sky && engine::RenderSettings::skybox) << c.stored;
        // A different object with the same colour: the scene works on a copy, so a change of
        // exposure does not reach the shared material.
        EXPECT_NE(engine::RenderSettings::skybox, sky) << c.stored;
        EXPECT_EQ(engine::RenderSettings::skybox->color, sky->color) << c.stored;
        EXPECT_EQ(engine::RenderSettings::ambientLight, row->skyColor.Get()) << c.stored;
        auto* sun = GameObject::Find("Directional light")->GetComponent<engine::Light>();
        EXPECT_FLOAT_EQ(sun->intensity, row->light.Get()) << c.stored;
        EXPECT_EQ(sun->color, row->lightColor.Get()) << c.stored;
        // The city's scenery variant is published in this static index along with the light.
        EXPECT_EQ(SceneChanger::index, row->itemSkin.Get()) << c.stored;
        engine::DestroyImmediate(GameObject::Find(c.row));  // the city keeper lets one city go before the next
    }
}

// The steps build on each other. SetNormal changes the exposure but hides nothing, so the light
// snow stays on after the second step and both kinds stay on after the fourth.
TEST_F(CityTest, WeatherPresetsSetTheExposureAndOnlyEverShowSnow) {
    User()->nowScene = "scene2";
    ASSERT_TRUE(engine::Scenes::Load("scene2"));
    world.Steps(2);
    auto* changer = engine::FindObjectOfType<SceneChanger>();
    ASSERT_NE(changer, nullptr);
    GameObject* light = changer->snow1.Get();
    GameObject* heavy = changer->snow2.Get();
    ASSERT_TRUE(light && heavy);
    EXPECT_FALSE(light->activeSelf());
    // Holds the preset as a pointer to a member function, with the exposure and the two snow
    // states expected after it.
    struct Step { void (SceneChanger::*preset)(); float exposure; bool light, heavy; };
    const Step steps[] = {{&SceneChanger::SetSmallSnow, 1.15f, true, false},
                          {&SceneChanger::SetNormal, 1.73f, true, false},
                          {&SceneChanger::SetBigSnow, 0.83f, true, true},
                          {&SceneChanger::SetNormal, 1.73f, true, true}};
    for (const Step& s : steps) {
        (changer->*s.preset)();
        EXPECT_FLOAT_EQ(engine::RenderSettings::skybox->GetFloat("_Exposure"), s.exposure);
        EXPECT_EQ(light->activeSelf(), s.light);
        EXPECT_EQ(heavy->activeSelf(), s.heavy);
    }
    // The last step left the copy at 1.73, the same value as the shared material. Going to 0.83
    // first makes the two differ, so the next check can tell them apart.
    changer->SetBigSnow();
    // The sky material itself keeps its exposure for the next load.
    EXPECT_FLOAT_EQ(engine::Resources::Load<engine::gfx::Material>("Sky/Dusk")->GetFloat("_Exposure"), 1.73f);
    // The skybox clear shows the sky's colour times its exposure.
    const engine::Color tint = engine::RenderSettings::skybox->color;
    // For example, a red of 0.5 at exposure 0.83 must clear to 0.415.
    EXPECT_NEAR(engine::RenderSettings::SkyClearColor().r, tint.r * 0.83f, 1e-4f);
}

// Any key other than scene1 is expected to take the second city's values, as the scene7 row shows.
TEST_F(CityTest, TheMinimapTakesThePictureOffsetAndZoomOfTheCurrentCity) {
    // The picture starts at 10 by 10, so a side of 400 or 380 must have been set by the component.
    // No size is given for scene1, which comes out at 400.
    auto tpl = engine::Template::Parse(R"({"name": "MiniMap", "rect": {}, "components": [
        {"type": "MiniMap", "closeMapScale": 0.5, "saveZoomScale": false},
        {"type": "ChangeMap", "mapImage": {"$ref": "Picture", "$component": "Image"},
         "scene1Map": {"$asset": "Sprites/Maps/scene1"}, "scene2Map": {"$asset": "Sprites/Maps/scene2"},
         "scene1Offset": [1, 2], "scene2Offset": [0, -33.5], "scaleScene1": 0.9, "scaleScene2": 0.7,
         "scene2Transform": [380, 380]}],
        "children": [{"name": "Picture", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image"}]}]})",
                                       "Test/MiniMap", "minimap");
    ASSERT_TRUE(tpl);
    struct Case { const char* city; engine::Vector2 offset; float zoom; const char* picture; float side; };
    const Case cases[] = {{"scene1", {1, 2}, 0.9f, "scene1", 400}, {"scene2", {0, -33.5f}, 0.7f, "scene2", 380},
                          {"scene7", {0, -33.5f}, 0.7f, "scene2", 380}};
    for (const Case& c : cases) {
        // The city must be stored before Instantiate: no step runs before the checks, so the map
        // has to read it while being created.
        User()->nowScene = c.city;
        GameObject* go = engine::Instantiate(tpl);
        ASSERT_NE(go, nullptr);
        auto* map = go->GetComponent<MiniMap>();
        auto* pic = GameObject::Find("MiniMap/Picture")->GetComponent<engine::ui::Image>();
        EXPECT_EQ(map->centeroffset, c.offset) << c.city;
        EXPECT_FLOAT_EQ(map->scale, c.zoom) << c.city;
        EXPECT_EQ(pic->sprite, engine::Resources::Load<engine::ui::Sprite>(std::string("Sprites/Maps/") + c.picture));
        auto* rect = pic->gameObject()->GetComponent<engine::ui::RectTransform>();
        EXPECT_EQ(rect->sizeDelta(), engine::Vector2(c.side, c.side)) << c.city;  // one pixel a metre either way
        // Removed at once, otherwise the next row's Find could return this row's picture.
        engine::DestroyImmediate(go);
    }
}

// The tree set has variants 0, 1 and 3 among those tried. 9 and -1 are not in it and leave the
// placeholder in place.
TEST_F(CityTest, APlaceholderBecomesSceneryOfTheVariantOrStaysWhenTheSetLacksIt) {
    GameObject* row = GameObject::Create("Row");
    auto make = [&](engine::Vector3 at) {
        GameObject* p = GameObject::Create("Tree", row->transform());
        p->transform()->SetPosition(at);
        p->transform()->SetLocalScale({2, 2, 2});
        // Switched off while the component is added, so ItemSkin wakes only when the finished
        // placeholder is switched on again.
        p->SetActive(false);
        p->AddComponent<ItemSkin>();
        p->SetActive(true);
        return p;
    };
    world.Step();  // outside the garage a placeholder waits
    struct Case { int variant; const char* becomes; };
    for (const Case& c : {Case{0, "Broadleaf"}, Case{1, "Palm"}, Case{3, "Autumn"}, Case{9, nullptr}, Case{-1, nullptr}}) {
        GameObject* p = make({4, 0, 5});
        world.Step();
        // A step alone has replaced nothing, so what follows is the work of ChangeSkin.
        ASSERT_NE(GameObject::Find("Row/Tree"), nullptr);
        p->GetComponent<ItemSkin>()->ChangeSkin(c.variant);
        // Destroy takes effect at the end of a frame, so the old placeholder is gone only after a
        // step.
        world.Step();
        if (c.becomes) {
            GameObject* tree = GameObject::Find(std::string("Row/") + c.becomes);
            ASSERT_NE(tree, nullptr) << c.variant;
            // The new tree takes over the placeholder's place and its scale of 2, not the defaults
            // of its template.
            EXPECT_EQ(tree->transform()->position(), engine::Vector3(4, 0, 5));
            EXPECT_EQ(tree->transform()->localScale(), engine::Vector3(2, 2, 2));
            EXPECT_EQ(GameObject::Find("Row/Tree"), nullptr);
            engine::Destroy(tree);
        } else {
            EXPECT_NE(GameObject::Find("Row/Tree"), nullptr) << c.variant;  // kept, with an error line
            engine::Destroy(p);
        }
        // Completes the Destroy above before the next row creates another "Tree" under the same
        // parent and searches for it by name.
        world.Step();
    }
    // The loaded set is held in a static and is still there after the last row.
    ASSERT_NE(ItemSkin::loadSkinItem.Get(), nullptr);
    EXPECT_EQ(ItemSkin::loadSkinItem->type, "Tree");
}

}  // namespace
