/*
 * Parses JSON text into a tree with capped lists, converts the tree's values leniently into member
 * types, and turns values and trees back into compact text. Reading has two stages: ParseText
 * checks the text, then lets the parser's events drive CappedTreeBuilder, and the Read overloads
 * later convert single values of the finished tree. A value of an unsuitable kind throws ReadError
 * and so ends the whole read, while a text that holds no usable number is logged and becomes 0.
 * Number texts go through StringForceParse, so int, float and double share the same trimming,
 * logging and fallback.
 */
#include "promotion/json_custom.h"

#include <cmath>

#include "engine/base/json_limits.h"
#include "engine/base/text.h"

namespace Quillet {

namespace json_detail {

// Both integer kinds share a name because the parser picks signed or unsigned by the sign of the
// number, which means nothing to someone reading the log.
const char* KindName(const ReadJson& j) {
    switch (j.type()) {
        case ReadJson::value_t::null: return "null";
        case ReadJson::value_t::object: return "an object";
        case ReadJson::value_t::array: return "an array";
        case ReadJson::value_t::string: return "a text";
        case ReadJson::value_t::boolean: return "a bool";
        case ReadJson::value_t::number_integer:
        case ReadJson::value_t::number_unsigned: return "an integer";
        case ReadJson::value_t::number_float: return "a number";
        default: return "a value";
    }
}

}  // namespace json_detail

using json_detail::ReadError;
using json_detail::ReadJson;
using json_detail::WriteJson;

namespace {

// Deeper nesting than any answer or record has is refused before it can exhaust the stack.
constexpr int kMaxDepth = 64;

// Being noreturn, it can end the else-if chains of the Read overloads without leaving a path on
// which `out` is silently unset.
[[noreturn]] void NoConverter(const ReadJson& j, const char* to) {
    throw ReadError(std::string("no converter from ") + json_detail::KindName(j) + " to " + to);
}

// Unsigned values are read as such; taken as int64, one above the int64 maximum would come out
// negative.
std::string IntegerText(const ReadJson& j) {
    if (j.is_number_unsigned()) return std::to_string(j.get<std::uint64_t>());
    return std::to_string(j.get<std::int64_t>());
}

template <class T>
const char* NumberTypeName() {
    if constexpr (std::is_same_v<T, int>) return "int";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else return "double";
}

}  // namespace

void JsonCustom::RegisterCustomImporter() {
    // The converters are compiled into the reader; this only records that they are in use.
    if (needRegisterCustomImporter) needRegisterCustomImporter = false;
}

std::string JsonCustom::Dump(const WriteJson& j) { return j.dump(-1, ' ', false, WriteJson::error_handler_t::replace); }

namespace {

// Builds the tree straight from the parser's events, so the cost is linear in the text (the callback form of
// the parser rescans a parent at every closing bracket). A list that already holds the cap skips further
// elements whole; they are counted.
class CappedTreeBuilder {
public:
    using Json = ReadJson;
    explicit CappedTreeBuilder(JsonCustom::Parsed& out) : out_(out) {}

    // Returning true tells the parser to go on, so skipped values also return true; only
    // parse_error stops the parse.
    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(Json::number_integer_t v) { return Value(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Value(v); }
    bool string(Json::string_t& v) { return Value(std::move(v)); }
    // Required by the parser's event interface; JSON text has no binary values, so text input does
    // not reach it.
    bool binary(Json::binary_t& v) {
        std::string name;
        if (Json* slot = Slot(name)) *slot = Json::binary(std::move(v));
        return true;
    }
    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // One pending key is enough: its value is the next event, and Slot copies the key into `name`
    // before a nested object can overwrite it.
    bool key(Json::string_t& k) {
        if (skipping_ == 0) key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        out_.error = ex.what();
        return false;
    }

private:
    // Where the next value goes: nullptr when it is skipped.
    Json* Slot(std::string& name) {
        if (skipping_ > 0) return nullptr;
        if (stack_.empty()) {
            name.clear();
            return &out_.tree;
        }
        Json& parent = *stack_.back().value;
        if (parent.is_object()) {
            name = key_;
            // A repeated key finds the existing member, so the last value wins.
            return &parent[key_];
        }
        if (parent.size() >= JsonCustom::kMaxListRecords) {
            // With 1002 elements, 1000 are kept and `dropped` becomes 2. The count runs over all
            // lists of the text, but only the first loss records its path. Values inside a skipped
            // element return earlier and are not counted again.
            if (out_.dropped++ == 0) out_.droppedAt = Path();
            return nullptr;
        }
        // Taken before the push, so the size is still the zero-based index of the new element.
        name = "[" + std::to_string(parent.size()) + "]";
        // The null is a placeholder that the caller overwrites. Growing the list may move its
        // elements, but a list grows only while it is the innermost open container, so no pointer
        // held in stack_ goes stale.
        parent.push_back(nullptr);
        return &parent.back();
    }
    // The value is made only when it is kept (a skipped record costs no allocation).
    template <class V>
    bool Value(V&& v) {
        std::string name;
        if (Json* slot = Slot(name)) *slot = Json(std::forward<V>(v));
        return true;
    }
    // An opening bracket inside a skipped element only deepens the count. For a dropped {"a":[1]}
    // skipping_ goes 1, 2, 1, 0, and building resumes exactly after its closing brace.
    bool Open(Json::value_t kind) {
        if (skipping_ > 0) {
            ++skipping_;
            return true;
        }
        std::string name;
        Json* slot = Slot(name);
        if (!slot) {
            ++skipping_;
            return true;
        }
        *slot = Json(kind);
        stack_.push_back({slot, std::move(name)});
        return true;
    }
    // Mirrors Open: a container that was counted rather than pushed must be uncounted, or the
    // stack would lose a parent that is still open.
    bool Close() {
        if (skipping_ > 0) --skipping_;
        else if (!stack_.empty()) stack_.pop_back();
        return true;
    }
    // Starts at 1 because entry 0 is the root, which has no name. Entries "data", "games", "[3]",
    // "tags" give "data.games[3].tags".
    std::string Path() const {
        std::string path;
        for (size_t i = 1; i < stack_.size(); ++i)
            path += (path.empty() || stack_[i].name[0] == '[' ? "" : ".") + stack_[i].name;
        return path.empty() ? "(the whole text)" : path;
    }

    struct Open_ {
        Json* value;
        std::string name;
    };
    // The tree is built in place and stack_ points into it, so this object must stay where it is
    // during the parse.
    JsonCustom::Parsed& out_;
    std::vector<Open_> stack_;
    std::string key_;
    int skipping_ = 0;
};

}  // namespace

JsonCustom::Parsed JsonCustom::ParseText(std::string_view text) {
    Parsed out;
    std::string why;
    // Runs before the parser so that excessive nesting is refused without building anything.
    if (!engine::CheckJsonText(text, &why, kMaxDepth)) {
        out.error = why;
        return out;
    }
    CappedTreeBuilder builder(out);
    try {
        // parse_error has normally stored the parser's message already; the generic text only
        // fills in when there is none.
        if (!ReadJson::sax_parse(text.begin(), text.end(), &builder) && out.error.empty()) out.error = "not JSON";
    } catch (const std::exception& ex) {
        out.error = ex.what();
    }
    // Drops a half-built tree, so a failed parse cannot be taken for a shorter but valid one.
    if (!out.error.empty()) out.tree = nullptr;
    return out;
}

WriteJson JsonCustom::WriteFloat(float v) {
    // The shortest text of the float, so 4.1f is written as 4.1 and not as its double expansion.
    if (!std::isfinite(v)) return WriteJson(nullptr);
    return WriteJson(engine::text::ParseDouble(engine::text::FormatFloat(v)).value_or(static_cast<double>(v)));
}

// Expects an integer value, which callers check first. The unsigned branch is needed because
// 18446744073709551615 read as int64 would become -1 and pass the range check.
int JsonCustom::ReadInt32(const ReadJson& j) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            throw ReadError("integer " + std::to_string(u) + " is outside the int range");
        return static_cast<int>(u);
    }
    const auto s = j.get<std::int64_t>();
    if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max())
        throw ReadError("integer " + std::to_string(s) + " is outside the int range");
    return static_cast<int>(s);
}

void JsonCustom::Read(const ReadJson& j, std::string& out) {
    if (j.is_null()) out.clear();
    else if (j.is_string()) out = j.get<std::string>();
    else NoConverter(j, "string");
}

void JsonCustom::Read(const ReadJson& j, int& out) {
    if (j.is_number_integer()) out = ReadInt32(j);
    else if (j.is_string()) out = StringForceToInt(j.get_ref<const std::string&>());
    else NoConverter(j, "int");
}

// Integers take the text route, so 1 is true while 0 and 2 are false.
void JsonCustom::Read(const ReadJson& j, bool& out) {
    if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer()) out = StringForceToBool(IntegerText(j));
    else if (j.is_string()) out = StringForceToBool(j.get_ref<const std::string&>(), false);
    else NoConverter(j, "bool");
}

void JsonCustom::Read(const ReadJson& j, float& out) {
    if (j.is_number()) {
        const double d = j.get<double>();
        // Converting a double beyond the float range is undefined behaviour, so 1e39 is refused
        // here before the cast.
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            throw ReadError("number " + engine::text::FormatFloat(d) + " is outside the float range");
        out = static_cast<float>(d);
    } else if (j.is_string()) {
        out = StringForceToFloat(j.get_ref<const std::string&>());
    } else {
        NoConverter(j, "float");
    }
}

void JsonCustom::Read(const ReadJson& j, double& out) {
    if (j.is_number()) out = j.get<double>();
    else if (j.is_string()) out = StringForceToDouble(j.get_ref<const std::string&>());
    else NoConverter(j, "double");
}

// As a non-template, this overload is chosen over the generic enum reader, which accepts integers
// only. A text must match a member's name or hold a defined number; otherwise it is logged and
// gives the 0 member.
void JsonCustom::Read(const ReadJson& j, PromotResourceType& out) {
    if (j.is_number_integer()) out = static_cast<PromotResourceType>(ReadInt32(j));  // an unknown kind is kept
    else if (j.is_string()) out = StringForceToEnum<PromotResourceType>(j.get_ref<const std::string&>());
    else NoConverter(j, EnumTraits<PromotResourceType>::kFullName);
}

// Chosen over the generic list reader so that a text such as "1,2,3" also works as a list.
void JsonCustom::Read(const ReadJson& j, std::vector<int>& out) {
    if (j.is_string()) {
        out = StringForceToListInt(j.get_ref<const std::string&>(), ",");
        return;
    }
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) NoConverter(j, "List<int>");
    size_t index = 0;
    for (const auto& e : j) {
        int v = 0;
        try {
            Read(e, v);
        } catch (ReadError& err) {
            // The enclosing member adds its own name later, giving a path such as "ids[2]".
            err.Prepend("[" + std::to_string(index) + "]");
            throw;
        }
        out.push_back(v);
        ++index;
    }
}

std::vector<std::string> JsonCustom::EnumIntToString(const std::vector<PromotResourceType>& types) {
    std::vector<std::string> out;
    out.reserve(types.size());
    for (auto t : types) out.push_back(std::to_string(static_cast<int>(t)));
    return out;
}

bool JsonCustom::StringForceToBool(std::string_view text) { return StringForceToBool(text, false); }

// Only a truly empty text gives emptyStrValue; one of blanks alone is trimmed and compared, giving
// false. " ON " is true, "yes" is false.
bool JsonCustom::StringForceToBool(std::string_view text, bool emptyStrValue) {
    if (text.empty()) return emptyStrValue;
    const std::string t = engine::text::ToLowerInvariant(engine::text::Trim(text));
    return t == "on" || t == "1" || t == "true";
}

// An empty text gives 0 without a log line.
template <class T>
T JsonCustom::StringForceParse(std::string_view text, NumberParser<T> parser) {
    if (text.empty()) return T{};
    const std::string trimmed = engine::text::Trim(text);
    if (auto v = parser(trimmed)) return *v;
    const char* name = NumberTypeName<T>();
    PromotDebug::LogError(std::string("StringTryToParse ") + name + " error. input:(" + trimmed +
                          "). exception:(not a number in the invariant format)");
    if constexpr (std::is_same_v<T, int>) {
        return 0;
    } else {
        const std::string sample = decimalSampleText ? decimalSampleText() : engine::text::FormatFloat(4.5);
        // With '.' as separator the retry would parse the same text again; the length test
        // protects the read of sample[1]. A sample of "4,5" would turn "1.5" into "1,5".
        if (sample == "4.5" || sample.size() < 2) return T{};
        const char separator = sample[1];
        std::string replaced = trimmed;
        for (char& c : replaced)
            if (c == '.') c = separator;
        if (auto v = parser(replaced)) {
            PromotDebug::LogWarning(std::string("StringTryToParse ") + name + " error. unknow reason, replace input:(" +
                                    trimmed + ") to (" + replaced + "), result:(" + engine::text::FormatFloat(*v) +
                                    ")");
            return *v;
        }
        PromotDebug::LogError(std::string("StringTryToParse ") + name + " error. form temp input:(" + replaced +
                              "). exception:(not a number in the invariant format)");
        return T{};
    }
}

// The template's body is visible only here, so other sources can link just these three types;
// another number type needs its own line.
template int JsonCustom::StringForceParse<int>(std::string_view, NumberParser<int>);
template float JsonCustom::StringForceParse<float>(std::string_view, NumberParser<float>);
template double JsonCustom::StringForceParse<double>(std::string_view, NumberParser<double>);

int JsonCustom::StringForceToInt(std::string_view text) {
    // The explicit <int> is needed: deduction would not convert the lambda to the NumberParser
    // function pointer.
    return StringForceParse<int>(text, [](std::string_view s) { return engine::text::ParseInt(s); });
}

float JsonCustom::StringForceToFloat(std::string_view text) {
    return StringForceParse<float>(text, [](std::string_view s) { return engine::text::ParseFloat(s); });
}

double JsonCustom::StringForceToDouble(std::string_view text) {
    return StringForceParse<double>(text, [](std::string_view s) { return engine::text::ParseDouble(s); });
}

std::vector<int> JsonCustom::StringForceToListInt(std::string_view text) { return StringForceToListInt(text, ","); }

// Each character of `separator` splits on its own: ",;" cuts "1,2;3" into three numbers. An empty
// piece counts as 0, so "1,,3" gives 1, 0, 3 and later numbers keep their positions.
std::vector<int> JsonCustom::StringForceToListInt(std::string_view text, std::string_view separator) {
    std::vector<int> out;
    if (text.empty()) return out;
    std::string_view rest = text;
    // Removes one enclosing pair at most; the size test keeps a lone quote, both first and last
    // character, from passing as a pair.
    if (rest.size() >= 2 && ((rest.front() == '"' && rest.back() == '"') || (rest.front() == '[' && rest.back() == ']')))
        rest = rest.substr(1, rest.size() - 2);
    size_t start = 0;
    // Runs one step past the end to store the last piece, testing for the end before rest[i] is
    // read.
    for (size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || separator.find(rest[i]) != std::string_view::npos) {
            out.push_back(StringForceToInt(engine::text::Trim(rest.substr(start, i - start))));
            start = i + 1;
        }
    }
    return out;
}

}  // namespace Quillet
