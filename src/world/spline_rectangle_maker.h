#pragma once
// Two more makers on the base's sampling: a rectangular tube swept along the spline (optionally hollow, with an
// inner tube facing inwards, and capped at both ends), and a cross-section outline (one vertex per sample,
// optionally mirrored, doubled into a hollow band and capped) shown extruded as a preview.
#include <vector>

#include "world/spline_mesh_maker.h"

class SplineRectangleMaker : public SplineMeshMaker {
    ENGINE_TYPE(SplineRectangleMaker)
public:
    enum class MirrorDirection { Horizontal, Vertical };

    UVRepeatDirection uvRepeatDirection = UVRepeatDirection::Horizontal;
    bool hollowShapeCapFlag = false;
    Vector2 hollowShapePercent{0, 0};  // inner tube size as a fraction of the outer; zero: solid
    Vector2 rectangeSize{1, 1};        // width and height in metres
    MirrorDirection mirrorDirection = MirrorDirection::Horizontal;
    SectionVerticalUvMode uvMode = SectionVerticalUvMode::ControlPointPosition;

    void UpdateMesh() override;
    // One tube of six vertices per section at the size fractions, with the given faces.
    MeshPtr CreateRectangleMesh(int vertsPerSection, Vector2 fractions, NormalDirection faces);
    // Writes the tube's texture coordinates.
    void UpdateMeshUv(Mesh& mesh, int vertsPerSection) const;
};

class SplineSectionAssetMaker : public SplineMeshMaker {
    ENGINE_TYPE(SplineSectionAssetMaker)
public:
    UVRepeatDirection uvRepeatDirection = UVRepeatDirection::Horizontal;
    bool hollowShapeCapFlag = false;
    Vector3 hollowShapePercent{0, 0, 0};  // inner copy's scale per axis; zero: none
    HollowPivot hollowPivot = HollowPivot::LocalPivot;
    bool mirrorX = false, mirrorY = false, mirrorZ = false;
    SectionHorizontalUvMode uvMode = SectionHorizontalUvMode::StretchingFill;
    std::vector<float> uvList;  // u of each outline vertex
    SectionHorizontalUvAlign uvAlign = SectionHorizontalUvAlign::Middle;
    float preViewDistance = 1;  // length of the preview extrusion; 0 shows the outline itself
    MeshPtr sectionMesh;        // the last outline built

    float uvUnitLength() const { return textureUnitSize.x; }
    void SetUvUnitLength(float v) { textureUnitSize.x = v; }
    float uvTileValue() const { return textureUnitSize.y; }
    float uvOffset() const { return textureUVOffset.x; }
    bool preView() const { return preViewDistance != 0; }

    // Builds the outline, then the preview; sets meshInfo to the outline's vertex count and the build time.
    void UpdateMesh() override;
    MeshPtr CreateSectionMesh(bool world, Spline* spline, bool mx, bool my, bool mz, std::vector<float>& us,
                              SectionHorizontalUvAlign align, float unitLength, float tileValue, float offset,
                              Vector3 hollow, float parameter, float from, SectionHorizontalUvMode mode, bool cap,
                              HollowPivot pivot, NormalDirection faces, std::vector<float>& samples,
                              MeshSegmentExtrusion kind, float to);
    // The outline extruded by `distance` along +z; nullptr (logged) for a missing or empty outline.
    MeshPtr CreatePreviewMesh(engine::Transform* t, const MeshPtr& outline, float distance, Vector3 hollow, bool cap,
                              UVRepeatDirection repeat);
    static float CaculateUVValue(float distance, float totalLength, SectionHorizontalUvAlign align,
                                 SectionHorizontalUvMode mode, float unitLength, float tileValue, float offset);
    static Vector3 InverseValue(Vector3 v, bool x, bool y, bool z);
    template <class T>
    static std::vector<T> GetDoubleWithAddReverse(const std::vector<T>& a) {
        std::vector<T> out(a);
        out.insert(out.end(), a.rbegin(), a.rend());
        return out;
    }
};

ENGINE_ENUM_NAMES(SplineRectangleMaker::MirrorDirection, "Horizontal", "Vertical");
