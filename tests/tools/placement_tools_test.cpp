// The placement tools: the grid layout and its re-layout, the arithmetic adjust with its undo and its random form,
// the re-pointing of references by path, the move without children, the move by the mesh's lowest vertex, the
// fraction reducer.
#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/testing/world.h"
#include "tools/placement_tools.h"

namespace {

using namespace engine;

// Checks the placement components by building small object trees in a testing world, setting the
// public fields, calling a tool or stepping a frame, and comparing the transforms that result. Two
// fixtures share their tree between several tests, and the remaining tests build their own. Tools
// that act by themselves are driven by World::Step, the others by a direct call. The raw pointers
// are only borrowed, so they must not be used once the world of that test is gone.
class GridTest : public ::testing::Test {
public:
    void SetUp() override {
        root = GameObject::Create("Grid");
        // 27 children are one full layer of 5 x 5 and two more, so the step into a second layer is
        // covered.
        for (int i = 0; i < 27; ++i) GameObject::Create("C" + std::to_string(i), root->transform());
        grid = root->AddComponent<GridSetPosition>();
        grid->Reset();
    }
    // Indexes by sibling order, inactive children included, and reads the local position, so the
    // place of the root does not matter.
    Vector3 At(int i) const { return root->transform()->GetChild(i)->localPosition(); }
    engine::testing::World world;
    GameObject* root = nullptr;
    GridSetPosition* grid = nullptr;
};

TEST_F(GridTest, ColumnsThenRowsThenLayers) {
    grid->offset = {10, 5, 10};
    grid->SortPosition();
    // Five columns and five rows to a layer. Child 24 is column 24 % 5 = 4 and row 24 / 5 = 4, so
    // x = 40 and z = 40. Child 25 opens the next layer: y rises by 5 while x and z go back to 0.
    struct Case {
        int child;
        Vector3 at;
    } cases[] = {{0, {0, 0, 0}}, {4, {40, 0, 0}}, {5, {0, 0, 10}}, {24, {40, 0, 40}}, {25, {0, 5, 0}}, {26, {10, 5, 0}}};
    for (const Case& c : cases) EXPECT_EQ(At(c.child), c.at) << "child " << c.child;
    EXPECT_EQ(grid->activeCount, 27);
}

TEST_F(GridTest, ADeactivatedChildIsSkippedAndTheRestMoveUpOnTheNextFrame) {
    // With this flag the layout is expected from the frame itself; the test never calls
    // SortPosition.
    grid->executeInEditModeFlag = true;
    world.Step();
    EXPECT_EQ(At(2), Vector3(20, 0, 0));
    root->transform()->GetChild(1)->gameObject()->SetActive(false);
    // Taken after the deactivation and before the step, so a layout that still moved the inactive
    // child would show up as a difference.
    const Vector3 kept = At(1);
    world.Step();
    // Child 2 is the third sibling but now the second active one, so it takes slot 1 at x = 10
    // where it had slot 2 at x = 20.
    EXPECT_EQ(At(2), Vector3(10, 0, 0));
    EXPECT_EQ(At(1), kept) << "an inactive child keeps its place";
    // The step has already laid out the changed set, so no further layout is pending.
    EXPECT_FALSE(grid->CheckNeedSortPosition());
}

TEST_F(GridTest, CountsBelowOneLayNothingOut) {
    for (int bad : {0, -2}) {
        grid->columnCount = bad;
        grid->SortPosition();
        // The children are created at the local origin and no layout has run yet, so a zero here
        // means untouched; a layout would have put child 3 in the fourth column.
        EXPECT_EQ(At(3), Vector3(0, 0, 0));
    }
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "GridSetPosition: columnCount and rowCount must be at least 1"));
}

TEST(TransformAdjust, CalculationsAndUndoThatRedoes) {
    using C = TransformAdjust::TransformAdjustCalculation;
    // Every operation works per axis on 8. The zero in the Divide case leaves its axis as it was:
    // 8 / 2 = 4, y stays 8, 8 / 4 = 2.
    struct Case {
        C calc;
        Vector3 a;
        Vector3 result;
    } cases[] = {{C::Addition, {1, 2, 3}, {9, 10, 11}},
                 {C::multiply, {2, 0, 1}, {16, 0, 8}},
                 {C::Divide, {2, 0, 4}, {4, 8, 2}},
                 {C::SetValue, {1, 1, 1}, {1, 1, 1}}};
    // Calculate is static and runs here before a world exists, so it must not depend on one.
    for (const Case& c : cases) EXPECT_EQ(TransformAdjust::Calculate({8, 8, 8}, c.a, c.calc), c.result);

    engine::testing::World world;
    auto* parent = GameObject::Create("Parent");
    // Makes local and world x differ by 100. The local steps below must not notice it; the world
    // step at the end does.
    parent->transform()->SetPosition({100, 0, 0});
    auto* go = GameObject::Create("Obj", parent->transform());
    go->transform()->SetLocalPosition({8, 8, 8});
    auto* adj = go->AddComponent<TransformAdjust>();
    adj->targetCaculation = C::Divide;
    adj->adjustValue = {2, 0, 4};
    adj->Adjust();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(4, 8, 2));
    // Undo swaps the present position with the remembered one, which is why calling it twice
    // returns to the adjusted value instead of going further back.
    adj->UndoLastAdjust();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(8, 8, 8));
    adj->UndoLastAdjust();  // the second undo redoes
    EXPECT_EQ(go->transform()->localPosition(), Vector3(4, 8, 2));
    // World space under a moved parent.
    adj->targetSpace = TransformAdjust::TransformAdjustSpace::World;
    // The world position becomes (100, 1, 0); less the parent's (100, 0, 0) that is (0, 1, 0) in
    // local space.
    adj->targetCaculation = C::SetValue;
    adj->adjustValue = {100, 1, 0};
    adj->Adjust();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 1, 0));
}

TEST(ModNumbers, ReducesWithDivisorsUpToItsLimit) {
    // 12/18 shrinks by 6 to 2/3. 202/303 shares only 101, which is above the limit of 100, so it
    // stays. 64/96 with a limit of 2 has to divide by 2 five times over to reach 2/3, so one pass
    // for each divisor is not enough. A limit of 0 allows no divisor, and a zero on either side
    // must not cause a division by zero or an endless loop.
    struct Case {
        int n, d, limit, rn, rd;
    } cases[] = {{12, 18, 100, 2, 3}, {6, 0, 100, 1, 0}, {2 * 101, 3 * 101, 100, 202, 303},
                 {0, 0, 100, 0, 0}, {12, 18, 0, 12, 18}, {64, 96, 2, 2, 3}};
    engine::testing::World world;
    // One component serves all the cases, so each call has to overwrite both results of the one
    // before.
    auto* m = GameObject::Create("M")->AddComponent<ModNumbers>();
    for (const Case& c : cases) {
        m->numerator = c.n;
        m->denominator = c.d;
        m->maxModNumber = c.limit;
        m->CaculeteFraction();
        EXPECT_EQ(m->resultNumerator, c.rn) << c.n << "/" << c.d;
        EXPECT_EQ(m->resultDenominator, c.rd) << c.n << "/" << c.d;
    }
    // The last case left a resultDenominator of 3, so reading 0 after the step shows that the
    // frame did the reduction again.
    m->numerator = m->denominator = 0;
    world.Step();  // a fresh 0/0 runs its frame and returns
    EXPECT_EQ(m->resultDenominator, 0);
}

TEST(TransformAdjustRandom, DrawsEachAxisBetweenItsEndsAtStartAndCanBeUndone) {
    engine::testing::World world;
    // A fixed seed makes a failing run repeatable; the checks are ranges and hold for whatever
    // numbers it gives.
    Random::Seed(7);
    auto* go = GameObject::Create("Rock");
    go->transform()->SetLocalPosition({1, 1, 1});
    auto* r = go->AddComponent<TransformAdjustRandom>();
    // The ends are set after the component is added but before the first step, because the start
    // that reads them runs in that step.
    r->randomStartValue = {0, 5, -2};
    r->randomEndValue = {1, 5, -1};
    world.Step();  // its start draws and adjusts
    const Vector3 a = r->adjustValue;
    EXPECT_GE(a.x, 0.0f);
    EXPECT_LE(a.x, 1.0f);
    EXPECT_EQ(a.y, 5.0f) << "equal ends give that value";
    EXPECT_GE(a.z, -2.0f);
    EXPECT_LE(a.z, -1.0f);
    // The drawn vector is added to the position the object had: y is 1 + 5 = 6, and x lies between
    // 1 and 2.
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 1, 1) + a);
    r->UndoLastAdjust();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 1, 1));
    // The undo comes before this step on purpose: a draw in every frame would move the object away
    // from (1, 1, 1) again.
    world.Step();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 1, 1)) << "the draw is made once, at start";
}

// Both wheels have the same name, so only the path can tell them apart. The spare has a position,
// a scale and an active state unlike those of a new object, so that a pose taken over from it can
// be recognised.
class SearchLocalTest : public ::testing::Test {
public:
    // Root/Car/Old/Wheel, Root/Car/New/Wheel, and an outside object the list points at.
    void SetUp() override {
        root = GameObject::Create("Root");
        auto* car = GameObject::Create("Car", root->transform());
        auto* oldPart = GameObject::Create("Old", car->transform());
        auto* newPart = GameObject::Create("New", car->transform());
        oldWheel = GameObject::Create("Wheel", oldPart->transform());
        newWheel = GameObject::Create("Wheel", newPart->transform());
        outside = GameObject::Create("Spare");
        outside->transform()->SetLocalPosition({3, 4, 5});
        outside->transform()->SetLocalScale({2, 2, 2});
        outside->SetActive(false);
        search = root->AddComponent<SearchLocalTransform>();
    }
    engine::testing::World world;
    GameObject *root = nullptr, *oldWheel = nullptr, *newWheel = nullptr, *outside = nullptr;
    SearchLocalTransform* search = nullptr;
};

TEST_F(SearchLocalTest, ChildPathsAreRelativeToTheOwnObject) {
    // The path leaves out the name of the parent it starts from, which lets Find on that parent
    // resolve it.
    EXPECT_EQ(SearchLocalTransform::GetChildPath(root->transform(), oldWheel->transform()), "Car/Old/Wheel");
    EXPECT_EQ(SearchLocalTransform::GetChildPath(root->transform(), root->transform()), "") << "the parent itself";
    EXPECT_EQ(SearchLocalTransform::GetChildPath(root->transform(), outside->transform()), "") << "not below";
    EXPECT_EQ(SearchLocalTransform::GetChildPath(root->transform(), nullptr), "");
    search->targetList = {oldWheel->transform(), outside->transform()};
    search->FreshPathList();
    // A target outside the tree still gets an entry, an empty one, so that both lists keep the
    // same length and pair up by index.
    EXPECT_EQ(search->childPathList, (std::vector<std::string>{"Car/Old/Wheel", ""}));
    EXPECT_TRUE(world.log().Contains("childPath : Root/Car/Old/Wheel"));
    EXPECT_TRUE(world.log().Contains("parentPath : Root"));
}

TEST_F(SearchLocalTest, RewrittenPathsFindTheNewObjectAndTakeTheOldPose) {
    search->targetList = {outside->transform()};
    // Written by hand, because a refresh would store an empty path for a target that is not below
    // the root.
    search->childPathList = {"Car/Old/Wheel"};
    search->oldStrings = {"Old"};
    search->newStrings = {"New"};
    search->trackActiveValue = true;
    search->SearchLocal();
    EXPECT_EQ(search->targetList[0].Get(), newWheel->transform());
    // The word is replaced in the stored path too, not just in the one used for the search.
    EXPECT_EQ(search->childPathList[0], "Car/New/Wheel");
    EXPECT_EQ(newWheel->transform()->localPosition(), Vector3(3, 4, 5));
    EXPECT_EQ(newWheel->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(newWheel->activeSelf()) << "the old target's active state";
    EXPECT_TRUE(world.log().Contains("Root Find Target:Car/New/Wheel"));
    // A target already below the root is left alone; so is one kept in place.
    search->SearchLocal();
    EXPECT_EQ(search->targetList[0].Get(), newWheel->transform());
}

TEST_F(SearchLocalTest, KeepingThePositionAndTheFailures) {
    // No words to replace are set, so the paths are searched as they stand: the first exists and
    // the second does not. The failure of one entry must not stop the other.
    search->targetList = {outside->transform(), outside->transform()};
    search->childPathList = {"Car/Old/Wheel", "Car/Gone"};
    search->SearchLocalAndKeepPosition();
    EXPECT_EQ(search->targetList[0].Get(), oldWheel->transform());
    EXPECT_EQ(oldWheel->transform()->localPosition(), Vector3(0, 0, 0)) << "its own pose kept";
    EXPECT_EQ(search->targetList[1].Get(), outside->transform()) << "a path not found leaves its entry";
    EXPECT_EQ(search->childPathList[1], "Car/Gone");
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Root Can not find Car/Gone"));
    // Leaves one path for two targets. Pairing by index is then impossible, and the search has to
    // refuse the whole list.
    search->childPathList.pop_back();
    search->targetList = {outside->transform(), outside->transform()};
    search->SearchLocal();
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Error Path List Count"));
    EXPECT_EQ(search->targetList[0].Get(), outside->transform()) << "different lengths change nothing";
    // An empty old word or one without a new word is skipped, not replaced for ever.
    search->targetList = {outside->transform()};
    search->childPathList = {"Car/Old/Wheel"};
    // Entry 0 has an empty old word, and entry 1 has no partner in newStrings. Both are passed
    // over, so the path still leads to the old wheel.
    search->oldStrings = {"", "Old"};
    search->newStrings = {"X"};
    search->SearchLocal();
    EXPECT_EQ(search->targetList[0].Get(), oldWheel->transform());
}

TEST(AnchorLocalPosition, MovesTheObjectWhileItsChildrenStayInTheWorld) {
    engine::testing::World world;
    auto* parent = GameObject::Create("Parent");
    // With the parent at y = 10 a mix-up of local and world positions shows: the object is at
    // local y 3 but world y 13.
    parent->transform()->SetPosition({0, 10, 0});
    auto* go = GameObject::Create("Sign", parent->transform());
    go->transform()->SetLocalPosition({2, 3, 4});
    auto* child = GameObject::Create("Board", go->transform());
    child->transform()->SetLocalPosition({0, 1, 0});
    const Vector3 childWorld = child->transform()->position();
    auto* anchor = go->AddComponent<AnchorLocalPosition>();
    anchor->Reset();
    EXPECT_EQ(anchor->targetPosition, Vector3(2, 3, 4));
    // The anchor scales the target position axis by axis: (2, 3, 4) by (1, 0, 1) gives (2, 0, 4).
    anchor->anchorValue = {1, 0, 1};
    anchor->SetToAnchorPositionWithoutChangeChildren();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(2, 0, 4));
    // The object went down by 3, so the child's local y has to grow from 1 to 4 to hold its world
    // height of 14.
    EXPECT_EQ(child->transform()->position(), childWorld);
    anchor->targetPosition = {-5, 0, 0};
    anchor->SetToTargetPositionWithoutChangeChildren();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(-5, 0, 0));
    EXPECT_EQ(child->transform()->position(), childWorld);
}

TEST(PivotBottomOffset, MovesByHeightsFromTheLowestVertexThroughAnUndoableAdjust) {
    engine::testing::World world;
    auto* go = GameObject::Create("Crate");
    go->transform()->SetPosition({0, 5, 0});
    auto mesh = std::make_shared<gfx::Mesh>();
    // The lowest y is -0.5 and the object stands at 5, so the offset is 5 - (-0.5) = 5.5.
    mesh->SetVertices({{0, -0.5f, 0}, {1, 2, 0}, {0, 0.25f, 1}});
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto* pivot = go->AddComponent<PivotBottomOffset>();
    pivot->CaculateOffset();
    EXPECT_EQ(pivot->lowest, -0.5f);
    EXPECT_EQ(pivot->offset, 5.5f);
    // The order matters, as each move starts where the last one ended. Ground puts the lowest
    // vertex on 0, so y = 0.5; lower adds -0.5 and gives 0; offset adds the 5.5 measured at the
    // beginning; target adds its argument of 1.
    struct Case {
        const char* move;
        float y;
    } cases[] = {{"ground", 0.5f}, {"lower", 0.0f}, {"offset", 5.5f}, {"target", 6.5f}};
    for (const Case& c : cases) {
        if (std::string(c.move) == "ground") pivot->SetGroudPosition();
        else if (std::string(c.move) == "lower") pivot->MoveLower();
        else if (std::string(c.move) == "offset") pivot->MoveOffset();
        else pivot->MoveTargetOffset(1);
        EXPECT_FLOAT_EQ(go->transform()->position().y, c.y) << c.move;
    }
    auto* adjust = go->GetComponent<TransformAdjust>();
    ASSERT_NE(adjust, nullptr) << "added for the moves";
    // Only the last move is taken back, from 6.5 to 5.5.
    adjust->UndoLastAdjust();
    EXPECT_FLOAT_EQ(go->transform()->position().y, 5.5f);
    // Without vertices: measured as +max float and no move.
    mesh->SetVertices({});
    // The filter shares this mesh, so emptying it is enough for the next measurement to find
    // nothing.
    pivot->CaculateOffset();
    EXPECT_EQ(pivot->lowest, 3.4028235e38f);
    for (int i = 0; i < 3; ++i) {
        // Read anew for each move, so that a failure points at the one move that changed the
        // height.
        const float before = go->transform()->position().y;
        if (i == 0) pivot->MoveLower();
        if (i == 1) pivot->SetGroudPosition();
        if (i == 2) pivot->MoveOffset();
        EXPECT_EQ(go->transform()->position().y, before);
    }
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Crate has no mesh vertices to measure"));
}

}  // namespace
