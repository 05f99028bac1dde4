// Route guidance on scene1's prepared road graph, side by side with a general graph library:
// - RouteQuery/PathTable: 1,000 random lane pairs per iteration; each query reads the four candidate crossing pairs
//   (each lane's two crossings) from the prepared path table, bounds-checked, and keeps the shortest.
// - RouteQuery/BoostDijkstra: the same 1,000 queries answered by boost::dijkstra_shortest_paths on the same graph
//   (crossings as vertices, lanes as edges weighted by their length), one search from each of the source lane's two
//   crossings. Before timing, every answer of both is compared (the run aborts on a different length).
// - RouteKeepUpToDate: one route from a car driving along the lanes (0.25 m per frame, 60 frames per game second)
//   to a target, drawn on the road only (scene1's arrows); time per frame of TrafficNavigation's update.
// - RouteDisplayWhileDriving: the same drive with the route drawn on the road and on a minimap whose zoom changes
//   every 30 frames: the whole route display update per frame (line, pooled arrows and map images).
// - MiniMapRefresh: the minimap's per-frame refresh with 50 markers (placing, turning and clamping them).
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tools/author/author_document.h"
#include "world/mini_map.h"
#include "world/traffic_cross.h"
#include "world/traffic_navigation.h"

namespace {

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, float>>;

struct City {
    engine::testing::World world;
    std::unique_ptr<author::Document> doc;
    TrafficNavigation* nav = nullptr;
    std::vector<engine::Spline*> lanes;
    std::vector<TrafficCross*> crosses;
    std::vector<std::pair<int, int>> laneEnds;  // crossIndex of each lane's first and last crossing
    std::vector<std::pair<int, int>> pairs;     // 1,000 random lane pairs
    Graph graph;

    City() {
        std::string error;
        doc = author::Document::Open(std::string(PARKSIM_SOURCE_DIR) + "/assets/scenes/scene1.scene.json", &error);
        if (!doc) {
            std::fprintf(stderr, "route bench: %s\n", error.c_str());
            std::abort();
        }
        nav = doc->Find("scene1/Traffic")->GetComponent<TrafficNavigation>();
        crosses = nav->Crosses();
        for (const auto& r : nav->trafficRoads) {
            lanes.push_back(r.Get());
            laneEnds.push_back({TrafficCross::GetTrafficCross(r.Get(), true)->crossIndex,
                                TrafficCross::GetTrafficCross(r.Get(), false)->crossIndex});
        }
        graph = Graph(nav->crossList.size());
        for (size_t i = 0; i < lanes.size(); ++i)
            boost::add_edge(static_cast<size_t>(laneEnds[i].first), static_cast<size_t>(laneEnds[i].second),
                            lanes[i]->Length(), graph);
        std::mt19937 rng(48);
        std::uniform_int_distribution<int> pick(0, static_cast<int>(lanes.size()) - 1);
        for (int k = 0; k < 1000; ++k) pairs.push_back({pick(rng), pick(rng)});
    }

    // Ours: four table reads per query.
    float Ours(int a, int b) const {
        TrafficCross* s0 = crosses[static_cast<size_t>(laneEnds[static_cast<size_t>(a)].first)];
        TrafficCross* s1 = s0->ConnectedCross(lanes[static_cast<size_t>(a)]);
        TrafficCross* t0 = crosses[static_cast<size_t>(laneEnds[static_cast<size_t>(b)].first)];
        TrafficCross* t1 = t0->ConnectedCross(lanes[static_cast<size_t>(b)]);
        float best = std::numeric_limits<float>::infinity();
        for (TrafficCross* s : {s0, s1})
            for (TrafficCross* t : {t0, t1}) {
                const TrafficCrossPath& p = nav->GetNearstCrossPath(s, t);
                if (!p.crosses.empty() && p.length < best) best = p.length;
            }
        return best;
    }

    float Boost(int a, int b, std::vector<float>& dist) const {
        float best = std::numeric_limits<float>::infinity();
        for (int s : {laneEnds[static_cast<size_t>(a)].first, laneEnds[static_cast<size_t>(a)].second}) {
            boost::dijkstra_shortest_paths(graph, static_cast<size_t>(s), boost::distance_map(dist.data()));
            for (int t : {laneEnds[static_cast<size_t>(b)].first, laneEnds[static_cast<size_t>(b)].second})
                if (dist[static_cast<size_t>(t)] < best) best = dist[static_cast<size_t>(t)];
        }
        return best;
    }
};

City& TheCity() {
    static City city;
    static bool checked = false;
    if (!checked) {
        std::vector<float> dist(boost::num_vertices(city.graph));
        for (auto [a, b] : city.pairs) {
            const float ours = city.Ours(a, b), theirs = city.Boost(a, b, dist);
            if (std::fabs(ours - theirs) > 1e-2f) {
                std::fprintf(stderr, "route bench: lanes %d -> %d: %f here, %f by Dijkstra\n", a, b, ours, theirs);
                std::abort();
            }
        }
        checked = true;
    }
    return city;
}

void RouteQuery_PathTable(benchmark::State& state) {
    City& c = TheCity();
    for (auto _ : state) {
        float sum = 0;
        for (auto [a, b] : c.pairs) sum += c.Ours(a, b);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.pairs.size()));
}
BENCHMARK(RouteQuery_PathTable)->Unit(benchmark::kMicrosecond);

void RouteQuery_BoostDijkstra(benchmark::State& state) {
    City& c = TheCity();
    std::vector<float> dist(boost::num_vertices(c.graph));
    for (auto _ : state) {
        float sum = 0;
        for (auto [a, b] : c.pairs) sum += c.Boost(a, b, dist);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.pairs.size()));
}
BENCHMARK(RouteQuery_BoostDijkstra)->Unit(benchmark::kMicrosecond);

void RouteKeepUpToDate(benchmark::State& state) {
    City& c = TheCity();
    engine::GameObject* car = engine::GameObject::Create("BenchCar");
    engine::GameObject* bay = engine::GameObject::Create("BenchBay");
    bay->transform()->SetPosition(engine::Vector3(150, 0, 103));
    TrafficNavigationPath* route = c.nav->AddNavigation(car->transform(), bay->transform(), NavigationOption::Both);
    size_t lane = 0;
    float along = 0;
    engine::Time::deltaTime = 1.0 / 60.0;
    for (auto _ : state) {
        engine::Spline* s = c.lanes[lane];
        along += 0.25f;
        if (along > s->Length()) along = 0, lane = (lane + 1) % c.lanes.size();
        car->transform()->SetPosition(s->transform()->TransformPoint(s->Interpolate(s->DistanceToTF(along))));
        c.nav->Update();
    }
    benchmark::DoNotOptimize(route);
    c.nav->ClearNavigations();
    engine::DestroyImmediate(car);
    engine::DestroyImmediate(bay);
}
BENCHMARK(RouteKeepUpToDate)->Unit(benchmark::kMicrosecond);

MiniMap* MakeBenchMap() {
    auto ui = [](const char* name, engine::Transform* parent) {
        auto* go = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>(name, parent);
        return static_cast<engine::ui::RectTransform*>(go->transform());
    };
    auto* root = ui("BenchMiniMap", nullptr);
    root->gameObject()->SetActive(false);
    auto* center = ui("Center", root);
    auto* map = ui("Map", center);
    auto* picture = ui("Picture", map);
    picture->SetSizeDelta(engine::Vector2(512, 512));
    auto* m = root->gameObject()->AddComponent<MiniMap>();
    m->center = center;
    m->map = map;
    m->mapImageRoot = picture;
    m->useRange = true;
    m->followPlayer = true;
    root->gameObject()->SetActive(true);
    return m;
}

void RouteDisplayWhileDriving(benchmark::State& state) {
    City& c = TheCity();
    MiniMap* m = MakeBenchMap();
    c.nav->mapNavigationPathConfigure.map = m;
    engine::GameObject* car = engine::GameObject::Create("BenchCar");
    engine::GameObject* bay = engine::GameObject::Create("BenchBay");
    bay->transform()->SetPosition(engine::Vector3(150, 0, 103));
    TrafficNavigationPath* route = c.nav->AddNavigation(car->transform(), bay->transform(), NavigationOption::Both);
    size_t lane = 0;
    float along = 0;
    int frame = 0;
    engine::Time::deltaTime = 1.0 / 60.0;
    for (auto _ : state) {
        engine::Spline* s = c.lanes[lane];
        along += 0.25f;
        if (along > s->Length()) along = 0, lane = (lane + 1) % c.lanes.size();
        car->transform()->SetPosition(s->transform()->TransformPoint(s->Interpolate(s->DistanceToTF(along))));
        if (++frame % 30 == 0) m->scale = m->scale == 1.0f ? 1.5f : 1.0f;
        c.nav->Update();
    }
    benchmark::DoNotOptimize(route);
    state.counters["points"] = static_cast<double>(route->crossPath.worldPathPoints.size());
    state.counters["arrows"] = static_cast<double>(route->worldNavigation.straightItems.size());
    state.counters["mapItems"] = static_cast<double>(route->mapNavigation.straightItems.size());
    c.nav->ClearNavigations();
    c.nav->mapNavigationPathConfigure.map = nullptr;
    engine::DestroyImmediate(car);
    engine::DestroyImmediate(bay);
    engine::DestroyImmediate(m->gameObject());
}
BENCHMARK(RouteDisplayWhileDriving)->Unit(benchmark::kMicrosecond);

void MiniMapRefresh(benchmark::State& state) {
    City& c = TheCity();
    (void)c;
    MiniMap* m = MakeBenchMap();
    engine::GameObject* root = m->gameObject();
    std::vector<engine::GameObject*> objs;
    for (int i = 0; i < 50; ++i) {
        auto* go = engine::GameObject::Create("Marker");
        go->transform()->SetPosition(engine::Vector3(i * 7.0f - 170, 0, i * 5.0f - 120));
        auto* p = go->AddComponent<MiniMapPoint>();
        p->type = i == 0 ? MiniPointType::Player : MiniPointType::Npc;
        m->AddPoint(p);
        objs.push_back(go);
    }
    float t = 0;
    for (auto _ : state) {
        t += 0.1f;
        objs[0]->transform()->SetPosition(engine::Vector3(std::sin(t) * 100, 0, t));
        m->FreashPoints();
    }
    for (auto* go : objs) engine::DestroyImmediate(go);
    engine::DestroyImmediate(root);
}
BENCHMARK(MiniMapRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace


