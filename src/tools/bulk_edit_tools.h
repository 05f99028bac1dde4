#pragma once
// Bulk edit tools of the authoring host: MaterialReplace swaps materials on the renderers a selector found;
// MultipleRename renames its object by pattern, by its mesh or by stripping a duplicate number; ReNameByMeshFilter
// names listed objects after their meshes; SceneObjectPrefabList keeps a named list of templates and
// SceneObjectPrefabReplace copies a placement onto a template copy that takes an object's place.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/gfx/material.h"
#include "tools/scene_query_tools.h"

namespace engine {
class Template;
}

class MaterialReplace : public engine::Component {
    ENGINE_TYPE(MaterialReplace)
public:
    // Entry i of oldMaterials is replaced by entry i of newMaterials (pairs beyond the shorter list are ignored).
    std::vector<std::shared_ptr<engine::gfx::Material>> oldMaterials, newMaterials;
    engine::Ref<SelectorRendererCondition> selector;

    // Binds the renderer condition on the same object.
    void Reset();
    // For each renderer of the selector's results, applies the pairs in order to a copy of its shared materials
    // (so A->B then B->C turns A into C) and assigns the copy back. Results without material slots are left.
    void Replace();
    // Replaces every slot holding oldMaterial by newMaterial.
    static void ReplaceMaterial(std::vector<std::shared_ptr<engine::gfx::Material>>& materials,
                                const std::shared_ptr<engine::gfx::Material>& oldMaterial,
                                const std::shared_ptr<engine::gfx::Material>& newMaterial);
};

class MultipleRename : public engine::Component {
    ENGINE_TYPE(MultipleRename)
public:
    std::string oldName = "*";  // the text to replace; any text holding "*" replaces the whole name
    std::string targetName;     // the replacement, or the suffix with addTailMark
    bool addTailMark = false;

    void RenameGameObject();
    // The object takes its mesh's name (no change without a mesh holder or mesh).
    void RenameWithMeshName();
    // Strips a trailing duplicate number in parentheses ("Cube (12)" -> "Cube"), then trailing blanks.
    void RenameWithTrimDuplicationTrail();
    static bool CheckDuplicationIntegerNumber(std::string_view text);

    // The name RenameGameObject gives to an object called `name`.
    static std::string Renamed(const std::string& name, const std::string& oldName, const std::string& targetName,
                               bool addTailMark);
    // The name RenameWithTrimDuplicationTrail gives to an object called `name`.
    static std::string TrimDuplicationTrail(const std::string& name);
};

class ReNameByMeshFilter : public engine::Component {
    ENGINE_TYPE(ReNameByMeshFilter)
public:
    std::vector<engine::Ref<engine::GameObject>> gameobjects;
    std::vector<std::string> exceptname;  // mesh names holding any of these words are skipped

    // Each listed object that CanChange allows takes its mesh's name; objects without a mesh are skipped.
    void Rename();
    // Logs the mesh's name (error level); false when it holds a word of exceptname or there is no mesh.
    bool CanChange(const engine::GameObject* obj) const;
    // The name of the object's mesh, or nullptr without a mesh holder or mesh.
    static const std::string* MeshNameOf(const engine::GameObject* obj);
};

class SceneObjectPrefabList : public engine::Component {
    ENGINE_TYPE(SceneObjectPrefabList)
public:
    std::vector<std::shared_ptr<engine::Template>> prefabs;

    // Drops missing entries, sorts by name and logs every pair of neighbours with equal names.
    void SortPrefabList();
    // The last template named exactly `name`, or null.
    std::shared_ptr<engine::Template> GetPrefab(std::string_view name) const;
};

class SceneObjectPrefabReplace : public engine::Component {
    ENGINE_TYPE(SceneObjectPrefabReplace)
public:
    std::shared_ptr<engine::Template> targetPrefab;
    engine::Ref<SceneObjectPrefabList> prefabList;
    bool usePrefabName = false;    // the copy keeps its own name
    bool ignoreLocalScale = false;  // the copy keeps its own local scale

    // Puts target in source's place: source's name (unless usePrefabName), parent, sibling index, local position,
    // local rotation and local scale (unless ignoreLocalScale).
    static void CopyTransformInfo(engine::Transform* source, engine::Transform* target, bool usePrefabName,
                                  bool ignoreLocalScale);
};

// A marker without fields or behaviour.
class MultiplePrefabsManager : public engine::Component {
    ENGINE_TYPE(MultiplePrefabsManager)
};
