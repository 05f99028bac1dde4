// The game's data file ("gde_data"): any bytes load or are refused; every typed read of every row is safe.
#include <cstdint>

#include "engine/data/data_tables.h"
#include "fuzz_support.h"

// Loads the input as the whole table set, then walks every row and asks for seven fixed field
// names as each type in turn, whatever the field holds. Row lookups and references are checked for
// their answers; the other reads only have to return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::DataTables;
    fuzz::QuietLog quiet;
    // The tables are reached through static calls, so they are emptied here and again at the end
    // to keep one input's rows out of the next run.
    DataTables::ResetForTests();
    DataTables::Init(fuzz::AsText(data, size), "gde_data");
    for (const std::string& table : DataTables::GetTableNames()) {
        for (const std::string& row : DataTables::GetRowKeys(table)) {
            fuzz::Require(DataTables::ExistKey(row) && DataTables::TableOf(row) == table, "row keys are found");
            for (const char* field : {"key", "name", "price", "value", "list", "ref", "color"}) {
                bool b;
                int i;
                float f;
                std::string s;
                engine::Color c;
                std::vector<std::string> list;
                std::vector<int> ints;
                DataTables::TryGetBool(row, field, b);
                DataTables::TryGetInt(row, field, i);
                DataTables::TryGetFloat(row, field, f);
                DataTables::TryGetString(row, field, s);
                DataTables::TryGetColor(row, field, c);
                // The string read above shares s, so it is checked only when the reference read
                // reports success.
                if (DataTables::TryGetReference(row, field, s))
                    fuzz::Require(DataTables::ExistKey(s), "a reference names an existing row");
                DataTables::TryGetReferenceList(row, field, list);
                DataTables::TryGetStringList(row, field, list);
                DataTables::TryGetIntList(row, field, ints);
            }
        }
    }
    DataTables::ResetForTests();
    return 0;
}
