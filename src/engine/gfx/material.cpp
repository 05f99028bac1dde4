/*
 * Sets a material's defaults from its shader kind and maps property names onto its fields.
 * "_Color" and "_MainTex" lead to real members, while floats live in a name-value list that
 * SetFloat fills and GetFloat and HasProperty search.
 */
#include "engine/gfx/material.h"

#include "engine/base/log.h"

namespace engine::gfx {

// Lit, Unlit and VertexColor keep the header's defaults, the geometry queue with back faces
// culled.
Material::Material(ShaderKind kind) : shader(kind) {
    if (kind == ShaderKind::Sprite || kind == ShaderKind::Line) {
        renderQueue = kRenderQueueTransparent;
        cull = CullMode::Off;
    } else if (kind == ShaderKind::UI || kind == ShaderKind::Text) {
        renderQueue = kRenderQueueTransparent;
        cull = CullMode::Off;
    }
}

void Material::SetTransparent(bool transparent) {
    // Overwrites a custom queue: a material at 2450 goes to 2000 or 3000.
    renderQueue = transparent ? kRenderQueueTransparent : kRenderQueueGeometry;
}

// A float counts as present only once SetFloat has stored it.
bool Material::HasProperty(std::string_view property) const {
    if (property == "_Color" || property == "_MainTex") return true;
    for (const auto& [k, v] : floats_) {
        if (k == property) return true;
    }
    return false;
}

void Material::SetColor(std::string_view property, const Color& c) {
    if (property == "_Color") {
        color = c;
    } else {
        LogWarningLimited("Material.SetColor", "Material '" + name + "' has no colour property '" +
                                                   std::string(property) + "'");
    }
}

Color Material::GetColor(std::string_view property) const {
    // An unknown name gives the clear colour without a warning, unlike SetColor.
    return property == "_Color" ? color : Color::Clear();
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    if (property == "_MainTex") {
        mainTexture = std::move(texture);
    } else {
        LogWarningLimited("Material.SetTexture", "Material '" + name + "' has no texture property '" +
                                                     std::string(property) + "'");
    }
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    return property == "_MainTex" ? mainTexture : nullptr;
}

// Replaces the value of a known name, so each name occurs once in the list and the searches can
// stop at the first match.
void Material::SetFloat(std::string_view property, float value) {
    for (auto& [k, v] : floats_) {
        if (k == property) {
            v = value;
            return;
        }
    }
    floats_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property, float fallback) const {
    for (const auto& [k, v] : floats_) {
        if (k == property) return v;
    }
    return fallback;
}

}  // namespace engine::gfx
