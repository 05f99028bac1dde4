#pragma once
// Reading plain game records (saved node records, exit-table rows) from content JSON objects. Include only in
// .cpp files: it brings in nlohmann/json.hpp. Each member is read with the same JSON forms as a component field
// of its C++ type (docs/content.md); a missing key keeps the member's default; an unknown key is an error, so a
// misspelt field in a template is reported rather than silently dropped.
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/scene/content_json.h"

namespace record_json {

// One member of record R: its key and how to read it.
template <class R>
struct Member {
    std::string key;
    std::function<bool(const nlohmann::json&, R&, std::string*)> read;
};

// A member of record R read like a component field of type M.
template <class R, class M>
Member<R> Of(std::string key, M R::*member) {
    return {key, [member](const nlohmann::json& j, R& out, std::string* err) {
                engine::FieldInfo f;
                engine::detail::DescribeFieldType<M>(f);
                auto v = engine::content::FieldValue(j, f, {}, err);
                if (!v) return false;
                return engine::detail::Codec<M>::FromValue(*v, out.*member, err);
            }};
}

// Registers the JSON object form of record R (type name `typeName` in error texts) with the content loader.
template <class R>
void Register(std::string typeName, std::vector<Member<R>> members) {
    engine::content::RegisterBoxedParser(
        typeid(R), [typeName, members](const nlohmann::json& j, const engine::content::RefResolver&,
                                       std::string* error) -> std::optional<engine::Value> {
            if (!j.is_object()) {
                if (error) *error = "a " + typeName + " is an object of its fields, got " + j.dump();
                return std::nullopt;
            }
            R out{};
            for (auto it = j.begin(); it != j.end(); ++it) {
                const Member<R>* m = nullptr;
                for (const auto& candidate : members)
                    if (candidate.key == it.key()) m = &candidate;
                if (!m) {
                    if (error) *error = typeName + ": unknown field \"" + it.key() + "\"";
                    return std::nullopt;
                }
                std::string inner;
                if (!m->read(it.value(), out, &inner)) {
                    if (error) *error = typeName + "." + it.key() + ": " + inner;
                    return std::nullopt;
                }
            }
            return engine::Value::Box(std::move(out));
        });
}

}  // namespace record_json
