#pragma once
// Plain record types (structs held by value in component fields, such as a camera view or a friction curve):
// declared once with ENGINE_RECORD and a static Describe, so content can set them field by field by name.
//   struct ViewData { float distance = 5; static void Describe(engine::RecordBuilder<ViewData>& r); };
//   ENGINE_RECORD(ViewData)   // in the .cpp, with ViewData::Describe next to it
// A component field of a record type (or a list of them) is then a boxed field that templates write as a
// JSON object (or a list of objects) whose keys are the record's field names.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/type_registry.h"

namespace engine {

struct RecordField {
    FieldInfo desc;  // name, kind and element information (its get/set are unused)
    std::function<bool(void* record, const Value& v, std::string* error)> set;
    std::function<Value(const void* record)> get;
};

struct RecordInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::vector<RecordField> fields;
    std::function<std::shared_ptr<void>()> create;         // a default-constructed record
    std::function<Value(const void* record)> box;          // the record copied into a boxed Value
    std::function<const void*(const Value& v)> unbox;      // the record inside a boxed Value, or nullptr

    const RecordField* FindField(std::string_view n) const {
        for (const auto& f : fields)
            if (f.desc.name == n) return &f;
        return nullptr;
    }
};

class RecordRegistry {
public:
    static const RecordInfo* Find(std::type_index type);
    static const RecordInfo* Find(std::string_view name);
    static void Register(const RecordInfo* info);
};

template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class M>
    RecordBuilder& Field(std::string name, M T::*member) {
        RecordField f;
        f.desc.name = std::move(name);
        detail::DescribeFieldType<M>(f.desc);
        f.set = [member](void* r, const Value& v, std::string* err) {
            M tmp{};
            if (!detail::Codec<M>::FromValue(v, tmp, err)) return false;
            static_cast<T*>(r)->*member = std::move(tmp);
            return true;
        };
        f.get = [member](const void* r) { return detail::Codec<M>::ToValue(static_cast<const T*>(r)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A field behind a getter and setter (an event's binding, say).
    template <class G, class S>
    RecordBuilder& Property(std::string name, G getter, S setter) {
        using M = std::remove_cvref_t<decltype((std::declval<const T&>().*getter)())>;
        RecordField f;
        f.desc.name = std::move(name);
        detail::DescribeFieldType<M>(f.desc);
        f.set = [setter](void* r, const Value& v, std::string* err) {
            M tmp{};
            if (!detail::Codec<M>::FromValue(v, tmp, err)) return false;
            (static_cast<T*>(r)->*setter)(std::move(tmp));
            return true;
        };
        f.get = [getter](const void* r) { return detail::Codec<M>::ToValue((static_cast<const T*>(r)->*getter)()); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

private:
    RecordInfo& info_;
};

namespace detail {
template <class T>
struct RecordRegistrar {
    explicit RecordRegistrar(const char* name) {
        auto* info = new RecordInfo();
        info->name = name;
        info->cppType = typeid(T);
        info->create = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        info->box = [](const void* r) { return Value::Box(*static_cast<const T*>(r)); };
        info->unbox = [](const Value& v) -> const void* { return v.AsBoxed<T>(); };
        RecordBuilder<T> b(*info);
        T::Describe(b);
        RecordRegistry::Register(info);
    }
};
}  // namespace detail

}  // namespace engine

#define ENGINE_RECORD(T) static const ::engine::detail::RecordRegistrar<T> engine_record_##T(#T);
