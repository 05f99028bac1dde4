#pragma once
// Scene query tools of the authoring host: a GameObjectSelector gathers, under its roots, every component of one
// type named by a string; condition components on the same object (SelectorCondition and its subclasses) then
// remove from that list what does not meet their criteria (sprite, mesh, name, material, texture, shader, tag,
// layer, font, font style, a transform value, another component). The surviving list feeds the bulk-edit tools.
// The selector also holds the asset-search filter strings and a few hierarchy helpers.
//
// Except rules (lists named except..., selfExceptWords) run once per list entry and remove every result matching
// it; expect rules run only with a non-empty list and remove the results matching none of its entries. Results
// are removed in place and the survivors keep their order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/gfx/material.h"
#include "engine/ui/text.h"

namespace engine {
class Font;
namespace ui {
class Sprite;
}
namespace gfx {
class Mesh;
class Texture2D;
}  // namespace gfx
}  // namespace engine

class GameObjectSelector : public engine::Component {
    ENGINE_TYPE(GameObjectSelector)
public:
    // The asset kinds of an asset search, in this order from 0.
    enum class AssetType {
        All, Scene, Model, Prefab, Script, AudioMixer, AudioClip, Mesh, Material, Shader, Texture, Sprite, Font,
        GUISkin, AnimationClip, RuntimeAnimatorController, PhysicMaterial
    };

    std::string targetTypeName = "Transform";
    std::vector<engine::Ref<engine::Component>> results;
    bool includeInactive = true;
    std::vector<engine::Ref<engine::Transform>> roots;

    // Adds the selector's own transform to the roots.
    void Reset();
    // Rebuilds results: for each root in order, its components of targetTypeName (the root's first, then each
    // child's subtree depth first). A missing root logs "Null Root Item Elemnt At Index<i>" and is skipped.
    void SearchType();

    // The filter of an asset search: "t:object" for All, else "t:" + the kind's name.
    static std::string GetFilterStr(AssetType targetType);
    // The filter for a type by its full name ("engine.Mesh"): the text after the first "."; "t:" + that + " " when
    // it names an asset kind; component scripts give "t:Script ", scene objects "t:Prefab ", anything else
    // "t:" + text + " ".
    static std::string GetFilterStrForTypeName(std::string_view fullTypeName);
    // The same for a registered type, by its registry name ("UITween_old.UITween" gives "t:UITween ").
    template <class T>
    static std::string GetFilterStr() {
        return GetFilterStrForTypeName(T::StaticType().name());
    }
    // True for Mesh, Sprite and AnimationClip.
    static bool IsSubAssetType(AssetType type);
    // The same test for a type by its full name; false when the name is not an asset kind.
    static bool IsSubAssetTypeName(std::string_view fullTypeName);
    template <class T>
    static bool IsSubAssetType() {
        return IsSubAssetTypeName(T::StaticType().name());
    }
    static std::string AssetTypeName(AssetType type);
    static engine::Vector3 CheckMinPosiiton(engine::Vector3 current, engine::Vector3 min);
    static engine::Vector3 CheckMaxPosiiton(engine::Vector3 current, engine::Vector3 max);
    // The first of currentRoot and its ancestors under which targetChild lies (itself counts); null when the walk
    // leaves the top; currentRoot when targetChild is null.
    static engine::Transform* GetRootParent(engine::Transform* currentRoot, const engine::Transform* targetChild);
    // True when targetTransform or one of its ancestors is in the list.
    static bool IsParentContain(const std::vector<engine::Ref<engine::Transform>>& list,
                                const engine::Transform* targetTransform);
    // Names the object base name + ":" + its number of direct children (a second call replaces the count).
    static void RenameWithChildCount(engine::GameObject* obj);
    // The first index of a ":" that is not last and after which the whole rest parses as a 32-bit int; -1 if none.
    static int indexOfCountId(std::string_view name);
    // Null without children; the first child for an even index, the last for an odd one.
    static engine::GameObject* FirstOrLastChildren(const engine::Transform* root, int index);
    // Re-parents current, keeping its world placement.
    static void SetParent(engine::Transform* current, engine::Transform* targetParent);
};

class SelectorCondition : public engine::Component {
    ENGINE_TYPE(SelectorCondition)
public:
    engine::Ref<GameObjectSelector> targetSelector;

    // Binds the selector on the same object (null when none); subclasses then name the type they cull.
    virtual void Reset();
    // Runs the selector's search, then this condition's cull.
    void CullResultWithResearch();
    virtual void CullResult() {}

    // Removes missing entries, then every entry that occurs again later (the last occurrence stays in its place).
    static void CullDuplicateItems(std::vector<engine::Ref<engine::Component>>& list);

protected:
    // The selector's results with missing entries removed, or null without a selector.
    std::vector<engine::Ref<engine::Component>>* CleanResults();
    // Writes the culled type into the bound selector (nothing without one).
    void SetTargetType(const char* typeName);
};

class SelectorComponentCondition : public SelectorCondition {
    ENGINE_TYPE(SelectorComponentCondition)
public:
    std::string targetComponentName = "Collider";
    bool expectComponent = false;

    void Reset() override;
    void CullResult() override;
    // With requireFlag, whether target's object has a component of that name; without, whether it has none.
    static bool CheckComponentWithRequire(const engine::Transform* target, std::string_view componentName,
                                          bool requireFlag);
};

// Culls nothing.
class SelectorEditorFlagCondition : public SelectorCondition {
    ENGINE_TYPE(SelectorEditorFlagCondition)
};

class SelectorImageCondition : public SelectorCondition {
    ENGINE_TYPE(SelectorImageCondition)
public:
    std::vector<std::shared_ptr<engine::ui::Sprite>> exceptSprites, expectSprites;
    void Reset() override;
    void CullResult() override;
};

class SelectorMeshFilterCondition : public SelectorCondition {
    ENGINE_TYPE(SelectorMeshFilterCondition)
public:
    std::vector<std::shared_ptr<engine::gfx::Mesh>> exceptMeshs, expectMeshs;
    std::vector<std::string> selfExceptWords, selfExpectWords;
    bool requireSingleSubMesh = false, requireMultiSubMesh = false;
    void Reset() override;
    void CullResult() override;
};

class SelectorNameCondition : public SelectorCondition {
    ENGINE_TYPE(SelectorNameCondition)
public:
    std::vector<std::string> parentKeyWords, selfExceptWords, selfExpectWords;
    void CullResult() override;
};

class SelectorRendererCondition : public SelectorCondition {
    ENGINE_TYPE(SelectorRendererCondition)
public:
    std::vector<std::shared_ptr<engine::gfx::Material>> exceptMaterials, expectMaterials;
    std::vector<std::shared_ptr<engine::gfx::Texture2D>> exceptTextures, expectTextures;
    std::vector<engine::gfx::ShaderKind> exceptShaders, expectShaders;
    bool requireSingleMatetrial = false, requireMultiMatetrial = false;
    std::string texturePropertyName = "_MainTex";
    void Reset() override;
    void CullResult() override;
    // The renderer's shared material array (empty for renderers without material slots).
    static std::vector<std::shared_ptr<engine::gfx::Material>> SharedMaterials(const engine::Component* renderer);
};

class SelectorTagAndLayerCondition : public SelectorCondition {
    ENGINE_TYPE(SelectorTagAndLayerCondition)
public:
    std::vector<std::string> exceptTags, expectTags;
    int exceptLayers = 0, expectLayers = 0;  // one bit per layer
    void CullResult() override;
};

class SelectorTextCondition : public SelectorCondition {
    ENGINE_TYPE(SelectorTextCondition)
public:
    std::vector<std::shared_ptr<engine::Font>> exceptFonts, expectFonts;
    std::vector<engine::ui::FontStyle> exceptFontsStyle, expectFontsStyle;
    void Reset() override;
    void CullResult() override;
};

// Keeps the results whose transform value compares with targetValue as flag says: -1 below, 1 above, 0 equal
// (exactly); any other flag removes every result. Rotations are the world rotation's Euler angles in 0..360.
class SelectorTransformCondition : public SelectorCondition {
    ENGINE_TYPE(SelectorTransformCondition)
public:
    float targetValue = 0;
    int flag = 0;

    void CullTranformLocalPositionX();
    void CullTranformLocalPositionY();
    void CullTranformLocalPositionZ();
    void CullTranformLocalRotationX();
    void CullTranformLocalRotationY();
    void CullTranformLocalRotationZ();
    void CullTranformLocalScaleX();
    void CullTranformLocalScaleY();
    void CullTranformLocalScaleZ();
    static bool CompareFloat(float a, float b, int flag);

private:
    enum class Value { Position, Rotation, Scale };
    void CullBy(Value value, int axis);
};

ENGINE_ENUM_NAMES(engine::gfx::ShaderKind, "Unlit", "Lit", "VertexColor", "UI", "Text", "Sprite", "Line");
ENGINE_ENUM_NAMES(GameObjectSelector::AssetType, "All", "Scene", "Model", "Prefab", "Script", "AudioMixer", "AudioClip",
                  "Mesh", "Material", "Shader", "Texture", "Sprite", "Font", "GUISkin", "AnimationClip",
                  "RuntimeAnimatorController", "PhysicMaterial");
