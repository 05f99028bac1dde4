/*
 * Holds what mesh builders along a spline share: choosing the `tf` samples, converting between
 * world and spline space, merging meshes and delivering the result.
 * GetSegmentPointTfWithCheckError refreshes the spline and calls GetSegmentPointTf, which relies
 * on MoveByAngle for samples by turning and on AddSegmentPointTf for samples at control points.
 * SetMesh is the way out: the filter gets the mesh first, and the collider then takes its shape
 * from what the filter holds. Awake fills unset targets so that Start can build into the filter
 * and disable the spline.
 */
#include "world/spline_mesh_maker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_filter.h"
#include "world/line_mathf.h"
#include "world/spline_adapter.h"

using engine::Vector2;
using engine::Vector3;

ENGINE_COMPONENT(SplineMeshMaker, engine::Component)
void SplineMeshMaker::Describe(engine::TypeBuilder<SplineMeshMaker>& t) {
    t.Field("meshInfo", &SplineMeshMaker::meshInfo);
    t.Field("targetMeshFilter", &SplineMeshMaker::targetMeshFilter);
    t.Field("useWorldPosition", &SplineMeshMaker::useWorldPosition);
    t.Field("targetSpline", &SplineMeshMaker::targetSpline);
    t.Field("normalDirection", &SplineMeshMaker::normalDirection);
    t.Field("pointDirectionType", &SplineMeshMaker::pointDirectionType);
    t.Field("textureUnitSize", &SplineMeshMaker::textureUnitSize);
    t.Field("textureUVOffset", &SplineMeshMaker::textureUVOffset);
    t.Field("autoInEditRefresh", &SplineMeshMaker::autoInEditRefresh);
    t.Field("meshColliderFlag", &SplineMeshMaker::meshColliderFlag);
    t.Field("FromTF", &SplineMeshMaker::FromTF);
    t.Field("ToTF", &SplineMeshMaker::ToTF);
    t.Field("Extrusion", &SplineMeshMaker::Extrusion);
    t.Field("ExtrusionParameter", &SplineMeshMaker::ExtrusionParameter);
    t.Field("meshSegmentPointTfs", &SplineMeshMaker::meshSegmentPointTfs);
    t.Method("UpdateMesh", &SplineMeshMaker::UpdateMesh);
    t.Method("Reset", &SplineMeshMaker::Reset);
    t.Method("SetTOSplineTransformInfo", &SplineMeshMaker::SetTOSplineTransformInfo);
}

void SplineMeshMaker::Awake() {
    if (!targetMeshFilter || !targetSpline) GetRequireComponent();
}

void SplineMeshMaker::Start() {
    // The call is virtual, so a derived maker's build runs here; the base version does nothing and
    // leaves the filter without a mesh.
    if (targetMeshFilter && !targetMeshFilter->sharedMesh()) UpdateMesh();
    if (targetSpline) targetSpline->SetEnabled(false);
}

void SplineMeshMaker::Reset() { GetRequireComponent(); }

// A target is overwritten only when this object has such a component itself, so one set on another
// object survives if there is nothing here to replace it.
void SplineMeshMaker::GetRequireComponent() {
    engine::GameObject* own = gameObject();
    if (!targetMeshFilter || targetMeshFilter->gameObject() != own) {
        if (auto* f = own->GetComponent<engine::MeshFilter>()) targetMeshFilter = f;
    }
    auto* ownSpline = own->GetComponent<Spline>();
    if (!targetSpline || (targetSpline->gameObject() != own && ownSpline)) {
        if (ownSpline) targetSpline = ownSpline;
    }
}

void SplineMeshMaker::SetMesh(MeshPtr mesh) {
    const int verts = mesh ? mesh->VertexCount() : 0;
    const int tris = mesh ? static_cast<int>(mesh->AllTriangles().size() / 3) : 0;
    meshInfo = std::to_string(verts) + " verts, " + std::to_string(tris) + " tris";
    if (targetMeshFilter) targetMeshFilter->SetSharedMesh(mesh);
    if (meshColliderFlag) {
        auto* collider = gameObject()->GetComponent<engine::MeshCollider>();
        if (!collider) collider = gameObject()->AddComponent<engine::MeshCollider>();
        // Read back from the filter so that collision follows the mesh on display; without a
        // filter the given mesh is used. A null mesh empties the collider, which would otherwise
        // keep its former shape.
        const MeshPtr& shared = targetMeshFilter ? targetMeshFilter->sharedMesh() : mesh;
        if (shared) collider->SetMesh(shared->vertices(), shared->AllTriangles());
        else collider->SetMesh({}, {});
    }
}

void SplineMeshMaker::SetTOSplineTransformInfo() {
    if (!targetSpline || targetSpline->gameObject() == gameObject()) return;
    engine::Transform* s = targetSpline->transform();
    // The parent comes first because the local scale copied below is relative to it: the same
    // number under another parent would give another size. The pose is set afterwards and replaces
    // whatever the change of parent kept.
    transform()->SetParent(s->parent(), true);
    transform()->SetPositionAndRotation(s->position(), s->rotation());
    transform()->SetLocalScale(s->localScale());
}

// The tolerance grows with the values: 1 and 1.0000005 count as equal, 0 and 1e-7 do not, as their
// tolerance is only 1e-13. The tiny lower bound matters for two zeros, where the strict comparison
// 0 < 0 would call them different.
bool SplineMeshMaker::Approximately(float a, float b) {
    const float tol = std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
    return std::abs(b - a) < tol;
}

bool SplineMeshMaker::GetSegmentPointTfWithCheckError(Spline* spline, std::vector<float>& list,
                                                      MeshSegmentExtrusion kind, float& parameter, float from,
                                                      float to) {
    SplineAdapter::ForceRefresh(spline);
    bool error = false;
    // The range is tested before clamping, so 1.2 to 1.5 passes here, but GetSegmentPointTf then
    // clamps both to 1 and returns nothing, which the second check reports. A filled Custom list
    // is kept unsampled and its values are not checked against the range.
    if (from >= to || !spline || spline->ControlPointCount() < 2) {
        engine::LogError("Point Count Limit Large Than 1", gameObject());
        error = true;
    }
    if (kind != MeshSegmentExtrusion::Custom) list = GetSegmentPointTf(spline, kind, parameter, from, to);
    if (list.empty()) {
        engine::LogError("Error Tf Range Or ExtrusionParameter", gameObject());
        error = true;
    }
    return error;
}

std::vector<float> SplineMeshMaker::GetSegmentPointTf(Spline* spline, MeshSegmentExtrusion kind, float& parameter,
                                                      float from, float to) {
    std::vector<float> list;
    from = std::clamp(from, 0.0f, 1.0f);
    to = std::clamp(to, 0.0f, 1.0f);
    if (!spline || to <= from) return list;
    constexpr int kMaxSamples = 1000000;  // a tiny step on a long spline still ends
    const float p = parameter;
    // Plain control-point sampling takes no extra samples, so the parameter has no effect and may
    // be zero or negative. The other kinds return an empty list unless it is positive.
    if (kind == MeshSegmentExtrusion::SegmentPoint) {
        AddSegmentPointTf(spline, p, to, list, from, 0);
    } else if (p > 0) {
        switch (kind) {
            case MeshSegmentExtrusion::FixedF:
                for (int k = 0; k < kMaxSamples; ++k) {
                    // Computed from k each time, so rounding errors do not add up over many steps.
                    // From 0 to 1 with step 0.3 gives 0, 0.3, 0.6 and 0.9; the end value 1 is
                    // appended after the switch.
                    const float tf = from + static_cast<float>(k) * p;
                    if (!(tf < to)) break;
                    list.push_back(tf);
                }
                break;
            case MeshSegmentExtrusion::FixedDistance: {
                const float length = spline->Length();
                const float d = spline->TFToDistance(from);
                for (int k = 0; k < kMaxSamples; ++k) {
                    const float tf = spline->DistanceToTF(d + static_cast<float>(k) * p);
                    if (!(tf < to)) break;
                    list.push_back(tf);
                    // A spline of no length has only one place, so a further step has nowhere to
                    // go.
                    if (length <= 0) break;
                }
                break;
            }
            case MeshSegmentExtrusion::Adaptive: {
                if (parameter < 0.1f) parameter = 0.1f;
                float tf = from;
                int direction = 1;
                // On a straight spline the first move runs to the end and sets tf to 1, which ends
                // the loop; the result is then just from and to.
                for (int k = 0; k < kMaxSamples && tf < to; ++k) {
                    list.push_back(tf);
                    MoveByAngle(spline, tf, direction, parameter, ClampingMode::Clamp, 0.005f);
                }
                break;
            }
            case MeshSegmentExtrusion::SegmentPointWithTwoNear: AddSegmentPointTf(spline, p, to, list, from, 2); break;
            case MeshSegmentExtrusion::SegmentPointWithFourNear: AddSegmentPointTf(spline, p, to, list, from, 4); break;
            default: break;
        }
    }
    // The range's end is added only when the last sample is not practically there already, which
    // avoids a sliver of almost no length.
    if (!list.empty() && !Approximately(list.back(), to)) list.push_back(to);
    return list;
}

Vector3 SplineMeshMaker::MoveByAngle(Spline* spline, float& tf, int& direction, float angle, ClampingMode clamping,
                                     float step) {
    if (clamping == ClampingMode::PingPong) {
        engine::LogError("MoveByAngle: the ping-pong clamping mode is not supported", spline);
        return Vector3(0.0f);
    }
    const Vector3 t0 = SplineAdapter::TfToForward(spline, tf);
    // A zero or negative step would stall or reverse the travel. At this smallest step, the 10000
    // rounds below cover the range 0 to 1 about once.
    step = std::max(step, 0.0001f);
    float previousAngle = 0;
    for (int i = 0; i < 10000; ++i) {
        const float previous = tf;
        tf += step * static_cast<float>(direction);
        bool stop = false;
        if (tf > 1) {
            if (clamping == ClampingMode::Loop) tf -= 1;
            else {
                tf = 1;
                stop = true;
            }
        } else if (tf < 0) {
            if (clamping == ClampingMode::Loop) tf += 1;
            else {
                tf = 0;
                stop = true;
            }
        }
        // Reaching an end finishes the travel even if the tangent has not turned far enough.
        if (stop) return SplineAdapter::LocalPosition(spline, tf);
        // Measured against the tangent at the start, not summed over the steps, so a bend that
        // turns back again may never reach the angle.
        const float a = LineMathf::Angle(t0, SplineAdapter::TfToForward(spline, tf));
        if (a >= angle) {
            // Places tf between the last two steps in proportion to the angle: for a wanted 10
            // degrees with 8 at tf 0.2 and 12 at 0.205, the share is 0.5 and tf becomes 0.2025. A
            // linear spline turns abruptly at its points, so the step is kept as it is.
            if (spline && !spline->IsLinear() && a - previousAngle > 0) {
                tf = previous + std::clamp((angle - previousAngle) / (a - previousAngle), 0.0f, 1.0f) * (tf - previous);
            }
            return SplineAdapter::LocalPosition(spline, tf);
        }
        previousAngle = a;
    }
    return Vector3(0.0f);
}

// Offers from, the control points inside the range and to, each with nearCount / 2 neighbours per
// side. On a 100 m spline with a control point at 40 m, parameter 5, nearCount 2 and the full
// range, the list becomes 0, 0.05, 0.35, 0.4, 0.45, 0.95, 1.
float SplineMeshMaker::AddSegmentPointTf(Spline* spline, float parameter, float to, std::vector<float>& list,
                                         float from, int nearCount) {
    list.push_back(from);
    float last = from;
    const float length = spline ? spline->Length() : 0.0f;
    const int h = nearCount / 2;
    std::vector<float> candidates{from};
    if (spline && length > 0) {
        for (int i = 0; i < spline->SegmentCount(); ++i) {
            const float c = spline->Segment(i)->distance() / length;
            if (IsInRangeWithoutFrom(c, from, to)) candidates.push_back(c);
        }
    }
    auto offer = [&](float c) {
        for (int j = -h; j <= h; ++j) {
            const float b = length > 0 ? c + static_cast<float>(j) * parameter / length : c;
            // Keeps the list strictly rising and within the range: repeats, overlapping neighbours
            // and those before from or beyond to are dropped.
            if (b > last && b <= to) {
                list.push_back(b);
                last = b;
            }
        }
    };
    for (float c : candidates) offer(c);
    offer(to);
    return last;
}

Vector3 SplineMeshMaker::Interpolate(Spline* spline, float tf, bool world) {
    return world ? SplineAdapter::WorldPosition(spline, tf) : SplineAdapter::LocalPosition(spline, tf);
}

Vector3 SplineMeshMaker::GetTangent(Spline* spline, float tf) { return SplineAdapter::TfToForward(spline, tf); }

Vector3 SplineMeshMaker::worldUpDirection() const {
    return targetSpline ? targetSpline->transform()->up() : Vector3(0, 1, 0);
}

Vector3 SplineMeshMaker::worldRightDirection() const {
    return targetSpline ? targetSpline->transform()->right() : Vector3(1, 0, 0);
}

Vector3 SplineMeshMaker::GetPosition(Spline*, engine::Transform* t) { return t ? t->localPosition() : Vector3(0.0f); }

// These four conversions treat a missing spline as the identity and return the input unchanged.
Vector3 SplineMeshMaker::GetWorldPosition(Spline* spline, Vector3 p) {
    return spline ? spline->transform()->TransformPoint(p) : p;
}
Vector3 SplineMeshMaker::GetWorldDirection(Spline* spline, Vector3 d) {
    return spline ? spline->transform()->TransformDirection(d) : d;
}
Vector3 SplineMeshMaker::GetLocalPosition(Spline* spline, Vector3 p) {
    return spline ? spline->transform()->InverseTransformPoint(p) : p;
}
Vector3 SplineMeshMaker::GetLocalDirection(Spline* spline, Vector3 d) {
    return spline ? spline->transform()->InverseTransformDirection(d) : d;
}

Vector3 SplineMeshMaker::ToVertexSpace(Vector3 worldDirection) const {
    return useWorldPosition ? worldDirection : GetLocalDirection(targetSpline.Get(), worldDirection);
}

void SplineMeshMaker::SwapUv(std::vector<Vector2>& uvs) {
    for (Vector2& uv : uvs) std::swap(uv.x, uv.y);
}

// Swaps only when the directions differ, turning (3, 0.5) into (0.5, 3). The function does not
// record the swap, so a second call with the same arguments undoes it.
void SplineMeshMaker::CheckUvRepeation(std::vector<Vector2>& uvs, UVRepeatDirection wanted, UVRepeatDirection current) {
    if (wanted != current) SwapUv(uvs);
}

SplineMeshMaker::MeshPtr SplineMeshMaker::CombineMesh(const MeshPtr& a, const MeshPtr& b) {
    return CombineMesh(std::vector<MeshPtr>{a, b});
}

SplineMeshMaker::MeshPtr SplineMeshMaker::CombineMesh(const std::vector<MeshPtr>& meshes) {
    if (meshes.empty()) return nullptr;
    std::vector<Vector3> verts, normals;
    std::vector<Vector2> uvs;
    std::vector<engine::Vector4> tangents;
    std::vector<std::uint32_t> tris;
    for (const MeshPtr& m : meshes) {
        // Null entries are skipped, so a list holding nothing else yields an empty mesh, whereas
        // an empty list yields nullptr.
        if (!m) continue;
        const auto base = static_cast<std::uint32_t>(verts.size());
        verts.insert(verts.end(), m->vertices().begin(), m->vertices().end());
        normals.insert(normals.end(), m->normals().begin(), m->normals().end());
        uvs.insert(uvs.end(), m->uvs().begin(), m->uvs().end());
        tangents.insert(tangents.end(), m->tangents().begin(), m->tangents().end());
        // Indices count from the start of their own mesh: after a first mesh of 4 vertices, the
        // triangle 0, 1, 2 of the second becomes 4, 5, 6.
        for (std::uint32_t i : m->AllTriangles()) tris.push_back(i + base);
    }
    auto out = std::make_shared<Mesh>();
    out->SetVertices(std::move(verts));
    // A channel is kept only when it has one value per vertex. If one mesh lacks normals, the
    // later ones would land on the wrong vertices, so all normals are dropped. The count comes
    // from out because verts has been moved from.
    if (normals.size() == out->vertices().size()) out->SetNormals(std::move(normals));
    if (uvs.size() == out->vertices().size()) out->SetUVs(std::move(uvs));
    if (tangents.size() == out->vertices().size()) out->SetTangents(std::move(tangents));
    out->SetTriangles(std::move(tris));
    out->RecalculateBounds();
    return out;
}

// A new object on each call, so filling one result cannot alter another.
SplineMeshMaker::MeshPtr SplineMeshMaker::EmptyMesh() { return std::make_shared<Mesh>(); }
