/*
 * Stores vertex arrays and one index list per submesh, derives normals and bounds from them, and
 * builds basic shapes. The setters accept arrays of any length and in any order, so the counts may
 * disagree for a while; Validate is the place where they are compared. version_ goes up when
 * vertex or index data is replaced through a setter, which lets a holder of an older number notice
 * the change. The shapes fill local arrays and then pass through the same setters, with front
 * faces clockwise seen from outside in a left-handed frame.
 */
#include "engine/gfx/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/gfx/gpu_mesh.h"

namespace engine::gfx {
namespace {

// GetTriangles returns a reference, so it needs an empty list that outlives the call.
const std::vector<std::uint32_t> kNoIndices;

// Appends a quad with outward normal n whose "up" seen from outside is b; clockwise seen from outside.
// In a left-handed frame the viewer's right is cross(n, b).
void AddFace(std::vector<Vector3>& pos, std::vector<Vector3>& nrm, std::vector<Vector2>& uv,
             std::vector<std::uint32_t>& idx, Vector3 center, Vector3 n, Vector3 b, float half) {
    // n and b have to be perpendicular unit vectors, or the face comes out skewed or the wrong
    // size. For n = (0, 0, -1) and b = (0, 1, 0) this gives (1, 0, 0): a viewer looking along +z
    // has +x on the right.
    const Vector3 a = glm::cross(n, b);
    // Taken before the corners are added, so the indices stay right when several faces share the
    // arrays. The second face has base 4 and gets 4 5 6 4 6 7.
    const auto base = static_cast<std::uint32_t>(pos.size());
    const Vector3 corners[4] = {center - a * half - b * half, center - a * half + b * half,
                                center + a * half + b * half, center + a * half - b * half};
    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        pos.push_back(corners[i]);
        nrm.push_back(n);
        uv.push_back(uvs[i]);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

Mesh::Mesh() = default;
// Defaulted here, where gpu_mesh.h makes GpuMesh a complete type, which deleting one through gpu_
// requires.
Mesh::~Mesh() = default;

// gpu_ is left out on purpose of the copied members: the copy starts without one and Gpu creates
// its own on first use.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uvs_(other.uvs_),
      colors_(other.colors_),
      tangents_(other.tangents_),
      submeshes_(other.submeshes_),
      bounds_(other.bounds_),
      version_(other.version_) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        name = other.name;
        vertices_ = other.vertices_;
        normals_ = other.normals_;
        uvs_ = other.uvs_;
        colors_ = other.colors_;
        tangents_ = other.tangents_;
        submeshes_ = other.submeshes_;
        bounds_ = other.bounds_;
        // Counts on from this mesh's own number instead of taking the other's. This mesh keeps its
        // gpu_, and if both stood at 3, a copied number would make the new data look unchanged.
        ++version_;
    }
    return *this;
}

Mesh::Mesh(Mesh&& other) noexcept = default;
Mesh& Mesh::operator=(Mesh&& other) noexcept = default;

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    // Bounds follow the vertices at once, so only code that alters vertices_ by another route has
    // to call this itself.
    RecalculateBounds();
    ++version_;
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    ++version_;
}
void Mesh::SetUVs(std::vector<Vector2> uv) {
    uvs_ = std::move(uv);
    ++version_;
}
void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    ++version_;
}
void Mesh::SetTangents(std::vector<Vector4> t) {
    tangents_ = std::move(t);
    ++version_;
}

void Mesh::SetSubMeshCount(int count) {
    // A negative count acts as 0. Shrinking drops the last lists with their indices, and growing
    // adds empty ones.
    submeshes_.resize(static_cast<std::size_t>(std::max(count, 0)));
    ++version_;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= SubMeshCount()) return kNoIndices;
    return submeshes_[static_cast<std::size_t>(submesh)];
}

void Mesh::SetTriangles(std::vector<std::uint32_t> indices, int submesh) {
    if (submesh < 0) {
        LogError("Mesh '" + name + "': submesh index " + std::to_string(submesh) + " is negative");
        return;
    }
    // Writing past the end creates the submeshes in between: with one submesh, index 3 makes four,
    // and 1 and 2 stay empty.
    if (submesh >= SubMeshCount()) submeshes_.resize(static_cast<std::size_t>(submesh) + 1);
    submeshes_[static_cast<std::size_t>(submesh)] = std::move(indices);
    ++version_;
}

// Joins the lists in submesh order. No offset is added, because all submeshes index the same
// vertex array.
std::vector<std::uint32_t> Mesh::AllTriangles() const {
    std::vector<std::uint32_t> all;
    for (const auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

int Mesh::TriangleCount() const {
    std::size_t n = 0;
    // Divided per submesh, so leftovers in two lists never add up to a triangle: 4 and 5 indices
    // give 1 + 1 = 2, not 9 / 3 = 3.
    for (const auto& s : submeshes_) n += s.size() / 3;
    return static_cast<int>(n);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    tangents_.clear();
    submeshes_.clear();
    bounds_ = {};
    ++version_;
}

// Sums the normals of the triangles around each vertex and scales the sum to length 1. Triangles
// that share a vertex are smoothed across it, while vertices duplicated at an edge keep it sharp.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3(0.0f));
    const auto count = static_cast<std::uint32_t>(vertices_.size());
    for (const auto& s : submeshes_) {
        // Written as i + 2 < size because size - 2 would wrap around for an empty list. One or two
        // spare indices at the end are ignored.
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            const std::uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
            // A bad index skips its triangle instead of reading outside the array; Validate is
            // what reports it.
            if (a >= count || b >= count || c >= count) continue;
            // Clockwise front faces in a left-handed frame: cross(b - a, c - a) points out of the front.
            const Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The cross product is left unscaled. Its length is twice the triangle's area, so
            // large triangles weigh more in the average.
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    }
    for (auto& v : n) {
        const float len = glm::length(v);
        // A vertex that no triangle uses, or whose normals cancel out, has no direction to scale,
        // and dividing would give NaN. It points up instead.
        v = len > 1e-12f ? v / len : Vector3(0.0f, 1.0f, 0.0f);
    }
    normals_ = std::move(n);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from a real vertex; starting from zero would pull the origin into the box of a mesh
    // that lies away from it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    // Extents are half the size: y from -1 to 3 gives centre 1 and extent 2.
    bounds_.extents = (hi - lo) * 0.5f;
}

// Stops at the first problem and leaves *error untouched when there is none. An empty normal, uv,
// colour or tangent array counts as absent, not as a mismatch, and a mesh without any data passes.
bool Mesh::Validate(std::string* error) const {
    auto fail = [&](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    const std::size_t n = vertices_.size();
    if (!normals_.empty() && normals_.size() != n) return fail("normal count differs from vertex count");
    if (!uvs_.empty() && uvs_.size() != n) return fail("uv count differs from vertex count");
    if (!colors_.empty() && colors_.size() != n) return fail("colour count differs from vertex count");
    if (!tangents_.empty() && tangents_.size() != n) return fail("tangent count differs from vertex count");
    for (std::size_t s = 0; s < submeshes_.size(); ++s) {
        const auto& idx = submeshes_[s];
        if (idx.size() % 3 != 0) {
            return fail("submesh " + std::to_string(s) + " has " + std::to_string(idx.size()) +
                        " indices, not a multiple of 3");
        }
        for (std::uint32_t i : idx) {
            if (i >= n) {
                return fail("submesh " + std::to_string(s) + " index " + std::to_string(i) + " is out of range (" +
                            std::to_string(n) + " vertices)");
            }
        }
    }
    return true;
}

// Created on first request, so a mesh that is never asked for it has no GpuMesh. It works on a
// const mesh because only this cache changes.
GpuMesh& Mesh::Gpu() const {
    if (!gpu_) gpu_ = std::make_unique<GpuMesh>();
    return *gpu_;
}

// Each face has four vertices of its own, 24 in all with 36 indices, because a corner shared by
// three faces could hold only one normal.
Mesh Mesh::Cube() {
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;
    const Vector3 up(0, 1, 0), fwd(0, 0, 1);
    AddFace(pos, nrm, uv, idx, {0.5f, 0, 0}, {1, 0, 0}, up, 0.5f);
    AddFace(pos, nrm, uv, idx, {-0.5f, 0, 0}, {-1, 0, 0}, up, 0.5f);
    AddFace(pos, nrm, uv, idx, {0, 0.5f, 0}, {0, 1, 0}, fwd, 0.5f);
    // With -fwd as its up direction the bottom face has +x on its right, the same as the top face,
    // so u runs along +x on both.
    AddFace(pos, nrm, uv, idx, {0, -0.5f, 0}, {0, -1, 0}, -fwd, 0.5f);
    AddFace(pos, nrm, uv, idx, {0, 0, 0.5f}, {0, 0, 1}, up, 0.5f);
    AddFace(pos, nrm, uv, idx, {0, 0, -0.5f}, {0, 0, -1}, up, 0.5f);
    Mesh m;
    m.name = "Cube";
    m.SetVertices(std::move(pos));
    m.SetNormals(std::move(nrm));
    m.SetUVs(std::move(uv));
    m.SetTriangles(std::move(idx));
    return m;
}

Mesh Mesh::Plane(float size, int subdivisions) {
    // At least one cell, so the divisions below never meet zero. The upper limit gives 1025 * 1025
    // = 1050625 vertices, well within 32-bit indices.
    const int div = std::clamp(subdivisions, 1, 1024);
    std::vector<Vector3> pos;
    std::vector<Vector3> nrm;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;
    const int row = div + 1;
    for (int j = 0; j <= div; ++j) {      // along z
        for (int i = 0; i <= div; ++i) {  // along x
            const float u = static_cast<float>(i) / static_cast<float>(div);
            const float v = static_cast<float>(j) / static_cast<float>(div);
            // Centred on the origin: size 10 with 2 subdivisions puts the columns at x = -5, 0 and
            // 5.
            pos.emplace_back((u - 0.5f) * size, 0.0f, (v - 0.5f) * size);
            nrm.emplace_back(0.0f, 1.0f, 0.0f);
            uv.emplace_back(u, v);
        }
    }
    for (int j = 0; j < div; ++j) {
        for (int i = 0; i < div; ++i) {
            // Seen from above x is right and z is up: (i,j) bottom-left, (i,j+1) top-left, (i+1,j+1) top-right.
            const auto bl = static_cast<std::uint32_t>(j * row + i);
            // One row further along z is row vertices later. With 2 subdivisions row is 3, so the
            // cell at i = 1, j = 1 has bl = 4 and tl = 7 and adds 4 7 8 4 8 5.
            const auto tl = bl + static_cast<std::uint32_t>(row);
            idx.insert(idx.end(), {bl, tl, tl + 1, bl, tl + 1, bl + 1});
        }
    }
    Mesh m;
    m.name = "Plane";
    m.SetVertices(std::move(pos));
    m.SetNormals(std::move(nrm));
    m.SetUVs(std::move(uv));
    m.SetTriangles(std::move(idx));
    return m;
}

Mesh Mesh::Quad() {
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;
    // The normal is -z, so the front shows to a viewer looking along +z.
    AddFace(pos, nrm, uv, idx, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0.5f);
    Mesh m;
    m.name = "Quad";
    m.SetVertices(std::move(pos));
    m.SetNormals(std::move(nrm));
    m.SetUVs(std::move(uv));
    m.SetTriangles(std::move(idx));
    return m;
}

// The side has 2 * (seg + 1) vertices and each cap seg + 2. The caps don't reuse the side's rim,
// because their normals point along y and not outwards. With 3 segments that is 8 + 5 + 5 = 18
// vertices and 12 triangles.
Mesh Mesh::Cylinder(int segments) {
    const int seg = std::clamp(segments, 3, 1024);
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(seg);
    // Side: columns s = 0..seg (the seam is duplicated for the uvs), top row then bottom row.
    for (int s = 0; s <= seg; ++s) {
        const float phi = step * static_cast<float>(s);
        const Vector3 dir(std::cos(phi), 0.0f, std::sin(phi));
        const float u = static_cast<float>(s) / static_cast<float>(seg);
        pos.push_back(dir * 0.5f + Vector3(0, 0.5f, 0));
        nrm.push_back(dir);
        uv.emplace_back(u, 1.0f);
        pos.push_back(dir * 0.5f - Vector3(0, 0.5f, 0));
        nrm.push_back(dir);
        uv.emplace_back(u, 0.0f);
    }
    for (int s = 0; s < seg; ++s) {
        // Seen from outside, growing phi runs to the right.
        const auto tl = static_cast<std::uint32_t>(2 * s), bl = tl + 1, tr = tl + 2, br = tl + 3;
        // Column 0 holds vertices 0 and 1 and column 1 holds 2 and 3, so the first strip is 0 2 3
        // 0 3 1.
        idx.insert(idx.end(), {tl, tr, br, tl, br, bl});
    }
    // Caps: a centre and a ring each.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? 0.5f : -0.5f;
        const Vector3 n(0.0f, cap == 0 ? 1.0f : -1.0f, 0.0f);
        // Taken before the centre is added, so it is the centre's own index and the ring begins
        // one later. With 3 segments the top cap has centre 8 and ring 9 to 12, and its first
        // triangle is 8 10 9.
        const auto centre = static_cast<std::uint32_t>(pos.size());
        pos.emplace_back(0.0f, y, 0.0f);
        nrm.push_back(n);
        uv.emplace_back(0.5f, 0.5f);
        for (int s = 0; s <= seg; ++s) {
            const float phi = step * static_cast<float>(s);
            const float c = std::cos(phi), sn = std::sin(phi);
            pos.emplace_back(0.5f * c, y, 0.5f * sn);
            nrm.push_back(n);
            uv.emplace_back(0.5f + 0.5f * c, 0.5f + 0.5f * sn);
        }
        for (int s = 0; s < seg; ++s) {
            const std::uint32_t p0 = centre + 1 + static_cast<std::uint32_t>(s), p1 = p0 + 1;
            // Growing phi is counter-clockwise seen from above, clockwise seen from below.
            if (cap == 0) {
                idx.insert(idx.end(), {centre, p1, p0});
            } else {
                idx.insert(idx.end(), {centre, p0, p1});
            }
        }
    }
    Mesh m;
    m.name = "Cylinder";
    m.SetVertices(std::move(pos));
    m.SetNormals(std::move(nrm));
    m.SetUVs(std::move(uv));
    m.SetTriangles(std::move(idx));
    return m;
}

Mesh Mesh::Sphere(int segments, int rings) {
    const int seg = std::clamp(segments, 3, 1024);
    // Two rings are the least that enclose a volume: a north pole, an equator and a south pole.
    const int rng = std::clamp(rings, 2, 1024);
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;
    const float pi = std::numbers::pi_v<float>;
    for (int r = 0; r <= rng; ++r) {
        const float theta = pi * static_cast<float>(r) / static_cast<float>(rng);
        for (int s = 0; s <= seg; ++s) {
            const float phi = 2.0f * pi * static_cast<float>(s) / static_cast<float>(seg);
            // A unit vector, so it serves as the normal as it is and, halved, as the position on a
            // sphere of radius 0.5. theta runs from the north pole down and phi around the y axis.
            const Vector3 dir(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            pos.push_back(dir * 0.5f);
            nrm.push_back(dir);
            // The first and last columns share a position but have u = 0 and u = 1, so the texture
            // doesn't run backwards across the last strip. v is 1 at the top.
            uv.emplace_back(static_cast<float>(s) / static_cast<float>(seg),
                            1.0f - static_cast<float>(r) / static_cast<float>(rng));
        }
    }
    // One more vertex than segments in each ring, because of that repeated column; it is also the
    // index step from a vertex to the one below it.
    const auto row = static_cast<std::uint32_t>(seg + 1);
    for (int r = 0; r < rng; ++r) {
        for (int s = 0; s < seg; ++s) {
            // Ring r is above ring r+1; growing phi runs to the right seen from outside.
            const std::uint32_t tl = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            const std::uint32_t tr = tl + 1, bl = tl + row, br = bl + 1;
            // The first band has only its lower triangles and the last band only its upper ones,
            // which leaves 2 * seg * (rng - 1) triangles: 3 segments and 2 rings give 6.
            if (r != 0) idx.insert(idx.end(), {tl, tr, br});        // degenerate at the north pole
            if (r != rng - 1) idx.insert(idx.end(), {tl, br, bl});  // degenerate at the south pole
        }
    }
    Mesh m;
    m.name = "Sphere";
    m.SetVertices(std::move(pos));
    m.SetNormals(std::move(nrm));
    m.SetUVs(std::move(uv));
    m.SetTriangles(std::move(idx));
    return m;
}

}  // namespace engine::gfx
