/*
 * Checks how a sequence places tweens, intervals and callbacks on one timeline, and how it loops,
 * dies and refuses misuse. Each case builds a timeline from tweens of a shared helper, steps the
 * manager by hand, and compares the helper's values and its log of events with what the timeline
 * predicts. Placement has to be finished before the first update, because a started sequence takes
 * no more tweens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/value_tween.h"
#include "tween_fixture.h"

namespace engine::tween {
namespace {

using Sequences = testing::TweenTest;

// Supplies tweens and callbacks that write into one shared log, so the order of events across a
// whole sequence can be compared at once. The lambdas hold `this` and pointers into `values`, so a
// Recorder must stay in place, and its vector must not be resized, while its tweens can still run.
// Slots go from 0 to 7.
struct Recorder {
    std::vector<std::string> log;
    std::vector<float> values = std::vector<float>(8, 0.0f);

    // A 0 → 10 float tween that logs its start and completion.
    TweenHandle Make(const std::string& name, int slot, float duration) {
        float* v = &values[static_cast<std::size_t>(slot)];
        return To<float>([v] { return *v; }, [v](float x) { *v = x; }, 10.0f, duration)
            .OnStart([this, name] { log.push_back(name + " start"); })
            .OnComplete([this, name] { log.push_back(name + " done"); });
    }
    Tween::Callback Mark(const std::string& name) {
        return [this, name] { log.push_back(name); };
    }
};

TEST_F(Sequences, AppendJoinInsertAndCallbacksPlayInTimelineOrder) {
    Recorder r;
    SequenceHandle s = NewSequence();
    // Append places at the current end, Join at the start of the tween appended last, and Insert
    // at an absolute time. C therefore starts with B at 1, and since neither C nor D reaches past
    // 2, the appended callback still lands at 2.
    s.Append(r.Make("A", 0, 1.0f))          // 0 .. 1
        .Append(r.Make("B", 1, 1.0f))       // 1 .. 2
        .Join(r.Make("C", 2, 0.5f))         // 1 .. 1.5
        .Insert(0.5f, r.Make("D", 3, 0.25f))  // 0.5 .. 0.75
        .AppendCallback(r.Mark("end"))      // 2
        .InsertCallback(0.75f, r.Mark("cb"));
    s.OnComplete(r.Mark("sequence done"));
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    EXPECT_EQ(TweenManager::Instance().PlayingCount(), 1);  // the nested tweens belong to the sequence

    Frames(2);  // 0.5 s
    EXPECT_FLOAT_EQ(r.values[0], 5.0f);
    EXPECT_FLOAT_EQ(r.values[1], 0.0f);
    Frames(3);  // 1.25 s
    EXPECT_FLOAT_EQ(r.values[1], 2.5f);
    EXPECT_FLOAT_EQ(r.values[2], 5.0f);
    Frames(4);
    // Ties matter here: D's end comes before the callback at 0.75, and A's end before the starts
    // of B and C at 1.
    const std::vector<std::string> expected = {"A start", "D start", "D done",  "cb",     "A done",       "B start",
                                               "C start", "C done",  "B done", "end", "sequence done"};
    EXPECT_EQ(r.log, expected);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, PrependIntervalShiftsEverythingAndLargeStepsKeepTheOrder) {
    Recorder r;
    SequenceHandle s = NewSequence();
    s.Append(r.Make("A", 0, 0.5f)).AppendCallback(r.Mark("mid")).AppendInterval(0.5f).Append(r.Make("B", 1, 0.5f));
    // A moves to 1 .. 1.5, the callback to 1.5 and B to 2 .. 2.5, so nothing has started at 0.75
    // s.
    s.PrependInterval(1.0f);
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    Frames(1, 0.75f);
    EXPECT_FLOAT_EQ(r.values[0], 0.0f);
    EXPECT_TRUE(r.log.empty());
    Frames(1, 5.0f);  // one step over the whole rest
    const std::vector<std::string> expected = {"A start", "A done", "mid", "B start", "B done"};
    EXPECT_EQ(r.log, expected);
    EXPECT_FLOAT_EQ(r.values[1], 10.0f);
}

TEST_F(Sequences, LoopsOfTheWholeSequence) {
    struct Case {
        LoopType type;
        float at1_25;
        float end;
    };
    // After 1.25 s the second loop is a quarter through: Restart climbs again to 2.5, while Yoyo
    // has come back from 10 to 7.5.
    for (const Case& c : {Case{LoopType::Restart, 2.5f, 10.0f}, Case{LoopType::Yoyo, 7.5f, 0.0f}}) {
        Reset();
        Recorder r;
        int marks = 0;
        SequenceHandle s = NewSequence();
        s.InsertCallback(0, [&] { ++marks; }).Append(r.Make("A", 0, 1.0f));
        s.SetLoops(2, c.type);
        Frames(5);
        EXPECT_FLOAT_EQ(r.values[0], c.at1_25);
        Frames(4);
        EXPECT_FLOAT_EQ(r.values[0], c.end);
        EXPECT_FALSE(s.IsActive());
        EXPECT_EQ(marks, c.type == LoopType::Restart ? 2 : 1);  // timeline callbacks fire going forward only
    }
}

TEST_F(Sequences, KillingTheSequenceStopsItsTweensAndMisuseIsRefused) {
    LogCapture capture;
    capture.SetEcho(false);
    Recorder r;
    TweenHandle a = r.Make("A", 0, 1.0f);
    SequenceHandle s = NewSequence();
    s.Append(a).SetId("seq");
    SequenceHandle other = NewSequence();
    // The 5 s interval also keeps this sequence running, so the later Append meets a started
    // sequence and not a finished one.
    other.AppendInterval(5).Append(a);  // already placed: refused
    EXPECT_TRUE(capture.ContainsAt(LogLevel::Warning, "already belongs to a sequence"));
    Frames(1);
    TweenHandle late = r.Make("late", 1, 1.0f);
    other.Append(late);  // the sequence has started: refused, the tween keeps running on its own
    EXPECT_TRUE(capture.ContainsAt(LogLevel::Warning, "already started"));
    // The count covers the sequence alone, not the tween nested in it.
    EXPECT_EQ(TweenManager::Instance().Kill("seq"), 1);
    Frames(1);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FLOAT_EQ(r.values[0], 2.5f);
    EXPECT_FLOAT_EQ(r.values[1], 2.5f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"A start", "late start"}));
}

TEST_F(Sequences, DeadTargetInsideASequenceOnlyStopsThatTween) {
    Recorder r;
    bool alive = true;
    int done = 0;
    SequenceHandle s = NewSequence();
    // The second argument of SetTarget is the check for whether the target still lives. Once it
    // returns false, A stays at its 0.25 s value of 2.5, while B still carries the sequence to its
    // end.
    s.Append(r.Make("A", 0, 1.0f).SetTarget(&alive, [&] { return alive; })).Join(r.Make("B", 1, 1.0f));
    s.OnComplete([&] { ++done; });
    Frames(1);
    alive = false;
    Frames(4);
    EXPECT_FLOAT_EQ(r.values[0], 2.5f);
    EXPECT_FLOAT_EQ(r.values[1], 10.0f);
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace engine::tween
