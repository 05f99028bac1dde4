// Cost of one tween-library frame with many running float tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/tween_manager.h"
#include "engine/tween/value_tween.h"

namespace {

using namespace engine::tween;

// Times the manager's update with a given number of float tweens running, each writing its own
// slot of one vector through captured pointers. The vector is sized up front and never grows, so
// those pointers stay valid.
void BM_UpdateFloatTweens(benchmark::State& state) {
    TweenManager::ResetForTests();
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f)
            .SetEase(Ease::OutQuad)
            .SetLoops(-1, LoopType::Yoyo);
    }
    TweenManager& manager = TweenManager::Instance();
    for (auto _ : state) {
        manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    // Clears the tweens while the vector they point into still exists.
    TweenManager::ResetForTests();
}
BENCHMARK(BM_UpdateFloatTweens)->Arg(10000);

}  // namespace
