#pragma once
// General operations on scene objects and lists, used across the world, vehicle and UI code and by the
// authoring tools: look-ups of components by type name down an object tree, a layer-mask test, a safe
// destroy, the slash path of an object, setting a layer on a tree, and three list operations. No state.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/text.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

class ExtensionMethod {
public:
    // False for a missing child; otherwise whether child is root itself or lies anywhere below it.
    static bool HasChildNode(const engine::Transform* root, const engine::Transform* child);
};

class MorvelMethod {
public:
    // Set by the authoring host: DestroyObject then destroys at once instead of at the end of the frame.
    static inline bool authoringHost = false;

    // The component of that type name (class or base) on root, then the same search on each child in order,
    // depth first. An inactive root gives nothing, inactive subtrees are skipped, unless includeInactive.
    // An empty name logs "is NUll" and gives nothing.
    static std::vector<engine::Component*> GetComponentsInChildren(const engine::GameObject* root,
                                                                   std::string_view typeName, bool includeInactive);
    // The first hit of the same search, or null.
    static engine::Component* GetComponentInChildren(const engine::GameObject* root, std::string_view targetTypeName,
                                                     bool includeInactive);
    // Whether the object's layer bit is in the mask, the mask taken as a signed 32-bit number: an object on
    // layer 31 therefore never counts.
    static bool IsInLayerMask(const engine::GameObject* obj, int layerMask);
    // Destroys an object at the end of the frame (at once in the authoring host); null logs an error.
    static void DestroyObject(engine::Object* obj);
    // Names from the top of the hierarchy down to t joined by "/"; the topmost ancestor only when containRoot.
    // A transform without parent gives its own name either way.
    static std::string GetPath(const engine::Transform* t, bool containRoot);
    // Sets the layer of the object and, with includeChild, of every descendant (depth first).
    static void SetObjectLayer(engine::GameObject* obj, int layer, bool includeChild);
    // The same function under its other name.
    static void SetGameObjectLayer(engine::GameObject* obj, int layer, bool includeChild) {
        SetObjectLayer(obj, layer, includeChild);
    }

    // Appends each item not already in the list (by identity), in order.
    template <class T>
    static void AddRangeToListWithUniqueCheck(std::vector<T>& list, const std::vector<T>& items) {
        for (const T& item : items)
            if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    // Removes every missing or destroyed entry, keeping the order of the rest.
    template <class T>
    static void ClearNullItem(std::vector<engine::Ref<T>>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const engine::Ref<T>& r) { return !r; }), list.end());
    }
    // Sorts by object name (case-folded comparison, ties ordinal), ascending or, when decrease, descending.
    // Missing entries sort as an empty name.
    template <class T>
    static void SortByName(std::vector<engine::Ref<T>>& list, bool decrease) {
        auto nameOf = [](const engine::Ref<T>& r) { return r ? std::string(r->name()) : std::string(); };
        std::stable_sort(list.begin(), list.end(), [&](const engine::Ref<T>& a, const engine::Ref<T>& b) {
            const int c = engine::text::CompareCulture(nameOf(a), nameOf(b));
            return decrease ? c > 0 : c < 0;
        });
    }

private:
    static void Collect(const engine::GameObject* go, std::string_view typeName, bool includeInactive,
                        std::vector<engine::Component*>& out);
};
