#pragma once
// The type registry: every component class declares itself once (ENGINE_TYPE in the class, ENGINE_COMPONENT in
// its .cpp with a Describe function) and this one declaration serves creation by type name, look-ups by type name
// (a name matches the class or any base), fields read and written by name, and methods called by name.
// A string from data reaches code only through here: unknown names are logged and skipped, never guessed.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/value.h"

namespace engine {

class Component;
class GameObject;
class TypeInfo;

enum class FieldKind { Bool, Int, Float, String, Enum, Vector2, Vector3, Vector4, Quaternion, Color, ObjectRef,
                       ComponentRef, List, Boxed };

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Boxed;
    std::type_index cppType = typeid(void);   // the C++ type of the field (AnimationCurve, Gradient, ...)
    std::type_index elementType = typeid(void);  // for lists: the element's C++ type
    FieldKind elementKind = FieldKind::Boxed;    // for lists
    const TypeInfo* refType = nullptr;           // for component references (and lists of them): the target type
    std::vector<std::string> enumNames;          // for enums (value i has name i)
    std::function<Value(const Component&)> get;
    // Sets from a value; on failure returns false and writes the reason to *error.
    std::function<bool(Component&, const Value&, std::string* error)> set;
};

struct MethodInfo {
    std::string name;
    int arity = 0;  // 0 or 1
    std::function<bool(Component&, const Value&, std::string* error)> invoke;
};

class TypeInfo {
public:
    TypeInfo(std::string name, const TypeInfo* base) : name_(std::move(name)), base_(base) {}

    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    // True when this type is `name` or derives from it.
    bool IsA(std::string_view name) const;
    bool IsA(const TypeInfo& other) const;
    bool CanCreate() const { return static_cast<bool>(factory_); }
    // A new component of this type, not attached (nullptr for abstract types).
    std::unique_ptr<Component> Create() const;

    // Field or method of this type or a base (most derived first).
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    const std::vector<FieldInfo>& OwnFields() const { return fields_; }
    const std::vector<MethodInfo>& OwnMethods() const { return methods_; }
    std::vector<const FieldInfo*> AllFields() const;  // bases first

    // Registration (used by TypeBuilder).
    void AddField(FieldInfo f);
    void AddMethod(MethodInfo m);
    void SetFactory(std::function<std::unique_ptr<Component>()> f) { factory_ = std::move(f); }

private:
    std::string name_;
    const TypeInfo* base_;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

// Names: a class registers under its short name (ENGINE_COMPONENT). Where two classes share a short name, the
// older or later-written one registers under its qualified name instead (ENGINE_COMPONENT_NAMED, e.g.
// "UITween_old.UITween"), so every name in content means one class. A name that two classes claim anyway is
// ambiguous: it is logged at registration, finds nothing, and the content check refuses it.
class TypeRegistry {
public:
    // The registered type of that exact name, or nullptr (also for an ambiguous name).
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
    static void Register(const TypeInfo* type);
    // Names claimed by two or more classes, sorted.
    static std::vector<std::string> AmbiguousNames();
    // Creates a component by type name; logs and returns null for unknown, ambiguous or abstract names.
    static std::unique_ptr<Component> Create(std::string_view name);
    // Whether a registered class has that name or has a base of that name. A look-up by a name that no class
    // has (a misspelt name in content or code) logs one error line naming it (at most once a second per name).
    static bool CheckTypeName(std::string_view name, const Object* context = nullptr);
};

// Sets a field by name with a log line naming type, field and the reason on failure.
bool SetFieldByName(Component& c, std::string_view field, const Value& value);
// Reads a field by name; nullopt (with a log line) when unknown.
std::optional<Value> GetFieldByName(const Component& c, std::string_view field);
// Calls a method by name; returns false when the type has no such method (nothing logged here).
bool InvokeMethod(Component& c, std::string_view method, const Value& arg = Value());

// ---- enums by name ----
// Specialise with ENGINE_ENUM_NAMES(MyEnum, "A", "B", ...) (values 0..N-1) to store enums by name.
template <class E>
struct EnumNames {
    static constexpr bool defined = false;
    static std::vector<std::string> Names() { return {}; }
};
#define ENGINE_ENUM_NAMES(E, ...)                                                         \
    template <>                                                                           \
    struct engine::EnumNames<E> {                                                         \
        static constexpr bool defined = true;                                             \
        static std::vector<std::string> Names() { return {__VA_ARGS__}; }                \
    }

namespace detail {

Object* ComponentOf(Object* o, const TypeInfo& type);  // a GameObject's first component of a type, or o itself

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };

template <class T>
const TypeInfo* StaticTypeOf() {
    if constexpr (requires { T::StaticType(); }) return &T::StaticType();
    else return nullptr;
}

// Converts between a C++ field type and Value.
template <class M>
struct Codec {
    static FieldKind Kind() {
        if constexpr (std::is_same_v<M, bool>) return FieldKind::Bool;
        else if constexpr (std::is_enum_v<M>) return FieldKind::Enum;
        else if constexpr (std::is_integral_v<M>) return FieldKind::Int;
        else if constexpr (std::is_floating_point_v<M>) return FieldKind::Float;
        else if constexpr (std::is_same_v<M, std::string>) return FieldKind::String;
        else if constexpr (std::is_same_v<M, Vector2>) return FieldKind::Vector2;
        else if constexpr (std::is_same_v<M, Vector3>) return FieldKind::Vector3;
        else if constexpr (std::is_same_v<M, Vector4>) return FieldKind::Vector4;
        else if constexpr (std::is_same_v<M, Quaternion>) return FieldKind::Quaternion;
        else if constexpr (std::is_same_v<M, Color>) return FieldKind::Color;
        else if constexpr (IsRef<M>::value) {
            if constexpr (std::is_same_v<typename IsRef<M>::Target, GameObject> ||
                          std::is_same_v<typename IsRef<M>::Target, Object>)
                return FieldKind::ObjectRef;
            else return FieldKind::ComponentRef;
        } else if constexpr (IsVector<M>::value) return FieldKind::List;
        else return FieldKind::Boxed;
    }

    static Value ToValue(const M& m) {
        if constexpr (std::is_same_v<M, bool>) return Value(m);
        else if constexpr (std::is_enum_v<M>) {
            if constexpr (EnumNames<M>::defined) {
                auto names = EnumNames<M>::Names();
                auto i = static_cast<size_t>(m);
                if (i < names.size()) return Value(names[i]);
            }
            return Value(static_cast<long long>(m));
        } else if constexpr (std::is_integral_v<M>) return Value(static_cast<long long>(m));
        else if constexpr (std::is_same_v<M, float>) return Value(m);  // keeps its single-precision text
        else if constexpr (std::is_floating_point_v<M>) return Value(static_cast<double>(m));
        else if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, Vector2> ||
                           std::is_same_v<M, Vector3> || std::is_same_v<M, Vector4> ||
                           std::is_same_v<M, Quaternion> || std::is_same_v<M, Color>)
            return Value(m);
        else if constexpr (IsRef<M>::value) return Value(static_cast<Object*>(m.Get()));
        else if constexpr (IsVector<M>::value) {
            ValueList l;
            l.reserve(m.size());
            for (const auto& e : m) l.push_back(Codec<typename IsVector<M>::Element>::ToValue(e));
            return Value(std::move(l));
        } else return Value::Box(m);
    }

    static bool FromValue(const Value& v, M& out, std::string* err) {
        auto fail = [&](const char* want) {
            if (err) *err = std::string("expected ") + want + ", got " + v.KindName() + " " + v.Describe();
            return false;
        };
        if constexpr (std::is_same_v<M, bool>) {
            auto b = v.ToBool();
            if (!b) return fail("bool");
            out = *b;
        } else if constexpr (std::is_enum_v<M>) {
            if (v.kind() == Value::Kind::String) {
                if constexpr (EnumNames<M>::defined) {
                    auto names = EnumNames<M>::Names();
                    auto s = v.AsString();
                    for (size_t i = 0; i < names.size(); ++i)
                        if (names[i] == s) { out = static_cast<M>(i); return true; }
                }
            }
            auto i = v.ToInt();
            if (!i) return fail("enum name");
            if constexpr (EnumNames<M>::defined) {
                if (*i < 0 || *i >= static_cast<int64_t>(EnumNames<M>::Names().size())) return fail("enum value in range");
            }
            out = static_cast<M>(*i);
        } else if constexpr (std::is_integral_v<M>) {
            auto i = v.ToInt();
            if (!i) return fail("int");
            const bool below = *i < 0 ? (std::is_unsigned_v<M> ||
                                          *i < static_cast<int64_t>(std::numeric_limits<M>::min()))
                                        : false;
            const bool above = *i >= 0 && static_cast<uint64_t>(*i) > static_cast<uint64_t>(std::numeric_limits<M>::max());
            if (below || above) return fail("int in range");
            out = static_cast<M>(*i);
        } else if constexpr (std::is_floating_point_v<M>) {
            auto f = v.ToFloat();
            if (!f) return fail("float");
            out = static_cast<M>(*f);
        } else if constexpr (std::is_same_v<M, std::string>) {
            if (v.kind() != Value::Kind::String && v.kind() != Value::Kind::Null) {
                auto s = v.ToString();
                if (!s) return fail("string");
                out = *s;
            } else out = v.AsString();
        } else if constexpr (std::is_same_v<M, Vector2>) {
            auto x = v.ToVector2(); if (!x) return fail("Vector2"); out = *x;
        } else if constexpr (std::is_same_v<M, Vector3>) {
            auto x = v.ToVector3(); if (!x) return fail("Vector3"); out = *x;
        } else if constexpr (std::is_same_v<M, Vector4>) {
            auto x = v.ToVector4(); if (!x) return fail("Vector4"); out = *x;
        } else if constexpr (std::is_same_v<M, Quaternion>) {
            auto x = v.ToQuaternion(); if (!x) return fail("Quaternion"); out = *x;
        } else if constexpr (std::is_same_v<M, Color>) {
            auto x = v.ToColor(); if (!x) return fail("Color"); out = *x;
        } else if constexpr (IsRef<M>::value) {
            using Target = typename IsRef<M>::Target;
            // None, and a reference whose object has been destroyed since, both set the field to none.
            if (v.IsNull() || (v.kind() == Value::Kind::Object && !v.ToObject())) { out = nullptr; return true; }
            Object* o = v.ToObject();
            if (!o) return fail("object reference");
            if constexpr (std::is_same_v<Target, Object>) {
                out = o;
            } else {
                Target* t = dynamic_cast<Target*>(o);
                if (!t) {
                    if (const TypeInfo* ti = StaticTypeOf<Target>()) t = dynamic_cast<Target*>(ComponentOf(o, *ti));
                }
                if (!t) return fail("reference of the field's type");
                out = t;
            }
        } else if constexpr (IsVector<M>::value) {
            using E = typename IsVector<M>::Element;
            const ValueList* l = v.AsList();
            if (!l) {
                if (v.IsNull()) { out.clear(); return true; }
                return fail("list");
            }
            M tmp;
            tmp.reserve(l->size());
            for (size_t i = 0; i < l->size(); ++i) {
                E e{};
                std::string inner;
                if (!Codec<E>::FromValue((*l)[i], e, &inner)) {
                    if (err) *err = "element " + std::to_string(i) + ": " + inner;
                    return false;
                }
                tmp.push_back(std::move(e));
            }
            out = std::move(tmp);
        } else {
            const M* b = v.AsBoxed<M>();
            if (!b) return fail(typeid(M).name());
            out = *b;
        }
        return true;
    }
};

template <class M>
void DescribeFieldType(FieldInfo& f) {
    f.kind = Codec<M>::Kind();
    f.cppType = typeid(M);
    if constexpr (std::is_enum_v<M>) f.enumNames = EnumNames<M>::Names();
    if constexpr (IsRef<M>::value) f.refType = StaticTypeOf<typename IsRef<M>::Target>();
    if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        f.elementType = typeid(E);
        f.elementKind = Codec<E>::Kind();
        if constexpr (IsRef<E>::value) f.refType = StaticTypeOf<typename IsRef<E>::Target>();
        if constexpr (std::is_enum_v<E>) f.enumNames = EnumNames<E>::Names();
    }
}

template <class A>
using ArgType = std::remove_cvref_t<A>;

}  // namespace detail

// Describes one component class: its fields and methods by name.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A data member of T (or of a base of T).
    template <class M, class C>
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        detail::DescribeFieldType<M>(f);
        f.get = [member](const Component& c) { return detail::Codec<M>::ToValue(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Value& v, std::string* err) {
            M tmp{};
            if (!detail::Codec<M>::FromValue(v, tmp, err)) return false;
            static_cast<T&>(c).*member = std::move(tmp);
            return true;
        };
        info_.AddField(std::move(f));
        return *this;
    }

    // A field behind a getter and setter.
    template <class G, class S>
    TypeBuilder& Property(std::string name, G getter, S setter) {
        using M = std::remove_cvref_t<decltype((std::declval<const T&>().*getter)())>;
        FieldInfo f;
        f.name = std::move(name);
        detail::DescribeFieldType<M>(f);
        f.get = [getter](const Component& c) { return detail::Codec<M>::ToValue((static_cast<const T&>(c).*getter)()); };
        f.set = [setter](Component& c, const Value& v, std::string* err) {
            M tmp{};
            if (!detail::Codec<M>::FromValue(v, tmp, err)) return false;
            (static_cast<T&>(c).*setter)(std::move(tmp));
            return true;
        };
        info_.AddField(std::move(f));
        return *this;
    }

    // A method of no argument (called with one, the argument is ignored).
    template <class R, class C>
    TypeBuilder& Method(std::string name, R (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        info_.AddMethod({std::move(name), 0, [fn](Component& c, const Value&, std::string*) {
                             (static_cast<T&>(c).*fn)();
                             return true;
                         }});
        return *this;
    }
    template <class R, class C>
    TypeBuilder& Method(std::string name, R (C::*fn)() const) {
        info_.AddMethod({std::move(name), 0, [fn](Component& c, const Value&, std::string*) {
                             (static_cast<T&>(c).*fn)();
                             return true;
                         }});
        return *this;
    }
    // A method of one argument: the Value is converted to the parameter type (engine::Value passes as is).
    template <class R, class C, class A>
    TypeBuilder& Method(std::string name, R (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using P = detail::ArgType<A>;
        info_.AddMethod({std::move(name), 1, [fn](Component& c, const Value& v, std::string* err) {
                             if constexpr (std::is_same_v<P, Value>) {
                                 (static_cast<T&>(c).*fn)(v);
                             } else if constexpr (std::is_pointer_v<P>) {
                                 using Pointee = std::remove_cv_t<std::remove_pointer_t<P>>;
                                 Pointee* p = nullptr;
                                 if (!v.IsNull()) {
                                     p = dynamic_cast<Pointee*>(v.ToObject());
                                     if (!p) {
                                         if constexpr (requires { Pointee::StaticType(); })
                                             if (Object* o = v.ToObject())
                                                 p = dynamic_cast<Pointee*>(detail::ComponentOf(o, Pointee::StaticType()));
                                     }
                                     if (!p) {
                                         if (err) *err = std::string("argument is not a ") + typeid(Pointee).name();
                                         return false;
                                     }
                                 }
                                 (static_cast<T&>(c).*fn)(p);
                             } else {
                                 P p{};
                                 if (!detail::Codec<P>::FromValue(v, p, err)) return false;
                                 (static_cast<T&>(c).*fn)(std::move(p));
                             }
                             return true;
                         }});
        return *this;
    }

private:
    TypeInfo& info_;
};

namespace detail {
struct AutoRegister {
    explicit AutoRegister(const TypeInfo& (*get)()) { TypeRegistry::Register(&get()); }
};

template <class T, class Base>
TypeInfo* MakeType(const char* name, TypeInfo** early = nullptr) {
    auto* info = new TypeInfo(name, &Base::StaticType());
    // Published before Describe runs, so a field referring to T itself (Ref<T> next) finds the type.
    if (early) *early = info;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info->SetFactory([] { return std::unique_ptr<Component>(new T()); });
    TypeBuilder<T> b(*info);
    T::Describe(b);
    return info;
}
}  // namespace detail

}  // namespace engine

// In the class body (first thing, it leaves the access at public):
#define ENGINE_TYPE(T)                                           \
public:                                                          \
    static const ::engine::TypeInfo& StaticType();               \
    const ::engine::TypeInfo& GetType() const override;          \
    static void Describe(::engine::TypeBuilder<T>& t);

// In the class's .cpp, at the namespace of the class; define T::Describe next to it.
#define ENGINE_COMPONENT(T, Base) ENGINE_COMPONENT_NAMED(T, Base, #T)

// The same under a registry name other than the class's short name: the qualified name of a class whose short
// name another class already uses ("UITween_old.UITween").
#define ENGINE_COMPONENT_NAMED(T, Base, Name)                                               \
    const ::engine::TypeInfo& T::StaticType() {                                             \
        static ::engine::TypeInfo* early = nullptr;                                         \
        if (early) return *early;                                                           \
        static ::engine::TypeInfo* info = ::engine::detail::MakeType<T, Base>(Name, &early); \
        return *info;                                                                       \
    }                                                                                       \
    const ::engine::TypeInfo& T::GetType() const { return StaticType(); }                   \
    static const ::engine::detail::AutoRegister engine_autoregister_##T(&T::StaticType);

// The same for a class with nothing to describe.
#define ENGINE_COMPONENT_NO_FIELDS(T, Base) \
    ENGINE_COMPONENT(T, Base)               \
    void T::Describe(::engine::TypeBuilder<T>&) {}
