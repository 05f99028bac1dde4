/*
 * Builds and maintains the object tree: creation, switching on and off, component lookup,
 * messages, root lists and layer names. Creation links a new object to its parent or to the active
 * scene's roots before the Engine hears of it. SetActive and reparenting both end in
 * UpdateActiveInHierarchy, which carries the state down the tree and has the Engine run the
 * component hooks. Only roots store their scene, so WillChangeParent must run before a parent link
 * changes and DidChangeParent after it. The searches over loaded scenes share ForEachObject.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <array>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

// The raw pointer is taken before the move, as the unique_ptr is empty afterwards. Pushing the
// transform here is what makes it the first component.
GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform) : name_(std::move(name)) {
    transform_ = transform.get();
    transform_->gameObject_ = this;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children and components are deleted by the engine before this runs; anything left goes now.
    components_.clear();
}

GameObject* GameObject::CreateInternal(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
    Engine* e = Engine::Current();
    if (!e) {
        LogError("GameObject created with no running engine: " + name);
        return nullptr;
    }
    auto* go = new GameObject(std::move(name), std::move(transform));
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        // activeSelf_ starts true, so the parent's state alone decides. Setting the flag directly
        // runs no hooks, and an object made under an inactive parent starts inactive.
        go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
        go->layer_ = 0;
    } else {
        Scene* s = e->ActiveScene();
        go->scene_ = s;
        if (s) s->mutableRoots().push_back(go);
    }
    // The parent or scene link is already in place, so the engine is told about an object whose
    // scene() and active state can be read.
    e->OnObjectCreated(go);
    e->OnComponentAdded(go->transform_);
    return go;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateInternal(std::move(name), parent, std::make_unique<Transform>());
}

// Children hold a null scene_, so the answer comes from the top of the tree. Moving a root
// therefore moves its whole subtree without touching it.
Scene* GameObject::scene() const {
    const Transform* r = transform_->root();
    return r->gameObject()->scene_;
}

// An invalid index leaves the old layer in place. The range matches GetMask, which gives each
// layer one bit of a 32-bit mask.
void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        LogError("Layer out of range 0-31: " + std::to_string(layer), this);
        return;
    }
    layer_ = layer;
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // An unchanged state ends the descent, as nothing below can change either. With A above B
    // above C and B switched off itself, turning A on computes true && false for B, equal to its
    // current false, so C is never visited.
    if (now == activeInHierarchy_) return;
    Engine* e = Engine::Current();
    if (!now) {
        // Children first is not required; components of this object, then the children.
        for (size_t i = 0; i < components_.size(); ++i)
            if (e) e->DeactivateComponent(components_[i].get());
        // Cleared only after the components were deactivated, so code run by those calls still
        // reads this object as active. Activation works the other way round and sets the flag
        // first.
        activeInHierarchy_ = false;
        if (e) e->StopRoutinesOf(this);
        // A copy, because hooks run further down may add or move children and so change the list
        // being walked.
        auto kids = transform_->children();
        for (Transform* c : kids) c->gameObject()->UpdateActiveInHierarchy(false);
    } else {
        activeInHierarchy_ = true;
        // During a construction batch only the flags are updated; awaking and enabling wait for
        // the outermost batch to close.
        if (e && !e->inConstruction()) {
            // Walks by index and rereads the size, since a hook may add a component and reallocate
            // the vector, which would invalidate an iterator.
            for (size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                e->ActivateComponent(c);
                if (!activeInHierarchy_) return;  // a hook deactivated us again
            }
        }
        auto kids = transform_->children();
        for (Transform* c : kids) c->gameObject()->UpdateActiveInHierarchy(true);
    }
}

// Under an inactive parent this only records the wish: the hierarchy state stays false and no hook
// runs until the parent becomes active.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* p = transform_->parent();
    UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    if (!c) return nullptr;
    if (dynamic_cast<Transform*>(c.get())) {
        LogError("An object has exactly one transform: " + name_, this);
        return nullptr;
    }
    Component* raw = c.get();
    // The owner link and the list entry are set before the engine activates the component, so its
    // hooks can already reach their object and the other components.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (Engine* e = Engine::Current()) {
        e->OnComponentAdded(raw);
        if (activeInHierarchy_ && !e->inConstruction()) e->ActivateComponent(raw);
    }
    return raw;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    auto c = TypeRegistry::Create(typeName);
    if (!c) return nullptr;
    return AddComponent(std::move(c));
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->GetType().IsA(typeName)) return c.get();
    // The name is checked only after a failed search, so a hit costs no registry lookup. The
    // result is null whatever the check says.
    TypeRegistry::CheckTypeName(typeName, this);
    return nullptr;
}

std::vector<Component*> GameObject::GetComponents(std::string_view typeName) const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (c->GetType().IsA(typeName)) out.push_back(c.get());
    if (out.empty()) TypeRegistry::CheckTypeName(typeName, this);
    return out;
}

Component* GameObject::GetComponentInChildren(std::string_view typeName, bool includeInactive) const {
    // Checked once here, so that the recursion in FindInChildren doesn't repeat the check for
    // every object.
    if (!TypeRegistry::CheckTypeName(typeName, this)) return nullptr;
    return FindInChildren(typeName, includeInactive);
}

Component* GameObject::FindInChildren(std::string_view typeName, bool includeInactive) const {
    // An inactive object rules out its whole subtree, since nothing below it can be active in the
    // hierarchy.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    for (auto& c : components_)
        if (c->GetType().IsA(typeName)) return c.get();
    for (Transform* t : transform_->children())
        if (Component* c = t->gameObject()->FindInChildren(typeName, includeInactive)) return c;
    return nullptr;
}

bool GameObject::IsDestroyPendingInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (const GameObject* g = t->gameObject(); g && g->IsDestroyPending()) return true;
    return false;
}

bool GameObject::IsGoing(const Component* c) {
    // Null counts as going, while a component not yet attached to an object is judged by its own
    // state alone.
    if (!c || !c->IsAlive() || c->IsDestroyPending()) return true;
    const GameObject* g = c->gameObject();
    return g && g->IsDestroyPendingInHierarchy();
}

bool GameObject::SendMessage(std::string_view method, const Value& arg, SendMessageOptions options) {
    // Snapshot: components added by a receiver are not called; destroyed ones are skipped, and so are those
    // destroyed by an earlier receiver of this message (their destroy waits for the end of the frame).
    struct Entry {
        Ref<Component> ref;
        bool goingAtStart;
    };
    std::vector<Entry> snapshot;
    snapshot.reserve(components_.size());
    // The state is recorded for every component before the first receiver runs. One already going
    // at that point still gets the message; one that an earlier receiver sent for destruction does
    // not.
    for (auto& c : components_) snapshot.push_back({Ref<Component>(c.get()), IsGoing(c.get())});
    bool any = false;
    for (auto& [r, goingAtStart] : snapshot) {
        Component* c = r.Get();
        if (!c || !c->GetType().FindMethod(method)) continue;
        if (!goingAtStart && IsGoing(c)) continue;
        // Set before the call, so a receiver that throws still counts. SafeCall contains the
        // exception and the remaining receivers are reached.
        any = true;
        Engine::SafeCall(c, "SendMessage", [&] { InvokeMethod(*c, method, arg); });
    }
    if (!any && options == SendMessageOptions::RequireReceiver)
        LogError("SendMessage " + std::string(method) + " has no receiver!", this);
    return any;
}

// Moving from one parent to another needs neither branch, as the object is in no root list before
// or after.
void GameObject::WillChangeParent(Transform* newParent) {
    if (!transform_->parent() && newParent) {
        // A root gets a parent: it leaves its scene's root list.
        if (scene_) {
            auto& roots = scene_->mutableRoots();
            roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
        }
        scene_ = nullptr;
    } else if (transform_->parent() && !newParent) {
        // A child becomes a root of the scene it was in.
        Scene* s = scene();
        scene_ = s;
        if (s) s->mutableRoots().push_back(this);
    }
}

void GameObject::DidChangeParent() {
    const Transform* p = transform_->parent();
    // Having no parent counts as an active parent, so a child freed from an inactive tree wakes up
    // if its own flag is on.
    UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

int GameObject::RootIndex() const {
    if (!scene_) return 0;
    auto& roots = scene_->roots();
    auto it = std::find(roots.begin(), roots.end(), this);
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void GameObject::SetRootIndex(int index) {
    if (!scene_) return;
    auto& roots = scene_->mutableRoots();
    auto it = std::find(roots.begin(), roots.end(), this);
    if (it == roots.end()) return;
    roots.erase(it);
    // Clamped after the erase, so the limit is the number of other roots. With 4 roots, 3 remain
    // and an index of 9 becomes 3, the last place.
    index = std::clamp(index, 0, static_cast<int>(roots.size()));
    roots.insert(roots.begin() + index, this);
}

namespace {
void Walk(GameObject& go, const std::function<void(GameObject&)>& fn, bool includeInactive) {
    if (!includeInactive && !go.activeInHierarchy()) return;
    fn(go);
    // Copied after fn has run, so children that fn adds to this object are visited too, while
    // later changes to the list don't disturb the loop.
    auto kids = go.transform()->children();
    for (Transform* c : kids) Walk(*c->gameObject(), fn, includeInactive);
}
}  // namespace

void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) {
    Engine* e = Engine::Current();
    if (!e) return;
    // Scenes and each root list are copied so that fn may create objects during the walk. The walk
    // can't be stopped early, which is why callers wanting one result keep a found flag.
    std::vector<Scene*> scenes;
    for (auto& s : e->scenes()) scenes.push_back(s.get());
    if (Scene* kept = e->KeptSceneIfAny()) scenes.push_back(kept);
    for (Scene* s : scenes) {
        auto roots = s->roots();
        for (GameObject* r : roots) Walk(*r, fn, includeInactive);
    }
}

std::vector<Component*> FindObjectsOfType(std::string_view typeName, bool includeInactive) {
    std::vector<Component*> out;
    ForEachObject([&](GameObject& go) {
        for (auto& c : go.components())
            if (c->GetType().IsA(typeName)) out.push_back(c.get());
    }, includeInactive);
    if (out.empty()) TypeRegistry::CheckTypeName(typeName);
    return out;
}

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    if (name.find('/') != std::string_view::npos) {
        size_t slash = name.find('/');
        // For "a/b/c" the root name is "a" and "b/c" is looked up below it. Roots sharing the name
        // are tried in turn until one yields an active object.
        std::string_view rootName = name.substr(0, slash);
        std::string_view rest = name.substr(slash + 1);
        ForEachObject([&](GameObject& go) {
            if (found || go.transform()->parent() || go.name() != rootName) return;
            Transform* t = go.transform()->Find(rest);
            if (t && t->gameObject()->activeInHierarchy()) found = t->gameObject();
        }, false);
        return found;
    }
    ForEachObject([&](GameObject& go) {
        if (!found && go.name() == name) found = &go;
    }, false);
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& go) {
        if (!found && go.tag() == tag) found = &go;
    }, false);
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject& go) {
        if (go.tag() == tag) out.push_back(&go);
    }, false);
    return out;
}

namespace {
// Built on first use, so it is ready even for callers running during static initialisation.
// Indices left out, such as 3, 6 and 7, stay empty and count as unnamed.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Ground";
        n[9] = "Vehicle";
        n[10] = "NpcCar";
        n[11] = "Human";
        n[12] = "Animals";
        n[13] = "Road";
        n[14] = "Building";
        n[15] = "Trigger";
        n[16] = "Minimap";
        n[17] = "Cargo";
        n[18] = "Crane";
        n[19] = "Pipe";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& names = LayerNames();
    // Unnamed slots are skipped, otherwise an empty name would match index 3. If two layers share
    // a name, the lowest index wins.
    for (int i = 0; i < 32; ++i)
        if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return LayerNames()[static_cast<size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer > 31) return;
    LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names add nothing. "Ground" (8) and "Road" (13) give 256 + 8192 = 8448. The
        // unsigned 1 keeps the shift for layer 31 out of the sign bit.
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

}  // namespace engine
