/*
 * Loads glTF models into the engine's own meshes, materials, nodes and animations. LoadFile reads
 * the bytes, finds the JSON and checks it before tinygltf parses it; tinygltf calls back for files
 * and pictures, and Build converts the result, using Reader to decode accessors within their
 * bounds. The conversion goes from right-handed to left-handed, so positions, normals, rotations,
 * winding and animation keys have to be mirrored together. A failed check ends the load with a
 * reason in *error and no model, whereas a material, texture, node or scene index out of range is
 * replaced or skipped.
 */
#include "engine/render/model.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <tuple>
#include <nlohmann/json.hpp>

// tinygltf without its own picture decoding and writing: pictures go through the engine's image codec.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include "engine/base/json_limits.h"
#include "engine/base/log.h"
#include "engine/gfx/image_io.h"
#include "engine/gfx/texture2d.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// This is 64 MiB, or 67,108,864 bytes. FsRead applies it to each file separately, to the model as
// well as to the files it names.
constexpr std::uintmax_t kMaxModelFileBytes = 64u << 20;
// The most vertices and indices one model may make (the largest shipped model has a few thousand).
constexpr size_t kMaxModelVertices = 1u << 20;
// At three indices a triangle, 3,145,728 indices allow 1,048,576 triangles.
constexpr size_t kMaxModelIndices = 3u << 20;

// A view of `length` bytes at `offset` fits inside `size` bytes (no wrap-around).
bool FitsInside(size_t offset, size_t length, size_t size) { return offset <= size && length <= size - offset; }

// Checks the document's buffers, buffer views and picture views against each other before the library reads
// any of them: every view lies inside its buffer (whose loaded length the library makes equal to its
// byteLength) and every picture names a view that exists.
bool CheckViews(const nlohmann::json& doc, std::string* error) {
    // Reads an unsigned whole number. A missing key gives def and succeeds, while a negative,
    // fractional or non-numeric value fails, so the choice of def decides whether a key may be
    // left out.
    auto whole = [](const nlohmann::json& o, const char* key, size_t def, size_t& out) {
        auto it = o.find(key);
        if (it == o.end()) return out = def, true;
        if (!it->is_number_unsigned()) return false;
        out = it->get<size_t>();
        return true;
    };
    // A key that is missing or not an array counts as an empty list; an index that points into it
    // then fails its range test.
    auto list = [&](const char* key) -> const nlohmann::json* {
        auto it = doc.find(key);
        return it != doc.end() && it->is_array() ? &*it : nullptr;
    };
    if (!doc.is_object()) return *error = "not a glTF 2.0 file", false;
    std::vector<size_t> buffers, views;
    if (const auto* b = list("buffers")) {
        for (size_t i = 0; i < b->size(); ++i) {
            size_t len = 0;
            // A missing byteLength becomes 0 and is refused by the same test as a written 0.
            if (!(*b)[i].is_object() || !whole((*b)[i], "byteLength", 0, len) || len == 0)
                return *error = "buffer " + std::to_string(i) + ": byteLength must be a whole number above 0", false;
            buffers.push_back(len);
        }
    }
    if (const auto* v = list("bufferViews")) {
        for (size_t i = 0; i < v->size(); ++i) {
            const std::string name = "buffer view " + std::to_string(i);
            const auto& o = (*v)[i];
            size_t buffer = 0, offset = 0, len = 0;
            // SIZE_MAX lies past the end of the list, so a missing buffer index fails the range
            // test and is not taken for buffer 0.
            if (!o.is_object() || !whole(o, "buffer", SIZE_MAX, buffer) || buffer >= buffers.size())
                return *error = name + ": no such buffer", false;
            if (!whole(o, "byteOffset", 0, offset) || !whole(o, "byteLength", 0, len) || len == 0)
                return *error = name + ": byteOffset and byteLength must be whole numbers", false;
            // In a buffer of 100 bytes, a view at offset 60 may be 40 bytes long but not 41.
            if (!FitsInside(offset, len, buffers[buffer]))
                return *error = name + ": runs past its buffer (" + std::to_string(buffers[buffer]) + " bytes)", false;
            views.push_back(len);
        }
    }
    if (const auto* im = list("images")) {
        for (size_t i = 0; i < im->size(); ++i) {
            const auto& o = (*im)[i];
            // A picture without a view gets its data another way, such as a uri, so there is no
            // index to check.
            if (!o.is_object() || !o.contains("bufferView")) continue;
            size_t view = 0;
            if (!whole(o, "bufferView", 0, view) || view >= views.size())
                return *error = "image " + std::to_string(i) + ": no such buffer view", false;
        }
    }
    return true;
}

// The JSON text of a .gltf file, or the JSON chunk of a .glb file; empty and *error when the container is bad.
bool JsonPart(const std::vector<unsigned char>& bytes, bool binary, std::string_view& out, std::string* error) {
    if (!binary) {
        out = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
    }
    // Copies four bytes, since the offset may be unaligned for a direct read. There is no bounds
    // check here: the caller must know that at + 4 bytes exist.
    auto u32 = [&](size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    // A .glb has a 12-byte header, then the first chunk's length at 12, its type at 16 and its
    // data from 20. The size test stands first because u32 reads without checking.
    if (bytes.size() < 20 || u32(16) != 0x4E4F534Au)  // "JSON"
        return *error = "a .glb file must start with its JSON chunk", false;
    const size_t length = u32(12);
    if (!FitsInside(20, length, bytes.size())) return *error = "the JSON chunk runs past the file", false;
    // The view points into bytes, so the vector must neither change nor go away while the view is
    // in use.
    out = std::string_view(reinterpret_cast<const char*>(bytes.data()) + 20, length);
    return true;
}

// ---- file access confined to the model's folder ----
struct Folder {
    fs::path dir;
};

// The path is normalised first, so that ".." steps are resolved before the comparison. With the
// folder assets/car, the file assets/car/tex/a.png gives tex/a.png and passes, while
// assets/car/../b.bin becomes assets/b.bin, gives ../b.bin and is refused. f.dir has to be
// normalised as well, which LoadFile does, and out is set only on success.
bool Inside(const Folder& f, const std::string& file, fs::path* out) {
    const fs::path p = fs::path(file).lexically_normal();
    const fs::path rel = p.lexically_relative(f.dir);
    if (rel.empty() || rel.is_absolute()) return false;
    for (const auto& part : rel)
        if (part == "..") return false;
    *out = p;
    return true;
}

bool FsExists(const std::string& file, void* user) {
    fs::path p;
    std::error_code ec;
    // The error-code form makes a failed lookup read as "does not exist" and throws nothing into
    // the library.
    return Inside(*static_cast<Folder*>(user), file, &p) && fs::is_regular_file(p, ec);
}

// Names are used as written, with no expansion of home folders or variables.
std::string FsExpand(const std::string& file, void*) { return file; }

// Serves LoadFile for the model itself and tinygltf for the files the model names, so both go
// through the same folder test and size limit. Reasons are appended to err, which may be null.
bool FsRead(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
    fs::path p;
    if (!Inside(*static_cast<Folder*>(user), file, &p)) {
        if (err) *err += "refused a file outside the model's folder: " + file + "\n";
        return false;
    }
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    // ec is tested first because size means nothing after an error, and the limit is applied
    // before memory is reserved for the contents.
    if (ec || size > kMaxModelFileBytes) {
        if (err) *err += "cannot read " + file + "\n";
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    out->resize(static_cast<size_t>(size));
    // An empty file succeeds with an empty vector; a read that comes up short fails.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size))) {
        if (err) *err += "cannot read " + file + "\n";
        return false;
    }
    return true;
}

bool FsWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are read only\n";
    return false;
}

// ---- pictures through the engine's codec ----
bool DecodePicture(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                   const unsigned char* bytes, int size, void*) {
    std::string why;
    // A negative size is raised to 0, because the cast to size_t would turn it into a huge length.
    auto decoded = gfx::DecodeImage(std::span<const std::uint8_t>(bytes, static_cast<size_t>(std::max(size, 0))), &why);
    if (!decoded) {
        if (err) *err += "image " + std::to_string(index) + ": " + why + "\n";
        return false;
    }
    image->width = decoded->width;
    image->height = decoded->height;
    // Describes the RGBA bytes stored below. Build accepts only pictures with 4 components of 8
    // bits, so these two values and its test must stay in step.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded->rgba);
    return true;
}

// ---- accessors ----
struct Reader {
    // The document and the error string are held by reference and pointer, so both must outlive
    // the reader. Failures leave a bare reason in *error, to which Build adds the name of the mesh
    // or animation.
    const tinygltf::Model& m;
    std::string* error;
    // Decoded float accessors, shared by every primitive and channel that names them.
    std::map<std::pair<int, int>, std::shared_ptr<const std::vector<float>>> floats;

    // Returns false in every case, so a check can set the reason and leave in one statement.
    bool Fail(const std::string& what) {
        *error = what;
        return false;
    }

    // Float data of an accessor with `comps` components per element (decoded once, then shared).
    bool Floats(int index, int comps, std::shared_ptr<const std::vector<float>>& out, const char* what) {
        // The component count is part of the key: an accessor already read with 3 components still
        // goes through the type test when it is asked for with 2.
        if (auto it = floats.find({index, comps}); it != floats.end()) return out = it->second, true;
        const std::string name = std::string(what) + " (accessor " + std::to_string(index) + ")";
        if (index < 0 || index >= static_cast<int>(m.accessors.size())) return Fail(name + ": no such accessor");
        const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) return Fail(name + ": must hold floats");
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != comps)
            return Fail(name + ": wrong element type");
        const unsigned char* base = nullptr;
        size_t stride = 0;
        // Proves that every element lies inside the buffer, which the copy loop below relies on.
        if (!Span(a, static_cast<size_t>(comps) * 4, name, base, stride)) return false;
        // Tested before the allocation; the limit is 3,145,728 elements, whatever their component
        // count.
        if (a.count > kMaxModelVertices * 3) return Fail(name + ": " + std::to_string(a.count) + " elements, too many");
        auto data = std::make_shared<std::vector<float>>(a.count * static_cast<size_t>(comps));
        // Packs the elements tightly: with stride 32 and 3 components, element 2 is copied from
        // byte 64 into floats 6 to 8. memcpy also copes with data that is not aligned for floats.
        for (size_t i = 0; i < a.count; ++i)
            std::memcpy(&(*data)[i * static_cast<size_t>(comps)], base + i * stride, static_cast<size_t>(comps) * 4);
        // Stored only after all checks, so a failed accessor never enters the cache.
        floats[{index, comps}] = data;
        out = std::move(data);
        return true;
    }

    // Gives the caller a vector of its own, as animation channels need for their key times, and
    // leaves the cached data unchanged.
    bool Floats(int index, int comps, std::vector<float>& out, const char* what) {
        std::shared_ptr<const std::vector<float>> shared;
        if (!Floats(index, comps, shared, what)) return false;
        out = *shared;
        return true;
    }

    // Widens indices of 1, 2 or 4 bytes to 32 bits. vertexCount is that of the one primitive, so
    // the results are still relative to its first vertex and Build shifts them afterwards.
    bool Indices(int index, std::vector<std::uint32_t>& out, size_t vertexCount) {
        const std::string name = "indices (accessor " + std::to_string(index) + ")";
        if (index < 0 || index >= static_cast<int>(m.accessors.size())) return Fail(name + ": no such accessor");
        const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
        size_t size = 0;
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
            default: return Fail(name + ": must be unsigned integers");
        }
        if (a.type != TINYGLTF_TYPE_SCALAR) return Fail(name + ": must be scalars");
        const unsigned char* base = nullptr;
        size_t stride = 0;
        if (!Span(a, size, name, base, stride)) return false;
        if (a.count > kMaxModelIndices) return Fail(name + ": " + std::to_string(a.count) + " indices, too many");
        out.resize(a.count);
        for (size_t i = 0; i < a.count; ++i) {
            const unsigned char* p = base + i * stride;
            std::uint32_t v = 0;
            if (size == 1) v = *p;
            else if (size == 2) { std::uint16_t s; std::memcpy(&s, p, 2); v = s; }
            else std::memcpy(&v, p, 4);
            // Checked for each index, since a single bad one would make the mesh refer to a vertex
            // of another primitive or past the end.
            if (v >= vertexCount) return Fail(name + ": index " + std::to_string(v) + " out of range");
            out[i] = v;
        }
        return true;
    }

    // The first byte and the stride of an accessor's elements, all of which lie inside its buffer view, which
    // lies inside its buffer (checked without wrap-around).
    bool Span(const tinygltf::Accessor& a, size_t elem, const std::string& name, const unsigned char*& base,
              size_t& stride) {
        // A sparse accessor keeps replacement values in separate views, which this reader does not
        // merge.
        if (a.sparse.isSparse) return Fail(name + ": sparse accessors are not supported");
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
            return Fail(name + ": no buffer view");
        const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) return Fail(name + ": no buffer");
        const auto& data = m.buffers[static_cast<size_t>(v.buffer)].data;
        if (!FitsInside(v.byteOffset, v.byteLength, data.size()))
            return Fail(name + ": its buffer view runs past its buffer");
        // A stride of 0 means that the elements follow each other without gaps.
        stride = v.byteStride != 0 ? v.byteStride : elem;
        if (stride < elem) return Fail(name + ": stride smaller than an element");
        // Has to precede the subtraction below, which would wrap around for a larger offset.
        if (a.byteOffset > v.byteLength) return Fail(name + ": runs past its buffer view");
        const size_t room = v.byteLength - a.byteOffset;  // bytes from the first element to the view's end
        // The last element needs only its own size, not a full stride. Room 44, element 12 and
        // stride 16 allow (44 - 12) / 16 + 1 = 3 elements, the last ending at byte 44. Dividing
        // avoids the overflow that count * stride could cause, and stride is not 0 here because it
        // is at least elem.
        if (a.count > 0 && (room < elem || (a.count - 1) > (room - elem) / stride))
            return Fail(name + ": " + std::to_string(a.count) + " elements run past its buffer view");
        base = data.data() + v.byteOffset + a.byteOffset;
        return true;
    }
};

// glTF is right-handed; the engine is left-handed: z is mirrored.
Vector3 Mirror(Vector3 v) { return {v.x, v.y, -v.z}; }
// Mirroring z keeps the sense of a turn about z and reverses turns about x and y, so those two
// components change sign. The constructor takes w first.
Quaternion Mirror(Quaternion q) { return Quaternion(q.w, -q.x, -q.y, q.z); }

Color ToColor(const std::vector<double>& c) {
    // Fewer than four numbers cannot fill a colour, so white is used, which leaves a texture's own
    // colours unchanged.
    if (c.size() < 4) return Color::White();
    return Color(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                 static_cast<float>(c[3]));
}

// Works in order of dependence: materials, then the meshes that point to them, then nodes and
// animations. out.meshes and out.nodes get one entry for each entry in the file, so the file's
// indices stay valid in them. After a failure out is partly filled and must be discarded, as
// LoadFile does.
bool Build(const tinygltf::Model& gm, Model& out, std::string* error) {
    Reader rd{gm, error, {}};
    // Textures (decoded pictures), made once each.
    std::map<int, std::shared_ptr<gfx::Texture2D>> textures;
    // Gives null for an index out of range or a picture whose layout does not fit. Null results
    // are remembered too, so each texture index is tried only once.
    auto texture = [&](int index) -> std::shared_ptr<gfx::Texture2D> {
        if (index < 0 || index >= static_cast<int>(gm.textures.size())) return nullptr;
        auto it = textures.find(index);
        if (it != textures.end()) return it->second;
        std::shared_ptr<gfx::Texture2D> tex;
        const int src = gm.textures[static_cast<size_t>(index)].source;
        if (src >= 0 && src < static_cast<int>(gm.images.size())) {
            const tinygltf::Image& im = gm.images[static_cast<size_t>(src)];
            // The byte count must match the stated size, for example 16 bytes for 2 by 2 pixels,
            // because the texture is built from these numbers.
            if (im.width > 0 && im.height > 0 && im.component == 4 && im.bits == 8 &&
                im.image.size() == static_cast<size_t>(im.width) * static_cast<size_t>(im.height) * 4)
                tex = gfx::Texture2D::FromRgbaTopDown(im.width, im.height, im.image);
        }
        textures[index] = tex;
        return tex;
    };
    std::vector<std::shared_ptr<gfx::Material>> materials;
    for (const tinygltf::Material& gmat : gm.materials) {
        // The presence of the extension alone selects the unlit shader; its contents are not read.
        const bool unlit = gmat.extensions.count("KHR_materials_unlit") > 0;
        auto mat = std::make_shared<gfx::Material>(unlit ? gfx::ShaderKind::Unlit : gfx::ShaderKind::Lit);
        mat->name = gmat.name;
        mat->color = ToColor(gmat.pbrMetallicRoughness.baseColorFactor);
        mat->mainTexture = texture(gmat.pbrMetallicRoughness.baseColorTexture.index);
        if (gmat.alphaMode == "BLEND") mat->SetTransparent(true);
        if (gmat.doubleSided) mat->cull = gfx::CullMode::Off;
        materials.push_back(std::move(mat));
    }
    // Shared by all primitives of this model whose material index is missing or out of range.
    auto fallback = std::make_shared<gfx::Material>(gfx::ShaderKind::Lit);
    fallback->name = "Default";

    // Summed over all meshes, so the limits hold for the model as a whole and not for each mesh by
    // itself.
    size_t totalVertices = 0, totalIndices = 0;
    for (size_t mi = 0; mi < gm.meshes.size(); ++mi) {
        const tinygltf::Mesh& gmesh = gm.meshes[mi];
        const std::string where = "mesh \"" + gmesh.name + "\": ";
        std::vector<Vector3> pos, nrm;
        std::vector<Vector2> uv;
        bool hasNormals = true, hasUv = true;
        std::vector<std::vector<std::uint32_t>> subs;
        // Primitives naming the same vertex accessors share one copy of the vertices.
        std::map<std::tuple<int, int, int>, std::uint32_t> firstVertex;
        ModelMesh mm;
        mm.name = gmesh.name.empty() ? "mesh" + std::to_string(mi) : gmesh.name;
        for (const tinygltf::Primitive& prim : gmesh.primitives) {
            // -1 stands for a mode that is not set, for which glTF's default is triangles.
            if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) {
                *error = where + "only triangle lists are supported";
                return false;
            }
            // A missing attribute gives -1. For POSITION that makes Floats fail, so positions are
            // required, while NORMAL and TEXCOORD_0 are tested for it and may be absent.
            auto attr = [&](const char* n) {
                auto it = prim.attributes.find(n);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            std::shared_ptr<const std::vector<float>> p, n, t;
            if (!rd.Floats(attr("POSITION"), 3, p, "POSITION")) {
                *error = where + *error;
                return false;
            }
            const size_t count = p->size() / 3;
            if (attr("NORMAL") >= 0) {
                if (!rd.Floats(attr("NORMAL"), 3, n, "NORMAL")) return *error = where + *error, false;
                if (n->size() != p->size()) return *error = where + "NORMAL count differs from POSITION", false;
            } else {
                // One primitive without normals is enough to have them recalculated for the whole
                // mesh.
                hasNormals = false;
            }
            if (attr("TEXCOORD_0") >= 0) {
                if (!rd.Floats(attr("TEXCOORD_0"), 2, t, "TEXCOORD_0")) return *error = where + *error, false;
                if (t->size() / 2 != count) return *error = where + "TEXCOORD_0 count differs from POSITION", false;
            } else {
                hasUv = false;
            }
            // All three accessors have to match: primitives with the same positions but different
            // texture coordinates need vertices of their own.
            const auto key = std::make_tuple(attr("POSITION"), attr("NORMAL"), attr("TEXCOORD_0"));
            std::uint32_t first = 0;
            if (auto it = firstVertex.find(key); it != firstVertex.end()) {
                first = it->second;
            } else {
                // Vertices are counted only when they are added, so reused ones do not use up the
                // limit. The test runs before the copy and also keeps first within 32 bits.
                totalVertices += count;
                if (totalVertices > kMaxModelVertices)
                    return *error = where + "more than " + std::to_string(kMaxModelVertices) +
                                    " vertices in the model",
                           false;
                first = static_cast<std::uint32_t>(pos.size());
                firstVertex.emplace(key, first);
                for (size_t i = 0; i < count; ++i) {
                    const float* pp = &(*p)[i * 3];
                    pos.push_back(Mirror(Vector3(pp[0], pp[1], pp[2])));
                    if (n) {
                        const float* np = &(*n)[i * 3];
                        nrm.push_back(Mirror(Vector3(np[0], np[1], np[2])));
                    } else {
                        // Only keeps nrm as long as pos; hasNormals is already false here, so
                        // these values are never used.
                        nrm.push_back(Vector3(0, 1, 0));
                    }
                    // glTF puts v = 0 at the top of the picture, so v is flipped and 0.25 becomes
                    // 0.75.
                    uv.push_back(t ? Vector2((*t)[i * 2], 1.0f - (*t)[i * 2 + 1]) : Vector2(0, 0));
                }
            }
            std::vector<std::uint32_t> idx;
            if (prim.indices >= 0) {
                if (!rd.Indices(prim.indices, idx, count)) return *error = where + *error, false;
            } else {
                idx.resize(count);
                // Without an index list the vertices are used in order, three to a triangle.
                for (size_t i = 0; i < count; ++i) idx[i] = static_cast<std::uint32_t>(i);
            }
            totalIndices += idx.size();
            if (totalIndices > kMaxModelIndices)
                return *error = where + "more than " + std::to_string(kMaxModelIndices) + " indices in the model",
                       false;
            // Has to come before the loop, which reads idx[i + 2] without a test of its own.
            if (idx.size() % 3 != 0) return *error = where + "index count is not a multiple of 3", false;
            for (size_t i = 0; i < idx.size(); i += 3) {
                const std::uint32_t a = idx[i], b = idx[i + 1], c = idx[i + 2];
                // Adding first turns positions within the primitive into positions within the
                // mesh: with first at 24, the triangle 0, 1, 2 becomes 24, 26, 25.
                idx[i] = a + first;
                idx[i + 1] = c + first;  // mirrored: the winding reverses
                idx[i + 2] = b + first;
            }
            subs.push_back(std::move(idx));
            // Pushed in step with subs, so submesh i belongs to material i.
            mm.materials.push_back(prim.material >= 0 && prim.material < static_cast<int>(materials.size())
                                       ? materials[static_cast<size_t>(prim.material)]
                                       : fallback);
        }
        auto mesh = std::make_shared<gfx::Mesh>();
        mesh->name = mm.name;
        mesh->SetVertices(std::move(pos));
        mesh->SetUVs(hasUv ? std::move(uv) : std::vector<Vector2>{});
        mesh->SetSubMeshCount(static_cast<int>(subs.size()));
        for (size_t s = 0; s < subs.size(); ++s) mesh->SetTriangles(std::move(subs[s]), static_cast<int>(s));
        // Set after the triangles, because recalculating normals needs them.
        if (hasNormals) mesh->SetNormals(std::move(nrm));
        else mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        std::string why;
        // A last check of the finished mesh, so that one the engine would reject never becomes
        // part of the model.
        if (!mesh->Validate(&why)) return *error = where + why, false;
        mm.mesh = std::move(mesh);
        out.meshes.push_back(std::move(mm));
    }

    for (const tinygltf::Node& gn : gm.nodes) {
        ModelNode n;
        n.name = gn.name;
        // -1 marks a node without a mesh; other values index out.meshes, which follows the file's
        // order.
        n.mesh = gn.mesh >= 0 && gn.mesh < static_cast<int>(out.meshes.size()) ? gn.mesh : -1;
        if (gn.matrix.size() == 16) {
            Matrix4x4 mtx(1.0f);
            // glTF and glm both store matrices by column, so number c * 4 + r is column c, row r,
            // and the translation sits at 12 to 14.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) mtx[c][r] = static_cast<float>(gn.matrix[static_cast<size_t>(c * 4 + r)]);
            // s flips z. Applied on both sides, it takes a point into the file's space, lets the
            // matrix act and brings the result back, which matches what Mirror does for separate
            // values.
            const Matrix4x4 s = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));
            const Matrix4x4 m = s * mtx * s;
            n.position = Vector3(m[3]);
            // The length of each column is the scale along that axis: a column (0, 2, 0) gives
            // scale 2 and, once divided, the axis (0, 1, 0).
            n.scale = Vector3(glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2])));
            // The lower bound of 1e-6 avoids a division by zero when an axis is scaled to nothing.
            const Vector3 c0 = Vector3(m[0]) / std::max(n.scale.x, 1e-6f);
            const Vector3 c1 = Vector3(m[1]) / std::max(n.scale.y, 1e-6f);
            const Vector3 c2 = Vector3(m[2]) / std::max(n.scale.z, 1e-6f);
            const glm::mat3 rot{c0, c1, c2};
            n.rotation = glm::quat_cast(rot);
        } else {
            if (gn.translation.size() == 3)
                n.position = Mirror(Vector3(static_cast<float>(gn.translation[0]), static_cast<float>(gn.translation[1]),
                                            static_cast<float>(gn.translation[2])));
            // glTF stores x, y, z, w, while the constructor wants w first, hence index 3 at the
            // front.
            if (gn.rotation.size() == 4)
                n.rotation = Mirror(Quaternion(static_cast<float>(gn.rotation[3]), static_cast<float>(gn.rotation[0]),
                                               static_cast<float>(gn.rotation[1]), static_cast<float>(gn.rotation[2])));
            // Scale is the same on both sides of the mirror, so it is copied without a sign
            // change.
            if (gn.scale.size() == 3)
                n.scale = Vector3(static_cast<float>(gn.scale[0]), static_cast<float>(gn.scale[1]),
                                  static_cast<float>(gn.scale[2]));
        }
        // Indices outside the node list are dropped, so children can be used to index out.nodes
        // directly.
        for (int c : gn.children)
            if (c >= 0 && c < static_cast<int>(gm.nodes.size())) n.children.push_back(c);
        out.nodes.push_back(std::move(n));
    }
    // A file that names no default scene uses its first one; a file without scenes leaves roots
    // empty.
    const int sceneIndex = gm.defaultScene >= 0 ? gm.defaultScene : 0;
    if (sceneIndex < static_cast<int>(gm.scenes.size()))
        for (int r : gm.scenes[static_cast<size_t>(sceneIndex)].nodes)
            if (r >= 0 && r < static_cast<int>(out.nodes.size())) out.roots.push_back(r);

    for (const tinygltf::Animation& ga : gm.animations) {
        ModelAnimation anim;
        anim.name = ga.name;
        for (const tinygltf::AnimationChannel& ch : ga.channels) {
            // A channel with a bad sampler or target is skipped, and the rest of the animation
            // still loads.
            if (ch.sampler < 0 || ch.sampler >= static_cast<int>(ga.samplers.size())) continue;
            if (ch.target_node < 0 || ch.target_node >= static_cast<int>(gm.nodes.size())) continue;
            const tinygltf::AnimationSampler& smp = ga.samplers[static_cast<size_t>(ch.sampler)];
            ModelAnimationChannel c;
            // The target is stored by node name and not by index.
            c.node = gm.nodes[static_cast<size_t>(ch.target_node)].name;
            int comps = 3;
            if (ch.target_path == "translation") c.path = ModelAnimationChannel::Path::Translation;
            else if (ch.target_path == "rotation") c.path = ModelAnimationChannel::Path::Rotation, comps = 4;
            else if (ch.target_path == "scale") c.path = ModelAnimationChannel::Path::Scale;
            else continue;  // morph weights
            // Other modes leave step false, CUBICSPLINE included.
            c.step = smp.interpolation == "STEP";
            std::vector<float> values;
            const std::string where = "animation \"" + ga.name + "\": ";
            if (!rd.Floats(smp.input, 1, c.times, "input")) return *error = where + *error, false;
            if (!rd.Floats(smp.output, comps, values, "output")) return *error = where + *error, false;
            const size_t keys = c.times.size();
            const bool cubic = smp.interpolation == "CUBICSPLINE";
            // CUBICSPLINE stores an in-tangent, a value and an out-tangent for each key, so 5
            // rotation keys need 5 * 4 * 3 = 60 floats where the other modes need 20.
            if (values.size() != keys * static_cast<size_t>(comps) * (cubic ? 3u : 1u))
                return *error = where + "key and value counts differ", false;
            for (size_t k = 0; k < keys; ++k) {
                // For cubic data this picks the value in the middle of each triple and passes over
                // the tangents: key 1 with 3 components starts at float (1 * 3 + 1) * 3 = 12.
                const float* v = &values[(cubic ? k * 3 + 1 : k) * static_cast<size_t>(comps)];
                // The same sign changes as Mirror makes, stored as x, y, z, w. Translation and
                // scale have no fourth component and store 0 there.
                if (comps == 4) c.values.emplace_back(-v[0], -v[1], v[2], v[3]);
                else if (c.path == ModelAnimationChannel::Path::Translation) c.values.emplace_back(v[0], v[1], -v[2], 0);
                else c.values.emplace_back(v[0], v[1], v[2], 0);
                // Equal neighbouring times pass. The negated comparison also rejects a NaN, which
                // a plain "less than" test would let through.
                if (k > 0 && !(c.times[k] >= c.times[k - 1])) return *error = where + "key times must rise", false;
            }
            // The times are in order, so the last key is the latest, and the longest channel
            // decides the length of the animation.
            if (!c.times.empty()) anim.length = std::max(anim.length, c.times.back());
            anim.channels.push_back(std::move(c));
        }
        out.animations.push_back(std::move(anim));
    }
    return true;
}

// Runs during static initialisation and ties both file endings to one loader; LoadFile tells the
// two formats apart by content.
const bool kRegistered = [] {
    Resources::RegisterLoader<Model>("Model", {".gltf", ".glb"},
                                     [](const fs::path& file, std::string_view path) -> std::shared_ptr<Model> {
                                         std::string error;
                                         auto m = Model::LoadFile(file, path, &error);
                                         if (!m) LogError("Model " + file.string() + ": " + error);
                                         return m;
                                     });
    return true;
}();

}  // namespace

// With duplicate names the first match wins. The pointer leads into meshes, so it is valid only
// while the model lives and that list is unchanged.
const ModelMesh* Model::FindMesh(std::string_view name) const {
    for (const auto& m : meshes)
        if (m.name == name) return &m;
    return nullptr;
}

const ModelAnimation* Model::FindAnimation(std::string_view name) const {
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

std::shared_ptr<Model> Model::LoadFile(const fs::path& file, std::string_view path, std::string* error) {
    // The allowed folder is the one the file lies in. tinygltf gets a pointer to this local for
    // its callbacks, so it has to outlive the loader's work.
    Folder folder{fs::path(file).parent_path().lexically_normal()};
    std::vector<unsigned char> bytes;
    std::string err, warn;
    if (!FsRead(&bytes, &err, fs::path(file).lexically_normal().string(), &folder)) {
        *error = err.empty() ? "cannot read the file" : err;
        return nullptr;
    }
    // The first four bytes decide the format, not the file's ending.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    // The library parses recursively and trusts the views: the bounded scan and the view checks come first.
    std::string_view json;
    if (!JsonPart(bytes, binary, json, error)) return nullptr;
    if (!CheckJsonText(json, error)) return nullptr;
    {
        // Parsed without exceptions, so bad text gives a discarded value. The enclosing block
        // frees this document before tinygltf parses the same text again.
        const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
        if (doc.is_discarded()) return *error = "not valid JSON", nullptr;
        if (!CheckViews(doc, error)) return nullptr;
    }
    tinygltf::TinyGLTF loader;
    // Needed because the library is compiled without a picture decoder of its own.
    loader.SetImageLoader(&DecodePicture, nullptr);
    tinygltf::FsCallbacks cb{&FsExists, &FsExpand, &FsRead, &FsWrite, &folder};
    loader.SetFsCallbacks(cb);
    tinygltf::Model gm;
    const std::string base = folder.dir.string();
    bool ok = false;
    // Turns an exception thrown during parsing into an ordinary failure with its text as the
    // reason.
    try {
        ok = binary ? loader.LoadBinaryFromMemory(&gm, &err, &warn, bytes.data(),
                                                         static_cast<unsigned int>(bytes.size()), base)
                           : loader.LoadASCIIFromString(&gm, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<unsigned int>(bytes.size()), base);
    } catch (const std::exception& ex) {
        err = ex.what();
        ok = false;
    }
    // Messages from the callbacks end in a newline, which is trimmed because the reason goes into
    // a log line.
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
        *error = err.empty() ? "not a glTF 2.0 file" : err;
        return nullptr;
    }
    auto model = std::make_shared<Model>();
    model->path = std::string(path);
    if (!Build(gm, *model, error)) return nullptr;
    return model;
}

}  // namespace engine
