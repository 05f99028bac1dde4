/*
 * Turns template and scene JSON into live GameObjects with an explicit task stack instead of
 * recursion, so work can stop after an object and go on in a later call. AddTemplate and AddScene
 * push root tasks; Build pops a task, makes its object, pushes the children and queues component
 * fields and instance overrides; Finish applies those queues, fields first. A Scope travels with
 * tasks and jobs: it tells which tree references search and owns the JSON that the raw node
 * pointers point into. RefuseOversized belongs before Build, because a refusal empties the stack.
 */
#include "engine/scene/object_builder.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/scene/content_json.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"

namespace engine::detail {
namespace {

using json = nlohmann::json;

// Depth 0 is the file handed to the builder, so scopes of depth 0 to 16 are built. CountNode and
// Build must apply the same limit, or the planned count and the built count drift apart.
constexpr int kMaxNesting = 16;

// The file a part of the tree comes from, and what its references are relative to.
struct Scope {
    std::string file;
    Ref<GameObject> root;                   // a template's root object
    bool scene = false;                     // scene files: references start with a root's name
    // A list and not a map, because several roots of a scene may share a name; Resolve tries them
    // in the order they were built.
    std::vector<Ref<GameObject>> sceneRoots;
    int depth = 0;
    std::shared_ptr<const Template> tmpl;   // keeps the JSON alive
    // The same for a scene file: tasks and jobs hold plain pointers into this document, possibly
    // across many Build calls.
    std::shared_ptr<const json> doc;
};
using ScopePtr = std::shared_ptr<Scope>;

// One step of the build: either a node to make or, with endScope set, a marker that a nested
// instance is complete. The root of an instance has two sources, the template's node and the
// instance entry, and each keeps its own scope and path.
struct Task {
    bool endScope = false;
    const json* node = nullptr;
    const json* instance = nullptr;  // set on the root of a nested instance: the instance entry
    Ref<Transform> parent;
    // Tells "no parent wanted" from "the parent was destroyed since", as `parent` reads as null in
    // both cases.
    bool hasParent = false;
    bool builderRoot = false;        // one of the roots this builder makes
    ScopePtr scope;                  // where `node` was written
    ScopePtr outer;                  // where `instance` was written
    std::string parentPath;          // path of the parent in the file of `node`
    std::string outerParentPath;     // path of the parent in the file of `instance`
    ScopePtr nested;                 // endScope: the instance's scope
    std::string outerPath;           // endScope: the instance's path in the outer file
};

// Fields of one component, held back until Finish. `data` points into JSON that `scope` keeps
// alive.
struct FieldJob {
    Ref<Component> component;
    const json* data;
    ScopePtr scope;
    std::string path;
};

// The overrides of one nested instance. They need two scopes because the paths name objects inside
// the template, while the values were written in the file that instances it.
struct OverrideJob {
    const json* overrides;
    ScopePtr target;  // paths are relative to this scope's root
    ScopePtr values;  // references in values are relative to this one
    std::string path;
};

std::string Where(const Scope& s, const std::string& path) { return s.file + ", object \"" + path + "\""; }

// These paths serve log lines only; objects are looked up with FindBelow. A root has an empty
// parent path, so its path is just its name.
std::string ChildPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Keeps log lines short: a dump of more than 60 bytes becomes its first 57 plus three dots, 60 in
// all.
std::string Short(const json& j) {
    std::string s = j.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// Finds an object by a path relative to `root`. An empty path and "." mean the root itself, and
// "./Arm" is looked up as "Arm". A null root, as when a scope's root was not built or is gone,
// gives nullptr.
GameObject* FindBelow(GameObject* root, std::string path) {
    if (!root) return nullptr;
    while (path.rfind("./", 0) == 0) path.erase(0, 2);
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Turns a reference object into a pointer to a GameObject or, with "$component", to one of its
// components. On failure it gives nullopt and puts the reason in `err`, leaving the logging to the
// caller, who knows the field.
std::optional<Value> Resolve(const Scope& s, const json& ref, std::string* err) {
    auto fail = [&](std::string text) -> std::optional<Value> {
        if (err) *err = std::move(text);
        return std::nullopt;
    };
    // The caller must pass an object that holds "$ref": operator[] on a const json cannot insert a
    // missing key.
    const json& p = ref["$ref"];
    if (!p.is_string()) return fail("\"$ref\" must be a path string, got " + Short(p));
    for (auto it = ref.begin(); it != ref.end(); ++it)
        if (it.key() != "$ref" && it.key() != "$component") return fail("unknown key \"" + it.key() + "\" in a reference");
    std::string path = p.get<std::string>();
    GameObject* go = nullptr;
    if (s.scene) {
        while (path.rfind("./", 0) == 0) path.erase(0, 2);
        // For a scene the first part picks the root: "Car/Body/Door" gives `first` "Car" and
        // `rest` "Body/Door". Plain "Car" leaves `rest` empty, which FindBelow takes as the root
        // itself.
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        for (const auto& r : s.sceneRoots) {
            GameObject* root = r.Get();
            if (!root || root->name() != first) continue;
            // A root with the right name but without the rest of the path does not end the search;
            // with two roots "A", "A/B" is found under the second if only that one has a "B".
            if ((go = FindBelow(root, rest))) break;
        }
        if (first.empty()) return fail("a reference in a scene starts with a root object's name");
    } else {
        go = FindBelow(s.root.Get(), path);
    }
    if (!go) return fail("reference \"" + p.get<std::string>() + "\" names no object");
    auto c = ref.find("$component");
    if (c == ref.end()) return Value(static_cast<Object*>(go));
    if (!c->is_string()) return fail("\"$component\" must be a type name");
    const auto& type = c->get_ref<const std::string&>();
    // An unknown type is reported apart from a component the object lacks, so a misspelt name
    // shows up as such.
    if (!TypeRegistry::Find(type)) return fail("reference to unknown component type \"" + type + "\"");
    Component* comp = go->GetComponent(type);
    if (!comp) return fail("object \"" + p.get<std::string>() + "\" has no " + type);
    return Value(static_cast<Object*>(comp));
}

// A FieldInfo that carries only a kind, enough for content::FieldValue to parse a pose value. It
// has no setter, so SetField must not be given one.
FieldInfo VectorField(FieldKind k) {
    FieldInfo f;
    f.kind = k;
    return f;
}

bool IsOneOf(const std::string& k, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (k == key) return true;
    return false;
}

}  // namespace

// State kept between calls, so that a build can be done in slices.
struct ObjectBuilder::Impl {
    bool staged = false;
    std::vector<Task> stack;
    std::vector<FieldJob> fields;
    std::vector<OverrideJob> overrides;
    // Filled only in staged builds, in step with roots_: entry i belongs to roots_[i].
    std::vector<bool> stagedActive;  // per root: its own active flag
    // -1 means not counted yet, or that the plan has grown since the last count.
    int planned = -1;
    std::vector<std::pair<const json*, int>> plannedRoots;  // root nodes to count, with their nesting depth

    // Converts one JSON value to the field's type and stores it. A failure is logged and the field
    // keeps the value it had, so one bad entry does not stop the rest of the build.
    void SetField(Component& c, const std::string& key, const json& v, const Scope& s, const std::string& path) {
        const std::string label = c.GetType().name() + "." + key;
        const FieldInfo* f = c.GetType().FindField(key);
        if (!f) {
            LogError(Where(s, path) + ": unknown field \"" + label + "\"; skipped");
            return;
        }
        std::string err;
        std::vector<std::string> skipped;
        // References are resolved in the scope the value was written in, which for an override is
        // the instancing file and not the template. The lambda holds `s` by reference and must not
        // outlive this call.
        content::RefResolver refs = [&s](const json& r, std::string* e) { return Resolve(s, r, e); };
        auto val = content::FieldValue(v, *f, refs, &err, &skipped);
        // Skipped parts are reported even when the conversion as a whole succeeds and the field is
        // set below.
        for (const auto& sk : skipped) LogError(Where(s, path) + ": field \"" + label + "\": " + sk + "; call skipped");
        if (!val) {
            LogError(Where(s, path) + ": field \"" + label + "\": " + err + "; skipped");
            return;
        }
        if (!f->set(c, *val, &err)) LogError(Where(s, path) + ": field \"" + label + "\": " + err + "; skipped");
    }

    // Applies only the keys that are present, so a second call with an instance's pose changes
    // just what that instance gives.
    void SetPose(Transform& t, const json& pose, const Scope& s, const std::string& path) {
        if (!pose.is_object()) {
            LogError(Where(s, path) + ": \"transform\" must be an object; skipped");
            return;
        }
        static const FieldInfo vec3 = VectorField(FieldKind::Vector3);
        static const FieldInfo quat = VectorField(FieldKind::Quaternion);
        // nlohmann::json goes through object keys in sorted order, so "euler" comes before
        // "rotation"; when both are given, "rotation" is set last and wins.
        for (auto it = pose.begin(); it != pose.end(); ++it) {
            const std::string& k = it.key();
            std::string err;
            const bool rotation = k == "rotation";
            if (!IsOneOf(k, {"position", "euler", "rotation", "scale"})) {
                LogError(Where(s, path) + ": unknown transform key \"" + k + "\"; skipped");
                continue;
            }
            auto v = content::FieldValue(it.value(), rotation ? quat : vec3, {}, &err);
            if (!v) {
                LogError(Where(s, path) + ": transform \"" + k + "\": " + err + "; skipped");
                continue;
            }
            if (k == "position") t.SetLocalPosition(*v->ToVector3());
            else if (k == "euler") t.SetLocalEulerAngles(*v->ToVector3());
            else if (k == "scale") t.SetLocalScale(*v->ToVector3());
            else t.SetLocalRotation(*v->ToQuaternion());
        }
    }

    // Adds the component now but only queues its fields, since they may refer to objects that are
    // not built yet.
    void AddComponentFrom(GameObject& go, const json& c, const ScopePtr& scope, const std::string& path) {
        // find is called only on an object; for other JSON the iterator is set to end and the next
        // check reports it.
        auto t = c.is_object() ? c.find(content::ComponentTypeKey(c)) : c.end();
        if (!c.is_object() || t == c.end() || !t->is_string()) {
            LogError(Where(*scope, path) + ": a component needs a \"type\", got " + Short(c) + "; skipped");
            return;
        }
        const auto& type = t->get_ref<const std::string&>();
        const TypeInfo* info = TypeRegistry::Find(type);
        if (!info) {
            LogError(Where(*scope, path) + ": unknown component type \"" + type + "\"; skipped");
            return;
        }
        Component* comp = nullptr;
        // An object has its transform from creation, so a transform entry adds no component; its
        // fields go to the existing one. A "RectTransform" entry on an object with a plain
        // Transform is refused below.
        if (info->IsA(Transform::StaticType())) {
            comp = go.transform();  // fields of the object's own transform
            if (!go.transform()->GetType().IsA(*info)) {
                LogError(Where(*scope, path) + ": the object's transform is not a " + type + "; skipped");
                return;
            }
        } else if (!info->CanCreate()) {
            LogError(Where(*scope, path) + ": component type \"" + type + "\" cannot be created; skipped");
            return;
        } else {
            comp = go.AddComponent(info->Create());
        }
        // `&c` stays valid until Finish because the job holds the scope, which owns the document.
        if (comp) fields.push_back({Ref<Component>(comp), &c, scope, path});
    }

    // Counts the objects of n and below, saturating at kMaxBuiltObjects + 1. A template's count is kept per nesting
    // depth, so a tree that instances the same template many times (exponentially, even) is counted quickly.
    std::map<std::pair<const json*, int>, int> counted;
    // `depth` grows on entering a template, not on going down to children. An instance entry adds
    // no object of its own, since the template's root takes its place: a template of 3 objects
    // instanced with 2 plain extra children counts 3 + 2 = 5.
    int CountNode(const json& n, int depth) {
        if (!n.is_object() || depth > kMaxNesting) return 0;
        constexpr int kFull = kMaxBuiltObjects + 1;
        int count = 0;
        if (auto t = n.find("template"); t != n.end() && t->is_string()) {
            const auto& p = t->get_ref<const std::string&>();
            // Asks for the file first because this lookup is silent. Load would log a missing
            // template here, and Build reports it later with the place it is used.
            if (!Resources::FindFileFor(typeid(Template), p)) return 0;
            auto tmpl = Resources::Load<Template>(p);
            if (!tmpl) return 0;
            // The depth is part of the key because the same template counts fewer objects close to
            // the nesting limit, where its inner instances are cut off.
            const auto key = std::make_pair(&tmpl->root(), depth + 1);
            auto known = counted.find(key);
            if (known == counted.end()) {
                counted[key] = 0;  // a template met again while it is being counted adds nothing more
                const int c = CountNode(tmpl->root(), depth + 1);
                known = counted.insert_or_assign(key, c).first;
            }
            count = known->second;
        } else {
            count = 1;
        }
        if (auto ch = n.find("children"); ch != n.end() && ch->is_array())
            for (const auto& c : *ch) {
                if (count >= kFull) break;
                // Both terms are at most 20001, so the sum cannot overflow an int before it is
                // capped again.
                count = std::min(kFull, count + CountNode(c, depth));
            }
        return count;
    }
};

ObjectBuilder::ObjectBuilder(bool staged) : impl_(std::make_unique<Impl>()) { impl_->staged = staged; }
ObjectBuilder::~ObjectBuilder() = default;

// Plans nothing for a null template. The scope keeps the template alive until the tasks and jobs
// made from it are done.
void ObjectBuilder::AddTemplate(std::shared_ptr<const Template> t, Transform* parent) {
    if (!t) return;
    auto scope = std::make_shared<Scope>();
    scope->file = t->file();
    scope->tmpl = t;
    Task task;
    task.node = &t->root();
    task.parent = parent;
    task.hasParent = parent != nullptr;
    task.builderRoot = true;
    task.scope = scope;
    impl_->stack.push_back(std::move(task));
    impl_->plannedRoots.emplace_back(&t->root(), 0);
    // The old count no longer covers the plan, so the next PlannedCount counts afresh.
    impl_->planned = -1;
}

// A document without an "objects" list leaves the plan as it was. All roots share one scope, which
// is what lets a reference in one root reach another.
void ObjectBuilder::AddScene(std::shared_ptr<const json> doc, std::string file) {
    if (!doc) return;
    auto scope = std::make_shared<Scope>();
    scope->file = std::move(file);
    scope->scene = true;
    scope->doc = doc;
    auto objs = doc->find("objects");
    if (objs == doc->end() || !objs->is_array()) return;
    // Pushed from last to first, so that the first object in the file is on top of the stack and
    // is built first. An empty list does not enter the loop.
    for (size_t i = objs->size(); i-- > 0;) {
        Task task;
        task.node = &(*objs)[i];
        task.builderRoot = true;
        task.scope = scope;
        impl_->stack.push_back(std::move(task));
        impl_->plannedRoots.emplace_back(&(*objs)[i], 0);
    }
    impl_->planned = -1;
}

// Counting loads the nested templates through Resources, so the first call after a change of plan
// can read files.
int ObjectBuilder::PlannedCount() {
    if (impl_->planned < 0) {
        int total = 0;
        for (auto& [node, depth] : impl_->plannedRoots) {
            total = std::min(kMaxBuiltObjects + 1, total + impl_->CountNode(*node, depth));
            if (total > kMaxBuiltObjects) break;
        }
        // The keys are addresses of JSON nodes, which mean nothing once a template has been
        // unloaded.
        impl_->counted.clear();
        impl_->planned = total;
    }
    return impl_->planned;
}

bool ObjectBuilder::RefuseOversized(const std::string& what) {
    if (PlannedCount() <= kMaxBuiltObjects) return false;
    LogError(what + " would build more than " + std::to_string(kMaxBuiltObjects) +
             " objects (a template that instances itself?); refused");
    // With the stack empty a later Build makes nothing and returns true, so callers must go by
    // this function's result. `planned` keeps its value, so asking again refuses again.
    impl_->stack.clear();
    impl_->plannedRoots.clear();
    return true;
}

// The budget counts objects made, not tasks: end markers, skipped nodes and the step that opens a
// nested instance cost nothing.
bool ObjectBuilder::Build(int budget) {
    Impl& m = *impl_;
    int made = 0;
    while (!m.stack.empty() && (budget < 0 || made < budget)) {
        // built_ runs on over all slices, while `made` starts from zero in each call.
        if (built_ >= kMaxBuiltObjects) {
            // The plan's count and the build differ only when files change in between; the cap still holds.
            LogError(m.stack.back().scope->file + ": more than " + std::to_string(kMaxBuiltObjects) +
                     " objects; the rest is not built");
            m.stack.clear();
            break;
        }
        // Taken off the stack before any push below, since a push may move the vector's storage.
        Task task = std::move(m.stack.back());
        m.stack.pop_back();
        const Scope& scope = *task.scope;

        // The marker lies under the instance's root, so it is popped after that whole subtree.
        // Markers of inner instances come up first and queue their overrides first; those of the
        // outer instance are applied later and win.
        if (task.endScope) {
            if (auto o = task.instance->find("overrides"); o != task.instance->end()) {
                if (o->is_object()) m.overrides.push_back({&*o, task.nested, task.scope, task.outerPath});
                else LogError(Where(scope, task.outerPath) + ": \"overrides\" must be an object; skipped");
            }
            continue;
        }

        const json& n = *task.node;
        if (!n.is_object()) {
            LogError(scope.file + ": an object under \"" + task.parentPath + "\" is not a JSON object; skipped");
            continue;
        }
        if (task.hasParent && !task.parent.Get()) continue;  // its parent is gone

        // A nested instance: build the template's root in its own scope, then queue its overrides.
        auto tmplKey = n.find("template");
        // A task with `instance` set is already the root of an opened template; without this test
        // a "template" key in that root would open another one.
        if (tmplKey != n.end() && !task.instance) {
            const std::string shownName = n.contains("name") && n["name"].is_string() ? n["name"].get<std::string>()
                                                                                       : std::string("?");
            if (!tmplKey->is_string()) {
                LogError(Where(scope, ChildPath(task.parentPath, shownName)) + ": \"template\" must be a path; skipped");
                continue;
            }
            const auto& tpath = tmplKey->get_ref<const std::string&>();
            // A scope of depth 16 may still build its own objects but may not open another
            // template, which ends a cycle of templates.
            if (scope.depth >= kMaxNesting) {
                LogError(Where(scope, ChildPath(task.parentPath, shownName)) + ": templates nest deeper than " +
                         std::to_string(kMaxNesting) + " (a cycle?); \"" + tpath + "\" skipped");
                continue;
            }
            auto tmpl = Resources::Load<Template>(tpath);
            if (!tmpl) {
                LogError(Where(scope, ChildPath(task.parentPath, shownName)) + ": template \"" + EscapeControl(tpath) +
                         "\" not found; skipped");
                continue;
            }
            auto nested = std::make_shared<Scope>();
            nested->file = tmpl->file();
            nested->tmpl = tmpl;
            nested->depth = scope.depth + 1;
            const std::string instName = n.contains("name") && n["name"].is_string() ? n["name"].get<std::string>()
                                                                                      : tmpl->name();
            Task end;
            end.endScope = true;
            end.instance = &n;
            end.scope = task.scope;
            end.nested = nested;
            end.outerPath = ChildPath(task.parentPath, instName);
            // The copy keeps the parent and builderRoot, so an instance that stands at the top of
            // a scene still counts as one of the builder's roots.
            Task root = task;
            root.node = &tmpl->root();
            root.instance = &n;
            root.outer = task.scope;
            root.scope = nested;
            root.outerParentPath = task.parentPath;
            // Paths in the template's own file start at its root; the outer path is kept apart in
            // outerParentPath.
            root.parentPath.clear();
            // The order matters: the marker goes in first, so that the root and its descendants,
            // pushed above it, are finished before it.
            m.stack.push_back(std::move(end));
            m.stack.push_back(std::move(root));
            continue;
        }
        if (tmplKey != n.end()) {
            LogError(scope.file + ": a template's root cannot itself be an instance of another template; \"template\" ignored");
        }

        const json* inst = task.instance;
        // The instance's value replaces the template root's value whole. For an ordinary node
        // `inst` is null and only the node is asked.
        auto pick = [&](const char* key) -> const json* {
            if (inst)
                if (auto it = inst->find(key); it != inst->end()) return &*it;
            if (auto it = n.find(key); it != n.end()) return &*it;
            return nullptr;
        };
        // The first object of a template scope falls back to the template's name; others without a
        // name become "GameObject".
        std::string name = scope.tmpl && !scope.root.Get() ? scope.tmpl->name() : std::string("GameObject");
        if (const json* nm = pick("name")) {
            if (nm->is_string()) name = nm->get<std::string>();
            else LogError(Where(scope, ChildPath(task.parentPath, name)) + ": \"name\" must be a string");
        }
        const std::string path = ChildPath(task.parentPath, name);
        const std::string outerPath = inst ? ChildPath(task.outerParentPath, name) : path;

        for (auto it = n.begin(); it != n.end(); ++it)
            if (!IsOneOf(it.key(), {"name", "active", "tag", "layer", "transform", "rect", "components", "children",
                                    "template", "overrides", "$comment"}))
                LogError(Where(scope, path) + ": unknown key \"" + it.key() + "\"; skipped");

        // The transform: a RectTransform for UI objects (those with a "rect").
        const json* rect = pick("rect");
        // Chosen before the object is made, because CreateInternal takes ownership of the
        // transform.
        std::unique_ptr<Transform> tr;
        if (rect) {
            const TypeInfo* rt = TypeRegistry::Find("RectTransform");
            if (rt && rt->CanCreate()) {
                std::unique_ptr<Component> c = rt->Create();
                // Ownership moves only once the cast shows it is a Transform; otherwise `c`
                // destroys what was created.
                if (dynamic_cast<Transform*>(c.get())) tr.reset(static_cast<Transform*>(c.release()));
            }
            if (!tr)
                LogErrorLimited("scene.recttransform", Where(scope, path) +
                                                           ": RectTransform is not registered; the object gets a plain Transform");
        }
        if (!tr) tr = std::make_unique<Transform>();
        GameObject* go = GameObject::CreateInternal(name, task.parent.Get(), std::move(tr));
        // The children are pushed further down, so a node that yields no object drops its whole
        // subtree.
        if (!go) continue;
        ++made;
        ++built_;
        created_.emplace_back(go);
        if (task.builderRoot) {
            roots_.emplace_back(go);
            if (m.staged) {
                go->SetActive(false);
                // Assumes active until the node says otherwise; the "active" key below changes
                // this entry, not the object, so the root stays inactive during the build.
                m.stagedActive.push_back(true);
            }
            // An instance at the top of a scene is entered in the scene's scope, not in the
            // template's, so that references written in the scene can find it by name.
            const ScopePtr& owner = task.instance ? task.outer : task.scope;
            if (owner->scene) owner->sceneRoots.emplace_back(go);
        }
        // A root task is popped before its children exist, so the first object made in a template
        // scope is its root.
        if (!scope.scene && !scope.root.Get()) task.scope->root = go;

        if (const json* a = pick("active")) {
            if (!a->is_boolean()) LogError(Where(scope, path) + ": \"active\" must be true or false");
            else if (!a->get<bool>()) {
                if (task.builderRoot && m.staged) m.stagedActive.back() = false;
                else go->SetActive(false);
            }
        }
        if (const json* t = pick("tag")) {
            if (t->is_string()) go->SetTag(t->get<std::string>());
            else LogError(Where(scope, path) + ": \"tag\" must be a string");
        }
        if (const json* l = pick("layer")) {
            // Names and whole numbers are both taken. A value of another type leaves -1 and ends
            // in the same error as a number outside 0 to 31.
            int layer = -1;
            if (l->is_string()) layer = Layers::NameToLayer(l->get<std::string>());
            else if (l->is_number_integer()) layer = l->get<int>();
            if (layer < 0 || layer > 31) LogError(Where(scope, path) + ": unknown layer " + Short(*l));
            else go->SetLayer(layer);
        }
        // Pose and rect: the template's keys, then those the instance gives.
        for (const json* owner : {&n, inst}) {
            // Merged key by key, unlike the values from pick: a template with position (1,0,0) and
            // scale (2,2,2), instanced with position (5,0,0), ends at (5,0,0) and keeps its scale.
            if (!owner) continue;
            const Scope& s = owner == inst ? *task.outer : scope;
            const std::string& p = owner == inst ? outerPath : path;
            if (auto pose = owner->find("transform"); pose != owner->end()) m.SetPose(*go->transform(), *pose, s, p);
            auto r = owner->find("rect");
            if (r == owner->end() || go->transform()->GetType().name() == "Transform") continue;
            // Rect fields are set at once and not in Finish, so a reference in them can reach only
            // objects built so far.
            if (!r->is_object()) LogError(Where(s, p) + ": \"rect\" must be an object");
            else
                for (auto it = r->begin(); it != r->end(); ++it) m.SetField(*go->transform(), it.key(), it.value(), s, p);
        }

        auto components = [&](const json* owner, const ScopePtr& s, const std::string& p) {
            if (!owner) return;
            auto cs = owner->find("components");
            if (cs == owner->end()) return;
            if (!cs->is_array()) {
                LogError(Where(*s, p) + ": \"components\" must be a list");
                return;
            }
            for (const auto& c : *cs) m.AddComponentFrom(*go, c, s, p);
        };
        // The template's entries are queued before the instance's, so when both give fields for
        // the object's transform, the instance's values are set last.
        components(&n, task.scope, path);
        components(inst, task.outer, outerPath);

        // Children: the template's first, then those the instance adds; pushed in reverse so the first is built first.
        std::vector<Task> kids;
        auto children = [&](const json* owner, const ScopePtr& s, const std::string& p) {
            if (!owner) return;
            auto ch = owner->find("children");
            if (ch == owner->end()) return;
            if (!ch->is_array()) {
                LogError(Where(*s, p) + ": \"children\" must be a list");
                return;
            }
            for (const auto& c : *ch) {
                Task k;
                k.node = &c;
                k.parent = go->transform();
                k.hasParent = true;
                // A child keeps the scope of the file that lists it: children added by an instance
                // resolve references in the outer file, not in the template.
                k.scope = s;
                k.parentPath = p;
                kids.push_back(std::move(k));
            }
        };
        children(&n, task.scope, path);
        children(inst, task.outer, outerPath);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) m.stack.push_back(std::move(*it));
    }
    // False can also mean that only end markers are left: if the last object of a nested instance
    // uses up the budget, one more call is needed to queue its overrides.
    return m.stack.empty();
}

// Fields run before overrides, so an override replaces the value that the template gave. Both wait
// for the whole tree, because references are resolved here.
void ObjectBuilder::Finish() {
    Impl& m = *impl_;
    for (auto& job : m.fields) {
        Component* c = job.component.Get();
        // The component may have been destroyed between two slices of the build.
        if (!c) continue;
        for (auto it = job.data->begin(); it != job.data->end(); ++it)
            if (it.key() != content::ComponentTypeKey(*job.data)) m.SetField(*c, it.key(), it.value(), *job.scope, job.path);
    }
    for (auto& job : m.overrides) {
        for (auto entry = job.overrides->begin(); entry != job.overrides->end(); ++entry) {
            // For log lines: with job.path "Car", the entry "Body/Door" gives "Car/Body/Door", and
            // "." gives "Car".
            const std::string where = job.path + (entry.key().empty() || entry.key() == "." ? "" : "/" + entry.key());
            GameObject* target = FindBelow(job.target->root.Get(), entry.key());
            if (!target) {
                LogError(Where(*job.values, job.path) + ": override target \"" + entry.key() + "\" not found; skipped");
                continue;
            }
            if (!entry.value().is_object()) {
                LogError(Where(*job.values, where) + ": an override is an object of \"Type.field\": value; skipped");
                continue;
            }
            for (auto it = entry.value().begin(); it != entry.value().end(); ++it) {
                const std::string& key = it.key();
                const json& v = it.value();
                // The first dot splits the key: "Light.color" is field "color" of type "Light". A
                // key without a dot names a property of the object itself.
                const size_t dot = key.find('.');
                if (dot == std::string::npos) {
                    if (key == "active" && v.is_boolean()) {
                        auto r = std::find(roots_.begin(), roots_.end(), Ref<GameObject>(target));
                        // A staged root must stay inactive until ActivateStaged, so its flag is
                        // stored at the root's index in roots_ instead of being set.
                        if (m.staged && r != roots_.end()) m.stagedActive[static_cast<size_t>(r - roots_.begin())] = v.get<bool>();
                        else target->SetActive(v.get<bool>());
                    } else if (key == "name" && v.is_string()) {
                        // Takes effect at once, so overrides applied later must use the new name.
                        // References in component fields were resolved above and are not affected.
                        target->SetName(v.get<std::string>());
                    } else if (key == "tag" && v.is_string()) {
                        target->SetTag(v.get<std::string>());
                    } else if (key == "layer" && v.is_string() && Layers::NameToLayer(v.get<std::string>()) >= 0) {
                        target->SetLayer(Layers::NameToLayer(v.get<std::string>()));
                    } else {
                        LogError(Where(*job.values, where) + ": bad override \"" + key + "\" (use \"Type.field\", or active, name, tag, layer); skipped");
                    }
                    continue;
                }
                const std::string type = key.substr(0, dot);
                if (!TypeRegistry::Find(type)) {
                    LogError(Where(*job.values, where) + ": override of unknown component type \"" + type + "\"; skipped");
                    continue;
                }
                Component* c = target->GetComponent(type);
                if (!c) {
                    LogError(Where(*job.values, where) + ": override of " + type + ", which the object does not have; skipped");
                    continue;
                }
                // The value's references belong to the file that wrote the override, hence
                // `values` and not `target`.
                m.SetField(*c, key.substr(dot + 1), v, *job.values, where);
            }
        }
    }
    // Also lets go of the scopes the jobs held, and with them their share in the JSON documents.
    m.fields.clear();
    m.overrides.clear();
}

// The roots get their flags before any object is queued. In a build that is not staged
// stagedActive is empty, so no flag changes. Objects destroyed meanwhile are passed over, and
// without a current engine nothing is queued.
void ObjectBuilder::ActivateStaged() {
    Impl& m = *impl_;
    for (size_t i = 0; i < roots_.size(); ++i)
        if (GameObject* r = roots_[i].Get(); r && i < m.stagedActive.size()) r->SetActive(m.stagedActive[i]);
    Engine* e = Engine::Current();
    if (!e) return;
    for (auto& r : created_)
        if (GameObject* go = r.Get()) e->OnObjectCreated(go);
}

}  // namespace engine::detail
