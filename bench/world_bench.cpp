// Roads along splines: building a 1 km road strip with a fence on each side along a 40-point curved spline (the
// three meshes and their mesh colliders), and 10,000 nearest-point queries on that spline per iteration (time per
// query = the iteration time / 10,000; items_per_second counts queries).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "engine/spline/spline.h"
#include "engine/testing/world.h"
#include "world/spline_adapter.h"
#include "world/spline_road_maker.h"

namespace {

using engine::Vector3;

// 40 points about 25.6 m apart along a gentle S: about 1 km of road.
std::vector<Vector3> Points(float side) {
    std::vector<Vector3> out;
    for (int i = 0; i < 40; ++i) {
        const float z = static_cast<float>(i) * 25.6f;
        const float x = 40.0f * std::sin(z / 160.0f) + side;
        out.push_back({x, 0, z});
    }
    return out;
}

template <class M>
M* Maker(const std::vector<Vector3>& pts) {
    auto* go = engine::GameObject::Create("Road");
    auto* s = go->AddComponent<engine::Spline>();
    s->AddControlPoints(pts);
    go->AddComponent<engine::MeshFilter>();
    auto* m = go->AddComponent<M>();
    m->pointDirectionType = SplineMeshMaker::PointDirectionType::TangentDirection;
    m->Extrusion = SplineMeshMaker::MeshSegmentExtrusion::FixedDistance;
    m->ExtrusionParameter = 2;
    return m;
}

void BM_BuildKilometreRoadWithFences(benchmark::State& state) {
    engine::testing::World world;
    auto* road = Maker<SplineRoadMaker>(Points(0));
    auto* left = Maker<SplineFenceMaker>(Points(-6));
    auto* right = Maker<SplineFenceMaker>(Points(6));
    for (auto _ : state) {
        road->targetSpline->MarkChanged();
        left->targetSpline->MarkChanged();
        right->targetSpline->MarkChanged();
        road->UpdateMesh();
        left->UpdateMesh();
        right->UpdateMesh();
        benchmark::DoNotOptimize(road->targetMeshFilter->sharedMesh().get());
    }
    state.counters["length_m"] = road->targetSpline->Length();
    state.counters["road_verts"] = road->targetMeshFilter->sharedMesh()->VertexCount();
}
BENCHMARK(BM_BuildKilometreRoadWithFences)->Unit(benchmark::kMillisecond);

void BM_NearestPointQueries(benchmark::State& state) {
    engine::testing::World world;
    auto* road = Maker<SplineRoadMaker>(Points(0));
    engine::Spline* s = road->targetSpline.Get();
    s->ForceRefresh();
    std::vector<Vector3> probes;
    for (int i = 0; i < 10000; ++i) {
        const float t = static_cast<float>(i) / 10000.0f;
        probes.push_back({60.0f * std::sin(t * 37.0f), 0, t * 1000.0f});
    }
    for (auto _ : state) {
        float sum = 0;
        for (const Vector3& p : probes) {
            Vector3 nearest;
            sum += SplineAdapter::GetNearestPointTF(s, p, &nearest);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(probes.size()));
}
BENCHMARK(BM_NearestPointQueries)->Unit(benchmark::kMillisecond);

}  // namespace
