#pragma once
// The GPU copy of a Mesh: one interleaved vertex buffer, one index buffer, a vertex array, per-submesh ranges.
#include <cstdint>
#include <vector>

namespace engine::gfx {

class Mesh;

// Interleaved vertex layout shared by meshes and the 2D batch: position, normal, uv, colour (floats).
struct GpuVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
};

class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Uploads the mesh when this copy is stale (other version, other context, never uploaded) into the current
    // context. False for an invalid or empty mesh (one rate-limited error line) or without a current context.
    bool Sync(const Mesh& mesh);
    // Draws one submesh's triangles with the bound program; false when the submesh is out of range or empty.
    bool DrawSubMesh(int submesh) const;
    int SubMeshCount() const { return static_cast<int>(ranges_.size()); }
    // Index count of one submesh (0 for a bad index).
    int IndexCount(int submesh) const;
    unsigned int Vao() const { return vao_; }

    // Sets up the attribute pointers of GpuVertex on the bound vertex array and buffer.
    static void SetVertexLayout();

private:
    void Release();

    struct Range {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    unsigned int vao_ = 0, vbo_ = 0, ebo_ = 0;
    std::vector<Range> ranges_;
    std::uint64_t version_ = 0;
    std::uint64_t contextId_ = 0;
    bool valid_ = false;
};

}  // namespace engine::gfx
