/*
 * Turns a sampled spline into one of three thin surfaces: a strip of given width, a filled area
 * bounded by the samples, or an upright band. Each UpdateMesh takes the same path: leave early
 * without a filter or spline, refresh meshSegmentPointTfs, show an empty mesh if that reports an
 * error, then compute vertices and texture coordinates and pass them through Build to SetMesh. The
 * strip and the band store two vertices per sample, at 2k and 2k + 1, and their triangle loops
 * depend on that pairing. Triangles are added per requested side, so asking for both sides doubles
 * them over the same vertices.
 */
#include "world/spline_road_maker.h"

#include <algorithm>
#include <cmath>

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

// Writes the shared attributes of the strip-like makers and the triangles.
std::shared_ptr<engine::gfx::Mesh> Build(std::vector<Vector3> verts, std::vector<Vector2> uvs,
                                         std::vector<std::uint32_t> tris) {
    auto mesh = std::make_shared<engine::gfx::Mesh>();
    // Read before verts is moved from. The normals and tangents below are constants, not derived
    // from the triangles.
    const size_t n = verts.size();
    mesh->SetVertices(std::move(verts));
    mesh->SetUVs(std::move(uvs));
    mesh->SetTangents(std::vector<Vector4>(n, Vector4(1, 0, 0, 1)));
    mesh->SetNormals(std::vector<Vector3>(n, Vector3(0, 1, 0)));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

ENGINE_COMPONENT(SplineRoadMaker, SplineMeshMaker)
void SplineRoadMaker::Describe(engine::TypeBuilder<SplineRoadMaker>& t) {
    t.Field("uvRepeatDirection", &SplineRoadMaker::uvRepeatDirection);
    t.Field("roadWidth", &SplineRoadMaker::roadWidth);
    t.Field("uvMode", &SplineRoadMaker::uvMode);
}

ENGINE_COMPONENT_NO_FIELDS(SplinePlaneMaker, SplineMeshMaker)

ENGINE_COMPONENT(SplineFenceMaker, SplineMeshMaker)
void SplineFenceMaker::Describe(engine::TypeBuilder<SplineFenceMaker>& t) {
    t.Field("uvRepeatDirection", &SplineFenceMaker::uvRepeatDirection);
    t.Field("fenceHeight", &SplineFenceMaker::fenceHeight);
}

// Gives the direction across the strip in vertex space, which UpdateMesh scales by half the road
// width to either side. The length matters: a mitred bend returns more than 1 to hold the width,
// and a zero vector collapses the strip to its centre line at that sample.
Vector3 SplineRoadMaker::SideVector(Spline* spline, const std::vector<float>& tfs, int k) const {
    const float tf = tfs[k];
    const Vector3 up = worldUpDirection();
    const float length = spline->Length();
    // Probe distance in tf: one length unit of the spline, capped at 0.01, which is also the value
    // for a zero length. A length of 250 gives 0.004.
    const float h = std::min(length > 0 ? 1.0f / length : 0.01f, 0.01f);
    // With up along +Y and the tangent along +Z this points along +X.
    auto tangentSide = [&] { return ToVertexSpace(Cross(up, GetTangent(spline, tf))); };
    switch (pointDirectionType) {
        case PointDirectionType::PointDirection: {
            engine::SplineControlPoint* seg = SplineAdapter::TfToSegment(spline, tf);
            if (!seg) return Vector3(0.0f);
            const Vector3 right = seg->rightAxis();  // spline space
            return useWorldPosition ? GetWorldDirection(spline, right) : right;
        }
        case PointDirectionType::CaculateDirection: {
            // An open spline has nothing beyond its ends to probe, so the plain tangent is used
            // there. A closed one is probed past 0 and 1 as well.
            if (!spline->closed && (tf == 0.0f || tf == 1.0f)) return tangentSide();
            const Vector3 c1 = Cross(up, GetTangent(spline, tf - h));
            const Vector3 c2 = Cross(up, GetTangent(spline, tf + h));
            // Mitre of the two side directions: the unit bisector divided by the cosine of its
            // angle to c1. A 90 degree turn gives 45 degrees and a length of about 1.414. The
            // threshold avoids dividing by nearly zero.
            const Vector3 m = Unit((c1 + c2) * 0.5f);
            const float g = LineMathf::Angle(c1, m);
            const float c = std::cos(g * 0.017453292f);
            return ToVertexSpace(std::abs(c) > 1e-6f ? m / c : m);
        }
        case PointDirectionType::AverageTangentDirection: {
            const int n = static_cast<int>(tfs.size());
            // On a full closed loop the first and last samples are the same place, so the true
            // neighbour is one sample further in. With samples 0, 0.25, 0.5, 0.75 and 1, the first
            // looks back to 0.75 and the last looks ahead to 0.25. In other cases an end sample
            // uses a point h away.
            const bool loop = spline->closed && Approximately(ToTF - FromTF, 1.0f);
            const float prevTf = k > 0 ? tfs[k - 1] : (loop && n >= 2 ? tfs[n - 2] : tf - h);
            const float nextTf = k < n - 1 ? tfs[k + 1] : (loop && n >= 2 ? tfs[1] : tf + h);
            const Vector3 p = Interpolate(spline, tf, useWorldPosition);
            const Vector3 prev = Interpolate(spline, prevTf, useWorldPosition);
            const Vector3 next = Interpolate(spline, nextTf, useWorldPosition);
            Vector3 corner(0.0f);
            LineMathf::GetVectorRightCenterVector(&corner, ToVertexSpace(up), prev, p, next);
            // Collinear samples (and an open end whose neighbour coincides with it) have no corner: keep the
            // strip its width across the tangent, on this kind's side.
            if (glm::length(corner) < 1e-5f) return -tangentSide();
            return corner;
        }
        case PointDirectionType::TangentDirection:
        default: return tangentSide();
    }
}

void SplineRoadMaker::UpdateMesh() {
    Spline* spline = targetSpline.Get();
    if (!targetMeshFilter || !spline) return;
    if (GetSegmentPointTfWithCheckError(spline, meshSegmentPointTfs, Extrusion, ExtrusionParameter, FromTF, ToTF)) {
        SetMesh(EmptyMesh());
        return;
    }
    const std::vector<float>& tfs = meshSegmentPointTfs;
    const int n = static_cast<int>(tfs.size());
    const float length = spline->Length();
    std::vector<Vector3> verts(2 * n);
    std::vector<Vector2> uvs(2 * n);
    const float half = roadWidth / 2;
    // Centres the texture across the road at 0.5 plus the offset: a width of 4 with a unit of 8
    // and no offset gives 0.25 and 0.75.
    const float vLeft = textureUVOffset.y + 0.5f - roadWidth / (2 * textureUnitSize.y);
    const float vRight = textureUVOffset.y + 0.5f + roadWidth / (2 * textureUnitSize.y);
    for (int k = 0; k < n; ++k) {
        const Vector3 p = Interpolate(spline, tfs[k], useWorldPosition);
        const Vector3 s = SideVector(spline, tfs, k);
        verts[2 * k] = p - s * half;
        verts[2 * k + 1] = p + s * half;
        uvs[2 * k].y = vLeft;
        uvs[2 * k + 1].y = vRight;
        if (k == 0) {
            uvs[0].x = uvs[1].x = textureUVOffset.x;
            continue;
        }
        // Needs the previous pair finished, so samples must be handled in order.
        const float mean = (uvs[2 * k - 2].x + uvs[2 * k - 1].x) * 0.5f;
        for (int i = 2 * k; i <= 2 * k + 1; ++i) {
            const float d = glm::length(verts[i] - verts[i - 2]);
            // VerticsPostion lets each edge collect its own length, so the outside of a bend runs
            // ahead. ControlPointPosition takes u from tf, equal on both edges: tf 0.5 of length
            // 100 with a unit of 10 gives 5. The mixed mode halves the gap before adding the step:
            // edges at 2 and 4 continue from 2.5 and 3.5.
            switch (uvMode) {
                case SectionVerticalUvMode::VerticsPostion: uvs[i].x = uvs[i - 2].x + d / textureUnitSize.x; break;
                case SectionVerticalUvMode::ControlPointPosition:
                    uvs[i].x = textureUVOffset.x + tfs[k] * length / textureUnitSize.x;
                    break;
                case SectionVerticalUvMode::VerticsAndControlPointPosition:
                    uvs[i].x = mean + (uvs[i - 2].x - mean) / 2 + d / textureUnitSize.x;
                    break;
            }
        }
    }
    CheckUvRepeation(uvs, uvRepeatDirection, UVRepeatDirection::Horizontal);
    std::vector<std::uint32_t> tris;
    if (HasFront(normalDirection)) {
        for (int k = 0; k + 1 < n; ++k) {
            const auto a = static_cast<std::uint32_t>(2 * k);
            // For a strip along +Z with up +Y, this corner order faces +Y; the back loop swaps two
            // corners of each triangle to face -Y.
            tris.insert(tris.end(), {a, a + 3, a + 1, a, a + 2, a + 3});
        }
    }
    if (HasBack(normalDirection)) {
        for (int k = 0; k + 1 < n; ++k) {
            const auto a = static_cast<std::uint32_t>(2 * k);
            tris.insert(tris.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    SetMesh(Build(std::move(verts), std::move(uvs), std::move(tris)));
}

void SplinePlaneMaker::UpdateMesh() {
    Spline* spline = targetSpline.Get();
    if (!targetMeshFilter || !spline) return;
    if (GetSegmentPointTfWithCheckError(spline, meshSegmentPointTfs, Extrusion, ExtrusionParameter, FromTF, ToTF)) {
        SetMesh(EmptyMesh());
        return;
    }
    const int n = static_cast<int>(meshSegmentPointTfs.size());
    std::vector<Vector3> verts(n);
    std::vector<Vector2> uvs(n);
    for (int k = 0; k < n; ++k) {
        const Vector3 p = Interpolate(spline, meshSegmentPointTfs[k], useWorldPosition);
        verts[k] = p;
        // Projects the texture straight down the y axis, so height differences do not affect it.
        uvs[k] = {p.x / textureUnitSize.x + textureUVOffset.x, p.z / textureUnitSize.y + textureUVOffset.y};
    }
    std::vector<std::uint32_t> tris;
    if (HasFront(normalDirection)) {
        for (int j = 0; j + 2 < n; ++j) {
            const auto u = static_cast<std::uint32_t>(j);
            // A fan from vertex 0: four samples give {0, 1, 2} and {0, 2, 3}. It fills a convex
            // outline without overlap, and fewer than three samples give no triangles.
            tris.insert(tris.end(), {0u, u + 1, u + 2});
        }
    }
    if (HasBack(normalDirection)) {
        for (int j = 0; j + 2 < n; ++j) {
            const auto u = static_cast<std::uint32_t>(j);
            tris.insert(tris.end(), {u + 2, u + 1, 0u});
        }
    }
    SetMesh(Build(std::move(verts), std::move(uvs), std::move(tris)));
}

void SplineFenceMaker::UpdateMesh() {
    Spline* spline = targetSpline.Get();
    if (!targetMeshFilter || !spline) return;
    if (GetSegmentPointTfWithCheckError(spline, meshSegmentPointTfs, Extrusion, ExtrusionParameter, FromTF, ToTF)) {
        SetMesh(EmptyMesh());
        return;
    }
    const std::vector<float>& tfs = meshSegmentPointTfs;
    const int n = static_cast<int>(tfs.size());
    std::vector<Vector3> verts(2 * n);
    std::vector<Vector2> uvs(2 * n);
    float along = 0;
    for (int k = 0; k < n; ++k) {
        const Vector3 p = Interpolate(spline, tfs[k], useWorldPosition);
        Vector3 up(0.0f);  // AverageTangentDirection chooses no up: the band has no height
        switch (pointDirectionType) {
            // Unlike the road, this kind uses the world up direction here and not the control
            // point's own axis.
            case PointDirectionType::PointDirection: up = ToVertexSpace(worldUpDirection()); break;
            case PointDirectionType::CaculateDirection:
                up = ToVertexSpace(SplineAdapter::TfToUpwardAverage(spline, tfs[k], 0.04f));
                break;
            case PointDirectionType::TangentDirection: up = ToVertexSpace(SplineAdapter::TfToUpward(spline, tfs[k])); break;
            case PointDirectionType::AverageTangentDirection: break;
        }
        verts[2 * k] = p;
        verts[2 * k + 1] = p + up * fenceHeight;
        // Distance is measured along the bottom edge only and both vertices of a pair share the
        // resulting u, so the texture columns follow the up direction.
        if (k > 0) along += glm::length(verts[2 * k] - verts[2 * k - 2]);
        const float u = textureUVOffset.x + along / textureUnitSize.x;
        uvs[2 * k] = {u, textureUVOffset.y};
        // A height of 2 with a unit of 4 covers half the texture, v 0 to 0.5 without an offset.
        uvs[2 * k + 1] = {u, textureUVOffset.y + fenceHeight / textureUnitSize.y};
    }
    CheckUvRepeation(uvs, uvRepeatDirection, UVRepeatDirection::Horizontal);
    std::vector<std::uint32_t> tris;
    if (HasFront(normalDirection)) {
        for (int k = 0; k + 1 < n; ++k) {
            const auto a = static_cast<std::uint32_t>(2 * k);
            // The corner order is the opposite of the road's because the second vertex of a pair
            // lies above the first, not beside it. With up +Y and travel along +Z, the front faces
            // +X.
            tris.insert(tris.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    if (HasBack(normalDirection)) {
        for (int k = 0; k + 1 < n; ++k) {
            const auto a = static_cast<std::uint32_t>(2 * k);
            tris.insert(tris.end(), {a, a + 3, a + 1, a, a + 2, a + 3});
        }
    }
    SetMesh(Build(std::move(verts), std::move(uvs), std::move(tris)));
}
