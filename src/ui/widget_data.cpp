/*
 * Turns the JSON panel table into rows and answers lookups on them. A loader registered with
 * Resources reads the file and passes its text to Parse, which converts each row through the field
 * list in WidgetData::Describe. The rows live in one vector, and lookups give pointers into it, so
 * adding, removing or sorting rows can make an earlier result stale.
 */
#include "ui/widget_data.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/content_json.h"
#include "engine/scene/resources.h"

ENGINE_RECORD(WidgetData)

void WidgetData::Describe(engine::RecordBuilder<WidgetData>& r) {
    // These names are the keys of a row in the JSON file; renaming one here changes the file
    // format.
    r.Field("Id", &WidgetData::Id);
    r.Field("perfabPath", &WidgetData::perfabPath);
    r.Field("PoolOnLoad", &WidgetData::PoolOnLoad);
    r.Field("dialogWidget", &WidgetData::dialogWidget);
}

namespace {

// A field added to WidgetData has to be compared here too, or Remove could take a row that differs
// in it.
bool SameRow(const WidgetData& a, const WidgetData& b) {
    return a.Id == b.Id && a.perfabPath == b.perfabPath && a.PoolOnLoad == b.PoolOnLoad &&
           a.dialogWidget == b.dialogWidget;
}

// The constant exists for its initialiser: static initialisation runs it and registers the loader,
// with no call needed from elsewhere.
const bool kRegistered = [] {
    engine::Resources::RegisterLoader<WidgetDatabase>(
        "WidgetDatabase", {".asset.json"},
        [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<WidgetDatabase> {
            std::string text;
            if (!engine::ReadFileText(file, text)) {
                engine::LogError("Cannot read the panel table " + file.string());
                return nullptr;
            }
            return WidgetDatabase::Parse(text, file.string());
        });
    return true;
}();

}  // namespace

std::shared_ptr<WidgetDatabase> WidgetDatabase::Parse(std::string_view text, std::string_view file) {
    using nlohmann::json;
    const std::string where(file);
    // The last two arguments mean no callback and no exceptions: broken text gives a discarded
    // value, tested next, instead of a throw.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        engine::LogError("Panel table " + where + " is not JSON: " + engine::content::ParseErrorText(text));
        return nullptr;
    }
    if (!j.is_object()) {
        engine::LogError("Panel table " + where + ": expected an object with a \"database\" list");
        return nullptr;
    }
    auto table = std::make_shared<WidgetDatabase>();
    // Unknown keys are logged but do not stop the load. A misspelt "database" therefore gives an
    // error here and an empty table below.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "database" && it.key() != "$comment")
            engine::LogError("Panel table " + where + ": unknown key \"" + it.key() + "\"");
    const auto rows = j.find("database");
    if (rows == j.end() || rows->is_null()) return table;  // no list: an empty table
    if (!rows->is_array()) {
        engine::LogError("Panel table " + where + ": \"database\" must be a list of rows");
        return table;
    }
    engine::FieldInfo rowField;
    rowField.name = "database";
    engine::detail::DescribeFieldType<WidgetData>(rowField);
    for (size_t i = 0; i < rows->size(); ++i) {
        std::string error;
        auto value = engine::content::FieldValue((*rows)[i], rowField, {}, &error);
        WidgetData row;
        // Reading can fail in either of two steps, JSON to engine value or value to row; both
        // leave value empty, so one test covers them. If row 1 of three is bad, the table holds
        // two rows and the message says #1, the position in the file.
        if (value && !engine::detail::Codec<WidgetData>::FromValue(*value, row, &error)) value.reset();
        if (!value) {
            engine::LogError("Panel table " + where + ": row #" + std::to_string(i) + " left out: " + error);
            continue;
        }
        table->database.push_back(std::move(row));
    }
    return table;
}

void WidgetDatabase::Remove(const WidgetData& row) {
    auto it = std::find_if(database.begin(), database.end(), [&](const WidgetData& r) { return SameRow(r, row); });
    if (it != database.end()) database.erase(it);
}

void WidgetDatabase::RemoveAt(int index) {
    if (index < 0 || index >= COUNT()) {
        engine::LogError("Panel table: no row at index " + std::to_string(index));
        return;
    }
    database.erase(database.begin() + index);
}

// Out of range is not logged here, unlike in RemoveAt, so callers can probe an index.
const WidgetData* WidgetDatabase::GameUI(int index) const {
    if (index < 0 || index >= COUNT()) return nullptr;
    return &database[static_cast<size_t>(index)];
}

void WidgetDatabase::SortAlphabeticallyAtoZ() {
    std::stable_sort(database.begin(), database.end(), [](const WidgetData& a, const WidgetData& b) {
        return engine::text::CompareCulture(Varnel::Widget::ToString(a.Id), Varnel::Widget::ToString(b.Id)) < 0;
    });
}

// With duplicate ids the row order decides. SortAlphabeticallyAtoZ is stable, so it does not
// change which of them is found.
const WidgetData* WidgetDatabase::Find(Varnel::Widget::WidgetName id) const {
    for (const WidgetData& r : database)
        if (r.Id == id) return &r;
    return nullptr;
}
