#pragma once
// Base of sampled textures (Texture2D, RenderTexture): size, filter and wrap modes, the GL name to sample.
#include <cstdint>
#include <string>

namespace engine::gfx {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string name;

    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode() const { return filter_; }
    WrapMode wrapMode() const { return wrap_; }
    void SetFilterMode(FilterMode f);
    void SetWrapMode(WrapMode w);

    // The GL texture to sample in the current context, created or refreshed as needed; 0 when it cannot be made.
    virtual unsigned int GlTexture() = 0;

protected:
    Texture() = default;
    // Applies filter and wrap to the bound GL_TEXTURE_2D.
    void ApplySamplerState() const;

    int width_ = 0;
    int height_ = 0;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Repeat;
    bool samplerDirty_ = true;
};

}  // namespace engine::gfx
