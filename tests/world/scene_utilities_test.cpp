// The small scene behaviours: the frame-rate text, the material and light loops, the texture scroll, facing the
// camera, ground placement by a downward ray over every hit, re-parenting, replacement, the course randomiser and
// the wheel restart after a body leaves kinematic mode.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/material.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/ui/text.h"
#include "engine/vehicle/wheel_collider.h"
#include "world/scene_utilities.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Each test builds a few objects in its own world, sets a behaviour's public fields by hand, then
// lets simulated time pass or calls the behaviour directly, and reads the result from the
// transform, material or component it acts on. Some behaviours use their fields as soon as they
// become active. For those the object is switched off first, given its component and fields, and
// switched on last. Positions, sizes and times are chosen so that the expected values can be
// worked out by hand.
class SceneUtilitiesTest : public ::testing::Test {
protected:
    SceneUtilitiesTest() { engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources"); }
    engine::testing::World world;

    // The position is the box's centre, so the top lies half the height above it: a box 1 m high
    // placed at y = -0.5 gives ground at y = 0.
    static GameObject* Box(const char* name, Vector3 pos, Vector3 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }
    // A shared pointer, because the tests compare materials by identity and not by colour.
    static std::shared_ptr<engine::gfx::Material> Mat(engine::Color c) {
        auto m = std::make_shared<engine::gfx::Material>();
        m->color = c;
        return m;
    }
};

TEST_F(SceneUtilitiesTest, TheFrameRateTextCountsHalfSecondsOfRealTime) {
    GameObject* go = GameObject::Create("Fps");
    auto* text = go->AddComponent<engine::ui::Text>();
    go->AddComponent<ShowTestInfo>()->info = text;
    // A half second at this step holds about 30 frames. One frame more or less at the window's
    // edge changes the rate by 2, which is why 58 and 62 are accepted below.
    world.RunFor(2.0, 1.0 / 60.0);
    EXPECT_NEAR(go->GetComponent<ShowTestInfo>()->rate(), 60, 2);
    EXPECT_TRUE(text->text() == "60 FPS" || text->text() == "58 FPS" || text->text() == "62 FPS") << text->text();
}

TEST_F(SceneUtilitiesTest, NextColourCyclesThroughTheMaterialsAndDoesNothingWithoutAny) {
    GameObject* go = GameObject::Create("Cube");
    go->AddComponent<engine::MeshFilter>();
    auto* r = go->AddComponent<engine::MeshRenderer>();
    auto* rm = go->AddComponent<RandomMaterial>();
    rm->meshRenderer = r;
    const auto a = Mat({1, 0, 0, 1}), b = Mat({0, 1, 0, 1}), c = Mat({0, 0, 1, 1});
    rm->colorfulMaterial = {a, b, c};
    rm->id = 0;
    rm->SetMaterial(0);
    // Starting from index 0, three calls give the indices 1, 2 and then 0 again, so the last one
    // proves the wrap.
    const std::shared_ptr<engine::gfx::Material> order[] = {b, c, a};
    for (const auto& expected : order) {
        rm->NextColorMaterial();
        EXPECT_EQ(r->sharedMaterial(), expected);
    }
    // With no materials there is no next index to take. The call has to leave both the index and
    // the renderer's present material as they were.
    rm->colorfulMaterial.clear();
    rm->NextColorMaterial();
    EXPECT_EQ(rm->id, 0);
    EXPECT_EQ(r->sharedMaterial(), a);
}

TEST_F(SceneUtilitiesTest, TheTextureScrollWrapsAndItsOffsetComesBackWhenDestroyed) {
    auto m = Mat({1, 1, 1, 1});
    m->mainTextureOffset = {0.25f, 0.5f};
    GameObject* go = GameObject::Create("Scroll");
    // The behaviour must find its material with the offset (0.25, 0.5) when it is switched on,
    // since that is the value it has to put back at the end.
    go->SetActive(false);
    auto* scroll = go->AddComponent<MaterialOffsetMoving>();
    scroll->targetMaterial = m;
    scroll->nowUvSpeed = {0.5f, 0};
    go->SetActive(true);
    // Overwriting the offset after the start gives the scroll a zero to count from. It also makes
    // the restored value at the end differ from anything set here.
    m->mainTextureOffset = {0, 0};
    scroll->nowUvOffset = {0, 0};
    world.RunFor(1.0, 0.05);
    // One second at 0.5 per second gives 0.5. The tolerance is slightly more than one step's
    // movement, 0.05 * 0.5 = 0.025.
    EXPECT_NEAR(m->mainTextureOffset.x, 0.5f, 0.03f);
    world.RunFor(1.0, 0.05);
    // After two seconds the sum is 1, which wraps to 0. Rounding can leave it just below 1
    // instead, so both ends of the range are accepted.
    EXPECT_TRUE(m->mainTextureOffset.x < 0.03f || m->mainTextureOffset.x > 0.97f) << m->mainTextureOffset.x;
    engine::Destroy(go);
    // Destroy takes effect with the step, so the offset is read only after it.
    world.Step();
    EXPECT_FLOAT_EQ(m->mainTextureOffset.x, 0.25f);
    EXPECT_FLOAT_EQ(m->mainTextureOffset.y, 0.5f);
}

// Ground under a bridge: a deck at 3 m over the road at 0 m.
TEST_F(SceneUtilitiesTest, TheGroundSearchKeepsToItsSideOfTheSourcePoint) {
    Box("Road", {0, -0.5f, 0}, {20, 1, 20});
    // The deck reaches from y = 2 to y = 3 and covers x from -2 to 2, so a start at x = 8 is clear
    // of it.
    Box("Deck", {0, 2.5f, 0}, {4, 1, 20});
    GameObject* trigger = Box("Trigger", {0, 5, 0}, {4, 1, 4});
    trigger->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    using T = SetGroundPosition::GroundPositionType;
    // A null hit marks a case without ground, where y is simply the height of the start. Below the
    // deck, Both expects the deck at 3 although the road is nearer to y = 1: the highest surface
    // in reach wins, not the closest.
    struct Case { const char* name; Vector3 from; float d; T type; float y; const char* hit; };
    const Case cases[] = {
        {"higher from below the deck", {0, 1, 0}, 4, T::Higher, 3, "Deck"},
        {"both from below the deck", {0, 1, 0}, 4, T::Both, 3, "Deck"},
        {"lower from below the deck", {0, 1, 0}, 4, T::Lower, 0, "Road"},
        {"beside the bridge", {8, 1, 0}, 4, T::Both, 0, "Road"},
        {"the trigger is no ground", {0, 5.2f, 0}, 1, T::Both, 5.2f, nullptr},
        {"nothing within the reach", {0, 10, 0}, 1, T::Both, 10, nullptr},
    };
    for (const Case& c : cases) {
        // Starts with a value no surface gives, so the check for zero shows that a failed search
        // clears the normal and does not just leave it alone.
        Vector3 normal(9);
        engine::Collider* hit = nullptr;
        const Vector3 p = SetGroundPosition::GetGroundPosition(c.from, c.d, 0xFFFFFFFFu, &normal, &hit, c.type);
        EXPECT_NEAR(p.y, c.y, 1e-3f) << c.name;
        if (c.hit) {
            ASSERT_NE(hit, nullptr) << c.name;
            EXPECT_EQ(hit->gameObject()->name(), c.hit) << c.name;
            EXPECT_NEAR(normal.y, 1, 1e-3f) << c.name;
        } else {
            EXPECT_EQ(hit, nullptr) << c.name;
            EXPECT_EQ(normal, Vector3(0)) << c.name;
        }
    }
}

TEST_F(SceneUtilitiesTest, StackedCratesLandBottomFirstThenTopOnIt) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* bottom = Box("Bottom", {0, 4, 0}, {1, 1, 1});
    GameObject* top = Box("Top", {0, 7, 0}, {1, 1, 1});
    for (GameObject* g : {bottom, top}) {
        auto* s = g->AddComponent<SetGroundPosition>();
        // Makes a crate ground whatever stands below it first. Without that order the top crate
        // would settle on the bottom one at its old height and be left in the air once that one
        // dropped.
        s->checkGroudObject = true;
        s->groundDetectOffset = 8;
        // Half the crate's height, because the position is its centre while the search returns the
        // surface.
        s->upOffset = 0.5f;
    }
    // Only the top crate is asked. The bottom one lands first at 0 + 0.5 = 0.5, which puts its
    // upper face at 1, and the top one then comes to 1 + 0.5 = 1.5.
    top->GetComponent<SetGroundPosition>()->SetTOGround();
    EXPECT_NEAR(bottom->transform()->position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(top->transform()->position().y, 1.5f, 1e-3f);
    // Both crates must be switched on when the call returns, whatever the search did with them on
    // the way.
    EXPECT_TRUE(top->activeSelf());
    EXPECT_TRUE(bottom->activeSelf());
}

TEST_F(SceneUtilitiesTest, GroundingOnASlopeTiltsWithItButKeepsTheHeading) {
    GameObject* slope = Box("Slope", {0, 0, 0}, {20, 1, 20});
    // The tilt is about the x axis, so the direction +x still lies in the surface. A cart heading
    // that way can take on the slope's up direction and hardly has to turn.
    slope->transform()->SetRotation(engine::EulerToQuaternion({20, 0, 0}));
    GameObject* go = GameObject::Create("Cart");
    go->transform()->SetPosition({0, 3, 0});
    go->transform()->SetRotation(engine::EulerToQuaternion({0, 90, 0}));
    auto* s = go->AddComponent<SetGroundPosition>();
    s->groundDetectOffset = 6;
    s->setUpDirection = true;
    s->SetTOGround();
    const Vector3 up = go->transform()->up();
    // The up vector leans by the slope's 20 degrees, which leaves cos 20, about 0.94, as its
    // vertical part.
    EXPECT_NEAR(up.y, std::cos(glm::radians(20.0f)), 1e-3f);
    const Vector3 f = go->transform()->forward();
    EXPECT_NEAR(f.x, 1, 0.07f);  // still heading east
}

TEST_F(SceneUtilitiesTest, FacingTheCameraTurnsOnlyAboutTheVertical) {
    GameObject* cam = GameObject::Create("Cam");
    GameObject* sign = GameObject::Create("Sign");
    auto* face = sign->AddComponent<FaceToMainCamera>();
    // Lets the test supply its own target, so no main camera is needed in the scene.
    face->requireMainCamera = false;
    face->target = cam->transform();
    face->direction = -1;
    world.Step();
    for (float angle : {0.0f, 90.0f, 200.0f, 315.0f}) {
        const float a = glm::radians(angle);
        // The camera circles at 10 m and stays 6 m above the sign. The height must not show in the
        // sign's forward vector: at 90 degrees the camera is at (10, 6, 0) and the sign should
        // face (1, 0, 0).
        cam->transform()->SetPosition({10 * std::sin(a), 6, 10 * std::cos(a)});
        world.Step();
        const Vector3 f = sign->transform()->forward();
        EXPECT_NEAR(f.y, 0, 1e-4f) << angle;
        EXPECT_NEAR(f.x, std::sin(a), 1e-3f) << angle;  // the front looks at the camera
        EXPECT_NEAR(f.z, std::cos(a), 1e-3f) << angle;
    }
    // Straight above the sign no horizontal direction is left to turn to. The result has to be a
    // zero vector, not the outcome of normalising one.
    cam->transform()->SetPosition({0, 10, 0});
    world.Step();
    EXPECT_EQ(face->targetForward, Vector3(0));
}

TEST_F(SceneUtilitiesTest, AReplacedObjectLeavesItsCopyInItsPlace) {
    GameObject* parent = GameObject::Create("Row");
    auto tpl = engine::Template::Parse(R"({"name": "Palm", "children": [{"name": "Crown"}]})", "Test/Palm", "palm");
    ASSERT_TRUE(tpl);
    GameObject* spot = GameObject::Create("Spot", parent->transform());
    spot->transform()->SetPosition({3, 0, 4});
    // Switched off until the template is set, so the replacement does not start without one.
    spot->SetActive(false);
    spot->AddComponent<Replace>()->replaceObj = tpl;
    spot->SetActive(true);
    world.Step();
    // A single child means two things at once: the copy has arrived under the same parent and the
    // spot itself is gone.
    ASSERT_EQ(parent->transform()->childCount(), 1);
    engine::Transform* copy = parent->transform()->GetChild(0);
    EXPECT_EQ(copy->gameObject()->name(), "Palm");
    EXPECT_EQ(copy->position(), Vector3(3, 0, 4));
}

TEST_F(SceneUtilitiesTest, TheCourseKeepsItsDrawsAndCopesWithShortLists) {
    struct Case { int missions, finals, number; int keptMissions, keptFinals; };
    // The number asked for is cut down to what the list holds: 3 of 6 missions stay, but a request
    // for 4 out of 2 keeps both. One final is kept if there is any, and empty lists give an empty
    // course.
    const Case cases[] = {{6, 2, 3, 3, 1}, {2, 1, 4, 2, 1}, {0, 0, 2, 0, 0}};
    for (const Case& c : cases) {
        GameObject* root = GameObject::Create("Course");
        auto* lc = root->AddComponent<LevelCreator>();
        lc->number = c.number;
        // Created outside the course root, so it is not among the children counted below.
        GameObject* start = GameObject::Create("Start");
        lc->startpoint = start->transform();
        for (int i = 0; i < c.missions; ++i)
            lc->missionlist.emplace_back(GameObject::Create("Mission", root->transform()));
        for (int i = 0; i < c.finals; ++i) lc->finallist.emplace_back(GameObject::Create("Final", root->transform()));
        // The children are counted with no step in between, so the pieces that were not drawn must
        // have left the root by the time this returns.
        lc->CreartLevel();
        int missions = 0, finals = 0;
        for (int i = 0; i < root->transform()->childCount(); ++i) {
            const std::string& n = root->transform()->GetChild(i)->gameObject()->name();
            missions += n == "Mission";
            finals += n == "Final";
        }
        EXPECT_EQ(missions, c.keptMissions) << c.missions << " missions";
        EXPECT_EQ(finals, c.keptFinals) << c.finals << " finals";
        engine::Destroy(root);
        engine::Destroy(start);
        // Carries out the two destructions before the next case builds its own course.
        world.Step();
    }
}

TEST_F(SceneUtilitiesTest, WheelsRestartAfterTheIntervalWhenTheBodyIsReleased) {
    GameObject* cart = GameObject::Create("Cart");
    auto* body = cart->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    GameObject* wheelObj = GameObject::Create("Wheel", cart->transform());
    auto* wheel = wheelObj->AddComponent<engine::WheelCollider>();
    auto* checker = cart->AddComponent<RigidbodyisKinematicChecker>();
    // Called by hand to gather the wheels below the body. The size check after it makes sure there
    // is a wheel to test at all.
    checker->Reset();
    ASSERT_EQ(checker->wheels.size(), 1u);
    // Matches the body's present state, so the first steps see no change and leave the wheel on.
    checker->preIskinematicState = true;
    world.Steps(3);
    EXPECT_TRUE(wheel->enabled());
    body->SetIsKinematic(false);
    // One step is enough for the change from kinematic to free to be noticed, and the wheel goes
    // off.
    world.Step();
    EXPECT_FALSE(wheel->enabled());
    // The wheel is still off 0.8 s later and on again after 1.2 s, so the restart interval must
    // end between the two.
    world.RunFor(0.8);
    EXPECT_FALSE(wheel->enabled());
    world.RunFor(0.4);
    EXPECT_TRUE(wheel->enabled());
}

TEST_F(SceneUtilitiesTest, ReparentingAtCreationOrAtStartAndFollowingATarget) {
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({5, 0, 0});
    for (bool atCreation : {true, false}) {
        GameObject* go = GameObject::Create("Badge");
        go->transform()->SetPosition({1, 2, 3});
        // The parent and the moment of attaching have to be set before the object wakes, so it is
        // switched on only afterwards.
        go->SetActive(false);
        auto* sp = go->AddComponent<SetParent>();
        sp->targetParent = holder->transform();
        sp->initAwake = atCreation;
        go->SetActive(true);
        // No step has run yet. Only the badge that attaches at creation may be under the holder
        // here; the other one follows in the next step.
        EXPECT_EQ(go->transform()->parent() == holder->transform(), atCreation);
        world.Step();
        EXPECT_EQ(go->transform()->parent(), holder->transform());
        // The holder stands at x = 5, so keeping the world position means that the local one
        // becomes (-4, 2, 3).
        EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));  // the world placement stays
    }
    GameObject* marker = GameObject::Create("Marker");
    marker->AddComponent<FixToTarget>()->target = holder->transform();
    // Moved after the target was assigned, so the marker must follow the holder's present place
    // and not the one it had at assignment.
    holder->transform()->SetPosition({7, 1, -2});
    holder->transform()->SetRotation(engine::EulerToQuaternion({0, 90, 0}));
    world.Step();
    EXPECT_EQ(marker->transform()->position(), Vector3(7, 1, -2));
    EXPECT_NEAR(marker->transform()->forward().x, 1, 1e-4f);
}

TEST_F(SceneUtilitiesTest, TheDoorAndTheLampLoopTheirColours) {
    GameObject* door = GameObject::Create("Door");
    door->AddComponent<engine::MeshFilter>();
    door->AddComponent<engine::MeshRenderer>();
    auto* cd = door->AddComponent<ColorDoor>();
    GameObject* lamp = GameObject::Create("Lamp");
    auto* light = lamp->AddComponent<engine::Light>();
    lamp->AddComponent<LightChange>()->slight = light;
    // The extra millisecond keeps rounding from ending the run one step short of 0.3 s. The runs
    // below add to the same clock, so changing one of them shifts all later checks.
    world.RunFor(0.3 + 1e-3, 0.01);
    // The test did not assign this material, so it is checked before its colour is read.
    ASSERT_TRUE(cd->mat);
    EXPECT_NEAR(cd->mat->color.r, 0.5f, 0.02f);  // the door at half red
    EXPECT_NEAR(cd->mat->color.g, 0.0f, 0.02f);
    EXPECT_NEAR(light->color.r, 1.0f, 1e-3f);     // the lamp on its way from white to red
    EXPECT_LT(light->color.g, 0.5f);
    world.RunFor(0.6, 0.01);                       // 0.9 s: the door at yellow
    EXPECT_NEAR(cd->mat->color.g, 0.46f, 0.03f);
    world.RunFor(0.3, 0.01);                       // 1.2 s: it starts over at red
    // The same colour as at 0.3 s: the door jumps from the end of its loop to the start, while the
    // lamp below runs back through its colours.
    EXPECT_NEAR(cd->mat->color.r, 0.5f, 0.03f);
    EXPECT_NEAR(cd->mat->color.g, 0.0f, 0.03f);
    world.RunFor(0.3, 0.01);                       // 1.5 s: the lamp has reached blue...
    EXPECT_NEAR(light->color.b, 1.0f, 0.02f);
    EXPECT_NEAR(light->color.r, 0.0f, 0.02f);
    world.RunFor(0.3, 0.01);                       // ...and goes back towards green
    EXPECT_LT(light->color.b, 0.9f);
    EXPECT_GT(light->color.g, 0.1f);
}

}  // namespace
