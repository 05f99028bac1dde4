// A route's line and its two displays over the generated test city: the line along the lanes (trimming, the
// opposite lane and backwards driving, the 1 m rule, back-turn removal), pooled world arrows and minimap images
// that follow the map's zoom, and clearing.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/template.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "spline_fixture.h"
#include "test_city.h"
#include "world/mini_map.h"
#include "world/spline_adapter.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;
using worldtest::ExpectNear;
using worldtest::MakeTestCity;
using worldtest::TestCity;

// Routes are made here in two ways. Most tests put both ends on chosen lanes and call CaculatePath
// directly, which fixes lane and crossing so that the resulting points can be written down as
// numbers. The driving and display tests go through AddNavigation instead, where the navigation
// picks lanes and crossings itself. The driving test therefore checks only ends, spacing and lane
// offsets, while the display test overwrites worldPathPoints and asks for a redraw, so item counts
// and poses follow from known points.
std::shared_ptr<engine::Template> Tpl(const char* json) { return engine::Template::Parse(json, "Test/Item", "test"); }

// Counts the items that are both alive and switched on. A pool holds hidden items too, and refs
// whose object was destroyed test as null, so its size says nothing about what is shown.
int Active(const std::vector<engine::Ref<GameObject>>& items) {
    int n = 0;
    for (const auto& g : items)
        if (g && g->activeSelf()) ++n;
    return n;
}

class RouteDisplayTest : public worldtest::SplineWorld {
protected:
    // The route reads its ends through transforms, so a test moves the car later just by moving
    // the marker.
    engine::Transform* Marker(Vector3 p) {
        GameObject* go = GameObject::Create("Marker");
        go->transform()->SetPosition(p);
        return go->transform();
    }
    // An end placed by hand on a lane, with its crossing.
    void Place(TrafficNavigationPoint& end, engine::Spline* lane, TrafficCross* cross, Vector3 at) {
        // The order matters below: the nearest-point query yields tf and the place on the lane,
        // and only then can tf be turned into a segment. For z = 44 on a lane from 8 to 92 with
        // its middle point at 50, tf is 36/84, about 0.43, so the segment is the first one.
        end.point = Marker(at);
        end.nearstCross = cross;
        end.nearstRoad = lane;
        end.tf = SplineAdapter::GetNearestPointTF(lane, at, &end.nearstWorldPosition);
        end.nearstControlPoint = SplineAdapter::TfToSegment(lane, end.tf);
    }
    MiniMap* MakeMap() {
        GameObject* root = GameObject::CreateWithTransform<RectTransform>("MiniMap", nullptr);
        // The casts in this method hold because CreateWithTransform gives each object a
        // RectTransform as its transform. An object from plain Create must not be put through
        // them.
        auto* center = static_cast<RectTransform*>(GameObject::CreateWithTransform<RectTransform>("Center", root->transform())->transform());
        auto* map = static_cast<RectTransform*>(GameObject::CreateWithTransform<RectTransform>("Map", center)->transform());
        auto* picture = static_cast<RectTransform*>(GameObject::CreateWithTransform<RectTransform>("Picture", map)->transform());
        picture->SetSizeDelta(Vector2(400, 400));
        auto* m = root->AddComponent<MiniMap>();
        m->center = center;
        m->map = map;
        m->mapImageRoot = picture;
        return m;
    }
};

TEST_F(RouteDisplayTest, EndsOnOneLaneAheadBehindAndTooClose) {
    TestCity city = MakeTestCity();
    engine::Spline* north = city.Lane(city.At(0, 0), city.At(0, 1));  // x = 3, z from 8 to 92, middle point at 50
    // The last row below runs along this lane, and a route that needs a missing opposite lane
    // throws, so its presence is checked first.
    engine::Spline* south = city.Lane(city.At(0, 1), city.At(0, 0));  // x = -3
    ASSERT_NE(north, nullptr);
    ASSERT_NE(south, nullptr);
    // With inverse off, a target behind the car is reached by turning round: from z = 56 up to the
    // lane's end at 92, across to x = -3, down through 50 to 8, back across to x = 3 and up to 44.
    // The source, the target and the control points between them make up the line, which gives
    // seven points.
    struct Row {
        float sz, tz;
        bool inverse;
        std::vector<Vector3> line;
    } rows[] = {
        {44, 52, true, {}},                                                   // 8 m apart: nothing
        {44, 56, true, {{3, 0, 44}, {3, 0, 50}, {3, 0, 56}}},                 // ahead
        {56, 44, true, {{3, 0, 56}, {3, 0, 50}, {3, 0, 44}}},                 // behind, backwards along the lane
        {56, 44, false, {{3, 0, 56}, {3, 0, 92}, {-3, 0, 92}, {-3, 0, 50}, {-3, 0, 8}, {3, 0, 8}, {3, 0, 44}}},
    };
    for (const Row& r : rows) {
        // A new route for each row, so no points or crossings are carried over from the row
        // before.
        TrafficNavigationPath route;
        route.supportInverse = r.inverse;
        Place(route.sourcePoint, north, city.At(0, 0), Vector3(3, 0, r.sz));
        Place(route.targetPoint, north, city.At(0, 0), Vector3(3, 0, r.tz));
        route.crossPath.path = {city.At(0, 0)};  // the table's path of a crossing to itself
        route.crossPath.CaculatePath(route, true);
        const auto& pts = route.crossPath.worldPathPoints;
        // Stops the test on a wrong count, because the loop below indexes the expected line by the
        // number of points found.
        ASSERT_EQ(pts.size(), r.line.size()) << r.sz << " -> " << r.tz << " inverse " << r.inverse;
        for (size_t i = 0; i < pts.size(); ++i) ExpectNear(pts[i], r.line[i], 1e-3f);
        EXPECT_TRUE(route.crossPath.availableCrossList.empty()) << "one approach holds both ends' lanes";
    }
}

TEST_F(RouteDisplayTest, PointRulesAndBackTurns) {
    std::vector<Vector3> line;
    // The line is still empty, so this point has no neighbour to be measured against and goes in.
    TrafficNavigation::AddPointToList(line, Vector3(0, 0, 0), 1);
    TrafficNavigation::AddPointToList(line, Vector3(0.9f, 0, 0), 1);  // closer than 1 m: not added
    TrafficNavigation::AddPointToList(line, Vector3(1.1f, 0, 0), 1);
    EXPECT_EQ(line.size(), 2u);
    // The inner points are closer than 1 m to each other on purpose, to show below where the
    // distance rule applies and where it does not.
    auto* s = worldtest::MakeSpline("S", {{0, 0, 0}, {0.5f, 0, 0}, {0.7f, 0, 0}, {5, 0, 0}});
    std::vector<engine::Ref<engine::SplineControlPoint>> cps;
    // A start of -1 stands for the last index, here 3. The walk then goes down to 1 with both ends
    // included: 3, 2, 1.
    TrafficNavigation::AddPointToList(cps, s, -1, 1);  // backwards from the last point
    ASSERT_EQ(cps.size(), 3u);
    EXPECT_EQ(cps[0]->index(), 3);
    EXPECT_EQ(cps[2]->index(), 1);
    cps.clear();
    TrafficNavigation::AddPointToList(cps, s, 7, 9);  // a start outside the lane adds nothing
    EXPECT_TRUE(cps.empty());
    // As an end, -1 also means the last index, so this takes all four control points in forward
    // order.
    TrafficNavigation::AddPointToList(cps, s, 0, -1);
    // The lane's first point lies 0.2 m from this one and is dropped. The points at 0.5, 0.7 and 5
    // follow although the first two are only 0.2 m apart, so the line has 1 + 3 = 4 points.
    std::vector<Vector3> pts{Vector3(0.2f, 0, 0)};
    TrafficNavigation::AddPointToList(pts, cps);  // first tested against the line, the rest taken as they are
    EXPECT_EQ(pts.size(), 4u);
    {
        engine::LogCapture cap;
        // A null lane is reported in the log and does not throw.
        TrafficNavigation::AddPointToList(cps, nullptr, 0, -1);
        EXPECT_TRUE(cap.Contains("Add Point List Error: "));
    }

    // a second point 2 m from the first (inside the lane width 3.5)
    auto third = [](float angleDeg, float dist) {
        // The angle is the one at the second point between the leg back to the first and the leg
        // on to the third: 0 doubles straight back, 180 goes straight on. For 60 degrees and 20 m
        // the direction is 120 degrees, which puts the third point near (-8, 0, 17.3).
        const float a = glm::radians(180.0f - angleDeg);
        return Vector3(2, 0, 0) + Vector3(std::cos(a), 0, std::sin(a)) * dist;
    };
    // The two rows at 170 degrees differ only in the length of the second leg, 20 and 40 m, which
    // lie on either side of the 30 passed in. An almost straight line can thus still lose its
    // point when that leg is short.
    struct Row {
        float angle, dist;
        bool removed;
    } rows[] = {{60, 20, true}, {170, 20, true}, {170, 40, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(TrafficNavigation::IsInversePoint(true, Vector3(0.0f), Vector3(2, 0, 0), third(r.angle, r.dist), 3.5f, 30),
                  r.removed)
            << r.angle << " " << r.dist;
        const Vector3 t3 = third(r.angle, r.dist);
        // The fourth point continues the second leg for another 50 m without a bend. The only
        // candidate is therefore the point at x = 2, and one removal leaves three of the four
        // points.
        std::vector<Vector3> l{Vector3(0.0f), Vector3(2, 0, 0), t3, t3 + glm::normalize(t3 - Vector3(2, 0, 0)) * 50.0f};
        TrafficNavigation::CullInversePoint(l, 3.5f, 30, Vector3(0.0f), l.back());
        EXPECT_EQ(l.size(), r.removed ? 3u : 4u) << r.angle << " " << r.dist;
    }
    // the line's first point behind the car moves to the foot of the perpendicular on the first leg
    ExpectNear(TrafficNavigation::GetNearstSegmentPoint(Vector3(5, 0, 3), Vector3(0.0f), Vector3(10, 0, 0)),
               Vector3(5, 0, 0));
    // The foot of the perpendicular would be at x = -5, outside the leg, so the result is held at
    // the leg's start.
    ExpectNear(TrafficNavigation::GetNearstSegmentPoint(Vector3(-5, 0, 3), Vector3(0.0f), Vector3(10, 0, 0)),
               Vector3(0.0f));
}

// Sixty steps of 2 m take the car from z = 30 to z = 150, past the crossing at z = 100. The checks
// run after each step, so a line that is wrong only for a moment near the crossing is caught too.
TEST_F(RouteDisplayTest, DrivingAcrossTheCityKeepsTheLineOnTheLanes) {
    TestCity city = MakeTestCity();
    TrafficNavigation* nav = city.nav;
    engine::Transform* car = Marker(Vector3(3, 0, 30));     // northbound on (0,0)-(0,100)
    engine::Transform* bay = Marker(Vector3(197, 0, 150));  // on the street (200,100)-(200,200)
    TrafficNavigationPath* route = nav->AddNavigation(car, bay, NavigationOption::Both);
    ASSERT_NE(route, nullptr);
    int rebuilt = 0;
    for (int k = 0; k < 60; ++k) {
        // This has to be a copy. A reference would show the list after the update, and the
        // comparison at the end of the loop could never find a difference.
        const auto before = route->crossPath.availableCrossList;
        car->SetPosition(car->position() + Vector3(0, 0, 2));
        nav->UpdateNavigationPath(route, TrafficCrossSearchOption::NearCross);
        const auto& pts = route->crossPath.worldPathPoints;
        // The checks below read the front and the back, which an empty line does not have.
        ASSERT_GE(pts.size(), 3u) << k;
        // the ends: the places on the lanes, or their feet on the first and last legs when those turn back
        EXPECT_LT(glm::length(pts.front() - route->sourcePoint.nearstWorldPosition), 4.0f) << k;
        EXPECT_LT(glm::length(pts.back() - route->targetPoint.nearstWorldPosition), 4.0f) << k;
        // The limit is a little under 1 m to leave room for rounding in points that are just far
        // enough apart.
        for (size_t i = 1; i < pts.size(); ++i) EXPECT_GE(glm::length(pts[i] - pts[i - 1]), 0.999f) << k;
        // inner points are lane control points: 3 m off a street's centre line
        for (size_t i = 1; i + 1 < pts.size(); ++i) {
            // Streets lie on multiples of 100, so the remainder tells the distance from one: x = 3
            // gives 203 and then 3, x = -3 gives the same through fabs, and x = 197 gives 397 and
            // then 97. One matching coordinate is enough, since the other runs along the lane.
            const float ox = std::fmod(std::fabs(pts[i].x) + 200, 100.0f), oz = std::fmod(std::fabs(pts[i].z) + 200, 100.0f);
            EXPECT_TRUE(std::fabs(ox - 3) < 0.01f || std::fabs(ox - 97) < 0.01f || std::fabs(oz - 3) < 0.01f ||
                        std::fabs(oz - 97) < 0.01f)
                << k << " point " << i;
        }
        if (before != route->crossPath.availableCrossList) ++rebuilt;
    }
    EXPECT_GE(rebuilt, 1) << "passing a crossing trims the path anew";
    EXPECT_LE(rebuilt, 6) << "moves along a lane keep the middle part";
}

TEST_F(RouteDisplayTest, MissingOppositeLaneFailsAndGapsAreLogged) {
    TestCity city = MakeTestCity();
    engine::Spline* oneWay = city.Lane(city.At(0, 0), city.At(1, 0));  // eastbound, z = -3, no westbound lane
    ASSERT_NE(oneWay, nullptr);
    TrafficNavigationPath route;
    // The target lies 20 m behind an eastbound car, and driving backwards is off. The route would
    // have to come back on the westbound lane, which this street does not have.
    route.supportInverse = false;
    Place(route.sourcePoint, oneWay, city.At(0, 0), Vector3(60, 0, -3));
    Place(route.targetPoint, oneWay, city.At(0, 0), Vector3(40, 0, -3));
    route.crossPath.path = {city.At(0, 0)};
    EXPECT_THROW(route.crossPath.CaculatePath(route, true), std::runtime_error);

    TrafficNavigationPath gap;
    Place(gap.sourcePoint, oneWay, city.At(0, 0), Vector3(30, 0, -3));
    engine::Spline* far = city.Lane(city.At(2, 1), city.At(2, 2));
    Place(gap.targetPoint, far, city.At(2, 2), Vector3(197, 0, 160));
    gap.crossPath.path = {city.At(1, 0), city.At(2, 2)};  // no lane joins these two
    // The capture must exist before the calculation, whose message it is meant to catch.
    engine::LogCapture cap;
    gap.crossPath.CaculatePath(gap, true);
    // A gap between two crossings is only logged, unlike the missing opposite lane above, which
    // ends the calculation with an exception.
    EXPECT_TRUE(cap.Contains("Error Cross Direction"));
    EXPECT_FALSE(gap.crossPath.worldPathPoints.empty()) << "the gap is skipped, the rest is drawn";
}

TEST_F(RouteDisplayTest, ArrowsArePooledAndMapItemsFollowTheZoom) {
    TestCity city = MakeTestCity();
    TrafficNavigation* nav = city.nav;
    GameObject* parent = GameObject::Create("NavigationItems");
    MiniMap* map = MakeMap();
    nav->worldNavigationPathConfigure.itemParent = parent->transform();
    // The x scale of 2 makes it visible that stretching an arrow to its leg changes z alone and
    // keeps the prefab's other scales.
    nav->worldNavigationPathConfigure.straightItemPrefab = Tpl(R"({"name": "Arrow", "transform": {"scale": [2, 1, 1]}})");
    nav->worldNavigationPathConfigure.dotItemPrefab = Tpl(R"({"name": "Dot"})");
    nav->mapNavigationPathConfigure.map = map;
    nav->mapNavigationPathConfigure.straightItemPrefab =
        Tpl(R"({"name": "Leg", "rect": {"sizeDelta": [6, 10]}, "components": [{"type": "Image"}]})");
    engine::Transform* car = Marker(Vector3(3, 0, 30));
    engine::Transform* bay = Marker(Vector3(197, 0, 150));
    TrafficNavigationPath* route = nav->AddNavigation(car, bay, NavigationOption::Both);
    ASSERT_NE(route, nullptr);

    // five points: four arrows; three points: two shown, the other two hidden and kept
    route->crossPath.worldPathPoints = {{0, 0, 0}, {0, 0, 20}, {10, 0, 20}, {10, 0, 40}, {30, 0, 40}};
    // Redraws from the points as they stand, without calculating the route again, so the
    // hand-written line survives.
    route->FreshPathNavigation();
    // A reference to the live list, so the checks after later redraws see the current pool.
    auto& arrows = route->worldNavigation.straightItems;
    // At least four and not exactly four, because drawing the original route may already have
    // filled the pool further.
    ASSERT_GE(arrows.size(), 4u);
    EXPECT_EQ(Active(arrows), 4);
    const size_t pool = arrows.size();
    // There is one dot for each point but one arrow for each leg, hence five against four.
    EXPECT_EQ(Active(route->worldNavigation.dotItems), 5);
    // An arrow stands at the start of its leg and looks along it. Arrow 1 covers the leg from (0,
    // 0, 20) to (10, 0, 20) and so faces +x.
    ExpectNear(arrows[1]->transform()->position(), Vector3(0, 0, 20));
    ExpectNear(arrows[1]->transform()->forward(), Vector3(1, 0, 0));
    ExpectNear(arrows[1]->transform()->localScale(), Vector3(2, 1, 1));  // 10 m at an item unit of 10
    // The first leg is 20 m long, twice the item unit, so z becomes 2.
    ExpectNear(arrows[0]->transform()->localScale(), Vector3(2, 1, 2));
    EXPECT_EQ(arrows[0]->transform()->parent(), parent->transform());
    // Remembers the object itself, to prove that the shorter line hides this arrow and does not
    // swap it for another.
    GameObject* kept = arrows[3].Get();
    route->crossPath.worldPathPoints.resize(3);
    route->FreshPathNavigation();
    EXPECT_EQ(arrows.size(), pool);
    EXPECT_EQ(Active(arrows), 2);
    EXPECT_EQ(arrows[3].Get(), kept);
    EXPECT_FALSE(kept->activeSelf());

    // map legs: width with the zoom (useMapScale), length always
    auto& legs = route->mapNavigation.straightItems;
    ASSERT_EQ(Active(legs), 2);
    EXPECT_EQ(legs[0]->transform()->parent(), map->NavigationItemParent());
    for (bool useScale : {true, false}) {
        route->mapNavigation.useMapScale = useScale;
        // Each pass starts from a redraw at zoom 1, so the sizes compared below differ by the zoom
        // alone and not by what the previous pass left.
        map->scale = 1;
        route->FreshPathNavigation_Map();
        const Vector3 a = legs[0]->transform()->localScale();
        map->scale = 2;
        // Asking must not use up the change, because the update that follows depends on still
        // seeing it. It is the redraw that makes the answer false again.
        EXPECT_TRUE(route->mapNavigation.MapScaleChange());
        nav->UpdateNavigationPath(route, TrafficCrossSearchOption::NearCross);  // the zoom test redraws the map only
        const Vector3 b = legs[0]->transform()->localScale();
        EXPECT_FALSE(route->mapNavigation.MapScaleChange());
        EXPECT_NEAR(b.y, a.y * 2, 1e-4f) << useScale;
        EXPECT_NEAR(b.x, useScale ? a.x * 2 : a.x, 1e-4f) << useScale;
        Vector2 at;
        // A map leg is anchored at the map position of its starting point, just as a world arrow
        // stands at the start of its leg.
        map->WorldToMapPosition(route->crossPath.worldPathPoints[0], at);
        ExpectNear(Vector3(static_cast<RectTransform*>(legs[0]->transform())->anchoredPosition(), 0),
                   Vector3(at, 0));
    }

    // an arrow destroyed from outside is dropped and made anew
    engine::DestroyImmediate(arrows[0].Get());
    route->FreshPathNavigation();
    EXPECT_EQ(Active(arrows), 2);

    // the world bit off hides the arrows; clearing destroys both displays
    route->navigationOption = NavigationOption::Map;
    route->FreshPathNavigation();
    EXPECT_EQ(Active(arrows), 0);
    EXPECT_EQ(Active(route->worldNavigation.dotItems), 0);
    // The refs are copied first, since arrows and legs refer to lists inside the route and must
    // not be read after it has been cleared.
    std::vector<engine::Ref<GameObject>> all(arrows.begin(), arrows.end());
    all.insert(all.end(), legs.begin(), legs.end());
    nav->ClearNavigations();
    world.Step(0.02);
    for (const auto& g : all) EXPECT_FALSE(g) << "destroyed";
    // Counting the children also finds items that the route's own lists no longer held.
    EXPECT_EQ(parent->transform()->children().size(), 0u);
    EXPECT_EQ(map->NavigationItemParent()->children().size(), 0u);
}

}  // namespace
