// The fleet's models and templates: every glTF model loads through the engine's loader, pictures go through the
// image codec, outside files are refused; every vehicle template stands on its wheels and drives.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/gfx/image_io.h"
#include "engine/gfx/texture2d.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/model.h"
#include "engine/data/temp_dir.h"
#include "vehicle_fixture.h"

namespace {

using engine::GameObject;
using engine::Model;
using engine::Vector3;

class VehicleModels : public vehicletest::ShippedContent {};

TEST_F(VehicleModels, EveryVehicleModelHasItsPartsInTheEngineFrame) {
    for (const char* name : {"car1", "car2", "car3", "truck1"}) {
        SCOPED_TRACE(name);
        auto m = engine::Resources::Load<Model>(std::string("Models/Vehicles/") + name);
        ASSERT_NE(m, nullptr);
        for (const char* part : {"Body", "Cabin", "Windows", "FrontLamps", "BrakeLamps", "IndicatorL", "IndicatorR",
                                 "Tyre", "Rim"})
            EXPECT_NE(m->FindMesh(part), nullptr) << part;
        // The front lamps sit at +z (forward) and the brake lamps at -z: the file's mirrored z came back.
        EXPECT_GT(m->FindMesh("FrontLamps")->mesh->bounds().center.z, 1.0f);
        EXPECT_LT(m->FindMesh("BrakeLamps")->mesh->bounds().center.z, -1.0f);
        // Faces wind clockwise seen from outside: the body's top triangle normal (from the winding) points up.
        const auto& body = *m->FindMesh("Body")->mesh;
        const auto& tri = body.GetTriangles(0);
        ASSERT_GE(tri.size(), 3u);
        const Vector3 a = body.vertices()[tri[0]], b = body.vertices()[tri[1]], c = body.vertices()[tri[2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), body.normals()[tri[0]]), 0.0f);
        EXPECT_EQ(m->FindMesh("Windows")->materials.size(), 1u);
    }
}

// A one-triangle glTF with a material whose picture is a separate PNG beside it.
void WriteTriangleModel(const std::filesystem::path& dir, const std::string& bufferUri, const std::string& imageUri) {
    const float pos[9] = {0, 0, 0, 0, 1, 0, 1, 0, 0};
    std::ofstream(dir / "tri.bin", std::ios::binary).write(reinterpret_cast<const char*>(pos), sizeof pos);
    std::ofstream(dir / "tri.gltf") << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
      "nodes":[{"name":"Tri","mesh":0,"translation":[0,0,2]}],
      "meshes":[{"name":"Tri","primitives":[{"attributes":{"POSITION":0},"material":0}]}],
      "materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0.5,0,1],"baseColorTexture":{"index":0}}}],
      "textures":[{"source":0}],"images":[{"uri":")" + imageUri + R"("}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],
      "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],
      "buffers":[{"uri":")" + bufferUri + R"(","byteLength":36}]})";
}

TEST_F(VehicleModels, LoaderDecodesPicturesWithTheCodecAndRefusesFilesOutsideTheModel) {
    engine::testing::TempDir tmp;
    const auto dir = tmp.path() / "m";
    std::filesystem::create_directories(dir);
    const std::vector<std::uint8_t> px = {10, 200, 30, 255, 10, 200, 30, 255, 10, 200, 30, 255, 10, 200, 30, 255};
    const auto png = engine::gfx::EncodePng(2, 2, px);
    std::ofstream(dir / "pic.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                            static_cast<std::streamsize>(png.size()));
    std::string error;
    WriteTriangleModel(dir, "tri.bin", "pic.png");
    auto m = Model::LoadFile(dir / "tri.gltf", "m/tri", &error);
    ASSERT_NE(m, nullptr) << error;
    ASSERT_EQ(m->meshes.size(), 1u);
    const auto& mat = *m->meshes[0].materials[0];
    EXPECT_FLOAT_EQ(mat.color.g, 0.5f);
    auto tex = std::dynamic_pointer_cast<engine::gfx::Texture2D>(mat.mainTexture);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->GetPixel32(0, 0), (engine::gfx::Color32{10, 200, 30, 255}));
    EXPECT_FLOAT_EQ(m->nodes[0].position.z, -2.0f);  // mirrored into the left-handed frame
    EXPECT_EQ(m->meshes[0].mesh->TriangleCount(), 1);

    // A buffer outside the model's folder is refused (the model fails, naming the file); a picture outside it is
    // never read (the material keeps its colour without a texture); a broken file names what is wrong.
    std::ofstream(tmp.path() / "outside.bin", std::ios::binary) << std::string(36, '\0');
    std::ofstream(tmp.path() / "pic.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                 static_cast<std::streamsize>(png.size()));
    for (const std::string& buffer : {std::string("../outside.bin"), (tmp.path() / "outside.bin").string()}) {
        WriteTriangleModel(dir, buffer, "pic.png");
        EXPECT_EQ(Model::LoadFile(dir / "tri.gltf", "m/tri", &error), nullptr) << buffer;
        EXPECT_NE(error.find("outside.bin"), std::string::npos) << error;
    }
    WriteTriangleModel(dir, "tri.bin", "../pic.png");
    m = Model::LoadFile(dir / "tri.gltf", "m/tri", &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->meshes[0].materials[0]->mainTexture, nullptr);
    std::ofstream(dir / "tri.gltf") << "{not json";
    EXPECT_EQ(Model::LoadFile(dir / "tri.gltf", "m/tri", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(VehicleModels, EveryVehicleTemplateStandsOnItsWheelsWithItsWheelModelsOnTheColliders) {
    MakeGround();
    for (const char* name : {"car1", "car2", "car3", "truck1"}) {
        SCOPED_TRACE(name);
        GameObject* v = Spawn(std::string("Bus/") + name, {0, 1.0f, 0});
        ASSERT_NE(v, nullptr);
        auto* car = v->GetComponent<engine::CarController>();
        ASSERT_NE(car, nullptr);
        car->SetPlayerInput(false);
        world.RunFor(2.0);
        for (auto* w : car->wheels()) EXPECT_TRUE(w->isGrounded());
        // The body is clear of the ground and the tyres touch it.
        EXPECT_GT(v->transform()->position().y, 0.3f);
        auto* tyre = GameObject::Find(std::string(name) + "/WheelModels/WheelFLModel");
        ASSERT_NE(tyre, nullptr);
        Vector3 p;
        engine::Quaternion q;
        car->frontWheels[0]->GetWorldPose(p, q);
        EXPECT_NEAR(glm::distance(tyre->transform()->position(), p), 0.0f, 1e-3f);
        EXPECT_NEAR(p.y, car->frontWheels[0]->radius, 0.05f);
        engine::Destroy(v);
        world.Step();
    }
}

}  // namespace
