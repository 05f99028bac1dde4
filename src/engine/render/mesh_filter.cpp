/*
 * Holds an object's mesh, taken from one of three sources: a shared built-in, a named mesh of a
 * model, or a mesh handed over by code. The source set last wins, and model materials are kept
 * only while the mesh comes from a model. A failed lookup logs an error and leaves the current
 * mesh in place.
 */
#include "engine/render/mesh_filter.h"

#include <map>

#include "engine/base/log.h"

namespace engine {
namespace {

// Built-in meshes live for the whole process (never freed: their GPU copies may outlive every context).
std::map<std::string, std::shared_ptr<gfx::Mesh>, std::less<>>& Builtins() {
    static auto* m = new std::map<std::string, std::shared_ptr<gfx::Mesh>, std::less<>>();
    return *m;
}

std::shared_ptr<gfx::Mesh> Make(std::string_view name) {
    gfx::Mesh m;
    if (name == "Cube") m = gfx::Mesh::Cube();
    else if (name == "Plane") m = gfx::Mesh::Plane(10.0f, 10);
    else if (name == "Quad") m = gfx::Mesh::Quad();
    else if (name == "Cylinder") m = gfx::Mesh::Cylinder();
    else if (name == "Sphere") m = gfx::Mesh::Sphere();
    else return nullptr;
    // Must equal the key used in Builtins, because meshName() looks the mesh up by this name.
    m.name = std::string(name);
    m.RecalculateBounds();
    return std::make_shared<gfx::Mesh>(std::move(m));
}

}  // namespace

ENGINE_COMPONENT(MeshFilter, Component)
void MeshFilter::Describe(TypeBuilder<MeshFilter>& t) {
    t.Property("mesh", &MeshFilter::meshName, &MeshFilter::SetMeshName);
    t.Property("sharedMesh", &MeshFilter::sharedMesh, &MeshFilter::SetSharedMesh);
    t.Property("model", &MeshFilter::model, &MeshFilter::SetModel);
    t.Property("modelMesh", &MeshFilter::modelMesh, &MeshFilter::SetModelMesh);
}

void MeshFilter::SetModel(std::shared_ptr<const Model> model) {
    model_ = std::move(model);
    TakeModelMesh();
}

void MeshFilter::SetModelMesh(std::string name) {
    modelMeshName_ = std::move(name);
    TakeModelMesh();
}

void MeshFilter::TakeModelMesh() {
    // Both setters end up here, so model and mesh name may arrive in either order; until the
    // second is set, nothing happens.
    if (!model_ || modelMeshName_.empty()) return;
    const ModelMesh* m = model_->FindMesh(modelMeshName_);
    if (m == nullptr) {
        LogError("MeshFilter: model \"" + model_->path + "\" has no mesh \"" + modelMeshName_ + "\"", this);
        return;
    }
    mesh_ = m->mesh;
    modelMaterials_ = m->materials;
}

std::shared_ptr<gfx::Mesh> MeshFilter::BuiltinMesh(std::string_view name) {
    auto& b = Builtins();
    auto it = b.find(name);
    if (it != b.end()) return it->second;
    auto mesh = Make(name);
    // Unknown names are not stored, so they never turn into null entries in the map.
    if (mesh) b.emplace(std::string(name), mesh);
    return mesh;
}

std::string MeshFilter::meshName() const {
    if (!mesh_) return {};
    auto it = Builtins().find(mesh_->name);
    // The pointer is compared as well, so another mesh that merely has the name "Cube" does not
    // pass for the built-in.
    return it != Builtins().end() && it->second == mesh_ ? mesh_->name : std::string();
}

void MeshFilter::SetMeshName(std::string name) {
    // meshName() gives an empty name for other meshes, and writing that back must not drop the
    // mesh.
    if (name.empty()) return;
    auto mesh = BuiltinMesh(name);
    if (!mesh) {
        LogError("MeshFilter: unknown built-in mesh \"" + name + "\" (Cube, Plane, Quad, Cylinder, Sphere)", this);
        return;
    }
    mesh_ = std::move(mesh);
    modelMaterials_.clear();
}

}  // namespace engine
