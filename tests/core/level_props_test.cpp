// Level props: end triggers, tap-to-close tips, the bus stop whose passengers board one by one, a trailer that
// couples to the truck parked on its bay, and the random prop in a character's hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bus_park_mission.h"
#include "core/connect_body_to_truck.h"
#include "core/end_triger.h"
#include "core/notification_center.h"
#include "core/random_object_in_hand.h"
#include "core/time_manager.h"
#include "core/tip.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/anim/animator.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "ui/ui_tween_old.h"
#include "vehicles/party_bus.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Counts the level notifications posted on the default bus.
class PropsObserver : public engine::Component {
    // Lets the class take part in the engine's named method calls. Each handler ignores the
    // notification's contents and only counts, so a test can tell "posted once" from "posted
    // twice".
    ENGINE_TYPE(PropsObserver)
    int complete = 0, boarded = 0, tipRead = 0;
    void MissionComplete(const NotificationCenter::Notification&) { ++complete; }
    void BusPeopleGoInOver(const NotificationCenter::Notification&) { ++boarded; }
    void TipRead(const NotificationCenter::Notification&) { ++tipRead; }
};
ENGINE_COMPONENT(PropsObserver, engine::Component)
void PropsObserver::Describe(engine::TypeBuilder<PropsObserver>& t) {
    // The names registered here are the same strings that SetUp passes to AddObserver. Renaming a
    // handler means changing both places, or its counter stays at 0.
    t.Method("MissionComplete", &PropsObserver::MissionComplete);
    t.Method("BusPeopleGoInOver", &PropsObserver::BusPeopleGoInOver);
    t.Method("TipRead", &PropsObserver::TipRead);
}

// 1/16 s is exact in binary, so summed frame times pick up no rounding error: 16 steps are exactly
// one second, and two steps are 0.125 s.
constexpr double kFrame = 1.0 / 16;

engine::testing::WorldOptions Options() {
    engine::testing::WorldOptions o;
    o.frameSeconds = kFrame;
    return o;
}

class LevelPropsTest : public ::testing::Test {
protected:
    // The world is a member of the fixture and already exists here, so the observer can be created
    // in it and is listening before a test body makes any prop.
    void SetUp() override {
        observer = GameObject::Create("Rule")->AddComponent<PropsObserver>();
        for (const char* name : {"MissionComplete", "BusPeopleGoInOver", "TipRead"})
            NotificationCenter::DefaultCenter()->AddObserver(observer, name);
    }
    engine::testing::World world{Options()};
    PropsObserver* observer = nullptr;
};

TEST_F(LevelPropsTest, EndTriggerPostsOnlyForThePlayersVehicle) {
    auto* trigger = GameObject::Create("End")->AddComponent<EndTriger>();
    GameObject* other = GameObject::Create("Traffic");
    auto* otherBox = other->AddComponent<engine::BoxCollider>();
    // The trigger handler is called directly, so no physics step or real overlap is needed. The
    // untagged object goes first, which shows that the count of 1 further down comes from the
    // "Player" tag alone.
    trigger->OnTriggerEnter(*otherBox);
    EXPECT_EQ(observer->complete, 0);
    GameObject* player = GameObject::Create("Car");
    player->SetTag("Player");
    trigger->OnTriggerEnter(*player->AddComponent<engine::BoxCollider>());
    EXPECT_EQ(observer->complete, 1);
}

// The tip has to run on real time, because it sets the game's time scale to 0 itself. The test
// follows one tip through its stages: frozen and too early to close, readable, closed by a press,
// then gone.
TEST_F(LevelPropsTest, TipFreezesTimeAndClosesOnAPressOneRealSecondLater) {
    GameObject* panel = GameObject::Create("Tip");
    auto* tip = panel->AddComponent<Tip>();
    tip->message = "TipRead";
    world.Step();
    world.Step();
    EXPECT_TRUE(TimeManager::IsTimeFreeze());
    EXPECT_EQ(engine::Time::timeScale, 0);
    // Holds the button for one frame and releases it for another, so the next call counts as a new
    // press. Each call therefore also advances the world by two frames, 0.125 s.
    auto press = [&] {
        engine::Input::InjectMouseButton(0, true);
        world.Step();
        engine::Input::InjectMouseButton(0, false);
        world.Step();
    };
    press();  // too early: the tip stays
    EXPECT_FALSE(tip->readOver);
    // Two opening steps and the two inside the press make 0.25 s. Another 0.9 s brings the total
    // to about 1.15 s, just past the one second the tip must stay up.
    world.RunFor(0.9);  // real time runs on while game time stands
    ASSERT_TRUE(tip->readOver);
    // Becoming readable posts nothing by itself; the message set on the tip goes out only with the
    // press that follows.
    EXPECT_EQ(observer->tipRead, 0);
    press();
    EXPECT_EQ(observer->tipRead, 1);
    world.Steps(2);
    EXPECT_FALSE(engine::Ref<GameObject>(panel)) << "closed tips are destroyed";
    EXPECT_FALSE(TimeManager::IsTimeFreeze());
    // With the tip closed, a further press must not post its message again, so the count stays at
    // 1.
    press();
    EXPECT_EQ(observer->tipRead, 1);
}

// A bus stop under its own root, passengers standing beside it, and a bus whose marker carries a short path.
struct BusStop {
    GameObject* root = nullptr;
    BusParkMission* mission = nullptr;
    // Holds every passenger created, including those the mission later drops from its own list.
    // Standing uses it to find passengers that are off the list but still in the scene.
    std::vector<DancePeople*> people;
    GameObject* marker = nullptr;
    UITween_old::UITween* doorOpen = nullptr;
    UITween_old::UITween* doorClose = nullptr;
};

// Builds the stop and the bus as two separate roots, so removing the stop leaves the bus in place
// and a test that cleans up must destroy both. No frame runs in here, so the mission's list still
// holds every passenger on return.
BusStop MakeStop(int passengers) {
    BusStop s;
    s.root = GameObject::Create("BusStop");
    GameObject* stop = GameObject::Create("Stop", s.root->transform());
    s.mission = stop->AddComponent<BusParkMission>();
    for (int i = 0; i < passengers; ++i) {
        GameObject* p = GameObject::Create("Passenger" + std::to_string(i), s.root->transform());
        // Passengers queue away from the bus along x, half a unit apart: the first stands at -2,
        // the fifth at -4.
        p->transform()->SetPosition({-2.0f - 0.5f * static_cast<float>(i), 0, 0});
        auto* d = p->AddComponent<DancePeople>();
        s.people.push_back(d);
        s.mission->list.emplace_back(d);
    }
    GameObject* bus = GameObject::Create("Bus");
    s.marker = GameObject::Create("ParkCube", bus->transform());
    auto* road = s.marker->AddComponent<BusRoadInfo>();
    // The boarding path runs from beside the bus to its middle and then one unit along z. That
    // last stretch is the leg on which a passenger climbs.
    for (Vector3 p : {Vector3(-1, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 1)}) {
        GameObject* point = GameObject::Create("Point", bus->transform());
        point->transform()->SetPosition(p);
        road->list.emplace_back(point->transform());
    }
    GameObject* doors = GameObject::Create("Doors", bus->transform());
    s.doorOpen = doors->AddComponent<UITween_old::UITween>();
    // Both tweens sit on the same object, so only tweenName tells the opening one from the closing
    // one.
    s.doorOpen->tweenName = "OpenBusDoor";
    s.doorClose = doors->AddComponent<UITween_old::UITween>();
    s.doorClose->tweenName = "OpenBusDoor2";
    return s;
}

// Counts passengers that still exist and are active in the scene. A destroyed passenger and a
// hidden one both count as gone, so callers need not know which way the mission removes them.
int Standing(const BusStop& s) {
    int n = 0;
    for (DancePeople* p : s.people)
        if (engine::Ref<DancePeople>(p) && p->gameObject()->activeInHierarchy()) ++n;
    return n;
}

TEST_F(LevelPropsTest, BusStopKeepsOneOrTwoOfFivePassengersAndAlwaysOne) {
    struct Case {
        int passengers, minLeft, maxLeft;
    };
    // The draw is random, so each case runs with six fixed seeds and checks bounds instead of one
    // value. With five passengers one or two may stay; with three or one, exactly one does.
    for (const Case c : {Case{5, 1, 2}, Case{3, 1, 1}, Case{1, 1, 1}}) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::to_string(c.passengers) + " passengers, seed " + std::to_string(seed));
            engine::Random::Seed(seed);
            BusStop s = MakeStop(c.passengers);
            world.Steps(2);
            const int left = static_cast<int>(s.mission->list.size());
            EXPECT_GE(left, c.minLeft);
            EXPECT_LE(left, c.maxLeft);
            // The list and the scene must agree: a passenger dropped from the list may not be left
            // standing at the stop.
            EXPECT_EQ(Standing(s), left);
            engine::Destroy(s.root);
            // The bus is a root of its own and is reached through its marker. Without removing
            // both roots, stops and buses from earlier seeds would pile up in the world.
            engine::Destroy(s.marker->transform()->root()->gameObject());
            world.Step();
        }
    }
}

TEST_F(LevelPropsTest, ParkedBusBoardsPassengersTwoSecondsApartThenPostsOnce) {
    engine::Random::Seed(3);
    BusStop s = MakeStop(5);
    world.Steps(2);
    const int boarding = static_cast<int>(s.mission->list.size());
    ASSERT_GE(boarding, 1);
    std::vector<DancePeople*> waiting;
    // Copies the passengers up front, so the checks below keep their order whatever the mission
    // does to its list while boarding.
    for (const auto& r : s.mission->list) waiting.push_back(r.Get());

    s.mission->ParkOK(s.marker);
    s.mission->ParkOK(s.marker);  // a second report of the same park changes nothing
    EXPECT_TRUE(s.mission->detect);
    EXPECT_TRUE(s.doorOpen->isShow) << "the bus door opens";
    EXPECT_EQ(s.mission->transform()->localScale(), Vector3(0, 0, 0));
    EXPECT_TRUE(waiting[0]->walkToTarget);
    // Five passengers leave one or two, so the spacing can be checked only when a second one
    // remains. The waits of 1.9 s and then 0.2 s bracket the 2 s mark.
    if (boarding > 1) {
        EXPECT_FALSE(waiting[1]->walkToTarget) << "one passenger at a time";
        world.RunFor(1.9);
        EXPECT_FALSE(waiting[1]->walkToTarget);
        world.RunFor(0.2);
        EXPECT_TRUE(waiting[1]->walkToTarget) << "the next one 2 s later";
    }
    // Taken while the stop still exists, so that it reads as empty once the stop is destroyed; the
    // plain pointer in the struct could not show that.
    engine::Ref<GameObject> root(s.root);
    ASSERT_TRUE(world.RunUntil([&] { return observer->boarded > 0; }, 20));
    EXPECT_EQ(Standing(s), 0);
    EXPECT_TRUE(s.doorClose->isHide) << "the door closes";
    // One more second gives a duplicate notification time to appear. ParkOK was called twice, yet
    // the count must still be 1.
    world.RunFor(1);
    EXPECT_EQ(observer->boarded, 1);
    EXPECT_FALSE(root) << "the stop is removed";
}

TEST_F(LevelPropsTest, PassengerWalksThePathClimbsTheLastLegAndVanishes) {
    GameObject* p = GameObject::Create("Passenger");
    p->transform()->SetPosition({-3, 0, 0.5f});
    auto* d = p->AddComponent<DancePeople>();
    std::vector<engine::Ref<engine::Transform>> path;
    // All three points lie at height 0, so any height the passenger gains comes from the walk
    // itself and not from the path.
    for (Vector3 v : {Vector3(-2, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 2)}) {
        GameObject* point = GameObject::Create("Point");
        point->transform()->SetPosition(v);
        path.emplace_back(point->transform());
    }
    d->WalkToTarget(path);
    // Placed on the first point (keeping its height) since it stands on the far side of the door.
    EXPECT_FLOAT_EQ(p->transform()->position().x, -2);
    EXPECT_FLOAT_EQ(p->transform()->position().z, 0);
    float maxY = 0;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // The highest point is recorded on every check, because the passenger is switched off
            // at the end of the walk and its final position alone would not prove the climb.
            maxY = std::max(maxY, p->transform()->position().y);
            return !p->activeSelf();
        },
        10));
    EXPECT_GT(maxY, 0.5f) << "it climbs on the last leg";
    EXPECT_FALSE(d->walkToTarget);

    // Fewer than two points: it has arrived.
    GameObject* q = GameObject::Create("Lonely");
    q->AddComponent<DancePeople>()->WalkToTarget({});
    EXPECT_FALSE(q->activeSelf());
}

// The trailer starts far off at (10, 0, 10) and kinematic, so the jump to the coupling point and
// the release to physics are both visible changes. Gravity is off on both bodies, so no ground is
// needed.
TEST_F(LevelPropsTest, TrailerCouplesAtConnectAndTheTruckPullsIt) {
    GameObject* truck = GameObject::Create("Truck");
    auto* truckBody = truck->AddComponent<engine::Rigidbody>();
    truckBody->SetUseGravity(false);
    truck->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 4});
    auto* partyBus = truck->AddComponent<PartyBus>();
    partyBus->isUseFreshSurface = false;
    GameObject* connect = GameObject::Create("Connect", truck->transform());
    // The coupling point lies 3 behind the truck's centre. The truck's box reaches back 2 and the
    // trailer's forward 0.5, which leaves a gap of 0.5, so the coupled boxes do not start out
    // overlapping.
    connect->transform()->SetLocalPosition({0, 0, -3});
    GameObject* marker = GameObject::Create("ParkCube", truck->transform());

    GameObject* trailer = GameObject::Create("Trailer");
    trailer->transform()->SetPosition({10, 0, 10});
    auto* trailerBody = trailer->AddComponent<engine::Rigidbody>();
    trailerBody->SetUseGravity(false);
    trailerBody->SetIsKinematic(true);
    trailer->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 1});
    auto* joint = trailer->AddComponent<engine::CharacterJoint>();

    GameObject* bay = GameObject::Create("Bay");
    auto* coupler = bay->AddComponent<ConnectBodyToTruck>();
    coupler->body = trailer;
    world.Steps(2);
    // The message carries only the marker, a child of the truck; the coupler has to get from there
    // to the truck's body and its "Connect" point.
    bay->SendMessage("ParkOK", engine::Value(static_cast<engine::Object*>(marker)));

    EXPECT_EQ(trailer->transform()->position(), Vector3(0, 0, -3));
    EXPECT_EQ(joint->connectedBody(), truckBody);
    EXPECT_EQ(partyBus->nowConnetBody.Get(), trailer);
    EXPECT_FALSE(trailerBody->isKinematic()) << "released";

    truckBody->SetVelocity({0, 0, 3});
    world.RunFor(1.0);
    truckBody->SetVelocity({0, 0, 3});
    world.RunFor(1.0);
    const float truckZ = truck->transform()->position().z;
    EXPECT_GT(truckZ, 3.0f);
    // The trailer's centre started at -3, so passing -1 means it was dragged at least 2 units. The
    // next check makes sure the spacing of 3 held within half a unit.
    EXPECT_GT(trailer->transform()->position().z, -1.0f) << "driving pulls the trailer";
    EXPECT_NEAR(truckZ - trailer->transform()->position().z, 3.0f, 0.5f) << "it stays on the coupling";
}

TEST_F(LevelPropsTest, RandomPropInHand) {
    struct Case {
        int pesent;
        int shownMin, shownMax;
    };
    // The two extremes take chance out of whether a prop is shown: at 0 none is, at 100 exactly
    // one of the three. The seed can then only affect which one.
    for (const Case c : {Case{0, 0, 0}, Case{100, 1, 1}}) {
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(std::to_string(c.pesent) + "% seed " + std::to_string(seed));
            engine::Random::Seed(seed);
            GameObject* man = GameObject::Create("Man");
            auto* hand = man->AddComponent<RandomObjectInHand>();
            hand->pesent = c.pesent;
            for (int i = 0; i < 3; ++i) hand->inHandObjects.emplace_back(GameObject::Create("Prop", man->transform()));
            world.Steps(2);
            int shown = 0;
            for (const auto& o : hand->inHandObjects) shown += o->activeSelf() ? 1 : 0;
            EXPECT_GE(shown, c.shownMin);
            EXPECT_LE(shown, c.shownMax);
            // itemIndex must agree with what is visible: zero or above when a prop is shown,
            // negative when the hand is empty.
            EXPECT_EQ(hand->itemIndex >= 0, shown == 1);
        }
    }
}

// The shipped props: the bus stop's animated passengers board a parked bus; the truck's trailer couples.
TEST_F(LevelPropsTest, ShippedBusStopAndTrailerBayWork) {
    engine::Resources::SetRoot(world.resourceRoot() / "resources");
    engine::Random::Seed(7);
    GameObject* stop = engine::Instantiate(engine::Resources::Load<engine::Template>("Props/BusStop"));
    ASSERT_TRUE(stop);
    BusParkMission* mission = stop->GetComponentInChildren<BusParkMission>();
    ASSERT_TRUE(mission);
    // Checked before the first step, while the template's list is still whole; the steps that
    // follow thin it out, so only at least one passenger can be expected afterwards.
    ASSERT_EQ(mission->list.size(), 5u);
    world.Steps(2);
    ASSERT_GE(mission->list.size(), 1u);
    DancePeople* first = mission->list[0].Get();
    engine::Animator* animator = first->GetComponent<engine::Animator>();
    ASSERT_TRUE(animator);
    EXPECT_TRUE(animator->IsPlaying("dance"));

    GameObject* bus = GameObject::Create("Bus");
    bus->transform()->SetPosition({0, 0, 0});
    GameObject* marker = GameObject::Create("ParkCube", bus->transform());
    auto* road = marker->AddComponent<BusRoadInfo>();
    // Two points are the shortest path that is walked at all, as a shorter one counts as already
    // arrived. The single leg is also the last one, so either walking animation is accepted below.
    for (Vector3 p : {Vector3(2, 0, 0), Vector3(1.2f, 0, 0)}) {
        GameObject* point = GameObject::Create("Point", bus->transform());
        point->transform()->SetPosition(p);
        road->list.emplace_back(point->transform());
    }
    mission->gameObject()->SendMessage("ParkOK", engine::Value(static_cast<engine::Object*>(marker)));
    world.Step();
    EXPECT_TRUE(animator->IsPlaying("IdleWalk") || animator->IsPlaying("UphillWalk"));
    ASSERT_TRUE(world.RunUntil([&] { return observer->boarded > 0; }, 30));

    GameObject* truck = engine::Instantiate(engine::Resources::Load<engine::Template>("Bus/truck1"));
    GameObject* bay = engine::Instantiate(engine::Resources::Load<engine::Template>("Props/TrailerBay"));
    ASSERT_TRUE(truck && bay);
    world.Steps(2);
    auto* coupler = bay->GetComponentInChildren<ConnectBodyToTruck>();
    ASSERT_TRUE(coupler && coupler->body);
    // ParkOK goes to the object holding the coupler, which may be a child of the bay, and carries
    // the shipped truck's own "ParkCube" as the marker.
    coupler->gameObject()->SendMessage("ParkOK",
                                       engine::Value(static_cast<engine::Object*>(truck->transform()->Find("ParkCube")->gameObject())));
    EXPECT_EQ(coupler->body->GetComponent<engine::CharacterJoint>()->connectedBody(),
              truck->GetComponent<engine::Rigidbody>());
    EXPECT_FALSE(coupler->body->GetComponent<engine::Rigidbody>()->isKinematic());
    // Covers everything logged during the test, so an error while loading or running any of the
    // shipped props fails it even if the checks above pass. Warnings are let through.
    for (const engine::LogLine& line : world.log().lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
