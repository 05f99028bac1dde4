/*
 * Edits scene objects in bulk: it swaps materials, changes names, sorts templates and copies
 * placements. The material swap works on what others have found, following the renderer condition
 * to its selector and going through the results there, so the search has to run first. The
 * renaming tools split the work into static functions that compute a name and methods that assign
 * it, and two of them share one lookup of the mesh's name. Missing objects, meshes or selectors
 * lead to no change instead of an error.
 */
#include "tools/bulk_edit_tools.h"

#include <algorithm>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/gfx/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/template.h"

using engine::gfx::Material;

// ---- MaterialReplace ----

ENGINE_COMPONENT(MaterialReplace, engine::Component)

void MaterialReplace::Describe(engine::TypeBuilder<MaterialReplace>& t) {
    t.Field("oldMaterials", &MaterialReplace::oldMaterials);
    t.Field("newMaterials", &MaterialReplace::newMaterials);
    t.Field("selector", &MaterialReplace::selector);
    t.Method("Reset", &MaterialReplace::Reset);
    t.Method("Replace", &MaterialReplace::Replace);
}

// Without such a condition on the object the reference stays empty, and Replace then does nothing.
void MaterialReplace::Reset() { selector = gameObject()->GetComponent<SelectorRendererCondition>(); }

// Compares pointers, not names or contents, so another material with the same name is left alone.
// A null oldMaterial matches the empty slots and fills them.
void MaterialReplace::ReplaceMaterial(std::vector<std::shared_ptr<Material>>& materials,
                                      const std::shared_ptr<Material>& oldMaterial,
                                      const std::shared_ptr<Material>& newMaterial) {
    for (auto& slot : materials)
        if (slot == oldMaterial) slot = newMaterial;
}

void MaterialReplace::Replace() {
    SelectorRendererCondition* condition = selector.Get();
    GameObjectSelector* found = condition ? condition->targetSelector.Get() : nullptr;
    if (!found) return;
    // Limits the index to entries both lists have: 3 old and 2 new materials give 2 pairs, and the
    // third old one is left in place.
    const size_t pairs = std::min(oldMaterials.size(), newMaterials.size());
    for (const auto& result : found->results) {
        // The results may hold something other than a mesh renderer, or nothing; the cast then
        // gives null and the entry is skipped.
        auto* renderer = dynamic_cast<engine::MeshRenderer*>(result.Get());
        if (!renderer) continue;
        std::vector<std::shared_ptr<Material>> copy = renderer->sharedMaterials;
        // Each pair sees the outcome of the one before, so two materials cannot be exchanged this
        // way: with A->B and B->A, the slots [A, B] become [B, B] and then [A, A].
        for (size_t i = 0; i < pairs; ++i) ReplaceMaterial(copy, oldMaterials[i], newMaterials[i]);
        renderer->sharedMaterials = std::move(copy);
    }
}

// ---- MultipleRename ----

ENGINE_COMPONENT(MultipleRename, engine::Component)

void MultipleRename::Describe(engine::TypeBuilder<MultipleRename>& t) {
    t.Field("oldName", &MultipleRename::oldName);
    t.Field("targetName", &MultipleRename::targetName);
    t.Field("addTailMark", &MultipleRename::addTailMark);
    t.Method("RenameGameObject", &MultipleRename::RenameGameObject);
    t.Method("RenameWithMeshName", &MultipleRename::RenameWithMeshName);
    t.Method("RenameWithTrimDuplicationTrail", &MultipleRename::RenameWithTrimDuplicationTrail);
}

// The cases are tried in a fixed order: the suffix first, then the whole-name pattern, then plain
// text replacement. With addTailMark set, oldName is therefore not looked at.
std::string MultipleRename::Renamed(const std::string& name, const std::string& oldName, const std::string& targetName,
                                    bool addTailMark) {
    // A name that already has the suffix is returned as it is, so a second run does not turn
    // Rock_A into Rock_A_A.
    if (addTailMark) return name.ends_with(targetName) ? name : name + targetName;
    // The star is not matched against the name: "Ro*" replaces Tree just as it replaces Rock.
    if (oldName.find('*') != std::string::npos) return targetName;
    // Without this return the loop below would not end, since an empty text is found at every
    // position and from would not move on.
    if (oldName.empty()) return name;  // an empty pattern occurs nowhere
    std::string out;
    size_t from = 0;
    // Searches the original name and continues behind each match, so inserted text is not searched
    // again and matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba". Without a match
    // the name comes back unchanged.
    for (size_t at; (at = name.find(oldName, from)) != std::string::npos; from = at + oldName.size())
        out += name.substr(from, at - from) + targetName;
    return out + name.substr(from);
}

bool MultipleRename::CheckDuplicationIntegerNumber(std::string_view text) {
    return engine::text::ParseInt(text).has_value();
}

// For "Cube (12)" close is 8 and open is 5, the two characters between them are "12", and the cut
// leaves "Cube ", whose blank the last loop removes. One number goes per call: "Cube (1) (2)"
// becomes "Cube (1)".
std::string MultipleRename::TrimDuplicationTrail(const std::string& name) {
    std::string out = name;
    const size_t close = name.rfind(')');
    // At position 0 there is no room for a "(" before it, and close - 1 would wrap round to a
    // search of the whole name.
    if (close != std::string::npos && close > 0) {
        const size_t open = name.rfind('(', close - 1);
        // A ")" without a "(" before it is no duplicate mark: the name only loses its trailing blanks.
        if (open != std::string::npos && CheckDuplicationIntegerNumber(name.substr(open + 1, close - open - 1)))
            out = name.substr(0, open);
    }
    // Runs whether or not a number was cut off; a name made of blanks alone ends up empty.
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\r' || out.back() == '\n' ||
                            out.back() == '\v' || out.back() == '\f'))
        out.pop_back();
    return out;
}

void MultipleRename::RenameGameObject() {
    gameObject()->SetName(Renamed(gameObject()->name(), oldName, targetName, addTailMark));
}

void MultipleRename::RenameWithMeshName() {
    if (const std::string* mesh = ReNameByMeshFilter::MeshNameOf(gameObject())) gameObject()->SetName(*mesh);
}

void MultipleRename::RenameWithTrimDuplicationTrail() { gameObject()->SetName(TrimDuplicationTrail(gameObject()->name())); }

// ---- ReNameByMeshFilter ----

ENGINE_COMPONENT(ReNameByMeshFilter, engine::Component)

void ReNameByMeshFilter::Describe(engine::TypeBuilder<ReNameByMeshFilter>& t) {
    t.Field("gameobjects", &ReNameByMeshFilter::gameobjects);
    t.Field("exceptname", &ReNameByMeshFilter::exceptname);
    t.Method("Rename", &ReNameByMeshFilter::Rename);
}

// Returns a pointer into the mesh, not a copy, so it is valid only as long as the mesh and its
// name are. Null means no mesh, which differs from a mesh whose name is empty.
const std::string* ReNameByMeshFilter::MeshNameOf(const engine::GameObject* obj) {
    const auto* filter = obj ? obj->GetComponent<engine::MeshFilter>() : nullptr;
    if (!filter || !filter->sharedMesh()) return nullptr;
    return &filter->sharedMesh()->name;
}

bool ReNameByMeshFilter::CanChange(const engine::GameObject* obj) const {
    const std::string* mesh = MeshNameOf(obj);
    if (!mesh) return false;
    // Logged before the words are tested, so skipped meshes appear in the log as well.
    engine::LogError(*mesh, obj);
    for (const std::string& word : exceptname)
        if (engine::text::Contains(*mesh, word)) return false;
    return true;
}

void ReNameByMeshFilter::Rename() {
    for (const auto& ref : gameobjects) {
        engine::GameObject* obj = ref.Get();
        // CanChange returns true only when there is a mesh name, which is why the pointer can be
        // dereferenced without another test.
        if (obj && CanChange(obj)) obj->SetName(*MeshNameOf(obj));
    }
}

// ---- SceneObjectPrefabList ----

ENGINE_COMPONENT(SceneObjectPrefabList, engine::Component)

void SceneObjectPrefabList::Describe(engine::TypeBuilder<SceneObjectPrefabList>& t) {
    t.Field("prefabs", &SceneObjectPrefabList::prefabs);
    t.Method("SortPrefabList", &SceneObjectPrefabList::SortPrefabList);
}

void SceneObjectPrefabList::SortPrefabList() {
    // Null entries have to go first, because the sort and the comparison of neighbours both
    // dereference every entry.
    prefabs.erase(std::remove(prefabs.begin(), prefabs.end(), nullptr), prefabs.end());
    // The sort is stable, so templates that compare equal keep their order, and with it which of
    // them GetPrefab returns.
    std::stable_sort(prefabs.begin(), prefabs.end(), [](const auto& a, const auto& b) {
        return engine::text::CompareCulture(a->name(), b->name()) < 0;
    });
    // The bound is written as i + 1 < size because size() - 1 would wrap round on an empty list.
    // Three equal names in a row are logged as two pairs, with positions counted after sorting.
    for (size_t i = 0; i + 1 < prefabs.size(); ++i) {
        if (prefabs[i]->name() == prefabs[i + 1]->name())
            engine::LogError(gameObject()->name() + "Error name Conflict with element index " + std::to_string(i) +
                                 " and " + std::to_string(i + 1),
                             this);
    }
}

// Goes through the whole list instead of stopping at the first match, so a later duplicate wins.
// Nulls are skipped, so the list need not have been sorted before.
std::shared_ptr<engine::Template> SceneObjectPrefabList::GetPrefab(std::string_view name) const {
    std::shared_ptr<engine::Template> found;
    for (const auto& p : prefabs)
        if (p && p->name() == name) found = p;
    return found;
}

// ---- SceneObjectPrefabReplace ----

ENGINE_COMPONENT(SceneObjectPrefabReplace, engine::Component)

void SceneObjectPrefabReplace::Describe(engine::TypeBuilder<SceneObjectPrefabReplace>& t) {
    t.Field("targetPrefab", &SceneObjectPrefabReplace::targetPrefab);
    t.Field("prefabList", &SceneObjectPrefabReplace::prefabList);
    t.Field("usePrefabName", &SceneObjectPrefabReplace::usePrefabName);
    t.Field("ignoreLocalScale", &SceneObjectPrefabReplace::ignoreLocalScale);
}

void SceneObjectPrefabReplace::CopyTransformInfo(engine::Transform* source, engine::Transform* target,
                                                 bool usePrefabName, bool ignoreLocalScale) {
    if (!source || !target) return;
    if (!usePrefabName) target->gameObject()->SetName(source->gameObject()->name());
    // Read before SetParent, so that whatever the move to another parent does to the local scale
    // cannot change the value kept with ignoreLocalScale.
    const engine::Vector3 ownScale = target->localScale();
    target->SetParent(source->parent(), true);
    // The sibling index and the local values below are relative to the parent, so they can be set
    // only once the parent is the right one.
    target->SetSiblingIndex(source->GetSiblingIndex());
    target->SetLocalPosition(source->localPosition());
    target->SetLocalRotation(source->localRotation());
    target->SetLocalScale(ignoreLocalScale ? ownScale : source->localScale());
}

// ---- MultiplePrefabsManager ----

ENGINE_COMPONENT(MultiplePrefabsManager, engine::Component)

void MultiplePrefabsManager::Describe(engine::TypeBuilder<MultiplePrefabsManager>&) {}
