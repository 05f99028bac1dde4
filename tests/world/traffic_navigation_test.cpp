// The road graph of a generated city and route guidance over it: the graph queries, the prepared path table and
// turn links, locating route ends, choosing among the candidates, and the per-frame limits.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "spline_fixture.h"
#include "test_city.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using worldtest::MakeTestCity;
using worldtest::TestCity;

// Shared base for the tests below. Each one builds its own city or its own bare crossings, so a
// test may resize the path table, attach extra lanes or destroy objects without another test
// seeing it.
class RoadGraphTest : public worldtest::SplineWorld {
protected:
    // A bare object with nothing but a position, used as a route end. It is placed before its
    // transform is returned, so the first locate made for a route already sees the wanted point
    // rather than the origin.
    engine::Transform* Marker(Vector3 p) {
        GameObject* go = GameObject::Create("Marker");
        go->transform()->SetPosition(p);
        return go->transform();
    }
};

TEST_F(RoadGraphTest, PreparationNamesIndexesAndBuildsTheLists) {
    TestCity city = MakeTestCity();
    // A 3 x 3 grid plus the dead end gives 10 crossings. The grid has 12 streets of two lanes
    // each, less one lane for the one-way street, plus two lanes to the dead end: 24 - 1 + 2 = 25.
    // The path table holds an entry for each ordered pair, 10 x 10 = 100.
    ASSERT_EQ(city.nav->crossList.size(), 10u);
    ASSERT_EQ(city.nav->trafficRoads.size(), 25u);
    EXPECT_EQ(city.nav->crossPathList.size(), 100u);
    for (size_t i = 0; i < city.nav->crossList.size(); ++i) {
        // The index stored in a crossing has to match its place in crossList, because the path
        // table is addressed by crossing index and its paths are lists of those indices.
        EXPECT_EQ(city.nav->crossList[i]->crossIndex, static_cast<int>(i));
        EXPECT_EQ(city.nav->crossList[i]->gameObject()->name(), "TrafficCross_" + std::to_string(i));
        EXPECT_TRUE(city.nav->crossList[i]->inited);
    }
    EXPECT_EQ(city.nav->trafficRoads[3]->gameObject()->name(), "TrafficRoad_3");
    // the centre crossing touches 8 lanes, reaches and connects 4 crossings
    TrafficCross* c = city.At(1, 1);
    EXPECT_EQ(c->roads.size(), 8u);
    EXPECT_EQ(c->nextCrossList.size(), 4u);
    EXPECT_EQ(c->connectCrossList.size(), 4u);
    // the one-way street: (0,0) reaches (1,0), (1,0) does not reach (0,0), but both are connected
    EXPECT_TRUE(city.At(0, 0)->directions.size() == 2u);
    // The two calls differ just in the order of the crossings, so the result follows lane
    // direction: false means the sequence can be driven, true that a lane is lacking.
    // ConnectedCross further down ignores direction and accepts the pair from the far end.
    EXPECT_FALSE(TrafficCross::ErrorRoad({city.At(0, 0), city.At(1, 0)}, true));
    EXPECT_TRUE(TrafficCross::ErrorRoad({city.At(1, 0), city.At(0, 0)}, true));
    EXPECT_TRUE(city.At(1, 0)->ConnectedCross(city.At(0, 0)));
}

TEST_F(RoadGraphTest, LaneQueriesOnTwoWayAndOneWayStreets) {
    TestCity city = MakeTestCity();
    TrafficCross* a = city.At(0, 1);
    TrafficCross* b = city.At(1, 1);
    engine::Spline* ab = city.Lane(a, b);
    engine::Spline* ba = city.Lane(b, a);
    // The "in" point of a lane is where traffic enters the lane, so it lies at the crossing the
    // lane departs from. For the lane from a to b that is a, and the "out" point lies at b. Read
    // the other way round, every query here would seem inverted.
    EXPECT_TRUE(a->IsPointInConnect(ab));
    EXPECT_FALSE(a->IsPointOutConnect(ab));
    EXPECT_TRUE(b->IsPointOutConnect(ab));
    EXPECT_EQ(a->ConnectedCross(ab), b);
    EXPECT_EQ(b->ConnectedCross(ab), a);
    EXPECT_TRUE(a->ConnectedCross(ab, ba)) << "both lanes belong to the same street at a";
    EXPECT_FALSE(a->ConnectedCross(ab, city.Lane(a, city.At(0, 2))));
    // Starts as true so that the check for false after the call proves the function writes the
    // flag itself, even when it has nothing ambiguous to report.
    bool ambiguous = true;
    EXPECT_EQ(a->GetInverseConnectedRoad(ab, &ambiguous), ba);
    EXPECT_FALSE(ambiguous);
    // one-way: no opposite lane
    engine::Spline* oneWay = city.Lane(city.At(0, 0), city.At(1, 0));
    ASSERT_NE(oneWay, nullptr);
    EXPECT_EQ(city.At(0, 0)->GetInverseConnectedRoad(oneWay, &ambiguous), nullptr);
    // With true the lookup returns the crossing where the lane starts, with false the one where it
    // ends. UnconnectedPairLogsEmptyCrossPathRateLimited relies on the same meaning to pick lanes
    // by origin.
    EXPECT_EQ(TrafficCross::GetTrafficCross(ab, true), a);
    EXPECT_EQ(TrafficCross::GetTrafficCross(ab, false), b);
}

TEST_F(RoadGraphTest, ParallelStreetsAreAmbiguousAndSortedByLength) {
    GameObject* ga = GameObject::Create("A");
    GameObject* gb = GameObject::Create("B");
    gb->transform()->SetPosition(Vector3(10, 0, 0));
    auto* a = ga->AddComponent<TrafficCross>();
    auto* b = gb->AddComponent<TrafficCross>();
    // Both crossings get their two approaches up front, since the lane helper indexes directions
    // by dir and does not grow the list.
    a->directions.resize(2);
    b->directions.resize(2);
    // Builds one lane from a to b by hand: each end needs a point info that knows its control
    // point and its crossing, and is then filed under approach dir on both sides. The link comes
    // from targetTrafficCross and not from position, which is why lanes 12 and 30 long can both
    // end at b although b stands at x = 10.
    auto lane = [&](float length, int dir) {
        auto* s = worldtest::MakeSpline("L", {{0, 0, 0}, {length * 0.5f, 0, 1}, {length, 0, 0}});
        auto* f = s->ControlPoint(0)->gameObject()->AddComponent<TrafficCrossPointInfo>();
        auto* l = s->ControlPoint(2)->gameObject()->AddComponent<TrafficCrossPointInfo>();
        f->_controlPoint = s->ControlPoint(0);
        l->_controlPoint = s->ControlPoint(2);
        f->targetTrafficCross = a;
        l->targetTrafficCross = b;
        a->directions[static_cast<size_t>(dir)].allPoints.emplace_back(f);
        b->directions[static_cast<size_t>(dir)].allPoints.emplace_back(l);
        return s;
    };
    // The long lane goes into approach 0, ahead of the short one, so a result in plain insertion
    // order would fail the length check below.
    engine::Spline* longLane = lane(30, 0);
    engine::Spline* shortLane = lane(12, 1);
    // Initialised after both lanes are attached, so that the connection queries that follow take
    // in the complete set of lane ends.
    a->InitTrafficCross();
    b->InitTrafficCross();
    EXPECT_TRUE(a->AmbiguousConnectedCross(b));
    EXPECT_TRUE(b->AmbiguousConnectedCross(a));
    bool ambiguous = false;
    // The second argument selects the lane direction as seen from the crossing asked: true gives
    // lanes departing towards b, false lanes arriving from it. Both lanes run from a to b, so a
    // has two and none, while b finds the same two with false.
    auto lanes = a->ConnectedRoads(b, true, &ambiguous);
    ASSERT_EQ(lanes.size(), 2u);
    EXPECT_EQ(lanes[0], shortLane);
    EXPECT_EQ(lanes[1], longLane);
    EXPECT_TRUE(ambiguous);
    EXPECT_TRUE(b->ConnectedRoads(a, false).size() == 2u);
    EXPECT_TRUE(a->ConnectedRoads(b, false).empty());
}

TEST_F(RoadGraphTest, DeadEndCountsAndReturnLinks) {
    TestCity city = MakeTestCity();
    // the prepared dead end: its arriving lane turns back into its departing lane
    ASSERT_EQ(city.deadEnd->directions.size(), 1u);
    // Passing false selects the arriving lane ends, and these are the ones that carry nextPoints,
    // the lanes a car may continue into.
    auto arriving = city.deadEnd->directions[0].ClearAndGetPointInOrOutList(false);
    ASSERT_EQ(arriving.size(), 1u);
    ASSERT_EQ(arriving[0]->nextPoints.size(), 1u);
    EXPECT_EQ(arriving[0]->nextPoints[0]->spline(), city.Lane(city.deadEnd, city.At(0, 2)));
    {
        // The capture is opened before the calls it checks and closed with the block, so the
        // messages looked for can come from these steps alone.
        engine::LogCapture cap;
        EXPECT_FALSE(city.deadEnd->CheckDirectionsError());
        // a second arriving lane makes the dead end's counts differ: an error of approach 0
        auto* extra = worldtest::MakeSpline("Extra", {{-60, 0, 190}, {-75, 0, 195}});
        auto* f = extra->ControlPoint(0)->gameObject()->AddComponent<TrafficCrossPointInfo>();
        auto* l = extra->ControlPoint(1)->gameObject()->AddComponent<TrafficCrossPointInfo>();
        f->_controlPoint = extra->ControlPoint(0);
        l->_controlPoint = extra->ControlPoint(1);
        l->targetTrafficCross = city.deadEnd;
        // Just the last point is attached to the dead end, so its one approach now has two
        // arriving lanes against one departing, where it had one of each before.
        city.deadEnd->directions[0].allPoints.emplace_back(l);
        EXPECT_TRUE(city.deadEnd->CheckDirectionsError());
        EXPECT_TRUE(cap.Contains(" --> Error At diretion 0"));
        // two arriving, one departing: only one return link, reported, no read past the list
        city.deadEnd->directions[0].AddReturnConnect();
        EXPECT_TRUE(cap.Contains("AddReturnConnect"));
    }
    // a grid crossing with several approaches is not count-tested even when unbalanced (the one-way end)
    EXPECT_FALSE(city.At(0, 0)->CheckDirectionsError());
}

TEST_F(RoadGraphTest, TurnLinksLeadIntoTheOtherApproaches) {
    TestCity city = MakeTestCity();
    TrafficCross* c = city.At(1, 1);
    for (const RoadDirection& d : c->directions)
        for (TrafficCrossPointInfo* arrive : d.ClearAndGetPointInOrOutList(false)) {
            // The centre has four approaches with one lane each way. An arriving lane may continue
            // into the other three, and leaving out its own approach is what separates an ordinary
            // crossing from the dead end, where the return link is the sole way on.
            EXPECT_EQ(arrive->nextPoints.size(), 3u) << "one departing lane on each of the three other streets";
            for (const auto& next : arrive->nextPoints) {
                EXPECT_TRUE(next->isFirst());
                EXPECT_FALSE(d.ContainsRoad(next->spline())) << "no U-turn at an ordinary crossing";
            }
        }
}

TEST_F(RoadGraphTest, LaneEndsSortDepartingFirstAndStably) {
    TestCity city = MakeTestCity();
    for (TrafficCross* c : city.nav->Crosses())
        for (const RoadDirection& d : c->directions) {
            // Reset for each approach, because the order holds within one approach and not across
            // the whole crossing. Once an arriving end has been seen, a departing end after it
            // breaks the rule.
            bool seenArriving = false;
            for (const auto& e : d.allPoints) {
                if (!e->IsRoadInPoint()) seenArriving = true;
                else {
                    EXPECT_FALSE(seenArriving) << "departing lane ends come first";
                }
            }
        }
    RoadDirection empty;
    // Sorting an approach without lanes has to leave it empty rather than touch a first element
    // that is not there.
    empty.SortLanesIndex();
    EXPECT_TRUE(empty.allPoints.empty());
}

TEST_F(RoadGraphTest, BoxTestFacesAndIgnoreUp) {
    // The box is 10 wide and centred on the origin, so its faces lie at 5 and -5 and count as
    // inside, corners included. ignoreUp lifts the upper limit and nothing else: y = 50 passes
    // with it, while y = -5.01 and x = 5.01 still fail.
    struct Row {
        Vector3 p;
        bool ignoreUp, inside;
    } rows[] = {
        {{0, 5, 0}, false, true},   {{0, 5, 0}, true, true},  // on the top face
        {{0, 50, 0}, false, false}, {{0, 50, 0}, true, true},  // far above
        {{0, -5.01f, 0}, true, false}, {{5, 0, -5}, false, true}, {{5.01f, 0, 0}, true, false},
    };
    GameObject* go = GameObject::Create("Box");
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(Vector3(10, 10, 10));
    for (const Row& r : rows) EXPECT_EQ(TrafficCheckInRange(box, r.p, r.ignoreUp), r.inside) << r.p.x << " " << r.p.y;
    // The cast gives the null pointer its collider type. A missing box contains no point, even
    // with the top open.
    EXPECT_FALSE(TrafficCheckInRange(static_cast<engine::BoxCollider*>(nullptr), Vector3(0.0f), true));
}

TEST_F(RoadGraphTest, PathTableFollowsLaneDirectionsAndLengths) {
    TestCity city = MakeTestCity();
    TrafficNavigation* nav = city.nav;
    // east along the one-way street: direct
    const TrafficCrossPath& east = nav->GetNearstCrossPath(city.At(0, 0), city.At(1, 0));
    EXPECT_EQ(east.crosses, (std::vector<int>{city.At(0, 0)->crossIndex, city.At(1, 0)->crossIndex}));
    // Crossings stand 100 m apart but a lane measures 84 m, so a path's length adds up its lanes
    // and leaves out the ground covered within crossings. The way around the block is therefore 3
    // x 84 = 252, not 300.
    EXPECT_NEAR(east.length, 84.0f, 1e-3f);
    // west: around the block, three lanes
    const TrafficCrossPath& west = nav->GetNearstCrossPath(city.At(1, 0), city.At(0, 0));
    // The list includes both ends: (1,0), (1,1), (0,1), (0,0). Three lanes thus give four entries,
    // and a crossing paired with itself gives one entry of length 0.
    EXPECT_EQ(west.crosses.size(), 4u);
    EXPECT_NEAR(west.length, 3 * 84.0f, 1e-3f);
    const TrafficCrossPath& self = nav->GetNearstCrossPath(city.At(1, 1), city.At(1, 1));
    EXPECT_EQ(self.crosses.size(), 1u);
    EXPECT_EQ(self.length, 0.0f);
    // the table equals a fresh build of it
    std::vector<engine::Spline*> lanes;
    for (auto& r : nav->trafficRoads) lanes.push_back(r.Get());
    // Crossings and lanes are passed in the same order as the navigation holds them. Many pairs
    // have two equally long routes, such as (1,1) to (2,2), so equal tables also show that ties
    // are settled the same way each time.
    auto fresh = BuildCrossPathTable(nav->Crosses(), lanes);
    ASSERT_EQ(fresh.size(), nav->crossPathList.size());
    for (size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(fresh[i].crosses, nav->crossPathList[i].crosses) << i;
}

TEST_F(RoadGraphTest, TableAccessIsBoundsChecked) {
    TestCity city = MakeTestCity();
    engine::LogCapture cap;
    GameObject* stray = GameObject::Create("Stray");
    auto* outside = stray->AddComponent<TrafficCross>();
    // As a flat position 99 would still fit into a table of 100 entries, but as a crossing index
    // it lies beyond 0 to 9. The index itself has to be checked, not just the position computed
    // from it.
    outside->crossIndex = 99;
    EXPECT_TRUE(city.nav->GetNearstCrossPath(city.At(0, 0), outside).crosses.empty());
    EXPECT_TRUE(city.nav->GetNearstCrossPath(nullptr, outside).crosses.empty());
    // Both crossings are valid this time and the table is what falls short. The lookup must then
    // hand back an empty path, which callers recognise by its empty crosses list.
    city.nav->crossPathList.resize(7);  // a table smaller than N x N
    EXPECT_TRUE(city.nav->GetNearstCrossPath(city.At(0, 0), city.At(0, 1)).crosses.empty());
    EXPECT_TRUE(cap.Contains("path table"));
}

TEST_F(RoadGraphTest, NearestCrossingsKeepCountNearestFirst) {
    std::vector<TrafficCross*> all;
    for (int k = 0; k < 25; ++k) {
        GameObject* go = GameObject::Create("C");
        // The last crossing, k = 24, stands at x = 40 and is the nearest to the origin, the first
        // at x = 1000 is the farthest. Keeping the first ten met would thus fail, and the expected
        // order is the input reversed, from all[24] down to all[15].
        go->transform()->SetPosition(Vector3(1000.0f - 40.0f * k, 0, 0));  // the first ones are far away
        all.push_back(go->AddComponent<TrafficCross>());
    }
    std::vector<TrafficCross*> kept;
    TrafficNavigation::GetNearstCross(kept, all, Vector3(0.0f), 10);
    ASSERT_EQ(kept.size(), 10u);
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], all[24 - i]);
    std::vector<TrafficCross*> six(all.begin(), all.begin() + 6);
    // kept still holds ten entries from the call before, so a size of six shows that the list is
    // replaced and not added to. With fewer crossings than the count, all of them are kept, the
    // nearest being all[5] at x = 800.
    TrafficNavigation::GetNearstCross(kept, six, Vector3(0.0f), 10);
    ASSERT_EQ(kept.size(), 6u);
    EXPECT_EQ(kept.front(), all[5]);
    TrafficNavigation::GetNearstCross(kept, six, Vector3(0.0f), 0);
    EXPECT_EQ(kept.size(), 1u) << "a count of 0 keeps one";
}

TEST_F(RoadGraphTest, DirectionFilterPrefersLanesTowardsTheCar) {
    // a crossing at the origin with a street leaving east (its lane starts 2 m out) and one leaving west (1 m out)
    GameObject* go = GameObject::Create("X");
    auto* x = go->AddComponent<TrafficCross>();
    // Each street becomes an approach of its own with just its departing end. The control points
    // are turned to face along the lane, which gives it a heading to compare with the car's side
    // of the crossing.
    auto street = [&](Vector3 from, Vector3 to) {
        auto* s = worldtest::MakeSpline("L", {from, to});
        for (auto* p : s->ControlPoints()) p->transform()->SetForward(glm::normalize(to - from));
        auto* f = s->ControlPoint(0)->gameObject()->AddComponent<TrafficCrossPointInfo>();
        f->_controlPoint = s->ControlPoint(0);
        f->targetTrafficCross = x;
        x->directions.emplace_back();
        x->directions.back().allPoints.emplace_back(f);
        return s;
    };
    engine::Spline* east = street(Vector3(2, 0, 0), Vector3(50, 0, 0));
    engine::Spline* west = street(Vector3(-1, 0, 0), Vector3(-50, 0, 0));
    struct Row {
        Vector3 car;
        bool filter;
        engine::Spline* want;
    } rows[] = {
        {{0.4f, 0, 5}, true, east},   // the west lane is slightly nearer but points away from the car's side
        {{0.4f, 0, 5}, false, west},  // without the filter the nearest lane wins
        {{0, 0, 5}, true, west},      // exactly 90 degrees does not cull
    };
    for (const Row& r : rows) {
        Vector3 p(0.0f);
        float tf = 0;
        EXPECT_EQ(TrafficNavigation::GetNearstRoad(x, r.car, &p, &tf, r.filter), r.want) << r.car.x << " " << r.filter;
    }
    x->directions.erase(x->directions.begin());  // only the west street: nothing qualifies east of the crossing
    Vector3 p(0.0f);
    float tf = 0;
    // When the filter leaves no lane at all, the search falls back to the nearest one instead of
    // returning null, so a crossing with a departing lane still gives a result.
    EXPECT_EQ(TrafficNavigation::GetNearstRoad(x, Vector3(5, 0, 0), &p, &tf, true), west);
}

TEST_F(RoadGraphTest, RoutesAreReusedRelocatedAfterOneMetreAndFullSearchesOncePerSecond) {
    TestCity city = MakeTestCity();
    TrafficNavigation* nav = city.nav;
    engine::Transform* car = Marker(Vector3(50, 0, 3));
    engine::Transform* bay = Marker(Vector3(200, 0, 150));
    TrafficNavigationPath* route = nav->AddNavigation(car, bay, NavigationOption::Both);
    ASSERT_NE(route, nullptr);
    // A second request for the same pair returns the existing route and updates its option, so
    // repeating the call adds no duplicate.
    EXPECT_EQ(nav->AddNavigation(car, bay, NavigationOption::Map), route);
    EXPECT_EQ(route->navigationOption, NavigationOption::Map);
    ASSERT_FALSE(route->crossPath.path.empty());
    EXPECT_EQ(route->crossPath.path.back(), route->targetPoint.nearstCross.Get());

    // The limit is strict: a move of exactly 1 m keeps the located ends, and anything beyond it
    // locates them again.
    struct Row {
        float move;
        bool relocated;
    } rows[] = {{0.9f, false}, {1.0f, false}, {1.1f, true}};
    for (const Row& r : rows) {
        const Vector3 start = car->position();
        // Brings the route up to date at the start position before the counter is read, so a rise
        // afterwards is due to the move alone.
        nav->UpdateNavigationPath(TrafficCrossSearchOption::NearCross);  // settle
        const int before = nav->locateCount;
        car->SetPosition(start + Vector3(r.move, 0, 0));
        nav->UpdateNavigationPath(TrafficCrossSearchOption::NearCross);
        EXPECT_EQ(nav->locateCount > before, r.relocated) << r.move;
        // Distance is measured from where the ends were last located, so small moves add up.
        // Without stepping back, 0.9 m and then 1.0 m would make 1.9 m and the second row would
        // relocate.
        if (!r.relocated) car->SetPosition(start);
    }
    // frames of game time: a full search on the first frame, then once per game second
    nav->fullSearchFrames = 0;
    world.Steps(150, 0.02);  // 3 s
    // 150 steps of 0.02 s make 3 s. Searches fall at about 0, 1 and 2 s, and rounding of the
    // summed steps decides whether the one at 3 s still lands inside the run, hence three or four.
    EXPECT_GE(nav->fullSearchFrames, 3);
    EXPECT_LE(nav->fullSearchFrames, 4);
    engine::Time::timeScale = 0;
    nav->fullSearchFrames = 0;
    world.Steps(100, 0.02);
    EXPECT_EQ(nav->fullSearchFrames, 0) << "no periodic search while game time is frozen";
    // The time scale is static and outlives this test, so it has to be set back or later tests
    // would run with frozen game time.
    engine::Time::timeScale = 1;
}

TEST_F(RoadGraphTest, CandidatesFollowTheCarAcrossTheCity) {
    TestCity city = MakeTestCity();
    TrafficNavigation* nav = city.nav;
    engine::Transform* car = Marker(Vector3(3, 0, 50));     // on the street (0,0)-(0,1)
    engine::Transform* bay = Marker(Vector3(197, 0, 150));  // on the street (2,1)-(2,2)
    TrafficNavigationPath* route = nav->AddNavigation(car, bay, NavigationOption::Both);
    ASSERT_NE(route, nullptr);
    ASSERT_GE(route->chosenCandidate, 0);
    const float first = route->crossPath.pathLength;
    // The ends are about 218 m apart in a straight line and 194 + 100 = 294 m along the grid. The
    // bounds leave room for how the ends are joined to their lanes but rule out a detour around
    // another block.
    EXPECT_GT(first, 200.0f);
    EXPECT_LT(first, 320.0f);
    // drive north along the street; the route is kept up to date
    for (int k = 0; k < 60; ++k) {
        car->SetPosition(car->position() + Vector3(0, 0, 2));
        world.Step(0.02);
    }
    ASSERT_FALSE(route->crossPath.path.empty());
    EXPECT_EQ(route->sourcePoint.nearstCross.Get(), city.At(0, 2)) << "near (0, 170) the nearest crossing is (0,200)";
    // every candidate pair is read from the table: lengths never below the straight ground distance
    for (const auto& m : route->matchPaths)
        if (!m.path.empty()) {
            // No candidate may be shorter than the route in use, give or take a millimetre.
            // Candidates with an empty path are skipped, since their length says nothing about a
            // drivable way.
            EXPECT_GE(m.pathLength + 1e-3f, route->crossPath.pathLength);
        }
}

TEST_F(RoadGraphTest, SpecialAreasReplaceTheNearestCrossingRule) {
    TestCity city = MakeTestCity();
    TrafficNavigation* nav = city.nav;
    // These sizes are asserted because the first entry of both lists is read unconditionally
    // further on.
    ASSERT_EQ(nav->specialNavigationAreaList.size(), 1u);
    ASSERT_EQ(nav->specialAreaRoadList.size(), 1u);
    EXPECT_EQ(nav->specialNavigationAreaList[0]->navigationPoint.Get(), city.areaPoint);
    auto* set = nav->specialAreaRoadList[0].Get();
    ASSERT_EQ(set->connectCrossList.size(), 2u);
    EXPECT_EQ(set->connectCrossList[0].Get(), city.At(2, 0));
    EXPECT_EQ(set->connectRoads.size(), 2u);
    EXPECT_EQ(set->crossPointList[0]->position(), city.At(2, 0)->position()) << "cross points snap to crossings";

    engine::Transform* car = Marker(Vector3(10, 0, 3));
    // The height of 30 matters: the target counts as inside because the area is tested without an
    // upper limit. From then on the area's navigation point stands in for the target's own
    // position when the crossing is located.
    engine::Transform* shop = Marker(Vector3(265, 30, 105));  // inside the area (its top is open)
    TrafficNavigationPath* route = nav->AddNavigation(car, shop, NavigationOption::Map);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->targetPoint.specialArea.Get(), nav->specialNavigationAreaList[0].Get());
    EXPECT_EQ(route->targetPoint.nearstCross.Get(), city.At(2, 1)) << "located at the navigation point";

    engine::Transform* inSet = Marker(Vector3(205, 0, 30));
    TrafficNavigationPath* r2 = nav->AddNavigation(car, inSet, NavigationOption::Map);
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r2->targetPoint.specialRoad.Get(), set);
    // Inside a road set the candidates are the set's own connected crossings, here two, rather
    // than whatever crossings lie nearest in the city.
    EXPECT_EQ(r2->targetPoint.nearRangeCrossList.size(), 2u);
    EXPECT_EQ(r2->targetPoint.nearstCross.Get(), city.At(2, 0));
}

TEST_F(RoadGraphTest, UnconnectedPairLogsEmptyCrossPathRateLimited) {
    TestCity city = MakeTestCity();
    TrafficNavigation* nav = city.nav;
    // a table in which nothing leaves the dead end or the crossing (0,200): no way out of that corner
    std::vector<engine::Spline*> lanes;
    for (auto& r : nav->trafficRoads) {
        TrafficCross* from = TrafficCross::GetTrafficCross(r.Get(), true);
        // Dropping lanes by their origin keeps those leading into the corner and removes those
        // leading out. Both crossings are sealed because either may serve as the car's starting
        // candidate, and an open (0,200) would still offer a route.
        if (from != city.deadEnd && from != city.At(0, 2)) lanes.push_back(r.Get());
    }
    nav->crossPathList = BuildCrossPathTable(nav->Crosses(), lanes);
    engine::LogCapture cap;
    engine::Transform* car = Marker(Vector3(-75, 0, 203));
    engine::Transform* bay = Marker(Vector3(200, 0, 3));
    TrafficNavigationPath* route = nav->AddNavigation(car, bay, NavigationOption::Both);
    // A route without a path is still created and kept, so it can recover on a later search.
    // Callers have to look at crossPath.path and not just at the pointer.
    ASSERT_NE(route, nullptr);
    EXPECT_TRUE(route->crossPath.path.empty());
    // The 30 searches run back to back with no frame stepped in between, so they fall within one
    // interval of the log limit and leave a single message.
    for (int k = 0; k < 30; ++k) nav->UpdateNavigationPath(TrafficCrossSearchOption::AllCross);
    EXPECT_GE(nav->emptyPathCount, 1);
    EXPECT_EQ(cap.Count("Empty Cross Path"), 1) << "rate-limited";
}

TEST_F(RoadGraphTest, ClearToggleDeleteAndMissingEnds) {
    TestCity city = MakeTestCity();
    TrafficNavigation* nav = city.nav;
    engine::Transform* car = Marker(Vector3(50, 0, 3));
    engine::Transform* bay = Marker(Vector3(200, 0, 150));
    {
        engine::LogCapture cap;
        EXPECT_EQ(nav->AddNavigation(nullptr, bay, NavigationOption::Both), nullptr);
        EXPECT_TRUE(cap.Contains("Error: Empty Targets "));
    }
    TrafficNavigationPath* route = nav->AddNavigation(car, bay, NavigationOption::Both);
    const int drawn = route->redraws;
    nav->ToggleNavigation(false);
    EXPECT_FALSE(nav->enabled());
    // Without an argument the call flips the current state, which here turns navigation back on
    // after the explicit false.
    nav->ToggleNavigation();
    EXPECT_TRUE(nav->enabled());
    EXPECT_GT(route->redraws, drawn) << "enabling redraws a standing route at once";
    EXPECT_EQ(nav->GetNavigationPath(car, bay), route);
    nav->DeleteNavigation(car, bay);
    EXPECT_EQ(nav->GetNavigationPath(car, bay), nullptr);
    nav->AddNavigation(car, bay, NavigationOption::Both);
    // A route is identified by its ordered pair of ends, so the reverse trip is a second entry and
    // not a reuse of the first.
    nav->AddNavigation(bay, car, NavigationOption::Both);
    EXPECT_EQ(nav->targetNavigationList.size(), 2u);
    nav->ClearNavigations();
    EXPECT_TRUE(nav->targetNavigationList.empty());
    // Clearing drops the routes, so a new one is requested here and the earlier pointer is not
    // used again.
    TrafficNavigationPath* r = nav->AddNavigation(car, bay, NavigationOption::Both);
    engine::LogCapture cap;
    // The route outlives its target: the object is gone before the next update, which must notice
    // the missing end and report it rather than read its position.
    engine::DestroyImmediate(bay->gameObject());
    nav->UpdateNavigationPath(r, TrafficCrossSearchOption::AllCross);
    EXPECT_TRUE(cap.Contains("Error: Null Navigation Point"));
}

TEST_F(RoadGraphTest, PlacingOnTheRoadAndThinningLanes) {
    TestCity city = MakeTestCity();
    engine::Transform* t = Marker(Vector3(0.0f));
    // The requested point is 13 m off the lane. The lane runs east, where right means negative z,
    // so the object moves from z = 10 to about -3 and ends up half a metre above the ground.
    city.nav->SetToNavigationPosition(Vector3(60, 0, 10), t, true);
    EXPECT_NEAR(t->position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(t->position().z, -3.0f, 0.5f) << "on the one-way street's only lane, 3 m right of its centre";
    auto* s = worldtest::MakeSpline("S", {{0, 0, 0}, {10, 0, 0.05f}, {20, 0, 0}, {30, 0, 10}});
    // The limit is an angle in degrees. At the second point the heading turns by twice atan(0.05 /
    // 10), about 0.57 degrees, which is below 1, while the third point turns by about 45. Both end
    // points stay, leaving three of the four.
    TrafficNavigation::RemoveStraightPoints(s, 1.0f);
    EXPECT_EQ(s->ControlPointCount(), 3) << "the point bent by about 0.6 degrees goes, the 45 degree bend stays";
}

}  // namespace
