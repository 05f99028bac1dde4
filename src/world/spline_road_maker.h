#pragma once
// Meshes laid along a spline with the base's sampling: a flat road strip of a given width, a plane filling the
// area the samples enclose (a fan from the first sample), and a vertical fence band of a given height. Tangents
// written are (1, 0, 0, 1), normals (0, 1, 0); one set of texture coordinates.
//
// Faces: the strip's front faces look along the spline's up (clockwise seen from above); the fence's front faces
// look to the right of the spline's direction; the plane's front faces up for a clockwise outline seen from above.
#include "world/spline_mesh_maker.h"

class SplineRoadMaker : public SplineMeshMaker {
    ENGINE_TYPE(SplineRoadMaker)
public:
    UVRepeatDirection uvRepeatDirection = UVRepeatDirection::Horizontal;
    float roadWidth = 12;
    SectionVerticalUvMode uvMode = SectionVerticalUvMode::ControlPointPosition;

    // Two vertices per sample at P -/+ side * roadWidth / 2, v across, u along; front then back triangles.
    void UpdateMesh() override;

private:
    Vector3 SideVector(Spline* spline, const std::vector<float>& tfs, int k) const;
};

class SplinePlaneMaker : public SplineMeshMaker {
    ENGINE_TYPE(SplinePlaneMaker)
public:
    // One vertex per sample with top-down texture coordinates; a triangle fan from vertex 0.
    void UpdateMesh() override;
};

class SplineFenceMaker : public SplineMeshMaker {
    ENGINE_TYPE(SplineFenceMaker)
public:
    UVRepeatDirection uvRepeatDirection = UVRepeatDirection::Horizontal;
    float fenceHeight = 1;

    // A bottom and a top vertex per sample; u by distance along the bottom edge, v up the band.
    void UpdateMesh() override;
};
