#pragma once
// Static look-ups of data-table rows, row lists and row indices by key. The tables are loaded from the text
// resource "gde_data" on first use.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_data_record.h"

class GameDataExtensions {
public:
    // Loads the tables from "gde_data" on the first call (logs "Error initializing!" on failure) and never
    // tries again; returns whether the tables are loaded.
    static bool InitDataTables();
    // Row key -> table name of every row (initialising first).
    static std::map<std::string, std::string> GetDataDictionary();
    // The row keys of a table in file order (initialising first).
    static std::vector<std::string> GetKeysList(std::string_view tableName);
    // The row keys of T's table.
    template <class T>
    static std::vector<std::string> GetKeysList() { return GetKeysList(T::kTable); }
    // The keys of the records of a list, in list order (null entries give "").
    template <class T>
    static std::vector<std::string> GetKeysList(const std::vector<std::shared_ptr<T>>& list);

    // Whether the data file holds a row with that key; logs "Null Item Of Target Key:" + key when not.
    static bool ExistKey(std::string_view key);

    // The record of that key (null only when the tables could not be loaded).
    template <class T>
    static std::shared_ptr<T> TryGetCustom(const std::string& key) { return GameDataRecord::Lookup<T>(key); }
    template <class T>
    static bool TryGetCustom(const std::string& key, std::shared_ptr<T>& out) {
        out = TryGetCustom<T>(key);
        return out != nullptr;
    }
    // The element of the list with that key, or null.
    template <class T>
    static std::shared_ptr<T> TryGetCustom(const std::vector<std::shared_ptr<T>>& list, std::string_view key);
    template <class T>
    static bool TryGetCustom(const std::vector<std::shared_ptr<T>>& list, std::string_view key,
                             std::shared_ptr<T>& out) {
        out = TryGetCustom(list, key);
        return out != nullptr;
    }

    // Every row of T's table, in file order.
    template <class T>
    static std::vector<std::shared_ptr<T>> GetDataList() { return GetDataList<T>(GetKeysList(T::kTable)); }
    // A record for each key, in order, skipping failed look-ups.
    template <class T>
    static std::vector<std::shared_ptr<T>> GetDataList(const std::vector<std::string>& keys);
    // Every row of the named table as T.
    template <class T>
    static std::vector<std::shared_ptr<T>> GetDataList(std::string_view tableName) {
        return GetDataList<T>(GetKeysList(tableName));
    }

    // The index of the record's key in the list (-1 when absent; a null record searches for "").
    template <class T>
    static int GetElementIndex(const std::vector<std::shared_ptr<T>>* list, const std::shared_ptr<T>& record) {
        return GetElementIndex(list, record ? std::string_view(record->Key) : std::string_view());
    }
    // The index of the first entry with that key: "" logs "Data Key is null", a missing list logs
    // "Error data of <key> is null!", null or keyless entries log "Error : list[i] is null!" and are skipped.
    template <class T>
    static int GetElementIndex(const std::vector<std::shared_ptr<T>>* list, std::string_view key);
    template <class T>
    static int GetElementIndex(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& record) {
        return GetElementIndex(&list, record);
    }
    template <class T>
    static int GetElementIndex(const std::vector<std::shared_ptr<T>>& list, std::string_view key) {
        return GetElementIndex(&list, key);
    }

    // True when the record is null or its Key is empty.
    static bool IsNullOrEmpty(const GameDataRecord* record) { return !record || record->Key.empty(); }
    template <class T>
    static bool IsNullOrEmpty(const std::shared_ptr<T>& record) { return IsNullOrEmpty(record.get()); }

    // Forgets the first-call result so the next use loads again (tests only).
    static void ResetForTests();

private:
    static void LogNullEntry(size_t index);
    static void LogNullKey();
    static void LogNullList(std::string_view key);
};

template <class T>
std::vector<std::string> GameDataExtensions::GetKeysList(const std::vector<std::shared_ptr<T>>& list) {
    std::vector<std::string> keys;
    keys.reserve(list.size());
    for (const auto& r : list) keys.push_back(r ? r->Key : std::string());
    return keys;
}

template <class T>
std::shared_ptr<T> GameDataExtensions::TryGetCustom(const std::vector<std::shared_ptr<T>>& list, std::string_view key) {
    for (const auto& r : list)
        if (r && r->Key == key) return r;
    return nullptr;
}

template <class T>
std::vector<std::shared_ptr<T>> GameDataExtensions::GetDataList(const std::vector<std::string>& keys) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(keys.size());
    for (const auto& k : keys)
        if (auto r = TryGetCustom<T>(k)) out.push_back(std::move(r));
    return out;
}

template <class T>
int GameDataExtensions::GetElementIndex(const std::vector<std::shared_ptr<T>>* list, std::string_view key) {
    if (key.empty()) {
        LogNullKey();
        return -1;
    }
    if (!list) {
        LogNullList(key);
        return -1;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& r = (*list)[i];
        if (IsNullOrEmpty(r)) {
            LogNullEntry(i);
            continue;
        }
        if (r->Key == key) return static_cast<int>(i);
    }
    return -1;
}
