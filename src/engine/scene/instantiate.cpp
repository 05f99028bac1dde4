/*
 * Makes new objects either from a template, by handing it to ObjectBuilder, or from a live object,
 * by copying its tree. A live copy takes two passes: CopyObjects creates objects and components
 * and records old-to-new pointers in a map, then FromLive copies field values through Remap, which
 * uses that map to turn references within the tree toward the copy. The order matters because a
 * field may refer to an object that is created later. Both routes work between BeginConstruction
 * and EndConstruction and apply a given pose before closing.
 */
#include "engine/scene/instantiate.h"

#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/record_registry.h"
#include "engine/scene/event_binding.h"
#include "engine/scene/object_builder.h"
#include "engine/scene/template.h"

namespace engine {
namespace {

using CopyMap = std::unordered_map<Object*, Object*>;

GameObject* FromTemplate(const Template& t, Transform* parent, const Vector3* pos, const Quaternion* rot) {
    Engine* e = Engine::Current();
    if (!e) {
        LogError("Instantiate of template \"" + t.path() + "\" with no running engine");
        return nullptr;
    }
    // The builder holds a shared handle to the template; a caller's plain reference is wrapped without owning it.
    std::shared_ptr<const Template> handle(std::shared_ptr<const Template>(), &t);
    detail::ObjectBuilder b(false);
    b.AddTemplate(handle, parent);
    // Checked before BeginConstruction, so this early return leaves no construction open.
    if (b.RefuseOversized("Instantiate of template \"" + t.path() + "\" (" + t.file() + ")")) return nullptr;
    e->BeginConstruction();
    b.Build(-1);
    b.Finish();
    GameObject* root = b.roots().empty() ? nullptr : b.roots().front().Get();
    if (root && pos) root->transform()->SetPosition(*pos);
    if (root && rot) root->transform()->SetRotation(*rot);
    e->EndConstruction();
    return root;
}

// Creates the transform through the source's registered type, so a subclass stays that subclass in
// the copy. Falls back to a plain Transform when the source is exactly that, or when Create yields
// something that is not a Transform.
std::unique_ptr<Transform> SameTransform(const Transform& src) {
    if (&src.GetType() != &Transform::StaticType()) {
        std::unique_ptr<Component> c = src.GetType().Create();
        if (dynamic_cast<Transform*>(c.get())) return std::unique_ptr<Transform>(static_cast<Transform*>(c.release()));
    }
    return std::make_unique<Transform>();
}

// Copies depth first, filling map for reference lookups and pairs for the later field pass. Only
// the root call passes out; if the root object cannot be created, out stays null and its children
// are not visited.
void CopyObjects(GameObject& src, Transform* parent, CopyMap& map, std::vector<std::pair<Component*, Component*>>& pairs,
                 GameObject** out) {
    GameObject* go = GameObject::CreateInternal(src.name(), parent, SameTransform(*src.transform()));
    if (!go) return;
    if (out) *out = go;
    map[&src] = go;
    map[src.transform()] = go->transform();
    go->SetTag(src.tag());
    go->SetLayer(src.layer());
    if (!src.activeSelf()) go->SetActive(false);
    Transform* st = src.transform();
    go->transform()->SetLocalPosition(st->localPosition());
    go->transform()->SetLocalRotation(st->localRotation());
    go->transform()->SetLocalScale(st->localScale());
    // The transform is paired too, because a subclass may have fields beyond the local pose set
    // above.
    pairs.emplace_back(st, go->transform());
    // Starts at 1 because the transform was already created with the object and paired above.
    for (size_t i = 1; i < src.components().size(); ++i) {
        Component* c = src.components()[i].get();
        if (!c->GetType().CanCreate()) {
            LogError("Instantiate: component " + c->GetType().name() + " cannot be created; left out of the copy", &src);
            continue;
        }
        Component* copy = go->AddComponent(c->GetType().Create());
        // A component left out above gets no entry here, so Remap leaves references to it
        // unchanged.
        map[c] = copy;
        pairs.emplace_back(c, copy);
    }
    auto kids = src.transform()->children();
    for (Transform* k : kids) CopyObjects(*k->gameObject(), go->transform(), map, pairs, nullptr);
}

// Returns v with references to copied objects swapped for their copies, descending into lists,
// event bindings and records. If a button refers to a panel in the same tree, the new button gets
// the new panel; a reference to an object outside the tree, or a null one, is not in the map and
// is kept as it is.
Value Remap(const Value& v, const FieldInfo& f, const CopyMap& map) {
    switch (v.kind()) {
        case Value::Kind::Object: {
            Object* o = v.ToObject();
            auto it = map.find(o);
            return it == map.end() ? v : Value(it->second);
        }
        case Value::Kind::List: {
            ValueList out;
            for (const Value& e : *v.AsList()) out.push_back(Remap(e, f, map));
            return Value(std::move(out));
        }
        case Value::Kind::Boxed:
            if (f.cppType == typeid(EventBinding)) {
                if (const auto* b = v.AsBoxed<EventBinding>()) {
                    EventBinding copy = *b;
                    for (auto& call : copy.calls) {
                        auto it = map.find(call.target.Get());
                        if (it != map.end()) call.target = it->second;
                    }
                    return Value::Box(std::move(copy));
                }
            }
            // A plain record (a layout, a slot): its own references point into the copy too.
            if (const RecordInfo* record = RecordRegistry::Find(std::type_index(v.BoxedType()))) {
                const void* src = record->unbox(v);
                if (!src) return v;
                Value copy = record->box(src);  // a new record of its own, safe to change
                void* dst = const_cast<void*>(record->unbox(copy));
                for (const RecordField& rf : record->fields) {
                    std::string err;
                    // The record field's own descriptor is passed down, so a binding held inside a
                    // record is recognised by its cppType.
                    rf.set(dst, Remap(rf.get(src), rf.desc, map), &err);
                }
                return copy;
            }
            return v;
        default:
            return v;
    }
}

// Compares addresses, not names, so fields that a Transform subclass adds are still copied.
bool IsTransformOwnField(const FieldInfo* f) {
    for (const auto& own : Transform::StaticType().OwnFields())
        if (&own == f) return true;
    return false;
}

GameObject* FromLive(GameObject* original, Transform* parent, const Vector3* pos, const Quaternion* rot) {
    Engine* e = Engine::Current();
    if (!e) {
        LogError("Instantiate with no running engine");
        return nullptr;
    }
    if (!original || !original->IsAlive()) {
        LogError("Instantiate of a missing object");
        return nullptr;
    }
    CopyMap map;
    std::vector<std::pair<Component*, Component*>> pairs;
    GameObject* root = nullptr;
    e->BeginConstruction();
    CopyObjects(*original, parent, map, pairs, &root);
    // Every object and component of the copy exists by now, so map is complete. A field that fails
    // to set is logged and the rest still go through.
    for (auto& [src, dst] : pairs) {
        for (const FieldInfo* f : src->GetType().AllFields()) {
            // The pose was copied as local values; the world-pose properties would undo that under a new parent.
            if (IsTransformOwnField(f)) continue;
            std::string err;
            if (!f->set(*dst, Remap(f->get(*src), *f, map), &err))
                LogError("Instantiate: " + src->GetType().name() + "." + f->name + " not copied: " + err, dst);
        }
    }
    // Applied after the field pass, to the root only; children keep the local poses they were
    // given in CopyObjects.
    if (root && pos) root->transform()->SetPosition(*pos);
    if (root && rot) root->transform()->SetRotation(*rot);
    e->EndConstruction();
    return root;
}

}  // namespace

GameObject* Instantiate(const Template& original, Transform* parent) {
    return FromTemplate(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const Template& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return FromTemplate(original, parent, &position, &rotation);
}

GameObject* Instantiate(const std::shared_ptr<Template>& original, Transform* parent) {
    if (!original) {
        LogError("Instantiate of a missing template");
        return nullptr;
    }
    return FromTemplate(*original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const std::shared_ptr<Template>& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    if (!original) {
        LogError("Instantiate of a missing template");
        return nullptr;
    }
    return FromTemplate(*original, parent, &position, &rotation);
}

GameObject* Instantiate(GameObject* original, Transform* parent) { return FromLive(original, parent, nullptr, nullptr); }

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    return FromLive(original, parent, &position, &rotation);
}

// Copies the whole object that owns the component, children included, and returns the matching
// component of the copy.
Component* InstantiateComponent(Component* original, Transform* parent) {
    if (!original || !original->gameObject()) {
        LogError("Instantiate of a missing component");
        return nullptr;
    }
    GameObject* src = original->gameObject();
    size_t index = 0;
    for (size_t i = 0; i < src->components().size(); ++i)
        if (src->components()[i].get() == original) index = i;
    // Components that cannot be created are left out of a copy, so match by position among same-typed ones.
    int nth = 0;
    // For components Transform, A, B, A with the last A as original, index is 3 and nth becomes 1.
    // If B cannot be created, the copy holds Transform, A, A; the search below passes the first A,
    // lowering nth to 0, and returns the second. The type test comes first there, so other types
    // do not lower nth.
    for (size_t i = 0; i < index; ++i)
        if (&src->components()[i]->GetType() == &original->GetType()) ++nth;
    GameObject* copy = FromLive(src, parent, nullptr, nullptr);
    if (!copy) return nullptr;
    for (auto& c : copy->components())
        if (&c->GetType() == &original->GetType() && nth-- == 0) return c.get();
    return nullptr;
}

}  // namespace engine
