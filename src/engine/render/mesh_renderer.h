#pragma once
// MeshRenderer: draws its object's MeshFilter mesh, submesh i with material i (the last one for the rest; with an
// empty list the model's materials of a model mesh, else a plain white lit material). Materials come from assets ({"$asset": "Materials/Red"}, see
// docs/content.md). `material()` gives this renderer its own copy of the first material (made on first use), so
// changing it leaves other users of the shared one alone; `sharedMaterial` changes every user.
#include <memory>
#include <vector>

#include "engine/gfx/material.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
    ENGINE_TYPE(MeshRenderer)
    std::vector<std::shared_ptr<gfx::Material>> sharedMaterials;
    // Stored only (no shadows are drawn).
    bool castShadows = true;
    bool receiveShadows = true;

    // The first shared material (null when none) / replaces the first one.
    std::shared_ptr<gfx::Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<gfx::Material> m);
    // This renderer's own instance of the first material (a copy of the shared one, made once).
    gfx::Material& material();
    // Colour of the first material / sets the colour of this renderer's own instance.
    Color color() const;
    void SetColor(Color c);

    bool ComputeBounds(gfx::Bounds& out) const override;
    void Submit(gfx::Renderer& renderer, const Vector3& cameraPosition) override;

private:
    bool ownInstance_ = false;
};

}  // namespace engine
