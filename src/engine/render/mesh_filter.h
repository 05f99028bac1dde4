#pragma once
// MeshFilter: the mesh a MeshRenderer on the same object draws. Templates set a built-in mesh by name with
// "mesh": "Cube" | "Plane" | "Quad" | "Cylinder" | "Sphere"; code sets any mesh with SetSharedMesh.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gfx/mesh.h"

namespace engine {

class MeshFilter : public Component {
    ENGINE_TYPE(MeshFilter)
    const std::shared_ptr<gfx::Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<gfx::Mesh> mesh) { mesh_ = std::move(mesh); }
    // The built-in mesh's name when the mesh is one of them, else "".
    std::string meshName() const;
    // Selects a built-in mesh by name ("" keeps the mesh); an unknown name is logged and keeps the mesh.
    void SetMeshName(std::string name);

    // The shared built-in mesh of that name, or nullptr.
    static std::shared_ptr<gfx::Mesh> BuiltinMesh(std::string_view name);

private:
    std::shared_ptr<gfx::Mesh> mesh_;
};

}  // namespace engine
