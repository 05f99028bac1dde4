/*
 * Turns parsed JSON into engine values, led by the kind and C++ type a field declares. FieldValue
 * enters Convert, which calls itself through Element for lists and RecordValue for nested records,
 * and hands colours, curves, gradients and event bindings to their own parsers; LooseValue serves
 * values without a declared type. Failure is returned, with a text that each level prefixes with
 * its place. References go through the caller's resolver; without one only their shape is checked.
 * The skipped list gathers event calls that were left out without failing the whole.
 */
#include "engine/scene/content_json.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/core/transform.h"
#include "engine/scene/resources.h"

namespace engine::content {
namespace {

using json = nlohmann::json;

// Keeps quoted content in messages to 80 characters: 77 of the text plus three dots.
std::string Short(const json& j) {
    std::string s = j.dump();
    if (s.size() > 80) s = s.substr(0, 77) + "...";
    return s;
}

// Always returns false, so a parser can report and leave in one statement. Callers that do not
// want the text pass a null error.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// nullopt means failure; an optional that holds an empty Value is a success, as for a null
// reference.
std::optional<Value> FailV(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return std::nullopt;
}

// A float from a number, or "Infinity"/"-Infinity" (step tangents).
bool Float(const json& j, float& out) {
    if (j.is_number()) {
        out = j.get<float>();
        return true;
    }
    // JSON has no literal for infinity, so it is written as a string. Any other string is refused.
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "Infinity") { out = std::numeric_limits<float>::infinity(); return true; }
        if (s == "-Infinity") { out = -std::numeric_limits<float>::infinity(); return true; }
    }
    return false;
}

// [x, y, ...] or {"x": .., "y": ..}; exactly n components.
bool Floats(const json& j, int n, float* out) {
    static const char* names[] = {"x", "y", "z", "w"};
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != n) return false;
        // All elements are checked before the first write, so a refused array leaves out
        // untouched. The object form below writes as it goes and may leave some components set.
        for (int i = 0; i < n; ++i)
            if (!j[static_cast<size_t>(i)].is_number()) return false;
        for (int i = 0; i < n; ++i) out[i] = j[static_cast<size_t>(i)].get<float>();
        return true;
    }
    if (j.is_object()) {
        for (int i = 0; i < n; ++i) {
            auto it = j.find(names[i]);
            if (it == j.end() || !it->is_number()) return false;
            out[i] = it->get<float>();
        }
        // Refuses extra keys: {"x", "y", "z"} read with n = 2 finds both names but has size 3.
        return j.size() == static_cast<size_t>(n);
    }
    return false;
}

// Gives -1 for a character that is no hex digit, which callers must test before using the result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Declared ahead because RecordValue and Element call it, and it calls them.
std::optional<Value> Convert(const json& j, FieldKind kind, std::type_index cppType, const FieldInfo& f,
                             const RefResolver& refs, std::string* error, std::vector<std::string>* skipped);

// A record written as an object of its fields by name; unknown names and bad values fail with the field's name.
std::optional<Value> RecordValue(const json& j, const RecordInfo& rec, const RefResolver& refs, std::string* error,
                                 std::vector<std::string>* skipped) {
    if (!j.is_object()) return FailV(error, "expected an object of " + rec.name + " fields, got " + Short(j));
    // Starts from a freshly created record, so fields that the content leaves out keep the values
    // that creation gave them.
    std::shared_ptr<void> obj = rec.create();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const RecordField* f = rec.FindField(it.key());
        if (!f) return FailV(error, "unknown field \"" + it.key() + "\" of " + rec.name);
        std::string inner;
        auto v = Convert(it.value(), f->desc.kind, f->desc.cppType, f->desc, refs, &inner, skipped);
        // The prefix grows on the way out, so a deep error reads like a path: record and field,
        // then "element 2", then the reason.
        if (!v) return FailV(error, rec.name + "." + it.key() + ": " + inner);
        // The setter can still refuse a value that converted well, and its reason is reported in
        // the same form.
        if (!f->set(obj.get(), *v, &inner)) return FailV(error, rec.name + "." + it.key() + ": " + inner);
    }
    return rec.box(obj.get());
}

// An element uses the list's own FieldInfo, so names of enum elements come from the list field;
// only the kind and type change.
std::optional<Value> Element(const json& j, const FieldInfo& f, const RefResolver& refs, std::string* error,
                             std::vector<std::string>* skipped) {
    return Convert(j, f.elementKind, f.elementType, f, refs, error, skipped);
}

// kind picks the accepted JSON shape; cppType matters only for Boxed, where it tells the concrete
// types apart.
std::optional<Value> Convert(const json& j, FieldKind kind, std::type_index cppType, const FieldInfo& f,
                             const RefResolver& refs, std::string* error, std::vector<std::string>* skipped) {
    switch (kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) return FailV(error, "expected true or false, got " + Short(j));
            return Value(j.get<bool>());
        case FieldKind::Int:
            if (j.is_number_integer()) return Value(j.get<long long>());
            if (j.is_number_float()) {
                const double d = j.get<double>();
                // A number written with a fraction or exponent is taken when it is whole: 3.0
                // gives 3, 3.5 is refused. The bound lies just below 2^53 (about 9.007e15), up to
                // which a double holds whole numbers exactly.
                if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15) return Value(static_cast<long long>(d));
            }
            return FailV(error, "expected an integer, got " + Short(j));
        case FieldKind::Float:
            if (!j.is_number()) return FailV(error, "expected a number, got " + Short(j));
            return Value(j.get<double>());
        case FieldKind::String:
            if (!j.is_string()) return FailV(error, "expected a string, got " + Short(j));
            return Value(j.get<std::string>());
        case FieldKind::Enum:
            if (j.is_string()) {
                const auto& s = j.get_ref<const std::string&>();
                // Names are checked here so that the error can list the valid ones; an integer is
                // passed on without being compared to the known values.
                for (const auto& n : f.enumNames)
                    if (n == s) return Value(s);
                std::string names;
                for (const auto& n : f.enumNames) names += (names.empty() ? "" : ", ") + n;
                return FailV(error, "unknown enum name \"" + s + "\" (one of: " + names + ")");
            }
            if (j.is_number_integer()) return Value(j.get<long long>());
            return FailV(error, "expected an enum name, got " + Short(j));
        case FieldKind::Vector2: {
            float v[2];
            if (!Floats(j, 2, v)) return FailV(error, "expected [x, y], got " + Short(j));
            return Value(Vector2(v[0], v[1]));
        }
        case FieldKind::Vector3: {
            float v[3];
            if (!Floats(j, 3, v)) return FailV(error, "expected [x, y, z], got " + Short(j));
            return Value(Vector3(v[0], v[1], v[2]));
        }
        case FieldKind::Vector4: {
            float v[4];
            if (!Floats(j, 4, v)) return FailV(error, "expected [x, y, z, w], got " + Short(j));
            return Value(Vector4(v[0], v[1], v[2], v[3]));
        }
        case FieldKind::Quaternion: {
            float v[4];
            // Content writes x, y, z, w but the constructor takes w first, so [0, 0, 0, 1] becomes
            // Quaternion(1, 0, 0, 0), the identity.
            if (Floats(j, 4, v)) return Value(Quaternion(v[3], v[0], v[1], v[2]));
            if (j.is_object() && j.contains("euler")) {
                float e[3];
                if (Floats(j["euler"], 3, e)) {
                    return Value(EulerToQuaternion(Vector3(e[0], e[1], e[2])));
                }
            }
            return FailV(error, "expected [x, y, z, w] or {\"euler\": [x, y, z]}, got " + Short(j));
        }
        case FieldKind::Color: {
            Color c;
            if (!ColorFromJson(j, c, error)) return std::nullopt;
            return Value(c);
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            // null is a valid reference to nothing and gives an empty Value.
            if (j.is_null()) return Value();
            if (!IsRef(j)) return FailV(error, "expected {\"$ref\": \"path\"} or null, got " + Short(j));
            // Without a resolver a well-formed reference also gives an empty Value, so content can
            // be checked with no objects to point at.
            if (!refs) return Value();
            return refs(j, error);
        case FieldKind::List: {
            if (!j.is_array()) return FailV(error, "expected a list, got " + Short(j));
            ValueList out;
            out.reserve(j.size());
            // One bad element fails the whole list, and the error gives its index from 0.
            for (size_t i = 0; i < j.size(); ++i) {
                std::string inner;
                auto v = Element(j[i], f, refs, &inner, skipped);
                if (!v) return FailV(error, "element " + std::to_string(i) + ": " + inner);
                out.push_back(std::move(*v));
            }
            return Value(std::move(out));
        }
        case FieldKind::Boxed:
            // Tested before the concrete types, so a curve, gradient or record field may name an
            // asset instead of being written inline.
            if (IsAsset(j)) {
                const auto& p = j["$asset"];
                if (!p.is_string()) return FailV(error, "\"$asset\" must be a path string, got " + Short(p));
                const auto& path = p.get_ref<const std::string&>();
                // The path is checked before anything is loaded. The refusal escapes control
                // characters, since the path comes straight from the content.
                if (!Resources::IsValidPath(path, false))
                    return FailV(error, "asset path refused: \"" + EscapeControl(path) + "\"");
                return Resources::LoadForField(cppType, path, error);
            }
            if (cppType == typeid(AnimationCurve)) {
                AnimationCurve c;
                if (!CurveFromJson(j, c, error)) return std::nullopt;
                return Value::Box(std::move(c));
            }
            if (cppType == typeid(Gradient)) {
                Gradient g;
                if (!GradientFromJson(j, g, error)) return std::nullopt;
                return Value::Box(std::move(g));
            }
            if (cppType == typeid(EventBinding)) {
                EventBinding b;
                if (!BindingFromJson(j, b, refs, error, skipped)) return std::nullopt;
                return Value::Box(std::move(b));
            }
            // Registered record types are looked up after the built-in ones above, so those keep
            // their own formats.
            if (const RecordInfo* rec = RecordRegistry::Find(cppType)) return RecordValue(j, *rec, refs, error, skipped);
            // Both branches from here on fail; an asset type that reaches this point only gets a
            // message that tells how to write it.
            if (Resources::IsAssetFieldType(cppType)) {
                if (j.is_null()) return FailV(error, "asset fields are left out rather than set to null");
                return FailV(error, "expected {\"$asset\": \"path\"}, got " + Short(j));
            }
            return FailV(error, std::string("fields of C++ type ") + cppType.name() + " cannot be set from content");
    }
    return FailV(error, "unsupported field kind");
}

}  // namespace

// An empty result means the text parses. The parsed value is thrown away, so a caller that needs
// it parses again.
std::string ParseErrorText(std::string_view text) {
    try {
        json j = json::parse(text.begin(), text.end());
        (void)j;
    } catch (const json::exception& e) {
        return e.what();
    }
    return {};
}

// "$type" wins when both keys are present, which leaves "type" free to be an ordinary field of the
// component.
const char* ComponentTypeKey(const json& component) {
    return component.is_object() && component.contains("$type") ? "$type" : "type";
}

// Looks only at the shape: the value under "$ref" may still be of a wrong kind, and judging that
// is left to the resolver.
bool IsRef(const json& j) { return j.is_object() && j.contains("$ref"); }
bool IsAsset(const json& j) { return j.is_object() && j.contains("$asset"); }

std::optional<Value> FieldValue(const json& j, const FieldInfo& field, const RefResolver& refs, std::string* error,
                                std::vector<std::string>* skipped) {
    return Convert(j, field.kind, field.cppType, field, refs, error, skipped);
}

// With no declared type the JSON shape decides: [1, 2, 3] becomes a Vector3, while [1], [1, 2, 3,
// 4, 5] and ["a", 2] become lists. An object that is not a reference is refused.
std::optional<Value> LooseValue(const json& j, const RefResolver& refs, std::string* error) {
    if (j.is_null()) return Value();
    if (j.is_boolean()) return Value(j.get<bool>());
    // Has to come before is_number, which is true for integers as well and would turn 5 into a
    // double.
    if (j.is_number_integer()) return Value(j.get<long long>());
    if (j.is_number()) return Value(j.get<double>());
    if (j.is_string()) return Value(j.get<std::string>());
    if (IsRef(j)) return refs ? refs(j, error) : std::optional<Value>(Value());
    if (j.is_array()) {
        bool numbers = j.size() >= 2 && j.size() <= 4;
        for (const auto& e : j) numbers = numbers && e.is_number();
        if (numbers) {
            float v[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < j.size(); ++i) v[i] = j[i].get<float>();
            if (j.size() == 2) return Value(Vector2(v[0], v[1]));
            if (j.size() == 3) return Value(Vector3(v[0], v[1], v[2]));
            return Value(Vector4(v[0], v[1], v[2], v[3]));
        }
        ValueList out;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string inner;
            auto v = LooseValue(j[i], refs, &inner);
            if (!v) return FailV(error, "element " + std::to_string(i) + ": " + inner);
            out.push_back(std::move(*v));
        }
        return Value(std::move(out));
    }
    return FailV(error, "cannot use " + Short(j) + " as a value");
}

bool ColorFromJson(const json& j, Color& out, std::string* error) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so the six-digit form is opaque.
            float ch[4] = {0, 0, 0, 1};
            // Reads one pair per step from s[i + 1] and s[i + 2], just past the '#'. "#FF8000"
            // gives 255, 128 and 0, that is 1, about 0.502 and 0. With 7 characters the loop ends
            // after i = 4, with 9 after i = 6.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = HexDigit(s[i + 1]);
                const int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) return Fail(error, "bad colour \"" + s + "\"");
                ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            out = Color(ch[0], ch[1], ch[2], ch[3]);
            return true;
        }
        return Fail(error, "expected \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    }
    float v[4] = {0, 0, 0, 1};
    // Four components are tried first, then three. The three-component read never touches v[3], so
    // alpha keeps its 1.
    if (Floats(j, 4, v) || Floats(j, 3, v)) {
        out = Color(v[0], v[1], v[2], v[3]);
        return true;
    }
    if (j.is_object()) {
        auto get = [&](const char* k, float def) {
            auto it = j.find(k);
            return it != j.end() && it->is_number() ? it->get<float>() : def;
        };
        // The last form names the channels. r, g and b must all be present, while a may be left
        // out and is then 1.
        bool ok = j.contains("r") && j.contains("g") && j.contains("b");
        if (ok) {
            out = Color(get("r", 0), get("g", 0), get("b", 0), get("a", 1));
            return true;
        }
    }
    return Fail(error, "expected a colour (\"#RRGGBB\" or [r, g, b(, a)]), got " + Short(j));
}

// Takes a bare list of keys or an object holding it under "keys". On failure out keeps the keys
// read so far, so callers must drop it, as Convert does.
bool CurveFromJson(const json& j, AnimationCurve& out, std::string* error) {
    const json* keys = &j;
    if (j.is_object()) {
        auto it = j.find("keys");
        if (it == j.end()) return Fail(error, "a curve needs \"keys\"");
        keys = &*it;
    }
    if (!keys->is_array()) return Fail(error, "curve keys must be a list, got " + Short(*keys));
    out.keys.clear();
    for (size_t i = 0; i < keys->size(); ++i) {
        const json& k = (*keys)[i];
        Keyframe kf;
        bool ok = true;
        if (k.is_array() && k.size() >= 2 && k.size() <= 4) {
            // The short form goes by position: [0, 1] sets time and value, and a third and fourth
            // number set the tangents. Tangents not given keep the defaults of Keyframe.
            float* dst[] = {&kf.time, &kf.value, &kf.inTangent, &kf.outTangent};
            for (size_t c = 0; c < k.size(); ++c) ok = ok && Float(k[c], *dst[c]);
        } else if (k.is_object()) {
            static const char* names[] = {"time", "value", "inTangent", "outTangent"};
            float* dst[] = {&kf.time, &kf.value, &kf.inTangent, &kf.outTangent};
            for (int c = 0; c < 4; ++c) {
                auto it = k.find(names[c]);
                // The first two names, time and value, are required; a missing tangent is fine.
                if (it != k.end()) ok = ok && Float(*it, *dst[c]);
                else if (c < 2) ok = false;
            }
            // Unknown names are refused, so a misspelt tangent is reported rather than silently
            // ignored.
            for (auto it = k.begin(); it != k.end(); ++it)
                if (it.key() != "time" && it.key() != "value" && it.key() != "inTangent" && it.key() != "outTangent")
                    ok = false;
        } else {
            ok = false;
        }
        if (!ok)
            return Fail(error, "curve key " + std::to_string(i) +
                                   ": expected {\"time\", \"value\"(, \"inTangent\", \"outTangent\")}, got " + Short(k));
        out.keys.push_back(kf);
    }
    // Content may list its keys in any order; they are put in order once all are read.
    out.SortKeys();
    return true;
}

// Both key lists and the mode are optional, and unknown names fail. The keys stay in the order of
// the content.
bool GradientFromJson(const json& j, Gradient& out, std::string* error) {
    if (!j.is_object()) return Fail(error, "a gradient is an object with \"colorKeys\" and \"alphaKeys\"");
    out = Gradient();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "mode") {
            // Compares JSON values, so a mode that is not a string simply matches neither name and
            // ends in the error.
            if (v == "Blend") out.mode = GradientMode::Blend;
            else if (v == "Fixed") out.mode = GradientMode::Fixed;
            else return Fail(error, "gradient mode must be \"Blend\" or \"Fixed\", got " + Short(v));
        } else if (key == "colorKeys" || key == "alphaKeys") {
            if (!v.is_array()) return Fail(error, "gradient " + key + " must be a list");
            for (size_t i = 0; i < v.size(); ++i) {
                const json& k = v[i];
                float t = 0;
                // The contains test must come first: indexing a const JSON object with a missing
                // key is undefined behaviour in this library.
                if (!k.is_object() || !k.contains("time") || !Float(k["time"], t))
                    return Fail(error, "gradient " + key + " " + std::to_string(i) + " needs a \"time\"");
                if (key == "colorKeys") {
                    GradientColorKey ck;
                    ck.time = t;
                    std::string inner;
                    // inner stays empty only when "color" is missing, which picks the message;
                    // otherwise the colour's own error is passed on.
                    if (!k.contains("color") || !ColorFromJson(k["color"], ck.color, &inner))
                        return Fail(error, "gradient colorKeys " + std::to_string(i) + ": " +
                                               (inner.empty() ? "needs a \"color\"" : inner));
                    out.colorKeys.push_back(ck);
                } else {
                    GradientAlphaKey ak;
                    ak.time = t;
                    if (!k.contains("alpha") || !Float(k["alpha"], ak.alpha))
                        return Fail(error, "gradient alphaKeys " + std::to_string(i) + " needs an \"alpha\"");
                    out.alphaKeys.push_back(ak);
                }
            }
        } else {
            return Fail(error, "unknown gradient key \"" + key + "\"");
        }
    }
    return true;
}

// Two kinds of trouble are kept apart. A malformed call fails the whole binding, while a
// well-formed call whose target or method cannot be found is dropped and noted in skipped, if the
// caller gave a list.
bool BindingFromJson(const json& j, EventBinding& out, const RefResolver& refs, std::string* error,
                     std::vector<std::string>* skipped) {
    const json* calls = &j;
    if (j.is_object()) {
        auto it = j.find("calls");
        if (it == j.end()) return Fail(error, "an event binding needs \"calls\"");
        calls = &*it;
    }
    if (!calls->is_array()) return Fail(error, "binding calls must be a list, got " + Short(*calls));
    out.calls.clear();
    for (size_t i = 0; i < calls->size(); ++i) {
        const json& c = (*calls)[i];
        const std::string where = "call " + std::to_string(i) + ": ";
        if (!c.is_object()) return Fail(error, where + "expected an object");
        EventBinding::Call call;
        auto m = c.find("method");
        if (m == c.end() || !m->is_string() || m->get_ref<const std::string&>().empty())
            return Fail(error, where + "needs a \"method\" name");
        call.method = m->get<std::string>();
        auto t = c.find("target");
        if (t == c.end() || !IsRef(*t)) return Fail(error, where + "needs a \"target\": {\"$ref\": ...}");
        // The optional "$component" inside the target is kept as the call's type name, and is set
        // before Resolves is asked.
        if (auto comp = t->find("$component"); comp != t->end() && comp->is_string()) call.typeName = comp->get<std::string>();
        // Without a resolver the target stays unset and the method is not checked; only the form
        // of the call is.
        if (refs) {
            // A call whose target or method does not resolve is left out; the others stay.
            std::string inner;
            auto target = refs(*t, &inner);
            if (!target) {
                if (skipped) skipped->push_back(where + inner);
                continue;
            }
            call.target = target->ToObject();
            std::string why;
            // Needs the type name, method and target, so it comes after all three are filled in.
            if (!call.Resolves(&why)) {
                if (skipped) skipped->push_back(where + why);
                continue;
            }
        }
        if (auto a = c.find("arg"); a != c.end()) {
            std::string inner;
            auto v = LooseValue(*a, refs, &inner);
            if (!v) return Fail(error, where + "arg: " + inner);
            call.arg = std::move(*v);
            // Kept apart from the value because an argument written as null is an empty Value,
            // just like no argument at all.
            call.hasArg = true;
        }
        if (auto d = c.find("dynamic"); d != c.end()) {
            if (!d->is_boolean()) return Fail(error, where + "\"dynamic\" must be true or false");
            call.dynamic = d->get<bool>();
        }
        // Other keys are errors, so a misspelt "arg" cannot turn into a call without its argument.
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "arg" && it.key() != "dynamic")
                return Fail(error, where + "unknown key \"" + it.key() + "\"");
        out.calls.push_back(std::move(call));
    }
    return true;
}

}  // namespace engine::content
