// Cost of laying out a paragraph of UI text, with and without packing glyphs into an atlas.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/font/text_layout.h"

namespace {

const char* kParagraph =
    "The truck backs into the loading bay while the crane swings the container over the pier. "
    "卡车停在码头，起重机把集装箱吊到船上。 Park it within the lines before the timer runs out!";

std::shared_ptr<engine::Font> BenchFont() {
    engine::Font::SetSearchRoot(PARKSIM_SOURCE_DIR);
    return engine::Font::Default();
}

void BM_LayoutWrapped(benchmark::State& state) {
    engine::TextSettings s;
    s.font = BenchFont();
    s.size = {300, 400};
    s.fontSize = 18;
    for (auto _ : state) benchmark::DoNotOptimize(engine::TextLayout::Layout(kParagraph, s));
}
BENCHMARK(BM_LayoutWrapped);

// A one-line label laid out into the shared atlas, as the immediate-mode labels are every frame.
void BM_LayoutLabelWithAtlas(benchmark::State& state) {
    engine::TextSettings s;
    s.font = BenchFont();
    s.size = {300, 40};
    s.fontSize = 18;
    engine::GlyphAtlas atlas;
    for (auto _ : state) benchmark::DoNotOptimize(engine::TextLayout::Layout("Parking time 00:42", s, &atlas));
}
BENCHMARK(BM_LayoutLabelWithAtlas);

void BM_LayoutBestFitWithAtlas(benchmark::State& state) {
    engine::TextSettings s;
    s.font = BenchFont();
    s.size = {300, 120};
    s.bestFit = true;
    s.minSize = 8;
    s.maxSize = 60;
    engine::GlyphAtlas atlas;
    for (auto _ : state) benchmark::DoNotOptimize(engine::TextLayout::Layout(kParagraph, s, &atlas));
}
BENCHMARK(BM_LayoutBestFitWithAtlas);

}  // namespace
