// Spline queries and line geometry: tf clamping and wrapping, the failure log with neutral results, nearest places
// with their tie rules, directions and averaged directions, and the polyline tables.
#include <gtest/gtest.h>

#include <limits>

#include "spline_fixture.h"
#include "world/line_mathf.h"
#include "world/spline_adapter.h"

namespace {

using engine::Vector3;
using worldtest::ExpectNear;
using worldtest::MakeSpline;

class SplineAdapterTest : public worldtest::SplineWorld {};

TEST_F(SplineAdapterTest, TfIsClampedOnOpenSplinesAndWrappedOnClosedOnes) {
    auto* open = MakeSpline("Open", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    float local = -5;
    engine::SplineControlPoint* seg = SplineAdapter::TfToSegment(open, 1.3f, &local);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->index(), 1);  // the end of the last segment, not a missing next one
    EXPECT_FLOAT_EQ(local, 1.0f);
    seg = SplineAdapter::TfToSegment(open, -0.2f, &local);
    EXPECT_EQ(seg->index(), 0);
    EXPECT_FLOAT_EQ(local, 0.0f);
    ExpectNear(SplineAdapter::LocalPosition(open, 1.25f), {0, 0, 20});
    EXPECT_NEAR(SplineAdapter::SegmentToTF(open->Segment(1), 0.5f), 0.75f, 1e-6f);
    EXPECT_NEAR(SplineAdapter::LocalFToTF(open->Segment(0), 0.5f), 0.25f, 1e-6f);

    auto* loop = MakeSpline("Loop", {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}},
                            engine::SplineInterpolation::Linear, true);
    ExpectNear(SplineAdapter::LocalPosition(loop, 1.25f), SplineAdapter::LocalPosition(loop, 0.25f));
    ExpectNear(SplineAdapter::LocalPosition(loop, 1.25f), {0, 0, 10});
    ExpectNear(SplineAdapter::TfToForward(loop, 1.6f), {0, 0, -1});  // wraps to 0.6: the third leg
    float d = 0;
    engine::SplineControlPoint* at = SplineAdapter::DistanceToSegment(loop, 25, &d);
    EXPECT_EQ(at->index(), 2);
    EXPECT_FLOAT_EQ(d, 5);
}

TEST_F(SplineAdapterTest, QueriesOnASplineWithoutSegmentsLogOnceEachAndGiveNeutralValues) {
    auto* empty = MakeSpline("EmptyRoad", {});
    float local = 0;
    EXPECT_EQ(SplineAdapter::TfToSegment(empty, 0.5f, &local), nullptr);
    EXPECT_FLOAT_EQ(local, -1);
    ASSERT_EQ(world.log().Count("TfToSegment Error:"), 1);
    const std::string& line = world.log().lines().back().text;
    EXPECT_NE(line.find(" --> EmptyRoad -> tf:0.5 --> road Length 0"), std::string::npos) << line;

    ExpectNear(SplineAdapter::LocalPosition(empty, 0.3f), {0, 0, 0});
    ExpectNear(SplineAdapter::TfToForward(empty, 0.3f), {0, 0, 0});
    ExpectNear(SplineAdapter::TfToUpward(empty, 0.3f), {0, 0, 0});
    ExpectNear(SplineAdapter::TfToRightward(empty, 0.3f), {0, 0, 0});
    const engine::Quaternion q = SplineAdapter::GetOrientationFast(empty, 0.3f);
    EXPECT_EQ(q, engine::Quaternion(1, 0, 0, 0));
    Vector3 nearest(9, 9, 9);
    EXPECT_FLOAT_EQ(SplineAdapter::GetNearestLocalPointTF(empty, {1, 0, 0}, &nearest, 0, -1), -1);
    ExpectNear(nearest, {0, 0, 0});

    // A spline of two points in one place has a segment but no length: the same failure.
    auto* dot = MakeSpline("Dot", {{1, 0, 1}, {1, 0, 1}});
    world.log().Clear();
    EXPECT_EQ(SplineAdapter::TfToSegment(dot, 0.5f), nullptr);
    EXPECT_EQ(world.log().Count("TfToSegment Error:"), 1);
}

TEST_F(SplineAdapterTest, NearestPlacesFollowTheirTieRules) {
    // A point equally near to both legs of a V: the later segment wins.
    auto* v = MakeSpline("V", {{-10, 0, 10}, {0, 0, 0}, {10, 0, 10}});
    Vector3 nearest;
    const float tf = SplineAdapter::GetNearestLocalPointTF(v, {0, 0, 10}, &nearest, 0, -1);
    EXPECT_GT(tf, 0.5f);
    ExpectNear(nearest, {5, 0, 5}, 1e-3f);
    // A start index beyond the last segment still tries the last one.
    const float late = SplineAdapter::GetNearestLocalPointTF(v, {-10, 0, 10}, &nearest, 7, -1);
    EXPECT_NEAR(late, 0.5f, 1e-4f);  // the nearest place of the last segment is its start
    // World space: the spline object is moved and turned.
    v->transform()->SetPosition({100, 0, 0});
    v->transform()->SetEulerAngles({0, 90, 0});
    Vector3 worldNearest;
    float t2 = 0;
    engine::SplineControlPoint* seg = SplineAdapter::GetNearestPoint(v, v->transform()->TransformPoint({-10, 0, 10}),
                                                                     &worldNearest, &t2);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->index(), 0);
    EXPECT_NEAR(t2, 0, 1e-4f);
    ExpectNear(worldNearest, v->transform()->TransformPoint({-10, 0, 10}), 1e-3f);

    // Two splines equally near: the earlier in the list; an empty list leaves the outputs alone.
    auto* a = MakeSpline("A", {{-5, 0, -10}, {-5, 0, 10}});
    auto* b = MakeSpline("B", {{5, 0, -10}, {5, 0, 10}});
    float tf3 = -7;
    Vector3 p3;
    EXPECT_EQ(SplineAdapter::GetNearstRoad({a, b}, {0, 0, 0}, &p3, &tf3), a);
    EXPECT_EQ(SplineAdapter::GetNearstRoad({b, a}, {0, 0, 0}), b);
    EXPECT_EQ(SplineAdapter::GetNearstRoad({a, b}, {4, 0, 5}, &p3, &tf3), b);
    ExpectNear(p3, {5, 0, 5}, 1e-3f);
    EXPECT_NEAR(tf3, 0.75f, 1e-4f);
    Vector3 untouched(1, 2, 3);
    float tfUntouched = 0.42f;
    EXPECT_EQ(SplineAdapter::GetNearstRoad({}, {0, 0, 0}, &untouched, &tfUntouched), nullptr);
    ExpectNear(untouched, {1, 2, 3});
    EXPECT_FLOAT_EQ(tfUntouched, 0.42f);
}

TEST_F(SplineAdapterTest, DirectionsAndAveragedDirections) {
    auto* straight = MakeSpline("Straight", {{0, 0, 0}, {0, 0, 10}});
    ExpectNear(SplineAdapter::TfToRightward(straight, 0.5f), {1, 0, 0});
    ExpectNear(SplineAdapter::TfToUpward(straight, 0.5f), {0, 1, 0});
    straight->transform()->SetEulerAngles({0, 90, 0});
    ExpectNear(SplineAdapter::TfToForward(straight, 0.5f), {1, 0, 0});  // world space
    ExpectNear(SplineAdapter::GetOrientationFast(straight, 0.5f) * Vector3(0, 0, 1), {0, 0, 1});  // spline space

    // A polyline corner: the averaged forward points half-way between the legs.
    auto* corner = MakeSpline("Corner", {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    ExpectNear(SplineAdapter::TfToForwardAverage(corner, 0.5f, 0.1f), glm::normalize(Vector3(1, 0, 1)));
    // A 180-degree turn: the samples cancel.
    auto* back = MakeSpline("Back", {{0, 0, 0}, {0, 0, 10}, {0, 0, 0}});
    ExpectNear(SplineAdapter::TfToForwardAverage(back, 0.5f, 0.1f), {0, 0, 0});
    ExpectNear(SplineAdapter::TfToRightwardAverage(corner, 0.5f, 0.1f), glm::normalize(Vector3(1, 0, -1)));
    ExpectNear(SplineAdapter::TfToUpwardAverage(corner, 0.5f, 0.1f), {0, 1, 0});
}

TEST(LineMathfTest, SignedAngles) {
    const Vector3 up(0, 1, 0);
    EXPECT_FLOAT_EQ(LineMathf::GetAngle(up, {0, 0, -1}, {1, 0, 0}), -90);
    EXPECT_FLOAT_EQ(LineMathf::GetAngle(up, {0, 0, -1}, {-1, 0, 0}), 90);
    EXPECT_FLOAT_EQ(LineMathf::GetAngle(up, {0, 0, 1}, {0, 0, 1}), 0);
    EXPECT_FLOAT_EQ(LineMathf::GetAngle(up, {0, 0, 1}, {0, 0, -1}), 180);
}

TEST(LineMathfTest, CornerVectors) {
    struct Row {
        Vector3 next;
        float angle;
        Vector3 corner;
    } rows[] = {{{1, 0, 0}, -90, {-1, 0, 1}}, {{-1, 0, 0}, 90, {-1, 0, -1}}, {{0, 0, 1}, 180, {0, 0, 0}},
                {{0, 0, -1}, 0, {0, 0, 0}}};  // the last doubles back: no corner
    for (const Row& r : rows) {
        Vector3 corner(7, 7, 7);
        const float a = LineMathf::GetVectorRightCenterVector(&corner, {0, 1, 0}, {0, 0, -1}, {0, 0, 0}, r.next);
        EXPECT_NEAR(a, r.angle, 1e-4f);
        ExpectNear(corner, r.corner);
    }
}

TEST(LineMathfTest, NearestPointsOfASegment) {
    ExpectNear(LineMathf::GetNearstPointInSegment({5, 0, 1}, {0, 0, 0}, {10, 0, 0}), {5, 0, 0});
    ExpectNear(LineMathf::GetNearstPointInSegment({-3, 0, 2}, {0, 0, 0}, {10, 0, 0}), {0, 0, 0});
    ExpectNear(LineMathf::GetNearstPointInSegment({13, 0, 0}, {0, 0, 0}, {10, 0, 0}), {10, 0, 0});
    ExpectNear(LineMathf::GetNearstPointInSegment({5, 0, 3}, {0, 0, 0}, {10, 0, 0}), {5, 0, 0});  // tie: from e1
}

}  // namespace
