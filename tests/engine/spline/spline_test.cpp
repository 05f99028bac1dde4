// The spline library: control points are child objects; lengths, places, directions, nearest places, refresh and
// editing, on small open and closed, linear and curved splines.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/spline/spline.h"
#include "engine/testing/world.h"

namespace engine {
namespace {

constexpr float kEps = 1e-4f;

class SplineTest : public ::testing::Test {
protected:
    // GoogleTest constructs a new fixture for each test, so the objects of one test are created in
    // a world of its own, which is up before the test body calls Make.
    testing::World world;

    // Interpolation and closedness are assigned before the points go in, so the first length or
    // place a test asks for is computed with the final settings. The Road object is not moved
    // afterwards, which lets the tests compare local point positions with places on the spline
    // directly.
    Spline* Make(std::vector<Vector3> points, SplineInterpolation kind, bool closed = false) {
        GameObject* go = GameObject::Create("Road");
        auto* s = go->AddComponent<Spline>();
        s->interpolation = kind;
        s->closed = closed;
        s->AddControlPoints(points);
        return s;
    }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(SplineTest, ControlPointsAreChildObjectsInSiblingOrder) {
    Spline* s = Make({{0, 0, 0}, {0, 0, 10}}, SplineInterpolation::Linear);
    // A plain child without a control point is not part of the spline.
    GameObject::Create("Marker", s->transform());
    // Created last, then moved to sibling index 0 before it gets its control point component: the
    // expected index 0 can only come from sibling order, not from the order of creation or of
    // adding components.
    auto* extra = GameObject::Create("Late", s->transform());
    extra->transform()->SetLocalPosition({0, 0, 20});
    extra->transform()->SetSiblingIndex(0);
    extra->AddComponent<SplineControlPoint>();
    ASSERT_EQ(s->ControlPointCount(), 3);
    EXPECT_EQ(s->ControlPoint(0)->gameObject()->name(), "Late");
    EXPECT_EQ(s->ControlPoint(0)->spline(), s);
    EXPECT_TRUE(s->ControlPoint(0)->isFirst());
    EXPECT_TRUE(s->ControlPoint(2)->isLast());
    EXPECT_EQ(s->ControlPoint(2)->next(), nullptr);
    // The order is now z = 20, 0, 10, so the path runs 20 m back and then 10 m forward.
    EXPECT_FLOAT_EQ(s->Length(), 30.0f);
}

TEST_F(SplineTest, LinearLengthsAndDistanceLookups) {
    // Segments of 10, 0 and 20 m: the empty one is passed over by the distance lookup.
    Spline* s = Make({{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {20, 0, 10}}, SplineInterpolation::Linear);
    ASSERT_EQ(s->SegmentCount(), 3);
    EXPECT_FLOAT_EQ(s->Length(), 30.0f);
    // A segment's distance is the sum of the lengths before it, here 10 + 0.
    EXPECT_FLOAT_EQ(s->Segment(2)->distance(), 10.0f);
    struct Row {
        float distance;
        int segment;
        float local;
    } rows[] = {{-5, 0, 0}, {0, 0, 0}, {9.5f, 0, 9.5f}, {10, 2, 0}, {25, 2, 15}, {30, 2, 20}, {99, 2, 20}};
    // Distances off either end clamp to the first or last segment. Exactly 10 m is the end of
    // segment 0 and also the whole of the empty segment 1, yet it must give the start of segment
    // 2, the next one with a length.
    for (const Row& r : rows) {
        float local = -1;
        SplineControlPoint* seg = s->DistanceToSegment(r.distance, &local);
        ASSERT_NE(seg, nullptr);
        EXPECT_EQ(seg->index(), r.segment) << r.distance;
        EXPECT_NEAR(local, r.local, kEps) << r.distance;
    }
    EXPECT_NEAR(s->DistanceToTF(15), 0.5f, kEps);
    // Fractions above 1 clamp to the end before conversion. Below, fraction 0.5 is 15 m, which is
    // 5 m into the last segment and so x = 5.
    EXPECT_NEAR(s->TFToDistance(1.3f), 30.0f, kEps);
    ExpectNear(s->Interpolate(0.5f), {5, 0, 10});
    ExpectNear(s->GetTangent(0.5f), {1, 0, 0});
    // The last point of an open spline starts no segment but still has a fraction, that of the
    // end.
    EXPECT_NEAR(s->ControlPoint(3)->tf(), 1.0f, kEps);
}

TEST_F(SplineTest, EmptyAndSinglePointSplinesHaveNoSegments) {
    Spline* empty = Make({}, SplineInterpolation::CatmullRom);
    EXPECT_EQ(empty->SegmentCount(), 0);
    // Without segments the lookups answer null, so callers have to check the result before using
    // it.
    EXPECT_EQ(empty->DistanceToSegment(1), nullptr);
    EXPECT_EQ(empty->TFToSegment(0.5f), nullptr);
    EXPECT_FLOAT_EQ(empty->Length(), 0);
    // Closing a single point must not make a segment from the point to itself; interpolation then
    // returns the point for whatever fraction is asked.
    Spline* one = Make({{1, 2, 3}}, SplineInterpolation::CatmullRom, true);
    EXPECT_EQ(one->SegmentCount(), 0);
    ExpectNear(one->Interpolate(0.3f), {1, 2, 3});
}

TEST_F(SplineTest, CatmullRomPassesThroughItsPointsWithConsistentLengths) {
    const std::vector<Vector3> pts = {{0, 0, 0}, {10, 0, 10}, {20, 0, 0}, {30, 0, 15}};
    // Closing adds a segment from the last point back to the first, hence 4 segments instead of 3.
    // The modulo in the checks below only wraps for that one: after i = 3 comes point 0.
    for (bool closed : {false, true}) {
        Spline* s = Make(pts, SplineInterpolation::CatmullRom, closed);
        ASSERT_EQ(s->SegmentCount(), closed ? 4 : 3);
        float sum = 0;
        for (int i = 0; i < s->SegmentCount(); ++i) {
            SplineControlPoint* seg = s->Segment(i);
            EXPECT_NEAR(seg->distance(), sum, 1e-3f);
            sum += seg->length();
            ExpectNear(seg->GetPosition(0), pts[i], 1e-3f);
            ExpectNear(seg->GetPosition(1), pts[(i + 1) % pts.size()], 1e-3f);
            // Curved segments are longer than their chords.
            EXPECT_GE(seg->length() + 1e-3f, glm::length(pts[(i + 1) % pts.size()] - pts[i]));
        }
        EXPECT_NEAR(s->Length(), sum, 1e-3f);
        // A segment fraction is a fraction of length: half of it lies at half the arc.
        SplineControlPoint* seg = s->Segment(1);
        const Vector3 mid = seg->GetPosition(0.5f);
        float arcToMid = 0;
        Vector3 prev = seg->GetPosition(0);
        // Adds up 200 short chords from the segment's start to fraction 0.5. Were the fraction a
        // raw curve parameter, the sum would drift from half the length wherever the curve is
        // walked at uneven speed.
        for (int k = 1; k <= 200; ++k) {
            const Vector3 p = seg->GetPosition(0.5f * static_cast<float>(k) / 200);
            arcToMid += glm::length(p - prev);
            prev = p;
        }
        // One percent of slack, because chords cut the corners of a curve and sum to slightly less
        // than the arc.
        EXPECT_NEAR(arcToMid, seg->length() * 0.5f, seg->length() * 0.01f);
        ExpectNear(prev, mid, 1e-3f);
    }
}

// Both splines use straight sides of 10 m, so fractions convert easily: on the 40 m loop 0.25 is
// the corner at 10 m, and 1.25 wraps to it.
TEST_F(SplineTest, ClosedSplinesWrapAndOpenOnesClamp) {
    Spline* open = Make({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, SplineInterpolation::Linear);
    ExpectNear(open->Interpolate(1.25f), {10, 0, 10});
    ExpectNear(open->Interpolate(-0.2f), {0, 0, 0});
    Spline* loop = Make({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}}, SplineInterpolation::Linear, true);
    EXPECT_FLOAT_EQ(loop->Length(), 40);
    ExpectNear(loop->Interpolate(1.25f), loop->Interpolate(0.25f));
    ExpectNear(loop->Interpolate(0.9f), {4, 0, 0});  // 6 m into the closing segment
    // Fraction 0.9 is 36 m, and 8 m more makes 44. Clamping stops at 40, while looping leaves 4 m,
    // or 0.1. Going back 4 m from 0.05 (2 m) gives -2, which wraps to 38 m, or 0.95.
    EXPECT_NEAR(loop->Move(0.9f, 8), 1.0f, kEps);                             // clamped at the end
    EXPECT_NEAR(loop->Move(0.9f, 8, 1, SplineClamping::Loop), 0.1f, kEps);   // continues from the start
    EXPECT_NEAR(loop->Move(0.05f, 4, -1, SplineClamping::Loop), 0.95f, kEps);
}

TEST_F(SplineTest, UpIsTheBlendOfThePointsUpAxesOrthogonalToTheTangent) {
    Spline* s = Make({{0, 0, 0}, {0, 5, 10}}, SplineInterpolation::Linear);
    const Vector3 t = s->GetTangent(0.5f);
    const Vector3 up = s->GetUp(0.5f);
    EXPECT_NEAR(glm::dot(t, up), 0, kEps);
    EXPECT_NEAR(glm::length(up), 1, kEps);
    // The road climbs 5 m over 10 m, so the world's up made perpendicular to it has y = 10 /
    // 11.18, about 0.89.
    EXPECT_GT(up.y, 0.8f);
    // Rolling the end point by 90 degrees about the road turns the up vector half-way at the middle.
    Spline* flat = Make({{0, 0, 0}, {0, 0, 10}}, SplineInterpolation::Linear);
    flat->ControlPoint(1)->transform()->SetLocalRotation(EulerToQuaternion({0, 0, 90}));
    flat->ForceRefresh();
    const Vector3 half = flat->GetUp(0.5f);
    EXPECT_NEAR(half.y, std::sqrt(0.5f), 1e-3f);
    // Only the size of x is checked, since its sign depends on the direction in which a positive
    // roll turns.
    EXPECT_NEAR(std::abs(half.x), std::sqrt(0.5f), 1e-3f);
    // Orientation looks along the tangent, or against it when reversed.
    ExpectNear(flat->GetOrientation(0.0f) * Vector3(0, 0, 1), {0, 0, 1});
    ExpectNear(flat->GetOrientation(0.0f, true) * Vector3(0, 0, 1), {0, 0, -1});
}

TEST_F(SplineTest, NearestFractionMatchesADenseSearch) {
    Spline* s = Make({{0, 0, 0}, {10, 0, 12}, {25, 0, 5}, {30, 0, 20}}, SplineInterpolation::CatmullRom);
    const Vector3 probes[] = {{5, 0, 10}, {20, 3, 0}, {-4, 0, -4}, {40, 0, 30}, {12, 0, 12}};
    for (const Vector3& q : probes) {
        float bruteBest = 1e30f;
        // The samples lie about 2.5 mm apart on a curve of some 48 m. Distances are compared
        // rather than fractions, so a probe with two equally near places passes with either.
        for (int k = 0; k <= 20000; ++k) {
            const Vector3 p = s->Interpolate(static_cast<float>(k) / 20000);
            bruteBest = std::min(bruteBest, glm::length(p - q));
        }
        Vector3 nearest;
        const float tf = s->GetNearestPointTF(q, &nearest);
        EXPECT_NEAR(glm::length(nearest - q), bruteBest, 2e-3f) << q.x << "," << q.z;
        // The returned fraction and the returned place have to describe the same spot.
        ExpectNear(s->Interpolate(tf), nearest, 2e-3f);
    }
}

TEST_F(SplineTest, MovedPointsAreSeenAfterForceRefreshOrByAnEnabledSpline) {
    Spline* s = Make({{0, 0, 0}, {0, 0, 10}}, SplineInterpolation::Linear);
    EXPECT_FLOAT_EQ(s->Length(), 10);
    s->ControlPoint(1)->transform()->SetLocalPosition({0, 0, 20});
    // Asking for the length first stored it; moving a child's transform alone does not invalidate
    // that value.
    EXPECT_FLOAT_EQ(s->Length(), 10);  // not yet refreshed
    s->ForceRefresh();
    EXPECT_FLOAT_EQ(s->Length(), 20);

    s->ControlPoint(1)->transform()->SetLocalPosition({0, 0, 30});
    world.Step();  // an enabled spline watches its points
    EXPECT_FLOAT_EQ(s->Length(), 30);

    s->SetEnabled(false);
    s->ControlPoint(1)->transform()->SetLocalPosition({0, 0, 40});
    world.Step();
    EXPECT_FLOAT_EQ(s->Length(), 30);  // a disabled spline stops watching...
    s->ForceRefresh();
    EXPECT_FLOAT_EQ(s->Length(), 40);  // ...but still refreshes and answers
    s->gameObject()->SetActive(false);
    // Being inactive does not stop queries either: half of 40 m is z = 20.
    ExpectNear(s->Interpolate(0.5f), {0, 0, 20});
}

TEST_F(SplineTest, EditingInsertsAppendsDeletesAndReverses) {
    Spline* s = Make({{0, 0, 0}, {10, 0, 10}, {20, 0, 0}}, SplineInterpolation::CatmullRom);
    SplineControlPoint* first = s->ControlPoint(0);
    // Taken before the insertion, which splits this segment and thereby changes what fraction 0.5
    // of it means.
    const Vector3 mid = first->GetPosition(0.5f);
    SplineControlPoint* inserted = s->InsertAfter(first);
    ASSERT_EQ(s->ControlPointCount(), 4);
    EXPECT_EQ(inserted->index(), 1);
    ExpectNear(inserted->localPosition(), mid);
    SplineControlPoint* before = s->InsertBefore(first);
    EXPECT_EQ(before->index(), 0);
    ExpectNear(before->localPosition(), {0, 0, 0});  // nothing before the first point: at its place
    s->Delete(before);
    // The count is back at once, without a world step, unlike for the destroyed point further
    // down.
    ASSERT_EQ(s->ControlPointCount(), 4);
    EXPECT_EQ(s->ControlPoint(0), first);

    s->Reverse();
    ExpectNear(s->ControlPoint(0)->localPosition(), {20, 0, 0});
    ExpectNear(s->ControlPoint(3)->localPosition(), {0, 0, 0});
    ExpectNear(s->Interpolate(0), {20, 0, 0});

    // A destroyed point leaves the spline at the end of the frame.
    Destroy(s->ControlPoint(1)->gameObject());
    world.Step();
    EXPECT_EQ(s->ControlPointCount(), 3);
}

TEST_F(SplineTest, APointTakenToAnotherParentLeavesTheSpline) {
    Spline* s = Make({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, SplineInterpolation::Linear);
    // Forces the lengths to be computed while the third point still belongs, so the 10 m expected
    // below proves a recomputation. Unlike a moved point, a reparented one is noticed without a
    // refresh or a step.
    ASSERT_FLOAT_EQ(s->Length(), 20);
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    s->ControlPoint(2)->transform()->SetParent(elsewhere->transform());
    EXPECT_EQ(s->ControlPointCount(), 2);
    EXPECT_FLOAT_EQ(s->Length(), 10);
    // Destroying the new parent takes the former point with it; the spline must no longer react to
    // that.
    DestroyImmediate(elsewhere);
    EXPECT_EQ(s->ControlPointCount(), 2);
}

}  // namespace
}  // namespace engine
