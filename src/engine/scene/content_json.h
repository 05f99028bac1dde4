#pragma once
// Internal: converting content JSON (templates, scenes) into engine::Value for fields set by name.
// The field's registered kind and C++ type pick the JSON form (see docs/content.md).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/curves.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/scene/event_binding.h"

namespace engine::content {

// Resolves {"$ref": path, "$component": type} to an object or component; nullopt with the reason in *error.
using RefResolver = std::function<std::optional<Value>(const nlohmann::json& ref, std::string* error)>;

// True for {"$ref": ...}.
bool IsRef(const nlohmann::json& j);
// True for {"$asset": ...}.
bool IsAsset(const nlohmann::json& j);

// The value for a field from its JSON; references go through `refs` (null values when refs is empty).
// Binding calls that do not resolve are left out and described in *skipped.
std::optional<Value> FieldValue(const nlohmann::json& j, const FieldInfo& field, const RefResolver& refs,
                                std::string* error, std::vector<std::string>* skipped = nullptr);
// A value of no declared type (binding arguments): numbers, strings, bools, null, [x, y(, z(, w))] vectors,
// references, lists.
std::optional<Value> LooseValue(const nlohmann::json& j, const RefResolver& refs, std::string* error);

// The key naming a component's type: "type", or "$type" when present (then "type" is an ordinary field, as on
// an Image whose fill "type" is set by content).
const char* ComponentTypeKey(const nlohmann::json& component);

// The parser's message for text that is not valid JSON ("" when it parses).
std::string ParseErrorText(std::string_view text);

bool CurveFromJson(const nlohmann::json& j, AnimationCurve& out, std::string* error);
bool GradientFromJson(const nlohmann::json& j, Gradient& out, std::string* error);
bool ColorFromJson(const nlohmann::json& j, Color& out, std::string* error);
bool BindingFromJson(const nlohmann::json& j, EventBinding& out, const RefResolver& refs, std::string* error,
                     std::vector<std::string>* skipped = nullptr);


}  // namespace engine::content
