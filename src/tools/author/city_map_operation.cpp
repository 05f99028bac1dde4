// The city's map picture: a top-down orthographic render of every visible mesh below a scene root (painted in its
// material's colour, lower surfaces first), written as a PNG with a JSON file beside it that gives the minimap its
// offset and zoom.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/transform.h"
#include "engine/gfx/image_io.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/texture2d.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/spline/spline.h"
#include "tools/author/author_document.h"
#include "tools/author/operation_registry.h"
#include "world/spline_mesh_maker.h"

namespace author {
namespace {

using engine::Vector3;

// Paints a city from above without a depth buffer. The command rebuilds the spline meshes, frames
// a square around the spline points, and collects the triangles of enabled renderers in world
// space, with one flat colour per triangle from FaceColor. Sorted by height, they go through Fill,
// which overwrites whatever lies below. The same frame then gives the offset in the JSON file, so
// picture and minimap agree only while both come from the same centre and side.
struct Tri {
    Vector3 a, b, c;
    engine::Color color;
    // Highest world y of the three corners; it sets the painting order and nothing else.
    float height;
};

// The colour of a triangle: its material's colour times the material's texture at the triangle's middle uv (a
// palette-textured mesh shows each face's own colour), or the material's colour alone.
engine::Color FaceColor(const engine::gfx::Material* mat, const std::vector<engine::Vector2>& uvs, std::uint32_t a,
                        std::uint32_t b, std::uint32_t c) {
    const engine::Color col = mat ? mat->color : engine::Color::White();
    const auto* tex = mat ? dynamic_cast<const engine::gfx::Texture2D*>(mat->mainTexture.get()) : nullptr;
    // Without a usable texture, or when a corner has no uv (a mesh may carry none), the material's
    // plain colour is the answer.
    if (!tex || tex->width() <= 0 || tex->height() <= 0 || a >= uvs.size() || b >= uvs.size() || c >= uvs.size())
        return col;
    const auto& pixels = tex->GetPixels32();
    // The index below relies on one pixel for every column and row, so any other count falls back
    // to the plain colour.
    if (pixels.size() != static_cast<size_t>(tex->width()) * tex->height()) return col;
    const float u = (uvs[a].x + uvs[b].x + uvs[c].x) / 3 * mat->mainTextureScale.x + mat->mainTextureOffset.x;
    const float v = (uvs[a].y + uvs[b].y + uvs[c].y) / 3 * mat->mainTextureScale.y + mat->mainTextureOffset.y;
    // Repeats the texture outside 0..1: with n = 4, t = 1.25 gives column 1 and t = -0.25 gives
    // column 3. The clamp catches a tiny negative t, whose fraction rounds up to 1 and would index
    // one past the end.
    const auto wrap = [](float t, int n) {
        const int i = static_cast<int>(std::floor((t - std::floor(t)) * n));
        return std::clamp(i, 0, n - 1);
    };
    const auto& p = pixels[static_cast<size_t>(wrap(v, tex->height())) * tex->width() + wrap(u, tex->width())];
    return engine::Color(col.r * p.r / 255.0f, col.g * p.g / 255.0f, col.b * p.b / 255.0f, col.a);
}

void Fill(std::vector<std::uint8_t>& px, int size, const Tri& t, float minX, float minZ, float ppm) {
    // World x runs to the right and world z runs up the picture, so z is flipped: at size 512,
    // minZ lands on row 511 and larger z on smaller rows.
    auto toPx = [&](Vector3 p) { return engine::Vector2((p.x - minX) * ppm, (size - 1) - (p.z - minZ) * ppm); };
    const auto a = toPx(t.a), b = toPx(t.b), c = toPx(t.c);
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // A face seen edge-on, such as a vertical wall, covers no area from above; skipping it also
    // avoids dividing by zero below.
    if (std::fabs(area) < 1e-6f) return;
    // The bounding box is cut to the picture. A triangle wholly outside ends up with its start
    // beyond its end, and the loops do not run.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px0 = x + 0.5f, py0 = y + 0.5f;
            // Weights of the pixel's centre relative to the corners; a negative one means it lies
            // outside. Dividing by the signed area makes both windings work, so faces turned away
            // from the viewer are painted too. Points exactly on an edge count as inside, which
            // leaves no gaps between neighbours.
            const float w0 = ((b.x - px0) * (c.y - py0) - (b.y - py0) * (c.x - px0)) / area;
            const float w1 = ((c.x - px0) * (a.y - py0) - (c.y - py0) * (a.x - px0)) / area;
            const float w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            std::uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::clamp(t.color.r, 0.0f, 1.0f) * 255);
            p[1] = static_cast<std::uint8_t>(std::clamp(t.color.g, 0.0f, 1.0f) * 255);
            p[2] = static_cast<std::uint8_t>(std::clamp(t.color.b, 0.0f, 1.0f) * 255);
            p[3] = 255;
        }
}

const OperationRegistrar kMap({
    "city.map", "--object ROOT --image FILE.png [--size 512] [--zoom 1]",
    "renders the city below ROOT from above into a square picture around its splines (FILE.png) and writes its "
    "minimap offset and zoom beside it (FILE.map.json)",
    false, [](Context& c) {
        engine::GameObject* root = c.Object();
        if (!root) return false;
        const std::string image = c.args.Get("image");
        if (image.empty()) {
            c.err << "city.map: --image FILE.png is required\n";
            return false;
        }
        // Text that is not a number reads as 0 and so becomes 64; the upper limit bounds the pixel
        // buffer to 4096 by 4096.
        const int size = std::clamp(std::atoi(c.args.Get("size", "512").c_str()), 64, 4096);
        const float zoom = static_cast<float>(std::atof(c.args.Get("zoom", "1").c_str()));
        // Brings the generated road meshes up to date first, since the triangles are read from the
        // mesh filters further down.
        for (SplineMeshMaker* m : root->GetComponentsInChildren<SplineMeshMaker>(false)) m->UpdateMesh();
        // the picture covers the splines (roads, lanes, kerbs) with 20 m around them
        float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
        for (engine::Spline* s : root->GetComponentsInChildren<engine::Spline>(false))
            for (auto* p : s->ControlPoints()) {
                const Vector3 w = p->transform()->position();
                minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
                minZ = std::min(minZ, w.z), maxZ = std::max(maxZ, w.z);
            }
        // The limits start inverted, so they are still inverted when no control point was found.
        if (minX > maxX) {
            c.err << "city.map: no splines below " << Document::PathOf(root) << "\n";
            return false;
        }
        // For splines spanning x 0..100 and z 0..60, side is 140, the centre is (50, 30) and the
        // picture starts at (-20, -40). At 512 pixels that makes about 3.66 pixels per metre.
        const float side = std::max(maxX - minX, maxZ - minZ) + 40.0f;
        const float cx = (minX + maxX) * 0.5f, cz = (minZ + maxZ) * 0.5f;
        const float x0 = cx - side * 0.5f, z0 = cz - side * 0.5f;
        const float ppm = static_cast<float>(size) / side;
        std::vector<Tri> tris;
        for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>(false)) {
            if (!r->enabled()) continue;
            auto* f = r->gameObject()->GetComponent<engine::MeshFilter>();
            if (!f || !f->sharedMesh()) continue;
            const auto mat = r->sharedMaterial();
            const auto& v = f->sharedMesh()->vertices();
            const auto& uvs = f->sharedMesh()->uvs();
            const auto idx = f->sharedMesh()->AllTriangles();
            engine::Transform* t = r->transform();
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                // A triangle with an index past the vertex list is dropped instead of reading out
                // of bounds.
                if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
                Tri tri{t->TransformPoint(v[idx[i]]), t->TransformPoint(v[idx[i + 1]]), t->TransformPoint(v[idx[i + 2]]),
                        FaceColor(mat.get(), uvs, idx[i], idx[i + 1], idx[i + 2]), 0};
                tri.height = std::max({tri.a.y, tri.b.y, tri.c.y});
                tris.push_back(tri);
            }
        }
        // Low to high, so roofs cover the streets beneath them. The sort is stable: faces of equal
        // height keep the order they were collected in, and the result does not vary between runs.
        std::stable_sort(tris.begin(), tris.end(), [](const Tri& a, const Tri& b) { return a.height < b.height; });
        std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
        // Opaque green ground, which stays visible wherever no triangle is painted.
        for (size_t i = 0; i < px.size(); i += 4) px[i] = 60, px[i + 1] = 110, px[i + 2] = 60, px[i + 3] = 255;
        for (const Tri& t : tris) Fill(px, size, t, x0, z0, ppm);
        if (!engine::gfx::SavePng(image, size, size, px)) {
            c.err << "city.map: cannot write " << image << "\n";
            return false;
        }
        std::string side_file = image;
        // "city.png" gives "city.map.json"; a name without that exact ending keeps all of it, so
        // "city.PNG" gives "city.PNG.map.json".
        if (side_file.size() > 4 && side_file.substr(side_file.size() - 4) == ".png") side_file.resize(side_file.size() - 4);
        side_file += ".map.json";
        nlohmann::ordered_json j;
        j["$comment"] = "Written by parksim-author city.map: the picture covers " + std::to_string(side) +
                        " m square; world (x, z) sits at ((x + offset.x) * zoom, (z + offset.y) * zoom) on a map "
                        "whose picture is size units wide at zoom 1.";
        j["size"] = {side, side};
        // The negated centre, so that the middle of the picture maps to (0, 0). Subtracting from
        // zero rather than negating keeps a centre at 0 from being written as -0.0.
        j["offset"] = {0.0f - cx + 0.0f, 0.0f - cz + 0.0f};
        j["zoom"] = zoom;
        std::ofstream(side_file) << j.dump(2) << "\n";
        c.out << "city.map: " << tris.size() << " triangles, " << side << " m at " << size << " px, offset (" << -cx
              << ", " << -cz << "), zoom " << zoom << "\n";
        return true;
    }});

}  // namespace
}  // namespace author
