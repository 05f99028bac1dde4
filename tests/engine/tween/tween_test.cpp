/*
 * Checks single tweens and delayed calls: loops, delays, both clocks, ids and targets, handles,
 * and callbacks that interfere with a running pass. A case sets up tweens on a counting helper,
 * steps the manager, then compares the driven value and the callback counts. With Linear ease and
 * frames of 0.25 s, a 1 s tween from 0 to 10 gains 2.5 per frame, and most expected numbers follow
 * from that. The fixture resets the manager around each test, so no tween carries over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/value_tween.h"
#include "tween_fixture.h"

namespace engine::tween {
namespace {

using Tweens = testing::TweenTest;

// A float that counts the callbacks of the tween driving it.
struct Probe {
    float value = 0;
    int starts = 0, updates = 0, steps = 0, completes = 0, kills = 0;

    // The call has to be qualified, since a plain To would find this member first. The lambdas
    // hold `this`, so the Probe must stay in place and outlive any update that reaches its tween.
    TweenHandle To(float end, float duration) {
        return tween::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .OnStart([this] { ++starts; })
            .OnUpdate([this] { ++updates; })
            .OnStepComplete([this] { ++steps; })
            .OnComplete([this] { ++completes; })
            .OnKill([this] { ++kills; });
    }
};

TEST_F(Tweens, LoopKindsValuesAndCompletion) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float at1_25;  // value after 1.25 s of 1 s loops, 0 → 10
        float end;
    };
    // At 1.25 s the second loop is a quarter through: Restart is at 2.5 again, Yoyo has come back
    // to 7.5, and Incremental has gone on from 10 to 12.5. An odd number of Yoyo loops ends at the
    // far value, an even number at the start.
    const Case cases[] = {
        {"restart", 2, LoopType::Restart, 2.5f, 10.0f},
        {"yoyo", 2, LoopType::Yoyo, 7.5f, 0.0f},
        {"incremental", 2, LoopType::Incremental, 12.5f, 20.0f},
        {"yoyo 3", 3, LoopType::Yoyo, 7.5f, 10.0f},
    };
    for (const Case& c : cases) {
        Reset();
        Probe p;
        TweenHandle h = p.To(10.0f, 1.0f).SetLoops(c.loops, c.type);
        Frames(5);
        EXPECT_FLOAT_EQ(p.value, c.at1_25) << c.name;
        EXPECT_EQ(p.steps, 1) << c.name;
        EXPECT_EQ(p.completes, 0) << c.name;
        Frames(4 * c.loops);  // well past the end
        EXPECT_FLOAT_EQ(p.value, c.end) << c.name;
        // The last loop counts as a step too, next to the completion.
        EXPECT_EQ(p.steps, c.loops) << c.name;
        EXPECT_EQ(p.completes, 1) << c.name;
        EXPECT_EQ(p.kills, 1) << c.name;  // auto-killed after completing
        EXPECT_EQ(p.starts, 1) << c.name;
        EXPECT_FALSE(h.IsActive()) << c.name;
    }
}

TEST_F(Tweens, EndlessLoopsNeverComplete) {
    Probe p;
    TweenHandle h = p.To(10.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    // 40 frames are 10 s, which makes ten finished loops.
    Frames(40);
    EXPECT_EQ(p.steps, 10);
    EXPECT_EQ(p.completes, 0);
    EXPECT_TRUE(h.IsPlaying());
    h.Complete();  // no effect on endless loops
    EXPECT_TRUE(h.IsPlaying());
    // Asking for completion changes nothing here, as an endless tween has no end to jump to, but
    // the kill callback still runs.
    h.Kill(true);
    EXPECT_EQ(p.completes, 0);
    EXPECT_EQ(p.kills, 1);
}

TEST_F(Tweens, DelayRunsOnceBeforeTheFirstLoop) {
    Probe p;
    p.To(10.0f, 1.0f).SetDelay(1.0f).SetLoops(2);
    Frames(2);  // 0.5 s: still waiting
    EXPECT_FLOAT_EQ(p.value, 0.0f);
    EXPECT_EQ(p.starts, 0);
    Frames(4);  // 1.5 s
    EXPECT_FLOAT_EQ(p.value, 5.0f);
    EXPECT_EQ(p.starts, 1);
    // With 1 s of delay taken off, 1.5 s of play is halfway through the second loop. If the delay
    // repeated, that loop would still be waiting.
    Frames(4);  // 2.5 s: second loop right away, no second delay
    EXPECT_FLOAT_EQ(p.value, 5.0f);
    Frames(2);  // 3 s
    EXPECT_EQ(p.completes, 1);
}

TEST_F(Tweens, RelativeEndUsesTheValueWhenTheDelayEnds) {
    Probe p;
    p.value = 3;
    p.To(10.0f, 1.0f).SetRelative().SetDelay(0.5f);
    Frames(1);
    p.value = 5;  // changed during the delay
    Frames(6);
    // The start is read when the delay is over, so the end is 5 + 10 = 15 and not 3 + 10.
    EXPECT_FLOAT_EQ(p.value, 15.0f);
}

TEST_F(Tweens, FromSetsTheGivenValueAtOnceAndEndsAtTheCurrentOne) {
    Probe p;
    p.value = 5;
    // From swaps the ends: the given 10 is written before any update, and the tween runs back to
    // the 5 it found.
    p.To(10.0f, 1.0f).From();
    EXPECT_FLOAT_EQ(p.value, 10.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(p.value, 7.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(p.value, 5.0f);
}

TEST_F(Tweens, UnscaledTweensAndCallsRunWhileGameTimeStands) {
    Probe game, real;
    game.To(10.0f, 1.0f);
    real.To(10.0f, 1.0f).SetUpdate(true);
    int realCalls = 0, gameCalls = 0;
    DelayedCall(0.5f, [&] { ++realCalls; }, true);
    DelayedCall(0.5f, [&] { ++gameCalls; });
    // Update takes the game step first and the real one second, so here only the real clock gains
    // 0.5 s. The later call with (0.5, 0) moves only the game clock.
    for (int i = 0; i < 2; ++i) TweenManager::Instance().Update(0.0f, 0.25f);
    EXPECT_FLOAT_EQ(game.value, 0.0f);
    EXPECT_FLOAT_EQ(real.value, 5.0f);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(gameCalls, 0);
    TweenManager::Instance().Update(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(game.value, 5.0f);
    EXPECT_EQ(gameCalls, 1);
}

TEST_F(Tweens, KillByTargetStopsAllOfItsTweensWithoutCompleting) {
    int owner = 0, other = 0;
    Probe a, b, c;
    a.To(10.0f, 1.0f).SetTarget(&owner);
    b.To(10.0f, 2.0f).SetTarget(&owner).SetLoops(-1);
    c.To(10.0f, 1.0f).SetTarget(&other);
    int calls = 0;
    DelayedCall(0.5f, [&] { ++calls; }).SetTarget(&owner);
    Frames(1);
    EXPECT_TRUE(TweenManager::Instance().IsTweening(&owner));
    // The count of 3 includes the delayed call, which can be given a target like a tween.
    EXPECT_EQ(TweenManager::Instance().KillTarget(&owner), 3);
    EXPECT_FALSE(TweenManager::Instance().IsTweening(&owner));
    Frames(8);
    EXPECT_FLOAT_EQ(a.value, 2.5f);
    EXPECT_EQ(a.completes + b.completes, 0);
    EXPECT_EQ(a.kills + b.kills, 2);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(c.value, 10.0f);
    EXPECT_EQ(c.completes, 1);
}

TEST_F(Tweens, KillAndCompleteById) {
    Probe a, b, loop;
    a.To(10.0f, 1.0f).SetId("panel");
    b.To(10.0f, 1.0f).SetId(7);
    loop.To(10.0f, 1.0f).SetId("panel").SetLoops(-1);
    // Completing needs no update: the value and the callback are checked straight away. The
    // completed tween then kills itself, so after b is killed as well only the endless one is left
    // playing.
    EXPECT_EQ(TweenManager::Instance().Complete("panel"), 1);  // the endless one is left running
    EXPECT_FLOAT_EQ(a.value, 10.0f);
    EXPECT_EQ(a.completes, 1);
    EXPECT_EQ(TweenManager::Instance().Kill(7), 1);
    EXPECT_EQ(b.completes, 0);
    EXPECT_EQ(TweenManager::Instance().PlayingCount(), 1);
    EXPECT_EQ(TweenManager::Instance().KillAll(true), 1);
    EXPECT_EQ(loop.completes, 0);
    EXPECT_EQ(TweenManager::Instance().PlayingCount(), 0);
}

TEST_F(Tweens, DeadTargetStopsTheTweenSilently) {
    auto alive = std::make_shared<bool>(true);
    Probe p;
    // The check holds its own shared pointer, so the flag stays readable for as long as the tween
    // may ask. Unlike an explicit kill, a dead target does not even fire the kill callback.
    TweenHandle h = p.To(10.0f, 1.0f).SetTarget(alive.get(), [alive] { return *alive; });
    Frames(1);
    *alive = false;
    Frames(8);
    EXPECT_FLOAT_EQ(p.value, 2.5f);  // never written again
    EXPECT_EQ(p.completes, 0);
    EXPECT_EQ(p.kills, 0);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(Tweens, HandleOfADeadTweenIsSafe) {
    Probe p;
    TweenHandle h = p.To(10.0f, 0.25f);
    Frames(2);
    EXPECT_FALSE(h.IsActive());
    // Each call on a finished tween's handle does nothing: the kill callback is not fired a second
    // time, and the completion callback set here never runs. A handle that was never bound to a
    // tween behaves the same way.
    h.Kill();
    h.Restart();
    h.SetDelay(1).OnComplete([] { FAIL(); });
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_FLOAT_EQ(h.Elapsed(), 0.0f);
    EXPECT_EQ(p.kills, 1);
    TweenHandle empty;
    empty.Complete();
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(Tweens, GotoPauseRestartAndAutoKillOff) {
    Probe p;
    TweenHandle h = p.To(10.0f, 1.0f).SetAutoKill(false);
    // Goto writes the value for that time at once and leaves the tween paused, so the next two
    // frames change nothing until Play.
    h.Goto(0.5f);
    EXPECT_FLOAT_EQ(p.value, 5.0f);
    EXPECT_FALSE(h.IsPlaying());
    Frames(2);
    EXPECT_FLOAT_EQ(p.value, 5.0f);
    h.Play();
    Frames(1);
    EXPECT_FLOAT_EQ(p.value, 7.5f);
    EXPECT_FLOAT_EQ(h.ElapsedPercentage(), 0.75f);
    Frames(4);
    EXPECT_TRUE(h.IsActive());  // kept after completing
    EXPECT_TRUE(h.IsComplete());
    EXPECT_EQ(p.completes, 1);
    // Restart writes the start value 0 before any frame runs. Completion is counted again on the
    // second run, but the start callback fires only once in the tween's life.
    h.Restart();
    EXPECT_FLOAT_EQ(p.value, 0.0f);
    Frames(4);
    EXPECT_EQ(p.completes, 2);
    EXPECT_EQ(p.starts, 1);
}

TEST_F(Tweens, ValueKinds) {
    Vector3 v(0);
    Color c = Color::Black();
    Quaternion q(1, 0, 0, 0);
    const Quaternion turned = glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0));
    // Halfway, each component has covered half its own distance: y goes 0 -> 4 and reads 2, and
    // alpha goes from opaque to 0 and reads 0.5. The quaternion turns at an even rate, giving 45
    // of 90 degrees.
    To<Vector3>([&] { return v; }, [&](Vector3 x) { v = x; }, Vector3(2, 4, -8), 1.0f);
    To<Color>([&] { return c; }, [&](Color x) { c = x; }, Color(1, 0.5f, 0, 0), 1.0f);
    To<Quaternion>([&] { return q; }, [&](Quaternion x) { q = x; }, turned, 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 1e-3f);
    Frames(2);
    EXPECT_EQ(v, Vector3(2, 4, -8));
    EXPECT_NEAR(glm::dot(q, turned), 1.0f, 1e-5f);
}

TEST_F(Tweens, CallbacksMayThrowKillOrCreateDuringThePass) {
    LogCapture capture;
    capture.SetEcho(false);
    Probe thrower, victim, late;
    thrower.To(10.0f, 1.0f).OnUpdate([] { throw std::runtime_error("boom"); });
    // The victim is made before the tween that kills it, so the pass updates it to 2.5 first and
    // the kill then freezes it there.
    TweenHandle victimHandle = victim.To(10.0f, 1.0f);
    To<float>([] { return 0.0f; }, [&](float) { victimHandle.Kill(); }, 1.0f, 1.0f);
    // This call fires inside the first pass, so the tween it makes has to wait: it stays at 0
    // there and reaches 2.5 only in the second pass.
    DelayedCall(0, [&] { late.To(10.0f, 1.0f); });
    TweenManager::Instance().Update(0.25f, 0.25f);
    EXPECT_TRUE(capture.ContainsAt(LogLevel::Error, "boom"));
    EXPECT_FLOAT_EQ(thrower.value, 2.5f);  // the throwing tween goes on
    EXPECT_FLOAT_EQ(victim.value, 2.5f);   // updated before it was killed
    EXPECT_FLOAT_EQ(late.value, 0.0f);     // created in the pass: first runs in the next one
    Frames(1);
    EXPECT_FLOAT_EQ(victim.value, 2.5f);
    EXPECT_EQ(victim.completes, 0);
    EXPECT_FLOAT_EQ(late.value, 2.5f);
    Frames(3);
    EXPECT_EQ(thrower.completes, 1);
}

TEST_F(Tweens, DelayedCallOfZeroWaitsForTheNextUpdate) {
    int runs = 0;
    TweenHandle h = DelayedCall(0, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(TweenManager::Instance().PendingCallCount(), 1);
    // A step of zero seconds is enough, because a zero delay waits for an update and not for time
    // to pass.
    TweenManager::Instance().Update(0, 0);
    EXPECT_EQ(runs, 1);
    TweenManager::Instance().Update(1, 1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(h.IsActive());

    int killed = 0;
    DelayedCall(0.2f, [&] { ++killed; }).SetId("later");
    // A pending call can be killed by its id like a tween. The 0.5 s that follow would otherwise
    // be enough to run it.
    EXPECT_EQ(TweenManager::Instance().Kill("later"), 1);
    Frames(2);
    EXPECT_EQ(killed, 0);
}

TEST_F(Tweens, MissingGetterOrSetterIsReported) {
    LogCapture capture;
    capture.SetEcho(false);
    // A missing function gives back an inactive handle instead of a tween that would fail in a
    // later update. The same holds for a delayed call without a callback.
    TweenHandle h = To<float>(nullptr, [](float) {}, 1.0f, 1.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(capture.ContainsAt(LogLevel::Error, "getter and a setter"));
    EXPECT_FALSE(DelayedCall(1, nullptr).IsActive());
}

}  // namespace
}  // namespace engine::tween
