/*
 * Builds the city as a tree of game objects and returns pointers into it. Crossings come first,
 * because each lane is laid between two of them and registers its end points with both. The
 * special area and the road set follow. The navigation component is added last, gets the four
 * parent objects, and is then prepared from the finished tree.
 */
#pragma once
// A small generated city for the road graph and route guidance: a 3 x 3 grid of crossings 100 m apart joined by
// two-way streets (one lane each way, 3 m right of the centre line), except the street from (0,0) to (100,0),
// which is one-way eastbound; a dead end 80 m west of (0,200); a special area with a navigation point around
// (260, 0, 100) east of the grid; a road set over the crossings (200,0) and (200,100).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/spline/spline.h"
#include "world/traffic_cross.h"
#include "world/traffic_navigation.h"

namespace worldtest {

// Handles for the tests. They are plain pointers: the struct frees nothing and is of use only
// while the objects exist.
struct TestCity {
    TrafficNavigation* nav = nullptr;
    std::vector<TrafficCross*> grid;  // grid[i * 3 + j] at (100 i, 0, 100 j)
    TrafficCross* deadEnd = nullptr;
    std::map<std::pair<TrafficCross*, TrafficCross*>, engine::Spline*> lane;  // (from, to) -> lane
    engine::Transform* areaPoint = nullptr;

    TrafficCross* At(int i, int j) const { return grid[static_cast<size_t>(i * 3 + j)]; }
    // Direction matters: the result is null when no lane leads from a to b, as from (100,0) to
    // (0,0).
    engine::Spline* Lane(TrafficCross* a, TrafficCross* b) const {
        auto it = lane.find({a, b});
        return it == lane.end() ? nullptr : it->second;
    }
};

inline TestCity MakeTestCity() {
    using engine::GameObject;
    using engine::Vector3;
    TestCity city;
    GameObject* root = GameObject::Create("City");
    // Crossings, lanes, areas and road sets are kept under separate parents because the navigation
    // component is given one parent for each kind.
    GameObject* roads = GameObject::Create("Roads", root->transform());
    GameObject* crosses = GameObject::Create("Crosses", root->transform());
    GameObject* areas = GameObject::Create("Areas", root->transform());
    GameObject* sets = GameObject::Create("RoadSets", root->transform());
    auto makeCross = [&](Vector3 p) {
        GameObject* go = GameObject::Create("Cross", crosses->transform());
        go->transform()->SetPosition(p);
        return go->AddComponent<TrafficCross>();
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) city.grid.push_back(makeCross(Vector3(100.0f * i, 0, 100.0f * j)));
    // Kept out of the grid list, so At never returns it.
    city.deadEnd = makeCross(Vector3(-80, 0, 200));

    // approach of crossing c towards neighbour n
    std::map<std::pair<TrafficCross*, TrafficCross*>, size_t> approach;
    // Finds or creates the direction entry of c that faces n, so both lanes of a street share one
    // entry at each crossing. The map stores an index because directions can move its elements as
    // it grows; for the same reason, use the returned reference at once and don't keep it.
    auto approachOf = [&](TrafficCross* c, TrafficCross* n) -> RoadDirection& {
        auto key = std::make_pair(c, n);
        if (!approach.count(key)) {
            approach[key] = c->directions.size();
            c->directions.emplace_back();
        }
        return c->directions[approach[key]];
    };
    int laneNo = 0;
    auto addLane = [&](TrafficCross* a, TrafficCross* b) {
        const Vector3 pa = a->position(), pb = b->position();
        const Vector3 dir = glm::normalize(pb - pa);
        // Right of the driving direction, seen from above: heading +z gives +x.
        const Vector3 right(dir.z, 0, -dir.x);
        // The lane begins and ends 8 m from the crossing centres. From (0,0) to (0,100) it runs
        // from (3, 0, 8) to (3, 0, 92), while the opposite lane lies at x = -3.
        const Vector3 s = pa + dir * 8.0f + right * 3.0f, e = pb - dir * 8.0f + right * 3.0f;
        GameObject* go = GameObject::Create("Lane" + std::to_string(laneNo++), roads->transform());
        auto* spline = go->AddComponent<engine::Spline>();
        spline->interpolation = engine::SplineInterpolation::Linear;
        auto pts = spline->AddControlPoints({s, (s + e) * 0.5f, e});
        // Every control point faces the driving direction, so heading can be read from a point
        // alone.
        for (auto* p : pts) p->transform()->SetForward(dir);
        auto* first = pts.front()->gameObject()->AddComponent<TrafficCrossPointInfo>();
        auto* last = pts.back()->gameObject()->AddComponent<TrafficCrossPointInfo>();
        first->_controlPoint = pts.front();
        last->_controlPoint = pts.back();
        first->targetTrafficCross = a;
        last->targetTrafficCross = b;
        // The first point is filed under a, facing b, and the last under b, facing a. A crossing
        // thus holds the starts of its outgoing lanes and the ends of its incoming ones.
        approachOf(a, b).allPoints.emplace_back(first);
        approachOf(b, a).allPoints.emplace_back(last);
        city.lane[{a, b}] = spline;
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i + 1 < 3) {
                addLane(city.At(i, j), city.At(i + 1, j));
                if (!(i == 0 && j == 0)) addLane(city.At(i + 1, j), city.At(i, j));  // (0,0)->(100,0) one-way
            }
            if (j + 1 < 3) {
                addLane(city.At(i, j), city.At(i, j + 1));
                addLane(city.At(i, j + 1), city.At(i, j));
            }
        }
    // The only street of this crossing, so a route in or out of it has to pass (0,200).
    addLane(city.At(0, 2), city.deadEnd);
    addLane(city.deadEnd, city.At(0, 2));

    auto addBox = [&](GameObject* parent, Vector3 centre, Vector3 size) {
        GameObject* go = GameObject::Create("Box", parent->transform());
        go->transform()->SetPosition(centre);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
    };
    GameObject* area = GameObject::Create("Area", areas->transform());
    area->AddComponent<TrafficNavigationSpecialArea>();
    addBox(area, Vector3(260, 0, 100), Vector3(30, 10, 30));
    GameObject* np = GameObject::Create("NavigationPoint", area->transform());
    // The point lies outside the area's own box, on the street between (200,0) and (200,100), 10 m
    // short of the latter.
    np->transform()->SetPosition(Vector3(200, 0, 90));
    city.areaPoint = np->transform();

    GameObject* set = GameObject::Create("Set", sets->transform());
    set->AddComponent<TrafficNavigationSpecialRoads>();
    // Centred on the middle of the street that joins the set's two crossings.
    addBox(set, Vector3(200, 0, 50), Vector3(20, 10, 60));
    GameObject* cp0 = GameObject::Create("CrossPoint0", set->transform());
    // Both cross points sit about 1.4 m off their crossings, so they never coincide exactly with a
    // crossing's position.
    cp0->transform()->SetPosition(Vector3(201, 0, 1));
    GameObject* cp1 = GameObject::Create("CrossPoint1", set->transform());
    cp1->transform()->SetPosition(Vector3(199, 0, 99));

    GameObject* navGo = GameObject::Create("TrafficNavigation", root->transform());
    city.nav = navGo->AddComponent<TrafficNavigation>();
    city.nav->roadParent = roads->transform();
    city.nav->crossParent = crosses->transform();
    city.nav->specialNavigationAreaParent = areas->transform();
    city.nav->specialAreaRoadParent = sets->transform();
    // Must come after the tree is complete and all four parents are set, since it works from the
    // component alone.
    PrepareTrafficCity(*city.nav);
    return city;
}

}  // namespace worldtest
