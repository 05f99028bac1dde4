#pragma once
// Instantiate: live copies of a template or of a live object. The copy keeps the original's name; references
// inside the copied tree point into the copy; Awake and OnEnable of the copy run before Instantiate returns (after
// the whole tree exists and its fields are set); Start runs in the next frame.
#include <memory>

#include "engine/base/math.h"
#include "engine/core/game_object.h"

namespace engine {

class Template;

// A copy of the template under `parent` (nullptr: a root of the active scene) with the template's local pose.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
// The same, placed at a world position and rotation.
GameObject* Instantiate(const Template& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// As above; a null template logs and gives nullptr.
GameObject* Instantiate(const std::shared_ptr<Template>& original, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Template>& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

// A deep copy of a live object and its children: every registered field of every component is copied, references
// into the copied tree are remapped to the copy, local scale is kept.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// Copies the object of `original` and returns the copy's matching component.
Component* InstantiateComponent(Component* original, Transform* parent = nullptr);
template <class T>
T* Instantiate(T* original, Transform* parent = nullptr)
    requires(std::is_base_of_v<Component, T>)
{
    return static_cast<T*>(InstantiateComponent(original, parent));
}

}  // namespace engine
