// Reading a promotion answer at the 4 MiB answer cap (goal: under 100 ms and under 64 MB): a hostile one of
// some 1.4 million empty records, and one of full game records copied from the active-list fixture. The parse
// runs on a worker thread in the game; here it is timed on its own and with the record read that follows it.
// "heap_MB" is the heap the parsed tree holds (its peak, since the tree only grows while it is parsed).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/log.h"
#include "platform/http/http.h"
#include "promotion/json_custom.h"
#include "promotion/promot_protocol.h"

namespace {

using Quillet::JsonCustom;

std::string EmptyRecordsAnswer() {
    std::string text = R"({"code":"0000","msg":"ok","inner_games":[)";
    while (text.size() + 8 < platform::http::kMaxAnswerBytes) text += "{},";
    return text + "{}]}";
}

std::string FullRecordsAnswer() {
    std::ifstream in(std::string(PARKSIM_SOURCE_DIR) + "/tests/fixtures/promotion/active_list.json");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string fixture = ss.str();
    const size_t open = fixture.find("\"inner_games\":[") + 15;
    const size_t close = fixture.find("},\n{", open);
    const std::string record = fixture.substr(open, close + 1 - open);
    std::string text = R"({"code":"0000","msg":"ok","inner_games":[)";
    while (text.size() + record.size() + 4 < platform::http::kMaxAnswerBytes) text += record + ",";
    return text + record + "]}";
}

size_t HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void Parse(benchmark::State& state, const std::string& text) {
    size_t heap = 0;
    for (auto _ : state) {
        const size_t before = HeapBytes();
        JsonCustom::Parsed parsed = JsonCustom::ParseText(text);
        heap = HeapBytes() - before;
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["heap_MB"] = static_cast<double>(heap) / (1 << 20);
    state.counters["text_MB"] = static_cast<double>(text.size()) / (1 << 20);
}

void Read(benchmark::State& state, const std::string& text) {
    engine::LogCapture quiet;  // the one warning per read about the dropped records
    for (auto _ : state) {
        bool ok = false;
        auto answer = JsonCustom::ToObject<Quillet::PromotResponseBodyOnPromotGames>(text, ok);
        if (!ok) state.SkipWithError("the answer did not read");
        benchmark::DoNotOptimize(answer);
    }
}

void BM_ParseEmptyRecords4MiB(benchmark::State& state) { Parse(state, EmptyRecordsAnswer()); }
void BM_ParseFullRecords4MiB(benchmark::State& state) { Parse(state, FullRecordsAnswer()); }
void BM_ReadEmptyRecords4MiB(benchmark::State& state) { Read(state, EmptyRecordsAnswer()); }
void BM_ReadFullRecords4MiB(benchmark::State& state) { Read(state, FullRecordsAnswer()); }

BENCHMARK(BM_ParseEmptyRecords4MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseFullRecords4MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEmptyRecords4MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFullRecords4MiB)->Unit(benchmark::kMillisecond);

}  // namespace

