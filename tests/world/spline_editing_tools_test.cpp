// The spline editing tools: joining ends that meet, thinning straight stretches, filling long gaps, selecting by
// parent name and the nearest control point.
#include <gtest/gtest.h>

#include "core/morvel_method.h"
#include "spline_fixture.h"
#include "world/spline_editing_tools.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using worldtest::ExpectNear;
using worldtest::MakeSpline;

// authoringHost outlives a single test, so SetUp turns it on for the tools and TearDown puts it
// back to false for tests that run later in the same process.
class EditingToolsTest : public worldtest::SplineWorld {
protected:
    void SetUp() override { MorvelMethod::authoringHost = true; }
    void TearDown() override { MorvelMethod::authoringHost = false; }
    // Puts the splines under one new object. The tools added to that object collect their splines
    // in Reset, so the parenting has to be done before Reset is called.
    GameObject* Root(const std::vector<engine::Spline*>& splines) {
        GameObject* root = GameObject::Create("Roads");
        for (engine::Spline* s : splines) s->transform()->SetParent(root->transform());
        return root;
    }
};

TEST_F(EditingToolsTest, EndsWithinTheOffsetJoin) {
    struct Row {
        float gap;
        bool combine;
        // Points expected on A: 2 + 2 - 1 = 3 when the meeting points merge, 2 + 2 = 4 when both
        // are kept, and its own 2 when a gap of 0.6 is too wide to join.
        int splines, points;
    } rows[] = {{0.3f, true, 1, 3}, {0.3f, false, 1, 4}, {0.6f, true, 2, 2}};
    for (const Row& r : rows) {
        auto* a = MakeSpline("A", {{0, 0, 0}, {0, 0, 10}});
        auto* b = MakeSpline("B", {{r.gap, 2, 10}, {0, 0, 30}});  // 2 m higher: height is not counted
        GameObject* root = Root({a, b});
        auto* c = root->AddComponent<SplineConnector>();
        c->combineTheTwoConnectPointToOnePoint = r.combine;
        c->Reset();
        ASSERT_EQ(c->sourceSplineList.size(), 2u);
        c->ConnectSplines();
        EXPECT_EQ(static_cast<int>(c->sourceSplineList.size()), r.splines) << r.gap;
        EXPECT_EQ(a->ControlPointCount(), r.points) << r.gap;
        if (r.splines == 1) {
            // The last point of A is now the far end of B, so B's points were appended in their
            // own order.
            ExpectNear(a->ControlPoint(r.points - 1)->transform()->position(), {0, 0, 30});
            EXPECT_TRUE(world.log().Contains("Connect : A --> B"));
        }
        engine::DestroyImmediate(root);
        // The rows share one log; without this, a message from an earlier row could satisfy a
        // later check.
        world.log().Clear();
    }
    // Two starts meeting: the partner's points go in front, reversed.
    auto* a = MakeSpline("A", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    auto* b = MakeSpline("B", {{0.1f, 0, 0}, {0, 0, -10}});
    GameObject* root = Root({a, b});
    auto* c = root->AddComponent<SplineConnector>();
    c->targetConnectType = SplineConnector::SplineConnectorType::FirstConnectFirst;
    c->Reset();
    c->ConnectSplines();
    // The merge flag keeps its default here, and 3 + 2 - 1 = 4 shows that the two meeting starts
    // became one point.
    ASSERT_EQ(a->ControlPointCount(), 4);
    ExpectNear(a->ControlPoint(0)->transform()->position(), {0, 0, -10});
}

TEST_F(EditingToolsTest, ThinningDeletesEveryOtherPointOfAStraightRun) {
    auto* s = MakeSpline("S", {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {0, 0, 15}, {0, 0, 20}});
    // The second leg runs along (3, 0, 5), a turn of about 31 degrees from the first.
    auto* bend = MakeSpline("Bend", {{0, 0, 0}, {0, 0, 5}, {3, 0, 10}});
    GameObject* root = Root({s, bend});
    auto* m = root->AddComponent<SplineSegmentManager>();
    m->Reset();
    m->DecreaseSegmentCount();
    // The points at 5 and 15 go while 0, 10 and 20 stay, so both ends of the spline survive the
    // thinning.
    ASSERT_EQ(s->ControlPointCount(), 3);
    ExpectNear(s->ControlPoint(1)->localPosition(), {0, 0, 10});
    ExpectNear(s->ControlPoint(2)->localPosition(), {0, 0, 20});
    EXPECT_EQ(bend->ControlPointCount(), 3);  // a bend of more than 1 degree keeps its point
}

TEST_F(EditingToolsTest, FillingInsertsPointsIntoLongGaps) {
    auto* s = MakeSpline("S", {{0, 0, 0}, {0, 0, 14}, {0, 0, 30}, {0, 0, 60}});
    GameObject* root = Root({s});
    auto* m = root->AddComponent<SplineSegmentManager>();
    m->Reset();
    m->IncreaseSegmentCount();  // maxDistance 0: refused
    // A refused call leaves the spline untouched.
    EXPECT_EQ(s->ControlPointCount(), 4);
    EXPECT_TRUE(world.log().Contains("maxDistance must be greater than 0"));
    m->maxDistance = 10;
    m->IncreaseSegmentCount();
    std::vector<float> z;
    for (auto* p : s->ControlPoints()) z.push_back(p->localPosition().z);
    // 14 m stays; 16 m gets a point at a quarter; 30 m gets points 10 and 20 m on.
    const std::vector<float> want = {0, 14, 18, 30, 40, 50, 60};
    // Stops the test on a wrong count, so the loop below can't read past the end of z. The
    // expected new points come from 14 + 16 / 4 = 18 and 30 + 30 / 3 = 40.
    ASSERT_EQ(z.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(z[i], want[i], 1e-3f) << i;
}

TEST_F(EditingToolsTest, SelectorAndNearestPoint) {
    GameObject* root = GameObject::Create("City");
    GameObject* lanes = GameObject::Create("NorthLanes", root->transform());
    GameObject* other = GameObject::Create("Parks", root->transform());
    auto* a = MakeSpline("A", {{0, 0, 0}, {0, 0, 1}});
    auto* b = MakeSpline("B", {{0, 0, 0}, {0, 0, 1}});
    auto* inner = MakeSpline("Inner", {{0, 0, 0}, {0, 0, 1}});
    a->transform()->SetParent(lanes->transform());
    b->transform()->SetParent(other->transform());
    inner->transform()->SetParent(a->transform());  // below a spline: not searched
    auto* sel = root->AddComponent<SplineSelector>();
    sel->root = root->transform();
    sel->parentKeyStr = "Lanes";
    sel->SearchChildrenSpline();
    // The key only has to be part of the parent's name: "NorthLanes" matches and "Parks" does not,
    // which leaves B out.
    ASSERT_EQ(sel->childrenSpline.size(), 1u);
    EXPECT_EQ(sel->childrenSpline[0].Get(), a);
    sel->parentKeyStr = "lanes";  // case-sensitive
    sel->SearchChildrenSpline();
    // A search replaces the previous result, so A does not linger in the list when nothing
    // matches.
    EXPECT_TRUE(sel->childrenSpline.empty());

    auto* s = MakeSpline("S", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    auto* custom = s->gameObject()->AddComponent<SplineCustom>();
    custom->Reset();
    custom->paintedPosition = {5, 0, 0};  // a tie: the earlier point
    custom->CheckNearestPoint();
    EXPECT_EQ(custom->nearstPoint.Get(), s->ControlPoint(0));
    // The distances to the three points are 5, 5 and 15.
    EXPECT_FLOAT_EQ(custom->minDistance, 5);
    ExpectNear(custom->distanceVector3, {15, 0, 0});  // the last point's difference
}

}  // namespace
