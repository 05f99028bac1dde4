// The bulk-edit commands of the authoring host, each over the objects a selection finds (see selection.h):
// material.replace, rename.pattern, rename.trim, rename.mesh and template.swap. Every change is written into the
// object's own node of the file (an instance root's renderer through the instance's overrides); an object the
// file does not write itself (one inside a nested instance) is refused, and a refusal saves nothing.
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/spline/spline.h"
#include "tools/author/author_document.h"
#include "tools/author/operation_registry.h"
#include "tools/author/selection.h"
#include "tools/bulk_edit_tools.h"

namespace author {
namespace {

using json = nlohmann::ordered_json;

// Carries out edits that touch many objects at once, keeping the live objects and the JSON behind
// them in step. The commands share one course: Prepare fills a Selection, Run then finds the
// objects, and the command works out a new name, material list or instance for them. The three
// renames differ in the name function they hand to RenameAll; the material and template commands
// first check their path lists, so a bad path stops them before anything is changed. OwnNode is
// the gate to the JSON for them all. A false return marks a refusal, and objects handled earlier
// in the loop are already changed in memory by then.
std::vector<std::string> SplitPaths(const std::string& text) {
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

// The node obj's own keys are written into; nullptr after an error line.
json* OwnNode(Context& c, engine::GameObject* obj) {
    // NodeFor gives nullptr for an object the file does not write itself; the rest of the function
    // only works out which error line fits.
    if (json* node = c.doc.NodeFor(obj)) return node;
    // Climbs to the nearest ancestor whose node names a template, so the message can point at the
    // file to edit. Ancestors without a node, or with a plain one, are passed over.
    for (engine::Transform* t = obj->transform()->parent(); t; t = t->parent()) {
        json* up = c.doc.NodeFor(t->gameObject());
        if (up && up->contains("template")) {
            c.err << Where(c) << Document::PathOf(obj) << " lies inside an instance of "
                  << (*up)["template"].get<std::string>() << " (edit that template)\n";
            return nullptr;
        }
    }
    c.err << Where(c) << Document::PathOf(obj) << " is not written in this file\n";
    return nullptr;
}

// Object paths join names with "/", so a name holding one could not be told apart from two levels
// of a path such as "scene1/Roads/Avenue".
bool ValidName(Context& c, engine::GameObject* obj, const std::string& name) {
    if (!name.empty() && name.find('/') == std::string::npos) return true;
    c.err << Where(c) << Document::PathOf(obj) << ": the new name \"" << name << "\" is "
          << (name.empty() ? "empty" : "not a name (it holds \"/\")") << "\n";
    return false;
}

// Renames every selected object to what `rename` gives (unchanged names skipped); reports each change.
bool RenameAll(Context& c, const Selection& s, const std::function<std::string(engine::GameObject*)>& rename,
               const char* command) {
    int changed = 0;
    for (engine::GameObject* obj : SelectedObjects(c, s)) {
        const std::string before = obj->name();
        const std::string after = rename(obj);
        // Skipped before the name and node checks, so a selected object inside a nested instance
        // causes no refusal as long as its name would stay the same.
        if (after == before) continue;
        if (!ValidName(c, obj, after)) return false;
        json* node = OwnNode(c, obj);
        if (!node) return false;
        // Taken before SetName, so the report shows the old path on the left. If a parent was
        // renamed earlier in the loop, its new name already appears in that path.
        const std::string path = Document::PathOf(obj);
        // The live name and the node's "name" are set together: later paths are built from the
        // live one, and the file is saved from the node.
        obj->SetName(after);
        (*node)["name"] = after;
        c.out << path << " -> " << after << "\n";
        ++changed;
    }
    c.out << command << ": " << changed << " renamed\n";
    return true;
}

const char* const kSelectUsage = "[--roots P1,P2] [--where Condition1,Condition2] [--scope tree|below|self]";

const OperationRegistrar kRename({
    "rename.pattern",
    std::string("--object PATH --set targetName=NAME [--set oldName=TEXT|*] [--set addTailMark=true] ") + kSelectUsage,
    "renames the selected objects: every oldName in a name becomes targetName (\"*\": the whole name), or with "
    "addTailMark targetName is appended once",
    true, [](Context& c) {
        Selection s;
        // The types listed in the last argument come back in s.extra in the same order, so the
        // static_cast below is right only while index and list agree.
        if (!Prepare(c, s, {}, {"MultipleRename"}) || !Run(c, s)) return false;
        const auto* r = static_cast<MultipleRename*>(s.extra[0]);
        return RenameAll(c, s, [&](engine::GameObject* o) {
            return MultipleRename::Renamed(o->name(), r->oldName, r->targetName, r->addTailMark);
        }, "rename.pattern");
    }});

const OperationRegistrar kTrim({
    "rename.trim", std::string("--object PATH ") + kSelectUsage,
    "strips a trailing duplicate number in parentheses (\"Cube (12)\" becomes \"Cube\") and trailing blanks", true,
    [](Context& c) {
        Selection s;
        if (!Prepare(c, s) || !Run(c, s)) return false;
        // Needs no settings component: the new name depends on the old one alone, so Prepare is
        // called with the selection only.
        return RenameAll(c, s, [](engine::GameObject* o) { return MultipleRename::TrimDuplicationTrail(o->name()); },
                         "rename.trim");
    }});

const OperationRegistrar kByMesh({
    "rename.mesh", std::string("--object PATH [--set exceptname=[\"word\",...]] ") + kSelectUsage,
    "names each selected object with a mesh after its mesh, unless the mesh name holds a word of exceptname", true,
    [](Context& c) {
        Selection s;
        if (!Prepare(c, s, {}, {"ReNameByMeshFilter"}) || !Run(c, s)) return false;
        auto* r = static_cast<ReNameByMeshFilter*>(s.extra[0]);
        return RenameAll(c, s, [&](engine::GameObject* o) {
            // MeshNameOf is dereferenced only after CanChange agrees. Otherwise the object's own
            // name is returned, which RenameAll counts as no change and skips.
            return r->CanChange(o) ? *ReNameByMeshFilter::MeshNameOf(o) : o->name();
        }, "rename.mesh");
    }});

// The file's form of a material slot; false (after an error line) for a material that is not an asset.
bool MaterialJson(Context& c, engine::GameObject* obj, const std::shared_ptr<engine::gfx::Material>& m, json& out) {
    // An empty slot becomes JSON null rather than being left out, because the position in the list
    // is the slot number: [A, null, B] must not shrink to [A, B].
    if (!m) {
        out = nullptr;
        return true;
    }
    // The file can refer to a material only by asset path, and the material's name serves as that
    // path. One made at run time has no asset to point to, so it is refused.
    if (!engine::Resources::Exists<engine::gfx::Material>(m->name)) {
        c.err << Where(c) << Document::PathOf(obj) << ": material \"" << m->name << "\" is not a material asset\n";
        return false;
    }
    // The double braces build an object with one key, for example {"$asset": "Materials/A"}, not
    // an array of two strings.
    out = json{{"$asset", m->name}};
    return true;
}

bool WriteMaterials(Context& c, engine::GameObject* obj, const engine::MeshRenderer& r) {
    json* node = OwnNode(c, obj);
    if (!node) return false;
    // The whole list is built before the node is touched, so a material that cannot be written
    // leaves this object's JSON as it was.
    json list = json::array();
    for (const auto& m : r.sharedMaterials) {
        json j;
        if (!MaterialJson(c, obj, m, j)) return false;
        list.push_back(std::move(j));
    }
    json* entry = nullptr;
    if (node->contains("components") && (*node)["components"].is_array()) {
        for (json& comp : (*node)["components"]) {
            // A component entry may carry its type under "$type" or "type"; the first is preferred
            // when present.
            const char* key = comp.contains("$type") ? "$type" : "type";
            if (comp.value(key, std::string()) == "MeshRenderer") entry = &comp;
        }
    }
    // A renderer entry in the node itself takes the list directly. Without one, a node that is a
    // template instance gets an override, where "." stands for the instance's root object. A node
    // with neither has no place for the list and is refused.
    if (entry) {
        entry->erase("material");  // the list holds the first one now
        (*entry)["materials"] = std::move(list);
    } else if (node->contains("template")) {
        (*node)["overrides"]["."]["MeshRenderer.materials"] = std::move(list);
    } else {
        c.err << Where(c) << Document::PathOf(obj) << ": its renderer is not written in this file\n";
        return false;
    }
    return true;
}

// Text for the report line; an empty slot prints as null, as in "[Materials/A, null]".
std::string MaterialList(const std::vector<std::shared_ptr<engine::gfx::Material>>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + (list[i] ? list[i]->name : std::string("null"));
    return out + "]";
}

const OperationRegistrar kMaterials({
    "material.replace",
    std::string("--object PATH --old Materials/A,Materials/B --new Materials/B,Materials/C [--set field=value]... ") +
        kSelectUsage,
    "on every renderer found, each old material (in list order) becomes the new one at the same place", true,
    [](Context& c) {
        Selection s;
        // Prepare comes before the list checks and Run after them, because the component it
        // returns has to be filled with the command line's materials first.
        if (!Prepare(c, s, {"SelectorRendererCondition"}, {"MaterialReplace"})) return false;
        const std::string at = Where(c) + Document::PathOf(s.object);
        if (!c.args.Has("old") || !c.args.Has("new")) {
            c.err << at << ": material.replace needs --old and --new material lists\n";
            return false;
        }
        auto* replace = static_cast<MaterialReplace*>(s.extra[0]);
        // Cleared so that the pairs come from --old and --new alone, whatever lists the component
        // held before.
        replace->oldMaterials.clear();
        replace->newMaterials.clear();
        for (const char* key : {"old", "new"}) {
            for (const std::string& path : SplitPaths(c.args.Get(key))) {
                // Validity and existence are tested before Load, so a mistyped path ends in the
                // error line below, naming the option it came from.
                auto m = engine::Resources::IsValidPath(path, false) && engine::Resources::Exists<engine::gfx::Material>(path)
                             ? engine::Resources::Load<engine::gfx::Material>(path)
                             : nullptr;
                if (!m) {
                    c.err << at << ": no material \"" << path << "\" (--" << key << ")\n";
                    return false;
                }
                (key[0] == 'o' ? replace->oldMaterials : replace->newMaterials).push_back(m);
            }
        }
        // Old and new are paired by index: with --old A,B and --new C,D, A becomes C and B becomes
        // D. Unequal lengths would leave an entry without a partner.
        if (replace->oldMaterials.size() != replace->newMaterials.size()) {
            c.err << at << ": --old names " << replace->oldMaterials.size() << " materials and --new "
                  << replace->newMaterials.size() << "; each old one needs its new one\n";
            return false;
        }
        if (!Run(c, s)) return false;
        // Copies of the material lists, taken before Replace edits the live renderers. They tell
        // afterwards which renderers changed and supply the left side of the report. Results that
        // are not a MeshRenderer are left out.
        std::vector<std::pair<engine::MeshRenderer*, std::vector<std::shared_ptr<engine::gfx::Material>>>> before;
        for (const auto& r : s.selector->results)
            if (auto* mr = dynamic_cast<engine::MeshRenderer*>(r.Get())) before.emplace_back(mr, mr->sharedMaterials);
        replace->Replace();
        int changed = 0;
        for (const auto& [mr, old] : before) {
            // Compares the shared pointers slot by slot; an untouched renderer is neither written
            // nor reported, so it needs no node in the file.
            if (mr->sharedMaterials == old) continue;
            if (!WriteMaterials(c, mr->gameObject(), *mr)) return false;
            c.out << Document::PathOf(mr->gameObject()) << " " << MaterialList(old) << " -> "
                  << MaterialList(mr->sharedMaterials) << "\n";
            ++changed;
        }
        c.out << "material.replace: " << changed << " renderers changed\n";
        return true;
    }});

// Builds the "transform" value of a node from the local pose. Position is written in every case,
// "euler" only when there is a noticeable rotation, and "scale" when the caller asks for it.
json PoseJson(const engine::Transform* t, bool withScale) {
    auto num = [](float v) {
        // Rounds to four decimals to keep float noise out of the file: 1.23456 becomes 1.2346. A
        // whole result is written as an integer, 2.0 as 2, and a tiny negative such as -0.00001
        // becomes plain 0 instead of -0.0.
        const double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
        return r == 0 ? json(0) : (r == std::floor(r) && std::abs(r) < 1e9 ? json(static_cast<long long>(r)) : json(r));
    };
    auto vec = [&](engine::Vector3 v) { return json::array({num(v.x), num(v.y), num(v.z)}); };
    json tr = json::object();
    tr["position"] = vec(t->localPosition());
    const engine::Vector3 e = t->localEulerAngles();
    if (glm::length(e) >= 1e-4f) tr["euler"] = vec(e);
    if (withScale) tr["scale"] = vec(t->localScale());
    return tr;
}

const OperationRegistrar kSwap({
    "template.swap",
    std::string("--object PATH (--template PATH | --templates P1,P2) [--set usePrefabName=true] "
                "[--set ignoreLocalScale=true] ") + kSelectUsage,
    "puts an instance of the template (or of the listed template named like the object) in the place of each "
    "outermost selected object: same parent, place among its siblings, position, rotation and scale",
    true, [](Context& c) {
        Selection s;
        if (!Prepare(c, s, {}, {"SceneObjectPrefabReplace", "SceneObjectPrefabList"})) return false;
        const std::string at = Where(c) + Document::PathOf(s.object);
        auto* swap = static_cast<SceneObjectPrefabReplace*>(s.extra[0]);
        auto* list = static_cast<SceneObjectPrefabList*>(s.extra[1]);
        // Equal means both options were given or neither was; exactly one is required.
        if (c.args.Has("template") == c.args.Has("templates")) {
            c.err << at << ": template.swap needs --template PATH or --templates P1,P2\n";
            return false;
        }
        list->prefabs.clear();
        for (const std::string& path : SplitPaths(c.args.Has("template") ? c.args.Get("template") : c.args.Get("templates"))) {
            auto t = engine::Resources::IsValidPath(path, false) && engine::Resources::Exists<engine::Template>(path)
                         ? engine::Resources::Load<engine::Template>(path)
                         : nullptr;
            if (!t) {
                c.err << at << ": no template \"" << path << "\"\n";
                return false;
            }
            list->prefabs.push_back(t);
        }
        if (c.args.Has("template")) swap->targetPrefab = list->prefabs.front();
        else list->SortPrefabList();
        if (!Run(c, s)) return false;
        int swapped = 0;
        // Outermost objects only, because destroying an object takes its children with it, and a
        // selected child later in the list would then be gone.
        for (engine::GameObject* obj : SelectedObjects(c, s, /*outermostOnly=*/true)) {
            const std::string path = Document::PathOf(obj);
            const auto tpl = swap->targetPrefab ? swap->targetPrefab : list->GetPrefab(obj->name());
            // Only the lookup by name can come up empty for one object; that is reported and
            // skipped, not treated as a failure of the command.
            if (!tpl) {
                c.out << path << ": no template named " << obj->name() << ", left as it is\n";
                continue;
            }
            // The loop keeps reading swap and list, which are components, so the object that
            // carries them has to outlive it.
            if (obj == s.object) {
                c.err << at << ": the object carrying the tools cannot be swapped (use --scope below or a parent)\n";
                return false;
            }
            json* node = OwnNode(c, obj);
            if (!node) return false;
            engine::Transform* parent = obj->transform()->parent();
            // The refusals come before Instantiate, so a refused object leaves no stray copy in
            // the live scene.
            if (parent && parent->gameObject()->GetComponent<engine::Spline>()) {
                c.err << Where(c) << path << " is a point of a spline and keeps its place there\n";
                return false;
            }
            engine::GameObject* copy = engine::Instantiate(tpl);
            if (!copy) {
                c.err << at << ": template " << tpl->path() << " could not be built\n";
                return false;
            }
            // The template's own scale, read before CopyTransformInfo can overwrite it; it decides
            // below whether the node needs a "scale".
            const engine::Vector3 ownScale = copy->transform()->localScale();
            SceneObjectPrefabReplace::CopyTransformInfo(obj->transform(), copy->transform(), swap->usePrefabName,
                                                        swap->ignoreLocalScale);
            // The new node replaces the old one whole, so the components, children and overrides
            // written there go with it. A name is written only when the instance does not keep the
            // template's.
            json fresh = json::object();
            fresh["template"] = tpl->path();
            if (!swap->usePrefabName) fresh["name"] = copy->name();
            // Scale is left out when it equals the template's own: a template of scale 2 replacing
            // an object of scale 2 needs none, while an object of scale 3 gets its scale written.
            fresh["transform"] = PoseJson(copy->transform(), copy->transform()->localScale() != ownScale);
            *node = std::move(fresh);
            // Destroyed last, since the pose is copied from it; the report below uses the path
            // string taken at the top of the loop.
            engine::DestroyImmediate(obj);
            c.out << path << " -> " << tpl->path() << "\n";
            ++swapped;
        }
        c.out << "template.swap: " << swapped << " swapped\n";
        return true;
    }});

}  // namespace
}  // namespace author
