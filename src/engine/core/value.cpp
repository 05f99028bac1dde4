/*
 * Converts a Value, a variant of script-like kinds, into the C++ type a caller asks for, and into
 * text. The To functions return nullopt when the held kind has no sensible conversion, and the
 * field setters in the type registry turn that into an error message. ToString and Describe share
 * the work of making text: each handles some kinds itself and passes the rest to the other.
 */
#include "engine/core/value.h"

#include <cmath>
#include <limits>

#include "engine/base/text.h"

namespace engine {
namespace {

// Strips only spaces and tabs, so a line break stays and makes the text differ. The result is a
// view into the caller's string and must not outlive it.
std::string_view TrimBlank(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string Num(double d) { return text::FormatFloat(d); }
// Vector, rotation and colour components are floats: their own shortest text.
std::string NumF(float f) { return text::FormatFloat(f); }

}  // namespace

const char* Value::KindName() const {
    // Indexed by the variant's alternative, so the names must stay in the same order as the
    // alternatives of v_.
    static const char* names[] = {"Null", "Bool", "Int",   "Float",  "String", "Vector2", "Vector3",
                                  "Vector4", "Quaternion", "Color", "Object", "List", "Boxed"};
    return names[v_.index()];
}

std::optional<bool> Value::ToBool() const {
    switch (kind()) {
        case Kind::Bool: return std::get<bool>(v_);
        case Kind::Int: return std::get<int64_t>(v_) != 0;
        case Kind::Float: return std::get<double>(v_) != 0.0;
        // Only these spellings count: " True " gives true, while "yes" or "2" gives nullopt,
        // although the Int 2 is true.
        case Kind::String: {
            auto s = TrimBlank(std::get<std::string>(v_));
            if (s == "true" || s == "True" || s == "TRUE" || s == "1") return true;
            if (s == "false" || s == "False" || s == "FALSE" || s == "0") return false;
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

std::optional<int64_t> Value::ToInt() const {
    switch (kind()) {
        case Kind::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Kind::Int: return std::get<int64_t>(v_);
        case Kind::Float: {
            double d = std::get<double>(v_);
            // Casting a double outside the int64 range is undefined, so NaN, infinities and
            // magnitudes from 9.2e18 up are refused; that limit lies just under 2^63, about
            // 9.22e18. Fractions are cut towards zero: -2.7 gives -2.
            if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return std::nullopt;
            return static_cast<int64_t>(std::trunc(d));
        }
        case Kind::String: return text::ParseInt64(std::get<std::string>(v_));
        default: return std::nullopt;
    }
}

int Value::AsInt(int def) const {
    auto i = ToInt();
    if (!i) return def;
    // Clamped while still 64 bits wide, since a plain cast would change the value: 3000000000
    // becomes 2147483647. The default is used only when there is no integer at all.
    if (*i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (*i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(*i);
}

std::optional<double> Value::ToFloat() const {
    switch (kind()) {
        case Kind::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
        // Integers beyond 2^53 may be rounded, for example 9007199254740993 to 9007199254740992.
        case Kind::Int: return static_cast<double>(std::get<int64_t>(v_));
        case Kind::Float: return std::get<double>(v_);
        case Kind::String: return text::ParseDouble(std::get<std::string>(v_));
        default: return std::nullopt;
    }
}

std::optional<std::string> Value::ToString() const {
    switch (kind()) {
        case Kind::Null: return std::nullopt;
        case Kind::String: return std::get<std::string>(v_);
        case Kind::Bool: return std::string(std::get<bool>(v_) ? "True" : "False");
        case Kind::Int: return std::to_string(std::get<int64_t>(v_));
        case Kind::Float:
            // A value that came from a float is narrowed back before formatting. 0.1f widened to
            // double is about 0.100000001490116, and formatting it as a double would show those
            // extra digits.
            return single_ ? text::FormatFloat(static_cast<float>(std::get<double>(v_))) : Num(std::get<double>(v_));
        case Kind::Object: {
            Object* o = std::get<Ref<Object>>(v_).Get();
            if (!o) return std::nullopt;
            return o->DebugName();
        }
        case Kind::Boxed: return std::nullopt;
        // Vectors, quaternions, colours and lists go to Describe, whose own default sends plain
        // scalars and strings back here. A new kind needs a case in at least one of the two, or
        // they would call each other without end.
        default: return Describe();
    }
}

std::optional<Vector2> Value::ToVector2() const {
    if (auto* v = std::get_if<Vector2>(&v_)) return *v;
    if (auto* v = std::get_if<Vector3>(&v_)) return Vector2(v->x, v->y);
    if (auto* v = std::get_if<Vector4>(&v_)) return Vector2(v->x, v->y);
    return std::nullopt;
}
std::optional<Vector3> Value::ToVector3() const {
    if (auto* v = std::get_if<Vector3>(&v_)) return *v;
    // Missing components are filled with 0 and surplus ones dropped, here and in the neighbouring
    // vector conversions.
    if (auto* v = std::get_if<Vector2>(&v_)) return Vector3(v->x, v->y, 0);
    if (auto* v = std::get_if<Vector4>(&v_)) return Vector3(v->x, v->y, v->z);
    return std::nullopt;
}
std::optional<Vector4> Value::ToVector4() const {
    if (auto* v = std::get_if<Vector4>(&v_)) return *v;
    if (auto* v = std::get_if<Vector3>(&v_)) return Vector4(v->x, v->y, v->z, 0);
    if (auto* v = std::get_if<Vector2>(&v_)) return Vector4(v->x, v->y, 0, 0);
    if (auto* c = std::get_if<Color>(&v_)) return Vector4(c->r, c->g, c->b, c->a);
    return std::nullopt;
}
std::optional<Quaternion> Value::ToQuaternion() const {
    if (auto* q = std::get_if<Quaternion>(&v_)) return *q;
    // The constructor takes w first, while a Vector4 holds it last: (0, 0, 0, 1) becomes the
    // rotation with w = 1, the identity.
    if (auto* v = std::get_if<Vector4>(&v_)) return Quaternion(v->w, v->x, v->y, v->z);
    return std::nullopt;
}
std::optional<Color> Value::ToColor() const {
    if (auto* c = std::get_if<Color>(&v_)) return *c;
    // Only a Vector4 converts, with w as alpha; a Vector3 is refused because it carries no alpha.
    if (auto* v = std::get_if<Vector4>(&v_)) return Color(v->x, v->y, v->z, v->w);
    return std::nullopt;
}
// Null means either that this is not an object value or that the object is gone. Callers that must
// tell these apart check kind() as well, as the reference codec does.
Object* Value::ToObject() const {
    if (auto* r = std::get_if<Ref<Object>>(&v_)) return r->Get();
    return nullptr;
}
// The list stays owned by the shared_ptr inside the value, so the pointer is good only while
// something still holds that list.
const ValueList* Value::AsList() const {
    if (auto* l = std::get_if<std::shared_ptr<ValueList>>(&v_)) return l->get();
    return nullptr;
}

std::string Value::Describe() const {
    switch (kind()) {
        case Kind::Null: return "Null";
        case Kind::Vector2: { auto v = std::get<Vector2>(v_); return "(" + NumF(v.x) + ", " + NumF(v.y) + ")"; }
        case Kind::Vector3: {
            auto v = std::get<Vector3>(v_);
            return "(" + NumF(v.x) + ", " + NumF(v.y) + ", " + NumF(v.z) + ")";
        }
        case Kind::Vector4: {
            auto v = std::get<Vector4>(v_);
            return "(" + NumF(v.x) + ", " + NumF(v.y) + ", " + NumF(v.z) + ", " + NumF(v.w) + ")";
        }
        case Kind::Quaternion: {
            auto q = std::get<Quaternion>(v_);
            // Printed as x, y, z, w, the component order of a Vector4 and not that of the
            // constructor.
            return "(" + NumF(q.x) + ", " + NumF(q.y) + ", " + NumF(q.z) + ", " + NumF(q.w) + ")";
        }
        case Kind::Color: {
            auto c = std::get<Color>(v_);
            return "RGBA(" + NumF(c.r) + ", " + NumF(c.g) + ", " + NumF(c.b) + ", " + NumF(c.a) + ")";
        }
        // ToString gives nullopt once the referenced object is gone, so such a reference reads
        // "Null" like an empty value.
        case Kind::Object: { auto s = ToString(); return s ? *s : "Null"; }
        case Kind::List: {
            std::string out = "[";
            const auto* l = AsList();
            // Elements are described recursively and strings are not quoted: a list of 1, a and
            // the Vector2 (2, 3) reads [1, a, (2, 3)].
            for (size_t i = 0; l && i < l->size(); ++i) out += (i ? ", " : "") + (*l)[i].Describe();
            return out + "]";
        }
        case Kind::Boxed: return "Boxed";
        default: return ToString().value_or("Null");
    }
}

}  // namespace engine
