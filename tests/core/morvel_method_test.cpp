// Object and list helpers: type-name look-ups down a tree, layer masks, paths, layers and list operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/morvel_method.h"
#include "core/time_freezer.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"

namespace {

using engine::GameObject;
using engine::Ref;

// Checks the helpers on small object trees and lists built in an empty world. The tree tests share
// one four-object tree with an inactive branch, and turn the components found into object names so
// that both the choice and the order can be compared at once. Log lines are checked where a helper
// reports bad input instead of failing.
class MorvelMethodTest : public ::testing::Test {
protected:
    engine::testing::World world;

    // root(F) ─ off(F, inactive) ─ offChild(F)
    //         └ on(F)
    void BuildTree() {
        root = GameObject::Create("root");
        off = GameObject::Create("off", root->transform());
        offChild = GameObject::Create("offChild", off->transform());
        on = GameObject::Create("on", root->transform());
        // One component of the same type on every object, so a search result shows exactly which
        // objects were visited.
        for (GameObject* g : {root, off, offChild, on}) g->AddComponent<TimeFreezer>();
        // Done last. Only this object is switched off itself; offChild is inactive through its
        // parent, which is what the searches have to notice.
        off->SetActive(false);
    }
    // Keeps the order of the input, so comparing the names also checks the order of the search.
    static std::vector<std::string> Names(const std::vector<engine::Component*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject()->name());
        return out;
    }
    GameObject *root = nullptr, *off = nullptr, *offChild = nullptr, *on = nullptr;
};

TEST_F(MorvelMethodTest, ComponentsByTypeNameDepthFirstSkippingInactiveSubtrees) {
    BuildTree();
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(MorvelMethod::GetComponentsInChildren(root, "TimeFreezer", false)), (V{"root", "on"}));
    EXPECT_EQ(Names(MorvelMethod::GetComponentsInChildren(root, "TimeFreezer", true)),
              (V{"root", "off", "offChild", "on"}));
    // A base class name matches too: one component (the first, its transform) per visited object.
    EXPECT_EQ(MorvelMethod::GetComponentsInChildren(root, "Component", false).size(), 2u);
    // The start object itself is part of the search and comes first, even though it is inactive,
    // because inactive ones are included.
    EXPECT_EQ(MorvelMethod::GetComponentInChildren(off, "TimeFreezer", true)->gameObject(), off);
    EXPECT_EQ(MorvelMethod::GetComponentInChildren(root, "NoSuchType", true), nullptr);
}

TEST_F(MorvelMethodTest, InactiveRootGivesNothingUnlessIncluded) {
    BuildTree();
    root->SetActive(false);
    EXPECT_TRUE(MorvelMethod::GetComponentsInChildren(root, "TimeFreezer", false).empty());
    EXPECT_EQ(MorvelMethod::GetComponentInChildren(root, "TimeFreezer", false), nullptr);
    // With the flag set, an inactive root hides nothing: all four objects are found.
    EXPECT_EQ(MorvelMethod::GetComponentsInChildren(root, "TimeFreezer", true).size(), 4u);
}

TEST_F(MorvelMethodTest, EmptyTypeNameLogsAndGivesNothing) {
    BuildTree();
    EXPECT_TRUE(MorvelMethod::GetComponentsInChildren(root, "", true).empty());
    EXPECT_EQ(MorvelMethod::GetComponentInChildren(root, "", true), nullptr);
    // One line from each of the two calls above.
    EXPECT_EQ(world.log().Count("is NUll"), 2);
}

TEST_F(MorvelMethodTest, LayerMaskIgnoresLayer31) {
    struct Case { int layer; int mask; bool in; };
    // A layer is in the mask when its bit is set: layer 3 matches 1 << 3, which is 8, but not 1 <<
    // 2, which is 4. Layer 30 is the highest that can match.
    const Case cases[] = {
        {0, 1, true}, {3, 1 << 3, true}, {3, 1 << 2, false}, {30, 1 << 30, true},
        {31, -1, false},  // the sign bit: never counts
        {31, static_cast<int>(0x80000000u), false}, {5, 0, false},
    };
    GameObject* go = GameObject::Create("g");
    for (const Case& c : cases) {
        go->SetLayer(c.layer);
        EXPECT_EQ(MorvelMethod::IsInLayerMask(go, c.mask), c.in) << "layer " << c.layer << " mask " << c.mask;
    }
}

TEST_F(MorvelMethodTest, SetLayerOnTheTreeUnderBothNames) {
    BuildTree();
    // Without the flag the root alone changes, so offChild keeps layer 0.
    MorvelMethod::SetObjectLayer(root, 4, false);
    EXPECT_EQ(root->layer(), 4);
    EXPECT_EQ(offChild->layer(), 0);
    MorvelMethod::SetGameObjectLayer(root, 7, true);
    // With the flag the change goes through the inactive branch too.
    for (GameObject* g : {root, off, offChild, on}) EXPECT_EQ(g->layer(), 7) << g->name();
}

TEST_F(MorvelMethodTest, PathsWithAndWithoutTheRoot) {
    GameObject* city = GameObject::Create("City");
    GameObject* road = GameObject::Create("Road", city->transform());
    GameObject* lamp = GameObject::Create("Lamp", road->transform());
    EXPECT_EQ(MorvelMethod::GetPath(lamp->transform(), false), "Road/Lamp");
    EXPECT_EQ(MorvelMethod::GetPath(lamp->transform(), true), "City/Road/Lamp");
    // The root has nothing left once its own name is dropped, so its name is given in both forms.
    EXPECT_EQ(MorvelMethod::GetPath(city->transform(), false), "City");
    EXPECT_EQ(MorvelMethod::GetPath(city->transform(), true), "City");
    EXPECT_TRUE(ExtensionMethod::HasChildNode(city->transform(), lamp->transform()));
    // An object counts as its own child here, while a null child below gives false.
    EXPECT_TRUE(ExtensionMethod::HasChildNode(lamp->transform(), lamp->transform()));
    EXPECT_FALSE(ExtensionMethod::HasChildNode(lamp->transform(), city->transform()));
    EXPECT_FALSE(ExtensionMethod::HasChildNode(city->transform(), nullptr));
}

TEST_F(MorvelMethodTest, ListOperations) {
    GameObject* a = GameObject::Create("b-second");
    GameObject* b = GameObject::Create("A-first");
    GameObject* c = GameObject::Create("c-third");
    GameObject* dead1 = GameObject::Create("dead1");
    GameObject* dead2 = GameObject::Create("dead2");
    // The two dead entries stand side by side on purpose: removal that steps past the next entry
    // after erasing one would leave the second behind.
    std::vector<Ref<GameObject>> list{a, dead1, dead2, b};
    MorvelMethod::DestroyObject(dead1);
    MorvelMethod::DestroyObject(dead2);
    // Destruction takes effect when the frame ends, so a step is needed before the references
    // count as empty.
    world.Step();
    MorvelMethod::ClearNullItem(list);
    EXPECT_EQ(list, (std::vector<Ref<GameObject>>{a, b}));

    std::vector<Ref<GameObject>> unique;
    // The duplicate is inside the added range itself, so each item must be checked against the
    // list as it grows, not just against its old contents.
    MorvelMethod::AddRangeToListWithUniqueCheck(unique, std::vector<Ref<GameObject>>{a, a});
    MorvelMethod::AddRangeToListWithUniqueCheck(unique, std::vector<Ref<GameObject>>{c, a});
    EXPECT_EQ(unique, (std::vector<Ref<GameObject>>{a, c}));

    // The variables do not follow the names: b holds "A-first" and a holds "b-second". Ascending
    // order is therefore b, a, c, and the flag reverses it.
    std::vector<Ref<GameObject>> sorted{a, c, b};
    MorvelMethod::SortByName(sorted, false);
    EXPECT_EQ(sorted, (std::vector<Ref<GameObject>>{b, a, c}));
    MorvelMethod::SortByName(sorted, true);
    EXPECT_EQ(sorted, (std::vector<Ref<GameObject>>{c, a, b}));
}

TEST_F(MorvelMethodTest, DestroyObjectOfNothingLogsAnError) {
    MorvelMethod::DestroyObject(nullptr);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Destroy Target Object is NULL"));
}

}  // namespace
