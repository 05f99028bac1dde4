#pragma once
// The base of the meshes built along splines (roads, planes, fences, tubes, cross-sections): the shared settings,
// the choice of sample places (`tf`, 0 at the spline's start, 1 at its end) between FromTF and ToTF, validation,
// and handing the mesh to the object's mesh filter and, optionally, to a mesh collider.
//
// At start a maker whose filter holds no mesh builds it (scenes store the spline, not the mesh: the build is
// deterministic, so every load gives the same mesh); a mesh already there is kept. Either way the spline
// component is then disabled (it stops watching its points but still answers queries). Raising ToTF and calling
// UpdateMesh grows a partial mesh along the spline.
//
// Vertices are in the spline's space, or in world space with useWorldPosition; every direction a maker uses is
// turned into that same space.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gfx/mesh.h"
#include "engine/spline/spline.h"

namespace engine {
class MeshFilter;
}

class SplineMeshMaker : public engine::Component {
    ENGINE_TYPE(SplineMeshMaker)
public:
    using Mesh = engine::gfx::Mesh;
    using MeshPtr = std::shared_ptr<engine::gfx::Mesh>;
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;
    using Spline = engine::Spline;

    // Which faces are made (bit 0 front, bit 1 back).
    enum class NormalDirection { None, Front, Back, Both };
    // How a sample's side and up directions are found.
    enum class PointDirectionType { PointDirection, CaculateDirection, TangentDirection, AverageTangentDirection };
    enum class UVRepeatDirection { Horizontal, Vertical };
    enum class SectionVerticalUvMode { VerticsPostion, ControlPointPosition, VerticsAndControlPointPosition };
    enum class SectionHorizontalUvMode { StretchingFill, FixLength, Custom };
    enum class SectionHorizontalUvAlign { Left, Middle, Right };
    enum class HollowPivot { VertesCenter, LocalPivot, WorldPivot };
    enum class MeshSegmentExtrusion {
        FixedF,                    // relative steps of ExtrusionParameter
        FixedDistance,             // steps of ExtrusionParameter metres
        Adaptive,                  // a sample each time the tangent turned by ExtrusionParameter degrees
        SegmentPoint,              // the range's ends and every control point inside
        SegmentPointWithTwoNear,   // ... with one more sample ExtrusionParameter metres to each side
        SegmentPointWithFourNear,  // ... with two more to each side
        Custom                     // meshSegmentPointTfs as given
    };
    // How a travel by angle treats the spline's ends.
    enum class ClampingMode { Clamp, Loop, PingPong };

    std::string meshInfo;  // "{0} verts, {1} tris" of the last mesh
    engine::Ref<engine::MeshFilter> targetMeshFilter;
    bool useWorldPosition = false;
    engine::Ref<Spline> targetSpline;
    NormalDirection normalDirection = NormalDirection::Front;
    PointDirectionType pointDirectionType = PointDirectionType::PointDirection;
    Vector2 textureUnitSize{1, 1};   // metres per texture repeat (x along, y across)
    Vector2 textureUVOffset{0, 0};
    bool autoInEditRefresh = false;  // authoring only
    bool meshColliderFlag = true;
    float FromTF = 0;
    float ToTF = 1;
    MeshSegmentExtrusion Extrusion = MeshSegmentExtrusion::SegmentPoint;
    float ExtrusionParameter = 1;
    std::vector<float> meshSegmentPointTfs;

    // Unset targets take their defaults (the reset handler) when the object is created.
    void Awake() override;
    // Builds the mesh when the filter holds none, then disables the spline.
    void Start() override;
    // The authoring reset: takes the own filter and spline.
    virtual void Reset();
    // The own mesh filter when targetMeshFilter is empty or on another object; the own spline when targetSpline
    // is empty, or on another object while this object has one.
    void GetRequireComponent();
    // Builds the mesh (each maker) and hands it to SetMesh.
    virtual void UpdateMesh() {}
    // Sets meshInfo, gives the mesh to the filter and, with meshColliderFlag, to the own mesh collider.
    virtual void SetMesh(MeshPtr mesh);
    // Places this object where a spline on another object lies (its pose, parent and scale).
    void SetTOSplineTransformInfo();

    // Validates the range and samples into `list` (a Custom list is kept); true on error (logged).
    bool GetSegmentPointTfWithCheckError(Spline* spline, std::vector<float>& list, MeshSegmentExtrusion kind,
                                         float& parameter, float from, float to);
    // The sample places of a kind between from and to (Adaptive writes its minimum angle back into parameter).
    static std::vector<float> GetSegmentPointTf(Spline* spline, MeshSegmentExtrusion kind, float& parameter,
                                                float from, float to);
    // Moves tf along the spline until its tangent has turned by `angle` degrees; the spline-space position there.
    static Vector3 MoveByAngle(Spline* spline, float& tf, int& direction, float angle, ClampingMode clamping,
                               float step);
    // The control-point sampling with `nearCount` extra samples per point; the last value appended.
    static float AddSegmentPointTf(Spline* spline, float parameter, float to, std::vector<float>& list, float from,
                                   int nearCount);

    static Vector3 Interpolate(Spline* spline, float tf, bool useWorldPosition);
    static Vector3 GetTangent(Spline* spline, float tf);
    Vector3 worldUpDirection() const;
    Vector3 worldRightDirection() const;
    static Vector3 GetPosition(Spline* spline, engine::Transform* t);
    static Vector3 GetWorldPosition(Spline* spline, Vector3 point);
    static Vector3 GetWorldDirection(Spline* spline, Vector3 direction);
    static Vector3 GetLocalPosition(Spline* spline, Vector3 point);
    static Vector3 GetLocalDirection(Spline* spline, Vector3 direction);
    static bool IsInRangeWithoutFrom(float value, float from, float to) { return from < value && value <= to; }
    static void SwapUv(std::vector<Vector2>& uvs);
    static void CheckUvRepeation(std::vector<Vector2>& uvs, UVRepeatDirection wanted, UVRepeatDirection current);
    // One mesh of all meshes in order, triangles shifted by the vertex counts before; nullptr for none.
    static MeshPtr CombineMesh(const MeshPtr& a, const MeshPtr& b);
    static MeshPtr CombineMesh(const std::vector<MeshPtr>& meshes);
    bool CheckInEdit() const { return false; }
    bool CheckInEditAndUpdate() { return false; }

    static bool HasFront(NormalDirection d) { return (static_cast<int>(d) & 1) != 0; }
    static bool HasBack(NormalDirection d) { return (static_cast<int>(d) & 2) != 0; }
    // "Approximately equal" of sampling: within 1e-6 of the larger magnitude (or 8 smallest floats).
    static bool Approximately(float a, float b);

protected:
    // A world direction turned into the space the vertices are built in.
    Vector3 ToVertexSpace(Vector3 worldDirection) const;
    // The mesh every maker passes on a validation error.
    static MeshPtr EmptyMesh();
};

ENGINE_ENUM_NAMES(SplineMeshMaker::NormalDirection, "None", "Front", "Back", "Both");
ENGINE_ENUM_NAMES(SplineMeshMaker::PointDirectionType, "PointDirection", "CaculateDirection", "TangentDirection",
                  "AverageTangentDirection");
ENGINE_ENUM_NAMES(SplineMeshMaker::UVRepeatDirection, "Horizontal", "Vertical");
ENGINE_ENUM_NAMES(SplineMeshMaker::SectionVerticalUvMode, "VerticsPostion", "ControlPointPosition",
                  "VerticsAndControlPointPosition");
ENGINE_ENUM_NAMES(SplineMeshMaker::SectionHorizontalUvMode, "StretchingFill", "FixLength", "Custom");
ENGINE_ENUM_NAMES(SplineMeshMaker::SectionHorizontalUvAlign, "Left", "Middle", "Right");
ENGINE_ENUM_NAMES(SplineMeshMaker::HollowPivot, "VertesCenter", "LocalPivot", "WorldPivot");
ENGINE_ENUM_NAMES(SplineMeshMaker::MeshSegmentExtrusion, "FixedF", "FixedDistance", "Adaptive", "SegmentPoint",
                  "SegmentPointWithTwoNear", "SegmentPointWithFourNear", "Custom");
