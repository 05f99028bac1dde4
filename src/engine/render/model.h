#pragma once
// 3D models from glTF 2.0 files (assets/resources/PATH.gltf with its .bin buffers; .glb too), loaded through
// tinygltf. A model is a set of named meshes (one submesh per primitive, each with its material), the node tree
// and the keyframed node animations. Files are right-handed with counter-clockwise front faces: the loader
// mirrors z and reverses the winding into the engine's left-handed, clockwise frame, and flips v so that uv
// (0, 0) is the lower-left of a picture.
//
// Materials take the base colour factor, the KHR_materials_unlit switch (Unlit shader) and the base colour
// texture. Every picture (a separate .png/.jpg beside the model, or embedded) is decoded by the engine's one
// image codec (gfx::DecodeImage); external files are read only from inside the model's own folder (no
// absolute paths, no ".."). Before tinygltf sees a file its JSON is scanned for depth and every buffer view is
// checked against its buffer; accessor ranges are checked without wrap-around, primitives naming the same
// accessors share one decoded copy, and a model holds at most 2^20 vertices and 3 x 2^20 indices. Any fault
// gives nullptr and one error line naming the file.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"

namespace engine {

// One keyframed track of a node: times in seconds (rising) and one value per key.
struct ModelAnimationChannel {
    enum class Path { Translation, Rotation, Scale };
    std::string node;                 // the node's name
    Path path = Path::Translation;
    bool step = false;                // STEP interpolation (else linear; cubic splines are read as linear)
    std::vector<float> times;
    std::vector<Vector4> values;      // xyz for translation/scale, a quaternion (x, y, z, w) for rotation
};

struct ModelAnimation {
    std::string name;
    float length = 0;                 // the last key time
    std::vector<ModelAnimationChannel> channels;
};

struct ModelNode {
    std::string name;
    int mesh = -1;                    // index into meshes, -1 for none
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1.0f};
    std::vector<int> children;
};

struct ModelMesh {
    std::string name;
    std::shared_ptr<gfx::Mesh> mesh;
    std::vector<std::shared_ptr<gfx::Material>> materials;  // one per submesh
};

class Model {
public:
    std::string path;  // the resource path it was loaded from
    std::vector<ModelMesh> meshes;
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the default scene's root nodes
    std::vector<ModelAnimation> animations;

    // The mesh of that name, or nullptr.
    const ModelMesh* FindMesh(std::string_view name) const;
    const ModelAnimation* FindAnimation(std::string_view name) const;

    // Reads a .gltf or .glb file; nullptr and *error on failure.
    static std::shared_ptr<Model> LoadFile(const std::filesystem::path& file, std::string_view path,
                                           std::string* error);
};

}  // namespace engine
