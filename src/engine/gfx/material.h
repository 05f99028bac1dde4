#pragma once
// What a surface looks like: a built-in shader kind, colour, main texture, render queue and raster state.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/gfx/texture.h"

namespace engine::gfx {

// Built-in shaders:
//  Lit         colour x texture, one directional light + ambient, fog.
//  Unlit       colour x texture, fog.
//  VertexColor colour x texture x vertex colour, fog.
//  UI          colour x texture x vertex colour, no fog (canvas images in the world or on screen).
//  Text        rgb = colour x vertex colour, alpha = that alpha x texture alpha (glyph atlases keep the mask in alpha).
//  Sprite      like UI, transparent by default, no culling.
//  Line        colour x vertex colour, transparent by default, no culling.
enum class ShaderKind { Unlit, Lit, VertexColor, UI, Text, Sprite, Line };

enum class CullMode { Back, Front, Off };

inline constexpr int kRenderQueueGeometry = 2000;
inline constexpr int kRenderQueueAlphaTest = 2450;
inline constexpr int kRenderQueueTransparent = 3000;
inline constexpr int kRenderQueueOverlay = 4000;

class Material {
public:
    explicit Material(ShaderKind kind = ShaderKind::Lit);

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    Color color = Color::White();
    std::shared_ptr<Texture> mainTexture;       // none = white
    Vector2 mainTextureOffset{0.0f, 0.0f};      // uv = uv * scale + offset
    Vector2 mainTextureScale{1.0f, 1.0f};
    int renderQueue = kRenderQueueGeometry;     // queues >= kRenderQueueTransparent blend and sort back-to-front
    CullMode cull = CullMode::Back;
    bool zWrite = true;                         // ignored (off) for transparent queues
    bool zTest = true;

    bool IsTransparent() const { return renderQueue >= kRenderQueueTransparent; }
    // Moves the material into the transparent queue (or back into the geometry queue).
    void SetTransparent(bool transparent);

    // Named properties as content refers to them: "_Color" is color, "_MainTex" mainTexture; other names are floats.
    bool HasProperty(std::string_view property) const;
    void SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    // The float's value, or fallback when it was never set.
    float GetFloat(std::string_view property, float fallback = 0.0f) const;

private:
    std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine::gfx
