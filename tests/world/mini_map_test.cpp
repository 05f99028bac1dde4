// The minimap on a small HUD made in code: following the player, opening and closing on unscaled time, zoom steps
// with their clamps, buttons and stored values, freezing game time, markers registering with enable and disable,
// and the circular clamp.
#include <gtest/gtest.h>

#include "core/time_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "world/mini_map.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;

// The object is created with a RectTransform as its transform, which is what makes the cast below
// valid. The default size of zero suits nodes that only give a position or hold children.
RectTransform* Ui(const char* name, engine::Transform* parent, Vector2 size = Vector2(0.0f)) {
    GameObject* go = GameObject::CreateWithTransform<RectTransform>(name, parent);
    auto* r = static_cast<RectTransform*>(go->transform());
    r->SetSizeDelta(size);
    return r;
}

class MiniMapTest : public ::testing::Test {
protected:
    engine::testing::World world;
    // Made by the first MakeMap and then reused, so a second minimap in the same test gets the
    // path HUD/MiniMap again. The zoom keys in Prefs are built on that path.
    RectTransform* hud = nullptr;
    // Both buttons belong to the minimap made last, since each MakeMap call overwrites them.
    engine::ui::Button* zoomIn = nullptr;
    engine::ui::Button* zoomOut = nullptr;

    // A HUD with a minimap 160 x 160 in the corner; the map picture is 400 x 400.
    MiniMap* MakeMap(bool setTimeScale = true, bool useRange = false) {
        if (!hud) hud = Ui("HUD", nullptr, Vector2(1280, 720));
        RectTransform* root = Ui("MiniMap", hud, Vector2(160, 160));
        // The root stays inactive while components are added and their fields filled in. It is
        // switched on as the last step, when all references are in place.
        root->gameObject()->SetActive(false);
        root->SetAnchoredPosition(Vector2(90, -90));
        RectTransform* view = Ui("View", root, Vector2(160, 160));
        RectTransform* center = Ui("Center", view);
        RectTransform* map = Ui("Map", center);
        RectTransform* picture = Ui("Picture", map, Vector2(400, 400));
        picture->gameObject()->AddComponent<engine::ui::Image>();
        auto* m = root->gameObject()->AddComponent<MiniMap>();
        m->drager = view->gameObject()->AddComponent<engine::ui::ScrollRect>();
        m->drager->content = map;
        m->center = center;
        m->map = map;
        m->mapImageRoot = picture;
        // The four limits are the top, bottom, left and right edges, as world positions. The right
        // one, x = 200, is the value the clamp test expects on the big map.
        const Vector3 edges[4] = {{0, 300, 0}, {0, -300, 0}, {-200, 0, 0}, {200, 0, 0}};
        for (const Vector3& e : edges) {
            RectTransform* l = Ui("Limit", hud);
            l->SetPosition(e);
            m->limits.emplace_back(l);
        }
        m->closeButton = Ui("Close", root)->gameObject()->AddComponent<engine::ui::Button>();
        zoomIn = Ui("ZoomIn", root)->gameObject()->AddComponent<engine::ui::Button>();
        zoomOut = Ui("ZoomOut", root)->gameObject()->AddComponent<engine::ui::Button>();
        m->openMapScaleZoomConfiguration.zoomInButtons.emplace_back(zoomIn);
        m->openMapScaleZoomConfiguration.zoomOutButtons.emplace_back(zoomOut);
        m->followPlayer = true;
        m->setTimeScale = setTimeScale;
        m->useRange = useRange;
        RectTransform* rim = Ui("Rim", root);
        // The rim point lies 70 above the middle of the root. With useRange on, that distance
        // becomes the radius of the circular clamp.
        rim->SetLocalPosition(Vector3(0, 70, 0));
        m->rangePoint = rim;
        root->gameObject()->SetActive(true);
        return m;
    }

    // The object is switched off while its type is set, so that registration on enabling already
    // sees the right type and picks the right group. Passing active as false leaves the marker
    // unregistered until the test enables it.
    MiniMapPoint* Marker(MiniPointType type, Vector3 at, bool active = true) {
        GameObject* go = GameObject::Create(type == MiniPointType::Player ? "Player" : "Car");
        go->transform()->SetPosition(at);
        go->SetActive(false);
        auto* p = go->AddComponent<MiniMapPoint>();
        p->type = type;
        go->SetActive(active);
        return p;
    }
};

TEST_F(MiniMapTest, SmallMapFollowsThePlayerMarker) {
    MiniMap* m = MakeMap();
    MiniMapPoint* player = Marker(MiniPointType::Player, Vector3(40, 0, 20));
    world.Steps(2, 0.02);
    ASSERT_EQ(m->points.size(), 1u);
    auto* img = static_cast<RectTransform*>(player->inMiniMapUI->transform());
    // World x and z become map x and y, each times the scale: 40 * 0.5 = 20 and 20 * 0.5 = 10. The
    // map itself then moves by the negated values.
    EXPECT_EQ(img->anchoredPosition(), Vector2(20, 10)) << "world (40, 20) at zoom 0.5";
    EXPECT_EQ(m->map->anchoredPosition(), Vector2(-20, -10)) << "the map moves so the player sits in the middle";
    EXPECT_EQ(img->parent()->gameObject()->name(), "PlayerGroup");
    player->transform()->SetPosition(Vector3(60, 0, -20));
    player->transform()->SetEulerAngles(Vector3(0, 90, 0));
    world.Step(0.02);
    // The new position gives (60 * 0.5, -20 * 0.5) = (30, -10), and the map takes the opposite.
    EXPECT_EQ(m->map->anchoredPosition(), Vector2(-30, 10));
    // The turn of -90 reads back as 270, because the angle comes back in the range from 0 to 360.
    EXPECT_NEAR(img->localEulerAngles().z, 270.0f, 1e-3f) << "heading 90 turns the marker by -90";
}

TEST_F(MiniMapTest, OpenAndCloseRunHalfASecondOnUnscaledTimeAndFreezeTheGame) {
    MiniMap* m = MakeMap(/*setTimeScale=*/true);
    Marker(MiniPointType::Player, Vector3(0.0f));
    world.Step(0.02);
    m->OnPointerDown({});
    EXPECT_TRUE(m->isOpen);
    EXPECT_TRUE(m->inTweening);
    EXPECT_TRUE(TimeManager::IsTimeFreeze()) << "game time stops as the opening starts";
    m->OnPointerDown({});  // a second tap changes nothing
    world.Steps(20, 0.02);  // 0.4 s
    EXPECT_TRUE(m->inTweening);
    // 28 steps of 0.02 s make 0.56 s, just past the half second. The check before it, at 0.4 s,
    // still falls inside the animation.
    world.Steps(8, 0.02);
    EXPECT_FALSE(m->inTweening) << "the animation ends after 0.5 s although game time is frozen";
    EXPECT_FLOAT_EQ(m->scale, m->openMapScale);
    EXPECT_EQ(m->GetRectTransform()->sizeDelta(), m->openMapSize);
    EXPECT_FALSE(m->followPlayer);
    EXPECT_TRUE(m->drager->enabled());
    EXPECT_TRUE(m->closeButton->gameObject()->activeSelf());
    // Game time is noted while frozen. It must be the same after ten more steps and greater once
    // the map has closed.
    const double frozen = engine::Time::time;
    world.Steps(10, 0.02);
    EXPECT_EQ(engine::Time::time, frozen);
    m->closeButton->Press();
    EXPECT_FALSE(TimeManager::IsTimeFreeze()) << "game time runs again when closing starts";
    EXPECT_FALSE(m->isOpen);
    m->OnPointerDown({});  // a tap during closing does nothing
    EXPECT_FALSE(m->isOpen);
    // 30 steps are 0.6 s, enough for the whole closing animation. Size, position and following
    // must then be back at the values MakeMap set.
    world.Steps(30, 0.02);
    EXPECT_FALSE(m->inTweening);
    EXPECT_FLOAT_EQ(m->scale, m->closeMapScale);
    EXPECT_EQ(m->GetRectTransform()->sizeDelta(), Vector2(160, 160));
    EXPECT_EQ(m->GetRectTransform()->anchoredPosition(), Vector2(90, -90));
    EXPECT_TRUE(m->followPlayer);
    EXPECT_GT(engine::Time::time, frozen);
}

TEST_F(MiniMapTest, ZoomStepsClampUpdateButtonsAndPersist) {
    MiniMap* m = MakeMap(false);
    m->ZoomBigMap(1);
    EXPECT_FLOAT_EQ(m->scale, 0.5f) << "the big map's zoom does nothing on the small map";
    // One step of the small map adds 0.2 to the starting 0.5. This 0.7 is the value looked for
    // later in Prefs and on the second minimap.
    m->ZoomCloseMap(1);
    EXPECT_NEAR(m->scale, 0.7f, 1e-5f);
    m->OpenBigMap();
    world.Steps(30, 0.02);
    m->ZoomCloseMap(1);
    EXPECT_FLOAT_EQ(m->scale, 1.0f) << "the small map's zoom does nothing on the big map";
    // The big map opens at scale 1, and eight steps are more than it needs to reach the upper
    // limit of 2. At a limit the button leading further out of range is disabled and the other one
    // stays usable.
    for (int i = 0; i < 8; ++i) m->ZoomBigMap(1);
    EXPECT_FLOAT_EQ(m->scale, 2.0f);
    EXPECT_FALSE(zoomIn->interactable);
    EXPECT_TRUE(zoomOut->interactable);
    for (int i = 0; i < 20; ++i) m->ZoomBigMap(-1);
    EXPECT_FLOAT_EQ(m->scale, 0.2f);
    EXPECT_TRUE(zoomIn->interactable);
    EXPECT_FALSE(zoomOut->interactable);
    // Moves the zoom off the lower limit, so the value read back below differs from the clamp.
    m->ZoomBigMap(2);
    const float big = m->scale;
    // The key must match the stored one letter for letter. The fallback of -1 lies outside the
    // zoom range, so a missing key fails the comparison.
    EXPECT_EQ(engine::Prefs::GetFloat("HUD/MiniMap-> Open Map Scle", -1), big);
    EXPECT_NEAR(engine::Prefs::GetFloat("HUD/MiniMap-> Close Map Scale", -1), 0.7f, 1e-5f);
    // a restart: a new minimap at the same path finds both zooms again
    engine::DestroyImmediate(m->gameObject());
    MiniMap* again = MakeMap(false);
    EXPECT_FLOAT_EQ(again->openMapScale, big);
    EXPECT_NEAR(again->closeMapScale, 0.7f, 1e-5f);
    EXPECT_NEAR(again->scale, 0.7f, 1e-5f);
    // The offset is taken over even though the zoom of 0.3 is not: a stored 0.7 wins over the
    // value passed in.
    again->ChangeMap(nullptr, Vector2(10, 10), 0.3f);
    EXPECT_NEAR(again->scale, 0.7f, 1e-5f) << "the city's zoom applies only when none is stored";
    EXPECT_EQ(again->centeroffset, Vector2(10, 10));
}

TEST_F(MiniMapTest, MarkersRegisterWithEnableAndDisableOnce) {
    MiniMapPoint* early = Marker(MiniPointType::Npc, Vector3(10, 0, 10));  // before the minimap exists
    MiniMap* m = MakeMap(false);
    world.Step(0.02);
    EXPECT_EQ(m->points.size(), 1u) << "enabled before the minimap existed, it shows up when it starts";
    // Disabling removes the marker and enabling adds it again, so the AddPoint that follows asks
    // for a marker that is already registered.
    early->gameObject()->SetActive(false);
    early->gameObject()->SetActive(true);
    m->AddPoint(early);
    EXPECT_EQ(m->points.size(), 1u) << "enabling registers it again; a second registration makes no second image";
    MiniMapPoint* car = Marker(MiniPointType::Other, Vector3(0.0f), false);
    EXPECT_EQ(m->points.size(), 1u);
    // The count is checked with no step in between: registration happens within SetActive itself,
    // and so does removal further down, which also clears the marker's image.
    car->gameObject()->SetActive(true);
    EXPECT_EQ(m->points.size(), 2u);
    ASSERT_TRUE(car->inMiniMapUI);
    EXPECT_EQ(car->inMiniMapUI->transform()->parent()->gameObject()->name(), "OtherGroup");
    car->gameObject()->SetActive(false);
    EXPECT_EQ(m->points.size(), 1u);
    EXPECT_FALSE(car->inMiniMapUI);
    EXPECT_EQ(m->NavigationItemParent()->gameObject()->name(), "NavigationItemGroup");
}

TEST_F(MiniMapTest, AlwaysShownMarkersStayOnTheRimOrInsideTheLimits) {
    MiniMap* m = MakeMap(false, /*useRange=*/true);
    Marker(MiniPointType::Player, Vector3(0.0f));
    // At zoom 0.5 this marker would sit 500 from the player, far outside the radius of 70, so the
    // clamp has to act. Its z of 0 keeps it level with the centre.
    MiniMapPoint* far = Marker(MiniPointType::Item, Vector3(1000, 0, 0));
    world.Steps(2, 0.02);
    EXPECT_FLOAT_EQ(m->range, 70.0f);
    const Vector3 c = m->center->position();
    const Vector3 p = far->inMiniMapUI->transform()->position();
    EXPECT_NEAR(glm::length(p - c), 70.0f, 1e-3f) << "on the rim";
    EXPECT_NEAR(p.y, c.y, 1e-3f) << "in the direction of the object (east)";
    // Once open, the same marker is held by the limits instead of the circle. It is still far past
    // x = 200 at the larger scale.
    m->OpenBigMap();
    world.Steps(30, 0.02);
    m->FreashPoints();  // read before the scroll view moves its content this frame
    EXPECT_NEAR(far->inMiniMapUI->transform()->position().x, 200.0f, 1e-3f) << "the big map clamps to its right edge";
}

}  // namespace
