#pragma once
// MeshFilter: the mesh a MeshRenderer on the same object draws. Templates set a built-in mesh by name with
// "mesh": "Cube" | "Plane" | "Quad" | "Cylinder" | "Sphere", or a mesh of a glTF model with
// "model": {"$asset": "Models/Vehicles/car1"}, "modelMesh": "Body" (the model's materials then serve a renderer
// that has none of its own); code sets any mesh with SetSharedMesh.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/gfx/mesh.h"
#include "engine/render/model.h"

namespace engine {

class MeshFilter : public Component {
    ENGINE_TYPE(MeshFilter)
    const std::shared_ptr<gfx::Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<gfx::Mesh> mesh) {
        mesh_ = std::move(mesh);
        modelMaterials_.clear();
    }
    // The built-in mesh's name when the mesh is one of them, else "".
    std::string meshName() const;
    // Selects a built-in mesh by name ("" keeps the mesh); an unknown name is logged and keeps the mesh.
    void SetMeshName(std::string name);

    // The model a mesh is taken from, and the name of that mesh in it; the mesh is taken once both are set (an
    // unknown name is logged and keeps the mesh).
    const std::shared_ptr<const Model>& model() const { return model_; }
    void SetModel(std::shared_ptr<const Model> model);
    const std::string& modelMesh() const { return modelMeshName_; }
    void SetModelMesh(std::string name);
    // The materials of the model's mesh (one per submesh), empty for other meshes.
    const std::vector<std::shared_ptr<gfx::Material>>& modelMaterials() const { return modelMaterials_; }

    // The shared built-in mesh of that name, or nullptr.
    static std::shared_ptr<gfx::Mesh> BuiltinMesh(std::string_view name);

private:
    void TakeModelMesh();

    std::shared_ptr<gfx::Mesh> mesh_;
    std::shared_ptr<const Model> model_;
    std::string modelMeshName_;
    std::vector<std::shared_ptr<gfx::Material>> modelMaterials_;
};

}  // namespace engine
