/*
 * Builds two kinds of mesh from points sampled along a spline: a rectangular tube, and a
 * cross-section outline with an extruded preview. UpdateMesh drives each one: it does nothing
 * without a mesh filter and a spline, has the spline sampled, builds the vertices and passes the
 * result to SetMesh. The tube needs its sampling done first, because CreateRectangleMesh reads the
 * shared meshSegmentPointTfs. Triangles, caps and texture coordinates are worked out from vertex
 * indices, so a change to the vertex order in one method must be carried through the others.
 */
#include "world/spline_rectangle_maker.h"

#include <array>
#include <chrono>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "world/line_mathf.h"
#include "world/spline_adapter.h"

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Unit(Vector3 v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : Vector3(0.0f);
}

// Joins two directions at a bend: the unit bisector is lengthened by 1/cos of its angle to a, so
// it keeps its full extent measured along a. Unit vectors at right angles give 45 degrees, a
// cosine of 0.707 and a result 1.414 long. Opposite vectors cancel and give zero.
Vector3 Mitre(Vector3 a, Vector3 b) {
    const Vector3 m = Unit((a + b) * 0.5f);
    const float c = std::cos(LineMathf::Angle(a, m) * 0.017453292f);
    return std::abs(c) > 1e-6f ? m / c : m;
}

using Tri = std::array<std::uint32_t, 3>;

// Solid cap at the first section; hollow caps by mirror direction (o = outer index k, i = inner index k + 6).
const Tri kSolidCap[] = {{0, 1, 5}, {1, 4, 5}, {1, 3, 4}, {1, 2, 3}};
// UpdateMesh recognises inner entries by testing for 100 or more, so the offset must match there
// and stay above the outer indices 0 to 5.
constexpr std::uint32_t I(std::uint32_t k) { return k + 100; }  // marks an inner index in the tables below
const Tri kHollowCapHorizontal[] = {{0, 1, I(0)},    {1, I(1), I(0)}, {1, I(2), I(1)}, {2, I(2), 1},
                                    {2, I(3), I(2)}, {3, I(3), 2},    {3, 4, I(3)},    {4, I(4), I(3)},
                                    {4, I(5), I(4)}, {5, I(5), 4},    {5, 0, I(5)},    {0, I(0), I(5)}};
const Tri kHollowCapVertical[] = {{4, 5, I(4)},    {I(5), I(4), 5}, {I(0), I(4), 5}, {5, 0, I(0)},
                                  {0, I(1), I(0)}, {0, 1, I(1)},    {1, 2, I(1)},    {2, I(2), I(1)},
                                  {2, I(3), I(2)}, {2, 3, I(3)},    {3, 4, I(3)},    {4, I(4), I(3)}};

}  // namespace

ENGINE_COMPONENT(SplineRectangleMaker, SplineMeshMaker)
void SplineRectangleMaker::Describe(engine::TypeBuilder<SplineRectangleMaker>& t) {
    t.Field("uvRepeatDirection", &SplineRectangleMaker::uvRepeatDirection);
    t.Field("hollowShapeCapFlag", &SplineRectangleMaker::hollowShapeCapFlag);
    t.Field("hollowShapePercent", &SplineRectangleMaker::hollowShapePercent);
    t.Field("rectangeSize", &SplineRectangleMaker::rectangeSize);
    t.Field("mirrorDirection", &SplineRectangleMaker::mirrorDirection);
    t.Field("uvMode", &SplineRectangleMaker::uvMode);
}

// Needs a non-null target spline and filled samples, which UpdateMesh sees to before calling. Each
// sample adds six vertices whatever vertsPerSection says, so the argument must be 6 for the index
// arithmetic to fit.
SplineMeshMaker::MeshPtr SplineRectangleMaker::CreateRectangleMesh(int vertsPerSection, Vector2 f, NormalDirection faces) {
    Spline* spline = targetSpline.Get();
    const std::vector<float>& tfs = meshSegmentPointTfs;
    const int n = static_cast<int>(tfs.size());
    const int m = vertsPerSection;
    const float length = spline->Length();
    // Distance in tf from a sample to the probes on either side: one length unit of the spline,
    // but at most 0.01. A length of 400 gives 0.0025; lengths of 50 and 0 both give 0.01.
    const float h = std::min(length > 0 ? 1.0f / length : 0.01f, 0.01f);
    const float w = f.x * rectangeSize.x / 2, v = f.y * rectangeSize.y / 2;
    std::vector<Vector3> verts;
    verts.reserve(static_cast<size_t>(n * m));
    for (int k = 0; k < n; ++k) {
        const float tf = tfs[k];
        const Vector3 p = Interpolate(spline, tf, useWorldPosition);
        Vector3 r, a;
        if (pointDirectionType == PointDirectionType::PointDirection) {
            engine::SplineControlPoint* seg = SplineAdapter::TfToSegment(spline, tf);
            a = seg ? GetWorldDirection(spline, seg->upAxis()) : Vector3(0.0f);
            r = seg ? GetWorldDirection(spline, seg->rightAxis()) : Vector3(0.0f);
        } else if (pointDirectionType == PointDirectionType::CaculateDirection && tf != 0.0f && tf != 1.0f) {
            // Samples at exactly tf 0 or 1 take the last branch, since one probe would land
            // outside 0 to 1. Up and side are mitred separately, so height and width are both
            // corrected at a bend.
            const Vector3 u1 = SplineAdapter::TfToUpward(spline, tf - h), u2 = SplineAdapter::TfToUpward(spline, tf + h);
            const Vector3 r1 = Cross(u1, GetTangent(spline, tf - h)), r2 = Cross(u2, GetTangent(spline, tf + h));
            a = Mitre(u1, u2);
            r = Mitre(r1, r2);
        } else {
            a = SplineAdapter::TfToUpward(spline, tf);
            r = Cross(a, GetTangent(spline, tf));
        }
        a = ToVertexSpace(a);
        r = ToVertexSpace(r);
        // Both layouts start at the corner (-r, +a) and run the same way round, so the same quads
        // serve both. They differ in the two extra points: Horizontal has them mid-top and
        // mid-bottom (1 and 4), Vertical mid-right and mid-left (2 and 5).
        if (mirrorDirection == MirrorDirection::Horizontal) {
            verts.insert(verts.end(), {p - w * r + v * a, p + v * a, p + w * r + v * a, p + w * r - v * a, p - v * a,
                                       p - w * r - v * a});
        } else {
            verts.insert(verts.end(), {p - w * r + v * a, p + w * r + v * a, p + w * r, p + w * r - v * a,
                                       p - w * r - v * a, p - w * r});
        }
    }
    std::vector<std::uint32_t> tris;
    auto quads = [&](bool front) {
        for (int s = 0; s + 1 < n; ++s) {
            for (int k = 0; k < m; ++k) {
                const auto c = static_cast<std::uint32_t>(m * s + k), d = static_cast<std::uint32_t>(m * (s + 1) + k);
                // The modulo closes the ring: with m = 6, s = 0 and k = 5 the corners are c = 5, d
                // = 11, c2 = 0 and d2 = 6.
                const auto c2 = static_cast<std::uint32_t>(m * s + (k + 1) % m);
                const auto d2 = static_cast<std::uint32_t>(m * (s + 1) + (k + 1) % m);
                if (front) tris.insert(tris.end(), {c, d, d2, c, d2, c2});
                else tris.insert(tris.end(), {c, d2, d, c, c2, d2});
            }
        }
    };
    if (HasFront(faces)) quads(true);
    if (HasBack(faces)) quads(false);
    auto mesh = std::make_shared<Mesh>();
    const size_t count = verts.size();
    mesh->SetVertices(std::move(verts));
    mesh->SetTangents(std::vector<Vector4>(count, Vector4(1, 0, 0, 1)));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateNormals();
    UpdateMeshUv(*mesh, m);
    return mesh;
}

// u grows along the spline from the distance between sections; v depends only on the index within
// a section. As v uses the full rectangeSize, an inner tube gets the same v values as the outer
// one. Both parts of textureUnitSize are divisors and must not be zero.
void SplineRectangleMaker::UpdateMeshUv(Mesh& mesh, int m) const {
    const float W = rectangeSize.x, H = rectangeSize.y, U = textureUnitSize.y, O = textureUVOffset.y;
    // With W = 2, H = 1, U = 1 and O = 0 this gives 0, -1, 0, 1, 2, 1: v climbs from -1 at mid-top
    // to 2 at mid-bottom down either side, so the two halves mirror each other.
    const float horizontal[6] = {O + 0.5f - H / (2 * U), O + 0.5f - (W + H) / (2 * U), O + 0.5f - H / (2 * U),
                                 O + 0.5f + H / (2 * U), O + 0.5f + (W + H) / (2 * U), O + 0.5f + H / (2 * U)};
    const float vertical[6] = {O + 0.5f - W / (2 * U), O + 0.5f + W / (2 * U), O + 0.5f + (W + H) / (2 * U),
                               O + 0.5f + W / (2 * U), O + 0.5f - W / (2 * U), O + 0.5f - (W + H) / (2 * U)};
    const float* vs = mirrorDirection == MirrorDirection::Horizontal ? horizontal : vertical;
    const auto& verts = mesh.vertices();
    const int sections = m > 0 ? static_cast<int>(verts.size()) / m : 0;
    std::vector<Vector2> uvs(verts.size());
    for (int s = 0; s < sections; ++s) {
        float mean = 0;
        if (s > 0) {
            for (int k = 0; k < m; ++k) mean += uvs[m * (s - 1) + k].x;
            mean /= static_cast<float>(m);
        }
        for (int k = 0; k < m; ++k) {
            const int i = m * s + k;
            uvs[i].y = vs[k % 6];
            if (s == 0) {
                uvs[i].x = textureUVOffset.x;
                continue;
            }
            const float prev = uvs[i - m].x;
            float base = mean;
            // The base decides how far the edges may drift apart in a bend: the vertex's own
            // previous u keeps the difference, the section mean drops it, and the mixed mode keeps
            // half. With prev = 3 and mean = 2 the bases are 3, 2 and 2.5.
            if (uvMode == SectionVerticalUvMode::VerticsPostion) base = prev;
            else if (uvMode == SectionVerticalUvMode::VerticsAndControlPointPosition) base = mean + (prev - mean) / 2;
            uvs[i].x = base + glm::length(verts[i] - verts[i - m]) / textureUnitSize.x;
        }
    }
    CheckUvRepeation(uvs, uvRepeatDirection, UVRepeatDirection::Horizontal);
    mesh.SetUVs(std::move(uvs));
}

void SplineRectangleMaker::UpdateMesh() {
    Spline* spline = targetSpline.Get();
    if (!targetMeshFilter || !spline) return;
    if (GetSegmentPointTfWithCheckError(spline, meshSegmentPointTfs, Extrusion, ExtrusionParameter, FromTF, ToTF)) {
        SetMesh(EmptyMesh());
        return;
    }
    constexpr int kSection = 6;
    MeshPtr mesh = CreateRectangleMesh(kSection, {1, 1}, normalDirection);
    // One non-zero fraction is enough: {0.5, 0} still builds an inner tube, flat in height.
    const bool hollow = hollowShapePercent != Vector2(0, 0);
    if (hollow) {
        // The inner tube is seen from the inside, so its faces are the reverse of the outer ones;
        // Both needs no reversal.
        NormalDirection inner = NormalDirection::Both;
        if (normalDirection == NormalDirection::Front) inner = NormalDirection::Back;
        else if (normalDirection == NormalDirection::Back) inner = NormalDirection::Front;
        // The outer tube must come first: the cap code takes the second half of the vertices as
        // the inner tube.
        mesh = CombineMesh(mesh, CreateRectangleMesh(kSection, hollowShapePercent, inner));
    }
    if (hollowShapeCapFlag) {
        const auto count = static_cast<std::uint32_t>(mesh->VertexCount());
        // Both tubes have the same vertex count, so halving finds where the inner one begins. Ten
        // samples make 60 vertices per tube: half = 60 and endShift = 54, the start of the last
        // section. I(2) then resolves to vertex 62 at the start and 116 at the end.
        const std::uint32_t half = hollow ? count / 2 : count;
        const std::uint32_t endShift = half - kSection;
        std::vector<Tri> cap;
        // The solid table serves both layouts: in Vertical, points 1, 2 and 3 lie on one edge, so
        // its last triangle has no area.
        if (!hollow) cap.assign(std::begin(kSolidCap), std::end(kSolidCap));
        else if (mirrorDirection == MirrorDirection::Horizontal) cap.assign(std::begin(kHollowCapHorizontal), std::end(kHollowCapHorizontal));
        else cap.assign(std::begin(kHollowCapVertical), std::end(kHollowCapVertical));
        // Table indices: outer k, inner I(k) = the inner tube's vertex k (half the vertex count further on).
        auto at = [&](std::uint32_t idx, std::uint32_t shift) { return idx >= 100 ? idx - 100 + half + shift : idx + shift; };
        std::vector<std::uint32_t> tris = mesh->AllTriangles();
        auto add = [&](bool reversed, std::uint32_t shift) {
            for (const Tri& t : cap) {
                if (reversed) tris.insert(tris.end(), {at(t[0], shift), at(t[2], shift), at(t[1], shift)});
                else tris.insert(tris.end(), {at(t[0], shift), at(t[1], shift), at(t[2], shift)});
            }
        };
        // The two ends look in opposite directions, so the end cap is wound in reverse of the
        // start cap. Back faces swap the pair, and Both adds all four.
        if (HasFront(normalDirection)) {
            add(false, 0);
            add(true, endShift);
        }
        if (HasBack(normalDirection)) {
            add(true, 0);
            add(false, endShift);
        }
        mesh->SetTriangles(std::move(tris));
    }
    // Cap triangles reuse the tube's vertices, so the normals computed while building the tubes
    // must be worked out again.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    SetMesh(mesh);
}

// ---- SplineSectionAssetMaker ----

ENGINE_COMPONENT(SplineSectionAssetMaker, SplineMeshMaker)
void SplineSectionAssetMaker::Describe(engine::TypeBuilder<SplineSectionAssetMaker>& t) {
    t.Field("uvRepeatDirection", &SplineSectionAssetMaker::uvRepeatDirection);
    t.Field("hollowShapeCapFlag", &SplineSectionAssetMaker::hollowShapeCapFlag);
    t.Field("hollowShapePercent", &SplineSectionAssetMaker::hollowShapePercent);
    t.Field("hollowPivot", &SplineSectionAssetMaker::hollowPivot);
    t.Field("mirrorX", &SplineSectionAssetMaker::mirrorX);
    t.Field("mirrorY", &SplineSectionAssetMaker::mirrorY);
    t.Field("mirrorZ", &SplineSectionAssetMaker::mirrorZ);
    t.Field("uvMode", &SplineSectionAssetMaker::uvMode);
    t.Field("uvList", &SplineSectionAssetMaker::uvList);
    t.Field("uvAlign", &SplineSectionAssetMaker::uvAlign);
    t.Field("preViewDistance", &SplineSectionAssetMaker::preViewDistance);
}

// Outside FixLength the unit is the whole length, so x runs from 0 to 1 and alignment has no
// effect; Custom with too short a list ends up here too. In FixLength, alignment shifts x so that
// the middle or end of the texture meets that of the outline. With length 10, unit length 2, tile
// 1 and no offset, distance 5 gives 2.5 and Middle adds -2, making 0.5; distance 10 gives 5 and
// Right adds -4, making 1.
float SplineSectionAssetMaker::CaculateUVValue(float distance, float totalLength, SectionHorizontalUvAlign align,
                                               SectionHorizontalUvMode mode, float unitLength, float tileValue,
                                               float offset) {
    const bool fix = mode == SectionHorizontalUvMode::FixLength;
    const float unit = fix ? unitLength / tileValue : totalLength;
    float x = unit != 0 ? distance / unit : 0.0f;
    if (fix && unit != 0) {
        if (align == SectionHorizontalUvAlign::Middle) x += (unit - totalLength) / unit / 2;
        else if (align == SectionHorizontalUvAlign::Right) x += (unit - totalLength) / unit;
    }
    return (x + offset) * tileValue;
}

Vector3 SplineSectionAssetMaker::InverseValue(Vector3 v, bool x, bool y, bool z) {
    return {x ? -v.x : v.x, y ? -v.y : v.y, z ? -v.z : v.z};
}

SplineMeshMaker::MeshPtr SplineSectionAssetMaker::CreateSectionMesh(
    bool world, Spline* spline, bool mx, bool my, bool mz, std::vector<float>& us, SectionHorizontalUvAlign align,
    float unitLength, float tileValue, float offset, Vector3 hollow, float parameter, float from,
    SectionHorizontalUvMode mode, bool cap, HollowPivot pivotKind, NormalDirection faces, std::vector<float>& samples,
    MeshSegmentExtrusion kind, float to) {
    float param = parameter;  // a copy: the Adaptive minimum is not written back
    if (GetSegmentPointTfWithCheckError(spline, samples, kind, param, from, to)) return EmptyMesh();
    const int n = static_cast<int>(samples.size());
    const float length = spline->Length();
    // A custom list is kept only if it covers all n samples. Otherwise us is rebuilt in place, and
    // as UpdateMesh passes uvList, the component's own list is overwritten.
    if (!(mode == SectionHorizontalUvMode::Custom && static_cast<int>(us.size()) >= n)) {
        us.clear();
        for (int k = 0; k < n; ++k) {
            const float t = samples[mx ? n - 1 - k : k];
            us.push_back(CaculateUVValue(t * length, length, align, mode, unitLength, tileValue, offset));
        }
    }
    std::vector<Vector3> verts(n);
    std::vector<Vector2> uvs(n);
    for (int k = 0; k < n; ++k) {
        // Back reverses the vertex order, which turns round the triangles built from these
        // indices. us is indexed by k, so its values are not reversed with the points.
        const float t = samples[faces == NormalDirection::Back ? n - 1 - k : k];
        verts[k] = InverseValue(Interpolate(spline, t, world), mx, my, mz);
        uvs[k] = uvRepeatDirection == UVRepeatDirection::Vertical ? Vector2(us[k], 0) : Vector2(0, us[k]);
    }
    std::vector<Vector3> normals(n, Vector3(0, 1, 0));
    std::vector<Vector4> tangents(n, Vector4(1, 0, 0, 1));
    std::vector<std::uint32_t> tris;
    if (hollow != Vector3(0.0f) && n > 0) {
        Vector3 pivot(0.0f);
        if (pivotKind == HollowPivot::WorldPivot) pivot = transform()->InverseTransformPoint(Vector3(0.0f));
        else if (pivotKind == HollowPivot::VertesCenter) {
            for (const Vector3& v : verts) pivot += v;
            pivot /= static_cast<float>(n);
        }
        // The inner copy is stored backwards, so the outline runs out along the outer edge and
        // back along the inner one; repeating the first vertex closes it at 2n + 1 vertices. With
        // n = 4, outer 0 to 3 pair with inner 7 to 4, and 8 repeats 0. The uvs below follow the
        // same layout.
        std::vector<Vector3> inner(verts.rbegin(), verts.rend());
        for (Vector3& v : inner) v = pivot + (v - pivot) * hollow;
        const Vector3 first = verts[0];
        verts.insert(verts.end(), inner.begin(), inner.end());
        verts.push_back(first);
        const Vector2 firstUv = uvs[0];
        uvs = GetDoubleWithAddReverse(uvs);
        uvs.push_back(firstUv);
        normals.assign(verts.size(), Vector3(0, 1, 0));
        tangents.assign(verts.size(), Vector4(1, 0, 0, 1));
        if (cap) {
            const auto nn = static_cast<std::uint32_t>(n);
            for (std::uint32_t g = 0; g + 1 < nn; ++g) {
                // Joins outer g to its partner 2n - 1 - g: for n = 4 and g = 0 the triangles are
                // {0, 1, 7} and {7, 1, 6}.
                tris.insert(tris.end(), {g, g + 1, 2 * nn - 1 - g, 2 * nn - 1 - g, g + 1, 2 * nn - 2 - g});
            }
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(verts));
    mesh->SetUVs(std::move(uvs));
    mesh->SetNormals(std::move(normals));
    mesh->SetTangents(std::move(tangents));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateBounds();
    return mesh;
}

SplineMeshMaker::MeshPtr SplineSectionAssetMaker::CreatePreviewMesh(engine::Transform*, const MeshPtr& outline,
                                                                    float d, Vector3 hollow, bool cap,
                                                                    UVRepeatDirection repeat) {
    if (!outline || outline->VertexCount() == 0) {
        engine::LogError("Section Mesh is null", gameObject());
        return nullptr;
    }
    const int m = outline->VertexCount();
    std::vector<Vector3> verts(outline->vertices());
    for (int i = 0; i < m; ++i) verts.push_back(outline->vertices()[i] + Vector3(0, 0, d));
    std::vector<Vector2> uvs(outline->uvs());
    uvs.resize(m);
    for (int i = 0; i < m; ++i) {
        const Vector2 uv = uvs[i];
        // The far edge keeps the outline's u with v = 1.
        uvs.push_back(repeat == UVRepeatDirection::Vertical ? Vector2(uv.x, 1) : Vector2(1, uv.y));
    }
    std::vector<std::uint32_t> tris;
    const auto mm = static_cast<std::uint32_t>(m);
    // The strip does not wrap from the last vertex to the first: an open outline stays open, and a
    // hollow one closes through its repeated first vertex.
    for (std::uint32_t a = 0; a + 1 < mm; ++a) tris.insert(tris.end(), {a, a + mm, a + mm + 1, a, a + mm + 1, a + 1});
    if (hollow != Vector3(0.0f) && cap) {
        // Recovers the sample count from the 2n + 1 layout of CreateSectionMesh: m = 9 gives h =
        // 4.
        const int h = (m - 1) / 2;
        std::vector<std::uint32_t> near;
        for (int b = 0; b + 2 <= h; ++b) {
            const auto bb = static_cast<std::uint32_t>(b), hh = static_cast<std::uint32_t>(h);
            near.insert(near.end(), {bb, bb + 1, 2 * hh - 1 - bb, 2 * hh - 1 - bb, bb + 1, 2 * hh - 2 - bb});
        }
        tris.insert(tris.end(), near.begin(), near.end());
        // Reading the list backwards also reverses the corners of each triangle, so the far cap
        // faces the other way: with m = 9, {0, 1, 7} becomes {16, 10, 9}.
        for (auto it = near.rbegin(); it != near.rend(); ++it) tris.push_back(*it + mm);
    }
    auto mesh = std::make_shared<Mesh>();
    const size_t count = verts.size();
    mesh->SetVertices(std::move(verts));
    mesh->SetUVs(std::move(uvs));
    mesh->SetNormals(std::vector<Vector3>(count, Vector3(0, 1, 0)));
    mesh->SetTangents(std::vector<Vector4>(count, Vector4(1, 0, 0, 1)));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateBounds();
    return mesh;
}

void SplineSectionAssetMaker::UpdateMesh() {
    Spline* spline = targetSpline.Get();
    if (!targetMeshFilter || !spline) return;
    const auto start = std::chrono::steady_clock::now();
    sectionMesh = CreateSectionMesh(useWorldPosition, spline, mirrorX, mirrorY, mirrorZ, uvList, uvAlign,
                                    uvUnitLength(), uvTileValue(), uvOffset(), hollowShapePercent, ExtrusionParameter,
                                    FromTF, uvMode, hollowShapeCapFlag, hollowPivot, normalDirection,
                                    meshSegmentPointTfs, Extrusion, ToTF);
    // A negative distance also counts as a preview and extrudes towards -z. A nullptr from an
    // empty outline goes on to SetMesh as it is.
    MeshPtr shown = preView() ? CreatePreviewMesh(transform(), sectionMesh, preViewDistance, hollowShapePercent,
                                                  hollowShapeCapFlag, uvRepeatDirection)
                              : sectionMesh;
    SetMesh(shown);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    meshInfo = "section vertexCount:" + std::to_string(sectionMesh ? sectionMesh->VertexCount() : 0) + " ->  use Time" +
               engine::text::FormatFloat(seconds);
}
