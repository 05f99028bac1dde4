// The placement tools: the grid layout and its re-layout, the arithmetic adjust with its undo, the fraction reducer.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "tools/placement_tools.h"

namespace {

using namespace engine;

class GridTest : public ::testing::Test {
public:
    void SetUp() override {
        root = GameObject::Create("Grid");
        for (int i = 0; i < 27; ++i) GameObject::Create("C" + std::to_string(i), root->transform());
        grid = root->AddComponent<GridSetPosition>();
        grid->Reset();
    }
    Vector3 At(int i) const { return root->transform()->GetChild(i)->localPosition(); }
    engine::testing::World world;
    GameObject* root = nullptr;
    GridSetPosition* grid = nullptr;
};

TEST_F(GridTest, ColumnsThenRowsThenLayers) {
    grid->offset = {10, 5, 10};
    grid->SortPosition();
    struct Case {
        int child;
        Vector3 at;
    } cases[] = {{0, {0, 0, 0}}, {4, {40, 0, 0}}, {5, {0, 0, 10}}, {24, {40, 0, 40}}, {25, {0, 5, 0}}, {26, {10, 5, 0}}};
    for (const Case& c : cases) EXPECT_EQ(At(c.child), c.at) << "child " << c.child;
    EXPECT_EQ(grid->activeCount, 27);
}

TEST_F(GridTest, ADeactivatedChildIsSkippedAndTheRestMoveUpOnTheNextFrame) {
    grid->executeInEditModeFlag = true;
    world.Step();
    EXPECT_EQ(At(2), Vector3(20, 0, 0));
    root->transform()->GetChild(1)->gameObject()->SetActive(false);
    const Vector3 kept = At(1);
    world.Step();
    EXPECT_EQ(At(2), Vector3(10, 0, 0));
    EXPECT_EQ(At(1), kept) << "an inactive child keeps its place";
    EXPECT_FALSE(grid->CheckNeedSortPosition());
}

TEST_F(GridTest, CountsBelowOneLayNothingOut) {
    for (int bad : {0, -2}) {
        grid->columnCount = bad;
        grid->SortPosition();
        EXPECT_EQ(At(3), Vector3(0, 0, 0));
    }
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "GridSetPosition: columnCount and rowCount must be at least 1"));
}

TEST(TransformAdjust, CalculationsAndUndoThatRedoes) {
    using C = TransformAdjust::TransformAdjustCalculation;
    struct Case {
        C calc;
        Vector3 a;
        Vector3 result;
    } cases[] = {{C::Addition, {1, 2, 3}, {9, 10, 11}},
                 {C::multiply, {2, 0, 1}, {16, 0, 8}},
                 {C::Divide, {2, 0, 4}, {4, 8, 2}},
                 {C::SetValue, {1, 1, 1}, {1, 1, 1}}};
    for (const Case& c : cases) EXPECT_EQ(TransformAdjust::Calculate({8, 8, 8}, c.a, c.calc), c.result);

    engine::testing::World world;
    auto* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({100, 0, 0});
    auto* go = GameObject::Create("Obj", parent->transform());
    go->transform()->SetLocalPosition({8, 8, 8});
    auto* adj = go->AddComponent<TransformAdjust>();
    adj->targetCaculation = C::Divide;
    adj->adjustValue = {2, 0, 4};
    adj->Adjust();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(4, 8, 2));
    adj->UndoLastAdjust();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(8, 8, 8));
    adj->UndoLastAdjust();  // the second undo redoes
    EXPECT_EQ(go->transform()->localPosition(), Vector3(4, 8, 2));
    // World space under a moved parent.
    adj->targetSpace = TransformAdjust::TransformAdjustSpace::World;
    adj->targetCaculation = C::SetValue;
    adj->adjustValue = {100, 1, 0};
    adj->Adjust();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 1, 0));
}

TEST(ModNumbers, ReducesWithDivisorsUpToItsLimit) {
    struct Case {
        int n, d, limit, rn, rd;
    } cases[] = {{12, 18, 100, 2, 3}, {6, 0, 100, 1, 0}, {2 * 101, 3 * 101, 100, 202, 303},
                 {0, 0, 100, 0, 0}, {12, 18, 0, 12, 18}, {64, 96, 2, 2, 3}};
    engine::testing::World world;
    auto* m = GameObject::Create("M")->AddComponent<ModNumbers>();
    for (const Case& c : cases) {
        m->numerator = c.n;
        m->denominator = c.d;
        m->maxModNumber = c.limit;
        m->CaculeteFraction();
        EXPECT_EQ(m->resultNumerator, c.rn) << c.n << "/" << c.d;
        EXPECT_EQ(m->resultDenominator, c.rd) << c.n << "/" << c.d;
    }
    m->numerator = m->denominator = 0;
    world.Step();  // a fresh 0/0 runs its frame and returns
    EXPECT_EQ(m->resultDenominator, 0);
}

}  // namespace
