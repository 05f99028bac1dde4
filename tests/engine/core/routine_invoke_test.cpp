/*
 * These tests drive coroutine routines and delayed invocations on a component inside a simulated
 * World and judge them by what the component leaves behind. The routines append short tags to a
 * log, and a registered method counts its calls. A test builds the World first, then the
 * component, starts work on it and advances frames with Step, Steps or RunFor. The order and
 * presence of the tags then show when a wait ended. RoutineCount and the captured engine log show
 * how work was stopped, failed or refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/world.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Routine;

class Runner : public Component {
    ENGINE_TYPE(Runner)
    std::vector<std::string> log;
    int ticks = 0;
    void Tick() { ++ticks; }

    Routine Waits(std::function<Routine(Runner*)> body) { co_await body(this); }
    Routine NextFrames(int n) {
        // Each pass logs before it waits, so n passes leave n frame tags and "done" comes one
        // resume after the last tag. With n = 2 the start logs f0, the first Step logs the second
        // tag and the second Step logs "done".
        for (int i = 0; i < n; ++i) {
            log.push_back("f" + std::to_string(engine::Time::frameCount));
            co_await engine::NextFrame{};
        }
        log.push_back("done");
    }
    Routine Seconds(double s) {
        co_await engine::WaitForSeconds{s};
        log.push_back("game");
    }
    Routine RealSeconds(double s) {
        co_await engine::WaitForRealSeconds{s};
        log.push_back("real");
    }
    // Takes a pointer so the predicate sees later changes to the flag. The bool it points to must
    // outlive the wait.
    Routine Until(const bool* flag) {
        co_await engine::WaitUntil{[flag] { return *flag; }};
        log.push_back("until");
    }
    Routine EndFrame() {
        co_await engine::EndOfFrame{};
        log.push_back("eof" + std::to_string(engine::Time::frameCount));
    }
    Routine Fixed() {
        co_await engine::FixedStep{};
        log.push_back("fixed");
    }
    Routine Inner() {
        log.push_back("inner-start");
        co_await engine::NextFrame{};
        log.push_back("inner-end");
    }
    // Awaiting Inner runs it at once up to its own wait, and Outer goes on only when Inner has
    // finished.
    Routine Outer() {
        co_await Inner();
        log.push_back("outer-end");
    }
    // Waits a frame before throwing, so the exception arises inside World::Step and not in the
    // StartRoutine call.
    Routine Throws() {
        co_await engine::NextFrame{};
        throw std::runtime_error("routine failed");
    }
    // Parks in one of two predicate waits: in WaitUntil while the flag is false, then in WaitWhile
    // for good, because nothing empties name. The second predicate refers to name inside the
    // coroutine's own frame, so the frame must stay alive as long as the predicate can be called.
    Routine HoldsLocals(const bool* flag) {
        std::string name(64, 'x');  // a local with heap storage, alive across the waits
        co_await engine::WaitUntil{[flag] { return *flag; }};
        co_await engine::WaitWhile{[&name] { return !name.empty(); }};
    }
    void LateUpdate() override {
        if (logLate) log.push_back("late");
    }
    bool logLate = false;
};
// Registering Tick by name is what lets Invoke("Tick") find it. A name that is not registered here
// is reported in the log, as the last invocation test expects.
ENGINE_COMPONENT(Runner, engine::Component)
void Runner::Describe(engine::TypeBuilder<Runner>& t) { t.Method("Tick", &Runner::Tick); }

Runner* MakeRunner() { return GameObject::Create("r")->AddComponent<Runner>(); }

TEST(Routines, RunAtOnceToTheFirstWaitThenResumeNextFrame) {
    engine::testing::World world;
    auto* r = MakeRunner();
    r->StartRoutine(r->NextFrames(2));
    EXPECT_EQ(r->log, (std::vector<std::string>{"f0"}));
    world.Step();
    world.Step();
    EXPECT_EQ(r->log.back(), "done");
}

TEST(Routines, GameSecondsStandStillAtScaleZeroWhileRealSecondsRun) {
    engine::testing::World world;
    auto* r = MakeRunner();
    engine::Time::timeScale = 0;
    // Both waits ask for the same 0.5 seconds, so the clock they count on is the one difference
    // between them.
    r->StartRoutine(r->Seconds(0.5));
    r->StartRoutine(r->RealSeconds(0.5));
    world.RunFor(1.0);
    bool real = false, game = false;
    for (auto& s : r->log) {
        real |= s == "real";
        game |= s == "game";
    }
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    engine::Time::timeScale = 1;
    // No game time passed at scale 0, so the whole 0.5 seconds is still due, and 0.6 covers it.
    world.RunFor(0.6);
    game = false;
    for (auto& s : r->log) game |= s == "game";
    EXPECT_TRUE(game);
}

TEST(Routines, UntilEndOfFrameFixedStepAndNesting) {
    engine::testing::World world;
    auto* r = MakeRunner();
    bool flag = false;
    r->StartRoutine(r->Until(&flag));
    world.Steps(3);
    EXPECT_TRUE(std::find(r->log.begin(), r->log.end(), "until") == r->log.end());
    flag = true;
    world.Step();
    EXPECT_TRUE(std::find(r->log.begin(), r->log.end(), "until") != r->log.end());

    r->log.clear();
    r->logLate = true;
    r->StartRoutine(r->EndFrame());
    world.Step();
    // End-of-frame resumes after LateUpdate of the same frame.
    ASSERT_EQ(r->log.size(), 2u);
    EXPECT_EQ(r->log[0], "late");
    EXPECT_EQ(r->log[1], "eof" + std::to_string(engine::Time::frameCount));

    r->log.clear();
    r->logLate = false;
    r->StartRoutine(r->Fixed());
    // The frame is given 0.02 seconds so that a fixed step falls within it.
    world.Step(0.02);
    EXPECT_EQ(r->log.front(), "fixed");

    r->log.clear();
    r->StartRoutine(r->Outer());
    EXPECT_EQ(r->log, (std::vector<std::string>{"inner-start"}));
    // One Step is enough for both tags: when Inner ends, Outer continues in the same frame without
    // a wait of its own.
    world.Step();
    EXPECT_EQ(r->log[1], "inner-end");
    EXPECT_EQ(r->log[2], "outer-end");
}

TEST(Routines, StopOnDeactivationSurviveDisablingAndLogExceptions) {
    engine::testing::World world;
    auto* r = MakeRunner();
    r->StartRoutine(r->NextFrames(100));
    // Disabling the component leaves its routine counted, while deactivating the game object below
    // removes it.
    r->SetEnabled(false);
    world.Steps(2);
    EXPECT_EQ(world.engine().RoutineCount(), 1u);
    r->gameObject()->SetActive(false);
    world.Step();
    EXPECT_EQ(world.engine().RoutineCount(), 0u);

    r->gameObject()->SetActive(true);
    r->SetEnabled(true);
    auto h = r->StartRoutine(r->NextFrames(100));
    r->StopRoutine(h);
    world.Step();
    EXPECT_EQ(world.engine().RoutineCount(), 0u);

    r->StartRoutine(r->Throws());
    world.Step();
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "routine failed"));
    EXPECT_EQ(world.engine().RoutineCount(), 0u);

    r->gameObject()->SetActive(false);
    // Starting on an inactive object gives back a handle that tests false and logs the reason.
    EXPECT_FALSE(r->StartRoutine(r->NextFrames(1)));
    EXPECT_TRUE(world.log().Contains("inactive"));
}

TEST(Routines, StoppedWhileWaitingOnAPredicateFreeEverythingOnce) {
    // Under the sanitizers this catches a double destruction of the waiting frame's temporaries.
    for (int round = 0; round < 3; ++round) {
        engine::testing::World world;
        auto* r = MakeRunner();
        bool flag = false;
        r->StartRoutine(r->HoldsLocals(&flag));
        world.Step();
        // The flag releases the first routine from WaitUntil, and the second finds it already
        // true. After the Step both sit in WaitWhile, so the destruction meets two frames with a
        // live string and predicate.
        flag = true;
        r->StartRoutine(r->HoldsLocals(&flag));
        world.Step();
        engine::Destroy(r->gameObject());
        world.Step();
        EXPECT_EQ(world.engine().RoutineCount(), 0u);
    }
}

TEST(Invocations, CountGameTimeSurviveDeactivationAndDieWithTheComponent) {
    engine::testing::World world;
    auto* r = MakeRunner();
    r->Invoke("Tick", 0.5f);
    EXPECT_TRUE(r->IsInvoking("Tick"));
    engine::Time::timeScale = 0;
    world.RunFor(1.0);
    EXPECT_EQ(r->ticks, 0);
    engine::Time::timeScale = 1;
    // Unlike a routine, a pending invocation still fires on an inactive object once its 0.5
    // seconds of game time have passed.
    r->gameObject()->SetActive(false);
    world.RunFor(0.6);
    EXPECT_EQ(r->ticks, 1);
    EXPECT_FALSE(r->IsInvoking("Tick"));

    r->gameObject()->SetActive(true);
    r->InvokeRepeating("Tick", 0.1f, 0.1f);
    world.RunFor(0.55);
    // One tick is already counted, and calls due at 0.1, 0.2, 0.3, 0.4 and 0.5 would make 6. The
    // lower bound leaves room for one call falling past the end because time moves in whole
    // frames.
    EXPECT_GE(r->ticks, 5);
    EXPECT_LE(r->ticks, 6);
    r->CancelInvoke("Tick");
    const int after = r->ticks;
    world.RunFor(0.5);
    EXPECT_EQ(r->ticks, after);

    int lambdaCalls = 0;
    r->Invoke([&] { ++lambdaCalls; }, 0.0f, "zero");
    EXPECT_EQ(lambdaCalls, 0);  // a delay of 0 waits for the next frame
    world.Step();
    EXPECT_EQ(lambdaCalls, 1);

    r->Invoke([&] { ++lambdaCalls; }, 0.2f, "late");
    // Destroys just the component, not its game object. The pending lambda must be dropped with
    // it.
    engine::Destroy(r);
    world.RunFor(0.5);
    EXPECT_EQ(lambdaCalls, 1);

    auto* r2 = MakeRunner();
    r2->Invoke("NoSuchMethod", 0.1f);
    EXPECT_TRUE(world.log().Contains("NoSuchMethod"));
}

}  // namespace
