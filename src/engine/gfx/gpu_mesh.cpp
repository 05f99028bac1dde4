/*
 * Keeps a mesh's vertices and indices in GL buffers and draws them one submesh at a time. Sync
 * compares the mesh version and the current context with those of the last upload, and rebuilds
 * the buffers only when either differs. All submeshes share one index buffer, and ranges_ records
 * each one's slice for DrawSubMesh. Call Sync before drawing, in the same context, because vertex
 * arrays are not shared between contexts.
 */
#include "engine/gfx/gpu_mesh.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/base/log.h"
#include "engine/gfx/gl_context.h"
#include "engine/gfx/gl_internal.h"
#include "engine/gfx/mesh.h"

namespace engine::gfx {

GpuMesh::~GpuMesh() { Release(); }

// Deletes the names in the context that made them, whichever is current now. If that context is
// gone, RunInContext skips the deletion and the fields are still reset.
void GpuMesh::Release() {
    if (vao_ == 0 && vbo_ == 0 && ebo_ == 0) return;
    const unsigned int vao = vao_, vbo = vbo_, ebo = ebo_;
    internal::RunInContext(contextId_, [&] {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
    });
    vao_ = vbo_ = ebo_ = 0;
    ranges_.clear();
    valid_ = false;
}

// Locations 0 to 3 must match the vertex shader's inputs. GpuVertex is 12 floats, so the stride is
// 48 bytes and the offsets are 0, 12, 24 and 32. Each pointer call captures the buffer bound to
// GL_ARRAY_BUFFER at that moment.
void GpuMesh::SetVertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, r)));
}

bool GpuMesh::Sync(const Mesh& mesh) {
    const std::uint64_t ctx = CurrentContextId();
    if (ctx == 0) {
        LogErrorLimited("GpuMesh", "GpuMesh: no current GL context; mesh '" + mesh.name + "' not uploaded");
        return false;
    }
    // Returns the remembered outcome, so a mesh that failed validation is not checked again until
    // its version changes.
    if (ctx == contextId_ && version_ == mesh.Version()) return valid_;
    if (ctx != contextId_) {
        // Must precede the assignment below: Release uses the old contextId_ to find the owner of
        // the old names.
        Release();
        contextId_ = ctx;
    }
    version_ = mesh.Version();
    std::string why;
    if (!mesh.Validate(&why)) {
        LogErrorLimited("GpuMesh", "Mesh '" + mesh.name + "' cannot be drawn: " + why);
        ranges_.clear();
        valid_ = false;
        return false;
    }
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uvs();
    const auto& col = mesh.colors();
    std::vector<GpuVertex> verts(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        GpuVertex& v = verts[i];
        v.px = pos[i].x;
        v.py = pos[i].y;
        v.pz = pos[i].z;
        // Empty streams get defaults: zero normals, zero UVs and white, which leaves a colour
        // multiplied by it unchanged.
        const Vector3 n = nrm.empty() ? Vector3(0.0f) : nrm[i];
        v.nx = n.x;
        v.ny = n.y;
        v.nz = n.z;
        const Vector2 t = uv.empty() ? Vector2(0.0f) : uv[i];
        v.u = t.x;
        v.v = t.y;
        const Color c = col.empty() ? Color::White() : col[i];
        v.r = c.r;
        v.g = c.g;
        v.b = c.b;
        v.a = c.a;
    }
    std::vector<std::uint32_t> indices;
    ranges_.clear();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& tri = mesh.GetTriangles(s);
        // The start is the index count so far: submeshes of 6 and 3 indices get {0, 6} and {6, 3}.
        ranges_.push_back({static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>(tri.size())});
        indices.insert(indices.end(), tri.begin(), tri.end());
    }
    if (vao_ == 0) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        SetVertexLayout();
    } else {
        // The vertex array remembers its index buffer, so binding it brings ebo_ back.
        // GL_ARRAY_BUFFER is not part of that state and is bound separately.
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // Unbound so that a later index buffer binding elsewhere cannot alter this vertex array.
    glBindVertexArray(0);
    valid_ = true;
    return true;
}

// Leaves the vertex array bound afterwards.
bool GpuMesh::DrawSubMesh(int submesh) const {
    if (!valid_ || submesh < 0 || submesh >= SubMeshCount()) return false;
    const Range& r = ranges_[static_cast<std::size_t>(submesh)];
    if (r.count == 0) return false;
    glBindVertexArray(vao_);
    // The last argument is a byte offset into the index buffer: first = 6 gives 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(r.first) * sizeof(std::uint32_t)));
    return true;
}

int GpuMesh::IndexCount(int submesh) const {
    if (submesh < 0 || submesh >= SubMeshCount()) return 0;
    return static_cast<int>(ranges_[static_cast<std::size_t>(submesh)].count);
}

}  // namespace engine::gfx
