/*
 * Checks the primitive builders and the bookkeeping of Mesh. The builder tests run one body over a
 * table of shapes, comparing triangle count, bounds and winding. The others cover recalculated
 * normals, the messages from Validate, submeshes and the version number that changes with the
 * data. Setters accept inconsistent arrays, and the mismatch is reported when Validate is called.
 */
#include "engine/gfx/mesh.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace {

using namespace engine;
using namespace engine::gfx;

struct BuilderCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    Mesh (*make)();
    int triangles;
    Vector3 size;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.name; }

class Builders : public ::testing::TestWithParam<BuilderCase> {};

// Every triangle winds clockwise seen from outside: with left-handed axes cross(b - a, c - a) then points away from
// the centre (for the flat ones: along the face normal), and the stored normals agree.
TEST_P(Builders, ClockwiseFromOutsideWithOutwardNormals) {
    const Mesh m = GetParam().make();
    std::string why;
    // Stops the test here on failure, because the loop below indexes vertices and normals without
    // checking.
    ASSERT_TRUE(m.Validate(&why)) << why;
    EXPECT_EQ(m.TriangleCount(), GetParam().triangles);
    EXPECT_NEAR(m.bounds().Size().x, GetParam().size.x, 1e-5f);
    EXPECT_NEAR(m.bounds().Size().y, GetParam().size.y, 1e-5f);
    EXPECT_NEAR(m.bounds().Size().z, GetParam().size.z, 1e-5f);
    EXPECT_NEAR(glm::length(m.bounds().center), 0.0f, 1e-5f);
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto idx = m.AllTriangles();
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        const Vector3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
        // For a quad facing -z, a = (0, 0, 0), b = (0, 1, 0), c = (1, 0, 0) gives cross(b, c) =
        // (0, 0, -1).
        const Vector3 face = glm::cross(b - a, c - a);
        ASSERT_GT(glm::length(face), 1e-8f) << "degenerate triangle " << i / 3;
        // Corner normals differ on curved shapes, so their sum stands for the triangle. Its length
        // does not matter, as just the sign of the dot product is tested.
        const Vector3 outward = n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]];
        EXPECT_GT(glm::dot(face, outward), 0.0f) << "triangle " << i / 3 << " winds the wrong way";
    }
}

// Expected counts: the plane has 4 x 4 cells of two triangles, 32. The sphere's 12 x 8 cells would
// give 192, less one triangle per cell in the two pole rows, 168.
INSTANTIATE_TEST_SUITE_P(
    All, Builders,
    ::testing::Values(BuilderCase{"Cube", [] { return Mesh::Cube(); }, 12, {1, 1, 1}},
                      BuilderCase{"Plane", [] { return Mesh::Plane(1.0f, 4); }, 32, {1, 0, 1}},
                      BuilderCase{"Quad", [] { return Mesh::Quad(); }, 2, {1, 1, 0}},
                      BuilderCase{"Cylinder", [] { return Mesh::Cylinder(12); }, 48, {1, 1, 1}},
                      BuilderCase{"Sphere", [] { return Mesh::Sphere(12, 8); }, 12 * 8 * 2 - 24, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mesh, FacingOfFlatPrimitives) {
    EXPECT_EQ(Mesh::Quad().normals()[0], Vector3(0, 0, -1));
    EXPECT_EQ(Mesh::Plane().normals()[0], Vector3(0, 1, 0));
}

TEST(Mesh, RecalculateNormalsMatchesBuilderNormals) {
    Mesh cube = Mesh::Cube();
    // A copy, not a reference, since RecalculateNormals overwrites the mesh's own array.
    const auto built = cube.normals();
    cube.RecalculateNormals();
    ASSERT_EQ(cube.normals().size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i) EXPECT_NEAR(glm::distance(cube.normals()[i], built[i]), 0, 1e-5f);
}

TEST(Mesh, ValidateNamesTheFault) {
    struct Case {
        const char* name;
        void (*spoil)(Mesh&);
        const char* fragment;
    };
    // The cube has 24 vertices, so 24 is the first index past the valid range 0 to 23.
    const Case cases[] = {
        {"normals", [](Mesh& m) { m.SetNormals({{0, 1, 0}}); }, "normal count"},
        {"uvs", [](Mesh& m) { m.SetUVs({{0, 0}}); }, "uv count"},
        {"colours", [](Mesh& m) { m.SetColors({Color::Red()}); }, "colour count"},
        {"partial", [](Mesh& m) { m.SetTriangles({0, 1}, 1); }, "submesh 1 has 2 indices"},
        {"range", [](Mesh& m) { m.SetTriangles({0, 1, 24}); }, "index 24 is out of range (24 vertices)"},
    };
    for (const Case& c : cases) {
        // A fresh cube for each case, so one fault cannot hide the next.
        Mesh m = Mesh::Cube();
        c.spoil(m);
        std::string why;
        EXPECT_FALSE(m.Validate(&why)) << c.name;
        EXPECT_NE(why.find(c.fragment), std::string::npos) << c.name << ": " << why;
    }
}

TEST(Mesh, SubmeshesAndVersions) {
    Mesh m;
    const auto v0 = m.Version();
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 2, 2}});
    EXPECT_GT(m.Version(), v0);
    // Bounds follow SetVertices at once and include the fourth vertex, which no triangle uses.
    EXPECT_EQ(m.bounds().Max(), Vector3(2, 2, 2));
    // Filling submesh 1 of a mesh without submeshes also creates submesh 0, left empty.
    m.SetTriangles({0, 1, 2}, 1);
    EXPECT_EQ(m.SubMeshCount(), 2);
    EXPECT_TRUE(m.GetTriangles(0).empty());
    // Asking for a submesh past the end gives an empty list.
    EXPECT_TRUE(m.GetTriangles(5).empty());
    EXPECT_EQ(m.TriangleCount(), 1);
    LogCapture log;
    m.SetTriangles({0, 1, 2}, -1);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "negative"));
    // A copy keeps the data; assigning over a mesh bumps its version so its GPU copy re-uploads.
    Mesh copy = m;
    EXPECT_EQ(copy.TriangleCount(), 1);
    const auto before = copy.Version();
    copy = Mesh::Cube();
    EXPECT_NE(copy.Version(), before);
    m.Clear();
    EXPECT_EQ(m.VertexCount(), 0);
    EXPECT_EQ(m.SubMeshCount(), 0);
}

}  // namespace
