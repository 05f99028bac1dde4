// NPC traffic over the generated test city: spawn requests (probability, interval, limit), spawn points that hold
// a car or see the traffic zone, spawn points and links made while authoring with forbidden lanes, cars following
// the lanes and their links, braking, standing after a collision and leaving with the zone, decorative groups by
// distance, spawning closed after a scene load, and the same traffic from the same seed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "spline_fixture.h"
#include "test_city.h"
#include "world/easy_traffic.h"
#include "world/spline_adapter.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vector3;
using worldtest::MakeTestCity;
using worldtest::TestCity;

// Looked up by name once and shared by the tests that place obstacles or parked cars.
const int kNpcLayer = engine::Layers::NameToLayer("NpcCar");

// A small NPC car: kinematic body, a 1.8 x 1.4 x 4 m box on the layer NpcCar, the obstacle ray at its nose.
std::shared_ptr<engine::Template> NpcTemplate() {
    // Bits 9 and 10 give 512 + 1024 = 1536, pasted into the JSON text as a plain number.
    const std::string mask = std::to_string((1u << 9) | (1u << 10));
    // The box reaches from z = -2 to 2, so the ray's start at 2.05 lies just outside the car's own
    // collider. Its height of 0.8 is the middle of the box, which spans 0.1 to 1.5.
    return engine::Template::Parse(R"({"name": "Npc", "layer": "NpcCar", "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "NpcCar", "ray": {"$ref": "Ray"}, "barrierLayer": )" + mask + R"(}],
      "children": [
        {"name": "Body", "layer": "NpcCar", "components": [{"type": "BoxCollider", "size": [1.8, 1.4, 4], "center": [0, 0.8, 0]}]},
        {"name": "Ray", "transform": {"position": [0, 0.8, 2.05]}}]})",
                                   "Test/Npc", "test");
}

class NpcTrafficTest : public worldtest::SplineWorld {
protected:
    // Seeding before each test makes its random draws independent of which tests ran earlier.
    void SetUp() override { engine::Random::Seed(52); }
    // Spawning is opened by hand, so a test need not wait for the second that passes after a
    // start. Tests about closed spawning set canUse back to false.
    EasyTrafficSystem* System(GameObject* host) {
        auto* s = host->AddComponent<EasyTrafficSystem>();
        s->npcPrefabLists.push_back(NpcTemplate());
        s->canUse = true;
        return s;
    }
    // Builds by hand what CreatPoints makes from the lanes. The box reaches 3 m ahead of and
    // behind the point and from the ground to 2 m, so a car standing there overlaps it.
    CreatCarTrigger* Point(EasyTrafficSystem* sys, Vector3 at, engine::SplineControlPoint* target) {
        GameObject* go = GameObject::Create("CarTriggerPoint");
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize(Vector3(3, 2, 6));
        box->SetCenter(Vector3(0, 1, 0));
        auto* p = go->AddComponent<CreatCarTrigger>();
        p->rootSystem = sys;
        p->target = target;
        return p;
    }
    // The size is the full side length: 20 reaches 10 m each way from the centre. Tests move the
    // zone by setting its position, then step the world so the overlaps are found again.
    GameObject* Zone(Vector3 at, float size = 20) {
        GameObject* go = GameObject::Create("CarMainTrigger");
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize(Vector3(size, 6, size));
        return go;
    }
};

TEST_F(NpcTrafficTest, SpawnRequestsFollowProbabilityIntervalAndLimit) {
    GameObject* host = GameObject::Create("Traffic");
    EasyTrafficSystem* sys = System(host);
    auto* lane = worldtest::MakeSpline("Lane", {{0, 0, 0}, {0, 0, 50}});
    CreatCarTrigger* point = Point(sys, Vector3(0.0f), lane->ControlPoint(1));
    world.Step();
    // about three in ten draws are accepted; a refused draw leaves the interval alone
    sys->maxNpc = 0;
    // With the limit at 0 no car is placed, so the return value cannot tell an accepted draw from
    // a refused one. The interval can: it turns positive on acceptance and keeps its -1 on
    // refusal.
    int accepted = 0, refusedKeptInterval = 0;
    for (int i = 0; i < 2000; ++i) {
        sys->createCarLimitLeft = -1;
        sys->CreatCar(point);
        if (sys->createCarLimitLeft > 0) ++accepted;
        else if (sys->createCarLimitLeft == -1) ++refusedKeptInterval;
    }
    // Over 2000 draws at 0.3 the standard deviation is about 0.01, so the tolerance is more than
    // three of them.
    EXPECT_NEAR(accepted / 2000.0, 0.3, 0.035);
    // The sum shows that no request left the interval at any other value.
    EXPECT_EQ(accepted + refusedKeptInterval, 2000);
    // accepted requests are at least the interval apart in game time
    sys->maxNpc = 100;
    sys->createCarLimitLeft = -1;
    std::vector<double> times;
    // 500 steps of 0.02 s cover 10 s of game time. Each car is destroyed at once, so the limit of
    // 100 has no part in the result and the gaps come from the interval and the draws.
    for (int f = 0; f < 500; ++f) {
        if (NpcCar* car = sys->CreatCar(point)) {
            times.push_back(engine::Time::time);
            engine::DestroyImmediate(car->gameObject());
        }
        world.Step(0.02);
    }
    ASSERT_GE(times.size(), 3u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 1.0 - 1e-6) << i;
    // at the limit an accepted request restarts the interval and places nothing; with a car gone it places again
    sys->maxNpc = 1;
    sys->createCarLimitLeft = -1;
    NpcCar* first = nullptr;
    // The interval is reset on each turn, so only the draw can refuse. The loop ends with the
    // first accepted one.
    while (!first) {
        sys->createCarLimitLeft = -1;
        first = sys->CreatCar(point);
    }
    EXPECT_EQ(first->target.Get(), lane->ControlPoint(1));
    worldtest::ExpectNear(first->transform()->position(), Vector3(0.0f));
    bool acceptedAtLimit = false;
    // At three in ten, 200 refusals in a row are practically impossible, so running out of turns
    // means the rule is broken and not bad luck.
    for (int i = 0; i < 200 && !acceptedAtLimit; ++i) {
        sys->createCarLimitLeft = -1;
        EXPECT_EQ(sys->CreatCar(point), nullptr);
        acceptedAtLimit = sys->createCarLimitLeft > 0;
    }
    EXPECT_TRUE(acceptedAtLimit) << "accepted at the limit: the interval restarts";
    EXPECT_EQ(sys->LiveCount(), 1);
    // Destroying at once frees the place under the limit without a step in between.
    engine::DestroyImmediate(first->gameObject());
    NpcCar* again = nullptr;
    for (int i = 0; i < 200 && !again; ++i) {
        sys->createCarLimitLeft = -1;
        again = sys->CreatCar(point);
    }
    EXPECT_NE(again, nullptr);
    // closed, or without templates: nothing
    sys->canUse = false;
    sys->createCarLimitLeft = -1;
    // If requests were still let through, 50 refusals by chance would have a probability of about
    // 0.7^50, or 2 in 100 million.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(sys->CreatCar(point), nullptr);
    sys->canUse = true;
    // Spawning is open again here, which leaves the empty template list as the reason for placing
    // nothing.
    sys->npcPrefabLists.clear();
    for (int i = 0; i < 50; ++i) {
        sys->createCarLimitLeft = -1;
        EXPECT_EQ(sys->CreatCar(point), nullptr);
    }
}

TEST_F(NpcTrafficTest, TheZoneRequestsAtEmptyPointsOnly) {
    GameObject* host = GameObject::Create("Traffic");
    EasyTrafficSystem* sys = System(host);
    sys->canUse = false;  // count requests only
    auto* lane = worldtest::MakeSpline("Lane", {{0, 0, 0}, {0, 0, 100}});
    CreatCarTrigger* empty = Point(sys, Vector3(0, 0, 10), lane->ControlPoint(1));
    CreatCarTrigger* held = Point(sys, Vector3(0, 0, 30), lane->ControlPoint(1));
    GameObject* parked = GameObject::Create("Parked");
    parked->SetLayer(kNpcLayer);
    // The parked car covers z = 28 to 32, well inside the box of the second point, which covers 27
    // to 33.
    parked->transform()->SetPosition(Vector3(0, 0.8f, 30));
    parked->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1.8f, 1.4f, 4));
    world.Steps(3, 0.02);
    ASSERT_EQ(held->occupyCars.size(), 1u);
    EXPECT_TRUE(empty->occupyCars.empty());
    // At first the zone covers z = -60 to -40 and touches neither point, so no request may be
    // counted.
    GameObject* zone = Zone(Vector3(0, 1, -50));
    world.Steps(3, 0.02);
    EXPECT_EQ(sys->requests, 0);
    // The zone now covers z = 10 to 30 and overlaps both boxes, 7 to 13 and 27 to 33. Requests are
    // counted even while spawning is closed.
    zone->transform()->SetPosition(Vector3(0, 1, 20));  // over both points
    world.Steps(3, 0.02);
    EXPECT_EQ(sys->requests, 1) << "only the empty point asks";
    // The car vanishes without driving out of the box, and the point must still drop it from its
    // list. Otherwise it would stay blocked.
    engine::DestroyImmediate(parked);
    world.Steps(2, 0.02);
    EXPECT_TRUE(held->occupyCars.empty()) << "the car left the point";
}

// NextSpeed takes the current speed, the top speed, whether to brake and the time step. It has to
// reach 0 and the top speed, not just creep towards them, for the loops to end within the
// tolerances. Stopping from 5 takes about ten frames, recovering about a hundred.
TEST_F(NpcTrafficTest, BrakingAndRecoveryRates) {
    float v = 5;
    int frames = 0;
    while (v > 0) v = NpcCar::NextSpeed(v, 5, true, 1.0f / 60), ++frames;
    EXPECT_NEAR(frames / 60.0, 0.17, 0.02);
    frames = 0;
    while (v < 5) v = NpcCar::NextSpeed(v, 5, false, 1.0f / 60), ++frames;
    EXPECT_NEAR(frames / 60.0, 1.7, 0.04);
}

TEST_F(NpcTrafficTest, AuthoredPointsAndCarsKeepOffForbiddenLanes) {
    TestCity city = MakeTestCity();
    GameObject* root = city.nav->transform()->parent()->gameObject();
    // The resource root is set before the system creates its points.
    engine::Resources::SetRoot(fs::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
    EasyTrafficSystem* sys = System(root);
    sys->carTriggerPointParent = GameObject::Create("Points", root->transform())->transform();
    engine::Spline* forbidden = city.Lane(city.At(1, 1), city.At(2, 1));
    // The lane has to be on the forbidden list before the next two calls: CreatPoints skips it and
    // CullForbiddenNpcRoads removes the links that lead onto it.
    sys->forbiddenNpcRoads.emplace_back(forbidden);
    sys->CreatPoints();
    sys->CullForbiddenNpcRoads();
    auto points = sys->carTriggerPointParent->gameObject()->GetComponentsInChildren<CreatCarTrigger>();
    // a point every 10 m from each lane's start, on every lane but the forbidden one
    size_t expected = 0;
    // Rounding up counts the point at the lane's start: a lane of 25 m gets points at 0, 10 and 20
    // m, and ceil(2.5) = 3. The roads list still holds the forbidden lane, so it is left out here.
    for (const auto& r : sys->roads)
        if (r.Get() != forbidden) expected += static_cast<size_t>(std::ceil(r->Length() / 10.0f));
    EXPECT_EQ(sys->roads.size(), 25u);
    EXPECT_EQ(points.size(), expected);
    for (CreatCarTrigger* p : points) {
        ASSERT_NE(p->target, nullptr);
        EXPECT_NE(p->target->spline(), forbidden);
        EXPECT_EQ(p->gameObject()->name(), "CarTriggerPoint");
        EXPECT_LT(glm::length(p->transform()->position() - p->target->transform()->position()), 42.01f);
    }
    // Both ends of each lane are looked at, and an end without a TrafficCrossPointInfo has no
    // links to check.
    for (const auto& r : sys->roads)
        for (engine::SplineControlPoint* end : {r->FirstVisibleControlPoint(), r->LastVisibleControlPoint()})
            if (auto* info = end->gameObject()->GetComponent<TrafficCrossPointInfo>()) {
                for (const auto& n : info->nextPoints) EXPECT_NE(n->spline(), forbidden);
            }

    // a car driving for a while: along lanes and their links, never onto the forbidden lane
    NpcCar* car = nullptr;
    while (!car) {
        sys->createCarLimitLeft = -1;
        car = sys->CreatCar(points.front());
    }
    std::set<engine::Spline*> lanes;
    // 60 * 120 frames are two minutes of driving. The loop stops early if the car is removed on
    // the way.
    for (int f = 0; f < 60 * 120 && car; ++f) {
        world.Step(1.0 / 60);
        if (!car->IsAlive() || car->IsDestroyPending()) break;
        // The target can be empty, so it is tested before its lane is read.
        if (car->target) {
            lanes.insert(car->target->spline());
            EXPECT_NE(car->target->spline(), forbidden);
        }
    }
    EXPECT_GE(lanes.size(), 5u) << "the car took several links in two minutes";
}

TEST_F(NpcTrafficTest, CollisionStandsTheCarAndLeavingTheZoneRemovesIt) {
    GameObject* host = GameObject::Create("Traffic");
    EasyTrafficSystem* sys = System(host);
    auto* lane = worldtest::MakeSpline("Lane", {{0, 0, 0}, {0, 0, 200}});
    CreatCarTrigger* point = Point(sys, Vector3(0.0f), lane->ControlPoint(1));
    // With a side of 200 the zone reaches 100 m along the lane, so the car stays inside it until
    // the zone itself is moved.
    GameObject* zone = Zone(Vector3(0, 1, 0), 200);
    NpcCar* car = nullptr;
    while (!car) {
        sys->createCarLimitLeft = -1;
        car = sys->CreatCar(point);
    }
    // The reference turns false once the object is destroyed, which the last check relies on.
    engine::Ref<GameObject> carObj(car->gameObject());
    // a loose crate on the lane (no obstacle layer: the ray does not see it)
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition(Vector3(0, 0.8f, 12));
    crate->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1, 1, 1));
    // Without gravity the crate keeps its height of 0.8 m, in the path of the car's box.
    crate->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    ASSERT_TRUE(world.RunUntil([&] { return car->state == NpcCarState::hit; }, 5, 1.0 / 60));
    EXPECT_EQ(car->nowSpeed, 0);
    const double hitAt = engine::Time::time;
    const float z = car->transform()->position().z;
    // 4.8 s is just short of the 5 s the car stands after a hit. The wait that follows catches the
    // change back to run and measures the whole time from hitAt.
    world.RunFor(4.8, 1.0 / 60);
    EXPECT_EQ(car->state, NpcCarState::hit);
    EXPECT_NEAR(car->transform()->position().z, z, 1e-4f) << "stands still";
    ASSERT_TRUE(world.RunUntil([&] { return car->state == NpcCarState::run; }, 1, 1.0 / 60));
    EXPECT_NEAR(engine::Time::time - hitAt, 5.0, 0.05);
    // The crate goes before the car drives on, so that it cannot cause a second hit.
    engine::DestroyImmediate(crate);
    // an obstacle on the NpcCar layer ahead: braking to a stop
    GameObject* other = GameObject::Create("Other");
    other->SetLayer(kNpcLayer);
    // The obstacle's near face is 5 - 2 = 3 m ahead of the car's origin and the ray starts at
    // 2.05, which leaves about 0.95 m to brake in.
    other->transform()->SetPosition(car->transform()->position() + Vector3(0, 0.8f, 5));
    other->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1.8f, 1.4f, 4));
    // A speed of 0 alone would also fit a car standing after a hit, so the detected barrier is
    // asked for as well.
    ASSERT_TRUE(world.RunUntil([&] { return car->detectedBarrier.Get() != nullptr && car->nowSpeed == 0; }, 5, 1.0 / 60));
    engine::DestroyImmediate(other);
    world.RunFor(0.1, 1.0 / 60);
    EXPECT_GT(car->nowSpeed, 0);
    // the zone moves away: the car is gone
    zone->transform()->SetPosition(Vector3(0, 1, -500));
    world.Steps(3, 1.0 / 60);
    EXPECT_FALSE(carObj) << "left the zone";
    EXPECT_EQ(sys->LiveCount(), 0);
}

TEST_F(NpcTrafficTest, DecorativeGroupsShowWithinTheDistanceOnTheGround) {
    GameObject* pivot = GameObject::Create("CameraPivot");
    auto* manager = GameObject::Create("Manager")->AddComponent<EnvirenmentNpcManager>();
    manager->targetPivot = pivot->transform();
    // The distance is measured in x and z, and the limit of 100 itself is already too far. The
    // first row is 99 away on the ground and shown, although its height makes it about 111 in
    // space. The last is 70.8 on both axes, about 100.1, and hidden.
    struct Row {
        Vector3 at;
        bool shown;
    } rows[] = {{{99, 50, 0}, true}, {{100, 0, 0}, false}, {{0, -30, 99.5f}, true}, {{70.8f, 0, 70.8f}, false}};
    std::vector<GameObject*> groups;
    for (const Row& r : rows) {
        GameObject* g = GameObject::Create("Group");
        g->transform()->SetPosition(r.at);
        // The switched object is a child. The group with the component stays active, so it can be
        // shown again later.
        GameObject* people = GameObject::Create("People", g->transform());
        auto* items = g->AddComponent<EnvirenmentNpcItems>();
        items->items.emplace_back(people);
        groups.push_back(people);
    }
    world.Steps(2);
    for (size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i]->activeSelf(), rows[i].shown) << i;
    pivot->transform()->SetPosition(Vector3(100, 0, 0));
    world.Step();
    EXPECT_TRUE(groups[1]->activeSelf()) << "shown again when the camera comes near";
}

TEST_F(NpcTrafficTest, SpawningOpensASecondAfterStartAndAfterEverySceneLoad) {
    const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
    engine::Resources::SetRoot(assets / "resources");
    engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
    GameObject* host = GameObject::Create("Traffic");
    EasyTrafficSystem* sys = System(host);
    // Undoes the helper's setting, so the opening seen below comes from the system itself.
    sys->canUse = false;
    // Keeps the host through the load, so the same system can be checked afterwards.
    engine::Scenes::KeepAcrossLoads(host);
    // The two runs, 0.9 s and then 0.2 s, put the opening between 0.9 and 1.1 s. The same pair
    // after the load shows that the wait starts afresh.
    world.RunFor(0.9, 0.02);
    EXPECT_FALSE(sys->canUse);
    world.RunFor(0.2, 0.02);
    EXPECT_TRUE(sys->canUse);
    ASSERT_TRUE(engine::Scenes::LoadNow("Empty", engine::LoadSceneMode::Additive));
    EXPECT_FALSE(sys->canUse) << "closed by the load";
    world.RunFor(0.9, 0.02);
    EXPECT_FALSE(sys->canUse);
    world.RunFor(0.2, 0.02);
    EXPECT_TRUE(sys->canUse);
}

// The same seed gives the same traffic: spawn choices and every car's path.
TEST_F(NpcTrafficTest, TheSameSeedGivesTheSameTraffic) {
    // Each run seeds first, then builds its own city and destroys it at the end, so nothing is
    // left over to change the next run.
    auto run = [&](uint64_t seed) {
        engine::Random::Seed(seed);
        TestCity city = MakeTestCity();
        GameObject* root = city.nav->transform()->parent()->gameObject();
        EasyTrafficSystem* sys = System(root);
        // A short interval lets more cars appear in the 15 s of the run, which gives the
        // comparison more to work on.
        sys->createCarIntervalLimit = 0.2f;
        std::vector<CreatCarTrigger*> points;
        for (const auto& r : city.nav->trafficRoads)
            points.push_back(Point(sys, r->ControlPoint(0)->transform()->position(), r->ControlPoint(1)));
        for (int f = 0; f < 900; ++f) {
            // The point is chosen by frame number and not by a random draw, so this choice is the
            // same for any seed. With 25 points the order starts 0, 7, 14, 21, 3.
            sys->CreatCar(points[static_cast<size_t>(f * 7) % points.size()]);
            world.Step(1.0 / 60);
        }
        std::vector<float> trace;
        // The list can hold empty entries, which are skipped. Positions are copied into the trace
        // before the car is destroyed.
        for (const auto& c : sys->npcInstanceList)
            if (c) {
                trace.push_back(c->transform()->position().x);
                trace.push_back(c->transform()->position().z);
                engine::DestroyImmediate(c->gameObject());
            }
        for (CreatCarTrigger* p : points) engine::DestroyImmediate(p->gameObject());
        engine::DestroyImmediate(root);
        return trace;
    };
    const auto a = run(99), b = run(99), c = run(100);
    // Two numbers per car, so at least three cars must be left for the comparison to mean
    // anything.
    EXPECT_GE(a.size(), 6u);
    // Compared exactly, without a tolerance: the same seed must repeat each float. The other seed
    // then shows that the trace does depend on the seed.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
