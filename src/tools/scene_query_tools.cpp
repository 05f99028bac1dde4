/*
 * Gathers components from scene hierarchies into one result list and then narrows that list by
 * rules on names, sprites, meshes, materials, tags, layers, fonts or transform values. A
 * selector's search rebuilds the list from its roots, and conditions attached to it edit that same
 * list in place, so running several conditions one after another keeps what satisfies them all. A
 * condition's Reset first finds the selector on its own object and may then tell it which
 * component type to search for. Culls start by dropping null entries, because the tests that
 * follow dereference their results. The static helpers build asset filter strings and answer small
 * hierarchy and naming questions.
 */
#include "tools/scene_query_tools.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/texture2d.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

using engine::Component;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using ResultList = std::vector<Ref<Component>>;

namespace {

// Removes, in place, the results for which keep() is false; the survivors keep their order.
void KeepIf(ResultList& list, const std::function<bool(Component*)>& keep) {
    // Write position of the next survivor. It can't overtake i, so an entry is overwritten only
    // after it has been tested.
    size_t w = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (keep(list[i].Get())) list[w++] = list[i];
    }
    // Cuts off the leftover tail; with nothing removed w equals the old size and the list is
    // unchanged.
    list.resize(w);
}

// An except rule: for each entry of the list in order, removes every result matching it.
template <class T, class Match>
void ExceptRule(ResultList& list, const std::vector<T>& entries, Match match) {
    // One pass over the results per entry, so an empty entry list leaves them untouched. Matching
    // any single entry is enough for removal.
    for (const T& e : entries) KeepIf(list, [&](Component* c) { return !match(c, e); });
}

// An expect rule: with a non-empty list, removes every result matching none of its entries.
template <class T, class Match>
void ExpectRule(ResultList& list, const std::vector<T>& entries, Match match) {
    // An empty list means no restriction. Without this return the test below would fail for every
    // result and clear the list.
    if (entries.empty()) return;
    KeepIf(list, [&](Component* c) {
        for (const T& e : entries)
            if (match(c, e)) return true;
        return false;
    });
}

// The count rule: with exactly one of the flags set, removes the results whose count is above one (single
// required) or at most one (several required).
void CountRule(ResultList& list, bool requireSingle, bool requireMulti, const std::function<int(Component*)>& count) {
    // Both flags clear means no rule, and both set would contradict each other, so either way the
    // list stays as it is.
    if (requireSingle == requireMulti) return;
    // A count of zero passes the single rule: counts 0, 1, 2 keep the first two under
    // requireSingle and just the last under requireMulti.
    KeepIf(list, [&](Component* c) { return requireSingle ? count(c) <= 1 : count(c) > 1; });
}

// Used for except words, so that a blank entry left in such a list takes no part in the matching
// and can't remove results.
std::vector<std::string> NonEmpty(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const std::string& w : words)
        if (!w.empty()) out.push_back(w);
    return out;
}

// Two levels of absence: a null return means the component is not a MeshFilter, while a valid
// pointer may still lead to an empty mesh. Callers test both. The pointer refers to what the
// component's accessor returns, so use it at once and don't store it.
const std::shared_ptr<engine::gfx::Mesh>* SharedMeshOf(const Component* c) {
    auto* f = dynamic_cast<const engine::MeshFilter*>(c);
    return f ? &f->sharedMesh() : nullptr;
}

}  // namespace

// ---- GameObjectSelector ----

ENGINE_COMPONENT(GameObjectSelector, engine::Component)

void GameObjectSelector::Describe(engine::TypeBuilder<GameObjectSelector>& t) {
    t.Field("targetTypeName", &GameObjectSelector::targetTypeName);
    t.Field("results", &GameObjectSelector::results);
    t.Field("includeInactive", &GameObjectSelector::includeInactive);
    t.Field("roots", &GameObjectSelector::roots);
    t.Method("Reset", &GameObjectSelector::Reset);
    t.Method("SearchType", &GameObjectSelector::SearchType);
}

// Adds to the roots instead of replacing them, so roots that were already set stay in the search.
void GameObjectSelector::Reset() { roots.push_back(transform()); }

// Starts from an empty list and visits the roots in order, appending what each one yields. Nothing
// here filters repeats: when one root lies beneath another, the same component can be listed
// twice, which SelectorCondition::CullDuplicateItems can undo.
void GameObjectSelector::SearchType() {
    results.clear();
    for (size_t i = 0; i < roots.size(); ++i) {
        Transform* root = roots[i].Get();
        if (!root) {
            // A missing root is reported with its index, so it can be found in the list, and the
            // remaining roots are still searched.
            engine::LogError("Null Root Item Elemnt At Index" + std::to_string(i), gameObject());
            continue;
        }
        for (Component* c : MorvelMethod::GetComponentsInChildren(root->gameObject(), targetTypeName, includeInactive))
            results.emplace_back(c);
    }
}

// Uses the enum value as an index into the name table, which holds only while the values count up
// from zero in the table's order. A value outside the table, negative ones included since the cast
// makes them huge, gives an empty string.
std::string GameObjectSelector::AssetTypeName(AssetType type) {
    const auto names = engine::EnumNames<AssetType>::Names();
    const auto i = static_cast<size_t>(type);
    return i < names.size() ? names[i] : std::string();
}

// Unlike GetFilterStrForTypeName, the result has no trailing space, so a caller that joins filters
// must add the separator. A value without a name yields just "t:".
std::string GameObjectSelector::GetFilterStr(AssetType targetType) {
    if (targetType == AssetType::All) return "t:object";
    return "t:" + AssetTypeName(targetType);
}

namespace {

// Cuts at the first dot, not the last: "a.Mesh" becomes "Mesh", but "a.b.Mesh" becomes "b.Mesh",
// which then equals no plain type name. Text without a dot is returned whole.
std::string AfterFirstDot(std::string_view fullTypeName) {
    const size_t dot = fullTypeName.find('.');
    return std::string(dot == std::string_view::npos ? fullTypeName : fullTypeName.substr(dot + 1));
}

// The comparison is exact, including upper and lower case.
bool IsAssetTypeName(const std::string& name) {
    const auto names = engine::EnumNames<GameObjectSelector::AssetType>::Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Turns a qualified type name into a filter that ends in a space, ready for more text to follow.
// An unrecognised name is passed through: "a.b.Mesh" gives "t:b.Mesh ".
std::string GameObjectSelector::GetFilterStrForTypeName(std::string_view fullTypeName) {
    const std::string text = AfterFirstDot(fullTypeName);
    // Asset kinds are tested first, so a name in the enum is used as it stands before the two
    // special cases below are considered.
    if (IsAssetTypeName(text)) return "t:" + text + " ";
    // The component base type is a script (the script asset kind is one by name); the scene object type is a template.
    if (text == "Component") return "t:Script ";
    if (text == "GameObject") return "t:Prefab ";
    return "t:" + text + " ";
}

bool GameObjectSelector::IsSubAssetType(AssetType type) {
    return type == AssetType::Mesh || type == AssetType::Sprite || type == AssetType::AnimationClip;
}

// Maps the name back to its enum value by its position in the name table, the reverse of
// AssetTypeName and dependent on the same ordering. An unknown name is not a sub-asset.
bool GameObjectSelector::IsSubAssetTypeName(std::string_view fullTypeName) {
    const std::string text = AfterFirstDot(fullTypeName);
    const auto names = engine::EnumNames<AssetType>::Names();
    const auto it = std::find(names.begin(), names.end(), text);
    if (it == names.end()) return false;
    return IsSubAssetType(static_cast<AssetType>(it - names.begin()));
}

// Works on each axis separately, so the result may equal neither input: (1,5,0) and (2,3,4) give
// (1,3,0). Applied over a series of points it yields the lower corner of their bounding box.
Vector3 GameObjectSelector::CheckMinPosiiton(Vector3 current, Vector3 min) {
    return {std::min(current.x, min.x), std::min(current.y, min.y), std::min(current.z, min.z)};
}

// Gives the upper corner in the same way: (1,5,0) and (2,3,4) give (2,5,4).
Vector3 GameObjectSelector::CheckMaxPosiiton(Vector3 current, Vector3 max) {
    return {std::max(current.x, max.x), std::max(current.y, max.y), std::max(current.z, max.z)};
}

// Climbs from currentRoot and returns the nearest node for which HasChildNode finds targetChild.
// With no targetChild the current root is returned unchanged; null means that no node up to the
// top of the hierarchy qualified, or that there was no root to start from.
Transform* GameObjectSelector::GetRootParent(Transform* currentRoot, const Transform* targetChild) {
    if (!targetChild) return currentRoot;
    for (Transform* t = currentRoot; t; t = t->parent()) {
        if (ExtensionMethod::HasChildNode(t, targetChild)) return t;
    }
    return nullptr;
}

// The walk starts at the target itself, so a transform that is in the list counts as contained, as
// does one below a listed transform. Null list entries are skipped, and a null target gives false.
bool GameObjectSelector::IsParentContain(const std::vector<Ref<Transform>>& list, const Transform* targetTransform) {
    for (const Transform* t = targetTransform; t; t = t->parent()) {
        for (const Ref<Transform>& r : list)
            if (r && r.Get() == t) return true;
    }
    return false;
}

// Finds where a ":number" suffix starts by handing everything after each colon, from left to
// right, to ParseInt. In "box:a:3" the colon at 3 is passed over because "a:3" is not a number,
// and 5 is returned. Without such a suffix the result is -1.
int GameObjectSelector::indexOfCountId(std::string_view name) {
    // Comparing i + 1 with the size avoids unsigned underflow on an empty name and leaves out a
    // final colon, which has no digits after it.
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == ':' && engine::text::ParseInt(name.substr(i + 1))) return static_cast<int>(i);
    }
    return -1;
}

// Replaces an earlier count instead of stacking a second one: with five children both "Wall" and
// "Wall:3" become "Wall:5". Calling it again after children change is therefore fine.
void GameObjectSelector::RenameWithChildCount(engine::GameObject* obj) {
    if (!obj) return;
    const std::string name = obj->name();
    const int at = indexOfCountId(name);
    // Cutting at the colon's own index drops the colon too; the next line adds a fresh one.
    const std::string base = at < 0 ? name : name.substr(0, static_cast<size_t>(at));
    obj->SetName(base + ":" + std::to_string(obj->transform()->childCount()));
}

// Even indices pick the first child and odd ones the last, so a run of indices alternates between
// the two ends. Negative odd values also pick the last, since -1 % 2 is -1 and not 0. With a
// single child both choices are the same object.
engine::GameObject* GameObjectSelector::FirstOrLastChildren(const Transform* root, int index) {
    if (!root || root->childCount() == 0) return nullptr;
    return (index % 2 == 0 ? root->GetChild(0) : root->GetChild(root->childCount() - 1))->gameObject();
}

// Does nothing without a current transform, whereas a null targetParent is handed on to the
// transform's own SetParent.
void GameObjectSelector::SetParent(Transform* current, Transform* targetParent) {
    if (current) current->SetParent(targetParent, true);
}

// ---- SelectorCondition ----

ENGINE_COMPONENT(SelectorCondition, engine::Component)

void SelectorCondition::Describe(engine::TypeBuilder<SelectorCondition>& t) {
    t.Field("targetSelector", &SelectorCondition::targetSelector);
    t.Method("Reset", &SelectorCondition::Reset);
    t.Method("CullResultWithResearch", &SelectorCondition::CullResultWithResearch);
    t.Method("CullResult", &SelectorCondition::CullResult);
}

// Looks on the same object only. Overrides call this before SetTargetType, which writes through
// the reference set here.
void SelectorCondition::Reset() { targetSelector = gameObject()->GetComponent<GameObjectSelector>(); }

// The type name is stored in the selector, not in the condition. When several conditions share one
// selector, the last one to set it decides what the next search looks for.
void SelectorCondition::SetTargetType(const char* typeName) {
    // A condition added before any selector has none to name its type in.
    if (GameObjectSelector* s = targetSelector.Get()) s->targetTypeName = typeName;
}

// Searching again discards what earlier conditions removed, so to combine conditions use this on
// the first and plain CullResult on the others.
void SelectorCondition::CullResultWithResearch() {
    if (GameObjectSelector* s = targetSelector.Get()) s->SearchType();
    CullResult();
}

// Hands out the selector's own vector, not a copy, so whatever a condition removes is gone for the
// conditions run after it. Null means there is no selector and callers must stop.
ResultList* SelectorCondition::CleanResults() {
    GameObjectSelector* s = targetSelector.Get();
    if (!s) return nullptr;
    MorvelMethod::ClearNullItem(s->results);
    return &s->results;
}

// Of several references to one component the last is kept, so A, B, A becomes B, A. Each entry is
// compared with those behind it, which makes the cost grow with the square of the list length.
void SelectorCondition::CullDuplicateItems(ResultList& list) {
    MorvelMethod::ClearNullItem(list);
    ResultList kept;
    for (size_t i = 0; i < list.size(); ++i) {
        bool later = false;
        // The loop condition includes the flag so that a match isn't overwritten by the next
        // comparison.
        for (size_t j = i + 1; j < list.size() && !later; ++j) later = list[j].Get() == list[i].Get();
        if (!later) kept.push_back(list[i]);
    }
    list = std::move(kept);
}

// ---- SelectorComponentCondition ----

ENGINE_COMPONENT(SelectorComponentCondition, SelectorCondition)

void SelectorComponentCondition::Describe(engine::TypeBuilder<SelectorComponentCondition>& t) {
    t.Field("targetComponentName", &SelectorComponentCondition::targetComponentName);
    t.Field("expectComponent", &SelectorComponentCondition::expectComponent);
}

void SelectorComponentCondition::Reset() {
    SelectorCondition::Reset();
    // Searching for transforms makes the results stand for objects, whose other components
    // CullResult then checks.
    SetTargetType("Transform");
}

// A null target counts as lacking the component: it fails when the component is required and
// passes when it must be absent.
bool SelectorComponentCondition::CheckComponentWithRequire(const Transform* target, std::string_view componentName,
                                                           bool requireFlag) {
    const bool has = target && target->gameObject()->GetComponent(componentName) != nullptr;
    return requireFlag ? has : !has;
}

void SelectorComponentCondition::CullResult() {
    ResultList* list = CleanResults();
    if (!list) return;
    KeepIf(*list, [&](Component* c) {
        // With expectComponent false the rule is inverted, and objects that carry the component
        // are the ones removed.
        return CheckComponentWithRequire(c->transform(), targetComponentName, expectComponent);
    });
}

// ---- SelectorEditorFlagCondition ----

ENGINE_COMPONENT(SelectorEditorFlagCondition, SelectorCondition)

void SelectorEditorFlagCondition::Describe(engine::TypeBuilder<SelectorEditorFlagCondition>&) {}

// ---- SelectorImageCondition ----

ENGINE_COMPONENT(SelectorImageCondition, SelectorCondition)

void SelectorImageCondition::Describe(engine::TypeBuilder<SelectorImageCondition>& t) {
    t.Field("exceptSprites", &SelectorImageCondition::exceptSprites);
    t.Field("expectSprites", &SelectorImageCondition::expectSprites);
}

void SelectorImageCondition::Reset() {
    SelectorCondition::Reset();
    SetTargetType("Image");
}

// Exceptions run before expectations, so a sprite in both lists is removed. A result that is not
// an image survives the except list but is dropped as soon as expectSprites has an entry.
void SelectorImageCondition::CullResult() {
    ResultList* list = CleanResults();
    if (!list) return;
    // Only an image can match a sprite.
    auto match = [](Component* c, const std::shared_ptr<engine::ui::Sprite>& s) {
        auto* image = dynamic_cast<engine::ui::Image*>(c);
        // Compares identity, not content: a different sprite object with the same picture doesn't
        // match. A null entry matches images that have no sprite.
        return image && image->sprite == s;
    };
    ExceptRule(*list, exceptSprites, match);
    ExpectRule(*list, expectSprites, match);
}

// ---- SelectorMeshFilterCondition ----

ENGINE_COMPONENT(SelectorMeshFilterCondition, SelectorCondition)

void SelectorMeshFilterCondition::Describe(engine::TypeBuilder<SelectorMeshFilterCondition>& t) {
    t.Field("exceptMeshs", &SelectorMeshFilterCondition::exceptMeshs);
    t.Field("expectMeshs", &SelectorMeshFilterCondition::expectMeshs);
    t.Field("selfExceptWords", &SelectorMeshFilterCondition::selfExceptWords);
    t.Field("selfExpectWords", &SelectorMeshFilterCondition::selfExpectWords);
    t.Field("requireSingleSubMesh", &SelectorMeshFilterCondition::requireSingleSubMesh);
    t.Field("requireMultiSubMesh", &SelectorMeshFilterCondition::requireMultiSubMesh);
}

void SelectorMeshFilterCondition::Reset() {
    SelectorCondition::Reset();
    SetTargetType("MeshFilter");
}

// Applies the sub-mesh count, then the mesh lists, then the words in the mesh name. The rules add
// up: a result has to pass each one that is switched on.
void SelectorMeshFilterCondition::CullResult() {
    ResultList* list = CleanResults();
    if (!list) return;
    // A result that is not a mesh holder, or holds no mesh, has zero sub-meshes and no mesh name: it matches no
    // mesh and no word.
    CountRule(*list, requireSingleSubMesh, requireMultiSubMesh, [](Component* c) {
        const auto* mesh = SharedMeshOf(c);
        return mesh && *mesh ? (*mesh)->SubMeshCount() : 0;
    });
    auto sameMesh = [](Component* c, const std::shared_ptr<engine::gfx::Mesh>& m) {
        const auto* mesh = SharedMeshOf(c);
        // Checking that the holder has a mesh keeps a null list entry from matching holders
        // without one.
        return mesh && *mesh && *mesh == m;
    };
    ExceptRule(*list, exceptMeshs, sameMesh);
    ExpectRule(*list, expectMeshs, sameMesh);
    auto nameHas = [](Component* c, const std::string& word) {
        const auto* mesh = SharedMeshOf(c);
        // Tests the name of the mesh, not that of the scene object, and does no case folding,
        // unlike SelectorNameCondition.
        return mesh && *mesh && engine::text::Contains((*mesh)->name, word);
    };
    ExceptRule(*list, NonEmpty(selfExceptWords), nameHas);
    ExpectRule(*list, selfExpectWords, nameHas);
}

// ---- SelectorNameCondition ----

ENGINE_COMPONENT(SelectorNameCondition, SelectorCondition)

void SelectorNameCondition::Describe(engine::TypeBuilder<SelectorNameCondition>& t) {
    t.Field("parentKeyWords", &SelectorNameCondition::parentKeyWords);
    t.Field("selfExceptWords", &SelectorNameCondition::selfExceptWords);
    t.Field("selfExpectWords", &SelectorNameCondition::selfExpectWords);
}

void SelectorNameCondition::CullResult() {
    ResultList* list = CleanResults();
    if (!list) return;
    auto has = [](std::string_view text, const std::string& word) {
        // Both sides are upper-cased, so the keyword "wall" matches an object called "WallGroup".
        return engine::text::Contains(engine::text::ToUpperInvariant(text), engine::text::ToUpperInvariant(word));
    };
    if (!parentKeyWords.empty()) {
        // Looks at the direct parent only, not at ancestors further up, and one matching keyword
        // is enough.
        KeepIf(*list, [&](Component* c) {
            const Transform* parent = c->transform()->parent();
            // An object at the top of the hierarchy has no parent name to test and stays in the
            // list, even though keywords are set.
            if (!parent) return true;
            for (const std::string& k : parentKeyWords)
                if (has(parent->gameObject()->name(), k)) return true;
            return false;
        });
    }
    auto nameHas = [&](Component* c, const std::string& word) { return has(c->gameObject()->name(), word); };
    ExceptRule(*list, NonEmpty(selfExceptWords), nameHas);
    ExpectRule(*list, selfExpectWords, nameHas);
}

// ---- SelectorRendererCondition ----

ENGINE_COMPONENT(SelectorRendererCondition, SelectorCondition)

void SelectorRendererCondition::Describe(engine::TypeBuilder<SelectorRendererCondition>& t) {
    t.Field("exceptMaterials", &SelectorRendererCondition::exceptMaterials);
    t.Field("expectMaterials", &SelectorRendererCondition::expectMaterials);
    t.Field("exceptTextures", &SelectorRendererCondition::exceptTextures);
    t.Field("expectTextures", &SelectorRendererCondition::expectTextures);
    t.Field("exceptShaders", &SelectorRendererCondition::exceptShaders);
    t.Field("expectShaders", &SelectorRendererCondition::expectShaders);
    t.Field("requireSingleMatetrial", &SelectorRendererCondition::requireSingleMatetrial);
    t.Field("requireMultiMatetrial", &SelectorRendererCondition::requireMultiMatetrial);
    t.Field("texturePropertyName", &SelectorRendererCondition::texturePropertyName);
}

void SelectorRendererCondition::Reset() {
    SelectorCondition::Reset();
    SetTargetType("Renderer");
}

// Returns the list by value, with an empty one for anything that is not a MeshRenderer. Other
// kinds of renderer found by the search thus count as having zero materials and match no material,
// texture or shader.
std::vector<std::shared_ptr<engine::gfx::Material>> SelectorRendererCondition::SharedMaterials(const Component* renderer) {
    auto* r = dynamic_cast<const engine::MeshRenderer*>(renderer);
    return r ? r->sharedMaterials : std::vector<std::shared_ptr<engine::gfx::Material>>{};
}

// Runs the slot count first, then materials, textures and shaders, each with its exceptions before
// its expectations. A renderer matches an entry when at least one of its materials does, so a
// single excluded material removes the whole renderer.
void SelectorRendererCondition::CullResult() {
    ResultList* list = CleanResults();
    if (!list) return;
    // Counts slots, so empty ones and repeats of the same material are included.
    CountRule(*list, requireSingleMatetrial, requireMultiMatetrial,
              [](Component* c) { return static_cast<int>(SharedMaterials(c).size()); });
    // Shared by the texture and shader tests. Empty slots are skipped because the test takes a
    // reference to a real material.
    auto anyMaterial = [](Component* c, const std::function<bool(const engine::gfx::Material&)>& test) {
        for (const auto& m : SharedMaterials(c))
            if (m && test(*m)) return true;
        return false;
    };
    auto hasMaterial = [](Component* c, const std::shared_ptr<engine::gfx::Material>& m) {
        // Held in a local so that begin and end below come from the same vector; each call to
        // SharedMaterials returns a new one.
        const auto mats = SharedMaterials(c);
        return std::find(mats.begin(), mats.end(), m) != mats.end();
    };
    ExceptRule(*list, exceptMaterials, hasMaterial);
    ExpectRule(*list, expectMaterials, hasMaterial);
    auto hasTexture = [&](Component* c, const std::shared_ptr<engine::gfx::Texture2D>& tex) {
        return anyMaterial(c, [&](const engine::gfx::Material& m) {
            // Only the texture under texturePropertyName is examined, and it is compared by
            // address. The cast brings the entry to the base type so that both pointers are
            // comparable.
            return m.GetTexture(texturePropertyName).get() == static_cast<engine::gfx::Texture*>(tex.get());
        });
    };
    ExceptRule(*list, exceptTextures, hasTexture);
    ExpectRule(*list, expectTextures, hasTexture);
    auto hasShader = [&](Component* c, engine::gfx::ShaderKind kind) {
        return anyMaterial(c, [&](const engine::gfx::Material& m) { return m.shader == kind; });
    };
    ExceptRule(*list, exceptShaders, hasShader);
    ExpectRule(*list, expectShaders, hasShader);
}

// ---- SelectorTagAndLayerCondition ----

ENGINE_COMPONENT(SelectorTagAndLayerCondition, SelectorCondition)

void SelectorTagAndLayerCondition::Describe(engine::TypeBuilder<SelectorTagAndLayerCondition>& t) {
    t.Field("exceptTags", &SelectorTagAndLayerCondition::exceptTags);
    t.Field("expectTags", &SelectorTagAndLayerCondition::expectTags);
    t.Field("exceptLayers", &SelectorTagAndLayerCondition::exceptLayers);
    t.Field("expectLayers", &SelectorTagAndLayerCondition::expectLayers);
}

// Tags are matched as substrings, so the word "Enemy" also matches a tag "EnemyBoss". The layer
// masks then apply on top, exceptions first, so a layer present in both masks is removed.
void SelectorTagAndLayerCondition::CullResult() {
    ResultList* list = CleanResults();
    if (!list) return;
    auto tagHas = [](Component* c, const std::string& word) { return engine::text::Contains(c->gameObject()->tag(), word); };
    ExceptRule(*list, NonEmpty(exceptTags), tagHas);
    ExpectRule(*list, expectTags, tagHas);
    // A mask of zero switches its layer rule off, just as an empty list does for the tag rules.
    if (exceptLayers != 0)
        KeepIf(*list, [&](Component* c) { return !MorvelMethod::IsInLayerMask(c->gameObject(), exceptLayers); });
    if (expectLayers != 0)
        KeepIf(*list, [&](Component* c) { return MorvelMethod::IsInLayerMask(c->gameObject(), expectLayers); });
}

// ---- SelectorTextCondition ----

ENGINE_COMPONENT(SelectorTextCondition, SelectorCondition)

void SelectorTextCondition::Describe(engine::TypeBuilder<SelectorTextCondition>& t) {
    t.Field("exceptFonts", &SelectorTextCondition::exceptFonts);
    t.Field("expectFonts", &SelectorTextCondition::expectFonts);
    t.Field("exceptFontsStyle", &SelectorTextCondition::exceptFontsStyle);
    t.Field("expectFontsStyle", &SelectorTextCondition::expectFontsStyle);
}

void SelectorTextCondition::Reset() {
    SelectorCondition::Reset();
    SetTargetType("Text");
}

// Results that are not text labels are treated differently by the two expect lists: a non-empty
// expectFonts removes them, while expectFontsStyle lets them through.
void SelectorTextCondition::CullResult() {
    ResultList* list = CleanResults();
    if (!list) return;
    auto usesFont = [](Component* c, const std::shared_ptr<engine::Font>& f) {
        auto* text = dynamic_cast<engine::ui::Text*>(c);
        return text && text->font == f;
    };
    ExceptRule(*list, exceptFonts, usesFont);
    ExpectRule(*list, expectFonts, usesFont);
    auto hasStyle = [](Component* c, engine::ui::FontStyle s) {
        auto* text = dynamic_cast<engine::ui::Text*>(c);
        return text && text->fontStyle == s;
    };
    ExceptRule(*list, exceptFontsStyle, hasStyle);
    // Only text labels are held to the expected styles.
    if (!expectFontsStyle.empty()) {
        // Written out instead of using ExpectRule, which would drop the results that are not
        // labels because they match no style.
        KeepIf(*list, [&](Component* c) {
            if (!dynamic_cast<engine::ui::Text*>(c)) return true;
            for (engine::ui::FontStyle s : expectFontsStyle)
                if (hasStyle(c, s)) return true;
            return false;
        });
    }
}

// ---- SelectorTransformCondition ----

ENGINE_COMPONENT(SelectorTransformCondition, SelectorCondition)

void SelectorTransformCondition::Describe(engine::TypeBuilder<SelectorTransformCondition>& t) {
    t.Field("targetValue", &SelectorTransformCondition::targetValue);
    t.Field("flag", &SelectorTransformCondition::flag);
    t.Method("CullTranformLocalPositionX", &SelectorTransformCondition::CullTranformLocalPositionX);
    t.Method("CullTranformLocalPositionY", &SelectorTransformCondition::CullTranformLocalPositionY);
    t.Method("CullTranformLocalPositionZ", &SelectorTransformCondition::CullTranformLocalPositionZ);
    t.Method("CullTranformLocalRotationX", &SelectorTransformCondition::CullTranformLocalRotationX);
    t.Method("CullTranformLocalRotationY", &SelectorTransformCondition::CullTranformLocalRotationY);
    t.Method("CullTranformLocalRotationZ", &SelectorTransformCondition::CullTranformLocalRotationZ);
    t.Method("CullTranformLocalScaleX", &SelectorTransformCondition::CullTranformLocalScaleX);
    t.Method("CullTranformLocalScaleY", &SelectorTransformCondition::CullTranformLocalScaleY);
    t.Method("CullTranformLocalScaleZ", &SelectorTransformCondition::CullTranformLocalScaleZ);
}

// The flag picks the comparison: 0 equal, 1 greater, -1 less. Any other value is false for every
// input, so a cull using it empties the list. Equality is exact, without tolerance, so a value
// that went through arithmetic may miss a target it appears to equal.
bool SelectorTransformCondition::CompareFloat(float a, float b, int flag) {
    switch (flag) {
        case 0: return a == b;
        case 1: return a > b;
        case -1: return a < b;
        default: return false;
    }
}

// Keeps the results whose chosen component satisfies the comparison and removes the rest. With
// targetValue 2 and flag 1, culling by scale on axis 1 keeps just those with a local y scale above
// 2.
void SelectorTransformCondition::CullBy(Value value, int axis) {
    // Like the other conditions, nothing to cull without a selector, and missing results are dropped first.
    ResultList* list = CleanResults();
    if (!list) return;
    KeepIf(*list, [&](Component* c) {
        const Transform* t = c->transform();
        Vector3 v;
        if (value == Value::Position) {
            v = t->localPosition();
        } else if (value == Value::Scale) {
            v = t->localScale();
        } else {
            v = t->eulerAngles();  // the world rotation, each angle in 0..360
            for (int i = 0; i < 3; ++i) {
                // The remainder keeps the sign of its input, hence the correction below: 725
                // becomes 5, while -90 stays -90 and is then raised to 270. A targetValue of -90
                // can therefore not equal any rotation; use 270.
                float a = std::fmod(v[i], 360.0f);
                if (a < 0) a += 360.0f;
                v[i] = a;
            }
        }
        return CompareFloat(v[axis], targetValue, flag);
    });
}

// These nine methods take no arguments and fix the value and the axis, 0 for x, 1 for y and 2 for
// z. Each reads targetValue and flag when called, so set both beforehand.
void SelectorTransformCondition::CullTranformLocalPositionX() { CullBy(Value::Position, 0); }
void SelectorTransformCondition::CullTranformLocalPositionY() { CullBy(Value::Position, 1); }
void SelectorTransformCondition::CullTranformLocalPositionZ() { CullBy(Value::Position, 2); }
// The three rotation culls compare world angles, unlike the position and scale culls, which use
// local values. Turning a parent can thus change which results they keep.
void SelectorTransformCondition::CullTranformLocalRotationX() { CullBy(Value::Rotation, 0); }
void SelectorTransformCondition::CullTranformLocalRotationY() { CullBy(Value::Rotation, 1); }
void SelectorTransformCondition::CullTranformLocalRotationZ() { CullBy(Value::Rotation, 2); }
void SelectorTransformCondition::CullTranformLocalScaleX() { CullBy(Value::Scale, 0); }
void SelectorTransformCondition::CullTranformLocalScaleY() { CullBy(Value::Scale, 1); }
void SelectorTransformCondition::CullTranformLocalScaleZ() { CullBy(Value::Scale, 2); }
