/*
 * Lets a tool edit a scene or template file through live objects while keeping the file's own
 * JSON. Open parses the text, builds the objects and has Pair tag the JSON nodes with indexes into
 * nodes_, which links the two sides. The setters change the JSON, not the live objects. Text works
 * on a copy: WriteBack drops child nodes whose object was destroyed and rebuilds the children of
 * splines from the live ones, then the tags are removed and Pretty lays out what Save writes.
 * Other changes to live objects reach the file through the setters.
 */
#include "tools/author/author_document.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/json_read.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/scene/object_builder.h"
#include "engine/scene/template.h"
#include "engine/spline/spline.h"

namespace author {

using json = nlohmann::ordered_json;

// A live object made from a node of the document; the node carries its index as "$paired" while the document is
// open (stripped from what is saved).
struct Document::Node {
    engine::Ref<engine::GameObject> obj;
    // Kept for comparing identity. Check obj first, which empties on destruction: the same address
    // may by then belong to a new object.
    const engine::GameObject* raw = nullptr;
};

namespace {

// Rounds to four decimals so float noise stays out of the file: 0.1f, which widens to
// 0.10000000149, becomes 0.1, and -0.00001 becomes 0.
double Tidy(float v) {
    const double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r;  // no "-0"
}

json Num(float v) {
    const double r = Tidy(v);
    // Whole values are written as integers, 2 rather than 2.0; the 1e9 limit keeps the cast well
    // inside long long.
    if (std::abs(r) < 1e9 && r == std::floor(r)) return static_cast<long long>(r);
    return r;
}

json Vec(engine::Vector3 v) { return json::array({Num(v.x), Num(v.y), Num(v.z)}); }

// The control point's transform as content writes it.
void WritePose(json& node, const engine::Transform* t) {
    json& tr = node["transform"];
    if (!tr.is_object()) tr = json::object();
    tr["position"] = Vec(t->localPosition());
    const engine::Vector3 e = t->localEulerAngles();
    const bool identity = t->localRotation() == engine::Quaternion(1, 0, 0, 0) ||
                          glm::length(e) < 1e-4f;
    if (identity) tr.erase("euler");
    else tr["euler"] = Vec(e);
}

}  // namespace

Document::Document() : json_(std::make_unique<json>()) {}
// The built objects live as long as the document; roots an operation has already destroyed have
// empty references and are skipped.
Document::~Document() {
    for (auto& r : roots_) {
        if (r) engine::DestroyImmediate(r.Get());
    }
}

// The checks come before BeginConstruction and Build, so a refused file is not built. The text
// given to error starts with the file's path.
std::unique_ptr<Document> Document::Open(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = file.string() + ": " + why;
        return nullptr;
    };
    engine::Engine* e = engine::Engine::Current();
    if (!e) return fail("no running engine");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::unique_ptr<Document> doc(new Document());
    doc->file_ = file;
    const std::string name = file.filename().string();
    // The suffix has 14 characters, so a name needs something in front of it: door.template.json
    // is a template, a bare .template.json is read as a scene.
    doc->isTemplate_ = name.size() > 14 && name.ends_with(".template.json");
    std::string why;
    if (!engine::ParseJsonBounded(text, *doc->json_, &why)) return fail(why);
    engine::detail::ObjectBuilder b(false);
    if (doc->isTemplate_) {
        auto t = engine::Template::Parse(text, file.stem().stem().string(), file.string());
        if (!t) return fail("is not a valid template");
        b.AddTemplate(t, nullptr);
    } else {
        if (!doc->json_->is_object() || !doc->json_->contains("objects") || !(*doc->json_)["objects"].is_array())
            return fail("a scene file needs an \"objects\" list");
        // Parsed a second time because json_ is an ordered type that keeps the file's key order
        // for saving, while the builder takes the plain type.
        auto plain = std::make_shared<nlohmann::json>();
        if (!engine::ParseJsonBounded(text, *plain, &why)) return fail(why);
        b.AddScene(plain, file.string());
    }
    if (b.RefuseOversized("Authoring " + file.string())) return fail("holds too many objects");
    e->BeginConstruction();
    b.Build(-1);
    b.Finish();
    e->EndConstruction();
    for (const auto& r : b.roots()) doc->roots_.push_back(r);
    if (doc->isTemplate_) {
        json& root = doc->json_->contains("root") ? (*doc->json_)["root"] : *doc->json_;
        if (!doc->roots_.empty()) doc->Pair(root, doc->roots_.front().Get());
    } else {
        json& objects = (*doc->json_)["objects"];
        // Nodes and roots are matched by position, so this has to happen right after the build,
        // before an operation adds, removes or reorders objects.
        for (size_t i = 0; i < objects.size() && i < doc->roots_.size(); ++i) doc->Pair(objects[i], doc->roots_[i].Get());
    }
    return doc;
}

// Tags run depth first: the first root gets 0, its first child 1, that child's first child 2. The
// tag is the index in nodes_, so entries must keep their place while the document is open. A null
// object or a non-object node leaves its whole subtree untagged.
void Document::Pair(json& node, engine::GameObject* obj) {
    if (!obj || !node.is_object()) return;
    auto n = std::make_unique<Node>();
    n->obj = obj;
    n->raw = obj;
    node["$paired"] = nodes_.size();
    nodes_.push_back(std::move(n));
    if (node.contains("template")) return;  // an instance: its inside belongs to its template
    if (!node.contains("children") || !node["children"].is_array()) return;
    json& children = node["children"];
    const auto& live = obj->transform()->children();
    for (size_t i = 0; i < children.size() && i < live.size(); ++i) Pair(children[i], live[i]->gameObject());
}

// Null for nodes without a tag, such as new ones put in by SetChildren; this differs from a paired
// node whose object is destroyed.
Document::Node* Document::NodeOf(const json& node) const {
    if (!node.is_object() || !node.contains("$paired")) return nullptr;
    const auto id = node["$paired"].get<size_t>();
    return id < nodes_.size() ? nodes_[id].get() : nullptr;
}

namespace {

// Searches depth first through the values of objects and arrays alike. The pointer is good until
// the tree changes: adding a key or entry may move its neighbours in memory.
json* FindNode(json& j, size_t id) {
    if (j.is_object()) {
        if (j.contains("$paired") && j["$paired"].get<size_t>() == id) return &j;
        for (auto& item : j.items()) {
            if (json* f = FindNode(item.value(), id)) return f;
        }
    } else if (j.is_array()) {
        for (json& v : j) {
            if (json* f = FindNode(v, id)) return f;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<engine::GameObject*> Document::Roots() const {
    std::vector<engine::GameObject*> out;
    for (const auto& r : roots_) {
        if (r) out.push_back(r.Get());
    }
    return out;
}

// For "A/B/C" a root named A is asked for "B/C". Roots may share a name, so the search moves on to
// the next one when the rest is not found under the first.
engine::GameObject* Document::Find(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (engine::GameObject* r : Roots()) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        if (engine::Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

std::string Document::PathOf(const engine::GameObject* obj) {
    if (!obj) return "";
    std::string path = obj->name();
    for (engine::Transform* t = obj->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

bool Document::SetField(const engine::GameObject* obj, const std::string& type, const std::string& field,
                        const std::string& jsonValue) {
    size_t id = nodes_.size();
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i]->obj && nodes_[i]->raw == obj) id = i;
    }
    json* node = id < nodes_.size() ? FindNode(*json_, id) : nullptr;
    if (!node || !node->contains("components")) return false;
    json value;
    // Text that is not valid JSON is stored as a string: Door becomes "Door", while 3 and true
    // become a number and a boolean. To store 3 as a string, pass it with its quotes.
    if (!engine::ParseJsonBounded(jsonValue, value, nullptr)) value = jsonValue;
    for (json& c : (*node)["components"]) {
        const char* key = c.contains("$type") ? "$type" : "type";
        if (c.value(key, std::string()) == type) {
            c[field] = value;
            return true;
        }
    }
    return false;
}

bool Document::SetPose(const engine::GameObject* obj) {
    size_t id = nodes_.size();
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i]->obj && nodes_[i]->raw == obj) id = i;
    json* node = id < nodes_.size() ? FindNode(*json_, id) : nullptr;
    if (!node) return false;
    const engine::Transform* t = obj->transform();
    // Scene objects keep a "transform" (UI objects a "rect", whose anchored place is not a pose: refused).
    if (node->contains("rect")) return false;
    WritePose(*node, t);
    json& tr = (*node)["transform"];
    tr.erase("rotation");  // the pose's rotation is its "euler" now
    // A scale of 1 is left out of the file, so an old value has to be erased.
    if (t->localScale() != engine::Vector3(1, 1, 1)) tr["scale"] = Vec(t->localScale());
    else tr.erase("scale");
    return true;
}

// Merges into the component's entry: keys in fields are set, others stay. A missing list or entry
// is created, where SetField returns false. With several components of one type the last is
// changed, where SetField takes the first.
bool Document::SetComponentFields(const engine::GameObject* obj, const std::string& type, const json& fields) {
    size_t id = nodes_.size();
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i]->obj && nodes_[i]->raw == obj) id = i;
    json* node = id < nodes_.size() ? FindNode(*json_, id) : nullptr;
    if (!node) return false;
    json& comps = (*node)["components"];
    if (!comps.is_array()) comps = json::array();
    json* entry = nullptr;
    for (json& c : comps) {
        const char* key = c.contains("$type") ? "$type" : "type";
        if (c.value(key, std::string()) == type) entry = &c;
    }
    if (!entry) {
        comps.push_back(json{{"type", type}});
        entry = &comps.back();
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) (*entry)[it.key()] = it.value();
    return true;
}

// The live children stay as they are, but their old nodes leave the JSON together with their tags,
// so later setter calls for them find nothing.
bool Document::SetChildren(const engine::GameObject* obj, const std::string& jsonArray) {
    size_t id = nodes_.size();
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i]->obj && nodes_[i]->raw == obj) id = i;
    }
    json* node = id < nodes_.size() ? FindNode(*json_, id) : nullptr;
    json value;
    if (!node || !engine::ParseJsonBounded(jsonArray, value, nullptr) || !value.is_array()) return false;
    (*node)["children"] = std::move(value);
    return true;
}

json* Document::NodeFor(const engine::GameObject* obj) {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i]->obj && nodes_[i]->raw == obj) return FindNode(*json_, i);
    }
    return nullptr;
}

void Document::WriteBack(json& node) {
    // Children first (destroyed ones removed), then this node's own spline.
    if (node.contains("children") && node["children"].is_array() && !node.contains("template")) {
        json kept = json::array();
        for (json& c : node["children"]) {
            // A node without a tag has no object to ask and is kept.
            if (Node* cn = NodeOf(c); cn && !cn->obj) continue;  // destroyed by the operation
            WriteBack(c);
            kept.push_back(std::move(c));
        }
        node["children"] = std::move(kept);
    }
    Node* self = NodeOf(node);
    if (!self || !self->obj) return;
    engine::GameObject* obj = self->obj.Get();
    if (!obj->GetComponent<engine::Spline>()) return;
    // The children list in live order: existing nodes kept (control points' poses rewritten), new control points
    // written as new nodes.
    json out = json::array();
    // Holds the children as just written back above, so entries copied from here carry the changes
    // made deeper down.
    json old = node.contains("children") ? node["children"] : json::array();
    for (engine::Transform* child : obj->transform()->children()) {
        json entry;
        bool found = false;
        for (json& c : old) {
            Node* cn = NodeOf(c);
            if (cn && cn->obj && cn->raw == child->gameObject()) {
                entry = c;
                found = true;
                break;
            }
        }
        const bool isPoint = child->gameObject()->GetComponent<engine::SplineControlPoint>() != nullptr;
        if (!found) {
            if (!isPoint) continue;  // objects an operation made that are not part of the spline are not saved
            entry = json::object();
            entry["name"] = child->gameObject()->name();
            entry["transform"] = json::object();
            entry["components"] = json::array({json{{"type", "SplineControlPoint"}}});
        }
        if (isPoint) WritePose(entry, child);
        out.push_back(std::move(entry));
    }
    if (out.empty()) node.erase("children");
    else node["children"] = std::move(out);
}

namespace {

// A plain dump puts no space after commas and colons, so lists and objects are joined by hand, as
// in {"a": [1, 2]}. Keys go through dump for their quotes and escapes.
std::string Inline(const json& j) {
    if (j.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + Inline(j[i]);
        return out + "]";
    }
    if (j.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& item : j.items()) {
            out += (first ? "" : ", ") + json(item.key()).dump() + ": " + Inline(item.value());
            first = false;
        }
        return out + "}";
    }
    return j.dump();
}

// Content's layout: a list or object on one line when it fits in 120 columns, else one entry per line.
std::string Pretty(const json& j, size_t indent, size_t prefix) {
    std::string one = Inline(j);
    // The prefix is the width of the key already on the line. At indent 4 after a key that takes
    // 10 columns, a value may be 106 long. A following comma is not counted; scalars and empty
    // values are not split.
    if ((!j.is_array() && !j.is_object()) || j.empty() || indent + prefix + one.size() <= 120) return one;
    const std::string pad(indent + 2, ' ');
    std::string out = j.is_array() ? "[\n" : "{\n";
    size_t i = 0;
    for (const auto& item : j.items()) {
        out += pad;
        if (j.is_object()) {
            const std::string key = json(item.key()).dump() + ": ";
            out += key + Pretty(item.value(), indent + 2, key.size());
        } else {
            out += Pretty(item.value(), indent + 2, 0);
        }
        out += ++i < j.size() ? ",\n" : "\n";
    }
    return out + std::string(indent, ' ') + (j.is_array() ? "]" : "}");
}

void StripTags(json& j) {
    if (j.is_object()) {
        j.erase("$paired");
        for (auto& item : j.items()) StripTags(item.value());
    } else if (j.is_array()) {
        for (json& v : j) StripTags(v);
    }
}

}  // namespace

std::string Document::Text() {
    // Done on a copy, so json_ keeps its tags and the text can be asked for again after further
    // edits.
    json copy = *json_;
    if (isTemplate_) {
        WriteBack(copy.contains("root") ? copy["root"] : copy);
    } else {
        json kept = json::array();
        for (json& o : copy["objects"]) {
            if (Node* n = NodeOf(o); n && !n->obj) continue;
            WriteBack(o);
            kept.push_back(std::move(o));
        }
        copy["objects"] = std::move(kept);
    }
    // Comes after WriteBack, which finds the live objects through the tags.
    StripTags(copy);
    return Pretty(copy, 0, 0) + "\n";
}

bool Document::Save(const std::filesystem::path& file, std::string* error) {
    const std::filesystem::path target = file.empty() ? file_ : file;
    const std::string text = Text();
    // Written beside the target and then renamed over it, so a failed write leaves the old file
    // whole.
    const std::filesystem::path tmp = target.string() + ".tmp";
    {
        // The block closes the stream before the rename, and the checked flush brings out buffered
        // write errors while the target is still untouched.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out || !(out << text) || !out.flush()) {
            if (error) *error = target.string() + ": cannot be written";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        if (error) *error = target.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace author
