/*
 * Loads the data tables once per process and answers key queries from them. The queries call
 * InitDataTables first, so callers need no set-up step; after a failed load they return empty
 * results or false. The remaining functions write the log messages used by the header's templates.
 */
#include "core/game_data_extensions.h"

#include "engine/base/log.h"
#include "engine/data/data_tables.h"
#include "engine/scene/resources.h"

namespace {
struct InitState {
    bool tried = false;
    bool ok = false;
};
InitState& State() {
    static InitState s;
    return s;
}
}  // namespace

bool GameDataExtensions::InitDataTables() {
    InitState& s = State();
    if (s.tried) return s.ok;
    // Set before loading, so a failure is remembered too and its error is logged once.
    s.tried = true;
    auto text = engine::Resources::Load<engine::TextAsset>("gde_data");
    s.ok = text && engine::DataTables::Init(text->text, "gde_data");
    if (!s.ok) engine::LogError("Error initializing!");
    return s.ok;
}

void GameDataExtensions::ResetForTests() {
    // The engine's tables load once per process: they go too, so the next use reads the current data file.
    engine::DataTables::ResetForTests();
    State() = InitState{};
}

std::map<std::string, std::string> GameDataExtensions::GetDataDictionary() {
    std::map<std::string, std::string> rows;
    if (!InitDataTables()) return rows;
    for (const auto& table : engine::DataTables::GetTableNames())
        for (auto& key : engine::DataTables::GetRowKeys(table)) rows.emplace(std::move(key), table);
    return rows;
}

std::vector<std::string> GameDataExtensions::GetKeysList(std::string_view tableName) {
    if (!InitDataTables()) return {};
    return engine::DataTables::GetRowKeys(tableName);
}

// Also false, with the same warning, when the tables could not be loaded.
bool GameDataExtensions::ExistKey(std::string_view key) {
    if (InitDataTables() && engine::DataTables::ExistKey(key)) return true;
    engine::LogWarning("Null Item Of Target Key:" + std::string(key));
    return false;
}

void GameDataExtensions::LogNullEntry(size_t index) {
    engine::LogError("Error : list[" + std::to_string(index) + "] is null!");
}

void GameDataExtensions::LogNullKey() { engine::LogError("Data Key is null"); }

void GameDataExtensions::LogNullList(std::string_view key) {
    // The message is data: "{0}" is replaced literally by the key.
    std::string text = "Error data of {0} is null!";
    // The key "Car1" gives "Error data of Car1 is null!".
    text.replace(text.find("{0}"), 3, key);
    engine::LogError(text);
}
