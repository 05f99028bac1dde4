/*
 * Turns a tree of marked objects into a flat list of records and back. Capturing walks the
 * children that carry a node component, builds a nested tree and flattens it parent first;
 * rebuilding reads that list in order and uses the depths to find each copy's parent. Component
 * settings travel along as text triples, written by the Register calls and read back through the
 * type's field table. The copy made for a record is remembered in it, which is how a later capture
 * finds the template again.
 */
#include "core/easy_prefab.h"

#include <cmath>
#include <cstdio>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/record_registry.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"

ENGINE_RECORD(EasyPrefabsStringData)
void EasyPrefabsStringData::Describe(engine::RecordBuilder<EasyPrefabsStringData>& r) {
    r.Field("Name", &EasyPrefabsStringData::Name);
    r.Field("type", &EasyPrefabsStringData::type);
    r.Field("value", &EasyPrefabsStringData::value);
}

ENGINE_RECORD(EasyPrefabNodeData)
void EasyPrefabNodeData::Describe(engine::RecordBuilder<EasyPrefabNodeData>& r) {
    r.Field("name", &EasyPrefabNodeData::name);
    r.Field("position", &EasyPrefabNodeData::position);
    r.Field("angle", &EasyPrefabNodeData::angle);
    r.Field("scale", &EasyPrefabNodeData::scale);
    r.Field("depth", &EasyPrefabNodeData::depth);
    r.Field("prefab", &EasyPrefabNodeData::prefab);
    r.Field("exData", &EasyPrefabNodeData::exData);
    r.Field("isFirsrOfChild", &EasyPrefabNodeData::isFirsrOfChild);
}

// The instance handle is left out, so records with the same stored content compare equal even when
// their live copies differ.
bool EasyPrefabNodeData::operator==(const EasyPrefabNodeData& o) const {
    return name == o.name && position == o.position && angle == o.angle && scale == o.scale && depth == o.depth &&
           prefab == o.prefab && exData == o.exData && isFirsrOfChild == o.isFirsrOfChild;
}

// ------------------------------------------------------------------------------------------------ field triples

ENGINE_COMPONENT(EasyPrefabExData, engine::Component)
void EasyPrefabExData::Describe(engine::TypeBuilder<EasyPrefabExData>& t) {
    t.Field("dataList", &EasyPrefabExData::dataList);
}

// The base registers nothing itself. Clearing first keeps repeated captures from piling up
// duplicate triples.
void EasyPrefabExData::GetExData() { dataList.clear(); }

// Tries more and more decimals until the text reads back as the same float. For 1e-7 the loop
// stops at 7 digits with "0.0000001". Non-finite values have no decimal form and keep the
// formatter's own text.
std::string EasyPrefabExData::FloatText(float v) {
    if (!std::isfinite(v)) return engine::text::FormatFloat(v);
    // The shortest text that reads back, written out without an exponent.
    std::string s = engine::text::FormatFloat(v);
    if (s.find_first_of("eE") == std::string::npos) return s;
    // Large values are whole numbers and stop at one decimal, at most 42 characters with sign;
    // small ones need at most 63 even at 60 decimals, so the text fits.
    char buf[96];
    for (int digits = 1; digits <= 60; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    // At least one decimal was printed, so the zeros stripped here all lie after the point; a
    // whole number such as "200.0" becomes "200." and then loses the point below.
    s = buf;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Letter case is ignored, but spaces are not trimmed and "1" or "0" is refused.
std::optional<bool> EasyPrefabExData::ParseBool(std::string_view s) {
    auto lower = [](std::string_view a) {
        std::string r(a);
        for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return r;
    };
    const std::string l = lower(s);
    if (l == "true") return true;
    if (l == "false") return false;
    return std::nullopt;
}

void EasyPrefabExData::RegisterValue(bool value, const std::string& name) {
    dataList.push_back({name, "System.Boolean", engine::text::BoolText(value)});
}
void EasyPrefabExData::RegisterValue(int value, const std::string& name) {
    dataList.push_back({name, "System.Int32", engine::text::FormatInt(value)});
}
void EasyPrefabExData::RegisterValue(float value, const std::string& name) {
    dataList.push_back({name, "System.Single", FloatText(value)});
}
// Pass a std::string, not a literal: a bare literal converts to bool in preference to std::string
// and would pick the bool overload.
void EasyPrefabExData::RegisterValue(const std::string& value, const std::string& name) {
    dataList.push_back({name, "System.String", value});
}
// The type name must be one ApplyTriple knows, or the value is stored but not restored.
void EasyPrefabExData::RegisterEnumValue(const std::string& memberName, const std::string& typeName,
                                         const std::string& name) {
    dataList.push_back({name, typeName, memberName});
}
void EasyPrefabExData::RegisterListValue(const std::vector<bool>& list, const std::string& name) {
    std::vector<int> asInt(list.begin(), list.end());
    dataList.push_back({name, "List.System.Boolean",
                        ListToString<int>(asInt, [](const int& b) { return std::string(engine::text::BoolText(b != 0)); })});
}
void EasyPrefabExData::RegisterListValue(const std::vector<int>& list, const std::string& name) {
    dataList.push_back(
        {name, "List.System.Int32", ListToString<int>(list, [](const int& v) { return engine::text::FormatInt(v); })});
}
void EasyPrefabExData::RegisterListValue(const std::vector<float>& list, const std::string& name) {
    dataList.push_back({name, "List.System.Single", ListToString<float>(list, [](const float& v) { return FloatText(v); })});
}

// Picks a parser from the type text, not from the field, then lets the field's setter decide
// whether the parsed value fits. False therefore means bad text or a refused value, while a
// missing field or an unhandled type returns true and leaves the component unchanged.
bool EasyPrefabExData::ApplyTriple(const EasyPrefabsStringData& d) {
    const engine::FieldInfo* field = GetType().FindField(d.Name);
    if (!field) return true;  // reported by the caller
    engine::Value v;
    const std::string& t = d.type;
    if (t == "System.Boolean") {
        auto b = ParseBool(d.value);
        if (!b) return false;
        v = *b;
    } else if (t == "System.Single") {
        auto f = engine::text::ParseFloat(d.value);
        if (!f) return false;
        v = *f;
    } else if (t == "System.Int32") {
        auto i = engine::text::ParseInt(d.value);
        if (!i) return false;
        v = *i;
    } else if (t == "System.String") {
        v = d.value;
    } else if (t == "List.System.Boolean" || t == "List.System.Single" || t == "List.System.Int32") {
        // A list is restored whole or not at all: "1, 2,3" gives three integers, while "1,x,3" is
        // refused and the field keeps its old items.
        engine::ValueList items;
        bool ok = true;
        if (t == "List.System.Boolean") {
            auto l = StringToList<bool>(d.value, [](std::string_view s) { return ParseBool(s); });
            if (l) for (bool b : *l) items.emplace_back(b);
            ok = l.has_value();
        } else if (t == "List.System.Single") {
            auto l = StringToList<float>(d.value, [](std::string_view s) { return engine::text::ParseFloat(s); });
            if (l) for (float f : *l) items.emplace_back(f);
            ok = l.has_value();
        } else {
            auto l = StringToList<int>(d.value, [](std::string_view s) { return engine::text::ParseInt(s); });
            if (l) for (int i : *l) items.emplace_back(i);
            ok = l.has_value();
        }
        if (!ok) return false;
        v = engine::Value(std::move(items));
    } else if (t == "WaterPipeDirectionType") {
        // The member name is checked against the field's own enum names before it is set, so an
        // unknown name is refused here.
        if (field->kind != engine::FieldKind::Enum) return false;
        bool known = false;
        for (const std::string& n : field->enumNames) known = known || n == d.value;
        if (!known) return false;
        v = d.value;
    } else {
        return true;  // a type that is not restored
    }
    std::string error;
    // The setter's error text is dropped; SetExData logs the name, type and value instead.
    return field->set && field->set(*this, v, &error);
}

// Triples are applied in list order, so with a repeated name the last valid one wins. A failure
// does not stop the rest. Fields are found by name, so renaming one orphans the triples stored
// under its old name.
void EasyPrefabExData::SetExData(const std::vector<EasyPrefabsStringData>& list) {
    const std::string objectName = gameObject() ? gameObject()->name() : std::string();
    for (const EasyPrefabsStringData& d : list) {
        if (!GetType().FindField(d.Name)) {
            engine::Log(objectName + " didn't have a field :(" + d.Name + ")", this);
            continue;
        }
        if (!ApplyTriple(d))
            engine::LogError(objectName + " -> Field Name " + d.Name + " Set Value Error  -> type " + d.type +
                                 " ->value  " + d.value,
                             this);
    }
}

// ------------------------------------------------------------------------------------------------ the loader

ENGINE_COMPONENT(EasyPrefabNode, engine::Component)
void EasyPrefabNode::Describe(engine::TypeBuilder<EasyPrefabNode>& t) {
    t.Field("assetName", &EasyPrefabNode::assetName);
    t.Field("tag1", &EasyPrefabNode::tag1);
    t.Field("tag2", &EasyPrefabNode::tag2);
    t.Field("tag3", &EasyPrefabNode::tag3);
    t.Field("CreatBySelf", &EasyPrefabNode::CreatBySelf);
    t.Field("AutoCreat", &EasyPrefabNode::AutoCreat);
    t.Field("nodeList", &EasyPrefabNode::nodeList);
    t.Method("LoadAsset", &EasyPrefabNode::LoadAsset);
    t.Method("CleanNodes", &EasyPrefabNode::CleanNodes);
    t.Method("GetNowData", &EasyPrefabNode::GetNowData);
    t.Method("FreashAssetName", &EasyPrefabNode::FreashAssetName);
}

// One helper object is shared by all loaders. LoadAsset tests the handle before using it and makes
// a new object when there is none.
engine::Ref<engine::GameObject>& EasyPrefabNode::assetTargetPivot() {
    static engine::Ref<engine::GameObject> pivot;
    return pivot;
}

void EasyPrefabNode::Start() {
    if (AutoCreat) LoadAsset();
}

void EasyPrefabNode::CleanNodes() {
    // Children are collected first because unparenting them changes the list being walked.
    std::vector<engine::GameObject*> doomed;
    engine::Transform* own = transform();
    for (int i = 0; i < own->childCount(); ++i) {
        engine::GameObject* child = own->GetChild(i)->gameObject();
        if (child->GetComponent<EasyPrefabNode>()) doomed.push_back(child);
    }
    for (engine::GameObject* child : doomed) {
        // Out of the layout at once, so a search under the loader right after a rebuild finds only the new copies.
        child->SetActive(false);
        child->transform()->SetParent(nullptr, true);
        // Destroy is deferred, which is why the child is switched off and detached above; the
        // authoring host removes it on the spot.
        if (MorvelMethod::authoringHost) engine::DestroyImmediate(child);
        else engine::Destroy(child);
    }
}

// Works as a stack of open parents: parents[0] is this loader and parents[d] is the latest copy
// made at depth d - 1. With depths 0, 1, 1, 0 the stack grows to 2 and 3 entries, stays at 3 as
// the second child replaces the first, then drops to 2, so records must stay in depth-first order.
void EasyPrefabNode::LoadAsset() {
    CleanNodes();
    std::vector<engine::Transform*> parents{transform()};
    engine::Ref<engine::GameObject>& pivotRef = assetTargetPivot();
    for (EasyPrefabNodeData& record : nodeList) {
        // Cleared before any skip, so a record that yields no copy does not keep a link to an old
        // one.
        record.instance = engine::Ref<engine::GameObject>();
        if (!record.prefab) {
            engine::LogError("Prafab :" + record.name + " is null", this);
            continue;
        }
        // A record may go at most one level below the last one placed: a first record with depth 1
        // finds only the loader open and is skipped.
        if (record.depth < 0 || record.depth >= static_cast<int>(parents.size())) {
            engine::LogError("Layout record " + record.name + " of " + gameObject()->name() + " has depth " +
                                 engine::text::FormatInt(record.depth) + " below no open parent: skipped",
                             this);
            continue;
        }
        if (!pivotRef) pivotRef = engine::GameObject::Create("EasyPrefabNode_LoadAssetPivot");
        engine::Transform* pivot = pivotRef->transform();
        engine::Transform* parent = parents[static_cast<size_t>(record.depth)];
        // The pivot takes the record's local pose under the real parent, which gives the world
        // position and rotation that Instantiate is called with.
        pivot->SetParent(parent, false);
        pivot->SetLocalPosition(record.position);
        pivot->SetLocalEulerAngles(record.angle);
        pivot->SetLocalScale(record.scale);
        engine::GameObject* copy = engine::Instantiate(record.prefab, pivot->position(), pivot->rotation(), parent);
        if (!copy) continue;
        copy->transform()->SetParent(parent, true);
        copy->transform()->SetLocalPosition(record.position);
        copy->transform()->SetLocalEulerAngles(record.angle);
        copy->transform()->SetLocalScale(pivot->localScale());
        copy->SetName(record.name);
        record.instance = copy;
        // Settings go in after the copy has its parent, pose and name, so error messages show the
        // record's name.
        if (auto* ex = copy->GetComponent<EasyPrefabExData>()) ex->SetExData(record.exData);
        const size_t slot = static_cast<size_t>(record.depth) + 1;
        if (slot < parents.size()) {
            parents[slot] = copy->transform();
            // Cutting the stack here closes the deeper branches of the previous sibling, so later
            // records cannot attach to them.
            parents.resize(slot + 1);
        } else {
            parents.push_back(copy->transform());
        }
    }
    // Unparented again because its last parent may be a copy, and the next CleanNodes would
    // destroy the pivot along with it.
    if (pivotRef) pivotRef->transform()->SetParent(nullptr, false);
}

// Reads one object without its children; the callers add the instance handle and decide whether to
// descend. The template stays null here and is filled in by GetNowData.
EasyPrefabNodeDataTree EasyPrefabNode::Capture(engine::Transform* t) {
    EasyPrefabNodeDataTree node;
    auto* marker = t->gameObject()->GetComponent<EasyPrefabNode>();
    // A non-empty assetName wins over the object's name, and the rebuilt copy is then named after
    // it.
    node.name = marker && !marker->assetName.empty() ? marker->assetName : t->gameObject()->name();
    node.position = t->localPosition();
    node.angle = t->localEulerAngles();
    node.scale = t->localScale();
    if (auto* ex = t->gameObject()->GetComponent<EasyPrefabExData>()) {
        // Refreshes the triples from the live fields first; dataList may still hold an earlier
        // capture.
        ex->GetExData();
        node.exData = ex->dataList;
    }
    return node;
}

// An unmarked child is passed over together with everything below it, even marked objects.
void EasyPrefabNode::ReadFromTransfrom(engine::Transform* t, EasyPrefabNodeDataTree& node) {
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        auto* marker = child->gameObject()->GetComponent<EasyPrefabNode>();
        if (!marker) continue;
        EasyPrefabNodeDataTree sub = Capture(child);
        sub.instance = child->gameObject();
        // Descending into an object that makes its own children would record them as well, and a
        // rebuild would then create them twice.
        if (!marker->CreatBySelf) ReadFromTransfrom(child, sub);
        node.list.push_back(std::move(sub));
    }
}

// Appends each node before its children, the order LoadAsset needs. A tree A(B, C), D becomes A 0,
// B 1, C 1, D 0, with A and B flagged as first of their siblings. Results collect in captured_, so
// the caller must empty it before the outermost call.
void EasyPrefabNode::TreeDataToUseData(const std::vector<EasyPrefabNodeDataTree>& tree, int depth) {
    for (size_t i = 0; i < tree.size(); ++i) {
        const EasyPrefabNodeDataTree& n = tree[i];
        EasyPrefabNodeData d;
        d.name = n.name;
        d.position = n.position;
        d.angle = n.angle;
        d.scale = n.scale;
        d.depth = depth;
        d.prefab = n.prefab;
        d.exData = n.exData;
        d.isFirsrOfChild = i == 0;
        d.instance = n.instance;
        captured_.push_back(std::move(d));
        TreeDataToUseData(n.list, depth + 1);
    }
}

void EasyPrefabNode::GetNowData() {
    std::vector<EasyPrefabNodeDataTree> tree;
    engine::Transform* own = transform();
    for (int i = 0; i < own->childCount(); ++i) {
        engine::Transform* child = own->GetChild(i);
        auto* marker = child->gameObject()->GetComponent<EasyPrefabNode>();
        if (!marker) continue;
        EasyPrefabNodeDataTree node = Capture(child);
        node.instance = child->gameObject();
        if (!marker->CreatBySelf) ReadFromTransfrom(child, node);
        tree.push_back(std::move(node));
    }
    captured_.clear();
    TreeDataToUseData(tree, 0);
    // The template of a copy the last rebuild made stays with its record.
    for (EasyPrefabNodeData& d : captured_) {
        // Records are matched by live object, so renaming or reordering copies does not lose their
        // templates. The captured records carry the instance too, which lets the next capture
        // match them again.
        for (const EasyPrefabNodeData& old : nodeList)
            if (old.instance && old.instance.Get() == d.instance.Get()) d.prefab = old.prefab;
    }
    nodeList = std::move(captured_);
    captured_.clear();
}

// Fixes the name used by captures; renaming the object later has no effect on them until this runs
// again.
void EasyPrefabNode::FreashAssetName() { assetName = gameObject()->name(); }
