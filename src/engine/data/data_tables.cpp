/*
 * Turns a JSON document of schema-described tables into one process-wide store of typed rows and
 * answers lookups from it. Init feeds each table to a Loader, which checks every value against the
 * type its schema declares and stores it as a tagged variant. Once the tables are loaded, a second
 * pass drops reference fields whose targets don't exist or sit in the wrong table. The typed
 * getters funnel through TryGet and FindField, which find a row by its key alone and compare the
 * stored type tag before touching the value.
 */
#include "engine/data/data_tables.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <unordered_map>
#include <variant>

#include "engine/base/json_read.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// Ordered, so tables are read in file order and the first of two rows with one key is the one kept.
using Json = nlohmann::ordered_json;

// Ref and String values are both held as std::string, and RefList and StringList both as a vector
// of strings, so this tag is the only thing that tells them apart after loading.
enum class FieldType { Bool, Int, Float, String, Color, Ref, RefList, StringList, IntList };

struct FieldSpec {
    FieldType type = FieldType::Int;
    std::string refTable;  // for Ref and RefList: the table the rows must belong to; empty = any table
    std::string text;      // the type as written, for messages
};

using FieldValue = std::variant<bool, int, float, std::string, Color, std::vector<std::string>, std::vector<int>>;

// The alternative held in value must be the one ParseValue produces for type. TryGet and
// BadReference rely on that pairing when they call std::get, which throws on a mismatch.
struct Field {
    FieldType type;
    FieldValue value;
};

// The is_transparent marker, together with std::equal_to<>, lets find take a std::string_view
// directly, so a lookup builds no temporary std::string. Hashing through string_view is sound
// because the standard gives equal text the same hash in both string types.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class V>
using StringMap = std::unordered_map<std::string, V, KeyHash, std::equal_to<>>;

struct Row {
    std::string table;
    StringMap<Field> fields;
};

// Row keys share one map across all tables, which is why they must be unique everywhere and not
// just within a table. Only Init and ResetForTests take initMutex; the getters read without it, so
// they must not overlap either of those calls.
struct State {
    std::mutex initMutex;
    bool initialised = false;
    bool ok = false;
    StringMap<Row> rows;
    std::map<std::string, std::vector<std::string>, std::less<>> tableKeys;  // file order per table
};

State& TheState() {
    static State state;
    return state;
}

// The match is exact: no whitespace is trimmed and case matters. The result is nullopt for an
// unknown type, which LoadTable reports as a bad schema field.
std::optional<FieldSpec> ParseFieldType(const std::string& t) {
    FieldSpec spec;
    spec.text = t;
    static const std::map<std::string, FieldType, std::less<>> simple = {
        {"bool", FieldType::Bool},     {"int", FieldType::Int},           {"float", FieldType::Float},
        {"string", FieldType::String}, {"color", FieldType::Color},       {"ref", FieldType::Ref},
        {"list<ref>", FieldType::RefList}, {"list<string>", FieldType::StringList}, {"list<int>", FieldType::IntList},
    };
    if (auto it = simple.find(t); it != simple.end()) {
        spec.type = it->second;
        return spec;
    }
    std::string_view v = t;
    // The size test refuses a bare "ref:" with no table name, since an empty refTable would
    // otherwise mean that any table is allowed.
    if (v.starts_with("ref:") && v.size() > 4) {
        spec.type = FieldType::Ref;
        spec.refTable = std::string(v.substr(4));
        return spec;
    }
    if (v.starts_with("list<ref:") && v.ends_with(">") && v.size() > 10) {
        spec.type = FieldType::RefList;
        // The prefix takes 9 characters and the closing bracket 1, so the name is what remains
        // after removing 10. For "list<ref:abc>", 13 characters long, this is substr(9, 3), giving
        // "abc".
        spec.refTable = std::string(v.substr(9, v.size() - 10));
        return spec;
    }
    return std::nullopt;
}

// Gives nullopt for anything that isn't an integer in the range of int. A number written as 3.0 is
// a floating-point value to the JSON library and is refused too.
std::optional<int> JsonInt(const Json& v) {
    if (v.is_number_integer()) {
        // Unsigned values are compared as unsigned: converting a huge one to int64_t first could
        // turn it negative and let it pass the range test. 3000000000 is above 2147483647 and
        // gives nullopt.
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
            return std::nullopt;
        }
        auto i = v.get<std::int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<float> JsonFloat(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    // The range is tested before the cast because converting a double beyond float's range is
    // undefined behaviour. 1e39 is refused, as float ends near 3.4e38. Integers are accepted, so 3
    // becomes 3.0f.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] with channels as numbers (1 = full).
std::optional<Color> JsonColor(const Json& v) {
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // Both allowed lengths are odd, one '#' plus whole pairs, so s[i + 1] in the loop below
        // stays inside the string.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        // Alpha starts at 1, so a colour given with only three channels is opaque.
        float ch[4] = {0, 0, 0, 1};
        for (size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
            int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // Each pair maps 0..255 onto 0..1. In "#FF8000", FF gives 255 / 255 = 1, 80 gives 128
            // / 255, about 0.502, and 00 gives 0.
            ch[c] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        return Color(ch[0], ch[1], ch[2], ch[3]);
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float ch[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            auto f = JsonFloat(v[i]);
            if (!f) return std::nullopt;
            // Array channels are taken as they are, without clamping, so values above 1 or below 0
            // are kept.
            ch[i] = *f;
        }
        return Color(ch[0], ch[1], ch[2], ch[3]);
    }
    return std::nullopt;
}

// A single element that parse refuses makes the whole list fail, so a stored list is never a
// shortened one. An empty array is valid and gives an empty list. T selects which vector
// alternative of FieldValue is filled.
template <class T, class Parse>
std::optional<FieldValue> JsonList(const Json& v, Parse parse) {
    if (!v.is_array()) return std::nullopt;
    std::vector<T> out;
    out.reserve(v.size());
    for (const Json& e : v) {
        auto x = parse(e);
        if (!x) return std::nullopt;
        out.push_back(std::move(*x));
    }
    return FieldValue(std::move(out));
}

std::optional<std::string> JsonString(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

// Serves both a row's own "key" and the targets of references, so an empty string is refused in
// either place.
std::optional<std::string> JsonRowKey(const Json& v) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) return std::nullopt;
    return v.get<std::string>();
}

std::optional<FieldValue> ParseValue(const FieldSpec& spec, const Json& v) {
    // Moves the content of an optional of a concrete type into the variant, passing an empty
    // optional on as nullopt.
    auto wrap = [](auto opt) -> std::optional<FieldValue> {
        if (!opt) return std::nullopt;
        return FieldValue(std::move(*opt));
    };
    switch (spec.type) {
        case FieldType::Bool: return v.is_boolean() ? std::optional<FieldValue>(v.get<bool>()) : std::nullopt;
        case FieldType::Int: return wrap(JsonInt(v));
        case FieldType::Float: return wrap(JsonFloat(v));
        case FieldType::String: return wrap(JsonString(v));
        case FieldType::Color: return wrap(JsonColor(v));
        case FieldType::Ref: return wrap(JsonRowKey(v));
        case FieldType::RefList: return JsonList<std::string>(v, JsonRowKey);
        case FieldType::StringList: return JsonList<std::string>(v, JsonString);
        case FieldType::IntList: return JsonList<int>(v, JsonInt);
    }
    return std::nullopt;
}

// A short JSON rendering of a bad value for messages.
std::string Shown(const Json& v) {
    // The replace handler substitutes invalid UTF-8 instead of throwing, so composing an error
    // message can't itself raise a JSON exception here.
    std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Longer text keeps its first 57 bytes, which with the three dots comes to 60.
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

// Holds what is needed only while loading. LoadTable has to run for the tables before
// ResolveReferences is called. The source name is held as a view and the state by reference, so
// both must outlive the loader.
class Loader {
public:
    Loader(std::string_view source, State& state) : source_(source), state_(state) {}

    void LoadTable(const std::string& table, const Json& t) {
        // Each contains test comes before the matching lookup, because operator[] on a const JSON
        // object requires the key to be present.
        if (!t.is_object() || !t.contains("schema") || !t["schema"].is_object() || !t.contains("rows") ||
            !t["rows"].is_array()) {
            Error("table '" + table + "': needs an object \"schema\" and an array \"rows\"; table skipped");
            return;
        }
        StringMap<FieldSpec> schema;
        std::set<std::string> badFields;  // reported once in the schema, then ignored silently in rows
        for (const auto& [field, type] : t["schema"].items()) {
            std::optional<FieldSpec> spec;
            // "key" can't be declared as a field, since every row uses that name for its row key.
            // A schema that lists it gets the bad-type message.
            if (type.is_string() && field != "key") spec = ParseFieldType(type.get<std::string>());
            if (spec) {
                schema.emplace(field, std::move(*spec));
            } else {
                Error("table '" + table + "', field '" + field + "': bad field type " + Shown(type) +
                      "; field skipped");
                badFields.insert(field);
            }
        }
        // Creates the entry before any row is read, so a table whose rows are all refused is still
        // listed by GetTableNames.
        auto& keys = state_.tableKeys[table];
        const Json& rows = t["rows"];
        for (size_t i = 0; i < rows.size(); ++i) {
            const Json& r = rows[i];
            // Until the key is known, messages identify the row by its zero-based position in the
            // array.
            std::string where = "table '" + table + "', row #" + std::to_string(i);
            if (!r.is_object()) {
                Error(where + ": not an object; row skipped");
                continue;
            }
            auto key = r.contains("key") ? JsonRowKey(r["key"]) : std::nullopt;
            if (!key) {
                Error(where + ", field 'key': missing or not a non-empty string; row skipped");
                continue;
            }
            where = "table '" + table + "', row '" + *key + "'";
            // The search covers rows of all tables read so far, so the later of two equal keys
            // loses even when they are in different tables.
            if (auto dup = state_.rows.find(*key); dup != state_.rows.end()) {
                Error(where + ", field 'key': duplicate row key (already in table '" + dup->second.table +
                      "'); row skipped");
                continue;
            }
            Row row;
            row.table = table;
            for (const auto& [field, value] : r.items()) {
                if (field == "key" || badFields.count(field)) continue;
                auto spec = schema.find(field);
                if (spec == schema.end()) {
                    Error(where + ", field '" + field + "': not in the table's schema; field skipped");
                    continue;
                }
                if (value.is_null()) continue;  // explicit null: absent
                auto parsed = ParseValue(spec->second, value);
                if (!parsed) {
                    Error(where + ", field '" + field + "': expected " + spec->second.text + ", got " + Shown(value) +
                          "; field skipped");
                    continue;
                }
                // The type is copied from the schema next to the value, so reads need no schema.
                row.fields.emplace(field, Field{spec->second.type, std::move(*parsed)});
            }
            // The row and its key go in together: ResolveReferences fetches each listed key with
            // rows.at, which throws when the row is missing.
            state_.rows.emplace(*key, std::move(row));
            keys.push_back(*key);
        }
        refTables_[table] = std::move(schema);
    }

    // Drops reference fields that name no row (or a row of another table than the schema says).
    void ResolveReferences() {
        // Only fields are erased here, not rows, so dropping one bad reference can't invalidate
        // another and the order of the tables doesn't affect the result.
        for (const auto& [table, keys] : state_.tableKeys) {
            const auto& schema = refTables_[table];
            for (const auto& key : keys) {
                Row& row = state_.rows.at(key);
                for (auto it = row.fields.begin(); it != row.fields.end();) {
                    std::string bad = BadReference(schema.at(it->first), it->second);
                    if (bad.empty()) {
                        ++it;
                        continue;
                    }
                    Error("table '" + table + "', row '" + key + "', field '" + it->first + "': " + bad +
                          "; field skipped");
                    // The message above uses it->first, so the erase has to come after it. erase
                    // returns the next element, which is why this path doesn't increment.
                    it = row.fields.erase(it);
                }
            }
        }
    }

    void Error(const std::string& text) { LogError(std::string(source_) + ": " + text); }

private:
    // Returns the reason a reference is bad, or an empty string when it is fine or the field is no
    // reference. For a list the first bad target decides, and the caller then drops the whole
    // field, not just that element.
    std::string BadReference(const FieldSpec& spec, const Field& f) const {
        auto check = [&](const std::string& target) -> std::string {
            auto it = state_.rows.find(target);
            if (it == state_.rows.end()) return "reference '" + target + "' names no row";
            if (!spec.refTable.empty() && it->second.table != spec.refTable) {
                return "reference '" + target + "' is a row of table '" + it->second.table + "', not '" +
                       spec.refTable + "'";
            }
            return {};
        };
        if (f.type == FieldType::Ref) return check(std::get<std::string>(f.value));
        if (f.type == FieldType::RefList) {
            for (const auto& target : std::get<std::vector<std::string>>(f.value)) {
                if (auto bad = check(target); !bad.empty()) return bad;
            }
        }
        return {};
    }

    std::string_view source_;
    State& state_;
    // The full schema of each table read to its end, including fields that aren't references, kept
    // for the second pass.
    std::map<std::string, StringMap<FieldSpec>> refTables_;
};

// A field of another type looks the same to the caller as an absent one: both give null. The
// pointer leads into the shared state and is valid only until the rows are cleared.
const Field* FindField(std::string_view rowKey, std::string_view field, FieldType type) {
    const State& s = TheState();
    auto row = s.rows.find(rowKey);
    if (row == s.rows.end()) return nullptr;
    auto f = row->second.fields.find(field);
    if (f == row->second.fields.end() || f->second.type != type) return nullptr;
    return &f->second;
}

// T must be the alternative that belongs to type, as in int with FieldType::Int. FindField has
// checked the tag by the time std::get runs, and out is assigned only on success.
template <class T>
bool TryGet(std::string_view rowKey, std::string_view field, FieldType type, T& out) {
    const Field* f = FindField(rowKey, field, type);
    if (!f) return false;
    out = std::get<T>(f->value);
    return true;
}

}  // namespace

bool DataTables::Init(std::string_view jsonText, std::string_view sourceName) {
    State& s = TheState();
    std::lock_guard lock(s.initMutex);
    if (s.initialised) return s.ok;
    // Set before the text is examined, so a failed load counts as the first one and later calls
    // return its false result without trying again.
    s.initialised = true;
    Json doc;
    std::string why;
    if (!CheckJsonText(jsonText, &why)) {
        LogError(std::string(sourceName) + ": not valid JSON: " + why);
        return s.ok = false;
    }
    try {
        doc = Json::parse(jsonText.begin(), jsonText.end());
    } catch (const Json::parse_error& e) {
        LogError(std::string(sourceName) + ": not valid JSON (byte " + std::to_string(e.byte) + "): " + JsonErrorText(e.what()));
        return s.ok = false;
    } catch (const Json::exception& e) {
        // Handles JSON exceptions other than parse_error, which carry no byte position to report.
        LogError(std::string(sourceName) + ": not valid JSON: " + JsonErrorText(e.what()));
        return s.ok = false;
    }
    if (!doc.is_object() || !doc.contains("tables") || !doc["tables"].is_object()) {
        LogError(std::string(sourceName) + ": no \"tables\" object at the top level");
        return s.ok = false;
    }
    Loader loader(sourceName, s);
    for (const auto& [table, t] : doc["tables"].items()) {
        try {
            loader.LoadTable(table, t);
        } catch (const Json::exception& e) {
            loader.Error("table '" + table + "': " + JsonErrorText(e.what()) + "; rest of the table skipped");
        }
    }
    // Has to wait until the loop is done, because a row may refer to one further down or in a
    // later table.
    loader.ResolveReferences();
    return s.ok = true;
}

void DataTables::ResetForTests() {
    State& s = TheState();
    std::lock_guard lock(s.initMutex);
    s.initialised = false;
    s.ok = false;
    s.rows.clear();
    s.tableKeys.clear();
}

bool DataTables::IsInitialised() { return TheState().initialised; }

bool DataTables::ExistKey(std::string_view rowKey) {
    const State& s = TheState();
    return s.rows.find(rowKey) != s.rows.end();
}

std::vector<std::string> DataTables::GetRowKeys(std::string_view table) {
    const State& s = TheState();
    auto it = s.tableKeys.find(table);
    return it == s.tableKeys.end() ? std::vector<std::string>() : it->second;
}

std::vector<std::string> DataTables::GetTableNames() {
    std::vector<std::string> names;
    // The map is ordered by name, which is what makes the result sorted.
    for (const auto& [table, keys] : TheState().tableKeys) names.push_back(table);
    return names;
}

std::string DataTables::TableOf(std::string_view rowKey) {
    const State& s = TheState();
    auto it = s.rows.find(rowKey);
    return it == s.rows.end() ? std::string() : it->second.table;
}

bool DataTables::TryGetBool(std::string_view rowKey, std::string_view field, bool& out) {
    return TryGet(rowKey, field, FieldType::Bool, out);
}

bool DataTables::TryGetInt(std::string_view rowKey, std::string_view field, int& out) {
    return TryGet(rowKey, field, FieldType::Int, out);
}

// Falls back to an int field, so a whole number in an "int" column can be read as float. Beyond
// 2^24 the conversion may round: 16777217 comes out as 16777216.
bool DataTables::TryGetFloat(std::string_view rowKey, std::string_view field, float& out) {
    if (TryGet(rowKey, field, FieldType::Float, out)) return true;
    int i = 0;
    if (!TryGet(rowKey, field, FieldType::Int, i)) return false;
    out = static_cast<float>(i);
    return true;
}

bool DataTables::TryGetString(std::string_view rowKey, std::string_view field, std::string& out) {
    return TryGet(rowKey, field, FieldType::String, out);
}

bool DataTables::TryGetColor(std::string_view rowKey, std::string_view field, Color& out) {
    return TryGet(rowKey, field, FieldType::Color, out);
}

// A plain "string" field is refused here even if its text happens to equal a row key, because only
// Ref fields went through the reference check.
bool DataTables::TryGetReference(std::string_view rowKey, std::string_view field, std::string& rowKeyOut) {
    return TryGet(rowKey, field, FieldType::Ref, rowKeyOut);
}

bool DataTables::TryGetReferenceList(std::string_view rowKey, std::string_view field, std::vector<std::string>& out) {
    return TryGet(rowKey, field, FieldType::RefList, out);
}

// Doesn't return "list<ref>" fields, although they are stored in the same vector type; those need
// TryGetReferenceList.
bool DataTables::TryGetStringList(std::string_view rowKey, std::string_view field, std::vector<std::string>& out) {
    return TryGet(rowKey, field, FieldType::StringList, out);
}

bool DataTables::TryGetIntList(std::string_view rowKey, std::string_view field, std::vector<int>& out) {
    return TryGet(rowKey, field, FieldType::IntList, out);
}

}  // namespace engine
