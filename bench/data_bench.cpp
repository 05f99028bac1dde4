// Costs of the key-value store and the data-table runtime: a committed Prefs::SetInt next to a bare prepared
// SQLite insert into the same WAL database (the store's overhead over SQLite), a mirror read, and loading the
// game's data file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"

namespace {

namespace fs = std::filesystem;

// One store file for the whole run, in a fresh temporary folder removed at exit.
struct BenchStore {
    fs::path dir;
    fs::path file;
    BenchStore() {
        std::string tmpl = (fs::temp_directory_path() / "parksim-data-bench-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        file = engine::Prefs::DefaultPath(dir);
        engine::Prefs::Open(file);
    }
    ~BenchStore() {
        engine::Prefs::Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

BenchStore& Store() {
    static BenchStore store;
    return store;
}

void BM_PrefsSetInt(benchmark::State& state) {
    Store();
    int i = 0;
    for (auto _ : state) {
        engine::Prefs::SetInt("bench_prefs_" + std::to_string(i % 1000), i);
        ++i;
    }
}
BENCHMARK(BM_PrefsSetInt);

void BM_RawSqliteInsert(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(Store().file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, 0, ?2)", -1, &st, nullptr);
    int i = 0;
    for (auto _ : state) {
        std::string key = "bench_raw_" + std::to_string(i % 1000);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, i++);
        if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteInsert);

void BM_PrefsGetInt(benchmark::State& state) {
    Store();
    for (int i = 0; i < 1000; ++i) engine::Prefs::SetInt("bench_get_" + std::to_string(i), i);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Prefs::GetInt("bench_get_" + std::to_string(i++ % 1000)));
    }
}
BENCHMARK(BM_PrefsGetInt);

void BM_DataTablesInit(benchmark::State& state) {
    std::ifstream in(std::string(PARKSIM_SOURCE_DIR) + "/assets/resources/gde_data.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    for (auto _ : state) {
        engine::DataTables::ResetForTests();
        if (!engine::DataTables::Init(json)) state.SkipWithError("gde_data.json does not load");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}
BENCHMARK(BM_DataTablesInit);

}  // namespace
