// Pipe pieces and the water: the fill time on real time (also with the game clock frozen), the end object shown
// ahead of the end, joining by the 1 m rule, the spline turned to run away from the entry, a ring that stops where
// it meets filled water, the full channel's message, the ghost look and the two error lines.
#include <gtest/gtest.h>

#include <string>

#include "core/notification_center.h"
#include "core/time_manager.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/testing/world.h"
#include "support/pipe_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using pipe_fixture::AddChannel;
using pipe_fixture::StraightPiece;

// Observer that counts the end messages and keeps the sender of the latest one, so a test can tell
// how often the message came and from which channel.
class FluidEndCounter : public engine::Component {
    ENGINE_TYPE(FluidEndCounter)
    void EndSimulateFluid(const NotificationCenter::Notification& n) {
        ++calls;
        sender = n.sender.Get();
    }
    int calls = 0;
    engine::Component* sender = nullptr;
};
ENGINE_COMPONENT(FluidEndCounter, engine::Component)
void FluidEndCounter::Describe(engine::TypeBuilder<FluidEndCounter>& t) {
    // AddObserver is given only the string "EndSimulateFluid" and no function pointer, so the
    // handler has to be registered under that same name to be found.
    t.Method("EndSimulateFluid", &FluidEndCounter::EndSimulateFluid);
}

// Step length of 0.05 s. It is also the tolerance of the timing checks, because a change can be
// seen only between two steps.
constexpr double kFrame = 1.0 / 20;

class WaterPipeTest : public ::testing::Test {
protected:
    // The time scale is set through a static call and would outlive the test, so it goes back to 1
    // here as well, even if a test ends early.
    ~WaterPipeTest() override { TimeManager::SetScale(1); }
    engine::testing::World world;
};

// Both times follow from the length: 24 / 12 = 2.0 s until full, and 2.0 - 0.2 = 1.8 s until the
// end object shows. Time is counted from StartFluid on the unscaled clock, so the frozen row must
// give the same numbers.
TEST_F(WaterPipeTest, AChannelFillsAtTwelveMetresPerSecondOfRealTimeAndShowsItsEndObjectAhead) {
    struct Case {
        float length;
        bool frozen;
        double fullAfter;
        double endObjectAfter;
    } cases[] = {
        {24, false, 2.0, 1.8},
        {24, true, 2.0, 1.8},  // the game clock stands still: the water still runs
        {1.5, false, 0.125, 0},  // 1.5 / 12 - 0.2 < 0: the end object at once
    };
    for (const Case& c : cases) {
        WaterPipeSegment* piece = StraightPiece("Piece", Vector3(0), c.length);
        WaterPipeSegmentDirection* channel = piece->pipeDirections.front().Get();
        GameObject* spill = GameObject::Create("Spill", piece->transform());
        channel->endFluidStateItem = spill;
        // One step before the start, so that the checks below see the resting state: end object
        // hidden, renderer off.
        world.Step(kFrame);
        EXPECT_FALSE(spill->activeSelf());
        EXPECT_FALSE(channel->fluidRenderer()->enabled());
        if (c.frozen) TimeManager::SetScale(0);
        const double start = engine::Time::unscaledTime;
        // -1 means not seen yet. If the event never comes, the value stays -1 and fails the
        // comparison, since the expected times are 0 or more.
        double endShownAt = -1, fullAt = -1;
        piece->StartFluid(false);
        EXPECT_TRUE(channel->fluidRenderer()->enabled());
        // Looked at before any step runs, so an end object shown inside StartFluid itself counts
        // as 0 and not as the first frame's time.
        if (spill->activeSelf()) endShownAt = 0;
        world.RunUntil([&] {
            const double t = engine::Time::unscaledTime - start;
            if (endShownAt < 0 && spill->activeSelf()) endShownAt = t;
            if (fullAt < 0 && channel->FillFraction() >= 1.0f) fullAt = t;
            return fullAt >= 0;
        }, 5, kFrame);
        // A fill of 0.125 s ends between the frames at 0.10 and 0.15 and is seen at 0.15, hence
        // one frame of tolerance; 1e-6 covers rounding.
        EXPECT_NEAR(fullAt, c.fullAfter, kFrame + 1e-6) << c.length;
        EXPECT_NEAR(endShownAt, c.endObjectAfter, kFrame + 1e-6) << c.length;
        // The rows share one world, so the clock must run again before the next row builds its
        // piece.
        TimeManager::SetScale(1);
        engine::DestroyImmediate(piece->gameObject());
    }
}

// The pieces are 6 m long and centred on their positions: A's opening lies at z = 3 and B's at 3 +
// gap. A gap of exactly 1.0 must not join, so the limit itself is outside.
TEST_F(WaterPipeTest, OpeningsJoinCloserThanOneMetre) {
    struct Case {
        float gap;
        bool joined;
    } cases[] = {{0.99f, true}, {1.0f, false}, {0.0f, true}};
    for (const Case& c : cases) {
        WaterPipeSegment* a = StraightPiece("A", Vector3(0, 0, 0), 6);
        WaterPipeSegment* b = StraightPiece("B", Vector3(0, 0, 6 + c.gap), 6);
        world.Step(kFrame);
        WaterPipeSegment::ConnectPipe({a, b}, false);
        WaterPipeSegmentDirection* ca = a->pipeDirections.front().Get();
        // Point 1 is A's opening towards B. Its connection entry exists whether or not anything
        // joined; only the list inside it differs.
        auto* atB = ca->GetConnection(ca->connectPoints[1].Get());
        ASSERT_NE(atB, nullptr);
        EXPECT_EQ(atB->connectedPipeDirections.size(), c.joined ? 1u : 0u) << c.gap;
        // Joined only inside each piece: nothing across.
        WaterPipeSegment::ClearConnect({a, b});
        // The joins of the first call are cleared beforehand, otherwise the rows with 0.99 and 0
        // would still show B here. Each piece has a single channel, so joining inside pieces
        // leaves the list empty.
        WaterPipeSegment::ConnectPipe({a, b}, true);
        EXPECT_TRUE(ca->GetConnection(ca->connectPoints[1].Get())->connectedPipeDirections.empty());
        engine::DestroyImmediate(a->gameObject());
        engine::DestroyImmediate(b->gameObject());
    }
}

TEST_F(WaterPipeTest, WaterRunsThroughEveryJoinedChannelOnceAndPostsTheEndMessage) {
    // A -> B -> a ring of two channels inside C that meet at both ends -> nothing flows back.
    WaterPipeSegment* a = StraightPiece("A", Vector3(0, 0, 0), 6, WaterPipeDirectionType::Start);
    WaterPipeSegment* b = StraightPiece("B", Vector3(0, 0, 6), 6);
    GameObject* cgo = GameObject::Create("C");
    cgo->transform()->SetPosition(Vector3(0, 0, 12));
    auto* c = cgo->AddComponent<WaterPipeSegment>();
    c->pipeDirectionType = WaterPipeDirectionType::End;
    AddChannel(c, {0, 0, -3}, {0, 0, 3}, false, "Left");
    WaterPipeSegmentDirection* last = AddChannel(c, {0, 0, -3}, {0, 0, 3}, true, "Right");
    // Only this channel of the ring carries a message, so exactly one call is expected, with this
    // channel as its sender.
    last->endFluidMeshage = "EndSimulateFluid";
    auto* counter = GameObject::Create("Counter")->AddComponent<FluidEndCounter>();
    world.Step(kFrame);
    NotificationCenter::DefaultCenter()->AddObserver(counter, "EndSimulateFluid");
    WaterPipeSegment::Init({a, b, c});
    // The pieces must be joined before the start, because the water gets from A to B and C through
    // these connections.
    WaterPipeSegment::ConnectPipe({a, b, c}, false);
    a->StartFluid(false);
    // Three pieces of 6 m in a row take about 3 * 6 / 12 = 1.5 s; the rest of the 3 s would let a
    // repeated message show up.
    world.RunFor(3, kFrame);
    for (WaterPipeSegment* p : {a, b, c})
        for (const auto& ch : p->pipeDirections) {
            EXPECT_TRUE(ch->hasFluid) << p->gameObject()->name() << "/" << ch->gameObject()->name();
            EXPECT_GE(ch->FillFraction(), 1.0f);
        }
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(counter->sender, last);
    // A new run only after Init: the channels empty and a running fill stops without its message.
    a->StartFluid(false);
    // Twice the 0.5 s that one channel needs, so a restarted fill would have had time to post
    // again.
    world.RunFor(1, kFrame);
    EXPECT_EQ(counter->calls, 1);
    WaterPipeSegment::Init({a, b, c});
    for (const auto& ch : c->pipeDirections) EXPECT_FALSE(ch->hasFluid);
    // Read without a step after Init: the fill is reset by the call itself.
    EXPECT_LT(last->FillFraction(), 0.01f);
}

TEST_F(WaterPipeTest, TheSplineTurnsWhenItStartsMoreThanFortyFiveDegreesAgainstTheEntry) {
    struct Case {
        float entryYaw;  // the entry opening's yaw; the spline starts along +z
        bool reversed;
    } cases[] = {{0, false}, {45, false}, {46, true}, {180, true}};
    for (const Case& k : cases) {
        WaterPipeSegment* p = StraightPiece("P", Vector3(0), 6);
        WaterPipeSegmentDirection* ch = p->pipeDirections.front().Get();
        world.Step(kFrame);
        engine::Transform* entry = ch->connectPoints[0].Get();
        entry->SetLocalEulerAngles(Vector3(0, k.entryYaw, 0));
        engine::Spline* spline = ch->fluidSimulate->targetSpline.Get();
        // Turning the 6 m spline moves its start to the other end, 6 m away, while a kept spline
        // does not move. The 1 m limit below separates the two.
        const Vector3 before = spline->Interpolate(0);
        ch->CheckFluidDirection(entry);
        const Vector3 after = spline->Interpolate(0);
        EXPECT_EQ(glm::distance(before, after) > 1.0f, k.reversed) << k.entryYaw;
        engine::DestroyImmediate(p->gameObject());
    }
}

TEST_F(WaterPipeTest, GhostLookTurnsTheCollidersOffAndErrorsNameThePiece) {
    WaterPipeSegment* p = StraightPiece("Elbow", Vector3(0), 6);
    auto* box = p->gameObject()->AddComponent<engine::BoxCollider>();
    world.Step(kFrame);
    p->SetState(false);
    EXPECT_FALSE(box->enabled());
    p->SetState(true);
    EXPECT_TRUE(box->enabled());
    WaterPipeSegmentDirection* ch = p->pipeDirections.front().Get();
    GameObject* stranger = GameObject::Create("Stranger");
    // A point that is not one of the channel's openings gives null and a log line with the point's
    // name.
    EXPECT_EQ(ch->GetConnection(stranger->transform()), nullptr);
    EXPECT_TRUE(world.log().Contains("Channel didn't contain target connect point Stranger --> "));
    auto* empty = GameObject::Create("Empty")->AddComponent<WaterPipeSegment>();
    // A piece without channels must survive the start and log its own name.
    empty->StartFluid(false);
    EXPECT_TRUE(world.log().Contains("Empty Error PipeDirections "));
}

}  // namespace
