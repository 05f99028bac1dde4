/*
 * Walks object trees through their transforms: downwards to gather components or set layers,
 * upwards to build a path. Missing objects end a call early with an empty or false result, and the
 * caller gets a log line only for an empty type name or a destroy without a live target.
 */
#include "core/morvel_method.h"

#include <cstdint>

#include "engine/base/log.h"

bool ExtensionMethod::HasChildNode(const engine::Transform* root, const engine::Transform* child) {
    return child && root && child->IsChildOf(root);
}

void MorvelMethod::Collect(const engine::GameObject* go, std::string_view typeName, bool includeInactive,
                           std::vector<engine::Component*>& out) {
    // Returning here drops the whole subtree, since nothing below an inactive object is active in
    // the hierarchy.
    if (!includeInactive && !go->activeInHierarchy()) return;
    // Takes at most one component per object, even if several match.
    if (engine::Component* c = go->GetComponent(typeName)) out.push_back(c);
    for (engine::Transform* child : go->transform()->children())
        Collect(child->gameObject(), typeName, includeInactive, out);
}

std::vector<engine::Component*> MorvelMethod::GetComponentsInChildren(const engine::GameObject* root,
                                                                      std::string_view typeName,
                                                                      bool includeInactive) {
    std::vector<engine::Component*> out;
    if (typeName.empty()) {
        engine::LogError("is NUll");
        return out;
    }
    if (root) Collect(root, typeName, includeInactive, out);
    return out;
}

engine::Component* MorvelMethod::GetComponentInChildren(const engine::GameObject* root,
                                                        std::string_view targetTypeName, bool includeInactive) {
    if (!root) return nullptr;
    // Tested before the name, so an inactive root with an empty name returns null without logging;
    // the list version logs first.
    if (!includeInactive && !root->activeInHierarchy()) return nullptr;
    if (targetTypeName.empty()) {
        engine::LogError("is NUll");
        return nullptr;
    }
    return root->GetComponentInChildren(targetTypeName, includeInactive);
}

bool MorvelMethod::IsInLayerMask(const engine::GameObject* obj, int layerMask) {
    if (!obj) return false;
    // The modulo keeps the shift within 0 to 31, as shifting by 32 or more is undefined: layer 33
    // tests bit 1.
    const std::uint32_t bit = std::uint32_t{1} << (static_cast<unsigned>(obj->layer()) % 32u);
    return static_cast<std::int32_t>(bit & static_cast<std::uint32_t>(layerMask)) > 0;
}

void MorvelMethod::DestroyObject(engine::Object* obj) {
    // An object already destroyed takes the same logged exit as null.
    if (!obj || !obj->IsAlive()) {
        engine::LogError("Destroy Target Object is NULL");
        return;
    }
    if (authoringHost) engine::DestroyImmediate(obj);
    else engine::Destroy(obj);
}

std::string MorvelMethod::GetPath(const engine::Transform* t, bool containRoot) {
    if (!t) return {};
    // Handled apart because dropping the topmost ancestor below would leave a parentless transform
    // with an empty path.
    if (!t->parent()) return t->gameObject()->name();
    std::vector<const engine::Transform*> chain;
    for (const engine::Transform* p = t; p; p = p->parent()) chain.push_back(p);
    // For Wheel under Car under World the chain is Wheel, Car, World; dropping the last entry
    // gives "Car/Wheel".
    if (!containRoot) chain.pop_back();  // the topmost ancestor
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->gameObject()->name();
    }
    return path;
}

void MorvelMethod::SetObjectLayer(engine::GameObject* obj, int layer, bool includeChild) {
    if (!obj) return;
    obj->SetLayer(layer);
    if (!includeChild) return;
    for (engine::Transform* child : obj->transform()->children()) SetObjectLayer(child->gameObject(), layer, true);
}
