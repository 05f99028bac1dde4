#pragma once
// engine::Value: the one argument type of calls by name (SendMessage, bus posts, bindings, invocations)
// and the carrier of field values set by name. Conversions between kinds are stated here and nowhere else.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/object.h"

namespace engine {

class Value;
using ValueList = std::vector<Value>;

class Value {
public:
    enum class Kind { Null, Bool, Int, Float, String, Vector2, Vector3, Vector4, Quaternion, Color, Object, List, Boxed };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<int64_t>(i)) {}
    Value(long i) : v_(static_cast<int64_t>(i)) {}
    Value(long long i) : v_(static_cast<int64_t>(i)) {}
    Value(float f) : v_(static_cast<double>(f)), single_(true) {}  // prints as the float it came from
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Vector2 v) : v_(v) {}
    Value(Vector3 v) : v_(v) {}
    Value(Vector4 v) : v_(v) {}
    Value(Quaternion q) : v_(q) {}
    Value(Color c) : v_(c) {}
    Value(Object* o) : v_(Ref<Object>(o)) {}
    Value(Ref<Object> o) : v_(o) {}
    Value(ValueList l) : v_(std::make_shared<ValueList>(std::move(l))) {}

    // A game value carried as is (a Notification, a record...). Read back with AsBoxed<T>().
    template <class T>
    static Value Box(T value) {
        Value v;
        v.v_ = Boxed{std::make_shared<std::any>(std::move(value))};
        return v;
    }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool IsNull() const { return kind() == Kind::Null; }
    const char* KindName() const;

    // Conversions. Bool: bool; int/float non-zero; string "true"/"True"/"1". Int: int; float truncated toward zero;
    // bool 0/1; string parsed (sign and digits). Float: float; int; bool 0/1; string parsed ('.' only).
    // String: string; numbers as locale-free text; bool "True"/"False"; object its name; others their text form.
    // Each returns nullopt when the value cannot be converted.
    std::optional<bool> ToBool() const;
    std::optional<int64_t> ToInt() const;
    std::optional<double> ToFloat() const;
    std::optional<std::string> ToString() const;
    std::optional<Vector2> ToVector2() const;  // Vector2/3/4 drop or add components
    std::optional<Vector3> ToVector3() const;
    std::optional<Vector4> ToVector4() const;
    std::optional<Quaternion> ToQuaternion() const;
    std::optional<Color> ToColor() const;       // Color, or Vector4 as rgba
    Object* ToObject() const;                    // null unless an object reference to a live object
    const ValueList* AsList() const;

    // Loose forms with defaults.
    bool AsBool(bool def = false) const { return ToBool().value_or(def); }
    int AsInt(int def = 0) const;
    float AsFloat(float def = 0) const { auto f = ToFloat(); return f ? static_cast<float>(*f) : def; }
    std::string AsString() const { return ToString().value_or(std::string()); }

    template <class T>
    T* AsObject() const { return dynamic_cast<T*>(ToObject()); }

    template <class T>
    const T* AsBoxed() const {
        if (auto* b = std::get_if<Boxed>(&v_)) return std::any_cast<T>(b->value.get());
        return nullptr;
    }

    // The C++ type carried by a boxed value (typeid(void) for any other kind).
    const std::type_info& BoxedType() const {
        if (auto* b = std::get_if<Boxed>(&v_); b && b->value) return b->value->type();
        return typeid(void);
    }

    // Text for logs ("Null", "True", "3", "hello", "(1, 2, 3)").
    std::string Describe() const;

private:
    struct Boxed {
        std::shared_ptr<std::any> value;
    };
    std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Vector3, Vector4, Quaternion, Color,
                 Ref<Object>, std::shared_ptr<ValueList>, Boxed>
        v_;
    bool single_ = false;  // a Float made from a float: its text is the shortest that reads back as that float
};

}  // namespace engine
