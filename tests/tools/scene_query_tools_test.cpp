// The scene query tools: the selector's search, each condition's cull rules, and the selector's helpers.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/font/font.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/texture2d.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "tools/scene_query_tools.h"

namespace {

using namespace engine;
using gfx::Material;

// The culls tested here tell meshes apart by name, sub-mesh count and identity, so no geometry is
// filled in.
std::shared_ptr<gfx::Mesh> MeshNamed(const std::string& name, int subMeshes) {
    auto m = std::make_shared<gfx::Mesh>();
    m->name = name;
    m->SetSubMeshCount(subMeshes);
    return m;
}

// A small road scene:
//   Root (the selector and its conditions)
//     MainRoad   mesh "MainRoad" (1 sub-mesh), materials [asphalt], tag "MainRoad", layer 3
//     Side       mesh "SideWalk" (2 sub-meshes), materials [asphalt, paint], layer 5, scale (1, 1, 0.5)
//       Kerb     inactive, mesh "MainRoad", materials [kerb (Unlit, textured)], a light
//     Sign       a light, rotated 90 degrees about y, under parent "Side"? no: at the top of Root
class SelectorTest : public ::testing::Test {
public:
    // The order of creation matters: the search walks children in the order they were added, and
    // the expected strings below ("MainRoad Side Kerb") follow it. Kerb shares roadMesh with
    // MainRoad, so rules on a mesh's name or identity hit both objects, while rules on the
    // object's own name can tell them apart.
    void SetUp() override {
        root = GameObject::Create("Root");
        // A Material made without a shader kind is Lit, which the shader rows of RendererCondition
        // rely on; kerbMat is the odd one out.
        asphalt = std::make_shared<Material>();
        paint = std::make_shared<Material>();
        kerbMat = std::make_shared<Material>(gfx::ShaderKind::Unlit);
        texture = std::make_shared<gfx::Texture2D>(2, 2);
        kerbMat->SetTexture("_MainTex", texture);
        roadMesh = MeshNamed("MainRoad", 1);
        mainRoad = Make("MainRoad", root, roadMesh, {asphalt});
        mainRoad->SetTag("MainRoad");
        mainRoad->SetLayer(3);
        side = Make("Side", root, MeshNamed("SideWalk", 2), {asphalt, paint});
        side->SetLayer(5);
        // Kerb hangs below Side, so its world scale along z is 0.5 too while its local scale stays
        // 1. The scale rows of TransformCondition expect Side alone below 1, which holds only if
        // the local value is read.
        side->transform()->SetLocalScale({1, 1, 0.5f});
        kerb = Make("Kerb", side, roadMesh, {kerbMat});
        kerb->AddComponent<Light>();
        // Kerb is switched off itself, under an active parent, so it is the one object that
        // includeInactive decides about.
        kerb->SetActive(false);
        sign = GameObject::Create("Sign", root->transform());
        sign->AddComponent<Light>();
        sign->transform()->SetLocalEulerAngles({0, 90, 0});
        selector = root->AddComponent<GameObjectSelector>();
        // Reset leaves one entry in roots, and it covers Root and everything below it. The tests
        // that add roots count on this: a root inserted at the front moves this entry to index 1.
        selector->Reset();
    }
    // The number of materials is what the single and multi material rules count. SetUp passes as
    // many materials as the mesh has sub-meshes, so Side is the "multi" object for meshes and
    // renderers alike.
    GameObject* Make(const std::string& name, GameObject* parent, std::shared_ptr<gfx::Mesh> mesh,
                     std::vector<std::shared_ptr<Material>> materials) {
        GameObject* o = GameObject::Create(name, parent->transform());
        o->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        o->AddComponent<MeshRenderer>()->sharedMaterials = std::move(materials);
        return o;
    }
    // Adds the condition to Root, beside the selector, so that its Reset can find and bind that
    // selector. Some Resets also write targetTypeName, so the type passed in is set after Reset
    // and wins. Conditions whose Reset names no type (name, tag and layer, transform) need it
    // passed.
    template <class C>
    C* Condition(const char* type = nullptr) {
        auto* c = root->AddComponent<C>();
        c->Reset();
        if (type) selector->targetTypeName = type;
        return c;
    }
    // The names of the results' objects, in order.
    std::string Names() const {
        // An empty result list gives "", and an empty reference shows as "null" instead of being
        // dropped, so a cull that leaves holes in the list fails its comparison.
        std::string out;
        for (const auto& r : selector->results) out += (out.empty() ? "" : " ") + (r ? r->gameObject()->name() : "null");
        return out;
    }
    // Has to stay the first member: members are built in order and destroyed in reverse, so the
    // shared assets below are released while the world still stands.
    engine::testing::World world;
    // Plain pointers to objects made by GameObject::Create; the fixture does not delete them.
    GameObject *root = nullptr, *mainRoad = nullptr, *side = nullptr, *kerb = nullptr, *sign = nullptr;
    GameObjectSelector* selector = nullptr;
    std::shared_ptr<Material> asphalt, paint, kerbMat;
    std::shared_ptr<gfx::Texture2D> texture;
    std::shared_ptr<gfx::Mesh> roadMesh;
};

// The selector starts with Root as its one root. The roots are then changed step by step, and each
// search builds the result list anew.
TEST_F(SelectorTest, SearchIsDepthFirstPerRootAndOverlappingRootsRepeat) {
    selector->targetTypeName = "MeshFilter";
    selector->SearchType();
    EXPECT_EQ(Names(), "MainRoad Side Kerb");
    selector->includeInactive = false;
    selector->SearchType();
    EXPECT_EQ(Names(), "MainRoad Side") << "the inactive kerb is not searched";
    selector->includeInactive = true;
    // Side lies inside Root's tree, so it is walked twice: Root gives MainRoad Side Kerb, then
    // Side gives Side Kerb again.
    selector->roots.emplace_back(side->transform());
    selector->SearchType();
    EXPECT_EQ(Names(), "MainRoad Side Kerb Side Kerb");
    // Of the five entries, those at 0, 3 and 4 stay. Keeping the first copies would read the same
    // here, so this step alone does not settle which copy survives.
    SelectorCondition::CullDuplicateItems(selector->results);
    EXPECT_EQ(Names(), "MainRoad Side Kerb") << "the later copy of each stays";
    // With the roots Side, Root, Side the search gives Side Kerb MainRoad Side Kerb Side Kerb. The
    // last copies sit at 2, 5 and 6, which reads MainRoad Side Kerb; keeping the first copies
    // would read Side Kerb MainRoad.
    selector->roots.insert(selector->roots.begin(), side->transform());
    selector->SearchType();
    SelectorCondition::CullDuplicateItems(selector->results);
    EXPECT_EQ(Names(), "MainRoad Side Kerb") << "the last occurrences, in their places";
}

TEST_F(SelectorTest, AMissingRootIsLoggedAndSkipped) {
    GameObject* gone = GameObject::Create("Gone");
    // The reference must be taken while the object is alive. Once Gone is destroyed it counts as
    // null, just like the entry added as nullptr below.
    selector->roots.insert(selector->roots.begin(), Ref<Transform>(gone->transform()));
    DestroyImmediate(gone);
    selector->roots.emplace_back(nullptr);
    selector->targetTypeName = "Light";
    selector->SearchType();
    EXPECT_EQ(Names(), "Kerb Sign");
    // The number is the position in roots: the destroyed root is at 0, Root at 1 and the null one
    // at 2. Root is still searched, so one bad entry does not end the search. The message is
    // matched letter by letter, so changing its wording in the tool breaks this test.
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Null Root Item Elemnt At Index0"));
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Null Root Item Elemnt At Index2"));
}

TEST_F(SelectorTest, ResetsBindTheSelectorAndNameTheirType) {
    // Each row adds its condition only when its turn comes, so the loop can set targetTypeName
    // first and see what Reset makes of it.
    struct Case {
        std::function<SelectorCondition*()> add;
        const char* type;
    } cases[] = {
        {[&] { return root->AddComponent<SelectorComponentCondition>(); }, "Transform"},
        {[&] { return root->AddComponent<SelectorImageCondition>(); }, "Image"},
        {[&] { return root->AddComponent<SelectorMeshFilterCondition>(); }, "MeshFilter"},
        {[&] { return root->AddComponent<SelectorRendererCondition>(); }, "Renderer"},
        {[&] { return root->AddComponent<SelectorTextCondition>(); }, "Text"},
        {[&] { return root->AddComponent<SelectorNameCondition>(); }, "Light"},  // names no type
        {[&] { return root->AddComponent<SelectorTagAndLayerCondition>(); }, "Light"},
        {[&] { return root->AddComponent<SelectorTransformCondition>(); }, "Light"},
    };
    for (const Case& c : cases) {
        // Set again for each row, as a marker. A Reset that names no type leaves "Light" standing,
        // and a type written by the row before cannot make the next row pass.
        selector->targetTypeName = "Light";
        SelectorCondition* cond = c.add();
        cond->Reset();
        EXPECT_EQ(cond->targetSelector.Get(), selector);
        EXPECT_EQ(selector->targetTypeName, c.type) << cond->GetType().name();
    }
    // A condition on an object without a selector binds none and culls nothing.
    auto* lone = sign->AddComponent<SelectorRendererCondition>();
    // Sign has no selector, so the binding stays null. The two cull calls below have no
    // expectation of their own: they pass by returning without touching the missing selector.
    lone->Reset();
    EXPECT_EQ(lone->targetSelector.Get(), nullptr);
    lone->CullResultWithResearch();
    auto* loneT = sign->AddComponent<SelectorTransformCondition>();
    loneT->Reset();
    loneT->CullTranformLocalScaleZ();
}

// This condition's Reset targets Transform, so the search starts from all five objects. The two
// rows split them into those with a Light and those without, and between them name each object
// once.
TEST_F(SelectorTest, ComponentCondition) {
    auto* c = Condition<SelectorComponentCondition>();
    c->targetComponentName = "Light";
    struct Case {
        bool expect;
        const char* names;
    } cases[] = {{true, "Kerb Sign"}, {false, "Root MainRoad Side"}};
    for (const Case& k : cases) {
        c->expectComponent = k.expect;
        // Searches again before culling, so a row starts from the full list and not from what the
        // row before left. The second row could not name Root, MainRoad and Side otherwise.
        c->CullResultWithResearch();
        EXPECT_EQ(Names(), k.names) << k.expect;
    }
}

TEST_F(SelectorTest, MeshFilterCondition) {
    auto* c = Condition<SelectorMeshFilterCondition>();
    // Words are matched against the mesh's name, not the object's: excluding "Road" removes Kerb
    // as well, because its mesh is called MainRoad. Several expected words or meshes mean that one
    // match is enough, so "Walk" keeps Side and "Main" keeps the other two. Meshes in the lists
    // are compared by identity. An empty list sets no rule.
    struct Case {
        bool single, multi;
        std::vector<std::string> except, expect;
        std::vector<std::shared_ptr<gfx::Mesh>> exceptMeshes, expectMeshes;
        const char* names;
    } cases[] = {
        {false, false, {}, {}, {}, {}, "MainRoad Side Kerb"},
        {true, true, {}, {}, {}, {}, "MainRoad Side Kerb"},            // both flags: no count rule
        {true, false, {}, {}, {}, {}, "MainRoad Kerb"},
        {false, true, {}, {}, {}, {}, "Side"},                          // two failing neighbours both removed
        {false, false, {"Road"}, {}, {}, {}, "Side"},
        {false, false, {""}, {}, {}, {}, "MainRoad Side Kerb"},         // an empty except word culls nothing
        {false, false, {}, {"road"}, {}, {}, ""},                       // mesh words keep case
        {false, false, {}, {"Walk", "Main"}, {}, {}, "MainRoad Side Kerb"},
        {false, false, {}, {}, {roadMesh}, {}, "Side"},
        {false, false, {}, {}, {}, {roadMesh}, "MainRoad Kerb"},
    };
    // Each row writes all six settings, so nothing carries over from the row before. On a failure
    // the streamed pointer difference prints the row's index.
    for (const Case& k : cases) {
        c->requireSingleSubMesh = k.single;
        c->requireMultiSubMesh = k.multi;
        c->selfExceptWords = k.except;
        c->selfExpectWords = k.expect;
        c->exceptMeshs = k.exceptMeshes;
        c->expectMeshs = k.expectMeshes;
        c->CullResultWithResearch();
        EXPECT_EQ(Names(), k.names) << &k - cases;
    }
    // A mesh holder without a mesh has no sub-meshes and no name: it passes the single rule and matches no word.
    mainRoad->GetComponent<MeshFilter>()->SetSharedMesh(nullptr);
    // The last row left roadMesh in expectMeshs, a second rule that would blur what the sub-mesh
    // rule does on its own. The multi flag and the except lists are already clear after that row.
    c->selfExpectWords = {};
    c->expectMeshs = {};
    c->requireSingleSubMesh = true;
    c->CullResultWithResearch();
    // Side still falls to its two sub-meshes, and Kerb stays because clearing MainRoad's filter
    // does not touch the mesh they shared.
    EXPECT_EQ(Names(), "MainRoad Kerb");
}

TEST_F(SelectorTest, NameConditionIgnoresCase) {
    // Reset names no type here. Transform is given so that Root and Sign, which have no mesh, are
    // searched as well.
    auto* c = Condition<SelectorNameCondition>("Transform");
    // In {"", "SIDE"} the empty word is skipped; taken as a match it would cull everything. Kerb
    // stays there, since only an object's own name is held against the except words. With the
    // parent word "side", Kerb passes through its parent and Side itself does not. In the last row
    // one parent word out of two is enough, and then "i" drops Root and Kerb, whose names have
    // none.
    struct Case {
        std::vector<std::string> parents, except, expect;
        const char* names;
    } cases[] = {
        {{}, {}, {}, "Root MainRoad Side Kerb Sign"},
        {{}, {}, {"road"}, "MainRoad"},
        {{}, {"", "SIDE"}, {}, "Root MainRoad Kerb Sign"},
        {{"side"}, {}, {}, "Root Kerb"},  // a top-level result stays whatever its name
        {{"nothing", "roo"}, {}, {"i"}, "MainRoad Side Sign"},
    };
    for (const Case& k : cases) {
        c->parentKeyWords = k.parents;
        c->selfExceptWords = k.except;
        c->selfExpectWords = k.expect;
        c->CullResultWithResearch();
        EXPECT_EQ(Names(), k.names) << &k - cases;
    }
}

TEST_F(SelectorTest, RendererCondition) {
    auto* c = Condition<SelectorRendererCondition>();
    using Mats = std::vector<std::shared_ptr<Material>>;
    using Texs = std::vector<std::shared_ptr<gfx::Texture2D>>;
    using Shaders = std::vector<gfx::ShaderKind>;
    // The defaults let a row name only the settings it tests. Designated initializers must follow
    // the order of declaration, so a new field has to be placed with the rows below in mind.
    struct Case {
        bool single = false, multi = false;
        Mats exceptM{}, expectM{};
        Texs exceptT{}, expectT{};
        Shaders exceptS{}, expectS{};
        std::string property = "_MainTex";
        const char* names;
    };
    // One excluded material is enough to cull: Side goes with asphalt although it also carries
    // paint. One expected material is enough to stay: Side has paint but not kerbMat. The texture
    // rows look under the named property, and since the texture is set as _MainTex, asking for
    // _Other finds none and nothing stays.
    const Case cases[] = {
        {.names = "MainRoad Side Kerb"},
        {.single = true, .multi = true, .names = "MainRoad Side Kerb"},
        {.single = true, .names = "MainRoad Kerb"},
        {.multi = true, .names = "Side"},
        {.exceptM = {asphalt}, .names = "Kerb"},
        {.expectM = {paint, kerbMat}, .names = "Side Kerb"},
        {.exceptT = {texture}, .names = "MainRoad Side"},
        {.expectT = {texture}, .names = "Kerb"},
        {.expectT = {texture}, .property = "_Other", .names = ""},
        {.exceptS = {gfx::ShaderKind::Lit}, .names = "Kerb"},
        {.expectS = {gfx::ShaderKind::Lit}, .names = "MainRoad Side"},
    };
    for (const Case& k : cases) {
        c->requireSingleMatetrial = k.single;
        c->requireMultiMatetrial = k.multi;
        c->exceptMaterials = k.exceptM;
        c->expectMaterials = k.expectM;
        c->exceptTextures = k.exceptT;
        c->expectTextures = k.expectT;
        c->exceptShaders = k.exceptS;
        c->expectShaders = k.expectS;
        // Written for each row, because the "_Other" row would otherwise change the texture
        // lookups after it.
        c->texturePropertyName = k.property;
        c->CullResultWithResearch();
        EXPECT_EQ(Names(), k.names) << &k - cases;
    }
}

TEST_F(SelectorTest, TagAndLayerCondition) {
    // Targeting MeshRenderer leaves out Root and Sign, so the rows deal with three objects only.
    auto* c = Condition<SelectorTagAndLayerCondition>("MeshRenderer");
    // The layer fields are bit masks with bit n for layer n: 1 << 3 is MainRoad, and (1 << 3) | (1
    // << 5) = 40 is MainRoad and Side. Kerb has neither layer. An expect mask of 0 sets no rule
    // instead of culling all. Tag words match part of a tag: "Main" hits "MainRoad", and "Untag"
    // hits the default tag that Side and Kerb keep.
    struct Case {
        std::vector<std::string> except, expect;
        int exceptLayers, expectLayers;
        const char* names;
    } cases[] = {
        {{}, {}, 0, 0, "MainRoad Side Kerb"},
        {{"Main"}, {}, 0, 0, "Side Kerb"},
        {{""}, {}, 0, 0, "MainRoad Side Kerb"},
        {{}, {"road"}, 0, 0, ""},  // tags keep case
        {{}, {"Untag"}, 0, 0, "Side Kerb"},
        {{}, {}, 1 << 3, 0, "Side Kerb"},
        {{}, {}, 0, (1 << 3) | (1 << 5), "MainRoad Side"},
    };
    for (const Case& k : cases) {
        c->exceptTags = k.except;
        c->expectTags = k.expect;
        c->exceptLayers = k.exceptLayers;
        c->expectLayers = k.expectLayers;
        c->CullResultWithResearch();
        EXPECT_EQ(Names(), k.names) << &k - cases;
    }
}

TEST_F(SelectorTest, ImageAndTextConditions) {
    auto sprite = ui::Sprite::Create(texture);
    // Built from the same texture as the first sprite, so the expected "A" shows that sprites are
    // compared by identity and not by their texture.
    auto other = ui::Sprite::Create(texture);
    GameObject* a = GameObject::Create("A", root->transform());
    a->AddComponent<ui::Image>()->sprite = sprite;
    GameObject* b = GameObject::Create("B", root->transform());
    b->AddComponent<ui::Image>()->sprite = other;
    auto* image = Condition<SelectorImageCondition>();
    image->expectSprites = {sprite};
    image->CullResultWithResearch();
    EXPECT_EQ(Names(), "A");
    // The expected list must be emptied first, or it would go on culling B and hide what the
    // except list does.
    image->expectSprites = {};
    image->exceptSprites = {sprite, other};
    image->CullResultWithResearch();
    EXPECT_EQ(Names(), "");

    GameObject* bold = GameObject::Create("Bold", root->transform());
    auto* boldText = bold->AddComponent<ui::Text>();
    boldText->fontStyle = ui::FontStyle::Bold;
    boldText->font = Font::Default();
    GameObject* plain = GameObject::Create("Plain", root->transform());
    // No font or style is set. The rows show what that means: Plain survives excluding the default
    // font, so an unset font does not count as it, and it falls to excluding Normal, so that is
    // the style it starts with.
    plain->AddComponent<ui::Text>();
    auto* text = Condition<SelectorTextCondition>();
    struct Case {
        std::vector<std::shared_ptr<Font>> exceptF, expectF;
        std::vector<ui::FontStyle> exceptS, expectS;
        const char* type;
        const char* names;
    } cases[] = {
        {{}, {}, {}, {}, "Text", "Bold Plain"},
        {{}, {Font::Default()}, {}, {}, "Text", "Bold"},
        {{Font::Default()}, {}, {}, {}, "Text", "Plain"},
        {{}, {}, {ui::FontStyle::Normal}, {}, "Text", "Bold"},
        {{}, {}, {}, {ui::FontStyle::Italic, ui::FontStyle::Bold}, "Text", "Bold"},
        // The expected styles leave results that are not labels alone.
        {{}, {}, {}, {ui::FontStyle::Italic}, "Light", "Kerb Sign"},
    };
    for (const Case& k : cases) {
        text->exceptFonts = k.exceptF;
        text->expectFonts = k.expectF;
        text->exceptFontsStyle = k.exceptS;
        text->expectFontsStyle = k.expectS;
        // Overrides the "Text" that Reset wrote, because the last row searches lights to get
        // results that are not labels.
        selector->targetTypeName = k.type;
        text->CullResultWithResearch();
        EXPECT_EQ(Names(), k.names) << &k - cases;
    }
}

TEST_F(SelectorTest, TransformCondition) {
    auto* c = Condition<SelectorTransformCondition>("Transform");
    // flag picks the comparison with value: -1 keeps what is below it, 0 what equals it and 1 what
    // is above it. The bounds are strict: in the 0.5 row Side's scale of exactly 0.5 does not pass
    // as greater. With any other flag nothing passes, so the list ends empty.
    struct Case {
        void (SelectorTransformCondition::*cull)();
        float value;
        int flag;
        const char* names;
    } cases[] = {
        {&SelectorTransformCondition::CullTranformLocalScaleZ, 1, -1, "Side"},
        {&SelectorTransformCondition::CullTranformLocalScaleZ, 1, 0, "Root MainRoad Kerb Sign"},
        {&SelectorTransformCondition::CullTranformLocalScaleZ, 0.5f, 1, "Root MainRoad Kerb Sign"},
        {&SelectorTransformCondition::CullTranformLocalScaleZ, 1, 2, ""},  // no such comparison
        {&SelectorTransformCondition::CullTranformLocalRotationY, 45, 1, "Sign"},
        {&SelectorTransformCondition::CullTranformLocalPositionX, 0, 0, "Root MainRoad Side Kerb Sign"},
    };
    for (const Case& k : cases) {
        c->targetValue = k.value;
        c->flag = k.flag;
        // The search comes before each cull so that a row starts from all five transforms, not
        // from those the last row kept.
        selector->SearchType();
        (c->*k.cull)();
        EXPECT_EQ(Names(), k.names) << &k - cases;
    }
    // Rotations are read from the world rotation: a child of a turned parent counts as turned.
    GameObject* child = GameObject::Create("Child", sign->transform());
    (void)child;
    // Child has no turn of its own: its local y angle is 0 and its world angle is Sign's 90. It
    // passes "above 45" only through the world value.
    c->targetValue = 45;
    c->flag = 1;
    selector->SearchType();
    c->CullTranformLocalRotationY();
    EXPECT_EQ(Names(), "Sign Child");
    // The same comparison without a scene: a is tested against b, equal values fail both strict
    // tests, and the unknown flag 3 is false even for equal numbers.
    struct Cmp {
        float a, b;
        int flag;
        bool result;
    } cmps[] = {{1, 1, 0, true}, {2, 1, 1, true}, {1, 2, 1, false}, {1, 2, -1, true}, {1, 1, -1, false}, {1, 1, 3, false}};
    for (const Cmp& k : cmps) EXPECT_EQ(SelectorTransformCondition::CompareFloat(k.a, k.b, k.flag), k.result);
}

TEST(SelectorHelpers, CountIdsAndChildCountNames) {
    // The index is that of the last colon, and only if a whole number follows it. "Road:3:4" gives
    // 6, the second colon; "Road:" and "A:x" give -1; a minus sign is accepted, so "A:-2" gives 1.
    // As ":7" gives 0, callers must test for -1 and not for zero.
    struct Id {
        const char* name;
        int index;
    } ids[] = {{"Road:3", 4}, {"Road:3:4", 6}, {"Road:", -1}, {"Road", -1}, {":7", 0}, {"A:x", -1}, {"A:-2", 1}};
    for (const Id& k : ids) EXPECT_EQ(GameObjectSelector::indexOfCountId(k.name), k.index) << k.name;
    engine::testing::World world;
    // Each object gets three children, hence the 3. "Block:7" loses its old count, whereas
    // "Block:x" has no number after the colon and keeps its whole name: "Block:x:3".
    struct Rename {
        const char* before;
        const char* after;
    } renames[] = {{"Block:7", "Block:3"}, {"Block", "Block:3"}, {"Block:x", "Block:x:3"}};
    for (const Rename& k : renames) {
        GameObject* o = GameObject::Create(k.before);
        for (int i = 0; i < 3; ++i) GameObject::Create("c", o->transform());
        GameObjectSelector::RenameWithChildCount(o);
        EXPECT_EQ(o->name(), k.after);
        // The name now ends in a count, so that part is cut and written again; without the cut it
        // would grow to "Block:3:3".
        GameObjectSelector::RenameWithChildCount(o);
        EXPECT_EQ(o->name(), k.after) << "a second call replaces the count";
    }
}

TEST(SelectorHelpers, Hierarchy) {
    engine::testing::World world;
    GameObject* top = GameObject::Create("Top");
    GameObject* mid = GameObject::Create("Mid", top->transform());
    GameObject* first = GameObject::Create("First", mid->transform());
    GameObject* last = GameObject::Create("Last", mid->transform());
    GameObject* other = GameObject::Create("Other", top->transform());
    // Mid has two children. -1 picks the last one, and 2 and -4, which lie beyond either end, both
    // give First rather than null. Null is left for a parent without children, as checked below.
    struct First {
        int index;
        GameObject* child;
    } picks[] = {{0, first}, {2, first}, {1, last}, {-1, last}, {-4, first}};
    for (const First& k : picks) EXPECT_EQ(GameObjectSelector::FirstOrLastChildren(mid->transform(), k.index), k.child);
    EXPECT_EQ(GameObjectSelector::FirstOrLastChildren(last->transform(), 0), nullptr);

    // Climbs from the first transform, itself included, to the nearest one that holds the second.
    // Mid does not hold Other, so the answer is Top; Mid holds Last, so Mid is its own answer. A
    // null second argument gives back the first, and an object in another tree gives null.
    EXPECT_EQ(GameObjectSelector::GetRootParent(first->transform(), other->transform()), top->transform());
    EXPECT_EQ(GameObjectSelector::GetRootParent(mid->transform(), last->transform()), mid->transform());
    EXPECT_EQ(GameObjectSelector::GetRootParent(mid->transform(), nullptr), mid->transform());
    GameObject* stranger = GameObject::Create("Stranger");
    EXPECT_EQ(GameObjectSelector::GetRootParent(mid->transform(), stranger->transform()), nullptr);

    std::vector<Ref<Transform>> list{Ref<Transform>(mid->transform())};
    // True for a listed transform itself and for what lies below it; Other is only a sibling of
    // Mid.
    EXPECT_TRUE(GameObjectSelector::IsParentContain(list, last->transform()));
    EXPECT_TRUE(GameObjectSelector::IsParentContain(list, mid->transform()));
    EXPECT_FALSE(GameObjectSelector::IsParentContain(list, other->transform()));

    other->transform()->SetLocalPosition({5, 0, 0});
    mid->transform()->SetLocalPosition({1, 2, 3});
    // Comes after the tree checks above because it changes the tree. Other stands at x = 5, so
    // keeping Mid at x = 1 in the world turns its local x into -4.
    GameObjectSelector::SetParent(mid->transform(), other->transform());
    EXPECT_EQ(mid->transform()->parent(), other->transform());
    EXPECT_EQ(mid->transform()->position(), Vector3(1, 2, 3)) << "the world placement is kept";

    // Taken per component, so the result can be a point that is neither argument: x and z come
    // from one, y from the other.
    EXPECT_EQ(GameObjectSelector::CheckMinPosiiton({1, 5, -2}, {3, 0, -1}), Vector3(1, 0, -2));
    EXPECT_EQ(GameObjectSelector::CheckMaxPosiiton({1, 5, -2}, {3, 0, -1}), Vector3(3, 5, -1));
}

TEST(SelectorHelpers, AssetFilters) {
    using A = GameObjectSelector::AssetType;
    // The filter strings of the enum form end without a space, while the forms by type name and by
    // template below end with one.
    struct Kind {
        A type;
        const char* filter;
        bool sub;
    } kinds[] = {{A::All, "t:object", false},       {A::Mesh, "t:Mesh", true},
                 {A::Sprite, "t:Sprite", true},      {A::AnimationClip, "t:AnimationClip", true},
                 {A::Prefab, "t:Prefab", false},     {A::PhysicMaterial, "t:PhysicMaterial", false}};
    for (const Kind& k : kinds) {
        EXPECT_EQ(GameObjectSelector::GetFilterStr(k.type), k.filter);
        EXPECT_EQ(GameObjectSelector::IsSubAssetType(k.type), k.sub) << k.filter;
    }
    // Pins the number of this enumerator, so adding or removing one before it shows up here.
    EXPECT_EQ(static_cast<int>(A::PhysicMaterial), 16);
    // Only the leading "engine." is cut, so "engine.ui.Sprite" keeps its "ui." and does not count
    // as the sub-asset type Sprite. Component and GameObject are mapped to Script and Prefab
    // instead of their own names.
    struct Named {
        const char* type;
        const char* filter;
        bool sub;
    } named[] = {{"engine.Mesh", "t:Mesh ", true},          {"engine.Material", "t:Material ", false},
                 {"engine.Component", "t:Script ", false},  {"engine.GameObject", "t:Prefab ", false},
                 {"engine.ui.Sprite", "t:ui.Sprite ", false}, {"Sprite", "t:Sprite ", true},
                 {"engine.Rigidbody", "t:Rigidbody ", false}};
    for (const Named& k : named) {
        EXPECT_EQ(GameObjectSelector::GetFilterStrForTypeName(k.type), k.filter);
        EXPECT_EQ(GameObjectSelector::IsSubAssetTypeName(k.type), k.sub) << k.type;
    }
    EXPECT_EQ(GameObjectSelector::GetFilterStr<Component>(), "t:Script ");
    EXPECT_EQ(GameObjectSelector::GetFilterStr<MeshFilter>(), "t:MeshFilter ");
    EXPECT_FALSE(GameObjectSelector::IsSubAssetType<MeshFilter>());
}

}  // namespace
