// Cost of the number text and curve helpers that UI code calls every frame.
#include <benchmark/benchmark.h>

#include "engine/base/curves.h"
#include "engine/base/random.h"
#include "engine/base/text.h"

namespace {

// Times number formatting, parsing, curve evaluation and random ranges, each in its own loop.
// Every result goes through DoNotOptimize, since the compiler could otherwise drop work whose
// result is unused.
void BM_FormatFloat(benchmark::State& state) {
    double v = 62.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::text::FormatFloat(v));
        // The step of 0.125 is exact in binary, so the text changes on each pass (62.5, 62.625,
        // 62.75) without rounding noise.
        v += 0.125;
    }
}
BENCHMARK(BM_FormatFloat);

void BM_FormatPatterns(benchmark::State& state) {
    double v = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::text::Format(v, "D2"));
        benchmark::DoNotOptimize(engine::text::Format(v, "N2"));
        benchmark::DoNotOptimize(engine::text::Format(v, "0.0#"));
        v += 1.0;
    }
}
BENCHMARK(BM_FormatPatterns);

void BM_ParseDouble(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(engine::text::ParseDouble(" 62.5 "));
}
BENCHMARK(BM_ParseDouble);

void BM_CurveEvaluate(benchmark::State& state) {
    engine::AnimationCurve curve;
    for (int i = 0; i < 8; ++i) curve.AddKey({static_cast<float>(i), static_cast<float>(i * i), 1, 1});
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        // One evaluation lands just past the last key at 7 before t wraps to 0.
        t = t > 7 ? 0 : t + 0.01f;
    }
}
BENCHMARK(BM_CurveEvaluate);

void BM_RandomRange(benchmark::State& state) {
    // The fixed seed gives every run the same starting state.
    engine::Random::Seed(1);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Random::Range(0, 100));
}
BENCHMARK(BM_RandomRange);

}  // namespace
