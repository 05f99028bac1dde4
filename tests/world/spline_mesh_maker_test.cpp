// The spline mesh makers: sampling lists of every kind, validation, start-up rules, and the vertices, texture
// coordinates and triangles of the road, plane, fence, tube and cross-section makers.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "spline_fixture.h"
#include "world/spline_rectangle_maker.h"
#include "world/spline_road_maker.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using worldtest::ExpectNear;
using worldtest::MakeMaker;
using worldtest::MakeSpline;
using Kind = SplineMeshMaker::MeshSegmentExtrusion;
using Dir = SplineMeshMaker::PointDirectionType;
using Faces = SplineMeshMaker::NormalDirection;

// Adds nothing to the base; it gives these tests their own suite name.
class MeshMakerTest : public worldtest::SplineWorld {};

void ExpectList(const std::vector<float>& got, const std::vector<float>& want, float eps = 1e-4f) {
    // A failed ASSERT returns from this helper only, which keeps the loop inside both lists while
    // the calling test goes on to its next row.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], eps) << i;
}

TEST_F(MeshMakerTest, SamplingListsOfEveryKind) {
    // Three equal segments on a straight 30 m spline.
    auto* s = MakeSpline("Line", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}});
    struct Row {
        // FixedF steps by the parameter and then closes with the end of the range, without
        // doubling it: 0.2 + 0.3 already lands on 0.5. FixedDistance turns metres into a fraction
        // of the length, 12 / 30 = 0.4.
        Kind kind;
        // For the near kinds the parameter is a distance: 1 m is 1/30 here. SegmentPoint gives the
        // control points even for a parameter of -3, and a range start between them, such as 0.5,
        // is added as a sample of its own.
        float parameter, from, to;
        // In the four-near row the range ends at 15/30, and that end gets neighbours too: 13/30
        // and 14/30 lie 2 m and 1 m before it, while 11/30 and 12/30 belong to the control point
        // at 10/30.
        std::vector<float> want;
    } rows[] = {
        {Kind::FixedF, 0.3f, 0, 1, {0, 0.3f, 0.6f, 0.9f, 1}},
        {Kind::FixedF, 0.3f, 0.2f, 0.5f, {0.2f, 0.5f}},
        {Kind::FixedDistance, 12, 0, 1, {0, 0.4f, 0.8f, 1}},
        {Kind::SegmentPoint, -3, 0, 1, {0, 1 / 3.0f, 2 / 3.0f, 1}},
        {Kind::SegmentPoint, 1, 0.5f, 1, {0.5f, 2 / 3.0f, 1}},
        {Kind::SegmentPointWithTwoNear, 1, 0, 1,
         {0, 1 / 30.0f, 9 / 30.0f, 1 / 3.0f, 11 / 30.0f, 19 / 30.0f, 2 / 3.0f, 21 / 30.0f, 29 / 30.0f, 1}},
        {Kind::SegmentPointWithFourNear, 1, 0, 0.5f,
         {0, 1 / 30.0f, 2 / 30.0f, 8 / 30.0f, 9 / 30.0f, 1 / 3.0f, 11 / 30.0f, 12 / 30.0f, 13 / 30.0f, 14 / 30.0f, 0.5f}},
        {Kind::Adaptive, 5, 0, 1, {0, 1}},  // a straight spline never turns
        {Kind::FixedF, 0, 0, 1, {}},        // no step
        {Kind::FixedF, 0.3f, 0.6f, 0.6f, {}},
        {Kind::Custom, 1, 0, 1, {}},
    };
    for (const Row& r : rows) {
        // The function can write a corrected parameter back, as the Adaptive case below shows, and
        // the row is const, so each call gets a copy.
        float p = r.parameter;
        ExpectList(SplineMeshMaker::GetSegmentPointTf(s, r.kind, p, r.from, r.to), r.want);
    }
    // Adaptive on a curve: more samples where it turns, and a minimum angle written back.
    auto* bend = MakeSpline("Bend", {{0, 0, 0}, {0, 0, 10}, {10, 0, 20}, {20, 0, 20}}, engine::SplineInterpolation::CatmullRom);
    float angle = 0.05f;
    const auto fine = SplineMeshMaker::GetSegmentPointTf(bend, Kind::Adaptive, angle, 0, 1);
    // The requested 0.05 is below the smallest angle allowed, and the caller's variable is raised
    // to the value really used.
    EXPECT_FLOAT_EQ(angle, 0.1f);
    float coarse = 15;
    const auto few = SplineMeshMaker::GetSegmentPointTf(bend, Kind::Adaptive, coarse, 0, 1);
    // More than the four control points, so samples were added inside the segments.
    EXPECT_GT(few.size(), 4u);
    EXPECT_LT(few.size(), fine.size());
    EXPECT_FLOAT_EQ(few.front(), 0);
    EXPECT_FLOAT_EQ(few.back(), 1);
}

TEST_F(MeshMakerTest, AnEmptyRangeLogsBothErrorsAndLeavesAnEmptyMesh) {
    auto* road = MakeMaker<SplineRoadMaker>({{0, 0, 0}, {0, 0, 10}});
    for (float to : {0.5f, 0.0f}) {
        world.log().Clear();
        // Makes both ends of the range equal, first at 0.5 and then at 0, so the empty range is
        // tried in the middle and at the very start of the spline.
        road->FromTF = to == 0 ? 0 : 0.5f;
        road->ToTF = to;
        road->UpdateMesh();
        EXPECT_EQ(world.log().Count("Point Count Limit Large Than 1"), 1);
        EXPECT_EQ(world.log().Count("Error Tf Range Or ExtrusionParameter"), 1);
        // The filter still receives a mesh object, just one without vertices, so code that reads
        // it needs no null check after this failure.
        ASSERT_NE(road->targetMeshFilter->sharedMesh(), nullptr);
        EXPECT_EQ(road->targetMeshFilter->sharedMesh()->VertexCount(), 0);
        EXPECT_EQ(road->meshInfo, "0 verts, 0 tris");
    }
}

TEST_F(MeshMakerTest, StartBuildsOnlyAMissingMeshAndDisablesTheSplineEitherWay) {
    auto* fresh = MakeMaker<SplineRoadMaker>({{0, 0, 0}, {0, 0, 10}});
    fresh->pointDirectionType = Dir::TangentDirection;
    auto* kept = MakeMaker<SplineRoadMaker>({{0, 0, 0}, {0, 0, 10}});
    auto authored = std::make_shared<engine::gfx::Mesh>(engine::gfx::Mesh::Cube());
    kept->targetMeshFilter->SetSharedMesh(authored);
    // Both makers get their start-up in this step; until then neither has built anything.
    world.Step();
    ASSERT_NE(fresh->targetMeshFilter->sharedMesh(), nullptr);
    // Two samples with a left and a right vertex each make 4 vertices, and the one strip between
    // them is 2 triangles.
    EXPECT_EQ(fresh->meshInfo, "4 verts, 2 tris");
    // Compares pointers: the authored mesh must be the same object, not a rebuilt or copied one.
    EXPECT_EQ(kept->targetMeshFilter->sharedMesh(), authored);
    EXPECT_FALSE(fresh->targetSpline->enabled());
    EXPECT_FALSE(kept->targetSpline->enabled());
    // The disabled spline still answers; the mesh collider holds the built mesh.
    EXPECT_FLOAT_EQ(fresh->targetSpline->Length(), 10);
    auto* collider = fresh->gameObject()->GetComponent<engine::MeshCollider>();
    // The test adds no collider itself, so this one comes from the maker.
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->vertices().size(), 4u);
    EXPECT_EQ(collider->indices().size(), 6u);
}

TEST_F(MeshMakerTest, StraightRoadVerticesAndTextureCoordinates) {
    // On a straight road both edges are as long as the centre line, so the two modes must give the
    // same coordinates.
    for (auto mode : {SplineMeshMaker::SectionVerticalUvMode::ControlPointPosition,
                      SplineMeshMaker::SectionVerticalUvMode::VerticsPostion}) {
        auto* road = MakeMaker<SplineRoadMaker>({{0, 0, 0}, {0, 0, 10}});
        road->pointDirectionType = Dir::TangentDirection;
        road->uvMode = mode;
        road->UpdateMesh();
        const auto& m = *road->targetMeshFilter->sharedMesh();
        ASSERT_EQ(m.VertexCount(), 4);
        // Each sample adds its left vertex and then its right one, half of the default 12 m width
        // to either side.
        ExpectNear(m.vertices()[0], {-6, 0, 0});
        ExpectNear(m.vertices()[1], {6, 0, 0});
        ExpectNear(m.vertices()[2], {-6, 0, 10});
        ExpectNear(m.vertices()[3], {6, 0, 10});
        // u is the distance along the road; v is the side offset plus 0.5, so -6 becomes -5.5 and
        // 6 becomes 6.5.
        const float u[] = {0, 0, 10, 10}, v[] = {-5.5f, 6.5f, -5.5f, 6.5f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(m.uvs()[i].x, u[i], 1e-4f);
            EXPECT_NEAR(m.uvs()[i].y, v[i], 1e-4f);
            EXPECT_EQ(m.normals()[i], Vector3(0, 1, 0));
            EXPECT_EQ(m.tangents()[i], engine::Vector4(1, 0, 0, 1));
        }
        // The winding matches the normals: the cross product of edges 0-3 and 0-1 points to +y.
        EXPECT_EQ(m.GetTriangles(), (std::vector<std::uint32_t>{0, 3, 1, 0, 2, 3}));
    }
}

TEST_F(MeshMakerTest, RoadFacesUvDirectionAndEdgeLengths) {
    auto make = [](Faces faces, SplineMeshMaker::UVRepeatDirection repeat) {
        auto* road = MakeMaker<SplineRoadMaker>({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
        road->pointDirectionType = Dir::TangentDirection;
        road->normalDirection = faces;
        road->uvRepeatDirection = repeat;
        road->UpdateMesh();
        return road->targetMeshFilter->sharedMesh();
    };
    using R = SplineMeshMaker::UVRepeatDirection;
    // Three samples make two strips of two triangles each.
    EXPECT_EQ(make(Faces::Front, R::Horizontal)->TriangleCount(), 4);
    EXPECT_EQ(make(Faces::None, R::Horizontal)->TriangleCount(), 0);
    // Choosing no faces drops only the triangles; the 3 * 2 vertices are still written.
    EXPECT_EQ(make(Faces::None, R::Horizontal)->VertexCount(), 6);
    const auto both = make(Faces::Both, R::Horizontal);
    ASSERT_EQ(both->TriangleCount(), 8);
    const auto& t = both->GetTriangles();
    EXPECT_EQ(std::vector<std::uint32_t>(t.begin(), t.begin() + 3), (std::vector<std::uint32_t>{0, 3, 1}));
    // The back faces follow all 4 front triangles, so they begin at index 4 * 3 = 12, and swapping
    // the last two corners of a triangle turns it over.
    EXPECT_EQ(std::vector<std::uint32_t>(t.begin() + 12, t.begin() + 15), (std::vector<std::uint32_t>{0, 1, 3}));
    const auto vertical = make(Faces::Front, R::Vertical);
    // Vertical swaps the two coordinates: vertex 5, the right edge at 20 m, now has the side value
    // in x and the length in y.
    EXPECT_NEAR(vertical->uvs()[5].x, 6.5f, 1e-4f);
    EXPECT_NEAR(vertical->uvs()[5].y, 20, 1e-4f);

    // On a left curve the right edge is the outer one: its u grows faster with VerticsPostion.
    auto* curve = MakeMaker<SplineRoadMaker>({{0, 0, 0}, {0, 0, 20}, {-20, 0, 40}}, engine::SplineInterpolation::CatmullRom);
    curve->pointDirectionType = Dir::TangentDirection;
    curve->uvMode = SplineMeshMaker::SectionVerticalUvMode::VerticsPostion;
    curve->Extrusion = Kind::FixedF;
    curve->ExtrusionParameter = 0.05f;
    curve->roadWidth = 4;
    curve->UpdateMesh();
    const auto& m = *curve->targetMeshFilter->sharedMesh();
    const int last = m.VertexCount() - 1;
    // The outer edge of a turn is longer than the inner one by the width times the angle in
    // radians. A turn of 45 degrees at width 4 would give about 3.1, so a margin of 1 is well
    // clear of rounding.
    EXPECT_GT(m.uvs()[last].x, m.uvs()[last - 1].x + 1);
}

TEST_F(MeshMakerTest, SideDirectionKinds) {
    // A right-angled polyline corner: the mitred kinds keep both edges parallel to both legs.
    auto make = [](Dir kind) {
        // With a width of 2 the edges lie 1 m from each leg, and vertices 2 and 3 belong to the
        // corner sample.
        auto* road = MakeMaker<SplineRoadMaker>({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
        road->pointDirectionType = kind;
        road->roadWidth = 2;
        road->UpdateMesh();
        return road->targetMeshFilter->sharedMesh();
    };
    const auto tangent = make(Dir::TangentDirection);
    // The following leg runs along +x, so its left side is +z and vertex 2 moves from z = 10 to
    // 11.
    ExpectNear(tangent->vertices()[2], {0, 0, 11});  // the corner belongs to the following leg
    const auto average = make(Dir::AverageTangentDirection);
    // The corner vector (-1, 0, 1) of the polyline: this kind's vertex 2k lies on the right of the turn.
    ExpectNear(average->vertices()[2], {1, 0, 9});
    ExpectNear(average->vertices()[3], {-1, 0, 11});
    const auto calc = make(Dir::CaculateDirection);
    // The same two mitre points as above in the opposite order: here the even vertex stays on the
    // left. Each lies sqrt(2) m from the corner, which keeps it 1 m from both legs.
    ExpectNear(calc->vertices()[2], {-1, 0, 11}, 1e-3f);
    ExpectNear(calc->vertices()[3], {1, 0, 9}, 1e-3f);
    // PointDirection takes the control point's right axis: a point turned 90 degrees makes the strip run along.
    auto* turned = MakeMaker<SplineRoadMaker>({{0, 0, 0}, {0, 0, 10}});
    turned->targetSpline->ControlPoint(0)->transform()->SetLocalEulerAngles({0, 90, 0});
    turned->roadWidth = 2;
    turned->UpdateMesh();
    // Turned by 90 degrees about y, the right axis points to -z, so the right vertex lies 1 m
    // behind the start and not beside it.
    ExpectNear(turned->targetMeshFilter->sharedMesh()->vertices()[1], {0, 0, -1});
}

TEST_F(MeshMakerTest, ARoadGrowsWhenToTFIsRaised) {
    auto* road = MakeMaker<SplineRoadMaker>({{0, 0, 0}, {0, 0, 10}, {10, 0, 20}}, engine::SplineInterpolation::CatmullRom);
    road->pointDirectionType = Dir::TangentDirection;
    road->Extrusion = Kind::FixedF;
    road->ExtrusionParameter = 0.1f;
    // These start values let the first pass satisfy both growth checks.
    float previousEnd = -1;
    int previousCount = 0;
    for (float to : {0.25f, 0.5f, 1.0f}) {
        road->ToTF = to;
        road->UpdateMesh();
        const auto& m = *road->targetMeshFilter->sharedMesh();
        EXPECT_GT(m.VertexCount(), previousCount);
        // The last two vertices are the left and right edge of the final sample at equal distances
        // from the centre line, so their midpoint must be the spline's own point at ToTF.
        const Vector3 end = (m.vertices()[m.VertexCount() - 1] + m.vertices()[m.VertexCount() - 2]) * 0.5f;
        ExpectNear(end, road->targetSpline->Interpolate(to), 1e-3f);
        EXPECT_GT(to * road->targetSpline->Length(), previousEnd);
        previousEnd = to * road->targetSpline->Length();
        previousCount = m.VertexCount();
    }
}

TEST_F(MeshMakerTest, PlaneAndFence) {
    auto* plane = MakeMaker<SplinePlaneMaker>({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}},
                                              engine::SplineInterpolation::Linear, true);
    plane->UpdateMesh();
    const auto& pm = *plane->targetMeshFilter->sharedMesh();
    // The four corners plus the closing sample, which returns to the start point.
    EXPECT_EQ(pm.VertexCount(), 5);
    // A fan around vertex 0: each triangle joins it to the next two vertices of the outline.
    EXPECT_EQ(pm.GetTriangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    // The plane is mapped by position: the corner at x = 4, z = 4 gets (4, 4).
    EXPECT_EQ(pm.uvs()[2], Vector2(4, 4));
    plane->normalDirection = Faces::Back;
    plane->UpdateMesh();
    // Each triangle has its corners in reverse order, and the second build replaces the earlier
    // triangles instead of adding to them.
    EXPECT_EQ(plane->targetMeshFilter->sharedMesh()->GetTriangles(), (std::vector<std::uint32_t>{2, 1, 0, 3, 2, 0, 4, 3, 0}));

    auto* fence = MakeMaker<SplineFenceMaker>({{0, 0, 0}, {0, 0, 6}});
    fence->fenceHeight = 2.5f;
    fence->UpdateMesh();
    const auto& fm = *fence->targetMeshFilter->sharedMesh();
    ASSERT_EQ(fm.VertexCount(), 4);
    // Each sample adds a bottom and then a top vertex, so vertex 3 is the top at the far end.
    ExpectNear(fm.vertices()[3], {0, 2.5f, 6});
    EXPECT_EQ(fm.uvs()[0], Vector2(0, 0));
    EXPECT_EQ(fm.uvs()[1], Vector2(0, 2.5f));
    // u is the distance along the fence and v the height, both in metres here.
    EXPECT_EQ(fm.uvs()[3], Vector2(6, 2.5f));
    EXPECT_EQ(fm.GetTriangles(), (std::vector<std::uint32_t>{0, 1, 3, 0, 3, 2}));
    fence->pointDirectionType = Dir::AverageTangentDirection;  // no up is chosen for this kind
    fence->UpdateMesh();
    ExpectNear(fence->targetMeshFilter->sharedMesh()->vertices()[3], {0, 0, 6});
}

TEST_F(MeshMakerTest, TubeCountsMirrorsAndCaps) {
    auto make = [](Vector2 hollow, bool cap, SplineRectangleMaker::MirrorDirection mirror) {
        auto* tube = MakeMaker<SplineRectangleMaker>({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
        tube->hollowShapePercent = hollow;
        tube->hollowShapeCapFlag = cap;
        tube->mirrorDirection = mirror;
        tube->pointDirectionType = Dir::TangentDirection;
        tube->UpdateMesh();
        return tube->targetMeshFilter->sharedMesh();
    };
    using M = SplineRectangleMaker::MirrorDirection;
    // The outline has 6 vertices, so 3 samples give 18, and 2 spans of 6 sides give 24 triangles.
    // Hollow doubles both. Caps add 6 * 2 triangles per end for the hollow ring (48 + 24 = 72) and
    // 4 per end for the solid hexagon (24 + 8 = 32).
    struct Row {
        Vector2 hollow;
        bool cap;
        int verts, tris;
    } rows[] = {{{0, 0}, false, 18, 24}, {{0.5f, 0.5f}, false, 36, 48}, {{0.5f, 0.5f}, true, 36, 72}, {{0, 0}, true, 18, 32}};
    for (const Row& r : rows) {
        const auto m = make(r.hollow, r.cap, M::Horizontal);
        EXPECT_EQ(m->VertexCount(), r.verts);
        EXPECT_EQ(m->TriangleCount(), r.tris);
    }
    const auto h = make({0, 0}, false, M::Horizontal);
    // The mirror direction decides which two sides of the rectangle carry the extra middle vertex:
    // top and bottom for Horizontal, right and left for Vertical.
    ExpectNear(h->vertices()[1], {0, 0.5f, 0});   // top middle
    ExpectNear(h->vertices()[4], {0, -0.5f, 0});  // bottom middle
    const auto v = make({0, 0}, false, M::Vertical);
    ExpectNear(v->vertices()[2], {0.5f, 0, 0});   // right middle
    ExpectNear(v->vertices()[5], {-0.5f, 0, 0});  // left middle
    // Outer faces look outwards, the inner tube's inwards (towards the axis).
    const auto hollow = make({0.5f, 0.5f}, false, M::Horizontal);
    EXPECT_GT(hollow->normals()[1].y, 0.5f);
    // The inner tube's vertices come after all 18 outer ones, so 18 + 1 is its own top middle.
    EXPECT_LT(hollow->normals()[18 + 1].y, -0.5f);
    // v unrolls the outline from the middle vertices (unit 1, offset 0).
    const float want[] = {0, -0.5f, 0, 1, 1.5f, 1};
    // v runs down both sides alike: -0.5 at the top middle, 0 at the upper corners, 1 at the lower
    // corners after a side of 1, and 1.5 at the bottom middle.
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(h->uvs()[k].y, want[k], 1e-4f) << k;
    EXPECT_NEAR(h->uvs()[6].x, 5, 1e-4f);
    // Caps: the solid start cap faces back along the spline.
    const auto capped = make({0, 0}, true, M::Horizontal);
    const auto& tris = capped->GetTriangles();
    // The 24 side triangles come first in the index list, so the start cap begins right after
    // them.
    const size_t firstCap = 24 * 3;
    const Vector3 a = capped->vertices()[tris[firstCap]], b = capped->vertices()[tris[firstCap + 1]],
                  c = capped->vertices()[tris[firstCap + 2]];
    // The spline runs towards +z, so a start cap that faces backwards has a negative z.
    EXPECT_LT(glm::cross(b - a, c - a).z, 0);
}

TEST_F(MeshMakerTest, SectionOutlineUvAndPreview) {
    auto* section = MakeMaker<SplineSectionAssetMaker>({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}});
    section->uvMode = SplineMeshMaker::SectionHorizontalUvMode::FixLength;
    section->SetUvUnitLength(10);
    section->uvAlign = SplineMeshMaker::SectionHorizontalUvAlign::Middle;
    section->preViewDistance = 0;
    section->UpdateMesh();
    // The 6 m outline covers 6 / 10 = 0.6 of the texture, and Middle centres that around 0.5,
    // which gives 0.2 to 0.8.
    ExpectList(section->uvList, {0.2f, 0.5f, 0.8f});
    ASSERT_NE(section->sectionMesh, nullptr);
    EXPECT_EQ(section->targetMeshFilter->sharedMesh(), section->sectionMesh);  // the flat outline is shown
    EXPECT_EQ(section->sectionMesh->TriangleCount(), 0);
    EXPECT_EQ(section->sectionMesh->uvs()[2], Vector2(0, 0.8f));
    // rfind at position 0 tests only the beginning of the text, because the time that follows
    // differs from run to run.
    EXPECT_EQ(section->meshInfo.rfind("section vertexCount:3 ->  use Time", 0), 0u) << section->meshInfo;

    section->preViewDistance = 1;
    section->UpdateMesh();
    const auto& band = *section->targetMeshFilter->sharedMesh();
    // One metre of preview repeats the 3 outline points at its far end, and the 2 spans between
    // them make 4 triangles.
    EXPECT_EQ(band.VertexCount(), 6);
    EXPECT_EQ(band.TriangleCount(), 4);
    ExpectNear(band.vertices()[5], {6, 0, 1});

    // A hollow band: the outline, the inner copy reversed, and vertex 0 again; capped between them.
    section->hollowShapePercent = {0.5f, 1, 1};
    section->hollowShapeCapFlag = true;
    section->mirrorX = true;
    section->UpdateMesh();
    const auto& outline = *section->sectionMesh;
    // 3 outline points, 3 inner ones and the repeated first vertex.
    ASSERT_EQ(outline.VertexCount(), 7);
    ExpectNear(outline.vertices()[0], {0, 0, 0});
    ExpectNear(outline.vertices()[2], {-6, 0, 0});  // mirrored in x
    // Mirroring turns 6 into -6 and the inner copy halves that to -3. The inner points run
    // backwards, so the copy of vertex 2 comes right after it.
    ExpectNear(outline.vertices()[3], {-3, 0, 0});  // the inner copy of the last vertex
    ExpectNear(outline.vertices()[6], outline.vertices()[0]);
    EXPECT_EQ(outline.TriangleCount(), 4);

    // An outline that failed validation has no preview.
    section->FromTF = 0.7f;
    section->ToTF = 0.2f;
    world.log().Clear();
    section->UpdateMesh();
    EXPECT_TRUE(world.log().Contains("Section Mesh is null"));
    // The preview of the previous build is removed as well, not left on the filter.
    EXPECT_EQ(section->targetMeshFilter->sharedMesh(), nullptr);
}

TEST_F(MeshMakerTest, CombineMeshShiftsTheLaterTriangles) {
    auto a = std::make_shared<engine::gfx::Mesh>(engine::gfx::Mesh::Quad());
    auto b = std::make_shared<engine::gfx::Mesh>(engine::gfx::Mesh::Quad());
    const auto c = SplineMeshMaker::CombineMesh(a, b);
    ASSERT_EQ(c->VertexCount(), 2 * a->VertexCount());
    const auto& t = c->GetTriangles();
    // Both quads are alike, so the first index of the second part is the first index of the first
    // part moved up by a's vertex count.
    EXPECT_EQ(t[a->GetTriangles().size()], a->GetTriangles()[0] + a->VertexCount());
    // The type is spelled out to choose the overload that takes a list; an empty list gives null,
    // not an empty mesh.
    EXPECT_EQ(SplineMeshMaker::CombineMesh(std::vector<SplineMeshMaker::MeshPtr>{}), nullptr);
}

}  // namespace
