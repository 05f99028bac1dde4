#pragma once
// The panel table. WidgetData is one row (which template a panel id opens, whether its instance is pooled, whether
// it is a dialog); WidgetDatabase is the table itself, a data asset loaded by the resource path "WidgetDatabase"
// from assets/resources/WidgetDatabase.asset.json:
//   {"database": [{"Id": "SettingPanel", "perfabPath": "UI/Panels/SettingPanel", "PoolOnLoad": true,
//                  "dialogWidget": true}, ...]}
// A file that is not JSON gives no table (one error naming the file); a bad row is left out with one error naming
// the file, the row and the field.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/record_registry.h"
#include "ui/widget_name.h"

struct WidgetData {
    Varnel::Widget::WidgetName Id = Varnel::Widget::WidgetName::None;
    std::string perfabPath;    // resource path of the panel's template
    bool PoolOnLoad = false;   // the instance stays after it is closed and the next push of the id reuses it
    bool dialogWidget = false; // a dialog pushed while a dialog is on top replaces it

    static void Describe(engine::RecordBuilder<WidgetData>& r);
};

class WidgetDatabase {
public:
    // Parses the asset's text; nullptr with one error naming `file` when it is not a JSON object. Rows that do
    // not read are left out, each with one error naming the file, the row index and the reason.
    static std::shared_ptr<WidgetDatabase> Parse(std::string_view text, std::string_view file);

    // Authoring operations.
    void Add(const WidgetData& row) { database.push_back(row); }
    // Removes the first row equal to `row` (same id, path and flags).
    void Remove(const WidgetData& row);
    void RemoveAt(int index);
    int COUNT() const { return static_cast<int>(database.size()); }
    // The row at index, or nullptr out of range.
    const WidgetData* GameUI(int index) const;
    const std::vector<WidgetData>& GetDatabase() const { return database; }
    std::vector<WidgetData>& GetDatabase() { return database; }
    // Sorts the rows by the name of their id (case-folded comparison, ties ordinal; stable).
    void SortAlphabeticallyAtoZ();

    // The first row with that id, or nullptr.
    const WidgetData* Find(Varnel::Widget::WidgetName id) const;

private:
    std::vector<WidgetData> database;
};
