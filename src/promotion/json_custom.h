#pragma once
// The cross-promotion client's JSON codec. Records list their wire fields once:
//   template <class V> void Fields(V& v) { Base::Fields(v); v("bundle", bundle); v("page", page); }
// and carry `static constexpr const char* kTypeName` (their full name in log lines). That one list drives
// the compact writer (members in declaration order) and the lenient reader:
// - members are matched by exact name; unknown members are skipped; absent members keep the constructor's value;
// - `null` gives an empty text, an empty list or no nested record;
// - a value of a fitting kind is taken directly (an integer is also accepted for a float or double);
// - otherwise a text converter is tried (integer -> bool, text -> bool, int, float, double, list of int,
//   PromotResourceType); any other pair, an integer outside the int range or a float for an int fails the
//   whole read, which ToObject logs and answers with nothing.
// Number texts are read without the process locale ('.' is the decimal point). Invalid UTF-8 in texts is
// replaced when writing. Nothing here throws to its caller.
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "promotion/promot_debug.h"
#include "promotion/promot_types.h"

namespace Quillet {

namespace json_detail {

using ReadJson = nlohmann::json;
using WriteJson = nlohmann::ordered_json;

// A failed read: what did not fit, with the member path ("games[1].rating_value: ...").
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
    std::string path;  // grows outward while the error passes through the enclosing members
    void Prepend(const std::string& part) {
        path = part + (path.empty() || path[0] == '[' ? "" : ".") + path;
    }
    std::string Message() const { return path.empty() ? what() : path + ": " + what(); }
};

struct FieldProbe {
    template <class M>
    void operator()(const char*, M&) {}
};
template <class T>
concept Record = requires(T& t, FieldProbe& p) {
    t.Fields(p);
    { T::kTypeName } -> std::convertible_to<const char*>;
};

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

const char* KindName(const ReadJson& j);

}  // namespace json_detail

class JsonCustom {
public:
    // True until the converters were registered (at the first read); never set back.
    static inline bool needRegisterCustomImporter = true;

    // Compact JSON of a record, a list of records or a plain value.
    template <class T>
    static std::string ToJson(const T& obj) {
        return Dump(Write(obj));
    }

    template <class T>
    static std::optional<T> ToObject(std::string_view json) {
        bool success = false;
        return ToObject<T>(json, success);
    }
    template <class T>
    static std::optional<T> ToObject(std::string_view json, bool& success) {
        return FromParsed<T>(ParseText(json), json, success);
    }

    // The most records (elements) a list read from a text may hold; the rest are dropped with one warning.
    static constexpr size_t kMaxListRecords = 1000;

    // A text parsed in one pass (linear time, nesting bounded by a scan first): the tree, or why the text is
    // not JSON. No list in the tree holds more than kMaxListRecords elements; `dropped` counts the elements
    // left out and `droppedAt` names the first list that lost some ("data.games"). Logs nothing and touches
    // nothing shared, so it may run on a worker thread.
    struct Parsed {
        json_detail::ReadJson tree;
        std::string error;  // empty when the text parsed
        size_t dropped = 0;
        std::string droppedAt;
    };
    static Parsed ParseText(std::string_view text);

    // Reads a parsed text as T (logging as ToObject does; `json` is the text, for the log line).
    template <class T>
    static std::optional<T> FromParsed(const Parsed& parsed, std::string_view json, bool& success) {
        RegisterCustomImporter();
        if (parsed.dropped > 0)
            PromotDebug::LogWarning("Json To " + TypeName<T>() + ": the list " + parsed.droppedAt + " held more than " +
                                    std::to_string(kMaxListRecords) + " records; " + std::to_string(parsed.dropped) +
                                    " were dropped");
        try {
            if (!parsed.error.empty()) throw std::runtime_error(parsed.error);
            if (parsed.tree.is_null()) throw json_detail::ReadError("the text holds null");
            T out{};
            Read(parsed.tree, out);
            success = true;
            return out;
        } catch (const json_detail::ReadError& ex) {
            PromotDebug::LogError("Json To " + TypeName<T>() + " Error. json: " + PromotDebug::Cut(json) +
                                  " -> Exception:" + ex.Message());
        } catch (const std::exception& ex) {
            PromotDebug::LogError("Json To " + TypeName<T>() + " Error. json: " + PromotDebug::Cut(json) +
                                  " -> Exception:" + ex.what());
        }
        success = false;
        return std::nullopt;
    }

    // Write-then-read check of a record (a development check); the object back unchanged when writing fails.
    template <class T>
    static std::optional<T> TestJson(const T& obj) {
        std::string json;
        try {
            json = ToJson(obj);
        } catch (const std::exception& ex) {
            const std::string name = TypeName<T>();
            PromotDebug::LogError("TestJson. (" + name + ") to json error. input:(" + Describe(obj) +
                                  "). exception:(" + ex.what() + ")");
            PromotDebug::LogError("TestJson. ignore json to (" + name + "). because (" + name + ") to json is error");
            return obj;
        }
        return ToObject<T>(json);
    }

    // The decimal text of each kind, in order (Icon -> "0", BroadcastImage -> "101").
    static std::vector<std::string> EnumIntToString(const std::vector<PromotResourceType>& types);

    static void RegisterCustomImporter();

    // Text converters: never throw; a bad input is logged and gives 0, false, an empty list or the 0 member.
    static bool StringForceToBool(std::string_view text);
    static bool StringForceToBool(std::string_view text, bool emptyStrValue);
    static int StringForceToInt(std::string_view text);
    static float StringForceToFloat(std::string_view text);
    static double StringForceToDouble(std::string_view text);
    static std::vector<int> StringForceToListInt(std::string_view text);
    static std::vector<int> StringForceToListInt(std::string_view text, std::string_view separator);

    template <class T>
    static T StringForceToEnum(std::string_view text) {
        for (const auto& m : EnumTraits<T>::Members())
            if (text == m.name) return m.value;
        const int n = StringForceToInt(text);
        if (IsDefinedEnumValue<T>(n)) return static_cast<T>(n);
        const T def = static_cast<T>(0);
        PromotDebug::LogError(std::string("StringForceToEnum ") + EnumTraits<T>::kFullName + ". error. input:(" +
                              std::string(text) + "). return default value:(" + EnumName(def) + ")");
        return def;
    }

    // The lenient number parse behind the three number converters. `parser` reads a trimmed text or gives
    // nothing. Floating types retry once with '.' replaced by the decimal separator of the number format in
    // use (the second character of its text for 4.5); with the '.' format of this program that retry gives 0.
    template <class T>
    using NumberParser = std::optional<T> (*)(std::string_view);
    template <class T>
    static T StringForceParse(std::string_view text, NumberParser<T> parser);

    // The text of 4.5 in the number format in use; replaceable so the retry path can be exercised.
    static inline std::string (*decimalSampleText)() = nullptr;

    // The full name of a record, a list of records or a number type, as log lines print it.
    template <class T>
    static std::string TypeName() {
        if constexpr (json_detail::Record<T>) return T::kTypeName;
        else if constexpr (json_detail::IsVector<T>::value) return "List<" + TypeName<typename T::value_type>() + ">";
        else if constexpr (json_detail::IsOptional<T>::value) return TypeName<typename T::value_type>();
        else if constexpr (std::is_same_v<T, bool>) return "bool";
        else if constexpr (std::is_same_v<T, int>) return "int";
        else if constexpr (std::is_same_v<T, float>) return "float";
        else if constexpr (std::is_same_v<T, double>) return "double";
        else if constexpr (std::is_same_v<T, std::string>) return "string";
        else if constexpr (std::is_enum_v<T>) return EnumTraits<T>::kFullName;
        else return "value";
    }

private:
    static std::string Dump(const json_detail::WriteJson& j);

    template <class T>
    static std::string Describe(const T& obj) {
        if constexpr (requires { obj.ToString(); }) return obj.ToString();
        else return TypeName<T>();
    }

    // ---- writing ----
    struct Writer {
        json_detail::WriteJson& out;
        template <class M>
        void operator()(const char* name, M& member) {
            out[name] = Write(member);
        }
    };
    template <class T>
    static json_detail::WriteJson Write(const T& v) {
        using json_detail::WriteJson;
        if constexpr (json_detail::Record<T>) {
            WriteJson obj = WriteJson::object();
            Writer w{obj};
            const_cast<T&>(v).Fields(w);  // the writer only reads the members
            return obj;
        } else if constexpr (json_detail::IsVector<T>::value) {
            WriteJson arr = WriteJson::array();
            for (const auto& e : v) arr.push_back(Write(e));
            return arr;
        } else if constexpr (json_detail::IsOptional<T>::value) {
            return v ? Write(*v) : WriteJson(nullptr);
        } else if constexpr (std::is_same_v<T, float>) {
            return WriteFloat(v);
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<int>(v);
        } else {
            return WriteJson(v);
        }
    }
    static json_detail::WriteJson WriteFloat(float v);

    // ---- reading ----
    struct Reader {
        const json_detail::ReadJson& in;
        template <class M>
        void operator()(const char* name, M& member) {
            auto it = in.find(name);
            if (it == in.end()) return;
            try {
                Read(*it, member);
            } catch (json_detail::ReadError& e) {
                e.Prepend(name);
                throw;
            }
        }
    };

    static void Read(const json_detail::ReadJson& j, std::string& out);
    static void Read(const json_detail::ReadJson& j, int& out);
    static void Read(const json_detail::ReadJson& j, bool& out);
    static void Read(const json_detail::ReadJson& j, float& out);
    static void Read(const json_detail::ReadJson& j, double& out);
    static void Read(const json_detail::ReadJson& j, PromotResourceType& out);
    static void Read(const json_detail::ReadJson& j, std::vector<int>& out);
    static int ReadInt32(const json_detail::ReadJson& j);

    template <class E>
        requires std::is_enum_v<E>
    static void Read(const json_detail::ReadJson& j, E& out) {
        if (!j.is_number_integer())
            throw json_detail::ReadError(std::string("no converter from ") + json_detail::KindName(j) + " to " +
                                         EnumTraits<E>::kFullName);
        out = static_cast<E>(ReadInt32(j));
    }

    template <class T>
    static void Read(const json_detail::ReadJson& j, std::vector<T>& out) {
        out.clear();
        if (j.is_null()) return;
        if (!j.is_array())
            throw json_detail::ReadError(std::string("no converter from ") + json_detail::KindName(j) + " to " +
                                         TypeName<std::vector<T>>());
        out.reserve(j.size());
        size_t index = 0;
        for (const auto& e : j) {
            T item{};
            try {
                Read(e, item);
            } catch (json_detail::ReadError& err) {
                err.Prepend("[" + std::to_string(index) + "]");
                throw;
            }
            out.push_back(std::move(item));
            ++index;
        }
    }

    template <class T>
    static void Read(const json_detail::ReadJson& j, std::optional<T>& out) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        T v{};
        Read(j, v);
        out = std::move(v);
    }

    template <json_detail::Record T>
    static void Read(const json_detail::ReadJson& j, T& out) {
        if (j.is_null()) return;  // a missing nested record keeps its constructor's value
        if (!j.is_object())
            throw json_detail::ReadError(std::string("no converter from ") + json_detail::KindName(j) + " to " +
                                         T::kTypeName);
        Reader r{j};
        out.Fields(r);
    }
};

}  // namespace Quillet
