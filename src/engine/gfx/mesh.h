#pragma once
// CPU mesh data (positions, normals, uvs, colours, tangents, submesh index lists) and unit-sized primitive builders.
// Front faces wind clockwise seen from outside; normals point outward.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace engine::gfx {

class GpuMesh;

// An axis-aligned box by centre and half-size.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    bool operator==(const Bounds&) const = default;
};

class Mesh {
public:
    Mesh();
    ~Mesh();
    // Copies the CPU data only; the copy uploads its own GPU buffers when drawn.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uvs() const { return uvs_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }

    // Setters replace one attribute and bump the version. Optional attributes (normals, uvs, colours, tangents) are
    // either empty or one per vertex; a mismatch is reported when the mesh is validated or drawn.
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetUVs(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> c);
    void SetTangents(std::vector<Vector4> t);

    int SubMeshCount() const { return static_cast<int>(submeshes_.size()); }
    // Grows or shrinks the submesh list (new lists are empty).
    void SetSubMeshCount(int count);
    // Triangle list of one submesh (three indices per triangle); an empty list for a bad index.
    const std::vector<std::uint32_t>& GetTriangles(int submesh = 0) const;
    // Sets one submesh's triangles (the list grows to hold it); a negative index is refused with an error line.
    void SetTriangles(std::vector<std::uint32_t> indices, int submesh = 0);
    // All submeshes' triangles concatenated.
    std::vector<std::uint32_t> AllTriangles() const;
    int TriangleCount() const;

    // Removes all data (version bumps).
    void Clear();
    // Area-weighted vertex normals from the triangles of all submeshes.
    void RecalculateNormals();
    // Bounds of the vertices (zero box for no vertices).
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    // Checks attribute counts and index ranges; on failure sets *error (what is wrong) and returns false.
    bool Validate(std::string* error = nullptr) const;
    // Grows on every change; GPU buffers re-upload when it differs from what they hold.
    std::uint64_t Version() const { return version_; }
    // Marks the data changed (for callers that rebuilt it through the setters and want a fresh upload anyway).
    void MarkChanged() { ++version_; }

    // The GPU copy of this mesh (created on first use, re-uploaded when the version changed).
    GpuMesh& Gpu() const;

    // Unit primitives centred on the origin.
    static Mesh Cube();                                           // side 1, 24 vertices, per-face normals
    static Mesh Plane(float size = 1.0f, int subdivisions = 1);   // size x size in XZ facing +y
    static Mesh Quad();                                           // 1 x 1 in XY facing -z (seen from a camera at -z)
    static Mesh Cylinder(int segments = 24);                      // radius 0.5, height 1 along y, capped
    static Mesh Sphere(int segments = 24, int rings = 16);       // radius 0.5

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
    std::vector<Vector4> tangents_;
    std::vector<std::vector<std::uint32_t>> submeshes_;
    Bounds bounds_;
    std::uint64_t version_ = 1;
    mutable std::unique_ptr<GpuMesh> gpu_;
};

}  // namespace engine::gfx
