// Hostile glTF and GLB files: each gives no model and an error saying what is wrong, and never a crash, a
// wrapped bounds check or a read outside the file's buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/data/temp_dir.h"
#include "engine/gfx/image_io.h"
#include "engine/render/model.h"

namespace {

using engine::Model;

// One triangle: three positions in a 36-byte buffer, then `tail` (a picture) after them.
std::vector<std::uint8_t> TriangleBytes(const std::vector<std::uint8_t>& tail = {}) {
    // Nine floats of 4 bytes make 36, so `tail` starts at offset 36; the picture views below rely
    // on that.
    const float pos[9] = {0, 0, 0, 0, 1, 0, 1, 0, 0};
    std::vector<std::uint8_t> out(sizeof pos);
    std::memcpy(out.data(), pos, sizeof pos);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// A glTF document around `parts` (accessors, views, meshes...) with one buffer of `bufferBytes` bytes.
std::string Document(const std::string& parts, size_t bufferBytes, const std::string& bufferUri = "m.bin") {
    // `parts` lands between two commas, so it must hold at least one member and have no comma at
    // either end. `bufferBytes` is only written into the JSON, not compared with the file on disk.
    // An empty `bufferUri` leaves the "uri" member out.
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)" + parts +
           R"(,"buffers":[{)" + (bufferUri.empty() ? "" : "\"uri\":\"" + bufferUri + "\",") +
           "\"byteLength\":" + std::to_string(bufferBytes) + "}]}";
}

// The primitive has no indices, so accessor 0 is read in order: a count of 3 gives one triangle.
const std::string kTriangleMesh =
    R"("meshes":[{"name":"Tri","primitives":[{"attributes":{"POSITION":0}}]}])";

// Packs both parts into a GLB container: a 12-byte header, then a JSON and a binary chunk, each
// behind 8 bytes of length and type. Chunks must end on a multiple of 4 bytes, so the copies are
// padded first, the JSON with spaces to keep it parsable.
std::vector<std::uint8_t> Glb(const std::string& json, std::vector<std::uint8_t> bin) {
    std::string j = json;
    while (j.size() % 4) j += ' ';
    while (bin.size() % 4) bin.push_back(0);
    std::vector<std::uint8_t> out;
    // Writes the low byte first on any host, as GLB requires: 12 becomes 0C 00 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    u32(2);
    // The length of the whole file with the padding counted: 100 bytes of JSON and 36 of data give
    // 12 + 8 + 100 + 8 + 36 = 164.
    u32(static_cast<std::uint32_t>(12 + 8 + j.size() + 8 + bin.size()));
    u32(static_cast<std::uint32_t>(j.size()));
    // Low byte first this is 4A 53 4F 4E, the letters JSON; the type further down gives BIN and a
    // zero byte.
    u32(0x4E4F534Au);
    out.insert(out.end(), j.begin(), j.end());
    u32(static_cast<std::uint32_t>(bin.size()));
    u32(0x004E4942u);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

class ModelBadInput : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and Load can read it whole. Binary mode keeps bytes such as 0A unchanged.
        std::ofstream(dir_.path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_.path() / name) << text; }
    std::shared_ptr<Model> Load(const std::string& name, std::string* error) {
        return Model::LoadFile(dir_.path() / name, "m", error);
    }
    engine::testing::TempDir dir_;
};

TEST_F(ModelBadInput, HostileCountsOffsetsAndNestingAreRefusedWithAReason) {
    // The buffer file has the 36 bytes the documents declare, so the refusals have to come from
    // the JSON.
    Write("m.bin", TriangleBytes());
    const std::string view = R"("bufferViews":[{"buffer":0,"byteLength":36}])";
    // For a VEC3 of floats the end is 12 * (2^62 - 1) + 12 = 3 * 2^64, which is 0 in 64 bits and
    // would seem to fit a 36-byte view. The index case wraps too: 4 * 2^62 = 2^64.
    const std::string huge = "4611686018427387904";  // 2^62: stride * (count - 1) wraps around
    std::string deep;
    // As many closings follow as openings, around a single 0, so the JSON is balanced and only its
    // depth is at fault.
    for (int i = 0; i < 20000; ++i) deep += "{\"extras\":";
    deep += "0" + std::string(20000, '}');
    struct Case {
        const char* what;
        std::string json;
        const char* reason;
    };
    // The view offset 18446744073709551600 is 2^64 - 16, so adding the length 36 wraps to 20,
    // which looks inside the buffer. 1099511627776 is 2^40, past the end without wrapping; that
    // document names bufferViews twice, and only the second list has the view 1 its reason
    // mentions.
    const Case cases[] = {
        {"a position count of 2^62",
         Document(view + R"(,"accessors":[{"bufferView":0,"componentType":5126,"count":)" + huge +
                      R"(,"type":"VEC3"}],)" + kTriangleMesh,
                  36),
         "run past its buffer view"},
        {"an index count of 2^62",
         Document(view + R"(,"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
                   {"bufferView":0,"componentType":5125,"count":)" + huge + R"(,"type":"SCALAR"}],
                   "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}])",
                  36),
         "run past its buffer view"},
        {"an accessor offset past its view",
         Document(view + R"(,"accessors":[{"bufferView":0,"byteOffset":40,"componentType":5126,"count":1,
                   "type":"VEC3"}],)" + kTriangleMesh,
                  36),
         "runs past its buffer view"},
        {"a view past its buffer",
         Document(R"("bufferViews":[{"buffer":0,"byteOffset":18446744073709551600,"byteLength":36}],
                   "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)" + kTriangleMesh,
                  36),
         "buffer view 0: runs past its buffer"},
        {"a picture view beyond its buffer",
         Document(view + R"(,"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)" +
                      kTriangleMesh + R"(,"images":[{"bufferView":1,"mimeType":"image/png"}],
                   "bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":1099511627776,
                   "byteLength":100}])",
                  36),
         "buffer view 1: runs past its buffer"},
        {"a picture naming no view",
         Document(view + R"(,"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)" +
                      kTriangleMesh + R"(,"images":[{"bufferView":7,"mimeType":"image/png"}])",
                  36),
         "image 0: no such buffer view"},
        {"20,000 nested extras",
         Document(view + R"(,"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)" +
                      kTriangleMesh + ",\"extras\":" + deep,
                  36),
         "nesting deeper than"},
    };
    // Each pass overwrites m.gltf and starts with an empty `error`, so the message of one case
    // can't satisfy the next. EXPECT rather than ASSERT lets the remaining cases run after a
    // failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("m.gltf", c.json);
        std::string error;
        EXPECT_EQ(Load("m.gltf", &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(ModelBadInput, GlbPictureViewsAreCheckedAgainstTheBinaryChunk) {
    const std::vector<std::uint8_t> px(4 * 4, 200);
    const auto png = engine::gfx::EncodePng(2, 2, px);
    const auto bin = TriangleBytes(png);
    // The buffer has no uri, which in a GLB means the binary chunk. View 0 stays on the positions;
    // only view 1, the picture, moves.
    auto json = [&](size_t pictureOffset, size_t pictureLength) {
        return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
          "meshes":[{"primitives":[{"attributes":{"POSITION":0},"material":0}]}],
          "materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],
          "textures":[{"source":0}],"images":[{"bufferView":1,"mimeType":"image/png"}],
          "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],
          "bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":)" +
               std::to_string(pictureOffset) + ",\"byteLength\":" + std::to_string(pictureLength) +
               "}],\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) + "}]}";
    };
    // The well-formed file has to load first: it shows that the later refusals come from the
    // changed view or length alone.
    Write("m.glb", Glb(json(36, png.size()), bin));
    std::string error;
    auto m = Load("m.glb", &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_NE(m->meshes[0].materials[0]->mainTexture, nullptr);

    // One byte too long, starting exactly at the end, and far beyond it. Glb's padding may supply
    // the extra byte of the first case, yet the view still exceeds the declared byteLength: a
    // 73-byte picture would make a buffer of 109 bytes, a chunk of 112 and a view ending at 110.
    for (const auto& [offset, length] : {std::pair<size_t, size_t>{36, png.size() + 1},
                                         {bin.size(), 1}, {size_t(1) << 40, png.size()}}) {
        SCOPED_TRACE(std::to_string(offset) + "+" + std::to_string(length));
        Write("m.glb", Glb(json(offset, length), bin));
        EXPECT_EQ(Load("m.glb", &error), nullptr);
        EXPECT_NE(error.find("buffer view 1: runs past its buffer"), std::string::npos) << error;
    }
    // A JSON chunk longer than the file.
    auto bytes = Glb(json(36, png.size()), bin);
    // Bytes 12 to 15 hold the JSON chunk's length, right after the 12-byte header. Two FF bytes
    // make it at least 65535, more than this small file holds.
    bytes[12] = 0xFF, bytes[13] = 0xFF;
    Write("m.glb", bytes);
    EXPECT_EQ(Load("m.glb", &error), nullptr);
    EXPECT_NE(error.find("JSON chunk"), std::string::npos) << error;
}

// Builds `primitives` primitives; `shared` makes them all name accessor 0, else each has an accessor of its own
// over the same view.
std::string ManyPrimitives(int primitives, bool shared, int vertices) {
    std::string accessors, prims;
    // Without sharing, accessor i belongs to primitive i. They all read the same view, so the
    // vertex total grows while the buffer stays at 12 bytes a vertex.
    const int count = shared ? 1 : primitives;
    for (int i = 0; i < count; ++i)
        accessors += std::string(i ? "," : "") + R"({"bufferView":0,"componentType":5126,"count":)" +
                     std::to_string(vertices) + R"(,"type":"VEC3"})";
    for (int i = 0; i < primitives; ++i)
        prims += std::string(i ? "," : "") + R"({"attributes":{"POSITION":)" + std::to_string(shared ? 0 : i) + "}}";
    return Document(R"("bufferViews":[{"buffer":0,"byteLength":)" + std::to_string(vertices * 12) +
                        R"(}],"accessors":[)" + accessors + R"(],"meshes":[{"primitives":[)" + prims + "]}]",
                    static_cast<size_t>(vertices) * 12);
}

TEST_F(ModelBadInput, PrimitivesShareTheirVerticesAndAModelHasAVertexCap) {
    const int vertices = 399;  // 133 triangles
    Write("m.bin", std::vector<std::uint8_t>(static_cast<size_t>(vertices) * 12, 0));
    // With a copy for each primitive this would be 3000 * 399 = 1,197,000 vertices, the total that
    // is refused below; loading it shows that shared vertices count once.
    Write("m.gltf", ManyPrimitives(3000, true, vertices));
    std::string error;
    auto m = Load("m.gltf", &error);
    ASSERT_NE(m, nullptr) << error;
    const auto& mesh = *m->meshes[0].mesh;
    EXPECT_EQ(mesh.vertices().size(), static_cast<size_t>(vertices));  // one copy for every primitive
    EXPECT_EQ(mesh.SubMeshCount(), 3000);

    // Three thousand accessors of their own make 1.2 million vertices: above the cap.
    Write("m.gltf", ManyPrimitives(3000, false, vertices));
    EXPECT_EQ(Load("m.gltf", &error), nullptr);
    EXPECT_NE(error.find("vertices in the model"), std::string::npos) << error;
}

}  // namespace
