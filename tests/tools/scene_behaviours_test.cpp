// The scene behaviours: the gauge and its warning, the stretched line, the trackers, the start-up switches, the
// paused particles and the cube map's frame rhythm.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tools/scene_behaviours.h"
#include "ui/ui_tween_old.h"

namespace {

using namespace engine;

// Drives the scene behaviours frame by frame in a testing world and reads back their fields,
// transforms and log. The tests set a component up by hand, advance the time with Step, Steps or
// RunFor, and work out the expected values from rate and elapsed time. The gauge fixture wires up
// the text and the fill image that the component writes to, as a scene would. Time::timeScale and
// Time::frameCount are static, so a test that changes the first restores it, and one that depends
// on the second counts from its current value.
class GaugeTest : public ::testing::Test {
public:
    void SetUp() override {
        auto* go = GameObject::CreateWithTransform<ui::RectTransform>("Gauge");
        slot = go->AddComponent<ImageSlot>();
        slot->text = GameObject::CreateWithTransform<ui::RectTransform>("Text", go->transform())->AddComponent<ui::Text>();
        slot->currentImage = GameObject::CreateWithTransform<ui::RectTransform>("Fill", go->transform())->AddComponent<ui::Image>();
        slot->maxDelataSpeed = 0.5f;  // half the gauge per second
    }
    engine::testing::World world;
    ImageSlot* slot = nullptr;
};

TEST_F(GaugeTest, ShowsTheValueAndMovesTheFillAtItsRate) {
    // The shown value starts at 0, not at the 20 passed in; only FreshInfo brings in a value.
    slot->Init(20, 20);
    EXPECT_EQ(slot->text->text(), "0/20t");
    slot->FreshInfo(12, false);
    // The target is set at once, 12 / 20 = 0.6, while the fill only moves towards it in the
    // frames.
    EXPECT_FLOAT_EQ(slot->targetPercent, 0.6f);
    world.Step(0.1);
    EXPECT_EQ(slot->text->text(), "12/20t");
    EXPECT_NEAR(slot->currentImage->fillAmount, 0.05f, 1e-5f);  // 0.5 per second x 0.1 s
    // The remaining 0.55 takes 1.1 s at 0.5 per second, so 2 s is ample; the fill has to stop on
    // the target and not run past it.
    world.RunFor(2.0, 0.1);
    EXPECT_FLOAT_EQ(slot->currentPercent, 0.6f);
    EXPECT_FLOAT_EQ(slot->currentImage->fillAmount, 0.6f);
}

TEST_F(GaugeTest, AMaximumOfZeroShowsNothingFilled) {
    slot->Init(0, 0);
    // 5 / 0 would be infinite, and the fill would then chase a target it cannot show, so the share
    // is taken as 0.
    slot->FreshInfo(5, false);
    EXPECT_EQ(slot->targetPercent, 0.0f);
    world.Steps(3);
    EXPECT_EQ(slot->currentPercent, 0.0f);
}

TEST_F(GaugeTest, TheWarningShowsInItsRangeAndPlaysItsTweenOnce) {
    auto* warn = GameObject::CreateWithTransform<ui::RectTransform>("Warn", slot->transform());
    slot->warningImage = warn->AddComponent<ui::Image>();
    auto* tween = warn->AddComponent<UITween_old::UITween>();
    tween->showTime = 0.2f;
    slot->warningTween = tween;
    slot->warningFillValue = {0.8f, 1.0f};
    // Fast enough to cross the whole gauge in one frame, so the timing below depends on the
    // warning alone.
    slot->maxDelataSpeed = 100;
    slot->Init(10, 10);
    world.Step(0.1);
    // The warning is hidden by a scale of zero; its game object is not switched off.
    EXPECT_EQ(warn->transform()->localScale(), Vector3(0, 0, 0));
    // 9 / 10 = 0.9 lies in the range from 0.8 to 1.0.
    slot->FreshInfo(9, false);
    world.Steps(2, 0.1);  // the frame that reaches 0.9, then the warning check of the next
    EXPECT_EQ(warn->transform()->localScale(), Vector3(1, 1, 1)) << "shown at once";
    world.RunFor(1.65, 0.1);
    EXPECT_FALSE(tween->isTweening) << "not before 2 s of warning";
    world.RunFor(0.3, 0.1);
    // The tween takes just 0.2 s, so by now it may be running or already finished; either one
    // proves that it was started.
    EXPECT_TRUE(tween->isTweening || tween->isShow);
    // 0.5 is below the range, so the warning must disappear again.
    slot->FreshInfo(5, false);
    world.Steps(2, 0.1);
    EXPECT_EQ(warn->transform()->localScale(), Vector3(0, 0, 0));
    EXPECT_LE(slot->warningTimeLeft, 0.0f) << "the countdown never starts again";
}

TEST(LineItemTrack, StretchesToItsTarget) {
    engine::testing::World world;
    auto* root = GameObject::Create("Cable");
    auto* dot = GameObject::Create("CableTarget");
    // A distance of 5 with a unit length of 1 gives a scale z of 5.
    dot->transform()->SetPosition({0, 0, 5});
    auto* line = root->AddComponent<LineItemTrack>();
    line->Reset();
    line->AutoFindTarget();  // not under the root and no parent: stays empty
    EXPECT_FALSE(line->targetDot);
    line->targetDot = dot->transform();
    // The scale is the distance divided by this length, so a zero has to be replaced before it is
    // used.
    line->unitLength = 0;
    world.Step();
    EXPECT_EQ(line->unitLength, 1.0f) << "0 is taken as 1";
    EXPECT_NEAR(root->transform()->localScale().z, 5.0f, 1e-4f);
    // (3, 0, 4) is also 5 away, so the scale stays and only the direction changes, to (0.6, 0,
    // 0.8).
    dot->transform()->SetPosition({3, 0, 4});
    world.Step();
    EXPECT_NEAR(root->transform()->localScale().z, 5.0f, 1e-4f);
    // The dot product of two unit vectors is 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(root->transform()->forward(), Vector3(0.6f, 0, 0.8f)), 1.0f, 1e-4f);
    // A target on the root keeps the last direction.
    dot->transform()->SetPosition(root->transform()->position());
    world.Step();
    EXPECT_NEAR(glm::dot(root->transform()->forward(), Vector3(0.6f, 0, 0.8f)), 1.0f, 1e-4f);
}

TEST(TransformTrack, FollowsPerAxis) {
    engine::testing::World world;
    auto* src = GameObject::Create("Source");
    auto* me = GameObject::Create("Follower");
    me->transform()->SetPosition({7, 3, 7});
    src->transform()->SetPosition({1, 9, 2});
    auto* t = me->AddComponent<TransformTrack>();
    t->Reset();
    t->targetTrackPositionTransform = src->transform();
    // A positive flag multiplies the source's coordinate: 2 x 1 gives x = 2. Zero or a negative
    // flag leaves the axis alone, so y stays 3 and does not become -9. The cases build on one
    // another: the last keeps the position left by the second.
    struct Case {
        Vector3 flag;
        Vector3 expected;
    } cases[] = {{{1, 0, 1}, {1, 3, 2}}, {{2, 0, 1}, {2, 3, 2}}, {{0, -1, 0}, {2, 3, 2}}};
    for (const Case& c : cases) {
        t->trackPositionFlag = c.flag;
        t->TrackInfo();
        EXPECT_EQ(me->transform()->position(), c.expected);
    }
}

TEST(TransformCenterPositionTrack, KeepsTheCentreOfItsItems) {
    engine::testing::World world;
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    a->transform()->SetPosition({0, 0, 0});
    b->transform()->SetPosition({4, 2, -6});
    auto* c = GameObject::Create("Centre")->AddComponent<TransformCenterPositionTrack>();
    c->Reset();
    c->itemList = {a->transform()};
    world.Step();
    EXPECT_EQ(c->transform()->position(), Vector3(0, 0, 0)) << "one item: on it";
    // The list is read in every frame, so an item added later counts without another Reset. The
    // centre is then (4 / 2, 2 / 2, -6 / 2).
    c->itemList.push_back(b->transform());
    world.Step();
    EXPECT_EQ(c->transform()->position(), Vector3(2, 1, -3));
}

TEST(StartUpSwitches, LayerAndRendererAtCreationOrStart) {
    engine::testing::World world;
    auto* go = GameObject::Create("Prop");
    auto* child = GameObject::Create("Child", go->transform());
    auto* renderer = go->AddComponent<MeshRenderer>();
    // Switched off before the components are added, so that their awake waits and initInAwake can
    // still be changed in time.
    go->SetActive(false);
    auto* init = go->AddComponent<MeshRendererInit>();
    init->Reset();
    init->initInAwake = false;
    auto* layer = go->AddComponent<SetGameObjectLayer>();
    go->SetActive(true);  // awake: the layer (initInAwake) now, the renderer at start
    EXPECT_EQ(go->layer(), Layers::NameToLayer("Ground"));
    // The layer is passed on to the children as well.
    EXPECT_EQ(child->layer(), Layers::NameToLayer("Ground"));
    EXPECT_TRUE(renderer->enabled());
    world.Step();
    EXPECT_FALSE(renderer->enabled());
    // An explicit call still works after the start has done its part.
    init->SetMeshRendererState(true);
    EXPECT_TRUE(renderer->enabled());
    // Without a renderer the call has to log an error and return instead of using the null
    // pointer.
    init->targetRenderer = nullptr;
    init->SetMeshRendererState();
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Target MeshRenderer is null"));
    (void)layer;
}

TEST(RealTimeParticle, AdvancesOnlyWhileTheGameStands) {
    engine::testing::World world;
    auto* go = GameObject::Create("Snow");
    auto* ps = go->AddComponent<ParticleSystem>();
    // Longer than the whole test, so no particle dies and the count equals the number emitted.
    ps->startLifetime = 100;
    ps->maxParticles = 1000;
    ps->SetEmissionRate(10);
    ps->Play();
    // The same settings without RealTimeParticle, as the comparison for both halves of the test.
    auto* bare = GameObject::Create("Bare")->AddComponent<ParticleSystem>();
    bare->startLifetime = 100;
    bare->SetEmissionRate(10);
    bare->Play();
    go->AddComponent<RealTimeParticle>();
    // The time scale outlives this world, so it is put back at the end for the tests that follow.
    const double scale = Time::timeScale;
    Time::timeScale = 0.5;
    world.Steps(20, 0.1);  // 1 s of game time: the system runs by itself
    const int atHalf = ps->particleCount();
    // 10 per second for 1 s gives 10. If the component also added the 2 s of real time here, there
    // would be about 30.
    EXPECT_NEAR(atHalf, 10, 2);
    EXPECT_EQ(bare->particleCount(), atHalf);
    Time::timeScale = 0;
    world.Steps(20, 0.1);  // 2 s of real time, none of game time
    EXPECT_NEAR(ps->particleCount(), atHalf + 20, 3) << "real frame time while the time scale is 0";
    EXPECT_EQ(bare->particleCount(), atHalf) << "without it the system stands with the game";
    EXPECT_TRUE(ps->isPlaying());
    Time::timeScale = scale;
}

TEST(RenderSkyboxCubemap, RendersOnItsFramesAndNothingHeadless) {
    // An interval below 1 means every frame; with 5, ten consecutive frames contain two multiples.
    struct Case {
        int interval;
        int frames;
        int expected;
    } cases[] = {{0, 10, 10}, {-1, 10, 10}, {5, 10, 2}};
    for (const Case& c : cases) {
        engine::testing::World world;
        auto* r = GameObject::Create("Probe")->AddComponent<RenderSkyboxCubemap>();
        r->useRealtimeReflection = true;
        r->frameCountInterval = c.interval;
        // The rhythm follows the global frame number and not the age of the component, so the
        // multiples are counted from here.
        const long start = Time::frameCount;
        world.Steps(c.frames);
        int multiples = 0;
        // The test for an interval below 1 comes first and keeps the modulo from dividing by zero.
        for (long f = start + 1; f <= Time::frameCount; ++f) multiples += (c.interval < 1 || f % c.interval == 0);
        // Requests are counted even though nothing can be drawn, which makes the rhythm testable
        // without a camera.
        EXPECT_EQ(r->renderRequests(), c.interval < 1 ? c.expected : multiples) << "interval " << c.interval;
        EXPECT_EQ(r->facesRendered(), 0) << "no camera, no GL: nothing drawn";
        EXPECT_EQ(r->RenderCubemap(), nullptr);
    }
}

}  // namespace
