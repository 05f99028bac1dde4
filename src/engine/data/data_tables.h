#pragma once
// The data-table runtime: the game's tuning and content rows from the JSON resource "gde_data", loaded once.
// Layout (docs/content.md, "Data tables"): {"tables": {"<Table>": {"schema": {"<field>": "<type>"}, "rows": [...]}}}.
// Each row has a "key" unique across all tables. Reads are typed; a field that is absent, null or of another
// type reads as absent (Try* false), so callers use the type's zero value. Static facade; read on the main thread.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace engine {

class DataTables {
public:
    // Loads the tables from jsonText on the first call; later calls do nothing and return the first result.
    // False when the text is not JSON or has no "tables" object (logged with sourceName and position); bad
    // tables, rows and fields are logged with table, row and field and left out, and Init still succeeds.
    static bool Init(std::string_view jsonText, std::string_view sourceName = "gde_data");
    // Forgets everything so the next Init loads again (tests only).
    static void ResetForTests();
    // Whether Init has run (successfully or not).
    static bool IsInitialised();

    // Whether a row of that key exists in any table.
    static bool ExistKey(std::string_view rowKey);
    // The row keys of a table in file order; empty for an unknown table.
    static std::vector<std::string> GetRowKeys(std::string_view table);
    // The table names, sorted.
    static std::vector<std::string> GetTableNames();
    // The table holding the row; empty when there is no such row.
    static std::string TableOf(std::string_view rowKey);

    // Typed reads of a row's field; false (out untouched) when the row or field is absent or of another type.
    static bool TryGetBool(std::string_view rowKey, std::string_view field, bool& out);
    static bool TryGetInt(std::string_view rowKey, std::string_view field, int& out);
    // Reads a float field (an int field reads as its value).
    static bool TryGetFloat(std::string_view rowKey, std::string_view field, float& out);
    static bool TryGetString(std::string_view rowKey, std::string_view field, std::string& out);
    static bool TryGetColor(std::string_view rowKey, std::string_view field, Color& out);
    // The row key a "ref" field names (it always names an existing row).
    static bool TryGetReference(std::string_view rowKey, std::string_view field, std::string& rowKeyOut);
    // The row keys a "list<ref>" field names, in order.
    static bool TryGetReferenceList(std::string_view rowKey, std::string_view field, std::vector<std::string>& out);
    static bool TryGetStringList(std::string_view rowKey, std::string_view field, std::vector<std::string>& out);
    static bool TryGetIntList(std::string_view rowKey, std::string_view field, std::vector<int>& out);
};

}  // namespace engine
