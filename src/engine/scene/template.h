#pragma once
// A template: a tree of objects read from assets/resources/PATH.template.json, made into live objects with
// engine::Instantiate. Load with Resources::Load<Template>("Level/Level1"). The format is in docs/content.md.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/value.h"

namespace engine {

class Template {
public:
    // Parses template text; nullptr with a log line naming `file` when it is not JSON or not an object.
    static std::shared_ptr<Template> Parse(std::string_view text, std::string path, std::string file);
    ~Template();

    // The resource path ("Level/Coin"), the file it came from (for log lines) and the root object's name.
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }
    const std::string& name() const { return name_; }
    // The root object's description.
    const nlohmann::json& root() const;

    // The JSON of the first component of `type` (or a subtype's name as written) on the object at `objectPath`
    // ("" = the root, "a/b" = children by name, through nested templates); nullptr when none.
    const nlohmann::json* FindComponentJson(std::string_view objectPath, std::string_view type) const;
    // The same component's fields as values, without instantiating: overrides of nested instances applied,
    // references read as null, assets loaded. Nullopt when there is no such component.
    std::optional<std::vector<std::pair<std::string, Value>>> FindComponentData(std::string_view objectPath,
                                                                              std::string_view type) const;

private:
    Template() = default;
    std::string path_;
    std::string file_;
    std::string name_;
    std::shared_ptr<nlohmann::json> json_;
};

}  // namespace engine
