// The tween library inside the frame loop of a test world: its place in the frame, both clocks at time scale 0,
// delay 0, and a clean manager per engine.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "engine/tween/object_tweens.h"

namespace engine::tween {
namespace {

constexpr double kDt = 0.25;

// Records the x position its Update and LateUpdate see.
class TweenTestProbe : public Component {
    ENGINE_TYPE(TweenTestProbe)
    void Update() override { seenInUpdate.push_back(transform()->position().x); }
    void LateUpdate() override { seenInLateUpdate.push_back(transform()->position().x); }
    std::vector<float> seenInUpdate, seenInLateUpdate;
};
ENGINE_COMPONENT_NO_FIELDS(TweenTestProbe, engine::Component)

TEST(TweenEngine, TweensRunAfterUpdateAndBeforeLateUpdate) {
    engine::testing::World world;
    TweenManager::Instance().SetDefaultEase(Ease::Linear);
    GameObject* go = GameObject::Create("probe");
    auto* probe = go->AddComponent<TweenTestProbe>();
    world.Step(kDt);  // Start
    probe->seenInUpdate.clear();
    probe->seenInLateUpdate.clear();
    MoveX(go->transform(), 1, 1);
    world.Steps(2, kDt);
    EXPECT_EQ(probe->seenInUpdate, (std::vector<float>{0.0f, 0.25f}));
    EXPECT_EQ(probe->seenInLateUpdate, (std::vector<float>{0.25f, 0.5f}));
}

TEST(TweenEngine, RealClockEntriesRunAtTimeScaleZeroAndGameClockOnesStandStill) {
    engine::testing::World world;
    TweenManager::Instance().SetDefaultEase(Ease::Linear);
    struct Entry {
        const char* name;
        bool unscaled;
        bool isCall;
        GameObject* go = nullptr;
        int calls = 0;
    };
    std::vector<Entry> entries = {
        {"game tween", false, false}, {"real tween", true, false}, {"game call", false, true}, {"real call", true, true}};
    for (Entry& e : entries) {
        e.go = GameObject::Create(e.name);
        if (e.isCall) {
            DelayedCall(1, [&e] { ++e.calls; }, e.unscaled, e.go);
        } else {
            Move(e.go->transform(), {2, 0, 0}, 1).SetUpdate(e.unscaled).OnComplete([&e] { ++e.calls; });
        }
    }
    Time::timeScale = 0;
    world.RunFor(1.5, kDt);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.calls, e.unscaled ? 1 : 0);
        if (!e.isCall) {
            EXPECT_EQ(e.go->transform()->position().x, e.unscaled ? 2.0f : 0.0f);
        }
    }
    Time::timeScale = 1;
    world.RunFor(1, kDt);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.calls, 1);
    }
}

// Runs `action` once from its first Update.
class UpdateScheduler : public engine::Component {
    ENGINE_TYPE(UpdateScheduler)
    void Update() override {
        if (action) std::exchange(action, nullptr)();
    }
    std::function<void()> action;
};
ENGINE_COMPONENT_NO_FIELDS(UpdateScheduler, engine::Component)

TEST(TweenEngine, DelayZeroRunsInTheNextFrameNeverInsideTheCall) {
    engine::testing::World world;
    std::vector<long> ranIn;
    DelayedCall(0, [&] { ranIn.push_back(Time::frameCount); });
    EXPECT_TRUE(ranIn.empty());
    world.Step(kDt);
    ASSERT_EQ(ranIn, (std::vector<long>{1}));

    // Made during the library's own pass (a completion callback): the next frame, not later in the same pass.
    std::optional<long> completedIn;
    Float(0.0f, 1.0f, 0.25f, [](float) {}).OnComplete([&] {
        completedIn = Time::frameCount;
        DelayedCall(0, [&] { ranIn.push_back(Time::frameCount); });
    });
    world.Steps(3, kDt);
    ASSERT_TRUE(completedIn.has_value());
    ASSERT_EQ(ranIn.size(), 2u);
    EXPECT_EQ(ranIn[1], *completedIn + 1);

    // Made in a component's Update, which runs before the tween phase of the same frame: still the next frame.
    world.Step(kDt);  // nothing scheduled here; the next step schedules from Update
    auto* probe = GameObject::Create("scheduler")->AddComponent<UpdateScheduler>();
    probe->action = [&] { DelayedCall(0, [&] { ranIn.push_back(Time::frameCount); }); };
    world.Step(kDt);  // Start, then Update schedules
    const long updateFrame = Time::frameCount;
    EXPECT_EQ(ranIn.size(), 2u);
    world.Step(kDt);
    ASSERT_EQ(ranIn.size(), 3u);
    EXPECT_EQ(ranIn[2], updateFrame + 1);
}

TEST(TweenEngine, EveryEngineStartsAndEndsWithAnEmptyManager) {
    float leftover = 0;
    int callbacks = 0;
    TweenManager::Instance().SetDefaultEase(Ease::InBounce);
    To<float>([&] { return leftover; }, [&](float v) { leftover = v; }, 1, 1).OnKill([&] { ++callbacks; });
    {
        engine::testing::World world;
        EXPECT_EQ(TweenManager::Instance().PlayingCount(), 0);  // dropped without callbacks
        EXPECT_EQ(TweenManager::Instance().DefaultEase(), Ease::OutQuad);
        GameObject* go = GameObject::Create("door");
        Move(go->transform(), {0, 1, 0}, 5).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
        DelayedCall(5, [&] { ++callbacks; }, true);
        world.RunFor(1, kDt);
    }
    EXPECT_EQ(TweenManager::Instance().PlayingCount(), 0);
    EXPECT_EQ(TweenManager::Instance().PendingCallCount(), 0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(leftover, 0.0f);
}

}  // namespace
}  // namespace engine::tween
