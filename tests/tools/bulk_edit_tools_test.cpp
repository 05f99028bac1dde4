// The bulk edit tools: material replacement over a selection, the rename rules, the template list and the
// transform copy that puts a template copy in an object's place.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/gfx/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "tools/bulk_edit_tools.h"

namespace {

using namespace engine;
using gfx::Material;

// These rules are static and work on plain strings, so the test needs no world. A star anywhere in
// the old name, even as "a*b", replaces the whole name. Otherwise every occurrence of the old name
// is swapped, so "RoadRoad" gives "LaneLane", and an old name that is empty or not found leaves
// the name as it was.
TEST(MultipleRenameRules, Table) {
    struct Case {
        const char* name;
        const char* oldName;
        const char* target;
        // With tail set, the target is added to the end instead of replacing anything, unless the
        // name already ends with it.
        bool tail;
        const char* result;
    } cases[] = {
        {"Cube (3)", "*", "Wall", false, "Wall"},
        {"anything", "a*b", "Wall", false, "Wall"},
        {"RoadRoad", "Road", "Lane", false, "LaneLane"},
        {"Road", "x", "Lane", false, "Road"},
        {"Road", "", "Lane", false, "Road"},
        {"Tree", "*", "_LOD0", true, "Tree_LOD0"},
        {"Tree_LOD0", "*", "_LOD0", true, "Tree_LOD0"},  // a second run adds nothing
    };
    for (const Case& k : cases)
        EXPECT_EQ(MultipleRename::Renamed(k.name, k.oldName, k.target, k.tail), k.result) << k.name;

    // The trim drops trailing blanks, then one closing group, and only if that group holds an
    // integer. "Cube (1) (2)" therefore loses just "(2)", "(a)" and "()" stay, and a name that is
    // nothing but a group, "(7)", comes back empty.
    struct Trim {
        const char* name;
        const char* result;
    } trims[] = {{"Cube (12)", "Cube"}, {"Cube (a)", "Cube (a)"}, {"Cube 12", "Cube 12"}, {"Cube (12)  ", "Cube"},
                 {"Cube  ", "Cube"},    {"Cube 12)", "Cube 12)"}, {"Cube (1) (2)", "Cube (1)"}, {"(7)", ""},
                 {"Cube (-3)", "Cube"}, {"Cube ()", "Cube ()"}};
    for (const Trim& k : trims) EXPECT_EQ(MultipleRename::TrimDuplicationTrail(k.name), k.result) << k.name;

    // A number has to fit a signed 32-bit int: 2147483648 is one past the largest and is refused.
    // Blanks around the digits and a minus sign are accepted, which is why "Cube (-3)" is trimmed
    // above.
    struct Int {
        const char* text;
        bool ok;
    } ints[] = {{"12", true}, {"-3", true}, {" 4 ", true}, {"2147483648", false}, {"1a", false}, {"", false}};
    for (const Int& k : ints) EXPECT_EQ(MultipleRename::CheckDuplicationIntegerNumber(k.text), k.ok) << k.text;
}

// Each call starts from the name the call before it left, so the order of the steps matters.
TEST(MultipleRenameOnObjects, RenamesItsObject) {
    engine::testing::World world;
    GameObject* o = GameObject::Create("Cube (4)");
    auto* r = o->AddComponent<MultipleRename>();
    r->RenameWithTrimDuplicationTrail();
    EXPECT_EQ(o->name(), "Cube");
    r->targetName = "Wall";
    // The old name keeps its default here, and with that default the whole of "Cube" gives way to
    // the target.
    r->RenameGameObject();
    EXPECT_EQ(o->name(), "Wall");
    r->RenameWithMeshName();
    EXPECT_EQ(o->name(), "Wall") << "no mesh holder: unchanged";
    o->AddComponent<MeshFilter>();
    r->RenameWithMeshName();
    EXPECT_EQ(o->name(), "Wall") << "no mesh: unchanged";
    // With a named mesh in the holder, the same call that twice changed nothing now takes effect.
    o->GetComponent<MeshFilter>()->SetMeshName("Cube");
    r->RenameWithMeshName();
    EXPECT_EQ(o->name(), "Cube");
}

TEST(ReNameByMeshFilterRules, ExceptWordsAndMissingMeshes) {
    engine::testing::World world;
    // The rule reads nothing but the mesh name, so a mesh without geometry will do.
    auto mesh = [](const char* name) {
        auto m = std::make_shared<gfx::Mesh>();
        m->name = name;
        return m;
    };
    GameObject* a = GameObject::Create("a");
    a->AddComponent<MeshFilter>()->SetSharedMesh(mesh("Road_LOD0"));
    GameObject* b = GameObject::Create("b");
    b->AddComponent<MeshFilter>()->SetSharedMesh(mesh("Tree"));
    GameObject* c = GameObject::Create("c");  // no mesh holder
    GameObject* d = GameObject::Create("d");
    d->AddComponent<MeshFilter>();  // no mesh
    auto* r = a->AddComponent<ReNameByMeshFilter>();
    // The component sits on one object but works through this list. The refused object comes
    // first, so the rename of the second proves that a refusal does not end the run. Entries
    // without a holder, without a mesh, or null are passed over.
    r->gameobjects = {Ref<GameObject>(a), Ref<GameObject>(b), Ref<GameObject>(c), Ref<GameObject>(d), nullptr};
    r->exceptname = {"lod", "LOD"};
    r->Rename();
    EXPECT_EQ(a->name(), "a") << "its mesh name holds LOD";
    EXPECT_EQ(b->name(), "Tree");
    EXPECT_EQ(c->name(), "c");
    EXPECT_EQ(d->name(), "d");
    // A refused object is reported as an error that carries the mesh name, not skipped silently.
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Road_LOD0"));
}

// Two renderers under one root, with a selector, a condition and the replacer on that root. The
// tests set slots and pairs, let the condition gather its renderers, then replace.
class MaterialReplaceTest : public ::testing::Test {
public:
    void SetUp() override {
        // Materials are compared by pointer, so four empty ones are distinct enough.
        for (auto* m : {&a, &b, &c, &d}) *m = std::make_shared<Material>();
        root = GameObject::Create("Root");
        one = Renderer("One", {a, b, a});
        two = Renderer("Two", {d, b});
        selector = root->AddComponent<GameObjectSelector>();
        selector->Reset();
        condition = root->AddComponent<SelectorRendererCondition>();
        condition->Reset();
        // Added after the condition because Reset links the replacer to what is already on the
        // object.
        replace = root->AddComponent<MaterialReplace>();
        replace->Reset();
    }
    // The root must exist before this is called, since the new object is hung under it.
    MeshRenderer* Renderer(const char* name, std::vector<std::shared_ptr<Material>> mats) {
        auto* r = GameObject::Create(name, root->transform())->AddComponent<MeshRenderer>();
        r->sharedMaterials = std::move(mats);
        return r;
    }
    engine::testing::World world;
    std::shared_ptr<Material> a, b, c, d;
    // Plain pointers to objects made in the world above; the fixture does not delete them.
    GameObject* root = nullptr;
    MeshRenderer *one = nullptr, *two = nullptr;
    GameObjectSelector* selector = nullptr;
    SelectorRendererCondition* condition = nullptr;
    MaterialReplace* replace = nullptr;
};

// Each pair runs over the slots as the previous pair left them. In the first case {a, b, a}
// becomes {b, b, b} after A->B and {c, c, c} after B->C. In the second, B->C gives {a, c, a}
// first, and A->B then ends at {b, c, b}.
TEST_F(MaterialReplaceTest, PairsApplyInOrderToTheSelectedRenderers) {
    EXPECT_EQ(replace->selector.Get(), condition);
    using Mats = std::vector<std::shared_ptr<Material>>;
    struct Case {
        Mats olds, news;
        Mats one, two;
    } cases[] = {
        {{a, b}, {b, c}, {c, c, c}, {d, c}},  // A->B then B->C: every A ends as C
        {{b, a}, {c, b}, {b, c, b}, {d, c}},  // the other order: A ends as B
        {{a}, {}, {a, b, a}, {d, b}},         // a pair without its new material is no pair
        {{a, b}, {d}, {d, b, d}, {d, b}},
    };
    for (const Case& k : cases) {
        // Replace edits the slots in place, so every case has to start from fresh lists.
        one->sharedMaterials = {a, b, a};
        two->sharedMaterials = {d, b};
        replace->oldMaterials = k.olds;
        replace->newMaterials = k.news;
        // The condition gathers its renderers here, before Replace uses them. With no expected
        // materials set, both renderers are kept.
        condition->CullResultWithResearch();
        replace->Replace();
        // The pointer difference prints the index of the failing case.
        EXPECT_EQ(one->sharedMaterials, k.one) << &k - cases;
        EXPECT_EQ(two->sharedMaterials, k.two) << &k - cases;
    }
    // Only the renderers the condition kept change.
    one->sharedMaterials = {a, b, a};
    two->sharedMaterials = {d, b};
    // Both renderers hold B, but only the second holds D. A change to the first would mean that
    // the pair had reached past the selection.
    condition->expectMaterials = {d};
    replace->oldMaterials = {b};
    replace->newMaterials = {c};
    condition->CullResultWithResearch();
    replace->Replace();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(one->sharedMaterials, (Mats{a, b, a}));
    EXPECT_EQ(two->sharedMaterials, (Mats{d, c}));
}

TEST(SceneObjectPrefabListRules, SortFindAndConflicts) {
    engine::testing::World world;
    // The text holds a name and nothing else. The path is what sets the two trees with one name
    // apart.
    auto tpl = [](const char* name, const char* path) {
        return Template::Parse(std::string(R"({"name": ")") + name + "\"}", path, path);
    };
    auto treeA = tpl("Tree", "A/Tree"), treeB = tpl("Tree", "B/Tree"), bush = tpl("bush", "Bush"), rock = tpl("Rock", "Rock");
    GameObject* o = GameObject::Create("Props");
    auto* list = o->AddComponent<SceneObjectPrefabList>();
    list->prefabs = {treeA, rock, nullptr, treeB, bush};
    EXPECT_EQ(list->GetPrefab("Tree"), treeB) << "the later of two with one name";
    EXPECT_EQ(list->GetPrefab("tree"), nullptr) << "names match exactly";
    // Sorting drops the null entry and ignores case, so "bush" comes before "Rock" although a
    // plain character compare would put the capital first. The two trees compare equal and keep
    // their earlier order.
    list->SortPrefabList();
    ASSERT_EQ(list->prefabs.size(), 4u);
    EXPECT_EQ(list->prefabs[0], bush);
    EXPECT_EQ(list->prefabs[1], rock);
    EXPECT_EQ(list->prefabs[2], treeA);
    EXPECT_EQ(list->prefabs[3], treeB);
    // The indices count in the sorted list. Before the sort the two trees stood at 0 and 3.
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "PropsError name Conflict with element index 2 and 3"));
}

TEST(CopyTransformInfoRules, TheCopyTakesThePlace) {
    engine::testing::World world;
    GameObject* parent = GameObject::Create("Parent");
    // The parent's scale and turn make local and world values differ: a local height of 2 is 4 in
    // the world. Copying world values would fail the checks below.
    parent->transform()->SetLocalScale({2, 2, 2});
    parent->transform()->SetLocalEulerAngles({0, 30, 0});
    // A sibling on each side gives the source index 1, so a copy merely added at the end or the
    // front would be noticed.
    GameObject::Create("Before", parent->transform());
    GameObject* source = GameObject::Create("Old", parent->transform());
    GameObject::Create("After", parent->transform());
    source->transform()->SetLocalPosition({1, 2, 3});
    source->transform()->SetLocalEulerAngles({0, 45, 0});
    source->transform()->SetLocalScale({1, 1, 3});
    // The first case takes name and scale from the source. The second keeps the copy's own "Copy"
    // and {4, 4, 4}. Place, parent and turn are taken over in both.
    struct Case {
        bool usePrefabName, ignoreScale;
        const char* name;
        Vector3 scale;
    } cases[] = {{false, false, "Old", {1, 1, 3}}, {true, true, "Copy", {4, 4, 4}}};
    for (const Case& k : cases) {
        GameObject* copy = GameObject::Create("Copy");
        copy->transform()->SetLocalScale({4, 4, 4});
        SceneObjectPrefabReplace::CopyTransformInfo(source->transform(), copy->transform(), k.usePrefabName, k.ignoreScale);
        EXPECT_EQ(copy->name(), k.name);
        EXPECT_EQ(copy->transform()->parent(), parent->transform());
        EXPECT_EQ(copy->transform()->GetSiblingIndex(), 1) << "in the source's place among its siblings";
        const Vector3 d = copy->transform()->localPosition() - Vector3(1, 2, 3);
        EXPECT_LT(glm::length(d), 1e-4f) << "the local values, not the world ones, under a scaled, turned parent";
        EXPECT_NEAR(copy->transform()->localEulerAngles().y, 45, 1e-3f);
        EXPECT_LT(glm::length(copy->transform()->localScale() - k.scale), 1e-4f);
        // The copy pushes the source back to index 2. It has to be gone at once, or the next copy
        // would land there and miss the expected 1.
        DestroyImmediate(copy);
    }
}

}  // namespace
