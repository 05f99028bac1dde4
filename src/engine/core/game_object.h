#pragma once
// A named object in a scene's tree with its components. The transform is always its first component.
// Ownership: a scene owns its root objects, an object owns its components and child objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class GameObject final : public Object {
public:
    // A new active root object in the active scene, or a child of `parent`.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The same with a transform subclass (UI objects use RectTransform).
    template <class TT>
    static GameObject* CreateWithTransform(std::string name, Transform* parent = nullptr) {
        return CreateInternal(std::move(name), parent, std::unique_ptr<Transform>(new TT()));
    }
    static GameObject* CreateInternal(std::string name, Transform* parent, std::unique_ptr<Transform> transform);
    ~GameObject() override;

    std::string DebugName() const override { return name_; }
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    Transform* transform() const { return transform_; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs OnEnable/OnDisable (and first-time Awake) down the tree where the hierarchy state changes.
    void SetActive(bool active);
    // True while this object or one above it waits for its deferred destroy (end of the frame).
    bool IsDestroyPendingInHierarchy() const;
    // True while the component, its object or one above it waits for a deferred destroy.
    static bool IsGoing(const Component* c);

    // Components.
    template <class T>
    T* AddComponent() { return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T()))); }
    Component* AddComponent(std::unique_ptr<Component> c);
    // By registered type name; logs and returns null for unknown or abstract names.
    Component* AddComponent(std::string_view typeName);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first in child order, this object first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (auto* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then up through the parents.
    template <class T> T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    // By registered type name, matching the class or any base ("Collider").
    Component* GetComponent(std::string_view typeName) const;
    std::vector<Component*> GetComponents(std::string_view typeName) const;
    Component* GetComponentInChildren(std::string_view typeName, bool includeInactive = false) const;
    // (GetComponentInChildren by name once the name is known to the registry.)
    Component* FindInChildren(std::string_view typeName, bool includeInactive) const;

    // Calls `method` on every component of this object that registered it. Returns whether any did;
    // with RequireReceiver, logs an error when none did.
    bool SendMessage(std::string_view method, const Value& arg = Value(),
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);

    // Queries over all loaded scenes, in scene order.
    static GameObject* Find(std::string_view name);  // active objects only; a path "a/b" matches from a root
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Internal: hierarchy bookkeeping used by Transform and the scene system.
    void WillChangeParent(Transform* newParent);
    void DidChangeParent();
    int RootIndex() const;
    void SetRootIndex(int index);
    Scene* rootScene() const { return scene_; }
    void SetSceneInternal(Scene* s) { scene_ = s; }
    bool keptAcrossLoads = false;

private:
    friend class Engine;
    friend class Component;
    GameObject(std::string name, std::unique_ptr<Transform> transform);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : transform_->children()) c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    void UpdateActiveInHierarchy(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Scene* scene_ = nullptr;  // set on roots; children read it from their root
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}

// Every root object of every loaded scene, in scene order (then each tree depth first).
void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive);

// First / all components of type T in all loaded scenes, in scene order (active objects and enabled or not).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachObject([&](GameObject& go) {
        if (!found) found = go.GetComponent<T>();
    }, includeInactive);
    return found;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachObject([&](GameObject& go) {
        for (auto& c : go.components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }, includeInactive);
    return out;
}
std::vector<Component*> FindObjectsOfType(std::string_view typeName, bool includeInactive = false);

// The layer-name table: index 0-31 by name and back. Unknown names give -1.
struct Layers {
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static void SetName(int layer, std::string name);
    static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
