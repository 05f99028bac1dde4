/*
 * Reads object trees from JSON and answers questions about one component in them without creating
 * objects. Resources calls the registered loader, which reads the text and hands it to Parse.
 * Lookups walk the tree by child name, load nested templates on the way and collect the overrides
 * of the instances they pass through. Reading fields starts from the component's own values and
 * lays those overrides on top. Nodes are handled as raw pointers into a template's JSON, so the
 * owning template must stay alive while they are used.
 */
#include "engine/scene/template.h"

#include <nlohmann/json.hpp>

#include "engine/base/json_read.h"
#include "engine/base/log.h"
#include "engine/core/type_registry.h"
#include "engine/scene/content_json.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Registration is a side effect of initializing this constant during static initialization; its
// value carries no information.
const bool kTemplateLoader = [] {
    Resources::RegisterLoader<Template>("Template", {".template.json"},
        [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<Template> {
            std::string text;
            if (!ReadFileText(file, text)) {
                LogError("Cannot read template file " + file.string());
                return nullptr;
            }
            return Template::Parse(text, std::string(path), std::string(path) + ".template.json");
        });
    return true;
}();

std::string LastSegment(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// One object of a template tree as content describes it: its own node, and for a nested instance the instance
// node (whose name, components and children add to the template's root).
struct NodeView {
    const json* node = nullptr;
    // Null for a plain child. When set, nested is set too and node points at the nested template's
    // root.
    const json* instance = nullptr;
    std::shared_ptr<Template> nested;  // keeps the nested template's JSON alive
};

// For an instance, callers pass the instance node, so a name given there wins over the nested
// template's own name.
std::string NodeName(const json& n, const std::shared_ptr<Template>& nested) {
    if (auto it = n.find("name"); it != n.end() && it->is_string()) return it->get<std::string>();
    if (nested) return nested->name();
    return "GameObject";
}

// Expands a child entry: a nested instance opens its template.
NodeView Expand(const json& child) {
    NodeView v;
    v.node = &child;
    if (auto t = child.find("template"); t != child.end() && t->is_string()) {
        const auto& path = t->get_ref<const std::string&>();
        if (auto tmpl = Resources::Load<Template>(path)) {
            v.nested = tmpl;
            v.node = &tmpl->root();
            v.instance = &child;
        } else {
            // With node left null, Find passes over this child as if it were not there.
            v.node = nullptr;
        }
    }
    return v;
}

std::vector<std::string> Split(std::string_view path) {
    std::vector<std::string> out;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        if (!seg.empty() && seg != ".") out.emplace_back(seg);
        // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would remove nothing and
        // the last segment would repeat forever.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

std::string Join(const std::vector<std::string>& segs, size_t from) {
    std::string out;
    for (size_t i = from; i < segs.size(); ++i) out += (out.empty() ? "" : "/") + segs[i];
    return out;
}

bool TypeMatches(const json& comp, std::string_view type) {
    auto t = comp.find(content::ComponentTypeKey(comp));
    if (t == comp.end() || !t->is_string()) return false;
    const auto& name = t->get_ref<const std::string&>();
    // The plain comparison comes first so that a type name unknown to the registry can still be
    // matched exactly.
    if (name == type) return true;
    const TypeInfo* info = TypeRegistry::Find(name);
    return info && info->IsA(type);
}

const json* FindComponentIn(const json* n, std::string_view type) {
    if (!n) return nullptr;
    auto cs = n->find("components");
    if (cs == n->end() || !cs->is_array()) return nullptr;
    for (const auto& c : *cs)
        if (c.is_object() && TypeMatches(c, type)) return &c;
    return nullptr;
}

struct Found {
    const json* component = nullptr;
    std::vector<std::pair<const json*, std::string>> overrides;  // instance overrides and the path they would key
    // Holds the nested templates whose JSON the pointers above may refer into.
    std::vector<std::shared_ptr<Template>> keep;
};

Found Find(const json& root, std::string_view objectPath, std::string_view type) {
    Found f;
    NodeView cur{&root, nullptr, nullptr};
    const auto segs = Split(objectPath);
    for (size_t i = 0;; ++i) {
        // Runs before the end test so that a target which is itself an instance contributes its
        // overrides too. Keys are relative to the instance: for "a/b/c" with a as an instance, i
        // is 1 here and the key is "b/c"; if c is the instance, the key is empty.
        if (cur.instance) {
            if (auto o = cur.instance->find("overrides"); o != cur.instance->end() && o->is_object())
                f.overrides.emplace_back(&*o, Join(segs, i));
        }
        if (i == segs.size()) break;
        NodeView next;
        // The template's own children are searched before those the instance adds, and the first
        // child with the name wins, so later duplicates can't be reached by path.
        for (const json* owner : {cur.node, cur.instance}) {
            if (!owner || next.node) continue;
            auto ch = owner->find("children");
            if (ch == owner->end() || !ch->is_array()) continue;
            for (const auto& c : *ch) {
                if (!c.is_object()) continue;
                NodeView v = Expand(c);
                if (v.node && NodeName(v.instance ? *v.instance : c, v.nested) == segs[i]) {
                    next = v;
                    break;
                }
            }
        }
        if (!next.node) return f;
        if (next.nested) f.keep.push_back(next.nested);
        cur = next;
    }
    f.component = FindComponentIn(cur.node, type);
    if (!f.component) f.component = FindComponentIn(cur.instance, type);
    return f;
}

}  // namespace

Template::~Template() = default;

std::shared_ptr<Template> Template::Parse(std::string_view text, std::string path, std::string file) {
    (void)kTemplateLoader;
    json j;
    std::string why;
    if (!ParseJsonBounded(text, j, &why)) {
        LogError("Template " + file + " is not valid JSON: " + why);
        return nullptr;
    }
    if (!j.is_object()) {
        LogError("Template " + file + ": the root must be an object");
        return nullptr;
    }
    // The constructor is private, which rules out make_shared.
    auto t = std::shared_ptr<Template>(new Template());
    t->path_ = std::move(path);
    t->file_ = std::move(file);
    if (auto n = j.find("name"); n != j.end() && n->is_string()) t->name_ = n->get<std::string>();
    else t->name_ = LastSegment(t->path_);
    // Comes after the name lookup because the move empties j and n points into it.
    t->json_ = std::make_shared<json>(std::move(j));
    return t;
}

const json& Template::root() const { return *json_; }

const json* Template::FindComponentJson(std::string_view objectPath, std::string_view type) const {
    return Find(*json_, objectPath, type).component;
}

std::optional<std::vector<std::pair<std::string, Value>>> Template::FindComponentData(std::string_view objectPath,
                                                                                    std::string_view type) const {
    Found f = Find(*json_, objectPath, type);
    if (!f.component) return std::nullopt;
    // The const operator[] requires the key to exist; TypeMatches has already checked that it does
    // and holds a string.
    const std::string typeName = (*f.component)[content::ComponentTypeKey(*f.component)].get<std::string>();
    const TypeInfo* info = TypeRegistry::Find(typeName);
    std::vector<std::pair<std::string, Value>> out;
    // Replaces a field already in the list or appends a new one, so later calls win while the
    // order of first appearance is kept. A value that can't be converted is logged and leaves any
    // earlier value in place.
    auto put = [&](const std::string& field, const json& v) {
        std::string err;
        std::optional<Value> val;
        const FieldInfo* fi = info ? info->FindField(field) : nullptr;
        val = fi ? content::FieldValue(v, *fi, {}, &err) : content::LooseValue(v, {}, &err);
        if (!val) {
            LogError(file_ + ": " + typeName + "." + field + ": " + err);
            return;
        }
        for (auto& p : out)
            if (p.first == field) {
                p.second = std::move(*val);
                return;
            }
        out.emplace_back(field, std::move(*val));
    };
    for (auto it = f.component->begin(); it != f.component->end(); ++it)
        if (it.key() != content::ComponentTypeKey(*f.component)) put(it.key(), it.value());
    // Overrides: the innermost instance first, so outer ones win.
    for (auto o = f.overrides.rbegin(); o != f.overrides.rend(); ++o) {
        // Find records an empty path for the instance's own root, which is keyed as "." here, with
        // "" as the fallback.
        auto entry = o->first->find(o->second.empty() ? std::string(".") : o->second);
        if (entry == o->first->end() && o->second.empty()) entry = o->first->find("");
        if (entry == o->first->end() || !entry->is_object()) continue;
        for (auto it = entry->begin(); it != entry->end(); ++it) {
            const std::string& key = it.key();
            const size_t dot = key.find('.');
            if (dot == std::string::npos) continue;
            const std::string t = key.substr(0, dot);
            // The part before the first dot may be the component's written type, a type it derives
            // from, or the type the caller asked for.
            if (t != typeName && !(info && info->IsA(t)) && t != type) continue;
            put(key.substr(dot + 1), it.value());
        }
    }
    return out;
}

}  // namespace engine
