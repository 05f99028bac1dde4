/*
 * Pairs the submeshes of the object's MeshFilter with materials and issues one draw for each.
 * Materials are shared until material() or SetColor puts a private copy in the first slot;
 * ownInstance_ remembers this and SetSharedMaterial clears it. The MeshFilter is looked up on each
 * call, so a changed mesh needs no notification.
 */
#include "engine/render/mesh_renderer.h"


#include "engine/core/transform.h"
#include "engine/core/game_object.h"
#include "engine/gfx/renderer.h"
#include "engine/render/bounds_util.h"
#include "engine/render/mesh_filter.h"

namespace engine {
namespace {
const gfx::Material& DefaultMaterial() {
    // One instance serves all renderers and is handed out const; material() copies it before
    // anything is changed.
    static auto* m = [] {
        auto* mat = new gfx::Material(gfx::ShaderKind::Lit);
        mat->name = "Default";
        return mat;
    }();
    return *m;
}
}  // namespace

ENGINE_COMPONENT(MeshRenderer, Renderer)
void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("materials", &MeshRenderer::sharedMaterials);
    t.Property("material", &MeshRenderer::sharedMaterial, &MeshRenderer::SetSharedMaterial);
    t.Property("color", &MeshRenderer::color, &MeshRenderer::SetColor);
    t.Field("castShadows", &MeshRenderer::castShadows);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

std::shared_ptr<gfx::Material> MeshRenderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<gfx::Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials.front() = std::move(m);
    // The new first material may have other users, so the next material() call has to copy it
    // before editing.
    ownInstance_ = false;
}

gfx::Material& MeshRenderer::material() {
    if (!ownInstance_ || sharedMaterials.empty() || !sharedMaterials.front()) {
        const gfx::Material& from = sharedMaterials.empty() || !sharedMaterials.front() ? DefaultMaterial()
                                                                                         : *sharedMaterials.front();
        // The copy and its name are made before the slot is overwritten: from may refer to the
        // material held there, which the replacement could free.
        auto own = std::make_shared<gfx::Material>(from);
        own->name = from.name + " (Instance)";
        if (sharedMaterials.empty()) sharedMaterials.push_back(own);
        else sharedMaterials.front() = own;
        ownInstance_ = true;
    }
    return *sharedMaterials.front();
}

Color MeshRenderer::color() const {
    auto m = sharedMaterial();
    return m ? m->color : DefaultMaterial().color;
}

// Goes through material(), so the first call makes the private copy and other users of the shared
// material keep their colour.
void MeshRenderer::SetColor(Color c) { material().color = c; }

bool MeshRenderer::ComputeBounds(gfx::Bounds& out) const {
    auto* filter = GetComponent<MeshFilter>();
    // Without a mesh there is nothing to bound, and out is not written.
    if (filter == nullptr || !filter->sharedMesh()) return false;
    out = render_detail::TransformBounds(filter->sharedMesh()->bounds(), transform()->localToWorldMatrix());
    return true;
}

void MeshRenderer::Submit(gfx::Renderer& renderer, const Vector3&) {
    auto* filter = GetComponent<MeshFilter>();
    if (filter == nullptr || !filter->sharedMesh()) return;
    const gfx::Mesh& mesh = *filter->sharedMesh();
    const Matrix4x4& model = transform()->localToWorldMatrix();
    const int count = mesh.SubMeshCount();
    const auto& list = sharedMaterials.empty() ? filter->modelMaterials() : sharedMaterials;
    for (int i = 0; i < count; ++i) {
        const gfx::Material* m = nullptr;
        // The last material serves all remaining submeshes: 4 submeshes with 2 materials use 0, 1,
        // 1, 1. A null entry leaves m null, and the default material is drawn.
        if (!list.empty()) m = list[static_cast<size_t>(std::min<int>(i, static_cast<int>(list.size()) - 1))].get();
        renderer.DrawMesh(mesh, i, m != nullptr ? *m : DefaultMaterial(), model, castShadows);
    }
}

}  // namespace engine
