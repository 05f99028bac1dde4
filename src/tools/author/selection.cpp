/*
 * Selects components of one type in an open document, narrowed by conditions, for commands that
 * share the same options. Prepare must come first: it puts the selector and condition components
 * on the --object target and configures them from the command line. Run then searches and lets
 * each condition cull the results, and SelectedObjects turns what is left into a list of objects.
 * The Selection carries the component pointers from one step to the next. Prepare and Run print
 * their own errors, so a caller only has to stop when one returns false.
 */
#include "tools/author/selection.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/json_read.h"
#include "engine/core/game_object.h"
#include "engine/scene/content_json.h"
#include "tools/author/author_document.h"

namespace author {
namespace {

// Empty parts are kept and spaces are not trimmed: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty entry. A trailing comma in --where therefore ends in an error about a condition
// named "".
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        const size_t comma = text.find(',', from);
        out.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

// These are the method names that --cull may call by reflection. The text must match one exactly,
// so the option cannot call other methods of the condition.
const char* const kCulls[] = {"CullTranformLocalPositionX", "CullTranformLocalPositionY", "CullTranformLocalPositionZ",
                              "CullTranformLocalRotationX", "CullTranformLocalRotationY", "CullTranformLocalRotationZ",
                              "CullTranformLocalScaleX",    "CullTranformLocalScaleY",    "CullTranformLocalScaleZ"};

// The component of that type on obj, added and reset when missing.
engine::Component* AddTool(engine::GameObject* obj, const std::string& type) {
    engine::Component* c = obj->GetComponent(type);
    // The exact type name is compared, so a component of a derived type does not stand in for the
    // one asked for. A component found here is returned without a reset and keeps its field
    // values.
    if (c && c->GetType().name() == type) return c;
    c = obj->AddComponent(type);
    if (c && c->GetType().FindMethod("Reset")) engine::InvokeMethod(*c, "Reset");
    return c;
}

}  // namespace

std::string Where(Context& c) { return c.doc.file().string() + ": "; }

bool Prepare(Context& c, Selection& s, const std::vector<std::string>& always, const std::vector<std::string>& extra) {
    s.object = c.Object();
    if (!s.object) return false;
    const std::string at = Where(c) + Document::PathOf(s.object);
    s.selector = static_cast<GameObjectSelector*>(AddTool(s.object, "GameObjectSelector"));
    // The command's own conditions come first and --where adds those not yet named: with A built
    // in, "B,A,B" gives A, B. This is also the order in which Run applies them.
    std::vector<std::string> names = always;
    if (c.args.Has("where")) {
        for (const std::string& n : SplitList(c.args.Get("where")))
            if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    for (const std::string& n : names) {
        const engine::TypeInfo* type = engine::TypeRegistry::Find(n);
        // The type must be registered and derive from SelectorCondition, which the static_cast
        // below depends on. The base type itself is refused by name.
        if (!type || !type->IsA(SelectorCondition::StaticType()) || n == "SelectorCondition") {
            c.err << at << ": \"" << n << "\" is not a selector condition (SelectorNameCondition, "
                  << "SelectorRendererCondition, ...)\n";
            return false;
        }
        s.conditions.push_back(static_cast<SelectorCondition*>(AddTool(s.object, n)));
    }
    for (const std::string& n : extra) s.extra.push_back(AddTool(s.object, n));
    // Each --set goes to the first tool with that field: the conditions, the command's tools, then the selector.
    std::vector<engine::Component*> tools(s.conditions.begin(), s.conditions.end());
    tools.insert(tools.end(), s.extra.begin(), s.extra.end());
    tools.push_back(s.selector);
    for (const auto& [field, text] : c.args.sets) {
        engine::Component* target = nullptr;
        const engine::FieldInfo* info = nullptr;
        for (engine::Component* t : tools) {
            if ((info = t->GetType().FindField(field)) != nullptr) {
                target = t;
                break;
            }
        }
        if (!target) {
            c.err << at << ": no tool of this command has a field \"" << field << "\"\n";
            return false;
        }
        nlohmann::json j;
        if (!engine::ParseJsonBounded(text, j, nullptr)) j = text;  // a bare word is a string
        std::string why;
        auto value = engine::content::FieldValue(j, *info, {}, &why);
        if (!value || !engine::SetFieldByName(*target, field, *value)) {
            c.err << at << ": " << target->GetType().name() << "." << field << ": "
                  << (why.empty() ? "value not accepted" : why) << "\n";
            return false;
        }
    }
    if (c.args.Has("roots")) {
        // The given roots replace those on the selector. This comes after the --set loop, so
        // --roots also wins over a roots field set there.
        s.selector->roots.clear();
        for (const std::string& path : SplitList(c.args.Get("roots"))) {
            engine::GameObject* root = c.doc.Find(path);
            if (!root) {
                c.err << Where(c) << "no object \"" << path << "\" for --roots\n";
                return false;
            }
            s.selector->roots.emplace_back(root->transform());
        }
    }
    // The scope is used only later, in SelectedObjects, but checking it here stops a mistyped
    // value before any search is run.
    const std::string scope = c.args.Get("scope", "tree");
    if (scope != "tree" && scope != "below" && scope != "self") {
        c.err << at << ": --scope takes tree, below or self, not \"" << scope << "\"\n";
        return false;
    }
    return true;
}

bool Run(Context& c, Selection& s) {
    const std::string at = Where(c) + Document::PathOf(s.object);
    if (s.selector->targetTypeName.empty() || !engine::TypeRegistry::CheckTypeName(s.selector->targetTypeName)) {
        c.err << at << ": no component type \"" << s.selector->targetTypeName << "\" to search for\n";
        return false;
    }
    const std::string cull = c.args.Get("cull");
    // Starts as true when there is no --cull, as nothing is waiting to be used. If it is still
    // false after the loop, the option was given but no transform condition took it, and that is
    // reported instead of ignored.
    bool cullUsed = cull.empty();
    // The search has to come before the loop, since the conditions work on the results it leaves
    // in the selector.
    s.selector->SearchType();
    for (SelectorCondition* cond : s.conditions) {
        if (auto* tc = dynamic_cast<SelectorTransformCondition*>(cond)) {
            // An empty --cull fails this test too, so a transform condition cannot run without
            // being told which value to cull by.
            if (std::find(std::begin(kCulls), std::end(kCulls), cull) == std::end(kCulls)) {
                c.err << at << ": SelectorTransformCondition needs --cull CullTranformLocalPositionX (or Y, Z; "
                      << "Rotation, Scale), not \"" << cull << "\"\n";
                return false;
            }
            engine::InvokeMethod(*tc, cull);
            cullUsed = true;
        } else {
            cond->CullResult();
        }
    }
    if (!cullUsed) {
        c.err << at << ": --cull needs --where SelectorTransformCondition\n";
        return false;
    }
    return true;
}

std::vector<engine::GameObject*> SelectedObjects(Context& c, const Selection& s, bool outermostOnly) {
    const std::string scope = c.args.Get("scope", "tree");
    std::vector<engine::GameObject*> out;
    std::vector<engine::Ref<engine::Transform>> picked;
    for (const auto& r : s.selector->results) {
        engine::Component* comp = r.Get();
        if (!comp) continue;
        engine::GameObject* obj = comp->gameObject();
        // An object with several matching components is listed once, at the place of its first
        // result.
        if (std::find(out.begin(), out.end(), obj) != out.end()) continue;
        if (scope == "self" && obj != s.object) continue;
        if (scope == "below" && obj == s.object) continue;
        out.push_back(obj);
        // Only objects that passed the scope are recorded as picked. With scope "below" the
        // --object target is not among them, so its own children can still count as outermost.
        picked.emplace_back(obj->transform());
    }
    if (!outermostOnly) return out;
    std::vector<engine::GameObject*> outer;
    for (engine::GameObject* obj : out) {
        // The test starts at the parent, so an object's own entry in picked does not rule it out.
        // If A, A/B and C are picked, A/B is dropped because A already covers it, and A and C
        // remain.
        engine::Transform* parent = obj->transform()->parent();
        if (!parent || !GameObjectSelector::IsParentContain(picked, parent)) outer.push_back(obj);
    }
    return outer;
}

}  // namespace author
